// The window layer on a real display: a window of the wanted client size,
// the display's keyboard, text and mouse events arriving at the program as the
// desktop's input events, and a resize that settles into one re-creation.
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32TestDesktop.h"
#include "platform/win32/Win32Time.h"
#include "platform/win32/Win32WindowInternal.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

// Another program's connection to the display, which moves the pointer.
class OtherProgram {
public:
    OtherProgram() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherProgram()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Ok() const { return m_display != nullptr; }
    void WarpPointer(int x, int y)
    {
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    }
    void MoveWindow(unsigned long window, int x, int y)
    {
        XMoveWindow(m_display, window, x, y);
        XSync(m_display, False);
    }
    // A button (1 the left, 3 the right) pressed and let go where the
    // pointer is, as the mouse does.
    void Click(unsigned button)
    {
        for (Bool down : {True, False})
            XTestFakeButtonEvent(m_display, button, down, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

class Win32WindowDisplayTest : public testing::Test {
protected:
    RecordingProgram *program = nullptr;
    EngWindow *window = nullptr;
    HWND hwnd = nullptr;
    _EngCreateWindowParms parms = WindowParms(1, 400, 300);

    void SetUp() override
    {
        ResetRuntimeForTest();
        VirtualClock::Remove();
        PlatformSetHeadless(false);
        ASSERT_TRUE(PlatformStartDisplay());
        // The pointer rests away from the window, so no real motion mixes in.
        PlatformTestWarpMouse(0, 0);
        program = new RecordingProgram();
        ASSERT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherDisplayClass", &parms), 1);
        window = program->GetWindow();
        hwnd = window->GetWindowHandle();
        ASSERT_NE(hwnd, nullptr);
        Settle();
    }

    void TearDown() override
    {
        program->CloseDown(1);
        delete program;
        PlatformSetHeadless(true);
    }

    // Handles what the display sends for a while, then forgets the inputs.
    void Settle()
    {
        for (int i = 0; i < 30; i++) {
            EngMainUpdateProgramTime();
            PumpAll(window);
            Sleep(10);
        }
        program->TakeInputs();
        program->TakeHooks();
    }

    void Key(bool down, const char *key, int modifiers) { ASSERT_TRUE(PlatformTestPushKey(hwnd, down, key, modifiers)); }

    void Press(const char *key, int modifiers = PTD_MOD_NONE)
    {
        Key(true, key, modifiers);
        Key(false, key, modifiers);
    }

    void Text(const char *utf8) { ASSERT_TRUE(PlatformTestPushText(hwnd, utf8)); }

    void Button(bool down, int button, int clicks) { ASSERT_TRUE(PlatformTestPushButton(hwnd, down, button, clicks, 50, 60)); }

    // The inputs the pushed events made. The display is shared with other
    // test programs, whose windows and cursor moves may send this window real
    // mouse moves: those are left out unless asked for.
    std::vector<RecordedInput> Handle(bool keep_moves = false)
    {
        EngMainUpdateProgramTime();
        PumpAll(window);
        std::vector<RecordedInput> inputs;
        for (const RecordedInput &input : program->TakeInputs())
            if (keep_moves || input.event != 1)
                inputs.push_back(input);
        return inputs;
    }

    // Every input handled by HandleUntil, moves included.
    std::vector<RecordedInput> heard;

    // Handles the display's events until the condition holds of what they
    // made; false when it does not within two seconds.
    bool HandleUntil(const std::function<bool()> &condition)
    {
        for (int i = 0; i < 200; i++) {
            for (const RecordedInput &input : Handle(true))
                heard.push_back(input);
            if (condition())
                return true;
            Sleep(10);
        }
        return false;
    }

    RecordedInput LastMove() const
    {
        const auto move =
            std::find_if(heard.rbegin(), heard.rend(), [](const RecordedInput &input) { return input.event == 1; });
        return move == heard.rend() ? RecordedInput{0, 0, 0} : *move;
    }

    long Buttons() const
    {
        return std::count_if(heard.begin(), heard.end(), [](const RecordedInput &input) { return input.event == 2; });
    }
};

TEST_F(Win32WindowDisplayTest, TheWindowHasTheWantedClientSize)
{
    int width = 0, height = 0;
    PlatformTestGetWindowSize(hwnd, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(eng_screen_width, 400);
    EXPECT_EQ(eng_screen_height, 300);
    EXPECT_EQ(PlatformTestGetWindowTitle(hwnd), "Hive Watcher");
    EXPECT_TRUE(PlatformTestIsWindowShown(hwnd));
}

TEST_F(Win32WindowDisplayTest, KeysArriveWithTheDesktopsNumbersAndCharacters)
{
    Press("A");
    Text("a");
    Press("Return");
    Press("Escape");
    Press("Backspace");
    Press("Tab");
    Press("Left");
    Press("F5");
    Key(true, "Right Shift", PTD_MOD_RSHIFT);
    Text("\xC3\xA9"); // é
    Key(false, "Right Shift", PTD_MOD_NONE);
    EXPECT_EQ(Handle(), (std::vector<RecordedInput>{{5, 'A', 0},      {6, 'A', 0},       {7, 'a', 0},
                                                    {5, 13, 0},       {7, 13, 0},        {6, 13, 0},
                                                    {5, 27, 0},       {7, 27, 0},        {6, 27, 0},
                                                    {5, 8, 0},        {7, 8, 0},         {6, 8, 0},
                                                    {5, 9, 0},        {7, 9, 0},         {6, 9, 0},
                                                    {5, VK_LEFT, 0},  {6, VK_LEFT, 0},   {5, 0x74, 0},
                                                    {6, 0x74, 0},     {5, VK_SHIFT, 0},  {7, 0xE9, 0},
                                                    {6, VK_SHIFT, 0}}));
}

// Text arrives as the Windows-1252 bytes the program keeps its texts in,
// those of 0x80 to 0x9F too, whether typed plainly or with AltGr (the right
// Alt); a character 1252 lacks arrives as nothing.
TEST_F(Win32WindowDisplayTest, TextArrivesAsItsWindows1252Bytes)
{
    struct Typed {
        const char *utf8;
        int modifiers;
        std::vector<int> bytes;
    };
    const Typed cases[] = {
        {"\xE2\x82\xAC", PTD_MOD_RALT, {0x80}},         // € (AltGr+E)
        {"\xE2\x82\xAC", PTD_MOD_NONE, {0x80}},         // € (a key of its own)
        {"\xC5\x92", PTD_MOD_RALT | PTD_MOD_LSHIFT, {0x8C}}, // Œ
        {"\xC5\x93", PTD_MOD_NONE, {0x9C}},              // œ
        {"\xC3\xA9", PTD_MOD_NONE, {0xE9}},              // é
        {"\xC5\x81", PTD_MOD_RALT | PTD_MOD_LSHIFT, {}},  // Ł
        {"a\xE2\x80\x9C\xC5\x81z", PTD_MOD_NONE, {'a', 0x93, 'z'}}, // a“Łz
    };
    for (const Typed &typed : cases) {
        PlatformTestSetModifiers(typed.modifiers);
        Text(typed.utf8);
        std::vector<RecordedInput> expected;
        for (int byte : typed.bytes)
            expected.push_back({7, static_cast<float>(byte), 0});
        EXPECT_EQ(Handle(), expected) << typed.utf8;
    }
    PlatformTestSetModifiers(PTD_MOD_NONE);
}

TEST_F(Win32WindowDisplayTest, CtrlLettersAreControlCharacters)
{
    Key(true, "Left Ctrl", PTD_MOD_LCTRL);
    Press("C", PTD_MOD_LCTRL);
    Press("V", PTD_MOD_LCTRL);
    Key(false, "Left Ctrl", PTD_MOD_NONE);
    EXPECT_EQ(Handle(), (std::vector<RecordedInput>{{5, VK_CONTROL, 0},
                                                    {5, 'C', 0},
                                                    {7, 3, 0},
                                                    {6, 'C', 0},
                                                    {5, 'V', 0},
                                                    {7, 22, 0},
                                                    {6, 'V', 0},
                                                    {6, VK_CONTROL, 0}}));
}

TEST_F(Win32WindowDisplayTest, AltAndF10AreTheSystemsKeys)
{
    PlatformTestSetModifiers(PTD_MOD_LALT);
    Key(true, "Left Alt", PTD_MOD_LALT);
    Press("F", PTD_MOD_LALT);
    Text("f");
    EXPECT_TRUE(Handle().empty());
    EXPECT_EQ(eng_main_key_states[VK_MENU], 2);
    PlatformTestSetModifiers(PTD_MOD_NONE);
    Key(false, "Left Alt", PTD_MOD_NONE);
    Key(true, "F10", PTD_MOD_NONE);
    EXPECT_TRUE(Handle().empty());
    EXPECT_EQ(eng_main_key_states[VK_MENU], 0);
    EXPECT_EQ(eng_main_key_states[VK_F10], 2);
}

TEST_F(Win32WindowDisplayTest, ADoubleClickArrivesDownUpDoubleClick)
{
    Button(true, PTD_BUTTON_LEFT, 1);
    Button(false, PTD_BUTTON_LEFT, 1);
    Button(true, PTD_BUTTON_LEFT, 2);
    Button(false, PTD_BUTTON_LEFT, 2);
    Button(true, PTD_BUTTON_RIGHT, 1);
    Button(false, PTD_BUTTON_RIGHT, 1);
    EXPECT_EQ(Handle(),
              (std::vector<RecordedInput>{{2, 0, 1}, {2, 0, 0}, {3, 0, 0}, {2, 1, 1}, {2, 1, 0}}));
}

TEST_F(Win32WindowDisplayTest, MovesAndTheWheel)
{
    ASSERT_TRUE(PlatformTestPushMotion(hwnd, 30, 40));
    // Moves not yet handled give way to the latest position.
    ASSERT_TRUE(PlatformTestPushMotion(hwnd, 31, 40));
    ASSERT_TRUE(PlatformTestPushWheel(hwnd, -1));
    std::vector<RecordedInput> inputs = Handle(true);
    ASSERT_GE(inputs.size(), 2u);
    EXPECT_EQ(std::vector<RecordedInput>(inputs.begin(), inputs.begin() + 2),
              (std::vector<RecordedInput>{{1, 31, 40}, {4, -3, 2}}));
}

TEST_F(Win32WindowDisplayTest, TheCursorGoesToTheClientPoint)
{
    window->SetMousePos(320, 240);
    int window_x = 0, window_y = 0, x = 0, y = 0;
    PlatformTestGetWindowPosition(hwnd, &window_x, &window_y);
    PlatformTestGetMouse(&x, &y);
    EXPECT_EQ(x - window_x, 200);
    EXPECT_EQ(y - window_y, 150);
}

// The pointer set by another program (a warp: the window hears a move, but
// the input device reports no motion): the cursor's place is read where the
// pointer now is, not where it was when last read.
TEST_F(Win32WindowDisplayTest, TheCursorIsReadWhereAnotherProgramPutIt)
{
    int x = 0, y = 0;
    PlatformTestGetWindowPosition(hwnd, &x, &y);
    OtherProgram other;
    ASSERT_TRUE(other.Ok());
    POINT cursor = {-1, -1};
    for (const auto &[px, py] : {std::pair{x + 50, y + 60}, std::pair{x + 200, y + 150}, std::pair{x + 7, y + 9}}) {
        other.WarpPointer(px, py);
        Settle();
        ASSERT_TRUE(GetCursorPos(&cursor));
        EXPECT_EQ(cursor.x, px);
        EXPECT_EQ(cursor.y, py);
    }
}

// The window moved while the pointer stood still over it: the pointer is
// now at another point of the client area, and the program hears of it as
// a mouse move once the move has settled.
TEST_F(Win32WindowDisplayTest, AMoveUnderAStillPointerIsAMouseMoveThere)
{
    int x = 0, y = 0;
    PlatformTestGetWindowPosition(hwnd, &x, &y);
    PlatformTestWarpMouse(x + 100, y + 100);
    Settle();
    PlatformTestMoveWindow(hwnd, x + 30, y + 20);
    RecordedInput last_move = {0, 0, 0};
    for (int i = 0; i < 200 && last_move.event == 0; i++) {
        for (const RecordedInput &input : Handle(true))
            if (input.event == 1)
                last_move = input;
        Sleep(10);
    }
    EXPECT_EQ(last_move, (RecordedInput{1, 70, 80}));
}

// Moved by another program under the still pointer, the window tells the
// program of the pointer's new point once the move settles. Put back then
// on the point of the window it stood on before, the point SDL last saw it
// at, the pointer makes no SDL motion; yet the program hears it there, and
// a click there lands there, heard before the click or with it. (The
// second click is the right button's, which no double click takes.)
TEST_F(Win32WindowDisplayTest, APointerPutBackWhereItStoodInAMovedWindowIsHeardThereAndClicksThere)
{
    int x = 0, y = 0;
    PlatformTestGetWindowPosition(hwnd, &x, &y);
    OtherProgram other;
    ASSERT_TRUE(other.Ok());
    other.WarpPointer(x + 100, y + 100);
    Settle();
    for (int step = 1; step <= 2; step++) {
        const bool heard_before_click = step == 1;
        SCOPED_TRACE(heard_before_click ? "heard before the click" : "clicked at once");
        const int left = x + 30 * step, top = y + 20 * step;
        other.MoveWindow(PlatformGetXWindow(hwnd), left, top);
        ASSERT_TRUE(HandleUntil([&] { return LastMove() == RecordedInput{1, 70, 80}; }))
            << "the settled move did not put the pointer at its new point";

        heard.clear();
        other.WarpPointer(left + 100, top + 100);
        if (heard_before_click)
            EXPECT_TRUE(HandleUntil([&] { return LastMove() == RecordedInput{1, 100, 100}; }))
                << "the pointer put back is not heard";
        other.Click(heard_before_click ? 1 : 3);
        const float button = heard_before_click ? 0 : 1;
        ASSERT_TRUE(HandleUntil([&] { return Buttons() == 2; })) << "the click is not heard";
        const auto press = std::find(heard.begin(), heard.end(), RecordedInput{2, button, 1});
        ASSERT_TRUE(press != heard.end() && press != heard.begin())
            << "no press, or no move before it, in " << testing::PrintToString(heard);
        EXPECT_EQ(*std::prev(press), (RecordedInput{1, 100, 100})) << "the press lands elsewhere";
        EXPECT_EQ(LastMove(), (RecordedInput{1, 100, 100}));
        EXPECT_EQ(heard.back(), (RecordedInput{2, button, 0}));
    }
}

// The pointer rests while another program moves the window under it, and a
// click follows with no motion: SDL, which saw no motion, still has the
// pointer at its point before the move, and stamps the buttons with it.
// (The second click is the right button's, which no double click takes.)
TEST_F(Win32WindowDisplayTest, AClickWithAStillPointerInAMovedWindowLandsWhereThePointerIsNow)
{
    int x = 0, y = 0;
    PlatformTestGetWindowPosition(hwnd, &x, &y);
    OtherProgram other;
    ASSERT_TRUE(other.Ok());
    other.WarpPointer(x + 100, y + 100);
    ASSERT_TRUE(HandleUntil([&] { return LastMove() == RecordedInput{1, 100, 100}; }))
        << "the pointer is not heard in the window";
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "clicked once the move settled" : "clicked at once");
        // Each row moves the window 30 px right and 20 px down.
        const int step = settled ? 2 : 1;
        const RecordedInput now{1, 100.0f - 30 * step, 100.0f - 20 * step};
        other.MoveWindow(PlatformGetXWindow(hwnd), x + 30 * step, y + 20 * step);
        if (settled)
            ASSERT_TRUE(HandleUntil([&] { return LastMove() == now; }))
                << "the settled move did not follow the pointer";
        const long before = Buttons();
        const float button = settled ? 1 : 0;
        other.Click(settled ? 3 : 1);
        ASSERT_TRUE(HandleUntil([&] { return Buttons() == before + 2; })) << "the click is not heard";
        // The program takes the press at its pointer's point, its last move.
        const auto press = std::find(heard.rbegin(), heard.rend(), RecordedInput{2, button, 1});
        ASSERT_TRUE(press != heard.rend());
        const auto move =
            std::find_if(press, heard.rend(), [](const RecordedInput &input) { return input.event == 1; });
        ASSERT_TRUE(move != heard.rend());
        EXPECT_EQ(*move, now) << "the press lands elsewhere in " << testing::PrintToString(heard);
        EXPECT_EQ(LastMove(), now) << "the program's pointer left the pointer in " << testing::PrintToString(heard);
        EXPECT_EQ(heard.back(), (RecordedInput{2, button, 0}));
    }
}

TEST_F(Win32WindowDisplayTest, AResizeSettlesIntoOneRecreation)
{
    D3D9RecordingReset();
    // A drag on the frame: several sizes in a row.
    for (int width : {420, 460, 500}) {
        PlatformTestSetWindowSize(hwnd, width, 350);
        for (int i = 0; i < 3; i++) {
            PumpAll(window);
            Sleep(10);
        }
    }
    Settle();
    int creations = 0;
    for (const std::string &call : D3D9RecordingGetCalls())
        creations += call.rfind("CreateDevice", 0) == 0;
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(eng_screen_width, 500);
    EXPECT_EQ(eng_screen_height, 350);
}

} // namespace
