// The program's message boxes over a running game, with the real program:
// a save that fails in play (the sleep's save, announced by a login manager
// played by the test on a private system bus, with a folder in the way of
// the saved game's file) shows its error box over the game's window. The
// box belongs to that window, holds none of the program's descriptors but
// the one it answers on, and OK, by a click or by Return, lets the play go
// on drawn; the delay of the sleep is let go as soon as the box is answered.
// A box waiting when the X server goes away, or when the program is killed,
// goes with the program, and only the program saves. The box program shows
// a title and a text as given, though they read like the toolkit's options;
// a box whose program is missing, or ends without an answer, is logged and
// answered OK, and a box's text breaks to stay on the screen. On a desktop
// with a window manager, the game's own box leaves a full-screen game full
// screen and drawing, while another program taking the focus minimises it,
// even right after the box; the box of a minimised game, or of a window
// that is minimised or unmapped while the box waits for it to have the
// keyboard back, answers at once; a second copy's box, of no window, is
// listed in the taskbar.
#include "tests/e2e/PlayE2eSteps.h"
#include "tests/e2e/WindowManager.h"
#include "tests/fixtures/dbus/LoginManager.h"

#include "modules/UserClass.h"
#include "platform/win32/Win32MessageBox.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The login manager's default limit on a delay.
const double DELAY_LIMIT_SECONDS = 5;
// The bottom bar's MENU button, in the game's 640 x 480 units.
const float MENU_BUTTON_X = 600, MENU_BUTTON_Y = 465;

// A process's open descriptors, by number, each by what it is open on: a
// file's path, or a pipe's or socket's inode. Event counters all show as
// one anonymous inode: theirs is told apart by the counter's own id.
std::map<int, std::string> Descriptors(pid_t pid)
{
    std::map<int, std::string> open;
    std::error_code error;
    const fs::path process = "/proc/" + std::to_string(pid);
    for (const fs::directory_entry &entry : fs::directory_iterator(process / "fd", error)) {
        std::error_code unreadable;
        std::string target = fs::read_symlink(entry.path(), unreadable).string();
        if (unreadable)
            continue;
        const std::string fd = entry.path().filename().string();
        if (target.rfind("anon_inode:", 0) == 0) {
            std::ifstream info(process / "fdinfo" / fd);
            std::string line, id = "#" + fd;
            while (std::getline(info, line))
                if (line.rfind("eventfd-id:", 0) == 0)
                    id = line;
            target += id;
        }
        open[std::stoi(fd)] = target;
    }
    return open;
}

class MessageBoxE2eTest : public PlayingE2eTest {
protected:
    void TearDown() override
    {
        PlayingE2eTest::TearDown();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    }

    void StartBus()
    {
        ASSERT_TRUE(bus.Start(true)) << bus.Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
    }

