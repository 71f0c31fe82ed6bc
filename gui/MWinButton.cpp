// The button base class: construction and destruction, the state flags,
// the press handling with its liveness check, and bound variables.
#include "gui/MWinButton.h"

#include "engine/core/EngDebug.h"
#include "engine/core/EngMisc.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngWindow.h"
#include "gui/MWin.h"
#include "gui/MWinCollection.h"
#include "gui/MWinColour.h"
#include "gui/MWinFonts.h"
#include "gui/MWinGroup.h"
#include "gui/MWinIDs.h"
#include "gui/MWinScreens.h"
#include "gui/MWinTextures.h"
#include "gui/MWinWindow.h"

#include <cstdlib>
#include <cstring>

namespace {

int live_count = 0;
// Serials are never reused, so an old serial never matches a new control.
unsigned long next_serial = 0;
// One toolkit-wide guard: Enable re-runs the window's mouse move, which
// may enable controls again.
bool enabling = false;

// The kinds that start interactive; the others become so when set up.
const _MWinButtonType kInteractiveKinds[] = {MWBT_NONE, MWBT_PUSH, MWBT_STATIC, MWBT_CHECKBOX};

} // namespace

MWinButton::MWinButton(MWin *mwin, const char *id, MWinGroup *group, _MWinButtonType type, const char *texbut_id,
                       const char *text, float x, float y, float w, float h)
    : m_shown(0), m_mwin(nullptr), m_window(nullptr), m_group(nullptr), m_prev(nullptr), m_next(nullptr),
      m_type(static_cast<_MWinButtonType>(-1)), m_id{}, m_serial(0), m_enabled(0), m_active(0), m_pressed(0),
      m_interactive(0), m_on_screen(0), m_dragging(0), m_editing(0), m_dim{}, m_screen{}, m_crop{},
      m_text_margin(0), m_shrink_to_fit(0), m_font_id{}, m_font_num(MWIN_FONT_DEFAULT),
      m_text_colour{0, 0, 0, 1}, m_text_scale_x(1), m_text_scale_y(1), m_text_align(MWTA_CENTER),
      m_multiplier{1, 1, 1, 1}, m_multiplier_mode(0), m_texbut_id{}, m_texbut(-1), m_callback_a(nullptr),
      m_callback_b(nullptr), m_callback_c(nullptr), m_callback_int_a(0), m_callback_int_b(0),
      m_callback_user(nullptr), m_has_callback(0)
{
    // The serial is taken before any check, so even a control whose construction stops early has
    // its own; the first control gets 1, and 0 is what the destructor leaves behind.
    m_serial = ++next_serial;
    // When a check fails the constructor stops with the initializer values still in place (no
    // window or group, type -1), and m_valid stays 0, so the live count is never raised for such
    // an object.
    if (!DebugCheckFatalPlainName(mwin != nullptr, "MWinButton::MWinButton", "No mw"))
        return;
    m_mwin = mwin;
    // The id is copied before the group checks, so a control that fails them still reports under
    // its id.
    MWinCopyID(m_id, id);
    if (!DebugCheckFatalPlainName(group != nullptr, "MWinButton::MWinButton", "No Group"))
        return;
    if (!DebugCheckFatalPlainName(group->GetWindow() != nullptr, "MWinButton::MWinButton", "No Window"))
        return;
    m_group = group;
    m_window = group->GetWindow();
    m_type = type;
    m_enabled = 1;
    m_shown = 1;
    // The root setting is copied at construction; changing the setting later does not reach
    // controls that already exist.
    m_shrink_to_fit = mwin->GetSettingsP()->m_shrink_to_fit;
    SetBackTexButToTexBut(texbut_id);

    _MWinLayoutSettings *layout = GetLayoutSettings();
    // Only controls of kind MWBT_NONE may be built without layout settings; for them a negative
    // width or height is left as it is.
    if (type != MWBT_NONE) {
        if (!layout)
            return;
        if (w < 0)
            w = layout->m_button_w;
        if (h < 0)
            h = layout->m_button_h;
    }
    // A negative x or y centres the control in the window's design area, after the size defaults:
    // design width 640 and w 200 give x = 320 - 100 = 220.
    if (x < 0)
        x = m_window->GetDesignWidth() / 2 - w / 2;
    if (y < 0)
        y = m_window->GetDesignHeight() / 2 - h / 2;
    SetPosAndSize(x, y, w, h);
    SetFont("MWIN_FONT_DEFAULT");
    // Kind defaults come after the area is set, so a panel's set-up sees its final position and
    // size.
    SetTypeDefaults();

    m_valid = 1;
    // The validity pair: with r from 0 to 65532 the ids run from 1,2 up to 65533,65534, so neither
    // is 0 and the second is always one above the first, which is what IsValid tests.
    int r = EngMiscRand() % 65533;
    m_valid_ids[0] = static_cast<unsigned short>(r + 1);
    m_valid_ids[1] = static_cast<unsigned short>(r + 2);
    // Texts are set only after the mark is in place; the destructor frees texts only when IsValid
    // holds.
    SetText(text);
    SetText2("");
    SetLangToken("");
    // Reached only when every check passed; the destructor lowers the count only for objects with
    // m_valid set, so the two stay balanced.
    live_count++;
}

