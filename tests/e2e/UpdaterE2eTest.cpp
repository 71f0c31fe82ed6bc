// The weekly update check at start, on the real program against the
// loopback update script: the check's small window is drawn, saying what it
// does while the script is slow and then its result; the "out of date"
// window shows the script's text,
// Download opens the download window, and the system's request to close
// (SIGTERM) while the download waits on a silent server ends the program at
// once, leaving no part file and no message box behind.
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/WindowManager.h"
#include "tests/fixtures/ScoreServer.h"

#include <memory>
#include <string>

namespace {

using namespace e2e;

const char *kScript = "/cgi-bin/common/updater/CheckVersionV2.cgi";

class UpdaterE2eTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        ASSERT_TRUE(server.Start());
        m_command = {HW_LOOPBACK_SCORES_PROGRAM, server.Base()};
    }
    void TearDown() override
    {
        E2eTest::TearDown();
        server.Stop();
    }

    // The updater's window of that width is the largest shown; its place.
    bool UpdaterWindowShown(int width, int *x, int *y)
    {
        int w = 0, h = 0;
        return m_display->LargestWindow(x, y, &w, &h) && w == width;
    }

    bool Requested(const std::string &path)
    {
        for (const auto &request : server.Requests())
            if (request["path"] == path)
                return true;
        return false;
    }

    ScoreServer server;
};

// The weekly check under a bare X server and under a window manager, whose
// map of a new window takes a while: "Checking for updates ..." is on the
// screen while the script holds its answer (it lets it go after 3 s, or
// once the text was seen), then "No new version exists at this time." for
// two seconds.
TEST_F(UpdaterE2eTest, TheCheckWindowIsDrawnWithWhatItDoesAndThenItsResult)
{
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        std::unique_ptr<WindowManager> openbox;
        if (managed) {
            openbox = std::make_unique<WindowManager>(m_display->Name(), 0);
            ASSERT_TRUE(openbox->Ok()) << openbox->Error();
        }
        server.Script({{kScript, {{"body", "You are using the latest version."}, {"hold", 3}}}});
        server.ForgetRequests();
        Settings()->last_update_check = {2020, 1, 1};
        ASSERT_TRUE(StartProgram(true, false));

        ASSERT_TRUE(WaitUntil([&] { return Requested(kScript); }));
        const std::string shots = std::string(HW_SCREENSHOT_DIR) + (managed ? "/UpdaterManaged" : "/Updater");
        int checking = 0, result = 0;
        Screen face;
        const bool seen =
            server.SeenWhileHeld([&] { return (checking = CheckWindowTextNow(m_display.get(), &face)) > 100; });
        server.Release();
        XDisplay::SavePng(shots + "Checking.png", face);
        ASSERT_TRUE(seen) << "the window did not show its text before the script answered";

        // The longer result replaces the text in the same drawn window.
        ASSERT_TRUE(WaitUntil([&] {
            result = CheckWindowTextNow(m_display.get(), &face);
            return result > checking + 30;
        }));
        XDisplay::SavePng(shots + "NoNewVersion.png", face);
        // Whole lines of text, inside the window.
        EXPECT_LT(result, 380);
        EXPECT_EQ(StopProgram(), 0);
    }
}

TEST_F(UpdaterE2eTest, SigtermInTheUpdatersWindowsEndsTheProgramAtOnce)
{
    const std::string installer = "/dl/HiveWatcherSetup202.exe";
    server.Script({{kScript, {{"body", "Version 2.02 is out. Your version is out of date.#DL:<" +
                                           server.Url(installer) + ">"}}},
                   {installer, {{"silent", true}}}});
    for (bool downloading : {false, true}) {
        SCOPED_TRACE(downloading ? "downloading from a silent server" : "the player not answering");
        // A week and more since the last check: the program checks at start.
        Settings()->last_update_check = {2020, 1, 1};
        server.ForgetRequests();
        ASSERT_TRUE(StartProgram());

        int x = 0, y = 0;
        ASSERT_TRUE(WaitUntil([&] { return UpdaterWindowShown(640, &x, &y); }));
        if (downloading) {
            m_display->Click(x + 90, y + 370); // Download
            ASSERT_TRUE(WaitUntil([&] { return UpdaterWindowShown(450, &x, &y) && Requested(installer); }));
        }
        SaveShot(downloading ? "UpdaterDownloading" : "UpdaterOutOfDate");

        // Neither the player's answer nor the silent server ever comes: the
        // program ends by itself only when it ends at once.
        EXPECT_EQ(StopProgram(PROMPT_SECONDS), 0);
        EXPECT_FALSE(std::filesystem::exists(modules_test::ProductFolder() / "Download.part"));
        const std::filesystem::path desktop = std::filesystem::path(std::getenv("HOME")) / "Desktop";
        EXPECT_TRUE(!std::filesystem::exists(desktop) || std::filesystem::is_empty(desktop));
    }
}

} // namespace
