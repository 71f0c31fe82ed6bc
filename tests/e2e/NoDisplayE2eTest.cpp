// Started where it cannot show a window, the program says so in one line on
// its standard error and in its log and ends with a failure's exit code
// within seconds: it neither runs on unseen (playing its music to nobody)
// nor reports success. A player's files are left byte for byte as they were.
// The cases: DISPLAY naming a display no X server serves, with a player to
// continue with and with an empty per-user folder; DISPLAY not set; and a
// display that works but refuses the start-up dialog (the desktop toolkit
// told to use a display server that is not there).
#include "tests/e2e/E2eDriver.h"
#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The per-user files a player owns: all but the log, which every run
// writes, and the lock file, which every run takes.
std::map<std::string, std::string> PlayerFiles()
{
    std::map<std::string, std::string> files = FilesBelow(modules_test::ProductFolder());
    for (auto it = files.begin(); it != files.end();) {
        const std::string name = fs::path(it->first).filename().string();
        it = name == "LogFile.txt" || name == "HiveWatcher.lock" ? files.erase(it) : std::next(it);
    }
    return files;
}

// The files added, removed or changed from one reading to the other, by name.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string> &before,
                                      const std::map<std::string, std::string> &after)
{
    std::vector<std::string> changed;
    for (const auto &[name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != bytes)
            changed.push_back(name);
    }
    for (const auto &entry : after)
        if (!before.count(entry.first))
            changed.push_back(entry.first);
    return changed;
}

std::vector<std::string> NonEmptyLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class NoDisplayE2eTest : public E2eTest {
protected:
    // Runs the program from the files as they are, with DISPLAY as given
    // (unset when null) and the environment entries over it, its standard
    // error kept; answers its exit code (-1 when it did not end in time).
    int RunProgram(const char *display, const std::vector<std::string> &more_environment = {})
    {
        std::vector<std::string> env;
        for (const std::string &entry : ProgramEnvironment()) {
            if (entry.compare(0, 8, "DISPLAY=") == 0)
                continue;
            // The leak checker's count of the leaks it let pass would
            // share the standard error with the program's line.
            env.push_back(entry.compare(0, 13, "LSAN_OPTIONS=") == 0 ? entry + ":print_suppressions=0" : entry);
        }
        if (display)
            env.push_back(std::string("DISPLAY=") + display);
        env.insert(env.end(), more_environment.begin(), more_environment.end());
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = HW_PROGRAM;
        char *argv[] = {program.data(), nullptr};

        const fs::path error_file = fs::absolute("program-stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "the program could not be started";
            return -1;
        }
        const int code = WaitForOtherExit(pid, WAIT_SECONDS);
        m_errors = ReadWhole(error_file);
        return code;
    }

    // What the program wrote on its standard error.
    std::string m_errors;
};

struct Case {
    const char *name;
    bool display_set; // else DISPLAY is not set at all
    bool seed_player; // else the per-user folder is empty
};

const Case CASES[] = {
    {"UnservedDisplayWithAPlayer", true, true},
    {"UnservedDisplayFirstStart", true, false},
    {"NoDisplaySet", false, true},
};

TEST_F(NoDisplayE2eTest, EndsWithAFailureSayingWhichDisplayItTried)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(modules_test::ProductFolder(), ignored);
        fs::create_directories(modules_test::ProductFolder());
        if (c.seed_player) {
            SeedPlayer("Robin", "UK", true);
            ASSERT_TRUE(ResolutionSaveSettings());
        }
        const auto before = PlayerFiles();
        ASSERT_EQ(before.empty(), !c.seed_player);

        const std::string display = c.display_set ? UnservedXDisplay() : "";
        ASSERT_TRUE(!c.display_set || !display.empty()) << "every display number is taken";
        const int code = RunProgram(c.display_set ? display.c_str() : nullptr);
        // Still running after the wait (-1): it runs on without a window.
        EXPECT_GT(code, 0) << "exit code " << code << "; the program's log ends:\n" << ProgramLogTail();

        const std::string expected = c.display_set ? "Could not open the X display \"" + display + "\""
                                                   : "Could not open an X display: DISPLAY is not set";
        const std::vector<std::string> lines = NonEmptyLines(m_errors);
        ASSERT_EQ(lines.size(), 1u) << m_errors;
        EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("needs an X server"), std::string::npos) << lines[0];
        EXPECT_EQ(ProgramLogLinesWith(expected), 1) << ProgramLogTail();

        EXPECT_EQ(ChangedFiles(before, PlayerFiles()), std::vector<std::string>{});
    }
}

// The display answers but the start-up dialog cannot be made on it: a
// first start cannot go on without the player's settings.
TEST_F(NoDisplayE2eTest, AStartUpDialogThatCannotBeMadeIsAFailure)
{
    std::error_code ignored;
    fs::remove_all(modules_test::ProductFolder(), ignored);
    fs::create_directories(modules_test::ProductFolder());

    const int code = RunProgram(m_display->Name().c_str(), {"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=hw-none"});
    EXPECT_GT(code, 0) << "exit code " << code << "; the program's log ends:\n" << ProgramLogTail();
    EXPECT_NE(m_errors.find("Could not create the start-up dialog"), std::string::npos) << m_errors;
    EXPECT_EQ(ProgramLogLinesWith("Could not create the start-up dialog"), 1) << ProgramLogTail();
}

} // namespace
