// See the header.
#include "tests/e2e/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Spawned programs are given this process's environment: Start copies its entries after its own,
// and I3Command passes it to i3-msg unchanged.
extern char **environ;

namespace e2e {

namespace {

// The window a property of `window` names, or None.
Window NamedWindow(Display *display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window named = None;
    // Reads a single 32-bit item, and accepts it only when the property is really of type WINDOW
    // and holds exactly one, so a missing or malformed property answers None.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && count == 1)
        named = *reinterpret_cast<Window *>(data);
    // Xlib allocates data whenever it returns any, whether or not the checks above passed, so it
    // is freed on every path.
    if (data)
        XFree(data);
    return named;
}

// The manager has taken the screen once it names its own check window on
// the root, and that window names itself.
bool ManagerRuns(Display *display)
{
    // Passing False creates the atom if the server lacks it, so the lookup never yields None.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = NamedWindow(display, DefaultRootWindow(display), check);
    // The second lookup tells a live manager from one that has exited: a check window left named
    // on the root by a dead manager is gone or no longer names itself.
    return named != None && NamedWindow(display, named, check) == named;
}

} // namespace

namespace {

// A window of i3's bar (its class) within `window`, a few levels down
// (i3 puts the bar in a frame of its own); only a viewable one counts when
// `shown`.
bool HasBar(Display *display, Window window, bool shown, int depth)
{
    XClassHint hint = {nullptr, nullptr};
    // XGetClassHint allocates both strings, which are freed before any attribute is read.
    if (XGetClassHint(display, window, &hint)) {
        const bool bar = hint.res_class && std::strcmp(hint.res_class, "i3bar") == 0;
        XFree(hint.res_name);
        XFree(hint.res_class);
        XWindowAttributes attributes = {};
        // The window's attributes are asked for only when `shown` requires it; an unmapped bar
        // window still counts while the bar is going away.
        if (bar && (!shown || (XGetWindowAttributes(display, window, &attributes) &&
                               attributes.map_state == IsViewable)))
            return true;
    }
    Window root_return, parent;
    Window *children = nullptr;
    unsigned count = 0;
    bool found = false;
    // Each level down lowers depth by one, so depth 3 from the root looks at the root, its
    // children, grandchildren and great-grandchildren; those at depth 0 are not queried.
    if (depth > 0 && XQueryTree(display, window, &root_return, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; i++)
            found = HasBar(display, children[i], shown, depth - 1);
    if (children)
        XFree(children);
    return found;
}

} // namespace

WindowManager::WindowManager(const std::string &display_name, int panel_height) : m_display_name(display_name)
{
    // mkstemps with suffix length 4 fills in the XXXXXX and keeps the ".xml" ending, which openbox
    // is given as its file.
    char config[] = "/tmp/hw-openbox-XXXXXX.xml";
    const int fd = mkstemps(config, 4);
    if (fd < 0) {
        m_error = "no file for the window manager's settings";
        return;
    }
    // Only the unique name is kept; the file is written again below through a stream opened by
    // that name.
    close(fd);
    m_config = config;
    // The bottom margin keeps a strip of panel_height at the screen's lower edge out of the space
    // openbox gives to windows.
    std::ofstream(m_config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                               "  <margins><top>0</top><bottom>"
                            << panel_height
                            << "</bottom><left>0</left><right>0</right></margins>\n"
                               "</openbox_config>\n";
    // Openbox's output is discarded; the constructor returns once ManagerRuns is true or Start has
    // set m_error.
    Start({"openbox", "--sm-disable", "--config-file", m_config}, {}, "/dev/null", ManagerRuns);
}

WindowManager::WindowManager(const std::string &display_name, const I3 &i3) : m_display_name(display_name)
{
    std::error_code failed;
    // The error_code overload reports a failure instead of throwing; an existing folder is not a
    // failure.
    std::filesystem::create_directories(i3.folder, failed);
    if (failed) {
        m_error = "no folder " + i3.folder + " for i3";
        return;
    }
    m_config = i3.folder + "/i3.conf";
    // I3Command refuses to run while this is empty, so only this constructor makes i3 commands
    // possible.
    m_i3_socket = i3.folder + "/i3.sock";
    // The first line tells i3 the file is in its current syntax (without
    // it the file is converted from an old one). Without a status_command
    // the bar shows the workspaces alone.
    std::ofstream config(m_config);
    config << "# i3 config file (v4)\n"
                               "font pango:monospace 8\n"
                               "ipc-socket "
                            << m_i3_socket
                            << "\n"
                               "floating_modifier Mod4\n"
                               "bindsym Mod4+f fullscreen toggle\n"
                               "bindsym Mod4+Shift+space floating toggle\n"
                               "bindsym Mod4+Left focus left\n"
                               "bindsym Mod4+Right focus right\n"
                               "bindsym Mod4+Shift+Left move left\n"
                               "bindsym Mod4+Shift+Right move right\n"
                               "bindsym Mod4+Shift+q kill\n"
                               "bindsym Mod4+1 workspace number 1\n"
                               "bindsym Mod4+2 workspace number 2\n"
                               "bar {\n"
                               "}\n";
    // The flush catches both a file that would not open and a failed write, before i3 is started
    // on it.
    if (!config.flush()) {
        m_error = "no file for i3's settings in " + i3.folder;
        return;
    }
    // i3 keeps its error log and its log's socket under XDG_RUNTIME_DIR,
    // and a log in shared memory unless told its size is 0.
    Start({"i3", "-c", m_config, "--shmlog-size", "0"}, {"XDG_RUNTIME_DIR=" + i3.folder}, i3.folder + "/i3.log",
          [](Display *display) {
              // Ready only when i3 holds the screen and its bar is viewable within three levels
              // below the root.
              return ManagerRuns(display) && HasBar(display, DefaultRootWindow(display), true, 3);
          });
}

void WindowManager::Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                          const std::string &output, bool (*ready)(Display *))
{
    // Precondition: arguments is not empty; its first entry is both the program searched for and
    // its argv[0].
    const std::string &program = arguments[0];
    std::vector<std::string> env = environment;
    env.push_back("DISPLAY=" + m_display_name);
    // Entries given by the caller and DISPLAY win: an inherited variable is copied only when no
    // entry already names it.
    for (char **e = environ; *e; e++) {
        const auto set_here = [&](const std::string &entry) {
            // The comparison runs up to and including '=', so "DISPLAY=:5" matches an inherited
            // "DISPLAY=:0" but not "DISPLAYS=1"; each entry must contain '='.
            return std::strncmp(*e, entry.c_str(), entry.find('=') + 1) == 0;
        };
        if (std::none_of(env.begin(), env.end(), set_here))
            env.push_back(*e);
    }
    std::vector<char *> envp, argv;
    // envp and argv point into the strings of env and arguments, which stay alive until the spawn
    // below has returned.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to `output`, created or truncated, and standard error is joined to it,
    // so the manager's messages land in one log.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawnp(&m_manager, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A zero pid keeps the destructor from signalling or waiting for a process that never began.
    if (spawned != 0) {
        m_manager = 0;
        m_error = program + " could not be started";
        return;
    }

    // A connection of the test's own, used only for polling `ready` and closed before returning.
    Display *display = XOpenDisplay(m_display_name.c_str());
    if (!display) {
        m_error = "no connection to " + m_display_name;
        return;
    }
    // Polls every 20 ms for at most 20 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool running = false;
    while (!(running = ready(display)) && std::chrono::steady_clock::now() < end) {
        // A manager that has already exited is reaped here and forgotten, so the loop ends at once
        // with the error below.
        if (waitpid(m_manager, nullptr, WNOHANG) == m_manager) {
            m_manager = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    // On a timeout the manager may still be running; m_manager keeps its pid, so the destructor
    // still ends it.
    if (!running)
        m_error = program + " did not take the screen";
}

WindowManager::~WindowManager()
{
    // SIGTERM, then a wait that retries on EINTR, so the process is reaped before the bar check
    // below.
    if (m_manager > 0) {
        kill(m_manager, SIGTERM);
        while (waitpid(m_manager, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // i3's bar, which i3 started apart from itself, ends once i3's socket
    // closes; its windows go with it.
    Display *display = m_i3_socket.empty() ? nullptr : XOpenDisplay(m_display_name.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Any bar window, mapped or not, is waited out, for up to 10 seconds.
    while (display && HasBar(display, DefaultRootWindow(display), false, 3) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (display)
        XCloseDisplay(display);
    // Only the settings file is removed here.
    if (!m_config.empty())
        std::remove(m_config.c_str());
}

bool WindowManager::I3Command(const std::string &command, std::string *answer)
{
    answer->clear();
    // Commands need the i3 constructor and a manager still known to run.
    if (m_i3_socket.empty() || m_manager <= 0) {
        *answer = "no i3 runs";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *answer = "no pipe for i3-msg";
        return false;
    }
    const char *argv[] = {"i3-msg", "-s", m_i3_socket.c_str(), command.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the read end is closed and both output streams go to the write end, so i3-msg's
    // answer and its errors are read alike.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "i3-msg", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the reads below would never see end of file.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        *answer = "i3-msg could not be started";
        return false;
    }
    char buffer[512];
    ssize_t n = 0;
    // Reads until end of file, retrying on EINTR; any other read error ends the answer where it
    // stands.
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            answer->append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // i3-msg is reaped whatever it wrote, so no child is left behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // One {"success":...} a command, in an array.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && answer->find("\"success\":true") != std::string::npos &&
           answer->find("\"success\":false") == std::string::npos;
}

// Exact match against the atom names read, e.g. "_NET_WM_STATE_HIDDEN".
bool WindowState::Has(const std::string &state) const
{
    for (const std::string &held : states)
        if (held == state)
            return true;
    return false;
}

bool ReadWindowState(const std::string &display_name, unsigned long window, WindowState *state)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    // A window gone is an answer, not the end of the test.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    *state = WindowState();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    // Xlib answers Success for an existing window even without WM_STATE, so `found` is false
    // mainly when the window is gone.
    bool found = XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after,
                                    &data) == Success;
    // The first word of WM_STATE is the ICCCM state; iconic only when it equals IconicState.
    if (found && data && format == 32 && count >= 1)
        state->iconic = *reinterpret_cast<unsigned long *>(data) == IconicState;
    if (data)
        XFree(data);
    data = nullptr;
    // Up to 64 atoms of _NET_WM_STATE, read only when the window answered the first request.
    if (found && XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                                    XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const Atom *atoms = reinterpret_cast<Atom *>(data);
        for (unsigned long i = 0; i < count; i++) {
            // Each atom costs one round trip to the server to become its name.
            char *name = XGetAtomName(display, atoms[i]);
            if (name) {
                state->states.push_back(name);
                XFree(name);
            }
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

namespace {

// The windows a root window property of the manager's names
// (_NET_CLIENT_LIST, _NET_ACTIVE_WINDOW); empty when it names none.
std::vector<Window> RootWindowsNamed(Display *display, const char *property)
{
    std::vector<Window> named;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Up to 1024 items; Xlib returns format-32 data as longs, which is why they can be read as
    // Window.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const Window *windows = reinterpret_cast<Window *>(data);
        // A property with zero items gives an empty list, as does a missing one.
        named.assign(windows, windows + count);
    }
    if (data)
        XFree(data);
    return named;
}

} // namespace

std::vector<ClientWindow> ClientWindows(const std::string &display_name)
{
    std::vector<ClientWindow> listed;
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return listed;
    // A window may go between the list's reading and its own.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    for (Window id : RootWindowsNamed(display, "_NET_CLIENT_LIST")) {
        ClientWindow window;
        window.id = id;
        XWindowAttributes attributes = {};
        // A window that vanished after the list was read fails here and is left out.
        if (!XGetWindowAttributes(display, id, &attributes))
            continue;
        window.width = attributes.width;
        window.height = attributes.height;
        XClassHint hint = {nullptr, nullptr};
        if (XGetClassHint(display, id, &hint)) {
            // The instance name, not the class, is kept; it stays empty without a class hint.
            window.program = hint.res_name ? hint.res_name : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        listed.push_back(window);
    }
    XCloseDisplay(display);
    return listed;
}

unsigned long ActiveWindow(const std::string &display_name)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return 0;
    const std::vector<Window> active = RootWindowsNamed(display, "_NET_ACTIVE_WINDOW");
    XCloseDisplay(display);
    // 0 when the property is missing or empty.
    return active.empty() ? 0 : active[0];
}

unsigned long InputFocusWindow(const std::string &display_name)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return 0;
    // A focus of None is 0 already and comes back as 0.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    // PointerRoot (1) sends the keys to whatever window the pointer is in.
    return focus == PointerRoot ? 0 : focus;
}

namespace {

// Asks the manager for a change of a window, as a pager asks (the manager
// does it whatever it thinks of the window's own requests): the message
// `type` with its data words, sent to the root window.
bool AskManager(Display *display, unsigned long window, const char *type, const std::vector<long> &data)
{
    XEvent message = {};
    // The window field names the target, but the event goes to the root with both substructure
    // masks, which is where an EWMH manager listens.
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, type, False);
    message.xclient.format = 32;
    // A client message carries five longs at most; further data is dropped.
    for (size_t i = 0; i < data.size() && i < 5; i++)
        message.xclient.data.l[i] = data[i];
    // The result only says the event was queued, not that the manager acted; the caller's
    // XCloseDisplay syncs, which sends it.
    return XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                      &message) != 0;
}

// The source of a request: 2 is a pager.
const long FROM_PAGER = 2;

} // namespace

bool ActivateWindow(const std::string &display_name, unsigned long window)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    // The answer is true once the display opened; whether the manager activated the window is not
    // checked.
    AskManager(display, window, "_NET_ACTIVE_WINDOW", {FROM_PAGER, CurrentTime});
    XCloseDisplay(display);
    return true;
}

bool MaximiseWindow(const std::string &display_name, unsigned long window, bool maximised)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    const long vertical = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    // _NET_WM_STATE_ADD is 1, _REMOVE 0.
    const bool asked =
        AskManager(display, window, "_NET_WM_STATE", {maximised ? 1 : 0, vertical, horizontal, FROM_PAGER});
    XCloseDisplay(display);
    return asked;
}

bool MinimiseWindow(const std::string &display_name, unsigned long window)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    // XIconifyWindow asks the manager through a WM_CHANGE_STATE message; true means the request
    // was sent, not that the window went iconic.
    const bool asked = XIconifyWindow(display, window, DefaultScreen(display)) != 0;
    XCloseDisplay(display);
    return asked;
}

bool ResizeClientWindow(const std::string &display_name, unsigned long window, int width, int height)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    // Precondition: width and height are positive, since they are cast to unsigned; XSync delivers
    // the request before the connection closes.
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

namespace {

// Maps a window of the test's own and waits until it is viewable under the
// manager's frame; false when it never is. A manager that has only just
// taken the screen drops a request to map that comes while it starts: the
// request is made again until the window shows.
bool ShowUnderTheManager(Display *display, Window window)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The first map request goes out at once and then every 500 ms: a window viewable after 1.2 s
    // gets requests at 0, 0.5 and 1.0 s.
    auto next_request = std::chrono::steady_clock::now();
    XWindowAttributes attributes = {};
    // The loop also ends when the window cannot be read; its attributes then stay zeroed, which is
    // not IsViewable.
    while (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsViewable &&
           std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= next_request) {
            XMapWindow(display, window);
            XSync(display, False);
            next_request += std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return attributes.map_state == IsViewable;
}

} // namespace

OtherProgramWindow::OtherProgramWindow(const std::string &display_name)
{
    m_display = XOpenDisplay(display_name.c_str());
    if (!m_display)
        return;
    const Window root = DefaultRootWindow(m_display);
    // A 320 by 200 white window at 40,40; it lives as long as m_display stays open.
    const Window window = XCreateSimpleWindow(m_display, root, 40, 40, 320, 200, 0, 0, WhitePixel(m_display, 0));
    XStoreName(m_display, window, "Another program");
    // Viewable before it is given the focus.
    if (!ShowUnderTheManager(m_display, window))
        return;
    // ActivateWindow uses a connection of its own, and the window id is valid there because the
    // window exists on the server.
    if (!ActivateWindow(display_name, window))
        return;
    // m_window is set only when both showing and the request to activate succeeded.
    m_window = window;
}

OtherProgramWindow::~OtherProgramWindow()
{
    // Closing the connection also destroys the window created through it.
    if (m_display)
        XCloseDisplay(m_display);
}

OwnerWindow::OwnerWindow(const std::string &display_name) : m_display_name(display_name)
{
    m_display = XOpenDisplay(display_name.c_str());
    if (!m_display)
        return;
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 200, 640, 400, 0, 0,
                                              WhitePixel(m_display, 0));
    XStoreName(m_display, window, "A box's owner");
    XWMHints hints = {};
    hints.flags = InputHint;
    // The WM hints say the window takes no keyboard input, so the manager should not give it the
    // focus.
    hints.input = False;
    XSetWMHints(m_display, window, &hints);
    // m_window is set only once the window is viewable.
    if (ShowUnderTheManager(m_display, window))
        m_window = window;
}

OwnerWindow::~OwnerWindow()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool OwnerWindow::FocusWatched()
{
    XWindowAttributes attributes = {};
    // all_event_masks joins the masks of every client, so this is true when any client, not only
    // this one, listens for focus changes on the window.
    return m_window && XGetWindowAttributes(m_display, m_window, &attributes) &&
           (attributes.all_event_masks & FocusChangeMask) != 0;
}

void OwnerWindow::Minimise()
{
    // Goes through a separate connection, and its result is dropped.
    MinimiseWindow(m_display_name, m_window);
}

void OwnerWindow::Unmap()
{
    // XFlush sends the unmap without waiting for the server to process it.
    XUnmapWindow(m_display, m_window);
    XFlush(m_display);
}

void OwnerWindow::MarkIconic()
{
    const Atom wm_state = XInternAtom(m_display, "WM_STATE", False);
    // The window's own WM_STATE set as if the manager had made it iconic: IconicState with no icon
    // window.
    const long state[] = {IconicState, None};
    XChangeProperty(m_display, m_window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(state), 2);
    XFlush(m_display);
}

void OwnerWindow::MarkHidden()
{
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    // Replaces the whole _NET_WM_STATE with HIDDEN alone, dropping any other states the window
    // held.
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&hidden), 1);
    XFlush(m_display);
}

} // namespace e2e