    // Ada's game with a turret, the program holding its delay of the next
    // sleep, and a folder where the saved game's file is written first: the
    // next save of the game fails.
    void PlayWithASaveThatWillFail()
    {
        ASSERT_NO_FATAL_FAILURE(PlayAsAdaWithATurret());
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; })) << ProgramLogTail();
        fs::create_directories(modules_test::UsersFolder() / "Ada_SavedGame00.dat.tmp");
    }

    // The sleep is announced; its save fails and says so in a box over the
    // game's window, while the program holds the sleep's delay.
    void SleepToTheBox(XWindowDetails *box)
    {
        int x, y, width, height;
        ASSERT_TRUE(m_display->LargestWindow(&x, &y, &width, &height));
        bus.EmitPrepareForSleep(true);
        ASSERT_TRUE(WaitForMessageBox(box)) << "no box said that the save failed";
        EXPECT_EQ(box->title, "Problem Saving Game");
        EXPECT_NE(box->pid, 0) << "the box does not say its process";
        bool over_game = false;
        for (const XWindowDetails &window : m_display->ShownWindowDetails())
            over_game = over_game || (window.id == box->transient_for && window.rect.width == CLIENT_WIDTH &&
                                      window.rect.height == CLIENT_HEIGHT);
        EXPECT_TRUE(over_game) << "the box does not belong to the game's window";
        EXPECT_EQ(bus.DelaysHeld(), 1);
    }

    // Starts the box program as the program starts it, its answer on
    // descriptor 3, over the owner's X window (0 for none), leading a
    // process group of its own, which the wait for its end kills. Answers
    // its process id, 0 when it could not be started, and the reading end
    // of its answer's pipe.
    pid_t StartBoxProgram(unsigned long owner, const std::string &title, const std::string &text, int *answer_fd)
    {
        const std::string program = (fs::path(HW_PROGRAM).parent_path() / MESSAGE_BOX_PROGRAM).string();
        std::vector<std::string> env = ProgramEnvironment();
        std::vector<char *> envp;
        for (std::string &entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        int answer_pipe[2];
        if (pipe2(answer_pipe, O_CLOEXEC) != 0)
            return 0;
        const std::string parent = std::to_string(getpid());
        const std::string owner_window = std::to_string(owner);
        const char *argv[] = {MESSAGE_BOX_PROGRAM, parent.c_str(), owner_window.c_str(), "information", "ok",
                              title.c_str(),       text.c_str(),   nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, answer_pipe[1], 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t box_program = 0;
        const int spawned = posix_spawn(&box_program, program.c_str(), &actions, &attributes,
                                        const_cast<char **>(argv), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(answer_pipe[1]);
        if (spawned != 0) {
            close(answer_pipe[0]);
            return 0;
        }
        *answer_fd = answer_pipe[0];
        return box_program;
    }

    pid_t Program()
    {
        for (const XWindowDetails &window : m_display->ShownWindowDetails())
            if (window.program != MESSAGE_BOX_PROGRAM && window.pid != 0)
                return window.pid;
        return 0;
    }

    LoginManager bus;
};

// OK on the box, by a click and by Return: the delay goes at once, the wake
// draws the play again where the box was, and the play goes on to a clean
// end.
TEST_F(MessageBoxE2eTest, AFailedSaveInPlayShowsItsBoxAndOkGoesOnWithThePlay)
{
    ASSERT_NO_FATAL_FAILURE(StartBus());
    for (const bool by_click : {true, false}) {
        SCOPED_TRACE(by_click ? "OK clicked" : "Return pressed");
        ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
        const Screen before = Shot();
        XWindowDetails box;
        ASSERT_NO_FATAL_FAILURE(SleepToTheBox(&box));
        SaveScreen(by_click ? "MessageBoxErrorOverGame" : "MessageBoxErrorOverGameReturn");

        // The box's process holds the pipe it answers on, which the program
        // reads, its standard descriptors on nothing, and what it opened
        // itself (its own display connection): nothing else of the
        // program's, its delay of the sleep among them.
        const pid_t program = Program();
        ASSERT_NE(program, 0);
        const std::map<int, std::string> box_open = Descriptors(box.pid);
        std::set<std::string> programs;
        for (const auto &[fd, target] : Descriptors(program))
            programs.insert(target);
        for (int fd : {0, 1, 2})
            EXPECT_EQ(box_open.count(fd) ? box_open.at(fd) : "", "/dev/null") << "descriptor " << fd;
        ASSERT_EQ(box_open.count(3), 1u);
        EXPECT_EQ(box_open.at(3).rfind("pipe:", 0), 0u) << box_open.at(3);
        EXPECT_EQ(programs.count(box_open.at(3)), 1u) << "the program does not read the box's answer";
        for (const auto &[fd, target] : box_open)
            if (fd > 3)
                EXPECT_EQ(programs.count(target), 0u) << "the box holds the program's " << target;

        // A click on the game's MENU button, beside the box, is not taken:
        // the game's window takes no input while its box is up.
        Click(MENU_BUTTON_X, MENU_BUTTON_Y);

        if (by_click) {
            int x, y;
            BoxButton(box, 0, 1, &x, &y);
            m_display->Click(x, y);
        } else {
            Key("Return");
        }
        EXPECT_TRUE(WaitForNoMessageBox());
        EXPECT_TRUE(ProcessGone(box.pid));
        // Let go at once: well before the login manager's limit.
        const auto answered = std::chrono::steady_clock::now();
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count(),
                  DELAY_LIMIT_SECONDS / 2);

        // Awake, the play is drawn again, where the box was too, and not
        // the Pause screen that the click on MENU would have opened.
        bus.EmitPrepareForSleep(false);
        Screen awake;
        ASSERT_TRUE(WaitFor([&](const Screen &now) {
            awake = now;
            return ChangedIn(before, now, 100, 0, 540, 450) < 0.02;
        })) << "the play was not drawn again";
        SaveShot(by_click ? "MessageBoxPlayAfterClick" : "MessageBoxPlayAfterReturn");
        ParkPointer();
        Key("space");
        EXPECT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(awake, now, 100, 452, 360, 26) > 0.01; }, 60))
            << "the play did not go on";
        EXPECT_EQ(StopProgram(), 0);
    }
}

