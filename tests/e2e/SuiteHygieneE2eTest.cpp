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
//
// Nor do the fuzz targets open the display the terminal names, and the
// fixture servers leave the checkout as git status had it.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/LoopbackServer.h"
#include "tests/fixtures/ScoreServer.h"
#include "tests/fixtures/audio/TestPulseServer.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/fixtures/xdisplay/XDisplay.h"
#include "tests/support/TestEnvironment.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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

#ifdef HW_FUZZ_TARGETS_DIR
// The fuzz targets that reach the desktop: the settings cut the window to
// its work area, and a player's record is loaded with them.
const char *const DESKTOP_FUZZ_TARGETS[] = {"FuzzSettings", "FuzzPlayerRecord"};

// Runs a fuzz target over its seeds, as the fuzz stage starts, and no
// further (random inputs, and their findings, are that stage's): its output
// in `log`, a corpus folder of its own in `folder`. Its exit code, or -1
// when it could not start or did not end.
int RunFuzzTargetOverItsSeeds(const std::string &target, const fs::path &folder, const std::string &log)
{
    fs::create_directories(folder / "corpus");
    const std::vector<std::string> arguments = {std::string(HW_FUZZ_TARGETS_DIR) + "/" + target,
                                                "-runs=0",
                                                "-timeout=10",
                                                "-artifact_prefix=" + (folder / "finding-").string(),
                                                (folder / "corpus").string(),
                                                std::string(HW_SOURCE_DIR) + "/tests/fuzz/corpus/" + target};
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    const bool ended = LoginManager::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, WAIT_SECONDS);
    if (!ended) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines of an X server's client log (XDisplay's) for the connections it
// took or refused: this process's own, or every other process's.
std::vector<std::string> ClientConnections(const std::string &log, bool own)
{
    const std::string own_pid = " pid=" + std::to_string(getpid()) + " )";
    std::vector<std::string> found;
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" connected from ") == std::string::npos && line.find(" rejected from ") == std::string::npos)
            continue;
        if ((line.find(own_pid) != std::string::npos) == own)
            found.push_back(line);
    }
    return found;
}
#endif

// Each target with DISPLAY naming a private X server that logs its clients
// (the terminal's display) makes no connection to it.
TEST(SuiteHygieneFuzzTest, FuzzTargetsOpenNoDisplayOfTheTerminals)
{
#ifndef HW_FUZZ_TARGETS_DIR
    GTEST_SKIP() << "the fuzz targets are built by clang only";
#else
    for (const char *target : DESKTOP_FUZZ_TARGETS) {
        SCOPED_TRACE(target);
        const fs::path folder = fs::absolute(target);
        fs::create_directories(folder);
        const std::string clients = (folder / "clients.log").string();
        XDisplay terminals(640, 480, clients);
        ASSERT_TRUE(terminals.Ok()) << terminals.Error();
        ScopedEnvironment display("DISPLAY", terminals.Name());
        const std::string log = (folder / "fuzz.log").string();
        EXPECT_EQ(RunFuzzTargetOverItsSeeds(target, folder, log), 0) << ReadFile(log);

        // A connection of this process's, after the target ended: the
        // server logs each client as it takes it, one after another, so
        // once it has logged this one, it has logged the target's.
        Display *mark = XOpenDisplay(terminals.Name().c_str());
        ASSERT_NE(mark, nullptr);
        XCloseDisplay(mark);
        ASSERT_TRUE(LoginManager::WaitFor([&] { return ClientConnections(clients, true).size() == 2; }, PROMPT_SECONDS))
            << ReadFile(clients);
        EXPECT_EQ(Lines(ClientConnections(clients, false)), "");
    }
#endif
}

// The checkout as `git status` shows it, ignored files too (a global ignore
// of byte code would hide it otherwise), into *status; false, with git's
// words there, when git cannot tell. It takes no lock and writes nothing
// (a root run would leave the index root's), and reads a checkout of
// another user's.
bool CheckoutStatus(std::string *status)
{
    std::string folder = "'";
    for (const char c : std::string(HW_SOURCE_DIR))
        folder += c == '\'' ? std::string("'\\''") : std::string(1, c);
    folder += "'";
    const std::string command =
        "git --no-optional-locks -c safe.directory='*' -C " + folder + " status --porcelain --ignored 2>&1";
    FILE *git = popen(command.c_str(), "r");
    if (!git) {
        *status = "git could not be started";
        return false;
    }
    status->clear();
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), git)) > 0)
        status->append(chunk, n);
    return pclose(git) == 0;
}

// The fixture servers started as the tests start them, each until it has
// said its ports (its modules imported), on a machine where Python writes
// byte code beside the modules it imports.
TEST(SuiteHygieneFixtureTest, TheFixtureServersLeaveTheCheckoutAsItWas)
{
    if (!fs::exists(std::string(HW_SOURCE_DIR) + "/.git"))
        GTEST_SKIP() << "the sources are not a git checkout";
    ScopedEnvironment byte_code("PYTHONDONTWRITEBYTECODE", nullptr);
    ScopedEnvironment byte_code_elsewhere("PYTHONPYCACHEPREFIX", nullptr);
    std::string before, after;
    ASSERT_TRUE(CheckoutStatus(&before)) << before;
    {
        LoopbackServer http;
        ScoreServer scores;
        ASSERT_TRUE(http.Start());
        ASSERT_TRUE(scores.Start());
    }
    ASSERT_TRUE(CheckoutStatus(&after)) << after;
    EXPECT_EQ(after, before);
}

} // namespace
