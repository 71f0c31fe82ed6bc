// Setting an environment variable for the length of a scope: the old value
// (or its absence) comes back on every way out, a failed assertion included.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedEnvironment {
public:
    // A null value removes the variable for the scope.
    ScopedEnvironment(const char *name, const char *value) : m_name(name)
    {
        const char *old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const char *name, const std::string &value) : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

// The bus address a test program gives itself and whatever it starts: for
// the session bus always, for the system bus unless a test points it at a
// private bus of its own. Unset, GLib and libdbus would take the user's
// session bus, or have dbus-launch start one for a program on a display
// (one that outlives the program and its display), and the machine's
// system bus, whose login manager would tell the programs under test of
// this machine's sleeps. Both refuse this address at once and start
// nothing for it.
constexpr const char NO_BUS_ADDRESS[] = "disabled:";

// A value for DISPLAY that names a display no X server holds (neither its
// lock file nor its socket exists), or "" when every number tried is taken.
// The tests' own servers take the lowest free numbers.
inline std::string UnservedXDisplay()
{
    for (int number = 900; number < 1000; number++) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") && !std::filesystem::exists("/tmp/.X11-unix/X" + n))
            return ":" + n;
    }
    return "";
}
