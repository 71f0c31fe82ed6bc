// The ground of every end-to-end test: the real HiveWatcher program started
// on a private X server (tests/fixtures/xdisplay) from a fresh per-user
// folder, with the files a player would have seeded by the same modules the
// program uses, driven by injected clicks and keys at the game's own
// 640 x 480 coordinates, watched through screenshots.
//
// The program asks for a 1024 x 768 client area; the screen leaves room
// around it for a window manager's frame, so the client area keeps its full
// size (without a window manager, as here unless a test starts one, the
// window has no frame). While that window is shown, shots hold its client area
// alone and clicks in game units are placed on it; before (dialogs, message
// boxes) they cover the whole screen. Every screen a test passes is saved
// with SaveShot to <build>/screens/<name>.png.
#pragma once

#include "modules/Resolution.h"
#include "tests/fixtures/xdisplay/XDisplay.h"
#include "tests/modules/ModulesTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

namespace e2e {

using Screen = XScreenImage;

// The client area the program asks for, and the screen that holds it with
// room for a frame (8 pixels at the sides and below, 32 above).
constexpr int CLIENT_WIDTH = 1024, CLIENT_HEIGHT = 768;
constexpr int SCREEN_WIDTH = CLIENT_WIDTH + 16, SCREEN_HEIGHT = CLIENT_HEIGHT + 40;

// The limits of the waits on the program. Every wait ends as soon as its
// condition holds; a limit only bounds a failure, and holds for a sanitizer
// build on a machine at a load of 30 on eight cores, where the program
// takes up to ten times as long as on an idle one. PROMPT_SECONDS bounds
// what the program does at once (end on SIGTERM, take its boxes with it:
// well under a second on an idle machine), WAIT_SECONDS everything else.
constexpr int PROMPT_SECONDS = 15;
constexpr int WAIT_SECONDS = 30;

// How long a wait that has no end state of its own to look for needs the
// screen to hold still before it takes it as settled: longer than any pause
// part way through the program's own animations that may be on screen
// then. Those pauses are:
// - the level banner over the board waits 0.5 s after the level starts
//   before it fades in, and stands 0.2 s at full strength between its fades
//   (with the steps of a fade too small to see near either end, about
//   0.6 s and 0.45 s that look still);
// - a tutorial hint's box fades in over 0.2 s and stands; its red frames
//   throb on the sidebar and the bottom bar;
// - a text edit's caret stands 0.3 s on and 0.3 s off;
// - the Players screen's splash stays dark 0.8 s before it fades in; the
//   ads' swipe hint waits 0.5 s and stands 1.5 s;
// - an explosion shows a new picture every 0.05 s for 0.75 s;
// - a switch of screens fades out and in over 0.15 s each, and between the
//   two stands black for as long as the next screen takes to make, which
//   no span covers: the waits on a switch wait for a drawn screen instead.
// The board in play, which the banner may cross:
constexpr double PLAY_STILL_SECONDS = 1.0;
// A screen whose animations never pause for long (a paused wave's last
// explosions, a fade of the screen's own), where only a fade too slow to
// see from one shot to the next could pass for stillness:
constexpr double SHORT_STILL_SECONDS = 0.4;

// The pixel under a point given in game units (a shot's width is 640 units).
uint32_t GamePixel(const Screen &screen, float x, float y);
int Brightness(uint32_t rgb);
// How many points of an 8 x 8 grid over the area are not black.
int LitPoints(const Screen &screen, float x, float y, float w, float h);
// The share (0..1) of pixels that differ noticeably between two shots of
// one size.
double ChangedShare(const Screen &a, const Screen &b);

class E2eTest : public modules_test::ModulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings the program starts with: a 1024 x 768 window, the system
    // cursor, no dialog, the update check done today, the internet tested.
    // Change them before StartProgram; it writes them.
    _ResolutionSettings *Settings() { return ResolutionGetSettings(); }
    // A player file as the new-player screen writes it; with continue_with
    // the program continues with that player at start, straight to the
    // main screen.
    void SeedPlayer(const char *name, const char *country, bool continue_with);

    // Starts the program and waits until the screen shows something, unless
    // told not to wait (for a window too small to light the whole screen's
    // test points). The settings are written first unless the start is to
    // find none.
    bool StartProgram(bool write_settings = true, bool wait_for_picture = true);
    // Starts the program from the files as they are and waits until a
    // message box shows before any window (a start that has something to
    // tell first).
    bool StartProgramToABox();
    // The environment a started program gets: ours, on the private display,
    // with the dummy audio driver, no session bus and no accessibility
    // bridge (the system bus as this program's), then m_program_environment
    // over it.
    std::vector<std::string> ProgramEnvironment() const;
    // Starts m_command in that environment, leading a process group of its
    // own; answers its process id, or 0 when it could not be started.
    pid_t SpawnProgram();
    bool ProgramRunning();
    // Asks the program to close (SIGTERM) and answers its exit code, or -1
    // when it did not end by itself within the time given.
    int StopProgram(int timeout_seconds = WAIT_SECONDS);
    // Waits for the program to end by itself and answers its exit code, or
    // -1 when it is still running after the time given.
    int WaitForExit(int timeout_seconds = WAIT_SECONDS);
    // Ends the program at once (SIGKILL), as a machine that loses its
    // power would: nothing more is saved.
    void KillProgram();

    // At a point in game units, which may lie outside the program's window
    // (on the screen around it).
    void Click(float x, float y, int button = 1);
    void MoveTo(float x, float y);
    // The pointer set at a point by another program (a warp).
    void WarpTo(float x, float y);
    // The left button pressed, or let go, where the pointer is.
    void PressLeft() { m_display->Button(1, true); }
    void ReleaseLeft() { m_display->Button(1, false); }
    // Notches of the wheel away from the user (above 0) or towards, with
    // the pointer at a point.
    void Wheel(float x, float y, int notches);
    void Key(const char *keysym_name) { m_display->Key(keysym_name); }
    void Type(const std::string &text) { m_display->Type(text); }

