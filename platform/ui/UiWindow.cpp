// The portable part of the native windows: control records, the event
// queue, the pump, and the null backend that tests answer through the hook.
#include "platform/ui/UiWindowInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>

namespace {

// Run by UiWindowPump whenever a window's queue is empty; set and cleared through UiSetTestHook.
UiTestHookCB test_hook = nullptr;
// The windows that exist, oldest first.
std::vector<UiWindow *> live_windows;
// Read only when a window is created, so changing it leaves existing windows on the backend they
// were made with.
bool test_null_backend = false;
// 0 or below means unset; UiGetScreenDpi then answers 96.
float test_dpi = 0.0f;

// The null backend: no system window; the state lives in the records alone.
class NullBackend : public UiBackend {
public:
    // Nothing exists beyond the records, so every window and control is made at once.
    bool CreateWindow(UiWindow *) override { return true; }
    void DestroyWindow(UiWindow *) override {}
    bool CreateControl(UiWindow *, UiControl *) override { return true; }
    void ShowControl(UiWindow *, UiControl *) override {}
    // Without wait nothing happens here: the queue is fed only by the test actions below and by
    // the hook.
    void Pump(UiWindow *window, bool wait) override
    {
        // Nobody is there to answer: a window waiting for the user is closed
        // rather than left waiting for ever.
        if (wait && window->events.empty())
            UiWindowPostEvent(window, UI_EVENT_CLOSE, 0);
    }
    // Goes straight to the portable handler, which does what a real click does: checks a radio
    // button and queues the click.
    void Click(UiWindow *window, UiControl *control) override { UiWindowUserClicked(window, control); }
    void Choose(UiWindow *window, UiControl *control, int index) override
    {
        UiWindowUserChose(window, control, index);
    }
    // Escape and the close box queue window events, whose control id is 0.
    void PressEscape(UiWindow *window) override { UiWindowPostEvent(window, UI_EVENT_ESCAPE, 0); }
    void CloseBox(UiWindow *window) override { UiWindowPostEvent(window, UI_EVENT_CLOSE, 0); }
    bool WaitUntilShown(UiWindow *) override { return true; }
    bool TextIsWhole(UiControl *) override { return true; }
    // Nothing is shown, so the shown size is the created one.
    void GetShownSize(UiWindow *window, int *width, int *height) override
    {
        *width = window->parms.width;
        *height = window->parms.height;
    }
    void GetShownRect(UiControl *control, int *x, int *y, int *width, int *height) override
    {
        *x = control->x;
        *y = control->y;
        *width = control->width;
        *height = control->height;
    }
    unsigned long GetXWindow(UiWindow *) override { return 0; }
    // Blocks until the answer descriptor is readable, hung up or in error; a timeout of -1 means
    // no limit, and an interruption by a signal (EINTR) just starts the wait again.
    void WaitForBox(UiWindow *, int answer_fd) override
    {
        pollfd answer = {answer_fd, POLLIN, 0};
        while (poll(&answer, 1, -1) < 0 && errno == EINTR) {
        }
    }
};

bool IsList(const UiControl *control) { return control && control->kind == UI_DROP_DOWN; }

// Default and radio buttons count as buttons too; only these can be checked, or clicked through
// UiTestClick.
bool IsButton(const UiControl *control)
{
    return control && (control->kind == UI_PUSH_BUTTON || control->kind == UI_DEFAULT_BUTTON ||
                       control->kind == UI_RADIO_BUTTON);
}

// Runs a change of the program's on the control and shows it, raising no event.
template <typename Change> bool ChangeControl(UiWindow *window, int id, Change change)
{
    // The change returns false to refuse the control, for instance a list call on a button; then
    // nothing is shown and the caller gets false.
    UiControl *control = UiWindowFindControl(window, id);
    if (!control || !change(control))
        return false;
    // Raising updating around ShowControl keeps the backend's change signals from posting events;
    // it is a counter, so nested changes unwind to 0.
    window->updating++;
    window->backend->ShowControl(window, control);
    window->updating--;
    // Marks the window as changed since its last draw, so a backend pump without wait gives it the
    // turns it needs to repaint.
    window->drawn = false;
    return true;
}

// Unchecks every other radio button with the same group number and shows each one it changed, with
// updating raised for each.
void UncheckRestOfGroup(UiWindow *window, UiControl *checked)
{
    for (UiControl &other : window->controls) {
        if (&other != checked && other.kind == UI_RADIO_BUTTON && other.radio_group == checked->radio_group &&
            other.checked) {
            other.checked = false;
            window->updating++;
            window->backend->ShowControl(window, &other);
            window->updating--;
        }
    }
}

} // namespace