// A box waiting when the X server goes away, or when the program is killed
// outright: the box goes with the program. With the display lost, the
// program alone saves and says why, once.
TEST_F(MessageBoxE2eTest, ABoxGoesWithTheProgramThatShowedIt)
{
    ASSERT_NO_FATAL_FAILURE(StartBus());
    for (const bool display_lost : {false, true}) {
        SCOPED_TRACE(display_lost ? "display lost" : "program killed");
        ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
        XWindowDetails box;
        ASSERT_NO_FATAL_FAILURE(SleepToTheBox(&box));
        if (display_lost) {
            m_display.reset();
            EXPECT_EQ(WaitForExit(), 1);
            EXPECT_TRUE(ProcessGone(box.pid));
            EXPECT_EQ(ProgramLogLinesWith("The connection to the display was lost."), 1) << ProgramLogTail();
            EXPECT_EQ(ProgramLogLinesWith("Exiting main program."), 1) << ProgramLogTail();
            // The record the program saved is whole.
            UserClass ada(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
            EXPECT_TRUE(ada.LoadUser("Ada", 0, nullptr, nullptr)) << ProgramLogTail();
        } else {
            KillProgram();
            EXPECT_TRUE(ProcessGone(box.pid));
            EXPECT_TRUE(WaitForNoMessageBox());
        }
    }
}

// The box program itself, started as the program starts it, with a title
// and a text that read like the toolkit's options: the box shows on this
// display, under its own name, with the title as given; its text is drawn
// as given, the same box with the text's last character changed differing
// in that character's place alone. OK answers IDOK on its descriptor.
TEST_F(MessageBoxE2eTest, TheBoxProgramShowsATitleAndATextThatReadLikeOptions)
{
    Screen faces[2];
    for (int i = 0; i < 2; i++) {
        const std::string text = i == 0 ? "--display=:1" : "--display=:2";
        SCOPED_TRACE(text);
        int answer_fd = -1;
        const pid_t box_program = StartBoxProgram(0, "--name=X", text, &answer_fd);
        ASSERT_NE(box_program, 0);

        XWindowDetails box;
        const bool shown = LoginManager::WaitFor([&] { return FindMessageBox(&box, &faces[i]); }, 30);
        if (shown) {
            SaveScreen(i == 0 ? "MessageBoxOptionsAsText" : "MessageBoxOptionsAsText2");
            EXPECT_EQ(box.title, "--name=X");
            EXPECT_EQ(box.pid, box_program);
            int x, y;
            BoxButton(box, 0, 1, &x, &y);
            m_display->Click(x, y);
        }
        int answer = 0;
        const bool answered = shown && read(answer_fd, &answer, sizeof(answer)) == sizeof(answer);
        close(answer_fd);
        const int exit_code = WaitForOtherExit(box_program, shown ? 30 : 0);
        ASSERT_TRUE(shown) << "no box was shown on this display";
        ASSERT_TRUE(answered);
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(exit_code, 0);
    }

    // Above the buttons (the pointer left on OK lights the second box's),
    // the faces differ only in a narrow column: the text's last character.
    ASSERT_EQ(faces[0].width, faces[1].width);
    ASSERT_EQ(faces[0].height, faces[1].height);
    int left = faces[0].width, right = -1;
    for (int y = 0; y < faces[0].height - 40; y++)
        for (int x = 0; x < faces[0].width; x++)
            if (faces[0].At(x, y) != faces[1].At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the text is not drawn";
    EXPECT_LT(right - left, 16);
}

// With its box program missing, or there but not executable, or one that
// starts but ends without an answer (with a status, or killed by a signal),
// a box is not shown: the failed save at the sleep says so in one line of
// the log with the box's title and why, answers OK at once and the play
// goes on.
TEST_F(MessageBoxE2eTest, ABoxThatCannotBeShownIsLoggedAndAnsweredWithOk)
{
    ASSERT_NO_FATAL_FAILURE(StartBus());
    // The program alone in a folder of its own, beside its data.
    const fs::path folder = fs::absolute("alone");
    fs::create_directories(folder);
    fs::copy_file(HW_PROGRAM, folder / "HiveWatcher");
    fs::create_directory_symlink(HW_DATA_DIR, folder / "Data");
    m_command = {(folder / "HiveWatcher").string()};
    const fs::path box_program = folder / MESSAGE_BOX_PROGRAM;
    const struct {
        const char *name;
        // The box program: none, the real one not executable, or a script.
        bool present;
        const char *script;
        const char *reason;
    } cases[] = {
        {"missing", false, nullptr, "could not be started (No such file or directory)"},
        {"not executable", true, nullptr, "could not be started (Permission denied)"},
        {"exits", true, "exit 3", "ended without an answer (exit status 3)"},
        {"killed", true, "kill -KILL $$", "ended without an answer (killed by signal 9, Killed)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(box_program, ignored);
        if (c.script) {
            std::ofstream(box_program) << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(box_program, fs::perms::owner_all);
        } else if (c.present) {
            fs::copy_file(fs::path(HW_PROGRAM).parent_path() / MESSAGE_BOX_PROGRAM, box_program);
            fs::permissions(box_program, fs::perms::owner_read | fs::perms::owner_write);
        }
        ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
        const Screen before = Shot();
        bus.EmitPrepareForSleep(true);
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS))
            << ProgramLogTail();
        EXPECT_TRUE(WaitForNoMessageBox(0));
        const std::string line = "The message box \"Problem Saving Game\" could not be shown: " +
                                 box_program.string() + " " + c.reason;
        EXPECT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith(line) == 1; }, WAIT_SECONDS))
            << ProgramLogTail();
        EXPECT_EQ(ProgramLogLinesWith("could not be shown"), 1);

        bus.EmitPrepareForSleep(false);
        const BoardPoint pointer_spot = {-0.6f, 0.5f};
        MoveTo(BoardToGameX(pointer_spot.x), BoardToGameY(pointer_spot.y));
        EXPECT_TRUE(WaitFor([&](const Screen &now) { return ChangedAround(before, now, pointer_spot, 12) > 0.1; }))
            << "the play was not drawn again";
        SaveShot(std::string("MessageBoxNotShownPlay-") + c.name);
        EXPECT_EQ(StopProgram(), 0);
        EXPECT_EQ(ProgramLogLinesWith("could not be shown"), 1);
    }
}

