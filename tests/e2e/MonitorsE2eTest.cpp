// The picture and the pointer agree wherever the window is: on a desktop of
// two monitors of different sizes (the test's own Xorg with the dummy video
// driver, openbox over it), a laptop's 1280 x 1024 screen with a 1920 x 1080
// monitor to its right, the window dragged onto the larger monitor and
// maximised there; a window made larger than its screen by another program;
// and a screen that grows while the program runs. Each time the Players
// screen's title and logo stand where the same program draws them at that
// size, the game's own cursor is drawn under the pointer, and a click acts
// where the pointer is, not where a picture laid out for another size would
// put it. A click with the pointer resting still, after another program (or
// i3, for a floating window) moved the window under it, acts on what the
// pointer is over now.
//
// Alt+Enter from a window on either monitor, under openbox and under the
// tiling i3 (the window tiled, or floating), gives a full-screen window over
// that monitor that has the keyboard and draws, with the monitors as they
// were; Alt+Enter again gives a window that has the keyboard and draws.
// A full-screen game left and come back to, for another program or, under
// i3, another workspace, covers its monitor full screen again at its mode.
// Xorg runs as root only: the cases are skipped otherwise.
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/PlayersPicture.h"
#include "tests/e2e/WindowManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;

const XMonitorSize LAPTOP = {1280, 1024}, OUTSIDE = {1920, 1080}, SMALL = {1024, 768};
// How long a window just made, or just moved onto another monitor, may
// take to show its first picture, its device made anew at its size: as
// long as a start (beside busy loops on every core, a tiled window moved
// by i3 onto the larger monitor took 21 to over 30 s).
constexpr double FIRST_PICTURE_SECONDS = 60;
// The window another program makes larger than the laptop's screen.
constexpr int LARGER_WIDTH = 2000, LARGER_HEIGHT = 1500;
// How far from the pointer the cursor's first honey pixels may be drawn,
// in pixels: the arrow's dark rim and its rounded tip, 3 to 6 pixels at
// these sizes. A cursor drawn for a picture of another size stands a
// hundred pixels or more away.
constexpr int CURSOR_SLACK = 12;

// What the screen shows of the program's client area: the part within the
// screen, read at once, and where that part lies in the client area.
struct Shown {
    Screen shot;
    XWindowRect window;
    int left = 0, top = 0;
};

// A point in game units of the window (640 x 480 over its client area), in
// the shot's pixels; false when it lies beyond the part shown.
bool ShotPoint(const Shown &shown, float x, float y, int *px, int *py)
{
    *px = static_cast<int>(x * shown.window.width / 640.0f) - shown.left;
    *py = static_cast<int>(y * shown.window.height / 480.0f) - shown.top;
    return *px >= 0 && *py >= 0 && *px < shown.shot.width && *py < shown.shot.height;
}

// A rectangle of the shot's pixels in game units of the window.
Box ShotUnits(const Shown &shown, const Box &pixels)
{
    if (!pixels.Found())
        return Box();
    return InUnits({pixels.left + shown.left, pixels.top + shown.top, pixels.right + shown.left,
                    pixels.bottom + shown.top},
                   shown.window.width, shown.window.height);
}

// The part shown, in game units of the window.
Box ShownUnits(const Shown &shown)
{
    return ShotUnits(shown,
                     {0, 0, static_cast<double>(shown.shot.width - 1), static_cast<double>(shown.shot.height - 1)});
}

// The part of a rectangle within another; none when they do not meet.
Box Within(const Box &box, const Box &area)
{
    const Box part = {std::max(box.left, area.left), std::max(box.top, area.top), std::min(box.right, area.right),
                      std::min(box.bottom, area.bottom)};
    return box.Found() && part.Found() && part.bottom >= part.top ? part : Box();
}

// The Players screen's title and logo, in game units of the window.
struct Picture {
    Box title, logo;
};

std::ostream &operator<<(std::ostream &out, const Picture &picture)
{
    return out << "title " << picture.title << ", logo " << picture.logo;
}

// The title and the logo as the part shown has them, above the buttons'
// rows (the window's lowest quarter).
Picture Measure(const Shown &shown)
{
    const int rows = std::clamp(shown.window.height * 3 / 4 - shown.top, 0, shown.shot.height);
    return {ShotUnits(shown, FindColour(shown.shot, TitleOrange, shown.shot.width, rows)),
            ShotUnits(shown, FindColour(shown.shot, LogoGreen, shown.shot.width, rows))};
}

// Each of them where `expected` has it, as far as the part shown shows it.
bool Matches(const Picture &seen, const Picture &expected, const Box &shown_units)
{
    const auto alike = [&](const Box &found, const Box &whole) {
        const Box part = Within(whole, shown_units);
        return part.Found() ? Alike(found, part, 3, 0.03) : !found.Found();
    };
    return alike(seen.title, expected.title) && alike(seen.logo, expected.logo);
}

// The game's cursor: a honey arrow with a dark rim. The logo's sparks are
// yellower; the title's gold is alike, and is not searched.
bool CursorHoney(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return r > 150 && r - g >= 25 && r - g <= 70 && g - b >= 80;
}

// The face of the screens' green buttons (New Player, Exit Game, Continue);
// Load Player's, with no player to load, is grey.
bool ButtonGreen(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return r < 90 && g >= 60 && g <= 130 && g - r >= 20 && g - b >= 25;
}

// The game's cursor between the title and the buttons' rows (game units
// 110 to 380 down the window), in the shot's pixels; the top left of its
// rectangle is the arrow's tip.
Box FindCursor(const Shown &shown)
{
    int x = 0, top = 0, bottom = 0;
    ShotPoint(shown, 0, 110, &x, &top);
    ShotPoint(shown, 0, 380, &x, &bottom);
    return FindColourIn(shown.shot, CursorHoney, 0, top, shown.shot.width, bottom, 1);
}

// The green buttons' faces in the window's lowest quarter, as far as the
// part shown shows it, left to right, in the shot's pixels: runs of
// columns that hold that green in a few rows. The screens lay their
// controls out in a 4:3 area in the middle of a wider window, so they are
// found where they are drawn rather than where 640 x 480 units over the
// whole window would put them.
std::vector<Box> FindButtons(const Shown &shown)
{
    const Screen &shot = shown.shot;
    const int top = std::max(shown.window.height * 3 / 4 - shown.top, 0);
    std::vector<Box> buttons;
    Box run;
    const auto end_run = [&] {
        if (run.Found() && run.Width() >= 20)
            buttons.push_back(run);
        run = Box();
    };
    for (int x = 0; x < shot.width; x++) {
        int first = -1, last = -1, count = 0;
        for (int y = top; y < shot.height; y++)
            if (ButtonGreen(shot.At(x, y))) {
                first = first < 0 ? y : first;
                last = y;
                count++;
            }
        if (count < 8)
            continue;
        // Letters on a face break none of its columns; a few columns of
        // its rim may go unmatched.
        if (!run.Found() || x - run.right > 4) {
            end_run();
            run = {static_cast<double>(x), static_cast<double>(first), static_cast<double>(x),
                   static_cast<double>(last)};
        }
        run.right = x;
        run.top = std::min<double>(run.top, first);
        run.bottom = std::max<double>(run.bottom, last);
    }
    end_run();
    return buttons;
}