MWinButton::~MWinButton()
{
    // Queued messages naming this control are dropped only while the toolkit is on and the window
    // belongs to a collection.
    if (m_mwin && m_mwin->IsOn() && m_window && m_window->GetCollection())
        m_mwin->RemoveAnyQueuedMessagesForButton(this, m_window, m_window->GetCollection());
    if (m_window)
        m_window->ForgetButton(this);
    if (m_group)
        m_group->Unlink(this);
    if (IsValid())
        FreeAllText();
    TextEditFreeBuffer();
    PanelFreeArrays();
    DestroyGraphics();
    // After FreeAllText a nonzero count means some text allocation had no matching free; it is
    // reported, not treated as fatal.
    if (m_text_allocs)
        DebugError("MWinButton::~MWinButton", "Text alloc count: %d", m_text_allocs);
    if (m_valid)
        live_count--;
    // Zeroing the first id breaks the one-above rule, so IsValid on this storage reads false after
    // destruction.
    m_valid = 0;
    m_valid_ids[0] = 0;
    m_serial = 0;
}

int MWinButton::GetLiveCount()
{
    return live_count;
}

char MWinButton::IsValid() const
{
    // Example: ids 101 and 102 pass; after the destructor the first is 0 and 0 + 1 is not 102, so
    // the check fails.
    return m_valid == 1 && m_valid_ids[1] == static_cast<unsigned short>(m_valid_ids[0] + 1);
}

void MWinButton::SetTypeDefaults()
{
    // Kinds not in the table keep the 0 from the initializer here.
    for (_MWinButtonType kind : kInteractiveKinds)
        if (m_type == kind)
            m_interactive = 1;
    if (m_type == MWBT_PANEL)
        PanelSetUp();
}

void MWinButton::RequestRender()
{
    // Without a main program nothing is requested.
    if (eng_main_program)
        eng_main_program->RequestRenderWhenNeeded();
}

// The virtual operations.

char MWinButton::CreateGraphics()
{
    // A custom texture button only borrows engine textures: nothing to load.
    RecalculateArea();
    return 1;
}

void MWinButton::DestroyGraphics() {}

void MWinButton::AreaChanged()
{
    // A panel is told of the new area before the redraw is requested.
    if (m_type == MWBT_PANEL)
        PanelUpdateNumPerPageVar(-99);
    RequestRender();
}

char MWinButton::Tick(char)
{
    // Hidden, disabled or non-interactive controls never tick; a closed list and a panel report 0,
    // and every other kind ticks its attached picture.
    if (!m_interactive || !m_enabled || !m_shown)
        return 0;
    switch (m_type) {
    case MWBT_TEXT_EDIT:
        return TextEditTick();
    case MWBT_LIST:
        return m_list_open ? ListTick() : 0;
    case MWBT_PANEL:
        return 0;
    default:
        return TickPicture();
    }
}