// A saved game's folder with a name wider than the screen, with no break in
// it: the failed save's box breaks the name inside, stays on the screen and
// Return answers it.
TEST_F(MessageBoxE2eTest, ABoxWithALongFolderNameStaysOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartBus());
    // As long as the program's paths allow: a per-user folder of 260
    // characters at most, its saved game's file among them.
    const std::string data_home = std::getenv("XDG_DATA_HOME");
    std::string name;
    while (name.size() < 170)
        name += "FolderOfTheOldComputer";
    name.resize(170);
    const fs::path long_home = fs::path(data_home) / name;
    setenv("XDG_DATA_HOME", long_home.c_str(), 1);
    PrefFolderResetForTests();
    PrefFolderSetup("Hive Watcher", 0, nullptr, 0);
    struct PutBack {
        std::string data_home;
        ~PutBack()
        {
            setenv("XDG_DATA_HOME", data_home.c_str(), 1);
            PrefFolderResetForTests();
            PrefFolderSetup("Hive Watcher", 0, nullptr, 0);
        }
    } put_back{data_home};

    ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
    XWindowDetails box;
    ASSERT_NO_FATAL_FAILURE(SleepToTheBox(&box));
    SaveScreen("MessageBoxLongFolderName");
    EXPECT_GE(box.rect.x, 0);
    EXPECT_LE(box.rect.x + box.rect.width, SCREEN_WIDTH) << "the box runs off the screen";
    EXPECT_LE(box.rect.width, CLIENT_WIDTH);
    Key("Return");
    EXPECT_TRUE(WaitForNoMessageBox());
    EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS));
    bus.EmitPrepareForSleep(false);
    EXPECT_EQ(StopProgram(), 0);
}

