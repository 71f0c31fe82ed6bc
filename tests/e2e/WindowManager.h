// A window manager for an end-to-end test, as a player's desktop has one:
// openbox on the test's private X server, so the program's window gets a
// frame, a place and a work area from it rather than from a bare server.
// The test starts it before the program and it stops when the object goes.
//
// The manager can keep a strip of the screen's bottom for itself, as a
// panel would, so the work area is smaller than the screen. A manager that cannot
// be started, or does not take the screen within the time given, leaves
// Ok() false with the reason in Error().
#pragma once

#include <string>
#include <sys/types.h>

namespace e2e {

class WindowManager {
public:
    // The height of the strip a panel keeps at the screen's bottom.
    static constexpr int PANEL_HEIGHT = 48;

    WindowManager(const std::string &display_name, int panel_height);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool Ok() const { return m_error.empty(); }
    const std::string &Error() const { return m_error; }

private:
    pid_t m_manager = 0;
    std::string m_config;
    std::string m_error;
};

} // namespace e2e
