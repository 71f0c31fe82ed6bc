// The window layer on the headless desktop: classes, the default handling
// of a close, the frame around a client area, and the queue's mouse moves.
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every message the test class's procedure is handed, in order; SetUp clears it so each test sees
// only its own.
std::vector<UINT> received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    received.push_back(message);
    // Passing on to the default procedure after recording keeps default handling, such as a close
    // destroying the window, both running and visible here.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Win32WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The messages, windows and headless state are reset before headless mode is switched on,
        // so no test inherits another's queue, windows or mouse.
        PlatformResetMessagesForTests();
        PlatformResetWindowsForTests();
        PlatformResetHeadlessForTests();
        PlatformSetHeadless(true);
        received.clear();
        WNDCLASSA window_class = {CS_DBLCLKS, RecordingProc, nullptr, "TestClass"};
        ASSERT_NE(RegisterClassA(&window_class), 0);
    }

    void TearDown() override { PlatformResetWindowsForTests(); }

    HWND Create(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        // The outer size is 816 by 639 at (100, 50); the frame test expects an 800 by 600 client
        // inside it, so the frame takes 16 across and 39 down.
        return CreateWindowExA(0, "TestClass", "Test", style, 100, 50, 816, 639, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(Win32WindowTest, AClassIsRegisteredOnce)
{
    WNDCLASSA again = {0, RecordingProc, nullptr, "TestClass"};
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSA nameless = {0, RecordingProc, nullptr, ""};
    EXPECT_EQ(RegisterClassA(&nameless), 0);
    EXPECT_NE(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(Win32WindowTest, TheFrameSurroundsTheClientArea)
{
    HWND hwnd = Create();
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // AdjustWindowRect gives back the outer size of that client area.
    RECT grown = {0, 0, 800, 600};
    AdjustWindowRect(&grown, WS_OVERLAPPEDWINDOW | WS_VISIBLE, FALSE);
    EXPECT_EQ(grown.right - grown.left, 816);
    EXPECT_EQ(grown.bottom - grown.top, 639);
    POINT corner = {0, 0};
    ClientToScreen(hwnd, &corner);
    // 108 is 100 plus an 8-wide left border and 81 is 50 plus 31 above, so of the 39 in height, 31
    // lie above the client area and 8 below it.
    EXPECT_EQ(corner.x, 108);
    EXPECT_EQ(corner.y, 81);

    // A full-screen window has no frame.
    HWND full = Create(WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(GetClientRect(full, &client));
    // With no frame, the client area is the whole 816 by 639 rectangle.
    EXPECT_EQ(client.right, 816);
    EXPECT_EQ(client.bottom, 639);
}

TEST_F(Win32WindowTest, ACloseDestroysTheWindowOnce)
{
    HWND hwnd = Create();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    // Only the close and the destroy it leads to reach the procedure, and only once.
    EXPECT_EQ(received, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    // Messages for the window that is gone go nowhere.
    PostMessageA(hwnd, WM_KEYDOWN, 'A', 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // The key message for the destroyed window is still queued and removed, but dispatching it
    // returns 0 and never reaches the procedure, so the record stays at two.
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(Win32WindowTest, OnlyTheLatestMouseMoveWaits)
{
    HWND hwnd = Create();
    // A waiting move is replaced by a newer one only when no other message lies between them: x=1
    // gives way to x=2, the press keeps x=2, and x=3 gives way to x=-4.
    PlatformPostMouseMove(hwnd, 0, MAKELPARAM(1, 1));
    PlatformPostMouseMove(hwnd, 0, MAKELPARAM(2, 2));
    PostMessageA(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    PlatformPostMouseMove(hwnd, 0, MAKELPARAM(3, 3));
    PlatformPostMouseMove(hwnd, 0, MAKELPARAM(-4, 4));
    std::vector<std::pair<UINT, int>> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        taken.push_back({msg.message, GET_X_LPARAM(msg.lParam)});
    EXPECT_EQ(taken, (std::vector<std::pair<UINT, int>>{{WM_MOUSEMOVE, 2}, {WM_LBUTTONDOWN, 2}, {WM_MOUSEMOVE, -4}}));
}

TEST_F(Win32WindowTest, MinimisingTellsTheWindowAtOnce)
{
    HWND hwnd = Create();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    // Minimising a window that is already minimised sends no further WM_SIZE.
    ShowWindow(hwnd, SW_MINIMIZE);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    // Exactly two WM_SIZE messages are expected, one for the minimise and one for the restore, and
    // nothing else in the record, not even from the creation.
    EXPECT_EQ(received, (std::vector<UINT>{WM_SIZE, WM_SIZE}));
}

TEST_F(Win32WindowTest, TheMouseButtonsAndModifiersOfTheDesktop)
{
    PlatformHeadlessSetMouse(5, 6, VK_LBUTTON | VK_MBUTTON);
    // The high bit 0x8000 is set while a key or button is down.
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_RBUTTON) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_MBUTTON) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState('A') & 0x8000);
    // Of the keys, the modifiers are answered; others read as up.
    PlatformHeadlessSetKeyHeld(VK_CONTROL, true);
    PlatformHeadlessSetKeyHeld('A', true);
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    // 'A' was marked held, yet it still reads as up.
    EXPECT_FALSE(GetAsyncKeyState('A') & 0x8000);
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 5);
    EXPECT_EQ(cursor.y, 6);
}

} // namespace