// The Players screen's New Player, the first of its buttons at the bottom
// of the window's left half; false when the part shown has none there.
bool FindNewPlayer(const Shown &shown, Box *button)
{
    const std::vector<Box> buttons = FindButtons(shown);
    if (buttons.empty() || buttons.front().right + shown.left >= shown.window.width / 2)
        return false;
    *button = buttons.front();
    return true;
}

// Its Exit Game, the other one, at the bottom's right; false unless the
// part shown has just those two.
bool FindExitGame(const Shown &shown, Box *button)
{
    const std::vector<Box> buttons = FindButtons(shown);
    if (buttons.size() != 2 || buttons.back().left + shown.left <= shown.window.width / 2)
        return false;
    *button = buttons.back();
    return true;
}

// The New Player screen: its Continue button across the window's middle,
// where the Players screen has nothing, and no button in the bottom's left
// half, where the Players screen has New Player.
bool NewPlayerShown(const Shown &shown)
{
    const double middle = shown.window.width / 2.0 - shown.left;
    const std::vector<Box> buttons = FindButtons(shown);
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const Box &button) { return button.left < middle && middle < button.right; }) &&
           std::none_of(buttons.begin(), buttons.end(), [&](const Box &button) { return button.right < middle; });
}

// Both the title and the logo centred across the window, as the Players
// screen lays them out at any size; a frame drawn for a smaller window,
// still shown in the corner of a larger one, has them left of the middle.
bool Centred(const Picture &picture)
{
    const auto centred = [](const Box &box) { return box.Found() && std::fabs(box.left + box.right - 640) <= 12; };
    return centred(picture.title) && centred(picture.logo);
}

