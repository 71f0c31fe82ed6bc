// The start-up settings dialog as a player uses it, a real GTK window on the
// program's private X server. A first start from an empty per-user folder:
// the player chooses a window and presses PLAY, the internet test's message
// boxes are answered (the test fails: there is no score server), and the
// game opens on the Players screen with the choices saved. Under a real
// window manager (openbox, started by the test) every drop-down list opens
// drawn, takes a click on an entry, and Escape closes the list alone;
// Escape on the dialog itself ends the program without a game.
// "Check For New Version", pressed in the dialog, shows the updater's
// window drawn with its texts while the dialog waits, and the dialog
// answers PLAY afterwards. The dialog's message boxes belong to it: a "?"
// box stays above it under openbox and the dialog takes nothing meanwhile.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/WindowManager.h"
#include "tests/fixtures/ScoreServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace {

using namespace e2e;

// The internet test's boxes by their title and icon: 'i' its notes, 'e'
// its failure (the red icon of an error), 'w' its question (a warning).
char InternetTestBoxKind(const XWindowDetails &box, const Screen &face)
{
    if (box.title == "Internet Test")
        return 'i';
    const int red = std::count_if(face.pixels.begin(), face.pixels.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
    });
    return red > 50 ? 'e' : 'w';
}

// The dialog's client area, centred on the screen, and its controls' middles
// (its dialog units at 1.5 pixels across and 1.625 down).
struct ListPlace {
    const char *name;
    int x, y; // the middle of the closed list, on the screen
};
const ListPlace RESOLUTION_LIST = {"Resolution", DIALOG_LEFT + 128 + 58, DIALOG_TOP + 247 + 10};
const ListPlace ANTIALIASING_LIST = {"Anti-Aliasing", DIALOG_LEFT + 266 + 46, DIALOG_TOP + 247 + 10};
const ListPlace MUSIC_LIST = {"Music", DIALOG_LEFT + 77 + 30, DIALOG_TOP + 325 + 10};
const ListPlace CURSOR_LIST = {"Cursor Type", DIALOG_LEFT + 167 + 42, DIALOG_TOP + 325 + 10};
const ListPlace MOUSE_SYNC_LIST = {"Mouse Syncronisation", DIALOG_LEFT + 314 + 46, DIALOG_TOP + 325 + 10};
const int CHECK_VERSION_X = DIALOG_LEFT + 158 + 60, CHECK_VERSION_Y = DIALOG_TOP + 133 + 13;

// The open list's chosen row, which the theme draws blue: its bounds on the
// screen within the dialog. Nothing blue shows in the dialog otherwise.
bool FindChosenRow(const Screen &screen, int *top, int *bottom, int *left, int *right)
{
    *top = *left = 1 << 20;
    *bottom = *right = -1;
    for (int y = DIALOG_TOP; y < DIALOG_TOP + 440; y++)
        for (int x = DIALOG_LEFT; x < DIALOG_LEFT + 512; x++) {
            const uint32_t p = screen.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (b > 180 && b > r + 80 && b > g + 30) {
                *top = std::min(*top, y);
                *bottom = std::max(*bottom, y);
                *left = std::min(*left, x);
                *right = std::max(*right, x);
            }
        }
    return *bottom - *top >= 10 && *right - *left >= 20;
}

// An open list drawn: its chosen row is there, holding light text, and the
// rows' face around it is light, not the black of a window never painted.
bool ListDrawn(const Screen &screen)
{
    int top, bottom, left, right;
    if (!FindChosenRow(screen, &top, &bottom, &left, &right))
        return false;
    int text = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            text += Brightness(screen.At(x, y)) > 600;
    int dark = 0, all = 0;
    for (int y = std::max(top - 30, 0); y < top; y++)
        for (int x = left; x <= right; x++, all++)
            dark += Brightness(screen.At(x, y)) < 60;
    for (int y = bottom + 1; y < std::min(bottom + 30, screen.height); y++)
        for (int x = left; x <= right; x++, all++)
            dark += Brightness(screen.At(x, y)) < 60;
    return text > 20 && dark * 20 < all;
}

bool ListClosed(const Screen &screen)
{
    int top, bottom, left, right;
    return DialogShown(screen) && !FindChosenRow(screen, &top, &bottom, &left, &right);
}