char MWinButton::HandleMouseButtonPressed(char button, char down, char)
{
    // Non-interactive controls leave their flags untouched; an inactive, disabled or hidden one
    // clears its press and drag, so a press begun earlier cannot complete later.
    if (!m_interactive)
        return 0;
    if (!m_active || !m_enabled || !m_shown) {
        m_pressed = 0;
        m_dragging = 0;
        return 0;
    }
    // Panels receive every mouse button and lists only button 0; the other kinds ignore every
    // button except 0.
    if (m_type == MWBT_PANEL)
        return PanelHandleMouseButtonPressed(button, down);
    if (m_type == MWBT_LIST && button == 0)
        return ListHandleMouseButtonPressed(down);
    if (button != 0)
        return 0;
    RequestRender();
    if (down && m_type == MWBT_CHECKBOX) {
        CheckboxSet(!m_check_state, 1);
        return 1;
    }
    if (down && m_type == MWBT_CHOICE) {
        // A negative item means no segment was found under the pointer, and the press goes unused.
        int item = ChoiceGetItemFromMousePos(1);
        if (item < 0)
            return 0;
        // The old selection and the root are copied first because ChoiceSetSel may notify a
        // receiver that deletes this control; the hook fires only on a real change, so picking
        // segment 2 while 2 is already selected calls no hook.
        int previous = m_choice_sel;
        MWin *mwin = m_mwin;
        // The callback may delete this control: the hook goes through the toolkit.
        ChoiceSetSel(item, 2);
        if (item != previous && mwin && mwin->IsOn())
            mwin->CallEventHook(2);
        return 1;
    }
    // The down only marks the press; the action waits for the up, so a press cleared in between by
    // CancelPress or deactivation never fires.
    if (down) {
        m_pressed = 1;
        return 1;
    }
    if (m_pressed && m_type == MWBT_TEXT_EDIT) {
        m_pressed = 0;
        TextEditHandleMousePress();
        return 1;
    }
    if (m_pressed) {
        m_pressed = 0;
        // The receiver may delete this control: nothing after the call.
        CallCallback(nullptr);
        return 1;
    }
    // An up after a drag with no press ends the drag and reports the event unused; an up with
    // neither flag set is reported used.
    if (m_dragging) {
        m_dragging = 0;
        return 0;
    }
    return 1;
}

char MWinButton::HandleMouseButtonReleased(char button)
{
    if (!m_interactive || !m_active || !m_shown || !m_enabled || button != 0)
        return 0;
    // On release a checkbox toggles and notifies, and a panel recomputes, sets its position with
    // notify 2 and mode 2, and then calls the hook through the root it copied first; other kinds
    // leave the release unused.
    if (m_type == MWBT_CHECKBOX) {
        CheckboxSet(!m_check_state, 1);
        return 1;
    }
    if (m_type != MWBT_PANEL)
        return 0;
    MWin *mwin = m_mwin;
    PanelRecompute();
    PanelSetPos(m_panel_pos, 2, 2);
    if (mwin && mwin->IsOn())
        mwin->CallEventHook(2);
    return 1;
}

char MWinButton::CancelPress()
{
    // Only interactive controls clear their flags; the result is always 0.
    if (m_interactive) {
        m_pressed = 0;
        m_dragging = 0;
    }
    return 0;
}

void MWinButton::HandleMouseMove()
{
    if (!m_interactive || !m_shown)
        return;
    // A release outside the program's window never reaches the control: a
    // dragged thumb must not go on following a pointer with no button held.
    if (MWinTakeReleasedOutside())
        CancelPress();
    // Only a dragging panel and an open list follow the pointer; any other move ends a drag.
    if (m_type == MWBT_PANEL && m_dragging) {
        PanelHandleMouseMove();
        return;
    }
    if (m_type == MWBT_LIST && m_list_open) {
        ListHandleMouseMove();
        return;
    }
    m_dragging = 0;
}

char MWinButton::HandleMouseWheel(int count)
{
    if (!m_interactive || !m_active || !m_shown)
        return 0;
    if (m_type == MWBT_LIST)
        return ListHandleMouseWheel(count);
    if (m_type != MWBT_PANEL)
        return 0;
    // The count is subtracted and then clamped: scroll 5 with count 2 gives 3.
    m_panel_scroll -= static_cast<float>(count);
    PanelClampScroll();
    PanelRecompute();
    return 1;
}