class MonitorsE2eTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        if (HasFatalFailure())
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "Xorg, the X server of several monitors, runs as root only";
        // The game's own cursor, drawn in its picture where the game takes
        // the pointer to be.
        Settings()->cursor_type = 0;
    }

    void TearDown() override
    {
        StopProgram(10);
        m_manager.reset();
        E2eTest::TearDown();
    }

    // The desktop: Xorg with these monitors, in place of the driver's Xvfb,
    // and openbox over it, or i3.
    void StartDesktop(const std::vector<XMonitorSize> &monitors, bool i3 = false)
    {
        m_display.reset();
        m_display = std::make_unique<XDisplay>(monitors, std::filesystem::absolute("xorg").string());
        ASSERT_TRUE(m_display->Ok()) << m_display->Error();
        if (i3)
            m_manager = std::make_unique<WindowManager>(
                m_display->Name(), WindowManager::I3{std::filesystem::absolute("i3").string()});
        else
            m_manager = std::make_unique<WindowManager>(m_display->Name(), 0);
        ASSERT_TRUE(m_manager->Ok()) << m_manager->Error();
    }

    // Starts the program in a window of that size, on the Players screen,
    // and takes its window as the manager lists it.
    void StartWindowed(int width, int height)
    {
        Settings()->windowed_width = width;
        Settings()->windowed_height = height;
        FollowClientSize(width, height);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
        const std::vector<ClientWindow> windows = ClientWindows(m_display->Name());
        ASSERT_EQ(windows.size(), 1u);
        m_window = windows[0].id;
    }

    // Reads the part of the program's client area the screen shows, at
    // once; false when the window is not shown, or changed while it was
    // read.
    bool Read(Shown *shown)
    {
        XWindowRect &window = shown->window, after;
        if (!m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height))
            return false;
        const int left = std::max(window.x, 0), top = std::max(window.y, 0);
        const int right = std::min(window.x + window.width, m_display->Width());
        const int bottom = std::min(window.y + window.height, m_display->Height());
        shown->left = left - window.x;
        shown->top = top - window.y;
        return right > left && bottom > top &&
               m_display->Capture(&shown->shot, left, top, right - left, bottom - top) &&
               m_display->LargestWindow(&after.x, &after.y, &after.width, &after.height) && after.x == window.x &&
               after.y == window.y && after.width == window.width && after.height == window.height;
    }

    // Once the window has that size, the pointer kept off the title and the
    // logo: at the bottom's middle, below them, where the game draws its
    // cursor when it is right; or on the window's title bar when the screen
    // does not show that point. (The game goes on drawing its cursor where
    // the pointer last was inside.)
    void ParkPointer(int width, int height)
    {
        Shown shown;
        ASSERT_TRUE(WaitUntil([&] {
            return Read(&shown) && shown.window.width == width && shown.window.height == height;
        })) << "the window never took " << width << " x " << height;
        int x = 0, y = 0;
        if (ShotPoint(shown, 320, 472, &x, &y))
            m_display->MoveTo(shown.window.x + shown.left + x, shown.window.y + shown.top + y);
        else
            m_display->MoveTo(shown.window.x + shown.left + 40, std::max(shown.window.y - 8, 0));
    }

    // Waits until the window has that size and shows the title and the
    // logo centred and still for a short span (the screen's fade-in over),
    // and answers them: the picture the program draws at that size.
    void TakePicture(int width, int height, Picture *picture, const std::string &name,
                     double seconds = WAIT_SECONDS)
    {
        ASSERT_NO_FATAL_FAILURE(ParkPointer(width, height));
        Shown shown;
        Picture first;
        double since = -1;
        const bool still = WaitUntil([&] {
            if (!Read(&shown) || shown.window.width != width || shown.window.height != height)
                return false;
            *picture = Measure(shown);
            if (!Centred(*picture)) {
                since = -1;
                return false;
            }
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            if (since < 0 || !Alike(picture->title, first.title, 1, 0) || !Alike(picture->logo, first.logo, 1, 0)) {
                first = *picture;
                since = now;
                return false;
            }
            return now - since >= SHORT_STILL_SECONDS;
        }, seconds);
        SaveAs(still ? name : "Failed-" + name, shown.shot);
        ASSERT_TRUE(still) << name << ": no still picture at " << width << " x " << height << ", the last "
                           << *picture << " (game units of the window)";
    }

    // Waits until the window has that size and shows the title and the
    // logo where `expected` has them, as far as the screen shows the
    // window.
    void ExpectPicture(const Picture &expected, int width, int height, const std::string &name,
                       double seconds = WAIT_SECONDS)
    {
        ASSERT_NO_FATAL_FAILURE(ParkPointer(width, height));
        Shown shown;
        Picture seen;
        const bool right = WaitUntil(
            [&] {
                if (!Read(&shown) || shown.window.width != width || shown.window.height != height)
                    return false;
                seen = Measure(shown);
                return Matches(seen, expected, ShownUnits(shown));
            },
            seconds);
        SaveAs(name, shown.shot);
        EXPECT_TRUE(right) << name << ": the window at " << shown.window.width << " x " << shown.window.height
                           << " shows " << seen << " where " << expected << " is right (game units of the window; "
                           << ShownUnits(shown) << " of it shown)";
    }

    // Moves the pointer to a point of the window (game units) over dark
    // ground, and waits until the game's cursor is drawn with its tip under
    // the pointer.
    void ExpectCursorUnder(float x, float y, const std::string &name)
    {
        Shown shown;
        ASSERT_TRUE(Read(&shown));
        int px = 0, py = 0;
        ASSERT_TRUE(ShotPoint(shown, x, y, &px, &py)) << name << ": the point is not on the screen";
        const int screen_x = shown.window.x + shown.left + px, screen_y = shown.window.y + shown.top + py;
        m_display->MoveTo(screen_x, screen_y);
        Box cursor;
        const bool under = WaitUntil([&] {
            if (!Read(&shown))
                return false;
            cursor = FindCursor(shown);
            return cursor.Found() && std::abs(cursor.left - px) <= CURSOR_SLACK &&
                   std::abs(cursor.top - py) <= CURSOR_SLACK;
        });
        SaveAs(name, shown.shot);
        EXPECT_TRUE(under) << name << ": the pointer at (" << px << ", " << py << ") of the part shown, the cursor "
                           << (cursor.Found() ? "drawn at " : "not drawn") << (cursor.Found() ? cursor : Box())
                           << " (pixels)";
    }

    // Clicks the middle of a rectangle of the part shown.
    void ClickIn(const Shown &shown, const Box &box)
    {
        m_display->Click(shown.window.x + shown.left + static_cast<int>((box.left + box.right) / 2),
                         shown.window.y + shown.top + static_cast<int>((box.top + box.bottom) / 2));
    }

    // A click on New Player where it is drawn opens the New Player screen.
    void ExpectNewPlayerPressed(const std::string &name)
    {
        Shown shown;
        Box button;
        ASSERT_TRUE(WaitUntil([&] { return Read(&shown) && FindNewPlayer(shown, &button); }))
            << name << ": New Player is not drawn";
        ClickIn(shown, button);
        const bool opened = WaitUntil([&] { return Read(&shown) && NewPlayerShown(shown); });
        SaveAs(name, shown.shot);
        EXPECT_TRUE(opened) << name << ": a click on New Player at " << button << " (pixels) did not open its screen";
    }

    // A click on the dark ground left of Exit Game, a button's width from
    // it, does nothing; then New Player, pressed where it is drawn, opens
    // its screen (so the first click, taken before, did not end the game).
    void ExpectClicksToLand(const std::string &name)
    {
        Shown shown;
        Box exit;
        ASSERT_TRUE(WaitUntil([&] { return Read(&shown) && FindExitGame(shown, &exit); }))
            << name << ": Exit Game is not drawn";
        ClickIn(shown, {exit.left - exit.Width(), exit.top, exit.left - 1, exit.bottom});
        ASSERT_NO_FATAL_FAILURE(ExpectNewPlayerPressed(name));
    }

    // Drags the window by its title bar, as a player would, until its
    // client area's left edge lies 64 pixels right of `x`.
    void DragWindowRightOf(int x)
    {
        XWindowRect window;
        ASSERT_TRUE(m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height));
        const int grab_x = window.x + window.width / 2, grab_y = window.y - 8;
        const int distance = x + 64 - window.x;
        m_display->MoveTo(grab_x, grab_y);
        m_display->Button(1, true);
        for (int step = 1; step <= 8; step++)
            m_display->MoveTo(grab_x + distance * step / 8, grab_y);
        m_display->Button(1, false);
        ASSERT_TRUE(WaitUntil([&] {
            return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) && window.x > x;
        })) << "the window was not dragged";
    }

    // The window maximised by the window manager, as its frame's button
    // does; answers the size it takes.
    void Maximise(int monitor_width, int *width, int *height)
    {
        ASSERT_TRUE(MaximiseWindow(m_display->Name(), m_window, true));
        XWindowRect window;
        ASSERT_TRUE(WaitUntil([&] {
            return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
                   window.width == monitor_width;
        })) << "the window was not maximised";
        *width = window.width;
        *height = window.height;
    }

    // The picture of a window maximised on a single screen the size of the
    // larger monitor, by a program started there; the program ends after.
    void TakeSingleScreenPicture(Picture *picture, int *width, int *height)
    {
        ASSERT_NO_FATAL_FAILURE(StartWindowed(CLIENT_WIDTH, CLIENT_HEIGHT));
        ASSERT_NO_FATAL_FAILURE(Maximise(OUTSIDE.width, width, height));
        ASSERT_NO_FATAL_FAILURE(TakePicture(*width, *height, picture, "MonitorsSingleScreen"));
        ASSERT_EQ(StopProgram(), 0);
    }

    // The game's cursor drawn with its tip under that point of the screen.
    bool CursorAt(int x, int y)
    {
        Shown shown;
        if (!Read(&shown))
            return false;
        const Box cursor = FindCursor(shown);
        return cursor.Found() && std::abs(cursor.left - (x - shown.window.x - shown.left)) <= CURSOR_SLACK &&
               std::abs(cursor.top - (y - shown.window.y - shown.top)) <= CURSOR_SLACK;
    }

    // No game cursor drawn between the title and the buttons' rows.
    bool NoCursorShown()
    {
        Shown shown;
        return Read(&shown) && !FindCursor(shown).Found();
    }

    // Rests the pointer at a point of the screen, and waits until the game
    // draws its cursor there: the game has heard it.
    void RestPointerAt(int x, int y)
    {
        m_display->MoveTo(x, y);
        ASSERT_TRUE(WaitUntil([&] { return CursorAt(x, y); })) << "the cursor is not drawn at (" << x << ", " << y
                                                                << ")";
    }

    // Has another program ask for the window at that point (or i3 move it
    // there, as its keys move a floating window), and waits until the
    // window manager has put it there: its frame's corner, so its client
    // area stands the frame's border and title bar (less than 64 pixels)
    // further in. The same frame keeps moves alike.
    void MoveWindowTo(int x, int y, bool by_i3 = false)
    {
        std::string answer;
        if (by_i3)
            ASSERT_TRUE(m_manager->I3Command("[id=" + std::to_string(m_window) + "] move position " +
                                                 std::to_string(x) + " px " + std::to_string(y) + " px",
                                             &answer))
                << answer;
        else
            ASSERT_TRUE(m_display->MoveLargestWindow(x, y));
        XWindowRect window;
        ASSERT_TRUE(WaitUntil([&] {
            return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) && window.x >= x &&
                   window.x < x + 64 && window.y >= y && window.y < y + 64;
        })) << "the window was not moved to (" << x << ", " << y << ")";
    }

    // The middle of the Players screen's New Player, in screen pixels.
    void FindNewPlayerOnScreen(int *x, int *y)
    {
        Shown shown;
        Box button;
        ASSERT_TRUE(WaitUntil([&] { return Read(&shown) && FindNewPlayer(shown, &button); }))
            << "New Player is not drawn";
        *x = shown.window.x + shown.left + static_cast<int>((button.left + button.right) / 2);
        *y = shown.window.y + shown.top + static_cast<int>((button.top + button.bottom) / 2);
    }

    // The pointer rests while the window moves under it, and a click
    // follows with no motion, at once or once the game has followed the
    // move: it acts on what is under the pointer now. Out: the pointer
    // rested on New Player, and the window moved down under it; nothing
    // opens. In: it rested on dark ground above New Player, and the window
    // moved up, which brought New Player under it; New Player opens. (The
    // game heard the pointer last where it stood before the move, and
    // knows of no motion since.)
    void ClickWithAStillPointer(bool by_i3, const std::string &name)
    {
        const int left = 200, top = 200, shift = 120;
        for (bool settled : {false, true}) {
            SCOPED_TRACE(settled ? "clicked once the game followed the move" : "clicked at once");
            const std::string row = name + (settled ? "Settled" : "AtOnce");
            int x = 0, y = 0;
            ASSERT_NO_FATAL_FAILURE(MoveWindowTo(left, top, by_i3));
            ASSERT_NO_FATAL_FAILURE(FindNewPlayerOnScreen(&x, &y));

            // Out. The pointer comes onto New Player from the ground above
            // it, where the game's cursor shows that the game hears it.
            ASSERT_NO_FATAL_FAILURE(RestPointerAt(x, y - shift));
            m_display->MoveTo(x, y);
            ASSERT_NO_FATAL_FAILURE(MoveWindowTo(left, top + shift, by_i3));
            if (settled)
                ASSERT_TRUE(WaitUntil([&] { return CursorAt(x, y); })) << "the game did not follow the move";
            m_display->Button(1, true);
            m_display->Button(1, false);
            // A motion after the click, drawn, tells that the game took the
            // click before it.
            ASSERT_NO_FATAL_FAILURE(RestPointerAt(x, y - 2 * shift));
            Shown shown;
            Box button;
            ASSERT_TRUE(Read(&shown));
            SaveAs(row + "Out", shown.shot);
            ASSERT_TRUE(FindNewPlayer(shown, &button) && !NewPlayerShown(shown))
                << "a click on the ground the window brought under the pointer opened New Player";

            // In.
            ASSERT_NO_FATAL_FAILURE(MoveWindowTo(left, top, by_i3));
            ASSERT_NO_FATAL_FAILURE(RestPointerAt(x, y - shift));
            ASSERT_NO_FATAL_FAILURE(MoveWindowTo(left, top - shift, by_i3));
            // The game draws its cursor under the pointer, on New Player,
            // below the band it is looked for in.
            if (settled)
                ASSERT_TRUE(WaitUntil([&] { return NoCursorShown(); })) << "the game did not follow the move";
            m_display->Button(1, true);
            m_display->Button(1, false);
            const bool opened = WaitUntil([&] { return Read(&shown) && NewPlayerShown(shown); });
            SaveAs(row + "In", shown.shot);
            ASSERT_TRUE(opened) << "a click on New Player, which the window brought under the pointer, did not open it";
            m_display->Key("Escape");
            ASSERT_TRUE(WaitUntil([&] { return Read(&shown) && FindNewPlayer(shown, &button); }))
                << "Escape did not go back to the Players screen";
        }
    }

    static void SaveAs(const std::string &name, const Screen &shot)
    {
        EXPECT_TRUE(XDisplay::SavePng(std::string(HW_SCREENSHOT_DIR) + "/" + name + ".png", shot)) << name;
    }

    std::unique_ptr<WindowManager> m_manager;
    unsigned long m_window = 0;
};

