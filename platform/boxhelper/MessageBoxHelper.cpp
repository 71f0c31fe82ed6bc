// The program that shows one message box for HiveWatcher (see
// MessageBoxHelper.h for how it is started and answers): a process of its
// own, started clean, with its own display connection, so nothing the box
// does on the desktop can touch the game's connection, descriptors or
// close-down. Return presses OK or Yes; Escape and the close box answer OK
// or No. It ends with the program: a program that dies leaves no box
// behind, and without a display, or with the display lost, it ends without
// an answer.
#include "platform/boxhelper/MessageBoxHelper.h"
#include "platform/win32/Win32MessageBox.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// The kinds of box by their argument, and the theme's icon of each.
struct Kind {
    const char *name;
    GtkMessageType type;
    const char *icon;
};

const Kind KINDS[] = {
    {"none", GTK_MESSAGE_OTHER, nullptr},
    {"error", GTK_MESSAGE_ERROR, "dialog-error"},
    {"warning", GTK_MESSAGE_WARNING, "dialog-warning"},
    {"information", GTK_MESSAGE_INFO, "dialog-information"},
};

// The toolkit's message box shows no icon of its own any more: the kind's
// icon goes before the text.
void AddIcon(GtkWidget *box, const char *icon)
{
    GtkWidget *row = gtk_widget_get_parent(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box)));
    if (!icon || !GTK_IS_BOX(row))
        return;
    GtkWidget *image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(row), image, 0);
    gtk_widget_show(image);
}

// Keeps the box over its owner: the window manager holds a transient modal
// window above the window it belongs to, and the box is placed over the
// middle of it. False when the owner is gone.
bool BelongTo(GtkWidget *box, Window owner_id)
{
    GdkDisplay *display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    GdkWindow *owner = gdk_x11_window_foreign_new_for_display(display, owner_id);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!owner)
        return false;
    gtk_widget_realize(box);
    gdk_window_set_transient_for(gtk_widget_get_window(box), owner);
    int x = 0, y = 0;
    gdk_window_get_origin(owner, &x, &y);
    GtkRequisition size;
    gtk_widget_get_preferred_size(box, nullptr, &size);
    gtk_window_move(GTK_WINDOW(box), x + (gdk_window_get_width(owner) - size.width) / 2,
                    y + (gdk_window_get_height(owner) - size.height) / 2);
    g_object_unref(owner);
    return true;
}

// The text breaks between words, and inside a word (a long folder's path)
// that is wider than a line, so the box stays on the screen. No hyphen is
// added where a word breaks: it would read as part of a name.
void WrapAnywhere(GtkWidget *box)
{
    GtkWidget *area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList *children = gtk_container_get_children(GTK_CONTAINER(area));
    PangoAttrList *no_hyphens = pango_attr_list_new();
    pango_attr_list_insert(no_hyphens, pango_attr_insert_hyphens_new(FALSE));
    for (GList *child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data)) {
            gtk_label_set_line_wrap(GTK_LABEL(child->data), TRUE);
            gtk_label_set_line_wrap_mode(GTK_LABEL(child->data), PANGO_WRAP_WORD_CHAR);
            gtk_label_set_attributes(GTK_LABEL(child->data), no_hyphens);
        }
    pango_attr_list_unref(no_hyphens);
    g_list_free(children);
}

// Waits until the owner has the keyboard back, which a window manager gives
// it once the box is gone, so that the program, reading its focus after the
// answer, finds it there unless the player has really gone elsewhere: a
// full-screen game must not take the focus its own box took for a switch
// away and give up its screen. A manager that gives the keyboard elsewhere
// (the player went to another program) holds the answer back
// OWNER_FOCUS_WAIT_US at most. An owner that no manager gives the keyboard,
// minimised (iconic or hidden) or not viewable (unmapped, on another
// desktop), is not waited for, whether it is so when the wait starts or
// becomes so during it: the answer of a minimised game's box is not held.
const gint64 OWNER_FOCUS_WAIT_US = 1000000;

// The window's property as a list of 32-bit values (atoms, a state); empty
// when it has none.
std::vector<unsigned long> Values(Display *x, Window window, Atom property)
{
    std::vector<unsigned long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, window, property, 0, 64, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const unsigned long *items = reinterpret_cast<unsigned long *>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The owner is on the screen and not minimised: viewable, not iconic to the
// window manager (WM_STATE) nor hidden (_NET_WM_STATE). No manager gives the
// keyboard to a window that is not.
bool CanGetKeyboard(Display *x, Window owner)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, owner, &attributes) || attributes.map_state != IsViewable)
        return false;
    const std::vector<unsigned long> wm_state = Values(x, owner, XInternAtom(x, "WM_STATE", False));
    if (!wm_state.empty() && wm_state[0] == IconicState)
        return false;
    const Atom hidden = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
    for (unsigned long state : Values(x, owner, XInternAtom(x, "_NET_WM_STATE", False)))
        if (state == hidden)
            return false;
    return true;
}