char MWinButton::HandleKeyDown(int key)
{
    if (!m_interactive || !m_active || !m_shown)
        return 0;
    // A push control fires on these two keys and returns at once, so nothing is read after its
    // callback.
    if (m_type == MWBT_PUSH && (key == 13 || key == 32)) {
        CallCallback(nullptr);
        return 1;
    }
    // A handler whose receiver moved the control to another window or group
    // (or removed it) used the key: it must not be offered to anything else.
    // A control that left its window is no longer found under its old ids.
    const MWinButtonIdentity self(this);
    MWinGroup *group = m_group;
    char handled;
    switch (m_type) {
    case MWBT_TEXT_EDIT:
        handled = TextEditHandleKeyDown(key);
        break;
    case MWBT_CHOICE:
        handled = ChoiceHandleKeyDown(key);
        break;
    case MWBT_PANEL:
        handled = PanelHandleKeyDown(key);
        break;
    case MWBT_LIST:
        handled = ListHandleKeyDown(key);
        break;
    default:
        return 0;
    }
    // A handler whose control died or moved to another group counts as used even if it returned 0.
    if (!self.StillAlive() || m_group != group)
        return 1;
    return handled;
}

char MWinButton::HandleKeyDownUChar(unsigned char ch)
{
    // Only text edits take characters.
    if (m_type != MWBT_TEXT_EDIT || !m_interactive || !m_active || !m_shown)
        return 0;
    return TextEditHandleKeyDownUChar(ch);
}

char MWinButton::HandleKeyUp(int)
{
    return 0;
}

char MWinButton::IsCapturingInput()
{
    // Inactive or non-interactive controls never capture; otherwise the kind's own flag decides.
    if (!m_interactive || !m_active)
        return 0;
    switch (m_type) {
    case MWBT_TEXT_EDIT:
        return m_editing;
    case MWBT_LIST:
        return m_list_open;
    case MWBT_PANEL:
    case MWBT_KIND_13:
    case MWBT_RANGE_SLIDER:
        return m_dragging;
    default:
        return 0;
    }
}

bool MWinIsOpenList(MWinButton *button)
{
    return button && button->GetType() == MWBT_LIST && button->IsCapturingInput();
}

void MWinButton::Activate()
{
    // Activation is idempotent; a render is requested only when the flag changes.
    if (!m_active) {
        m_active = 1;
        RequestRender();
    }
}

char MWinButton::Deactivate()
{
    // A list closes without accepting or notifying before the press is cancelled; the drag is
    // cleared again because CancelPress leaves non-interactive controls alone.
    if (m_type == MWBT_LIST)
        ListClose(0, 0);
    char result = CancelPress();
    m_dragging = 0;
    if (m_active) {
        m_active = 0;
        RequestRender();
    }
    // Last: the end-of-editing callback may delete this control.
    if (m_type == MWBT_TEXT_EDIT && m_editing)
        TextEditTurnOffEditing(0);
    return result;
}

// State.

char MWinButton::DeactivateSurvives()
{
    // The identity is taken before Deactivate so that the object is never read when a receiver
    // deleted it.
    const MWinButtonIdentity self(this);
    Deactivate();
    return self.Survived();
}

void MWinButton::Hide()
{
    // An inactive control hides directly; an active one is deactivated first, and nothing more is
    // done when that deleted it.
    if (m_active && !DeactivateSurvives())
        return;
    m_shown = 0;
    RequestRender();
}

void MWinButton::Enable()
{
    // While one Enable runs, a nested Enable on any control returns at once and leaves that
    // control disabled.
    if (m_enabled || enabling)
        return;
    enabling = true;
    m_enabled = 1;
    // When the pointer already lies over the control, the window's mouse move runs again for the
    // newly enabled control instead of waiting for the pointer to move.
    if (m_shown && m_window && m_mwin && m_mwin->IsPointerInDimension(&m_screen, nullptr))
        m_window->HandleMouseMove();
    enabling = false;
    RequestRender();
}

void MWinButton::Disable()
{
    if (!m_enabled)
        return;
    // An active control is deactivated first; when that deleted it, the flag is never written.
    if (m_active && !DeactivateSurvives())
        return;
    m_enabled = 0;
    RequestRender();
}

void MWinButton::SetEnabled(char on)
{
    if (on)
        Enable();
    else
        Disable();
}