TEST_F(MonitorsE2eTest, OnTheLargerMonitorTheMaximisedWindowDrawsAsOnAScreenOfItsSizeAndAnswersUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({OUTSIDE}));
    Picture single;
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(TakeSingleScreenPicture(&single, &width, &height));

    ASSERT_TRUE(m_display->SetMonitors({LAPTOP, OUTSIDE})) << m_display->Error();
    ASSERT_NO_FATAL_FAILURE(StartWindowed(CLIENT_WIDTH, CLIENT_HEIGHT));
    ASSERT_NO_FATAL_FAILURE(DragWindowRightOf(LAPTOP.width));
    int maximised_width = 0, maximised_height = 0;
    ASSERT_NO_FATAL_FAILURE(Maximise(OUTSIDE.width, &maximised_width, &maximised_height));
    ASSERT_EQ(maximised_height, height);
    ASSERT_NO_FATAL_FAILURE(ExpectPicture(single, width, height, "MonitorsSecondMonitor"));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, "MonitorsSecondMonitorCursor"));
    ASSERT_NO_FATAL_FAILURE(ExpectClicksToLand("MonitorsSecondMonitorNewPlayer"));
}

// The window's device keeps a back buffer no larger than the screen; its
// frame, laid out for that buffer, is stretched over the window, and the
// pointer is taken through the same stretch.
TEST_F(MonitorsE2eTest, AWindowLargerThanItsScreenDrawsAsANormalOneAndAnswersUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({LAPTOP}));
    ASSERT_NO_FATAL_FAILURE(StartWindowed(CLIENT_WIDTH, CLIENT_HEIGHT));
    Picture normal;
    ASSERT_NO_FATAL_FAILURE(TakePicture(CLIENT_WIDTH, CLIENT_HEIGHT, &normal, "MonitorsNormalWindow"));

    ASSERT_TRUE(ResizeClientWindow(m_display->Name(), m_window, LARGER_WIDTH, LARGER_HEIGHT));
    ASSERT_NO_FATAL_FAILURE(ExpectPicture(normal, LARGER_WIDTH, LARGER_HEIGHT, "MonitorsLargerThanTheScreen"));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, "MonitorsLargerThanTheScreenCursor"));

    // Moved up by another program, it shows its lower part, with New Player.
    ASSERT_TRUE(m_display->MoveLargestWindow(0, LAPTOP.height - LARGER_HEIGHT));
    ASSERT_TRUE(WaitUntil([&] {
        Shown shown;
        Box button;
        return Read(&shown) && shown.top > 0 && FindNewPlayer(shown, &button);
    })) << "the window's lower part is not shown";
    ASSERT_NO_FATAL_FAILURE(ExpectNewPlayerPressed("MonitorsLargerThanTheScreenNewPlayer"));
}

TEST_F(MonitorsE2eTest, AClickWithAStillPointerActsOnWhatAnotherProgramMovedTheWindowUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({LAPTOP}));
    ASSERT_NO_FATAL_FAILURE(StartWindowed(800, 600));
    ClickWithAStillPointer(false, "MonitorsStillPointer");
}

TEST_F(MonitorsE2eTest, AClickWithAStillPointerActsOnWhatI3MovedAFloatingWindowUnder)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({LAPTOP}, true));
    Settings()->windowed_width = 800;
    Settings()->windowed_height = 600;
    FollowClientSize(800, 600);
    // i3 tiles the window over the screen, and gives it its own size once
    // it floats.
    ASSERT_TRUE(StartProgram(true, false));
    std::vector<ClientWindow> windows;
    ASSERT_TRUE(WaitUntil([&] {
        windows = ClientWindows(m_display->Name());
        return windows.size() == 1;
    })) << "the program shows no window";
    m_window = windows[0].id;
    std::string answer;
    ASSERT_TRUE(m_manager->I3Command("[id=" + std::to_string(m_window) + "] floating enable", &answer)) << answer;
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    ClickWithAStillPointer(true, "MonitorsStillPointerI3");
}

