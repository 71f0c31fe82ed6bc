// A message box that cannot be shown: its program not beside the program
// that asks (as it is not beside this test's program), or a box program that
// ends without an answer (the real one without a display, stand-ins that
// exit with a status or die of a signal). The box answers as Escape would,
// OK or No to a question, and tells of it in one line that names its title
// and why: the log's copy in 1252, as the program's text, the standard
// error's in UTF-8. A box program that answers is taken at its word and
// tells nothing. When the program found no display at its start, no box is
// tried at all.
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Video.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> reported;

void Record(const char *text)
{
    reported.push_back(text);
}

// The standard error's text while it is held.
class StandardErrorCatcher {
public:
    StandardErrorCatcher() : m_path(fs::absolute("stderr.txt"))
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        std::FILE *file = std::fopen(m_path.c_str(), "w");
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
    }

    ~StandardErrorCatcher() { Release(); }

    std::string Release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        std::ifstream in(m_path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    fs::path m_path;
    int m_saved = -1;
};

class Win32MessageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        reported.clear();
        PlatformSetMessageBoxHook(nullptr);
        PlatformSetMessageBoxReport(Record);
    }

    void TearDown() override
    {
        PlatformSetMessageBoxProgramForTests(nullptr);
        PlatformSetMessageBoxReport(nullptr);
        TestHooks::Install();
    }
};

const struct {
    UINT type;
    int answer;
} KINDS[] = {
    {MB_OK | MB_ICONERROR, IDOK},
    {MB_YESNO | MB_ICONWARNING, IDNO},
};

TEST_F(Win32MessageBoxTest, ABoxWhoseProgramIsMissingIsToldAndAnsweredAsEscape)
{
    for (const auto &c : KINDS) {
        SCOPED_TRACE(c.type);
        reported.clear();
        StandardErrorCatcher standard_error;
        EXPECT_EQ(MessageBoxA(nullptr, "The text", "Caf\xe9 Title", c.type), c.answer);
        const std::string told = standard_error.Release();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].find('\n'), std::string::npos) << reported[0];
        EXPECT_EQ(reported[0].rfind("The message box \"Caf\xe9 Title\" could not be shown: ", 0), 0u) << reported[0];
        EXPECT_NE(reported[0].find("HiveWatcherMessageBox could not be started (No such file or directory)"),
                  std::string::npos)
            << reported[0];
        EXPECT_EQ(told.rfind("The message box \"Caf\xc3\xa9 Title\" could not be shown: ", 0), 0u) << told;
    }
}

// Box programs that start and end: with no answer, told with their exit
// status or signal; with one, taken at their word.
TEST_F(Win32MessageBoxTest, ABoxProgramThatEndsWithoutAnAnswerIsTold)
{
    // A folder the system names in UTF-8, which the log tells in 1252.
    const std::string folder = fs::absolute(".").string() + "/caf\xc3\xa9 boxes";
    const std::string folder_1252 = fs::absolute(".").string() + "/caf\xe9 boxes";
    fs::create_directories(folder);
    const struct {
        const char *name;
        // A shell script, or null for the real box program.
        const char *script;
        // Null when the box answered, which is told nowhere.
        const char *reason;
        int answered;
    } cases[] = {
        {"no display", nullptr, "ended without an answer (exit status 1)", 0},
        {"exits", "exit 3", "ended without an answer (exit status 3)", 0},
        {"crashes", "kill -SEGV $$", "ended without an answer (killed by signal 11, Segmentation fault)", 0},
        {"answers Yes", "printf '\\006\\000\\000\\000' >&3", nullptr, IDYES},
    };
    // The real box program opens no display: there is none to open.
    ScopedEnvironment display("DISPLAY", nullptr);
    ScopedEnvironment wayland_display("WAYLAND_DISPLAY", nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string program = HW_MESSAGE_BOX_PROGRAM, program_1252 = program;
        if (c.script) {
            program = folder + "/" + c.name + ".sh";
            program_1252 = folder_1252 + "/" + c.name + ".sh";
            std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(program, fs::perms::owner_all);
        }
        PlatformSetMessageBoxProgramForTests(program.c_str());
        for (const auto &kind : KINDS) {
            SCOPED_TRACE(kind.type);
            reported.clear();
            StandardErrorCatcher standard_error;
            const int answer = MessageBoxA(nullptr, "The text", "Caf\xe9 Title", kind.type);
            const std::string told = standard_error.Release();
            EXPECT_EQ(answer, c.reason ? kind.answer : c.answered);
            if (!c.reason) {
                EXPECT_TRUE(reported.empty()) << reported[0];
                EXPECT_EQ(told, "");
                continue;
            }
            const std::string line =
                "The message box \"Caf\xe9 Title\" could not be shown: " + program_1252 + " " + c.reason;
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0], line);
            EXPECT_EQ(told, "The message box \"Caf\xc3\xa9 Title\" could not be shown: " + program + " " +
                                c.reason + "\n");
        }
    }
}

// The program found no display at its start: its failure report ends the
// run at once, without starting a box that has nowhere to show.
TEST_F(Win32MessageBoxTest, WithoutADisplayABoxIsAnsweredAsEscapeUntried)
{
    PlatformSetHeadless(false);
    {
        ScopedEnvironment display("DISPLAY", nullptr);
        ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
        ASSERT_FALSE(PlatformEnsureVideo());
    }
    EXPECT_EQ(MessageBoxA(nullptr, "The text", "Title", MB_YESNO | MB_ICONERROR), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "The text", "Title", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_TRUE(reported.empty()) << "a box was tried: " << reported[0];
    PlatformStopVideoForTests();
}

} // namespace
