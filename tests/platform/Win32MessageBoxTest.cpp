// A message box whose program is not beside the program that asks (as it
// is not beside this test's program): the box answers as Escape would, OK
// or No to a question, at once, and tells of it in one line that names its
// title. Without a display no box is tried at all.
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Video.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> reported;

void Record(const char *text)
{
    reported.push_back(text);
}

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
        PlatformSetMessageBoxReport(nullptr);
        TestHooks::Install();
    }
};

TEST_F(Win32MessageBoxTest, ABoxWhoseProgramIsMissingIsToldAndAnsweredAsEscape)
{
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_YESNO | MB_ICONWARNING, IDNO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        reported.clear();
        EXPECT_EQ(MessageBoxA(nullptr, "The text", "Caf\xe9 Title", c.type), c.answer);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].find('\n'), std::string::npos) << reported[0];
        EXPECT_EQ(reported[0].rfind("The message box \"Caf\xe9 Title\" could not be shown: ", 0), 0u) << reported[0];
        EXPECT_NE(reported[0].find("HiveWatcherMessageBox could not be started (No such file or directory)"),
                  std::string::npos)
            << reported[0];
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