// A desktop made larger while the program runs (a monitor's mode changed,
// as the desktop's display settings change it) is taken at the next change
// of the window's size.
TEST_F(MonitorsE2eTest, AScreenThatGrewWhileTheProgramRanIsTakenWhenTheWindowIsMaximised)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({OUTSIDE}));
    Picture single;
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(TakeSingleScreenPicture(&single, &width, &height));

    ASSERT_TRUE(m_display->SetMonitors({SMALL})) << m_display->Error();
    ASSERT_NO_FATAL_FAILURE(StartWindowed(800, 600));
    ASSERT_TRUE(m_display->SetMonitors({OUTSIDE})) << m_display->Error();
    int maximised_width = 0, maximised_height = 0;
    ASSERT_NO_FATAL_FAILURE(Maximise(OUTSIDE.width, &maximised_width, &maximised_height));
    ASSERT_EQ(maximised_height, height);
    ASSERT_NO_FATAL_FAILURE(ExpectPicture(single, width, height, "MonitorsGrownScreen"));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, "MonitorsGrownScreenCursor"));
    ASSERT_NO_FATAL_FAILURE(ExpectClicksToLand("MonitorsGrownScreenNewPlayer"));
}

// Without a window manager no one gives the full-screen window its
// monitor's place and size but the program: Alt+Enter on a window on the
// second monitor covers that monitor with a picture drawn for it, and
// leaves the monitors as they were; Alt+Enter again gives back the window
// the player had, at the first monitor's top left: its size, and its
// picture. (With no manager, the keys go to the window under the pointer.)
TEST_F(MonitorsE2eTest, WithoutAWindowManagerFullScreenCoversTheMonitorTheWindowStoodOn)
{
    const int width = 800, height = 600;
    m_display.reset();
    m_display = std::make_unique<XDisplay>(std::vector<XMonitorSize>{LAPTOP, OUTSIDE},
                                           std::filesystem::absolute("xorg").string());
    ASSERT_TRUE(m_display->Ok()) << m_display->Error();
    const std::vector<XWindowRect> monitors = m_display->Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    Settings()->windowed_width = width;
    Settings()->windowed_height = height;
    FollowClientSize(width, height);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    const int left = LAPTOP.width + 120;
    ASSERT_TRUE(m_display->MoveLargestWindow(left, 40));
    XWindowRect window;
    ASSERT_TRUE(WaitUntil([&] {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) && window.x == left;
    })) << "the window was not moved onto the second monitor";
    Picture windowed, picture;
    ASSERT_NO_FATAL_FAILURE(TakePicture(width, height, &windowed, "MonitorsNoManagerWindow"));

    m_display->KeyWith("Alt_L", "Return");
    ASSERT_TRUE(WaitUntil([&] {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) &&
               window.x == LAPTOP.width && window.y == 0 && window.width == OUTSIDE.width &&
               window.height == OUTSIDE.height;
    })) << "full screen stands at (" << window.x << ", " << window.y << "), " << window.width << " x "
        << window.height << ", not over the second monitor";
    ASSERT_NO_FATAL_FAILURE(TakePicture(OUTSIDE.width, OUTSIDE.height, &picture, "MonitorsNoManagerFullScreen",
                                        FIRST_PICTURE_SECONDS));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, "MonitorsNoManagerFullScreenCursor"));
    const std::vector<XWindowRect> now = m_display->Monitors();
    ASSERT_EQ(now.size(), monitors.size());
    for (size_t i = 0; i < now.size(); i++)
        EXPECT_TRUE(now[i].x == monitors[i].x && now[i].width == monitors[i].width &&
                    now[i].height == monitors[i].height)
            << "monitor " << i << " is " << now[i].width << " x " << now[i].height << " at " << now[i].x;

    m_display->KeyWith("Alt_L", "Return");
    ASSERT_TRUE(WaitUntil([&] {
        return m_display->LargestWindow(&window.x, &window.y, &window.width, &window.height) && window.x == 0 &&
               window.y == 0 && window.width == width && window.height == height;
    })) << "Alt+Enter again gave " << window.width << " x " << window.height << " at (" << window.x << ", "
        << window.y << "), not the window of " << width << " x " << height << " at the top left";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture(windowed, width, height, "MonitorsNoManagerBack", FIRST_PICTURE_SECONDS));
}

// Where the window stands when the player presses Alt+Enter: under i3 or
// openbox, on the first monitor or the second, tiled by i3 or floating.
struct Placement {
    const char *name;
    bool i3;
    size_t monitor;
    bool floating;
};

std::ostream &operator<<(std::ostream &out, const Placement &placement)
{
    return out << placement.name;
}

// What the desktop holds of the program's window at one moment.
struct ProgramWindow {
    unsigned long id = 0, active = 0, focus = 0;
    XWindowRect rect;
    bool full_screen = false;
    // The window manager has given it the focus, and the X server sends
    // it the keys.
    bool HasTheKeyboard() const { return id != 0 && active == id && focus == id; }
};

std::string Describe(const XWindowRect &rect)
{
    return std::to_string(rect.width) + " x " + std::to_string(rect.height) + " at (" + std::to_string(rect.x) +
           ", " + std::to_string(rect.y) + ")";
}

std::ostream &operator<<(std::ostream &out, const ProgramWindow &window)
{
    if (!window.id)
        return out << "no single window of the program's listed";
    return out << "window " << window.id << ", " << Describe(window.rect)
               << (window.full_screen ? ", full screen" : "") << ", the active window " << window.active
               << ", the keyboard's focus " << window.focus;
}