_ResolutionSettings ReadSettingsFile()
{
    _ResolutionSettings saved{};
    std::ifstream file(modules_test::SettingsFile(), std::ios::binary);
    EXPECT_TRUE(file.read(reinterpret_cast<char *>(&saved), sizeof(saved))) << "no settings file";
    return saved;
}

class StartupDialogE2eTest : public E2eTest {
protected:
    // The dialog at the start, from settings that ask for it.
    void StartToDialog(bool windowed)
    {
        Settings()->show_dialog = 1;
        Settings()->windowed = windowed ? 1 : 0;
        ASSERT_TRUE(StartProgram(true));
        ASSERT_TRUE(WaitFor(DialogShown));
    }

    // PLAY with the windowed choice; the dialog goes, and the game's first
    // screen comes (looked for only without a window manager, whose frame
    // the shots do not know).
    void PlayWindowed(bool framed)
    {
        m_display->Click(WINDOWED_X, WINDOWED_Y);
        m_display->Click(PLAY_X, PLAY_Y);
        if (framed)
            ASSERT_TRUE(WaitFor([](const Screen &s) { return !DialogShown(s); }));
        else
            ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    }
};

TEST_F(StartupDialogE2eTest, AFirstStartAsksThroughTheDialogAndPlayOpensTheGame)
{
    ASSERT_TRUE(StartProgram(false));
    ASSERT_TRUE(WaitFor(DialogShown));
    SaveShot("StartupDialog");

    m_display->Click(WINDOWED_X, WINDOWED_Y);
    m_display->Click(PLAY_X, PLAY_Y);
    // The internet test's boxes until the game's window is there: its
    // notes (information) answered with Return, its failure (an error)
    // with Escape, and "Try Again ?" (a warning with Yes and No) first
    // with Return (Yes: the test runs again), then with a click on No.
    // Each box has the keyboard while it is up.
    std::map<char, int> seen;
    pid_t answered = 0;
    ASSERT_TRUE(WaitFor(
        [&](const Screen &screen) {
            if (PlayersScreenDrawn(screen))
                return true;
            XWindowDetails box;
            Screen face;
            if (!FindMessageBox(&box, &face) || box.pid == answered)
                return false;
            const char kind = InternetTestBoxKind(box, face);
            if (seen[kind]++ == 0)
                SaveScreen(std::string("MessageBoxAlone_") + kind);
            if (kind == 'w' && seen[kind] > 1) {
                int x, y;
                BoxButton(box, 1, 2, &x, &y);
                m_display->Click(x, y);
            } else {
                Key(kind == 'e' ? "Escape" : "Return");
            }
            answered = box.pid;
            return false;
        },
        90));
    EXPECT_GE(seen['i'], 2) << "the internet test's notes";
    EXPECT_EQ(seen['e'], 2) << "the test failed twice";
    EXPECT_EQ(seen['w'], 2) << "Try Again ? was asked twice";
    SaveShot("PlayersAfterDialog");
    EXPECT_EQ(StopProgram(), 0);

    const _ResolutionSettings saved = ReadSettingsFile();
    EXPECT_EQ(saved.windowed, 1);
    EXPECT_EQ(saved.internet_test[0], 0) << "the test failed and the player gave up";
}

