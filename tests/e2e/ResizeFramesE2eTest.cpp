// Every frame shown while the window changes size, on a desktop with a
// window manager (openbox on the test's own 1280 x 1024 X server): the
// Players screen's title and logo are drawn at the size right for the
// window they are shown in, or still stand as the last frame drawn before
// the change, with the window's new part black until a frame fills it;
// never enlarged or shrunk by a frame laid out for one size and shown at
// another. The window is resized from 800 x 600 to 1024 x 768, and
// maximised and restored again and again, with the screen read as fast as
// it can be read throughout; every wrong shot is saved as
// ResizeFrames*.png. A frame is held only while the size is on its way to
// the program: a window larger than the screen, and one sized while
// minimised, go on showing new frames once they stand at their size.
#include "tests/e2e/E2eDesktop.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/PlayersPicture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

constexpr int DESKTOP_WIDTH = 1280, DESKTOP_HEIGHT = 1024;
constexpr int START_WIDTH = 800, START_HEIGHT = 600;

// The part of a shot beyond `width` x `height` black (every other pixel
// of every other row read): a window that grew shows nothing there but
// black until it draws at its new size, no picture the screen had before.
bool BlackBeyond(const Screen &shot, int width, int height)
{
    for (int y = 0; y < shot.height; y += 2)
        for (int x = y < height ? width : 0; x < shot.width; x += 2) {
            const uint32_t rgb = shot.At(x, y);
            if (((rgb >> 16) & 0xff) > 24 || ((rgb >> 8) & 0xff) > 24 || (rgb & 0xff) > 24)
                return false;
        }
    return true;
}

// What a shot shows of the title and the logo.
enum class Verdict {
    NONE,  // neither (a black frame, or a switch's fade)
    RIGHT, // each of them drawn where it belongs at the window's size
    HELD,  // the last right frame, still shown where it stood at the top left
    WRONG,
};

// A shot of the program's client area, with what it shows.
struct Frame {
    Screen shot;
    Box title, logo;
};

// The title and the logo as a frame shows them, above the buttons' rows
// (the lowest quarter).
Frame Measure(Screen shot)
{
    Frame frame;
    frame.title = FindColour(shot, TitleOrange, shot.width, shot.height * 3 / 4);
    frame.logo = FindColour(shot, LogoGreen, shot.width, shot.height * 3 / 4);
    frame.shot = std::move(shot);
    return frame;
}

class ResizeFramesE2eTest : public E2eDesktopTest {
protected:
    ResizeFramesE2eTest() : E2eDesktopTest(DESKTOP_WIDTH, DESKTOP_HEIGHT, 0) {}

    // Starts the program in an 800 x 600 window on the Players screen, and
    // takes the title's and the logo's places there, in game units, as
    // right at every size, and its window as the manager lists it.
    void StartAt800()
    {
        Settings()->windowed_width = START_WIDTH;
        Settings()->windowed_height = START_HEIGHT;
        FollowClientSize(START_WIDTH, START_HEIGHT);
        ASSERT_TRUE(StartProgram());
        Frame frame;
        ASSERT_TRUE(WaitUntil([&] {
            return Read(&frame) && frame.shot.width == START_WIDTH && PlayersScreenDrawn(frame.shot) &&
                   frame.title.Found() && frame.logo.Found();
        }));
        SaveAs("ResizeFramesStart", frame.shot);
        m_title_units = InUnits(frame.title, START_WIDTH, START_HEIGHT);
        m_logo_units = InUnits(frame.logo, START_WIDTH, START_HEIGHT);
        m_last_right = frame;
        const std::vector<ClientWindow> windows = ClientWindows(m_display->Name());
        ASSERT_EQ(windows.size(), 1u);
        m_window = windows[0].id;
    }

    // Reads the program's client area at once; false when the window is
    // not shown, or changed its size or place while it was read.
    bool Read(Frame *frame)
    {
        XWindowRect before, after;
        Screen shot;
        if (!m_display->LargestWindow(&before.x, &before.y, &before.width, &before.height) ||
            !m_display->Capture(&shot, before.x, before.y, before.width, before.height) ||
            !m_display->LargestWindow(&after.x, &after.y, &after.width, &after.height) || after.x != before.x ||
            after.y != before.y || after.width != before.width || after.height != before.height)
            return false;
        *frame = Measure(std::move(shot));
        return true;
    }