// The same boxes on a desktop with a window manager (openbox), whose
// taskbar and focus a player goes by. A full-screen game has the screen to
// itself: the screen is the size of the game's mode.
class MessageBoxDesktopE2eTest : public MessageBoxE2eTest {
protected:
    void OnADesktop(bool full_screen)
    {
        if (full_screen) {
            m_display = std::make_unique<XDisplay>(CLIENT_WIDTH, CLIENT_HEIGHT);
            ASSERT_TRUE(m_display->Ok()) << m_display->Error();
        }
        m_manager = std::make_unique<WindowManager>(m_display->Name(), 0);
        ASSERT_TRUE(m_manager->Ok()) << m_manager->Error();
        Settings()->windowed = full_screen ? 0 : 1;
    }

    void TearDown() override
    {
        // The program goes before the manager, and the manager before its server.
        StopProgram(10);
        m_manager.reset();
        MessageBoxE2eTest::TearDown();
    }

    // The game's window, by the desktop's id, shown or not. The program may
    // make its window again after it starts, so an id is found again for
    // each use rather than kept.
    unsigned long GameWindow()
    {
        for (const ClientWindow &window : ClientWindows(m_display->Name()))
            if (window.program == "HiveWatcher" && window.width == CLIENT_WIDTH && window.height == CLIENT_HEIGHT)
                return window.id;
        ADD_FAILURE() << "the desktop lists no window of the game";
        return 0;
    }

    // Whether the game's window is read minimised (or not), without a
    // failure for a window made again between its finding and its reading.
    bool GameIconic(bool iconic)
    {
        WindowState state;
        return ReadWindowState(m_display->Name(), GameWindow(), &state) && state.iconic == iconic;
    }

    WindowState StateOf(unsigned long window)
    {
        WindowState state;
        EXPECT_TRUE(ReadWindowState(m_display->Name(), window, &state)) << "the window is gone";
        return state;
    }

    // The game's window shown as it was: not iconic nor hidden, full
    // screen or not as it started.
    void ExpectShown(bool full_screen)
    {
        const WindowState state = StateOf(GameWindow());
        EXPECT_FALSE(state.iconic);
        EXPECT_FALSE(state.Has("_NET_WM_STATE_HIDDEN"));
        EXPECT_EQ(state.Has("_NET_WM_STATE_FULLSCREEN"), full_screen);
    }

    void AnswerTheBoxOfASleep(bool full_screen);

    std::unique_ptr<WindowManager> m_manager;
};

// The failed save's box over the game (left out of the taskbar, as the
// game's own), answered with OK: the game's window stays as it was, full
// screen or not, and draws and plays on with the keyboard.
void MessageBoxDesktopE2eTest::AnswerTheBoxOfASleep(bool full_screen)
{
    const std::string shots = full_screen ? "MessageBoxFullScreen" : "MessageBoxDesktopWindow";
    ASSERT_NO_FATAL_FAILURE(OnADesktop(full_screen));
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
    ASSERT_NE(GameWindow(), 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectShown(full_screen));
    const Screen before = Shot();

    XWindowDetails box;
    ASSERT_NO_FATAL_FAILURE(SleepToTheBox(&box));
    SaveScreen(shots + "Box");
    EXPECT_TRUE(StateOf(box.id).Has("_NET_WM_STATE_SKIP_TASKBAR"));
    int x, y;
    BoxButton(box, 0, 1, &x, &y);
    m_display->Click(x, y);
    ASSERT_TRUE(WaitForNoMessageBox());
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS));

    // The wake is handled after the sleep's pause, with whatever the
    // desktop told the game's window meanwhile: the window is as it was
    // and draws the pointer moved onto the board.
    bus.EmitPrepareForSleep(false);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith("Game::ComputerSleepingCB > 0") == 1; }, 20))
        << ProgramLogTail();
    const BoardPoint pointer_spot = {-0.6f, 0.5f};
    MoveTo(BoardToGameX(pointer_spot.x), BoardToGameY(pointer_spot.y));
    Screen awake;
    const bool drawn = WaitFor([&](const Screen &now) {
        awake = now;
        return ChangedAround(before, now, pointer_spot, 12) > 0.1 && ChangedIn(before, now, 0, 0, 100, 400) < 0.01;
    });
    SaveScreen(shots + "AfterTheBox");
    ExpectShown(full_screen);
    ASSERT_TRUE(drawn) << "the game did not draw after its box";

    // Space starts the wave.
    ParkPointer();
    Key("space");
    EXPECT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(awake, now, 100, 452, 360, 26) > 0.01; }, 60))
        << "the play did not go on";
    ExpectShown(full_screen);
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(MessageBoxDesktopE2eTest, AFullScreenGameStaysFullScreenAfterItsOwnBox)
{
    AnswerTheBoxOfASleep(true);
}