TEST_F(StartupDialogE2eTest, ListsOpenDrawnUnderAWindowManagerAndEscapeClosesOnlyTheList)
{
    // No panel: the dialog stands centred on the whole screen, where its
    // lists' places are measured.
    e2e::WindowManager openbox(m_display->Name(), 0);
    ASSERT_TRUE(openbox.Ok()) << openbox.Error();
    StartToDialog(false);
    SaveShot("StartupDialogUnderOpenbox");

    for (const ListPlace &list : {RESOLUTION_LIST, ANTIALIASING_LIST, MUSIC_LIST, CURSOR_LIST, MOUSE_SYNC_LIST}) {
        SCOPED_TRACE(list.name);
        m_display->Click(list.x, list.y);
        EXPECT_TRUE(WaitFor(ListDrawn)) << "the open list is not drawn";
        if (std::string(list.name) == MUSIC_LIST.name)
            SaveShot("StartupDialogMusicListOpen");
        Key("Escape");
        EXPECT_TRUE(WaitFor(ListClosed)) << "Escape left the list open";
        ASSERT_TRUE(ProgramRunning()) << "Escape with the list open ended the program";
    }

    // Music goes from On to Off with a click on the row above the chosen one.
    m_display->Click(MUSIC_LIST.x, MUSIC_LIST.y);
    Screen open;
    ASSERT_TRUE(WaitFor([&](const Screen &s) {
        open = s;
        return ListDrawn(s);
    }));
    int top, bottom, left, right;
    ASSERT_TRUE(FindChosenRow(open, &top, &bottom, &left, &right));
    m_display->Click((left + right) / 2, top - (bottom - top + 1) / 2);
    ASSERT_TRUE(WaitFor(ListClosed));
    SaveShot("StartupDialogMusicChosen");

    PlayWindowed(true);
    const _ResolutionSettings saved = ReadSettingsFile();
    EXPECT_EQ(saved.music_on, 0) << "the clicked entry was not chosen";
    EXPECT_EQ(saved.windowed, 1);
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(StartupDialogE2eTest, EscapeOnTheDialogEndsTheProgramWithoutAGame)
{
    StartToDialog(true);
    // Without a window manager the keyboard follows the pointer.
    m_display->MoveTo(DIALOG_LEFT + 20, DIALOG_TOP + 200);
    Key("Escape");
    EXPECT_EQ(WaitForExit(30), 0) << "Escape did not end the dialog and the program";
}

// The share of pixels that differ noticeably between two shots of the
// screen within a rectangle.
double ChangedWithin(const Screen &a, const Screen &b, int left, int top, int width, int height)
{
    int changed = 0;
    for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
            changed += std::abs(Brightness(a.At(x, y)) - Brightness(b.At(x, y))) > 60;
    return static_cast<double>(changed) / (width * height);
}

class StartupDialogUpdaterE2eTest : public StartupDialogE2eTest {
protected:
    void SetUp() override
    {
        StartupDialogE2eTest::SetUp();
        ASSERT_TRUE(server.Start());
        m_command = {HW_LOOPBACK_SCORES_PROGRAM, server.Base()};
    }
    void TearDown() override
    {
        StartupDialogE2eTest::TearDown();
        server.Stop();
    }
    ScoreServer server;
};

TEST_F(StartupDialogUpdaterE2eTest, CheckForNewVersionDrawsItsWindowAndTheDialogAnswersAfterwards)
{
    // The script holds its answer: "Checking for updates ..." stands until
    // it answers (after 3 s, or once the text was seen), then "No new
    // version exists at this time." for two seconds.
    server.Script({{"/cgi-bin/common/updater/CheckVersionV2.cgi",
                    {{"body", "You are using the latest version."}, {"hold", 3}}}});
    StartToDialog(true);
    const Screen dialog_before = Shot();

    m_display->Click(CHECK_VERSION_X, CHECK_VERSION_Y);
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }));
    int checking = 0, result = 0;
    Screen face;
    const bool seen =
        server.SeenWhileHeld([&] { return (checking = CheckWindowTextNow(m_display.get(), &face)) > 100; });
    // A press on PLAY meanwhile is not the dialog's: the window is modal.
    m_display->Click(PLAY_X, PLAY_Y);
    server.Release();
    XDisplay::SavePng(HW_SCREENSHOT_DIR "/DialogUpdaterChecking.png", face);
    ASSERT_TRUE(seen) << "the check window did not show its text before the script answered";

    XWindowRect window;
    ASSERT_TRUE(WaitUntil([&] {
        result = CheckWindowTextNow(m_display.get(), &face, &window);
        return result > checking + 30;
    })) << "the result never showed drawn";
    XDisplay::SavePng(HW_SCREENSHOT_DIR "/DialogUpdaterNoNewVersion.png", face);
    EXPECT_LT(result, 380);

    // The window goes after its two seconds; the dialog stands whole again,
    // where the window was as before it came.
    ASSERT_TRUE(WaitFor([&](const Screen &s) {
        XWindowRect shown;
        return !FindCheckWindow(m_display.get(), &shown) && DialogShown(s) &&
               ChangedWithin(dialog_before, s, window.x, window.y, window.width, window.height) < 0.01;
    })) << "the dialog was not drawn again where the window was";
    // The dialog answers again, and the PLAY pressed while the check window
    // was up was not taken: the dialog, which handles its input in order,
    // shows the "?" box of a later click.
    m_display->Click(AA_HELP_X, AA_HELP_Y);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "the PLAY pressed while the check window was up was taken";
    EXPECT_EQ(box.title, "Anti-Aliasing");
    Key("Return");
    ASSERT_TRUE(WaitForNoMessageBox());
    ASSERT_TRUE(WaitFor(DialogShown));
    SaveShot("DialogAfterUpdater");
    PlayWindowed(false);
    EXPECT_EQ(StopProgram(), 0);
}