// The window is the owner or one inside it.
bool IsWithin(Display *x, Window window, Window owner)
{
    while (window != None && window != PointerRoot) {
        if (window == owner)
            return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (window == root)
            return false;
        window = parent;
    }
    return false;
}

void WaitForOwnerFocus(Display *x, Window owner)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, owner, &attributes))
        return;
    // Told of the focus, of the manager's state of the owner (minimised,
    // hidden) and of its unmapping.
    XSelectInput(x, owner, attributes.your_event_mask | FocusChangeMask | PropertyChangeMask | StructureNotifyMask);
    const gint64 deadline = g_get_monotonic_time() + OWNER_FOCUS_WAIT_US;
    for (;;) {
        if (!CanGetKeyboard(x, owner))
            return;
        Window focus = None;
        int revert_to = 0;
        XGetInputFocus(x, &focus, &revert_to);
        if (IsWithin(x, focus, owner))
            return;
        // The events read meanwhile may tell of a change: the owner and the
        // focus are asked again before any wait.
        if (XPending(x) > 0) {
            while (XPending(x) > 0) {
                XEvent event;
                XNextEvent(x, &event);
            }
            continue;
        }
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0)
            return;
        pollfd connection = {ConnectionNumber(x), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left / 1000) + 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7)
        return 2;
    // Ends with the program that started it, even one killed outright; a
    // program already gone by now leaves nothing to answer.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)))
        return 1;
    const Window owner = std::strtoul(argv[2], nullptr, 0);
    const Kind *kind = &KINDS[0];
    for (const Kind &known : KINDS)
        if (std::strcmp(argv[3], known.name) == 0)
            kind = &known;
    const bool ask = std::strcmp(argv[4], "yesno") == 0;

    // The box speaks to no accessibility bus: it would only slow its start.
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    // The toolkit sees the program's name alone: a title or text that reads
    // like one of its options ("--display=...") is shown, not obeyed.
    char *toolkit_argv[] = {argv[0], nullptr};
    // The box stays above its owner's X window: it is an X window too.
    gdk_set_allowed_backends("x11");
    int toolkit_argc = 1;
    char **toolkit_args = toolkit_argv;
    if (!gtk_init_check(&toolkit_argc, &toolkit_args))
        return 1;

    GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind->type, GTK_BUTTONS_NONE, "%s", argv[6]);
    gtk_window_set_title(GTK_WINDOW(box), argv[5]);
    AddIcon(box, kind->icon);
    WrapAnywhere(box);
    if (ask) {
        gtk_dialog_add_button(GTK_DIALOG(box), "_No", IDNO);
        gtk_dialog_add_button(GTK_DIALOG(box), "_Yes", IDYES);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDYES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(box), "_OK", IDOK);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
    }
    if (owner == 0 || !BelongTo(box, owner)) {
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
        // A box of no window of the program's is a window of its own for
        // the player, listed in the taskbar: found again when another
        // window covers it. (The toolkit's message box leaves itself out.)
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(box), FALSE);
    }
    // The box takes the keyboard from the window that had it, once it is on
    // screen: a window not yet mapped cannot have it.
    g_signal_connect(box, "map-event", G_CALLBACK(+[](GtkWidget *shown, GdkEvent *, gpointer) -> gboolean {
                         gtk_window_present(GTK_WINDOW(shown));
                         return FALSE;
                     }),
                     nullptr);

    // Escape and the close box answer what Escape did on the desktop.
    int answer = gtk_dialog_run(GTK_DIALOG(box));
    if (answer != IDOK && answer != IDYES && answer != IDNO)
        answer = ask ? IDNO : IDOK;
    gtk_widget_destroy(box);
    // The owner gets the keyboard back before the answer. A window manager
    // gives it back itself; on a bare server the keyboard would go to the
    // screen instead.
    GdkDisplay *display = gdk_display_get_default();
    if (owner != 0) {
        gdk_x11_display_error_trap_push(display);
        if (gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                                gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
            gdk_display_flush(display);
            WaitForOwnerFocus(GDK_DISPLAY_XDISPLAY(display), owner);
        } else {
            XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), owner, RevertToParent, CurrentTime);
        }
        gdk_display_sync(display);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    const bool told = write(MESSAGE_BOX_ANSWER_FD, &answer, sizeof(answer)) == static_cast<ssize_t>(sizeof(answer));
    // Straight out: the toolkit's leftovers are the system's to free.
    _exit(told ? 0 : 1);
}