TEST_F(MessageBoxDesktopE2eTest, AWindowedGameStaysShownAfterItsOwnBox)
{
    AnswerTheBoxOfASleep(false);
}

// Another program's window taking the focus is a real switch: the
// full-screen game gives the screen back and is minimised; brought back,
// it is full screen again and draws.
TEST_F(MessageBoxDesktopE2eTest, AFullScreenGameLeftForAnotherProgramIsMinimised)
{
    ASSERT_NO_FATAL_FAILURE(OnADesktop(true));
    SeedPlayer("Ada", "GB", true);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    ASSERT_NE(GameWindow(), 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectShown(true));
    // The player turns away from a game that has the focus. The program
    // hears of a focus change once it has stood 0.2 s (the X layer under it
    // takes a change and its undoing inside that time for none), so the
    // game holds the focus longer than that first: a switch sooner would
    // never tell the game that it lost what it had not yet heard it had.
    auto focused_since = std::chrono::steady_clock::now();
    ASSERT_TRUE(LoginManager::WaitFor(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (ActiveWindow(m_display->Name()) != GameWindow())
                focused_since = now;
            return now - focused_since >= std::chrono::milliseconds(500);
        },
        WAIT_SECONDS))
        << "the game never held the focus";

    {
        OtherProgramWindow other(m_display->Name());
        ASSERT_TRUE(other.Ok());
        EXPECT_TRUE(LoginManager::WaitFor([&] { return GameIconic(true); }, 20)) << "the game was not minimised";
        SaveScreen("MessageBoxFullScreenLeft");
    }
    ASSERT_TRUE(ActivateWindow(m_display->Name(), GameWindow()));
    EXPECT_TRUE(LoginManager::WaitFor([&] { return GameIconic(false); }, 20)) << "the game did not come back";
    EXPECT_TRUE(WaitFor(MainScreenDrawn)) << "the game does not draw once back";
    SaveScreen("MessageBoxFullScreenBack");
    ExpectShown(true);
    EXPECT_EQ(StopProgram(), 0);
}

// The same switch half a second after the game's own box is answered,
// while the sleep's pause holds the game: still a real one, which minimises
// the full-screen game; brought back after the wake, it is full screen again
// and draws the play.
TEST_F(MessageBoxDesktopE2eTest, AFullScreenGameLeftSoonAfterItsOwnBoxIsMinimised)
{
    ASSERT_NO_FATAL_FAILURE(OnADesktop(true));
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
    ASSERT_NE(GameWindow(), 0u);
    XWindowDetails box;
    ASSERT_NO_FATAL_FAILURE(SleepToTheBox(&box));
    Key("Return");
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForNoMessageBox());
    ASSERT_NO_FATAL_FAILURE(ExpectShown(true));

    // The player turns to another program half a second after the answer.
    std::this_thread::sleep_until(answered + std::chrono::milliseconds(500));
    {
        OtherProgramWindow other(m_display->Name());
        ASSERT_TRUE(other.Ok());
        EXPECT_TRUE(LoginManager::WaitFor([&] { return GameIconic(true); }, WAIT_SECONDS))
            << "the game was not minimised";
        SaveScreen("MessageBoxFullScreenLeftAfterTheBox");
    }
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS));
    bus.EmitPrepareForSleep(false);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith("Game::ComputerSleepingCB > 0") == 1; }, 20))
        << ProgramLogTail();
    ASSERT_TRUE(ActivateWindow(m_display->Name(), GameWindow()));
    EXPECT_TRUE(LoginManager::WaitFor(
        [&] {
            WindowState state;
            return ReadWindowState(m_display->Name(), GameWindow(), &state) && !state.iconic &&
                   state.Has("_NET_WM_STATE_FULLSCREEN");
        },
        WAIT_SECONDS))
        << "the game did not come back full screen";
    EXPECT_TRUE(WaitFor([](const Screen &now) { return LitPoints(now, 200, 150, 400, 270) == 64; }))
        << "the play is not drawn once back";
    SaveScreen("MessageBoxFullScreenBackAfterTheBox");
    EXPECT_EQ(StopProgram(), 0);
}