    // Resizes the program's window to a client area of that size, as a
    // player dragging its frame would; shots and clicks follow the new size.
    bool ResizeWindow(int width, int height);
    // The program gave its window a client area of that size itself (a
    // change of mode): shots and clicks follow it.
    void FollowClientSize(int width, int height)
    {
        m_client_width = width;
        m_client_height = height;
    }

    // The program's client area (the whole screen while it is not shown).
    Screen Shot();
    // The client area with only a rectangle of it read (in its pixels), the
    // rest black: quick enough, read in a loop, to catch what shows for a
    // frame or two. Black throughout while the window is not shown.
    Screen PartShot(int left, int top, int width, int height);
    void SaveShot(const std::string &name);
    // Polls the screen until the condition holds; false when it never does,
    // with a failure that tells why (the program's death, or its log) and
    // the last shot saved to <build>/screens/Failed-<suite>-<case>-<n>.png.
    bool WaitFor(const std::function<bool(const Screen &)> &condition, double seconds = WAIT_SECONDS);
    // Watches the screen for the time given, for what must not happen (a
    // click that must not be taken): false, with the shot through `last`,
    // at the first shot on which the condition fails. A slow machine only
    // watches fewer shots.
    bool HoldsFor(const std::function<bool(const Screen &)> &condition, double seconds, Screen *last = nullptr);
    // Waits until an area (game units) holds still for `span` seconds (one
    // of the spans above): every shot over the span differs from the span's
    // first in no more than `share` of the area. Measured from the first
    // shot rather than the one before, a fade too slow to see between two
    // shots still counts as a change; a pause of an animation shorter than
    // the span ends before the span does. Answers the last shot.
    bool WaitForStillIn(float x, float y, float w, float h, double span, Screen *still, double share = 0,
                        double seconds = WAIT_SECONDS);
    // Polls a condition that needs no shot (a window's place, a file, a
    // server's requests) every few hundredths of a second until it holds;
    // false when it never does, with a failure as WaitFor's.
    bool WaitUntil(const std::function<bool()> &condition, double seconds = WAIT_SECONDS);
    // The last lines of the program's log file, for failure messages.
    static std::string ProgramLogTail();
    // How many lines of the program's log hold the text.
    static int ProgramLogLinesWith(const std::string &text);
    // Waits until a process (a box's, say) is gone; false when it is still
    // there after the time given.
    static bool ProcessGone(pid_t pid, double seconds = PROMPT_SECONDS);
    // Waits for another program this test started (SpawnProgram) to end by
    // itself and answers its exit code, or -1 when it did not in time (or
    // was ended by a signal); its process group is killed either way.
    static int WaitForOtherExit(pid_t pid, int timeout_seconds = WAIT_SECONDS);
    // The program that shows the program's message boxes, by its windows'
    // class name.
    static constexpr const char *MESSAGE_BOX_PROGRAM = "HiveWatcherMessageBox";
    // A message box shown drawn (its light face with its dark text), with
    // its face read into `face` when asked; false when none is.
    bool FindMessageBox(XWindowDetails *box, Screen *face = nullptr);
    // Waits until one shows; false when none does in time.
    bool WaitForMessageBox(XWindowDetails *box, double seconds = WAIT_SECONDS);
    // Waits until no message box is shown; false when one still is.
    bool WaitForNoMessageBox(double seconds = WAIT_SECONDS);
    // The middle of a box's button, counted from the right (0 is OK, or
    // Yes; 1 is No): the buttons share the box's bottom row.
    static void BoxButton(const XWindowDetails &box, int from_right, int buttons, int *x, int *y);
    // The whole screen, saved to <build>/screens/<name>.png.
    void SaveScreen(const std::string &name);
    // After an action that changes screens: waits until the screen differs
    // from `before`, and then for the end state of the switch, the next
    // screen drawn (not the black between the fades, which stands for as
    // long as the next screen takes to make) with its fade-in done (two
    // shots in a row alike: the 0.15 s fades never stand still). Answers the
    // settled shot through `after`. The next screen's own animations are
    // the caller's to wait for (the level banner in play: WaitForStillIn).
    bool WaitForNewScreen(const Screen &before, Screen *after = nullptr, double seconds = WAIT_SECONDS);
    // The same for a screen that never holds still (the Players screen's
    // splash turns for ever): waits until `drawn` has held for a short span,
    // longer than the switch's fade-in.
    bool WaitForMovingScreen(const std::function<bool(const Screen &)> &drawn, Screen *after);

    std::unique_ptr<XDisplay> m_display;
    // What StartProgram runs: the program and its arguments.
    std::vector<std::string> m_command = {HW_PROGRAM};
    // NAME=VALUE entries that replace the started program's own (a sound
    // test's server, for one); a bare NAME takes NAME out of it.
    std::vector<std::string> m_program_environment;
    // Where the started program's standard error goes: the test's own when
    // empty.
    std::string m_program_errors_file;

private:
    // The program's client area on the screen, when its window is shown.
    bool FindClientArea(int *left, int *top);
    // A point in game units on the screen, through the client area.
    void ToScreen(float x, float y, int *screen_x, int *screen_y);
    // The name of the next shot kept of a failed wait: the test's, numbered.
    std::string FailureShotName();

    pid_t m_program = 0;
    int m_client_width = CLIENT_WIDTH, m_client_height = CLIENT_HEIGHT;
    int m_failure_shots = 0;
};

} // namespace e2e