char MWinButton::CanBeActive()
{
    // Static controls and MWBT_KIND_16 never become active, and neither does a push control with
    // no controller and no callback of any form.
    if (!m_enabled || !m_shown || m_type == MWBT_STATIC || m_type == MWBT_KIND_16)
        return 0;
    if (m_type == MWBT_PUSH && m_window && !m_window->GetController(0) && !m_callback_a && !m_callback_b &&
        !m_callback_c)
        return 0;
    return 1;
}

char MWinButton::SetEscapeButtonForParentWindow()
{
    if (!m_window) {
        DebugError("MWinButton::SetEscapeButtonForParentWindow", "No parent");
        return 0;
    }
    m_window->SetEscapeButton(this);
    return 1;
}

char MWinButton::SetDefaultButtonForParentWindow()
{
    if (!m_window) {
        DebugError("MWinButton::SetDefaultButtonForParentWindow", "No parent");
        return 0;
    }
    m_window->SetDefaultButton(this);
    return 1;
}

_MWinTextureState MWinButton::GetTextureState()
{
    // Disabled wins over pressed, and pressed over active: a pressed, disabled control draws
    // MWTS_DISABLED.
    if (!m_enabled)
        return MWTS_DISABLED;
    if (m_pressed)
        return MWTS_PRESSED;
    return m_active ? MWTS_HIGHLIGHTED : MWTS_NORMAL;
}

// Callbacks.

char MWinButton::SetCallback(MWinButtonCallback callback, int a, int b, char check_controller)
{
    // With check_controller 0 a callback is set even on a controlled window, and a null callback
    // is always accepted; each setter clears the other two forms, so at most one is stored.
    if (check_controller && callback && m_window && m_window->GetController(0)) {
        DebugError("MWinButton::SetCallback", "Use controller");
        return 0;
    }
    m_callback_a = callback;
    m_callback_b = nullptr;
    m_callback_c = nullptr;
    m_callback_int_a = a;
    m_callback_int_b = b;
    m_has_callback = 1;
    return 1;
}

char MWinButton::SetCallback(MWinButtonCallbackUser callback, int a, int b, void *user, char check_controller)
{
    if (check_controller && callback && m_window && m_window->GetController(0)) {
        DebugError("MWinButton::SetCallback", "Use controller");
        return 0;
    }
    m_callback_b = callback;
    m_callback_a = nullptr;
    m_callback_c = nullptr;
    m_callback_int_a = a;
    m_callback_int_b = b;
    m_callback_user = user;
    m_has_callback = 1;
    return 1;
}

char MWinButton::SetPlainCallback(MWinButtonPlainCallback callback, void *user)
{
    // The plain form always checks for a controller.
    if (callback && m_window && m_window->GetController(0)) {
        DebugError("MWinButton::SetPlainCallback", "Use controller");
        return 0;
    }
    m_callback_c = callback;
    m_callback_user = user;
    m_callback_a = nullptr;
    m_callback_b = nullptr;
    m_callback_int_a = 0;
    m_callback_int_b = 0;
    m_has_callback = 1;
    return 1;
}

char MWinButton::HasCallback()
{
    // The answer comes from the controller and the three pointers, not from m_has_callback, which
    // the setters raise even for a null callback.
    return (m_window && m_window->GetController(0)) || m_callback_a || m_callback_b || m_callback_c;
}

void MWinButton::FillCallbackInfo(_MWinButtonCallbackInfo *info)
{
    // Zeroed first, so the window id stays empty when there is no window.
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->m_button_id, m_id, sizeof(m_id));
    if (m_window)
        std::memcpy(info->m_window_id, m_window->GetID(), MWIN_ID_SIZE);
    info->m_button = this;
}

MWinButtonIdentity::MWinButtonIdentity(MWinButton *button)
    : mwin(button->GetMWin()), collection_id{}, window_id{}, button_id{}, serial(button->GetSerial()),
      window(button->GetWindow()), group(button->GetGroup()), found_before(false)
{
    std::memcpy(button_id, button->GetID(), MWIN_ID_SIZE);
    if (window) {
        std::memcpy(window_id, window->GetID(), MWIN_ID_SIZE);
        if (window->GetCollection())
            std::memcpy(collection_id, window->GetCollection()->GetID(), MWIN_ID_SIZE);
    }
    // Whether the toolkit could find the control at all is recorded now; Survived uses it to tell
    // controls it never finds by ids.
    found_before = Find() == button;
}