// The player has minimised the game when the sleep comes: the failed save's
// box comes over the desktop, and Return on it lets the sleep's delay go at
// once. A minimised window never gets the keyboard back, so the box does not
// wait for it to before it answers.
TEST_F(MessageBoxDesktopE2eTest, TheBoxOfAMinimisedGameAnswersAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(OnADesktop(false));
    ASSERT_NO_FATAL_FAILURE(StartBus());
    ASSERT_NO_FATAL_FAILURE(PlayWithASaveThatWillFail());
    const std::vector<int> held = bus.HeldDelays();
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(MinimiseWindow(m_display->Name(), GameWindow()));
    // Iconic, and gone from the screen once the manager's animation of it is
    // over: the desktop is left bare.
    ASSERT_TRUE(LoginManager::WaitFor(
        [&] {
            Screen screen;
            return GameIconic(true) && m_display->Capture(&screen) &&
                   std::all_of(screen.pixels.begin(), screen.pixels.end(),
                               [](uint32_t pixel) { return Brightness(pixel) == 0; });
        },
        WAIT_SECONDS))
        << "the game was not minimised";
    SaveScreen("MessageBoxMinimisedGame");

    bus.EmitPrepareForSleep(true);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "no box said that the save failed";
    EXPECT_EQ(box.title, "Problem Saving Game");
    SaveScreen("MessageBoxMinimisedGameBox");
    EXPECT_EQ(bus.DelaysHeld(), 1);

    const auto pressed = std::chrono::system_clock::now();
    Key("Return");
    std::chrono::system_clock::time_point let_go;
    ASSERT_TRUE(LoginManager::WaitFor(
        [&] { return bus.Logged("delay " + std::to_string(held[0]) + " let go", &let_go); }, DELAY_LIMIT_SECONDS))
        << ProgramLogTail();
    const double seconds = std::chrono::duration<double>(let_go - pressed).count();
    std::printf("From Return on the box to the delay let go: %.3f s\n", seconds);
    // Well under the second the answer was held, with room for a busy machine.
    EXPECT_LT(seconds, 0.8);
    EXPECT_TRUE(WaitForNoMessageBox());
    EXPECT_TRUE(ProcessGone(box.pid));

    // Awake and brought back, the game draws the play.
    bus.EmitPrepareForSleep(false);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith("Game::ComputerSleepingCB > 0") == 1; }, 20))
        << ProgramLogTail();
    ASSERT_TRUE(ActivateWindow(m_display->Name(), GameWindow()));
    EXPECT_TRUE(LoginManager::WaitFor([&] { return GameIconic(false); }, WAIT_SECONDS)) << "the game did not come back";
    EXPECT_TRUE(WaitFor([](const Screen &now) { return LitPoints(now, 200, 150, 400, 270) == 64; }))
        << "the play is not drawn once back";
    SaveScreen("MessageBoxMinimisedGameBack");
    EXPECT_EQ(StopProgram(), 0);
}

