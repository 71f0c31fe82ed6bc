// The monitors of the headless desktop: the one a window is on, the
// fallbacks for a window on none, and a desktop that changes under a
// monitor handle already given.
#include "platform/win32/Win32Display.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Found by the checks through the rectangle's own (global) namespace.
bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const RECT &rect, std::ostream *out)
{
    *out << "(" << rect.left << ", " << rect.top << ") - (" << rect.right << ", " << rect.bottom << ")";
}

namespace {

// A laptop's screen with a larger monitor to its right.
const PlatformHeadlessMode LAPTOP = {1280, 1024, 32, 60};
const PlatformHeadlessMode MONITOR = {1920, 1080, 32, 60};
const RECT LAPTOP_RECT = {0, 0, 1280, 1024};
const RECT MONITOR_RECT = {1280, 0, 3200, 1080};

class Win32DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        PlatformResetMessagesForTests();
        PlatformResetWindowsForTests();
        PlatformResetHeadlessForTests();
        PlatformSetHeadless(true);
        WNDCLASSA window_class = {0, DefWindowProcA, nullptr, "TestClass"};
        ASSERT_NE(RegisterClassA(&window_class), 0);
        SetDisplays({LAPTOP, MONITOR});
    }

    void TearDown() override
    {
        PlatformResetWindowsForTests();
        PlatformResetHeadlessForTests();
    }

    static void SetDisplays(const std::vector<PlatformHeadlessMode> &desktops)
    {
        std::vector<PlatformHeadlessDisplay> displays;
        for (const PlatformHeadlessMode &desktop : desktops)
            displays.push_back({"Display", &desktop, 1, desktop});
        PlatformHeadlessSetDisplays(displays.data(), static_cast<int>(displays.size()));
    }

    static HWND Window(int x, int y, int width, int height)
    {
        return CreateWindowExA(0, "TestClass", "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    }

    // The monitor's rectangle; all -1 when there is none.
    static RECT RectOf(HMONITOR monitor)
    {
        MONITORINFO info = {sizeof(MONITORINFO), {0, 0, 0, 0}};
        return GetMonitorInfoA(monitor, &info) ? info.rcMonitor : RECT{-1, -1, -1, -1};
    }
};

TEST_F(Win32DisplayTest, AWindowIsOnTheMonitorItOverlapsMost)
{
    struct Case {
        const char *name;
        int x, y, width, height;
        RECT monitor;
    };
    const Case cases[] = {
        {"on the laptop's screen", 100, 50, 816, 639, LAPTOP_RECT},
        {"on the monitor", 1400, 100, 800, 600, MONITOR_RECT},
        {"mostly on the monitor", 1000, 100, 800, 600, MONITOR_RECT},
        {"mostly on the laptop's screen", 700, 100, 800, 600, LAPTOP_RECT},
        {"larger than both", -100, -100, 4000, 2000, MONITOR_RECT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = Window(c.x, c.y, c.width, c.height);
        ASSERT_NE(window, nullptr);
        for (DWORD flags : {MONITOR_DEFAULTTONULL, MONITOR_DEFAULTTOPRIMARY, MONITOR_DEFAULTTONEAREST})
            EXPECT_EQ(RectOf(MonitorFromWindow(window, flags)), c.monitor) << flags;
        DestroyWindow(window);
    }
}

TEST_F(Win32DisplayTest, AWindowOnNoMonitorGetsWhatTheCallerAsks)
{
    HWND window = Window(3500, 1200, 400, 300);
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(RectOf(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)), LAPTOP_RECT);
    EXPECT_EQ(RectOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)), MONITOR_RECT);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);

    // A desktop with no display has no monitor for anyone.
    SetDisplays({});
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), nullptr);
}

TEST_F(Win32DisplayTest, AMonitorIsReadAsTheDesktopIsNow)
{
    HWND window = Window(1400, 100, 800, 600);
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    ASSERT_EQ(RectOf(monitor), MONITOR_RECT);

    // The monitor set to a larger size while the program runs.
    SetDisplays({LAPTOP, {2560, 1440, 32, 60}});
    EXPECT_EQ(RectOf(monitor), (RECT{1280, 0, 3840, 1440}));

    // Taken away: its handle names nothing, and the window is nearest the
    // screen that is left.
    SetDisplays({LAPTOP});
    EXPECT_EQ(RectOf(monitor), (RECT{-1, -1, -1, -1}));
    EXPECT_EQ(RectOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)), LAPTOP_RECT);

    MONITORINFO wrong_size = {sizeof(MONITORINFO) + 1, {0, 0, 0, 0}};
    EXPECT_FALSE(GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &wrong_size));
}

} // namespace
