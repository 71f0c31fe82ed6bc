// The suite's own hygiene on a developer's machine, whether it has a session
// bus of the user's or none with dbus-x11 installed: the program the
// end-to-end tests start (its toolkit windows in its own process too) and
// the private sound servers neither reach the user's session bus nor have
// one started for them, and nothing they started runs on after them. Where
// no bus is named, GLib and libdbus have dbus-launch start one for a program
// on a display, which outlives it: the driver kills the program's process
// group, and the bus has left it.
//
// A stand-in dbus-launch first on the PATH notes each call and starts
// nothing; where dbus-x11 put the real one in /usr/bin, libdbus runs that
// instead, and a call shows only as what it leaves running. A private bus
// plays the user's own session bus and counts the connections it took.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/audio/TestPulseServer.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

struct Machine {
    const char *what;
    bool session_bus;
};
const Machine MACHINES[] = {
    {"a session bus of the user's", true},
    {"no session bus, dbus-launch on the PATH", false},
};

std::string ReadFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's side of the machine, for the scope: the stand-in dbus-launch
// first on the PATH, NO_AT_BRIDGE unset, and the session bus the user's own
// (a private bus) or none named. `name` keeps each scope's files apart.
class UsersSide {
public:
    UsersSide(const Machine &machine, const std::string &name) : m_folder(fs::absolute(name))
    {
        fs::create_directories(m_folder);
        const fs::path stand_in = m_folder / "dbus-launch";
        std::ofstream(stand_in) << "#!/bin/sh\necho \"$*\" >>'" << (m_folder / "dbus-launch-calls").string()
                                << "'\nexit 1\n";
        fs::permissions(stand_in, fs::perms::owner_all);
        const char *path = std::getenv("PATH");
        m_environment.push_back(std::make_unique<ScopedEnvironment>(
            "PATH", m_folder.string() + ":" + (path ? path : "/usr/bin:/bin")));
        m_environment.push_back(std::make_unique<ScopedEnvironment>("NO_AT_BRIDGE", nullptr));
        if (machine.session_bus) {
            m_bus = std::make_unique<LoginManager>();
            if (!m_bus->Start(false))
                m_error = m_bus->Error();
        }
        m_environment.push_back(std::make_unique<ScopedEnvironment>(
            "DBUS_SESSION_BUS_ADDRESS", m_bus ? m_bus->Address().c_str() : nullptr));
    }

    const std::string &Error() const { return m_error; }
    // The stand-in's calls, a line each.
    std::string DbusLaunchCalls() const { return ReadFile(m_folder / "dbus-launch-calls"); }
    // The connections the user's bus took (0 without one).
    int UsersBusConnections() const { return m_bus ? m_bus->ConnectionsTaken() : 0; }

private:
    fs::path m_folder;
    std::unique_ptr<LoginManager> m_bus;
    std::vector<std::unique_ptr<ScopedEnvironment>> m_environment;
    std::string m_error;
};

// The command lines of the processes, this one aside, whose environment
// holds the entry. Other users' cannot be read, and are none of ours.
std::vector<std::string> ProcessesWith(const std::string &entry)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry &process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
            continue;
        const std::string environment = ReadFile(process.path() / "environ");
        size_t start = 0, end;
        while ((end = environment.find('\0', start)) != std::string::npos &&
               environment.compare(start, end - start, entry) != 0)
            start = end + 1;
        if (end == std::string::npos)
            continue;
        std::string command = ReadFile(process.path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        found.push_back(pid + ": " + command);
    }
    return found;
}

std::string Lines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Nothing that carries the entry runs on, once what ends with its parent
// (a message box, say) has had the moment it needs.
void ExpectNothingLeftWith(const std::string &entry)
{
    EXPECT_TRUE(LoginManager::WaitFor([&] { return ProcessesWith(entry).empty(); }, PROMPT_SECONDS))
        << "left running:\n"
        << Lines(ProcessesWith(entry));
}

class SuiteHygieneE2eTest : public E2eTest {};

// The program through its start-up dialog (the toolkit in its own process)
// into the game, ended as the driver ends it.
TEST_F(SuiteHygieneE2eTest, TheProgramReachesNoBusOfTheUsersStartsNoneAndLeavesNothingRunning)
{
    int run = 0;
    for (const Machine &machine : MACHINES) {
        SCOPED_TRACE(machine.what);
        const std::string name = "machine-" + std::to_string(++run);
        UsersSide user(machine, name);
        ASSERT_EQ(user.Error(), "");
        // Inherited by whatever the program starts.
        const std::string mark = "HW_HYGIENE_RUN=" + fs::absolute(name).string();
        m_program_environment = {mark};
        Settings()->show_dialog = 1;
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor(DialogShown));
        m_display->Click(WINDOWED_X, WINDOWED_Y);
        m_display->Click(PLAY_X, PLAY_Y);
        ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
        KillProgram();

        ExpectNothingLeftWith(mark);
        EXPECT_EQ(user.DbusLaunchCalls(), "");
        EXPECT_EQ(user.UsersBusConnections(), 0);
    }
}

// The sound fixture's two servers side by side, as the sound tests run,
// each recorded, on a machine whose display is named.
TEST(SuiteHygieneSoundTest, TwoSoundServersSideBySideReachNoBusOfTheUsersAndStartNone)
{
    int run = 0;
    for (const Machine &machine : MACHINES) {
        SCOPED_TRACE(machine.what);
        const std::string name = "machine-" + std::to_string(++run);
        UsersSide user(machine, name);
        ASSERT_EQ(user.Error(), "");
        // No server holds it: a real dbus-launch could start nothing on it.
        ScopedEnvironment display("DISPLAY", UnservedXDisplay());
        // Inherited by the servers, the recorders and what they start.
        ScopedEnvironment marked("HW_HYGIENE_RUN", fs::absolute(name).string());
        const std::string mark = "HW_HYGIENE_RUN=" + fs::absolute(name).string();
        {
            TestPulseServer first(fs::absolute(name + "/pulse-1").string());
            TestPulseServer second(fs::absolute(name + "/pulse-2").string());
            ASSERT_TRUE(first.Start()) << ReadFile(first.LogFile());
            ASSERT_TRUE(second.Start()) << ReadFile(second.LogFile());
            EXPECT_TRUE(first.StartRecording(name + "/one.raw"));
            EXPECT_TRUE(second.StartRecording(name + "/two.raw"));
            EXPECT_TRUE(first.Running()) << ReadFile(first.LogFile());
            EXPECT_TRUE(second.Running()) << ReadFile(second.LogFile());
        }

        ExpectNothingLeftWith(mark);
        EXPECT_EQ(user.DbusLaunchCalls(), "");
        EXPECT_EQ(user.UsersBusConnections(), 0);
    }
}

} // namespace