bool SameRect(const XWindowRect &a, const XWindowRect &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Inside(const XWindowRect &window, const XWindowRect &monitor)
{
    return window.x >= monitor.x && window.y >= monitor.y && window.x + window.width <= monitor.x + monitor.width &&
           window.y + window.height <= monitor.y + monitor.height;
}

std::string Describe(const std::vector<XWindowRect> &monitors)
{
    std::ostringstream out;
    for (const XWindowRect &monitor : monitors)
        out << "[" << Describe(monitor) << "] ";
    return out.str();
}

// A full-screen window's life on two monitors: where it stands and what it
// draws, looked at as the desktop has it.
class FullScreenOnMonitors : public MonitorsE2eTest {
protected:
    // The program's window as the manager lists it now, looked up afresh:
    // the program makes a new one at each switch. No id when the manager
    // lists none of the program's, or more than one, or it is not shown.
    ProgramWindow Look()
    {
        ProgramWindow window;
        std::vector<unsigned long> listed;
        for (const ClientWindow &client : ClientWindows(m_display->Name()))
            if (client.program == "HiveWatcher")
                listed.push_back(client.id);
        if (listed.size() != 1)
            return window;
        for (const XWindowDetails &shown : m_display->ShownWindowDetails())
            if (shown.id == listed[0]) {
                window.id = shown.id;
                window.rect = shown.rect;
            }
        WindowState state;
        if (!window.id || !ReadWindowState(m_display->Name(), window.id, &state))
            return ProgramWindow();
        window.full_screen = state.Has("_NET_WM_STATE_FULLSCREEN");
        window.active = ActiveWindow(m_display->Name());
        window.focus = InputFocusWindow(m_display->Name());
        return window;
    }

    // Waits until the program's window holds a condition; answers it as
    // it was then.
    ProgramWindow WaitForWindow(const std::function<bool(const ProgramWindow &)> &condition, const std::string &what,
                                double seconds = WAIT_SECONDS)
    {
        ProgramWindow window;
        const bool held = WaitUntil(
            [&] {
                window = Look();
                return condition(window);
            },
            seconds);
        if (!held) {
            const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
            std::string shot = std::string("Failed-") + test->name() + "-Window";
            std::replace(shot.begin(), shot.end(), '/', '-');
            SaveScreen(shot);
            ADD_FAILURE() << what << "; last seen: " << window << " (the screen in " << shot << ".png)";
        }
        return window;
    }

    // Starts the program and waits for its window, as long as a start may
    // take. The pointer waits at the bottom of the first monitor, below
    // the title and the logo of a window that may open there, so a cursor
    // drawn where it is never passes for either of them.
    void StartAndLook(ProgramWindow *window)
    {
        ASSERT_TRUE(StartProgram(true, false));
        const XWindowRect first = m_display->Monitors().front();
        m_display->MoveTo(first.x + first.width / 2, first.y + first.height - 4);
        *window = WaitForWindow([](const ProgramWindow &w) { return w.id != 0; }, "the program shows no window", 60);
        ASSERT_NE(window->id, 0u);
    }

    void ExpectMonitorsAsBefore(const std::vector<XWindowRect> &before, const std::string &when)
    {
        const std::vector<XWindowRect> now = m_display->Monitors();
        EXPECT_TRUE(now.size() == before.size() && std::equal(now.begin(), now.end(), before.begin(), SameRect))
            << when << ": the monitors were " << Describe(before) << "and are " << Describe(now);
    }

    // The picture of the Players screen full screen on a single monitor of
    // that size, by a program started so; the program ends after.
    void TakeFullScreenPicture(const XMonitorSize &size, Picture *picture, const std::string &name)
    {
        Settings()->windowed = 0;
        Settings()->full_screen_width = size.width;
        Settings()->full_screen_height = size.height;
        ProgramWindow window;
        ASSERT_NO_FATAL_FAILURE(StartAndLook(&window));
        ASSERT_NO_FATAL_FAILURE(TakePicture(size.width, size.height, picture, name, FIRST_PICTURE_SECONDS));
        ASSERT_EQ(StopProgram(), 0);
        Settings()->windowed = 1;
    }

    // Starts the program in a window, puts the window where the case has
    // it, and waits until it stands there with the keyboard; answers it.
    void StartPlaced(const Placement &placement, const XWindowRect &monitor, ProgramWindow *window)
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLook(window));
        if (placement.monitor == 1 && placement.i3) {
            const std::string criteria = "[id=" + std::to_string(window->id) + "] ";
            std::string answer;
            ASSERT_TRUE(m_manager->I3Command(criteria + "move container to output right", &answer)) << answer;
            ASSERT_TRUE(m_manager->I3Command(criteria + "focus", &answer)) << answer;
            if (placement.floating)
                ASSERT_TRUE(m_manager->I3Command(
                    criteria + "floating enable, resize set 1276 px 980 px, move position 1400 px 40 px", &answer))
                    << answer;
        } else if (placement.monitor == 1) {
            ASSERT_NO_FATAL_FAILURE(DragWindowRightOf(monitor.x));
        }
        // Tiled, it takes the monitor's width; floating, the size asked for
        // with room for its frame.
        *window = WaitForWindow(
            [&](const ProgramWindow &w) {
                const bool tiled = w.rect.width >= monitor.width - 8;
                const bool floating = w.rect.x >= 1400 && w.rect.width <= 1276 && w.rect.height <= 980;
                return w.HasTheKeyboard() && Inside(w.rect, monitor) &&
                       (!placement.i3 || (placement.floating ? floating : tiled));
            },
            "the window never stood on the monitor with the keyboard");
        ASSERT_FALSE(HasFailure());
    }

    void TakeSettledPicture(Picture *picture, XWindowRect *size, const std::string &name);

    // Starts the program in a window on the second monitor, under i3 or
    // openbox, and makes it full screen there with Alt+Enter; answers the
    // full-screen window and the picture it draws at the monitor's size.
    void FullScreenOnTheSecond(bool i3, const std::string &name, ProgramWindow *window, Picture *picture)
    {
        const XWindowRect second = m_display->Monitors().back();
        ASSERT_NO_FATAL_FAILURE(StartPlaced(Placement{"", i3, 1, false}, second, window));
        m_display->KeyWith("Alt_L", "Return");
        *window = WaitForWindow([&](const ProgramWindow &w) { return w.full_screen && SameRect(w.rect, second); },
                                "Alt+Enter gave no full-screen window over the second monitor");
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(TakePicture(second.width, second.height, picture, name, FIRST_PICTURE_SECONDS));
    }

    // Waits until the game has held the keyboard for half a second: the
    // program hears of a focus change once it has stood 0.2 s, so a player
    // turning away sooner would take from the game a focus it never heard
    // it had.
    void HoldTheKeyboard()
    {
        auto focused_since = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            if (!Look().HasTheKeyboard())
                focused_since = now;
            return now - focused_since >= std::chrono::milliseconds(500);
        })) << "the game never held the keyboard";
    }

    // Waits until the window shows the Players screen's title and logo
    // where `expected` (a picture taken at the window's size) has them, and
    // draws its cursor under the pointer: a frame drawn now, not one held
    // from before.
    void ExpectDrawn(const ProgramWindow &window, const Picture &expected, const std::string &name)
    {
        ASSERT_NO_FATAL_FAILURE(
            ExpectPicture(expected, window.rect.width, window.rect.height, name, FIRST_PICTURE_SECONDS));
        ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, name + "Cursor"));
        SaveScreen(name + "Desktop");
    }
};

// The picture of a window whose manager may still size it after it shows
// (i3 tiles a new window, and gives it its title bar, once it is mapped):
// waits until the window's size and its title and logo, centred, hold for
// a short span, with the pointer parked below them at each size it takes;
// answers them.
void FullScreenOnMonitors::TakeSettledPicture(Picture *picture, XWindowRect *size, const std::string &name)
{
    Shown shown;
    XWindowRect parked;
    Picture first;
    double since = -1;
    const bool still = WaitUntil(
        [&] {
            if (!Read(&shown))
                return false;
            if (!SameRect(shown.window, parked)) {
                parked = shown.window;
                m_display->MoveTo(shown.window.x + shown.window.width / 2, shown.window.y + shown.window.height - 8);
                since = -1;
                return false;
            }
            *picture = Measure(shown);
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            if (!Centred(*picture)) {
                since = -1;
                return false;
            }
            if (since < 0 || !Alike(picture->title, first.title, 1, 0) || !Alike(picture->logo, first.logo, 1, 0)) {
                first = *picture;
                since = now;
                return false;
            }
            return now - since >= SHORT_STILL_SECONDS;
        },
        FIRST_PICTURE_SECONDS);
    SaveAs(still ? name : "Failed-" + name, shown.shot);
    ASSERT_TRUE(still) << name << ": no still picture, the last at " << Describe(shown.window) << ": " << *picture
                       << " (game units of the window)";
    *size = shown.window;
}

