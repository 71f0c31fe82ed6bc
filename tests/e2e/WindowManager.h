// A window manager for an end-to-end test, as a player's desktop has one,
// on the test's private X server, so the program's window gets a frame, a
// place and a work area from it rather than from a bare server: openbox,
// or the tiling i3 with its bar. The test starts it before the program and
// it stops when the object goes.
//
// openbox can keep a strip of the screen's bottom for itself, as a panel
// would, so the work area is smaller than the screen. A manager that cannot
// be started, or does not take the screen within the time given, leaves
// Ok() false with the reason in Error().
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace e2e {

class WindowManager {
public:
    // The height of the strip a panel keeps at the screen's bottom.
    static constexpr int PANEL_HEIGHT = 48;

    // openbox, keeping a strip that high at the screen's bottom.
    WindowManager(const std::string &display_name, int panel_height);
    // i3 with its bar on every monitor (no status program), its settings,
    // its IPC socket, its log (i3.log) and its own files in `folder`. Its
    // window keys are on the Windows key: the default's Alt+Return opens a
    // terminal, which would take the game's Alt+Enter. Win+1 and Win+2
    // show the first and the second workspace.
    struct I3 {
        std::string folder;
    };
    WindowManager(const std::string &display_name, const I3 &i3);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool Ok() const { return m_error.empty(); }
    const std::string &Error() const { return m_error; }

    // Has i3 carry out a command ("[id=123] move container to output
    // right"), as i3-msg sends it; true when i3 answered that every part
    // of it succeeded. Its answer, or why there is none, goes to `answer`.
    // A command whose criteria match no window succeeds doing nothing.
    bool I3Command(const std::string &command, std::string *answer);

private:
    // Starts the manager's program with DISPLAY and the NAME=VALUE entries
    // of `environment` set, its output to the file `output`, and waits
    // until `ready` holds of the display (it has taken the screen).
    void Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
               const std::string &output, bool (*ready)(_XDisplay *));

    std::string m_display_name;
    pid_t m_manager = 0;
    std::string m_config;
    // i3's IPC socket; empty for openbox.
    std::string m_i3_socket;
    std::string m_error;
};

// What the desktop holds of a top-level window: whether it is iconic (its
// WM_STATE) and the names of its _NET_WM_STATE entries
// ("_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", ...).
struct WindowState {
    bool iconic = false;
    std::vector<std::string> states;
    bool Has(const std::string &state) const;
};

// Reads a window's state on a display; false when the window is gone.
bool ReadWindowState(const std::string &display_name, unsigned long window, WindowState *state);

// A window the desktop lists as a program's (_NET_CLIENT_LIST), shown,
// minimised or hidden: its id, the size of its client area and its
// program's class name (WM_CLASS).
struct ClientWindow {
    unsigned long id = 0;
    int width = 0, height = 0;
    std::string program;
};

// The windows the window manager lists on a display, oldest first; empty
// when it lists none.
std::vector<ClientWindow> ClientWindows(const std::string &display_name);

// The window the window manager has given the focus (_NET_ACTIVE_WINDOW);
// 0 when none.
unsigned long ActiveWindow(const std::string &display_name);

// The window the X server sends the keyboard's keys to (its input focus);
// 0 when none.
unsigned long InputFocusWindow(const std::string &display_name);

// Asks the window manager to give a window the focus (raised, and
// restored when minimised), as a click on its taskbar entry would.
bool ActivateWindow(const std::string &display_name, unsigned long window);

// Asks the window manager to maximise a window, or to undo it
// (_NET_WM_STATE), as a click on its frame's maximise button would.
bool MaximiseWindow(const std::string &display_name, unsigned long window, bool maximised);

// Asks the window manager to minimise a window (WM_CHANGE_STATE to
// Iconic), as a click on its frame's minimise button would.
bool MinimiseWindow(const std::string &display_name, unsigned long window);

// Asks for a window's client area to take a size, as another program
// would (a request the manager carries out), shown or minimised.
bool ResizeClientWindow(const std::string &display_name, unsigned long window, int width, int height);

// A window of another program on the desktop: shown, and given the focus
// through the window manager, as a player's click on it or on its taskbar
// entry would. It goes with the object.
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(const std::string &display_name);
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow &) = delete;
    OtherProgramWindow &operator=(const OtherProgramWindow &) = delete;

    // The window was shown and the manager was asked to give it the focus.
    bool Ok() const { return m_window != 0; }

private:
    _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};

// A window of the test's own that a message box can belong to: shown under
// the manager's frame, it never takes the keyboard (its hints refuse it),
// so a box that waits for its owner to have the keyboard back waits its
// whole time, unless the window goes out of the keyboard's reach. It goes
// with the object.
class OwnerWindow {
public:
    explicit OwnerWindow(const std::string &display_name);
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow &) = delete;
    OwnerWindow &operator=(const OwnerWindow &) = delete;

    // The window is shown.
    bool Ok() const { return m_window != 0; }
    unsigned long Id() const { return m_window; }
    // Another client is told of the window's focus changes (a box waits
    // for it to have the keyboard).
    bool FocusWatched();
    // Minimised through the manager, as a click on its frame would.
    void Minimise();
    // Taken off the screen by its program.
    void Unmap();
    // Marked minimised while it stays mapped, as a manager that keeps
    // minimised windows mapped marks them: iconic (WM_STATE), or hidden
    // (_NET_WM_STATE_HIDDEN).
    void MarkIconic();
    void MarkHidden();

private:
    std::string m_display_name;
    _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};

} // namespace e2e