    Verdict Judge(const Frame &frame) const
    {
        const Frame &last = m_last_right;
        if (!frame.title.Found() && !frame.logo.Found())
            return Verdict::NONE;
        const int width = frame.shot.width, height = frame.shot.height;
        const auto right = [&](const Box &found, const Box &units) {
            return !found.Found() || Alike(InUnits(found, width, height), units, 3, 0.03);
        };
        if (right(frame.title, m_title_units) && right(frame.logo, m_logo_units))
            return Verdict::RIGHT;
        // The last right frame where it stood, and black beside it where
        // the window grew.
        const int kept_width = std::min(width, last.shot.width);
        const int kept_height = std::min(height, last.shot.height * 3 / 4);
        // Each is measured on the part both shots show alike: a picture cut
        // to a sliver there is as absent from one as from the other.
        const auto held = [&](bool (*colour)(uint32_t)) {
            const Box now = FindColour(frame.shot, colour, kept_width, kept_height);
            const Box kept = FindColour(last.shot, colour, kept_width, kept_height);
            return kept.Found() ? Alike(now, kept, 3, 0.03) : !now.Found();
        };
        if (held(TitleOrange) && held(LogoGreen) &&
            BlackBeyond(frame.shot, last.shot.width, last.shot.height))
            return Verdict::HELD;
        return Verdict::WRONG;
    }

    // Watches every frame from a change of the window's size (just asked
    // for) until five frames in a row are right at a size other than the
    // one before: each must be right at its size or the last right frame
    // held. The wrong ones are saved (the first few of the test), and one
    // held and one right frame of the step when `keep` is set. Answers the
    // new size.
    void Watch(const std::string &step, bool keep, int *width, int *height)
    {
        const int old_width = m_last_right.shot.width, old_height = m_last_right.shot.height;
        int shots = 0, in_a_row = 0, counts[4] = {};
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(WAIT_SECONDS);
        while (in_a_row < 5 && std::chrono::steady_clock::now() < end && ProgramRunning()) {
            Frame frame;
            if (!Read(&frame))
                continue;
            shots++;
            const Verdict verdict = Judge(frame);
            counts[static_cast<int>(verdict)]++;
            const bool resized = frame.shot.width != old_width || frame.shot.height != old_height;
            in_a_row = verdict == Verdict::RIGHT && resized ? in_a_row + 1 : 0;
            if (verdict == Verdict::RIGHT)
                m_last_right = frame;
            if (verdict == Verdict::WRONG) {
                ADD_FAILURE() << step << ": shot " << shots << " at " << frame.shot.width << " x "
                              << frame.shot.height << " shows the title at " << frame.title << " and the logo at "
                              << frame.logo << " (pixels), neither right at its size nor the last right frame (with black where the window grew)";
                if (m_wrong++ < 5)
                    SaveAs("ResizeFrames" + step + "Wrong" + std::to_string(m_wrong), frame.shot);
            } else if (keep && counts[static_cast<int>(verdict)] == 1 && verdict != Verdict::NONE) {
                SaveAs("ResizeFrames" + step + (verdict == Verdict::RIGHT ? "Right" : "Held"), frame.shot);
            }
        }
        ASSERT_EQ(in_a_row, 5) << step << ": the program never drew right at a new size";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %d shots in %.2f s, %d right, %d held, %d none, %d wrong; %d x %d\n", step.c_str(), shots,
                    seconds, counts[static_cast<int>(Verdict::RIGHT)], counts[static_cast<int>(Verdict::HELD)],
                    counts[static_cast<int>(Verdict::NONE)], counts[static_cast<int>(Verdict::WRONG)],
                    m_last_right.shot.width, m_last_right.shot.height);
        *width = m_last_right.shot.width;
        *height = m_last_right.shot.height;
    }

    // The part of the program's client area the screen shows (all of it
    // unless the window is larger than the screen), read at once, with the
    // client area's size; false when the window is not shown.
    bool ReadShown(Screen *shot, int *width, int *height)
    {
        int x = 0, y = 0;
        if (!m_display->LargestWindow(&x, &y, width, height) || x < 0 || y < 0)
            return false;
        const int shown_width = std::min(*width, DESKTOP_WIDTH - x);
        const int shown_height = std::min(*height, DESKTOP_HEIGHT - y);
        return shown_width > 0 && shown_height > 0 && m_display->Capture(shot, x, y, shown_width, shown_height);
    }

    // After another program made the window larger than the screen, waits
    // for frames drawn over the whole of it (lit beyond the last right
    // frame, which stood in its corner), and then for two new frames more:
    // the Players screen's splash turns on for ever. The last of them, as
    // far as the screen shows it, is the last right frame.
    void WatchLargerThanTheScreen(const std::string &step, int width, int height)
    {
        const auto start = std::chrono::steady_clock::now();
        const int old_width = m_last_right.shot.width, old_height = m_last_right.shot.height;
        Screen shot;
        int shown_width = 0, shown_height = 0;
        ASSERT_TRUE(WaitUntil([&] {
            return ReadShown(&shot, &shown_width, &shown_height) && shown_width == width &&
                   shown_height == height && !BlackBeyond(shot, old_width, old_height);
        })) << step << ": no frame was drawn over the whole window";
        SaveAs("ResizeFrames" + step, shot);
        const double filled = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int frame = 1; frame <= 2; frame++) {
            const Screen before = shot;
            ASSERT_TRUE(WaitUntil([&] {
                return ReadShown(&shot, &shown_width, &shown_height) && ChangedShare(before, shot) > 0;
            })) << step << ": the window shows no new frame " << frame;
        }
        std::printf("%s: filled after %.2f s, two new frames after %.2f s\n", step.c_str(), filled,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        m_last_right = Measure(std::move(shot));
    }

    static void SaveAs(const std::string &name, const Screen &shot)
    {
        EXPECT_TRUE(XDisplay::SavePng(std::string(HW_SCREENSHOT_DIR) + "/" + name + ".png", shot)) << name;
    }

    Box m_title_units, m_logo_units;
    Frame m_last_right;
    unsigned long m_window = 0;
    int m_wrong = 0;
};