class MonitorsFullScreenE2eTest : public FullScreenOnMonitors, public testing::WithParamInterface<Placement> {};

// An 800 x 600 window (i3 tiles it, or gives the floating one its own size)
// comes back at the size it had, at the first monitor's top left.
TEST_P(MonitorsFullScreenE2eTest, AltEnterGivesAFullScreenWindowOverItsMonitorWithTheKeyboardAndBack)
{
    const Placement &placement = GetParam();
    const std::string name = std::string("MonitorsFullScreen") + placement.name;
    const XMonitorSize sizes[] = {LAPTOP, OUTSIDE};
    const XMonitorSize &size = sizes[placement.monitor];
    ASSERT_NO_FATAL_FAILURE(StartDesktop({size}, placement.i3));
    Picture single;
    ASSERT_NO_FATAL_FAILURE(TakeFullScreenPicture(size, &single, name + "SingleScreen"));

    ASSERT_TRUE(m_display->SetMonitors({LAPTOP, OUTSIDE})) << m_display->Error();
    const std::vector<XWindowRect> monitors = m_display->Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    const XWindowRect monitor = monitors[placement.monitor];
    Settings()->windowed_width = 800;
    Settings()->windowed_height = 600;
    ProgramWindow window;
    ASSERT_NO_FATAL_FAILURE(StartPlaced(placement, monitor, &window));
    // The pointer rests over the window, below the title and the logo.
    Picture before;
    XWindowRect placed;
    ASSERT_NO_FATAL_FAILURE(TakeSettledPicture(&before, &placed, name + "Window"));

    m_display->KeyWith("Alt_L", "Return");
    const ProgramWindow full = WaitForWindow(
        [&](const ProgramWindow &w) { return w.full_screen && w.HasTheKeyboard() && SameRect(w.rect, monitor); },
        "Alt+Enter gave no full-screen window over " + std::to_string(monitor.width) + " x " +
            std::to_string(monitor.height) + " at (" + std::to_string(monitor.x) + ", 0) with the keyboard");
    ExpectMonitorsAsBefore(monitors, "in full screen");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ExpectDrawn(full, single, name + "FullScreen"));

    m_display->KeyWith("Alt_L", "Return");
    WaitForWindow(
        [&](const ProgramWindow &w) {
            return !w.full_screen && w.HasTheKeyboard() && !SameRect(w.rect, monitor) && w.rect.width > 0;
        },
        "Alt+Enter again gave no window with the keyboard");
    ExpectMonitorsAsBefore(monitors, "back in a window");
    ASSERT_FALSE(HasFailure());
    Picture after;
    XWindowRect settled;
    ASSERT_NO_FATAL_FAILURE(TakeSettledPicture(&after, &settled, name + "Back"));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(80, 250, name + "BackCursor"));
    SaveScreen(name + "BackDesktop");
    if (!placement.i3)
        EXPECT_TRUE(settled.width == placed.width && settled.height == placed.height && settled.x < monitors[0].width)
            << name << ": the window was " << Describe(placed) << " and came back " << Describe(settled);
    // A window of the size it had before the switch draws as it did.
    if (settled.width == placed.width && settled.height == placed.height)
        EXPECT_TRUE(Matches(after, before, {0, 0, 639, 479}))
            << name << ": back at " << Describe(settled) << " the window shows " << after << " where " << before
            << " is right (game units of the window)";
}

INSTANTIATE_TEST_SUITE_P(, MonitorsFullScreenE2eTest,
                         testing::Values(Placement{"I3TiledOnTheFirst", true, 0, false},
                                         Placement{"I3TiledOnTheSecond", true, 1, false},
                                         Placement{"I3FloatingOnTheSecond", true, 1, true},
                                         Placement{"OpenboxOnTheSecond", false, 1, false}),
                         [](const testing::TestParamInfo<Placement> &info) { return info.param.name; });

// What becomes of the second monitor while the game is full screen on it:
// turned off (a laptop taken from its dock; the window manager moves the
// window onto the laptop's screen), or given another mode in the desktop's
// display settings. The monitors after the change, the one the window then
// covers, and the manager: openbox, or i3, which takes the keyboard to its
// primary monitor at any change of the monitors, so that the game, left
// without it, lets go of its device until the player turns back to it.
struct MonitorChange {
    const char *name;
    std::vector<XMonitorSize> monitors;
    size_t covered;
    bool i3;
};

std::ostream &operator<<(std::ostream &out, const MonitorChange &change)
{
    return out << change.name;
}

class MonitorsChangedE2eTest : public FullScreenOnMonitors, public testing::WithParamInterface<MonitorChange> {};

// The full-screen window takes the size its monitor now has: it draws the
// picture a program started full screen at that size draws, its cursor
// under the pointer up to the right edge, and a click on Exit Game, where
// it is drawn at the bottom right, ends the game.
TEST_P(MonitorsChangedE2eTest, FullScreenOnTheSecondMonitorFollowsItsChangeInPictureAndPointer)
{
    const MonitorChange &change = GetParam();
    const std::string name = std::string("MonitorsChanged") + change.name;
    ASSERT_NO_FATAL_FAILURE(StartDesktop({LAPTOP}, change.i3));
    Picture single;
    ASSERT_NO_FATAL_FAILURE(TakeFullScreenPicture(LAPTOP, &single, name + "SingleScreen"));

    ASSERT_TRUE(m_display->SetMonitors({LAPTOP, OUTSIDE})) << m_display->Error();
    ProgramWindow window;
    Picture full;
    ASSERT_NO_FATAL_FAILURE(FullScreenOnTheSecond(change.i3, name + "FullScreen", &window, &full));

    ASSERT_TRUE(m_display->SetMonitors(change.monitors)) << m_display->Error();
    const XWindowRect covered = m_display->Monitors()[change.covered];
    window = WaitForWindow([&](const ProgramWindow &w) { return w.full_screen && SameRect(w.rect, covered); },
                           "the full-screen window did not come to cover " + Describe(covered));
    ASSERT_FALSE(HasFailure());
    if (change.i3)
        ASSERT_TRUE(ActivateWindow(m_display->Name(), window.id));
    WaitForWindow(
        [&](const ProgramWindow &w) { return w.full_screen && w.HasTheKeyboard() && SameRect(w.rect, covered); },
        "the full-screen window over " + Describe(covered) + " does not have the keyboard");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(
        ExpectPicture(single, covered.width, covered.height, name + "Picture", FIRST_PICTURE_SECONDS));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(600, 250, name + "Cursor"));
    SaveScreen(name + "Desktop");

    Shown shown;
    Box exit;
    ASSERT_TRUE(WaitUntil([&] { return Read(&shown) && FindExitGame(shown, &exit); }))
        << name << ": Exit Game is not drawn";
    ClickIn(shown, exit);
    EXPECT_EQ(WaitForExit(), 0) << name << ": a click on Exit Game at " << exit << " (pixels) did not end the game";
}

INSTANTIATE_TEST_SUITE_P(, MonitorsChangedE2eTest,
                         testing::Values(MonitorChange{"TurnedOff", {LAPTOP}, 0, false},
                                         MonitorChange{"ModeChanged", {LAPTOP, LAPTOP}, 1, false},
                                         MonitorChange{"ModeChangedUnderI3", {LAPTOP, LAPTOP}, 1, true}),
                         [](const testing::TestParamInfo<MonitorChange> &info) { return info.param.name; });

