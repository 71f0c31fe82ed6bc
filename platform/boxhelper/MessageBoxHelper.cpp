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
#include <sys/prctl.h>
#include <unistd.h>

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
    // The owner gets the keyboard back. A window manager gives it back
    // itself; on a bare server the keyboard would go to the screen instead.
    GdkDisplay *display = gdk_display_get_default();
    if (owner != 0 && !gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                                           gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
        gdk_x11_display_error_trap_push(display);
        XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), owner, RevertToParent, CurrentTime);
        gdk_display_sync(display);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    const bool told = write(MESSAGE_BOX_ANSWER_FD, &answer, sizeof(answer)) == static_cast<ssize_t>(sizeof(answer));
    // Straight out: the toolkit's leftovers are the system's to free.
    _exit(told ? 0 : 1);
}