// Under a window manager, a "?" box belongs to the dialog: it stays above
// the dialog when the dialog is clicked, the dialog takes nothing while the
// box is up, a click on OK answers the box, and the dialog answers again.
TEST_F(StartupDialogE2eTest, AHelpBoxStaysAboveTheDialogUnderAWindowManager)
{
    e2e::WindowManager openbox(m_display->Name(), 0);
    ASSERT_TRUE(openbox.Ok()) << openbox.Error();
    StartToDialog(false);
    m_display->Click(AA_HELP_X, AA_HELP_Y);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box));
    SaveScreen("MessageBoxInformationOverDialog");
    EXPECT_EQ(box.title, "Anti-Aliasing");
    const auto stacking = [&] {
        std::vector<unsigned long> ids;
        for (const XWindowDetails &window : m_display->ShownWindowDetails())
            ids.push_back(window.id);
        return ids;
    };
    std::vector<unsigned long> ids = stacking();
    const auto box_place = std::find(ids.begin(), ids.end(), box.id);
    const auto dialog_place = std::find(ids.begin(), ids.end(), box.transient_for);
    ASSERT_NE(dialog_place, ids.end()) << "the box does not belong to a window on screen";
    EXPECT_GT(box_place, dialog_place);
    Screen with_box;
    ASSERT_TRUE(m_display->Capture(&with_box));

    // A click on the dialog's Windowed button, and one on its face.
    m_display->Click(WINDOWED_X, WINDOWED_Y);
    m_display->Click(DIALOG_FACE_X, DIALOG_FACE_Y);
    Screen clicked;
    EXPECT_TRUE(HoldsFor(
        [&](const Screen &now) { return ChangedWithin(with_box, now, 0, 0, now.width, now.height) < 0.001; }, 0.5,
        &clicked))
        << "the box went under the dialog, or the dialog took the click";
    XDisplay::SavePng(HW_SCREENSHOT_DIR "/MessageBoxOverDialogAfterClick.png", clicked);
    ids = stacking();
    EXPECT_GT(std::find(ids.begin(), ids.end(), box.id), std::find(ids.begin(), ids.end(), box.transient_for));

    int x, y;
    BoxButton(box, 0, 1, &x, &y);
    m_display->Click(x, y);
    ASSERT_TRUE(WaitForNoMessageBox());
    ASSERT_TRUE(WaitFor(DialogShown));
    PlayWindowed(true);
    EXPECT_EQ(ReadSettingsFile().windowed, 1) << "the dialog did not answer after the box";
    EXPECT_EQ(StopProgram(), 0);
}

// PLAY writes the choices; when that fails, the error box belongs to the
// dialog that is still up. Return answers it, and the game opens.
TEST_F(StartupDialogE2eTest, AFailedWriteOfTheChoicesSaysSoOverTheDialog)
{
    StartToDialog(true);
    std::filesystem::create_directories(modules_test::SettingsFile().string() + ".tmp");
    m_display->Click(PLAY_X, PLAY_Y);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box));
    SaveScreen("MessageBoxErrorOverDialog");
    EXPECT_EQ(box.title, "Problem Creating to Resolution File");
    bool over_dialog = false;
    for (const XWindowDetails &window : m_display->ShownWindowDetails())
        over_dialog = over_dialog || (window.id == box.transient_for && window.program == "HiveWatcher");
    EXPECT_TRUE(over_dialog) << "the box does not belong to the dialog";
    Key("Return");
    ASSERT_TRUE(WaitForNoMessageBox());
    ASSERT_TRUE(WaitFor(PlayersScreenDrawn));
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
