// The program's window on a desktop with a window manager (openbox on the
// test's own 1280 x 1024 X server, keeping 48 pixels at the bottom as a
// panel would): it opens where it was closed, start after start; a window
// saved where the screen no longer reaches opens inside the work area; and
// full screen and back gives the window back inside the work area, at its
// size, or cut to the work area after a start in full screen. The
// whole screen of each step is saved as Desktop*.png.
#include "tests/e2e/E2eDesktop.h"
#include "tests/e2e/E2eScreens.h"

#include <cstdlib>

namespace {

using namespace e2e;

constexpr int DESKTOP_WIDTH = 1280, DESKTOP_HEIGHT = 1024;
constexpr int WORK_AREA_BOTTOM = DESKTOP_HEIGHT - WindowManager::PANEL_HEIGHT;

// The program's picture shows, whatever the window's shape.
bool Drawn(const Screen &screen)
{
    return LitPoints(screen, 0, 0, 640, 480) > 4;
}

class DesktopE2eTest : public E2eDesktopTest {
protected:
    DesktopE2eTest() : E2eDesktopTest(DESKTOP_WIDTH, DESKTOP_HEIGHT, WindowManager::PANEL_HEIGHT) {}

    // The program's client area on the screen.
    XWindowRect Client()
    {
        XWindowRect client;
        EXPECT_TRUE(m_display->LargestWindow(&client.x, &client.y, &client.width, &client.height))
            << "no window shown";
        return client;
    }

    void SaveDesktop(const std::string &name)
    {
        Screen whole;
        ASSERT_TRUE(m_display->Capture(&whole));
        EXPECT_TRUE(XDisplay::SavePng(std::string(HW_SCREENSHOT_DIR) + "/" + name + ".png", whole));
    }

    // The window's place as the program saved it at its close.
    void SavedPlace(int *x, int *y)
    {
        ASSERT_TRUE(ResolutionLoadSettings());
        *x = Settings()->window_x;
        *y = Settings()->window_y;
    }

    static void ExpectInsideWorkArea(const XWindowRect &client)
    {
        EXPECT_GE(client.x, 0);
        // The title bar above the client area shows too.
        EXPECT_GT(client.y, 0);
        EXPECT_LE(client.x + client.width, DESKTOP_WIDTH);
        EXPECT_LE(client.y + client.height, WORK_AREA_BOTTOM);
    }

};

TEST_F(DesktopE2eTest, TheWindowOpensWhereItWasClosedStartAfterStart)
{
    Settings()->window_x = 120;
    Settings()->window_y = 70;
    ASSERT_TRUE(StartProgram());
    XWindowRect first = Client();
    SaveDesktop("DesktopStart1");
    // The frame's corner is where the window was asked for: the client
    // area lies right of it and below it by the frame's sides and title.
    EXPECT_GE(first.x, 120);
    EXPECT_LT(first.x, 120 + 10);
    EXPECT_GT(first.y, 70);
    EXPECT_LT(first.y, 70 + 50);
    EXPECT_EQ(first.width, CLIENT_WIDTH);
    EXPECT_EQ(first.height, CLIENT_HEIGHT);
    ASSERT_EQ(StopProgram(), 0);
    int saved_x = 0, saved_y = 0;
    SavedPlace(&saved_x, &saved_y);
    EXPECT_NEAR(saved_x, 120, 2);
    EXPECT_NEAR(saved_y, 70, 2);

    XWindowRect last = first;
    for (int start = 2; start <= 3; start++) {
        ASSERT_TRUE(StartProgram(false));
        const XWindowRect now = Client();
        SaveDesktop("DesktopStart" + std::to_string(start));
        EXPECT_NEAR(now.x, last.x, 2) << "start " << start;
        EXPECT_NEAR(now.y, last.y, 2) << "start " << start;
        EXPECT_EQ(now.width, CLIENT_WIDTH);
        EXPECT_EQ(now.height, CLIENT_HEIGHT);
        ASSERT_EQ(StopProgram(), 0);
        last = now;
    }
    EXPECT_NEAR(last.x, first.x, 2);
    EXPECT_NEAR(last.y, first.y, 2);
}

// Saved at the right of a wider screen, or of a second display taken away
// since: the window comes back whole, inside the work area.
TEST_F(DesktopE2eTest, AWindowSavedOffTheScreenOpensInsideTheWorkArea)
{
    Settings()->window_x = 1900;
    Settings()->window_y = 900;
    ASSERT_TRUE(StartProgram());
    const XWindowRect client = Client();
    SaveDesktop("DesktopSavedOffScreen");
    ExpectInsideWorkArea(client);
    EXPECT_EQ(client.width, CLIENT_WIDTH);
    EXPECT_EQ(client.height, CLIENT_HEIGHT);
    ASSERT_EQ(StopProgram(), 0);
    int saved_x = 0, saved_y = 0;
    SavedPlace(&saved_x, &saved_y);
    EXPECT_LE(saved_x + CLIENT_WIDTH, DESKTOP_WIDTH);
    EXPECT_LE(saved_y + CLIENT_HEIGHT, WORK_AREA_BOTTOM);
}

// Alt+Enter into full screen over the whole 1280 x 1024 screen, and back:
// the window the player had comes back at its size, at the work area's
// corner.
TEST_F(DesktopE2eTest, FullScreenAndBackGivesTheWindowBackInsideTheWorkArea)
{
    SeedPlayer("Ann", "GB", true);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    m_display->KeyWith("Alt_L", "Return");
    XWindowRect window;
    ASSERT_TRUE(WaitFor([&](const Screen &) {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
               window.width == DESKTOP_WIDTH && window.height == DESKTOP_HEIGHT;
    }));
    FollowClientSize(window.width, window.height);
    ASSERT_TRUE(WaitFor(Drawn));
    SaveDesktop("DesktopFullScreen");
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);