// Another program taking the focus from the game full screen on the second
// monitor is a real switch: the game lets go of its device and is
// minimised, full screen as it stands; brought back, it covers its monitor
// again with the keyboard and draws there, its cursor under the pointer.
class MonitorsFullScreenLeftE2eTest : public FullScreenOnMonitors {};

TEST_F(MonitorsFullScreenLeftE2eTest, AGameLeftForAnotherProgramComesBackFullScreenOverItsMonitor)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop({LAPTOP, OUTSIDE}));
    const XWindowRect second = m_display->Monitors().back();
    ProgramWindow window;
    Picture full;
    ASSERT_NO_FATAL_FAILURE(FullScreenOnTheSecond(false, "MonitorsFullScreenLeft", &window, &full));
    ASSERT_NO_FATAL_FAILURE(HoldTheKeyboard());

    {
        OtherProgramWindow other(m_display->Name());
        ASSERT_TRUE(other.Ok());
        EXPECT_TRUE(WaitUntil([&] {
            WindowState state;
            return ReadWindowState(m_display->Name(), window.id, &state) && state.iconic;
        })) << "the game was not minimised";
        SaveScreen("MonitorsFullScreenLeftAway");
    }
    ASSERT_TRUE(ActivateWindow(m_display->Name(), window.id));
    WaitForWindow(
        [&](const ProgramWindow &w) { return w.full_screen && w.HasTheKeyboard() && SameRect(w.rect, second); },
        "the game came back as no full-screen window over the second monitor with the keyboard");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(
        ExpectPicture(full, OUTSIDE.width, OUTSIDE.height, "MonitorsFullScreenLeftBack", FIRST_PICTURE_SECONDS));
    ASSERT_NO_FATAL_FAILURE(ExpectCursorUnder(560, 250, "MonitorsFullScreenLeftBackCursor"));
}

// A full-screen game left and come back to on a desktop of one 1920 x 1080
// monitor. Under i3 the player shows the second workspace and the first
// again (Win+2, Win+1), and i3 ignores the game's minimise; under openbox
// another program's window takes the focus, the game is minimised, and the
// manager brings it back. The game's full-screen size is the monitor's own,
// taken with Alt+Enter from its window, or a smaller mode it starts at, which
// the monitor takes while the game is full screen.
struct Leaving {
    const char *name;
    bool i3;
    XMonitorSize full_screen;
};

std::ostream &operator<<(std::ostream &out, const Leaving &leaving)
{
    return out << leaving.name;
}

class MonitorsFullScreenAwayE2eTest : public FullScreenOnMonitors, public testing::WithParamInterface<Leaving> {};

// While the player is away the game gives the desktop its screen: the
// window out of full screen (minimised under openbox), the monitor at its
// own mode. Back, the game covers the monitor full screen again at its
// mode, with the keyboard, and draws the picture a program started full
// screen at that size draws, its cursor under the pointer.
TEST_P(MonitorsFullScreenAwayE2eTest, AFullScreenGameLeftAndComeBackToIsFullScreenAgain)
{
    const Leaving &leaving = GetParam();
    const std::string name = std::string("MonitorsFullScreenAway") + leaving.name;
    ASSERT_NO_FATAL_FAILURE(StartDesktop({OUTSIDE}, leaving.i3));
    const std::vector<XWindowRect> desktop = m_display->Monitors();
    ASSERT_EQ(desktop.size(), 1u);
    // The one monitor covers that rectangle.
    const auto monitor_is = [&](const XWindowRect &rect) {
        const std::vector<XWindowRect> monitors = m_display->Monitors();
        return monitors.size() == 1 && SameRect(monitors.front(), rect);
    };
    Picture single;
    ASSERT_NO_FATAL_FAILURE(TakeFullScreenPicture(leaving.full_screen, &single, name + "SingleScreen"));
    ASSERT_TRUE(monitor_is(desktop.front())) << "the program that took the picture left the monitor "
                                             << Describe(m_display->Monitors());

    ProgramWindow window;
    const bool own_mode = leaving.full_screen.width == OUTSIDE.width && leaving.full_screen.height == OUTSIDE.height;
    if (own_mode) {
        ASSERT_NO_FATAL_FAILURE(StartPlaced(Placement{"", leaving.i3, 0, false}, desktop.front(), &window));
        m_display->KeyWith("Alt_L", "Return");
    } else {
        Settings()->windowed = 0;
        Settings()->full_screen_width = leaving.full_screen.width;
        Settings()->full_screen_height = leaving.full_screen.height;
        ASSERT_NO_FATAL_FAILURE(StartAndLook(&window));
    }
    const XWindowRect covered = {0, 0, leaving.full_screen.width, leaving.full_screen.height};
    const auto full_screen_with_the_keyboard = [&](const ProgramWindow &w) {
        return w.full_screen && w.HasTheKeyboard() && SameRect(w.rect, covered) && monitor_is(covered);
    };
    window = WaitForWindow(full_screen_with_the_keyboard,
                           "no full-screen window over the monitor at " + Describe(covered) + " with the keyboard");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ExpectDrawn(window, single, name + "FullScreen"));
    ASSERT_NO_FATAL_FAILURE(HoldTheKeyboard());

    std::unique_ptr<OtherProgramWindow> other;
    if (leaving.i3) {
        m_display->KeyWith("Super_L", "2");
    } else {
        other = std::make_unique<OtherProgramWindow>(m_display->Name());
        ASSERT_TRUE(other->Ok());
    }
    const unsigned long id = window.id;
    WindowState away;
    EXPECT_TRUE(WaitUntil([&] {
        return ReadWindowState(m_display->Name(), id, &away) && !away.Has("_NET_WM_STATE_FULLSCREEN") &&
               (leaving.i3 || away.iconic) && InputFocusWindow(m_display->Name()) != id && monitor_is(desktop.front());
    })) << "away, the game did not give the desktop its screen back: " << (away.iconic ? "minimised" : "not minimised")
        << (away.Has("_NET_WM_STATE_FULLSCREEN") ? ", full screen" : "") << ", the monitor "
        << Describe(m_display->Monitors());
    SaveScreen(name + "Away");
    ASSERT_FALSE(HasFailure());

    if (leaving.i3) {
        m_display->KeyWith("Super_L", "1");
    } else {
        other.reset();
        ASSERT_TRUE(ActivateWindow(m_display->Name(), id));
    }
    window = WaitForWindow(full_screen_with_the_keyboard,
                           "back, the game is no full-screen window over the monitor at " + Describe(covered) +
                               " with the keyboard");
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ExpectDrawn(window, single, name + "Back"));
}

INSTANTIATE_TEST_SUITE_P(, MonitorsFullScreenAwayE2eTest,
                         testing::Values(Leaving{"I3", true, OUTSIDE}, Leaving{"I3ModeChanged", true, LAPTOP},
                                         Leaving{"OpenboxModeChanged", false, LAPTOP}),
                         [](const testing::TestParamInfo<Leaving> &info) { return info.param.name; });

} // namespace