MWinButton *MWinButtonIdentity::Find() const
{
    // With the toolkit off, or no program or main window, every control counts as gone.
    if (!eng_main_program || !eng_main_window || !mwin->IsOn())
        return nullptr;
    MWinButton *found = mwin->GetButtonFromIDs(collection_id, window_id, button_id, 0);
    // A control rebuilt under the same ids carries a new serial and is not matched.
    return found && found->GetSerial() == serial ? found : nullptr;
}

MWinButton *MWinButtonIdentity::FindInPlace() const
{
    MWinButton *found = Find();
    // Compared, never read: the old window and group may be gone.
    return found && found->GetWindow() == window && found->GetGroup() == group ? found : nullptr;
}

char MWinButton::CallCallback(_MWinButtonCallbackInfo *info)
{
    // A colour picker's scrollbar belongs to the picker, not to a group, so
    // the toolkit never finds it by ids: the picker stands for it in the
    // liveness checks (it deletes its scrollbars with itself). Its callback
    // runs under a controller too, after it: the controller's change leaves
    // the strips repainted in memory, and the callback uploads them.
    const bool picker =
        m_callback_b == static_cast<MWinButtonCallbackUser>(&MWinColour::ScrollbarCB) && m_callback_user;
    // For a picker's scrollbar the identity is the picker's, since the toolkit cannot find the
    // scrollbar by ids.
    const MWinButtonIdentity self(picker ? static_cast<MWinColour *>(m_callback_user) : this);
    const bool push = m_type == MWBT_PUSH;
    _MWinButtonCallbackInfo filled;
    if (!info) {
        FillCallbackInfo(&filled);
        info = &filled;
    }

    MWinCollectionController *controller = m_window ? m_window->GetController(0) : nullptr;
    // A controller takes the press first; a non-picker returns 1 after it whether or not the
    // controller handled it, and the hook fires only for a handled push.
    if (controller) {
        char handled = controller->ButtonPressedCB(this, info);
        if (!self.StillAlive())
            return 0;
        if (!picker) {
            if (handled && push)
                self.mwin->CallEventHook(0);
            RequestRender();
            return 1;
        }
    }

    // The pointers are read into locals before any call; the first form set wins, in the order a,
    // c, b, and 0 is returned when none is set.
    MWinButtonCallback a = m_callback_a;
    MWinButtonCallbackUser b = m_callback_b;
    MWinButtonPlainCallback c = m_callback_c;
    int int_a = m_callback_int_a, int_b = m_callback_int_b;
    void *user = m_callback_user;
    if (a)
        a(self.mwin, info, int_a, int_b);
    else if (c)
        c(user);
    else if (b)
        b(self.mwin, info, int_a, int_b, user);
    else
        return 0;
    // When the callback deleted the control, nothing after it touches this object.
    if (!self.StillAlive())
        return 0;
    if (push)
        self.mwin->CallEventHook(0);
    RequestRender();
    return 1;
}

// Variables.

char MWinButton::RegisterIntVariable(int *variable, int multiplier)
{
    // A zero multiplier is refused for ints only; the float form accepts any value.
    if (multiplier == 0) {
        DebugError("MWinButton::RegisterIntVariable", "ID: %s - 0 val passed as mult", m_id);
        return 0;
    }
    // A null variable unbinds, but the pointer and multiplier are stored anyway.
    m_var_kind = variable ? VAR_INT : VAR_NONE;
    m_var_int = variable;
    m_var_int_mult = multiplier;
    return 1;
}

char MWinButton::RegisterCharVariable(char *variable)
{
    m_var_kind = variable ? VAR_CHAR : VAR_NONE;
    m_var_char = variable;
    return 1;
}

char MWinButton::RegisterFloatVariable(float *variable, float multiplier)
{
    m_var_kind = variable ? VAR_FLOAT : VAR_NONE;
    m_var_float = variable;
    m_var_float_mult = multiplier;
    return 1;
}

void *MWinButton::GetContext(char report)
{
    // Null comes back either way when no context is set; report only adds the error message.
    if (!m_context && report)
        DebugError("MWinButton::GetContext", "No context (ID: %s)", m_id);
    return m_context;
}