// The box program over a window that never takes the keyboard back, as a
// window the player has left for another program: once answered, the box
// holds its answer for the window's focus (the wait a full-screen game
// needs) until its time is up. A window that goes out of the keyboard's
// reach during that wait, minimised, unmapped, or marked minimised while it
// stays mapped (iconic or hidden), has the answer at once.
TEST_F(MessageBoxDesktopE2eTest, TheBoxProgramStopsWaitingForAnOwnerThatGoesOutOfReach)
{
    ASSERT_NO_FATAL_FAILURE(OnADesktop(false));
    const struct {
        const char *name;
        void (OwnerWindow::*go)();
    } cases[] = {
        {"left as it is", nullptr},
        {"minimised", &OwnerWindow::Minimise},
        {"unmapped", &OwnerWindow::Unmap},
        {"iconic, still mapped", &OwnerWindow::MarkIconic},
        {"hidden, still mapped", &OwnerWindow::MarkHidden},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OwnerWindow owner(m_display->Name());
        ASSERT_TRUE(owner.Ok());
        int answer_fd = -1;
        const pid_t box_program = StartBoxProgram(owner.Id(), "Problem Saving Game", "Could not write.", &answer_fd);
        ASSERT_NE(box_program, 0);
        XWindowDetails box;
        ASSERT_TRUE(LoginManager::WaitFor([&] { return FindMessageBox(&box); }, WAIT_SECONDS)) << "no box was shown";
        EXPECT_EQ(box.transient_for, owner.Id());
        ASSERT_FALSE(owner.FocusWatched()) << "the box waits for its owner's focus before it is answered";
        if (!c.go)
            SaveScreen("MessageBoxOverAWindowThatTakesNoKeys");

        const auto pressed = std::chrono::steady_clock::now();
        Key("Return");
        pollfd answer = {answer_fd, POLLIN, 0};
        if (c.go) {
            ASSERT_TRUE(LoginManager::WaitFor([&] { return owner.FocusWatched() || poll(&answer, 1, 0) > 0; },
                                              PROMPT_SECONDS))
                << "the box neither waited nor answered";
            const auto gone = std::chrono::steady_clock::now();
            (owner.*c.go)();
            ASSERT_EQ(poll(&answer, 1, PROMPT_SECONDS * 1000), 1) << "no answer";
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gone).count();
            std::printf("%s: from the owner's going to the answer: %.3f s\n", c.name, seconds);
            EXPECT_LT(seconds, 0.8);
        } else {
            ASSERT_EQ(poll(&answer, 1, PROMPT_SECONDS * 1000), 1) << "no answer";
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
            std::printf("%s: from Return to the answer: %.3f s\n", c.name, seconds);
            EXPECT_GE(seconds, 0.9) << "the box did not wait for its owner's focus";
        }
        int answered = 0;
        EXPECT_EQ(read(answer_fd, &answered, sizeof(answered)), static_cast<ssize_t>(sizeof(answered)));
        close(answer_fd);
        EXPECT_EQ(answered, IDOK);
        EXPECT_EQ(WaitForOtherExit(box_program), 0);
    }
}

// A second copy of the game on the same per-user folder says so in a box of
// no window of its own: listed in the taskbar, so the box a click on the
// running game covers is found again. OK ends that copy (code 0) with the
// first one's files as they were.
TEST_F(MessageBoxDesktopE2eTest, ASecondCopysBoxIsListedInTheTaskbar)
{
    ASSERT_NO_FATAL_FAILURE(OnADesktop(false));
    SeedPlayer("Ada", "GB", true);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    const std::map<std::string, std::string> files = FilesBelow(modules_test::ProductFolder());

    const pid_t second = SpawnProgram();
    ASSERT_NE(second, 0);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box));
    SaveScreen("MessageBoxSecondCopy");
    EXPECT_EQ(box.title, "Hive Watcher");
    EXPECT_EQ(box.transient_for, 0u);
    const WindowState state = StateOf(box.id);
    EXPECT_FALSE(state.Has("_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_FALSE(state.iconic);

    // Covered when the player goes back to the running game; up again
    // from its entry.
    ASSERT_TRUE(ActivateWindow(m_display->Name(), GameWindow()));
    ASSERT_TRUE(LoginManager::WaitFor([&] { return !FindMessageBox(&box); }, WAIT_SECONDS))
        << "the game did not cover the box";
    ASSERT_TRUE(ActivateWindow(m_display->Name(), box.id));
    ASSERT_TRUE(WaitForMessageBox(&box));
    int x, y;
    BoxButton(box, 0, 1, &x, &y);
    m_display->Click(x, y);
    EXPECT_EQ(WaitForOtherExit(second), 0) << "the second copy did not end by itself, or failed";
    EXPECT_EQ(FilesBelow(modules_test::ProductFolder()), files);
    EXPECT_TRUE(WaitFor(MainScreenDrawn));
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