TEST_F(ResizeFramesE2eTest, EveryFrameAfterAResizeIsRightForItsSizeOrTheLastRightOne)
{
    ASSERT_NO_FATAL_FAILURE(StartAt800());
    ASSERT_TRUE(ResizeWindow(CLIENT_WIDTH, CLIENT_HEIGHT));
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(Watch("Resize", true, &width, &height));
    EXPECT_EQ(width, CLIENT_WIDTH);
    EXPECT_EQ(height, CLIENT_HEIGHT);
}

// The window manager's maximise races the program's frames: the size
// reaches the program before or after the maximised state, by a frame or
// more. Tried many times, maximised and restored.
TEST_F(ResizeFramesE2eTest, EveryFrameThroughAMaximiseAndItsUndoIsRightForItsSizeOrTheLastRightOne)
{
    ASSERT_NO_FATAL_FAILURE(StartAt800());
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        int width = 0, height = 0;
        ASSERT_TRUE(MaximiseWindow(m_display->Name(), m_window, true));
        ASSERT_NO_FATAL_FAILURE(Watch("Maximise", round == 0, &width, &height));
        EXPECT_GT(width, CLIENT_WIDTH);
        ASSERT_TRUE(MaximiseWindow(m_display->Name(), m_window, false));
        ASSERT_NO_FATAL_FAILURE(Watch("Restore", round == 0, &width, &height));
        EXPECT_EQ(width, START_WIDTH);
        EXPECT_EQ(height, START_HEIGHT);
    }
}

// A window made larger than the screen, by a screenful or by one pixel,
// as another program can ask of the window manager: its device's back
// buffer is no larger than the desktop, and its frames, stretched over the
// window, go on coming. Back at 800 x 600 between sizes, it draws right
// there again.
TEST_F(ResizeFramesE2eTest, AWindowLargerThanTheScreenGoesOnShowingNewFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartAt800());
    const int sizes[][2] = {{2000, 1500}, {DESKTOP_WIDTH + 1, DESKTOP_HEIGHT}, {START_WIDTH, DESKTOP_HEIGHT + 1}};
    for (const auto &size : sizes) {
        const std::string step = "Larger" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
        SCOPED_TRACE(step);
        ASSERT_TRUE(ResizeClientWindow(m_display->Name(), m_window, size[0], size[1]));
        ASSERT_NO_FATAL_FAILURE(WatchLargerThanTheScreen(step, size[0], size[1]));
        ASSERT_TRUE(ResizeClientWindow(m_display->Name(), m_window, START_WIDTH, START_HEIGHT));
        int width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(Watch("Back" + step, false, &width, &height));
        EXPECT_EQ(width, START_WIDTH);
        EXPECT_EQ(height, START_HEIGHT);
    }
}

// A window sized while minimised (by another program, or the window
// manager) comes back at its new size, and draws right at it.
TEST_F(ResizeFramesE2eTest, AWindowSizedWhileMinimisedDrawsRightAtItsSizeWhenRestored)
{
    ASSERT_NO_FATAL_FAILURE(StartAt800());
    ASSERT_TRUE(MinimiseWindow(m_display->Name(), m_window));
    ASSERT_TRUE(WaitUntil([&] {
        WindowState state;
        return ReadWindowState(m_display->Name(), m_window, &state) && state.iconic;
    }));
    // The window stays minimised a while before it is sized, and after, as
    // a player's does: the program has taken each change in by itself
    // before the next (heard with the minimise, the size would be read as
    // it handles that).
    const auto a_while = std::chrono::seconds(1);
    std::this_thread::sleep_for(a_while);
    ASSERT_TRUE(ResizeClientWindow(m_display->Name(), m_window, CLIENT_WIDTH, CLIENT_HEIGHT));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<ClientWindow> now = ClientWindows(m_display->Name());
        return now.size() == 1 && now[0].width == CLIENT_WIDTH && now[0].height == CLIENT_HEIGHT;
    }));
    std::this_thread::sleep_for(a_while);
    ASSERT_TRUE(ActivateWindow(m_display->Name(), m_window));
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(Watch("Restored", true, &width, &height));
    EXPECT_EQ(width, CLIENT_WIDTH);
    EXPECT_EQ(height, CLIENT_HEIGHT);
}

} // namespace