std::unique_ptr<UiBackend> UiMakeNullBackend() { return std::make_unique<NullBackend>(); }

// A linear search in the order the controls were added; a null window or unknown id gives null.
UiControl *UiWindowFindControl(UiWindow *window, int id)
{
    if (!window)
        return nullptr;
    for (UiControl &control : window->controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

void UiWindowPostEvent(UiWindow *window, _UiEventType type, int control_id)
{
    // Appended at the back while UiWindowPump takes from the front, so the callback gets events in
    // the order they happened.
    window->events.push_back(_UiEvent{type, control_id});
}

void UiWindowUserClicked(UiWindow *window, UiControl *control)
{
    // An already checked radio button and its group are left as they are, but the click is still
    // queued.
    if (control->kind == UI_RADIO_BUTTON && !control->checked) {
        control->checked = true;
        UncheckRestOfGroup(window, control);
    }
    UiWindowPostEvent(window, UI_EVENT_CLICKED, control->id);
}

void UiWindowUserChose(UiWindow *window, UiControl *control, int index)
{
    // -1 (nothing) is accepted. An index out of range, or the one already selected, stores and
    // queues nothing. Example: with 3 items and selection 1, choosing 1 or 3 does nothing, and
    // choosing 2 posts SELECTION_CHANGED.
    if (index < -1 || index >= static_cast<int>(control->items.size()) || index == control->selection)
        return;
    control->selection = index;
    UiWindowPostEvent(window, UI_EVENT_SELECTION_CHANGED, control->id);
}

UiWindow *UiWindowCreate(const _UiWindowParms *parms, UiEventCB callback, void *user)
{
    if (!parms || parms->width <= 0 || parms->height <= 0)
        return nullptr;
    // The backend is picked for each window as it is created; a null GTK backend (no display)
    // means no window.
    std::unique_ptr<UiBackend> backend = test_null_backend ? UiMakeNullBackend() : UiMakeGtkBackend();
    if (!backend)
        return nullptr;
    UiWindow *window = new UiWindow;
    window->parms = *parms;
    // The title is copied into the record and the pointer cleared, so the stored parameters never
    // point at the caller's string.
    window->title = parms->title ? parms->title : "";
    window->parms.title = nullptr;
    window->callback = callback;
    window->user = user;
    window->backend = std::move(backend);
    // A window whose backend fails is deleted before it joins live_windows, so it is never the
    // newest or found by handle.
    if (!window->backend->CreateWindow(window)) {
        delete window;
        return nullptr;
    }
    live_windows.push_back(window);
    return window;
}

void UiWindowDestroy(UiWindow *window)
{
    if (!window)
        return;
    // Leaving the list first means UiWindowFromHandle and UiWindowNewest stop returning it before
    // the backend tears it down.
    live_windows.erase(std::remove(live_windows.begin(), live_windows.end(), window), live_windows.end());
    window->backend->DestroyWindow(window);
    delete window;
}

HWND UiWindowGetHandle(UiWindow *window)
{
    // The handle is the record's own address; UiWindowFromHandle turns it back only while that
    // window is in live_windows.
    return reinterpret_cast<HWND>(window);
}

UiWindow *UiWindowFromHandle(HWND handle)
{
    for (UiWindow *window : live_windows)
        if (UiWindowGetHandle(window) == handle)
            return window;
    return nullptr;
}

UiWindow *UiWindowNewest()
{
    // live_windows is in creation order, so its back is the newest window.
    return live_windows.empty() ? nullptr : live_windows.back();
}

bool UiWindowAddControl(UiWindow *window, _UiControlKind kind, int id, int x, int y, int width, int height,
                        const char *text)
{
    // Refuses an id of 0 or below, an id already in the window, and any kind number outside the
    // enum's range.
    if (!window || id <= 0 || UiWindowFindControl(window, id) || kind < UI_GROUP_BOX || kind > UI_PICTURE)
        return false;
    UiControl control;
    control.kind = kind;
    control.id = id;
    control.x = control.given_x = x;
    control.y = y;
    control.width = control.given_width = width;
    control.height = height;
    control.text = text ? text : "";
    if (kind == UI_RADIO_BUTTON) {
        // A radio button right after another one joins its group.
        bool follows = !window->controls.empty() && window->controls.back().kind == UI_RADIO_BUTTON;
        // Group numbers count up within the window, and a radio button after any other kind starts
        // a new one. Example: radio, radio, label, radio get groups 1, 1, 0, 2.
        control.radio_group = follows ? window->radio_groups : ++window->radio_groups;
    }
    // The record is stored before the backend sees it, so the backend works on the element in the
    // vector; on failure that element is popped again.
    window->controls.push_back(control);
    window->updating++;
    bool made = window->backend->CreateControl(window, &window->controls.back());
    window->updating--;
    window->drawn = false;
    if (!made)
        window->controls.pop_back();
    return made;
}

int UiWindowPump(UiWindow *window, bool wait)
{
    if (!window)
        return 1;
    // The hook runs only on an empty queue, so queued events are handed out before the test is
    // asked to act again.
    if (window->events.empty() && test_hook)
        test_hook(window);
    if (window->events.empty())
        window->backend->Pump(window, wait);
    if (window->events.empty())
        return 1;
    // The event is copied and popped before the callback runs, so the callback can post more
    // events or change any control meanwhile.
    _UiEvent event = window->events.front();
    window->events.pop_front();
    if (window->callback)
        window->callback(window, &event, window->user);
    return 2;
}

bool UiControlSetText(UiWindow *window, int id, const char *text)
{
    // Null text is stored as empty.
    return ChangeControl(window, id, [text](UiControl *c) {
        c->text = text ? text : "";
        return true;
    });
}

bool UiControlGetText(UiWindow *window, int id, char *buffer, int size)
{
    UiControl *control = UiWindowFindControl(window, id);
    if (!control || !buffer || size <= 0)
        return false;
    // snprintf writes at most size - 1 characters and ends the buffer with a zero; size 4 with
    // "Hello" gives "Hel".
    std::snprintf(buffer, static_cast<size_t>(size), "%s", control->text.c_str());
    return true;
}

bool UiControlSetAlign(UiWindow *window, int id, _UiTextAlign align)
{
    // Checked before the lookup, so a bad alignment is refused even for a known id.
    if (align < UI_ALIGN_LEFT || align > UI_ALIGN_RIGHT)
        return false;
    return ChangeControl(window, id, [align](UiControl *c) {
        c->align = align;
        return true;
    });
}

bool UiControlEnable(UiWindow *window, int id, bool enabled)
{
    return ChangeControl(window, id, [enabled](UiControl *c) {
        c->enabled = enabled;
        return true;
    });
}

bool UiControlIsEnabled(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    return control && control->enabled;
}

bool UiControlSetChecked(UiWindow *window, int id, bool checked)
{
    // Only buttons can be checked; the record is changed and shown before the rest of the group is
    // unchecked.
    bool changed = ChangeControl(window, id, [checked](UiControl *c) {
        if (!IsButton(c))
            return false;
        c->checked = checked;
        return true;
    });
    // Unchecking leaves the group alone; only checking a radio button clears the others.
    if (changed && checked) {
        // Looked up again for its kind; ChangeControl succeeded, so the id exists.
        UiControl *control = UiWindowFindControl(window, id);
        if (control->kind == UI_RADIO_BUTTON)
            UncheckRestOfGroup(window, control);
    }
    return changed;
}

bool UiControlIsChecked(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    return control && control->checked;
}

bool UiListClear(UiWindow *window, int id)
{
    return ChangeControl(window, id, [](UiControl *c) {
        if (!IsList(c))
            return false;
        c->items.clear();
        // Dropping the selection with the items keeps it within the list.
        c->selection = -1;
        return true;
    });
}

bool UiListAddItem(UiWindow *window, int id, const char *text)
{
    return ChangeControl(window, id, [text](UiControl *c) {
        if (!IsList(c))
            return false;
        c->items.push_back(text ? text : "");
        return true;
    });
}

int UiListGetCount(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    // -1 keeps a non-list or unknown id apart from an empty list, which gives 0.
    return IsList(control) ? static_cast<int>(control->items.size()) : -1;
}

const char *UiListGetItem(UiWindow *window, int id, int index)
{
    UiControl *control = UiWindowFindControl(window, id);
    if (!IsList(control) || index < 0 || index >= static_cast<int>(control->items.size()))
        return "";
    return control->items[index].c_str();
}

bool UiListSetSelection(UiWindow *window, int id, int index)
{
    return ChangeControl(window, id, [index](UiControl *c) {
        // -1 is allowed and selects nothing; no event is posted, unlike a user's choice.
        if (!IsList(c) || index < -1 || index >= static_cast<int>(c->items.size()))
            return false;
        c->selection = index;
        return true;
    });
}

int UiListGetSelection(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    return IsList(control) ? control->selection : -1;
}

bool UiControlGetRect(UiWindow *window, int id, int *x, int *y, int *width, int *height)
{
    UiControl *control = UiWindowFindControl(window, id);
    if (!control)
        return false;
    *x = control->x;
    *y = control->y;
    *width = control->width;
    *height = control->height;
    return true;
}

const char *UiPictureGetFile(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    return control && control->kind == UI_PICTURE ? control->text.c_str() : "";
}

void UiWindowGetRect(UiWindow *window, int *x, int *y, int *width, int *height)
{
    // A null window leaves the outputs untouched.
    if (!window)
        return;
    *x = window->parms.x;
    *y = window->parms.y;
    *width = window->parms.width;
    *height = window->parms.height;
}

const char *UiWindowGetTitle(UiWindow *window) { return window ? window->title.c_str() : ""; }

bool UiWindowIsDialog(UiWindow *window) { return window && window->parms.dialog; }

float UiGetScreenDpi()
{
    // The null backend never asks GTK: it answers the test's figure, or 96 when none is set.
    if (test_null_backend)
        return test_dpi > 0.0f ? test_dpi : 96.0f;
    return UiGtkScreenDpi();
}

void UiSetTestHook(UiTestHookCB hook, bool null_backend)
{
    test_hook = hook;
    // The null backend is chosen only with a hook, since only the hook can answer such a window.
    test_null_backend = hook && null_backend;
}

void UiSetTestDpi(float dpi) { test_dpi = dpi; }

bool UiTestClick(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    // A disabled control or one that is not a button refuses, as the user could not press it.
    if (!IsButton(control) || !control->enabled)
        return false;
    window->backend->Click(window, control);
    return true;
}

bool UiTestChoose(UiWindow *window, int id, int index)
{
    UiControl *control = UiWindowFindControl(window, id);
    // Unlike UiListSetSelection, -1 is refused here: the user can only choose an existing item.
    if (!IsList(control) || !control->enabled || index < 0 || index >= static_cast<int>(control->items.size()))
        return false;
    window->backend->Choose(window, control, index);
    return true;
}

bool UiTestPressEscape(UiWindow *window)
{
    if (!window)
        return false;
    window->backend->PressEscape(window);
    return true;
}

bool UiTestCloseBox(UiWindow *window)
{
    if (!window)
        return false;
    window->backend->CloseBox(window);
    return true;
}

bool UiTestWaitUntilShown(UiWindow *window) { return window && window->backend->WaitUntilShown(window); }

void UiTestGetShownSize(UiWindow *window, int *width, int *height)
{
    *width = *height = 0;
    // The outputs are zeroed first, so a null window reads as 0 by 0.
    if (window)
        window->backend->GetShownSize(window, width, height);
}

bool UiTestTextIsWhole(UiWindow *window, int id)
{
    UiControl *control = UiWindowFindControl(window, id);
    return control && window->backend->TextIsWhole(control);
}

bool UiTestGetShownRect(UiWindow *window, int id, int *x, int *y, int *width, int *height)
{
    UiControl *control = UiWindowFindControl(window, id);
    if (!control)
        return false;
    window->backend->GetShownRect(control, x, y, width, height);
    return true;
}
