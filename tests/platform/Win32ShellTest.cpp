// The shell's open as the program makes it, without the tests' recording
// hook: xdg-open is looked up on the PATH (a folder of the test's own) and
// started detached with the link, the call not waiting for it and leaving no
// child behind; an opener that cannot be started fails the call, and the
// caller's error line follows.
#include "platform/win32/Win32Shell.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngPrefs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHooks.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Win32ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineForTest();
        VariousResetForTests();
        PlatformSetShellOpenHook(nullptr);
        folder = fs::current_path() / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override { TestHooks::Install(); }

    // The opener the PATH finds: a script with the given rights.
    void WriteOpener(const std::string &script, fs::perms rights) const
    {
        std::ofstream(folder / "xdg-open") << script;
        fs::permissions(folder / "xdg-open", rights);
    }

    fs::path folder;
};

const fs::perms runnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;

intptr_t Open(const char *file)
{
    return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL));
}

// True when the test program has no child, running or waiting to be reaped.
bool NoChildLeft()
{
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Polls for a state another process brings about, for at most ten seconds.
template <class Reached> bool WaitFor(Reached reached)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(Win32ShellTest, AnOpenerThatCannotBeStartedFailsTheCall)
{
    struct Case {
        const char *what;
        const char *script;  // nullptr: no opener at all
        fs::perms rights;
    } cases[] = {
        {"no opener on the PATH", nullptr, fs::perms::none},
        {"an opener not allowed to run", "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write},
        {"an opener whose interpreter is missing", "#!/nonexistent/interpreter\n", runnable},
    };
    ScopedEnvironment path("PATH", folder.string());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "xdg-open");
        if (c.script)
            WriteOpener(c.script, c.rights);
        EXPECT_LE(Open("https://www.example.invalid/"), 32);
        EXPECT_TRUE(NoChildLeft());
    }
}

// The opener writes what it was given, then keeps running until the test
// lets it go: the call has come back while it still runs.
TEST_F(Win32ShellTest, TheOpenerOnThePathIsStartedDetachedWithTheLink)
{
    const std::string opened = (folder / "opened").string(), release = (folder / "release").string();
    WriteOpener("#!/bin/sh\n"
                "printf '%s\\n' \"$#\" \"$@\" > '" + opened + ".part'\n"
                "/bin/mv '" + opened + ".part' '" + opened + "'\n"
                "exec /usr/bin/timeout 20 /bin/cat '" + release + "' > /dev/null\n",
                runnable);
    struct Case {
        const char *file;
        const char *given;  // to the opener
    } cases[] = {
        {"https://www.example.invalid/hive watcher?a=1&b=2", "https://www.example.invalid/hive watcher?a=1&b=2"},
        {"Downloads\\Hive Watcher", "Downloads/Hive Watcher"},
    };
    ScopedEnvironment path("PATH", folder.string());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(opened);
        fs::remove(release);
        ASSERT_EQ(0, mkfifo(release.c_str(), 0600));
        EXPECT_GT(Open(c.file), 32);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(opened); })) << "the opener was not started";
        EXPECT_EQ((std::vector<std::string>{"1", c.given}), ReadLines(opened));
        // A writer opens the pipe without waiting only while the opener reads it.
        int writer = -1;
        EXPECT_TRUE(WaitFor([&] { return (writer = open(release.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
            << "the opener had ended";
        if (writer >= 0)
            close(writer);
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST_F(Win32ShellTest, GoingOnlineWithNoOpenerLogsTheAddress)
{
    struct Case {
        const char *what;
        bool opener;
        bool logged;
    } cases[] = {{"no opener", false, true}, {"an opener", true, false}};
    const char *address = "https://www.example.invalid/garden";
    ScopedEnvironment path("PATH", folder.string());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "xdg-open");
        if (c.opener)
            WriteOpener("#!/bin/sh\nexit 0\n", runnable);
        DebugClearLogs();
        VariousGoOnlineNow(address);
        EXPECT_EQ(c.logged, LogHas(ErrorLine("VariousGoOnlineNow", std::string("Could not open <") + address + ">")));
    }
}

}  // namespace