    m_display->KeyWith("Alt_L", "Return");
    ASSERT_TRUE(WaitFor([&](const Screen &) {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
               window.width == CLIENT_WIDTH && window.height == CLIENT_HEIGHT;
    }));
    FollowClientSize(window.width, window.height);
    ASSERT_TRUE(WaitFor(Drawn));
    SaveDesktop("DesktopBackToWindow");
    window = Client();
    ExpectInsideWorkArea(window);
    // The frame's corner at the work area's.
    EXPECT_LT(window.x, 10);
    EXPECT_LT(window.y, 50);
    EXPECT_EQ(StopProgram(), 0);
}

// A start in full screen has no window of the player's to give back: the
// window of the screen's size is cut to the work area with its frame, at
// the work area's corner.
TEST_F(DesktopE2eTest, FromAFullScreenStartTheWindowIsCutToTheWorkArea)
{
    SeedPlayer("Ann", "GB", true);
    Settings()->windowed = 0;
    Settings()->full_screen_width = DESKTOP_WIDTH;
    Settings()->full_screen_height = DESKTOP_HEIGHT;
    FollowClientSize(DESKTOP_WIDTH, DESKTOP_HEIGHT);
    ASSERT_TRUE(StartProgram());
    // Any picture: the main screen lies in a 4:3 band across this 5:4
    // screen, away from the places MainScreenDrawn reads.
    ASSERT_TRUE(WaitFor(Drawn));

    m_display->KeyWith("Alt_L", "Return");
    XWindowRect window;
    ASSERT_TRUE(WaitFor([&](const Screen &) {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
               window.width > DESKTOP_WIDTH / 2 && window.height < WORK_AREA_BOTTOM;
    }));
    FollowClientSize(window.width, window.height);
    ASSERT_TRUE(WaitFor(Drawn));
    SaveDesktop("DesktopStartedFullScreenBackToWindow");
    window = Client();
    ExpectInsideWorkArea(window);
    // Cut to the work area by no more than its frame.
    EXPECT_GT(window.width, DESKTOP_WIDTH - 20);
    EXPECT_GT(window.height, WORK_AREA_BOTTOM - 60);
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
