// The computer's sleep on the real program, with a login manager played by
// the test on a private system bus: in play, the announced sleep finds the
// player and the running game saved before the program lets the sleep go
// on, within the login manager's default limit of 5 s; nothing is drawn
// while the computer sleeps; after the wake the play is drawn again and
// goes on, and the program ends cleanly. After the wake a click acts where
// the pointer is, not where the mouse was last pressed. A bus that goes
// away during the sleep wakes the play at once. A machine that loses its
// power while asleep gets the game back at the next start. A sleep that
// comes while an earlier sleep's failed save waits on its box keeps its
// delay until its own save is on disk. On a bus with no login manager the
// program plays as before, and says so once in its log.
#include "tests/e2e/PlayE2eSteps.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/support/TestEnvironment.h"

#include "engine/core/EngEncryption.h"

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace e2e;

// The login manager's default limit on a delay.
const double DELAY_LIMIT_SECONDS = 5;

// The saved game's weapons: their count, and the second one's type and
// place (the first is the factory that opens the guns).
struct SavedWeapons {
    int32_t count = -1, type = -1;
    float x = 0, y = 0;
};

bool ReadSavedWeapons(SavedWeapons *weapons)
{
    const std::string file = (modules_test::UsersFolder() / "Ada_SavedGame00.dat").string();
    std::vector<unsigned char> record(64096);
    if (!EngEncryptionReadFromFileAndDecrypt(file.c_str(), record.data(), static_cast<unsigned>(record.size())))
        return false;
    // Weapons from offset 4, 56 bytes each: present, type, level, target
    // mode, x, y, ...; their count at 56004.
    const size_t second = 4 + 56;
    std::memcpy(&weapons->count, record.data() + 56004, 4);
    if (record[second])
        std::memcpy(&weapons->type, record.data() + second + 4, 4);
    std::memcpy(&weapons->x, record.data() + second + 16, 4);
    std::memcpy(&weapons->y, record.data() + second + 20, 4);
    return true;
}

// The player record's file: it is written whole under another name and
// renamed, so every save gives it a new inode.
ino_t RecordInode()
{
    struct stat info;
    const std::string file = (modules_test::UsersFolder() / "Ada.usr").string();
    return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The bottom bar's start/pause button and menu button, by their middles.
const float START_BUTTON_X = 510, MENU_BUTTON_X = 600, BOTTOM_BUTTONS_Y = 465;

class SleepE2eTest : public PlayingE2eTest {
protected:
    void TearDown() override
    {
        PlayingE2eTest::TearDown();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    }

    // The bus, with or without the login manager, for the program to find.
    void StartBus(bool serve)
    {
        ASSERT_TRUE(bus.Start(serve)) << bus.Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
    }

    // Ada's new game on the first garden with a gun factory and a turret
    // placed, the board settled (what is compared across the sleep is taken
    // then), and the program holding its delay of the next sleep.
    void PlayWithATurret()
    {
        ASSERT_NO_FATAL_FAILURE(PlayAsAdaWithATurret());
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; })) << ProgramLogTail();
    }

    // Announces the sleep; the program must let it go on within the limit,
    // with the player's record and the running game saved by then.
    void GoToSleep()
    {
        ASSERT_FALSE(std::filesystem::exists(modules_test::UsersFolder() / "Ada_SavedGame00.dat"));
        const ino_t record_before = RecordInode();
        bus.EmitPrepareForSleep(true);
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, DELAY_LIMIT_SECONDS))
            << ProgramLogTail();
        EXPECT_NE(RecordInode(), record_before);
        SavedWeapons weapons;
        ASSERT_TRUE(ReadSavedWeapons(&weapons));
        EXPECT_EQ(weapons.count, 2);
        EXPECT_EQ(weapons.type, 0);
        EXPECT_NEAR(weapons.x, TURRET_SPOTS[0].x, 0.01f);
        EXPECT_NEAR(weapons.y, TURRET_SPOTS[0].y, 0.01f);
    }

    void ClickAfterTheWake(bool warp);

    LoginManager bus;
};

TEST_F(SleepE2eTest, InPlayTheSleepWaitsForTheSaveAndTheWakeGoesOnWithThePlay)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(true));
    ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
    EXPECT_EQ(bus.LastInhibit(), "sleep|Hive Watcher|Saving the player's work before the computer sleeps|delay");
    const Screen before = Shot();
    SaveShot("SleepBefore");

    ASSERT_NO_FATAL_FAILURE(GoToSleep());
    // Asleep, nothing is drawn: the pointer moved onto the board stays
    // undrawn there.
    const BoardPoint pointer_spot = {-0.6f, 0.5f};
    MoveTo(BoardToGameX(pointer_spot.x), BoardToGameY(pointer_spot.y));
    EXPECT_TRUE(HoldsFor([&](const Screen &now) { return ChangedShare(before, now) < 0.001; }, 0.5));

    // Awake: the play is drawn again with the pictures made anew, the
    // pointer where it now is and the turret where it stood.
    bus.EmitPrepareForSleep(false);
    Screen awake;
    ASSERT_TRUE(WaitFor([&](const Screen &now) {
        awake = now;
        return ChangedAround(before, now, pointer_spot, 12) > 0.1;
    })) << "the play was not drawn again";
    SaveShot("SleepAwake");
    EXPECT_LT(ChangedAround(before, awake, TURRET_SPOTS[0], 12), 0.05);
    EXPECT_LT(ChangedAround(before, awake, FACTORY_SPOT, 30), 0.02);
    // The sidebar above the parked pointer.
    EXPECT_LT(ChangedIn(before, awake, 0, 0, 100, 400), 0.01);
    // A new delay for the next sleep.
    EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysTaken() == 2 && bus.DelaysHeld() == 1; }));

    // The game goes on: its wave starts and the turret earns money.
    ParkPointer();
    Key("space");
    EXPECT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(awake, now, 100, 452, 360, 26) > 0.01; }, 60));
    SaveShot("SleepPlayGoesOn");
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(bus.DelaysHeld(), 0);
}

// Pressed last on the start button, the pointer is moved to the menu button
// before the sleep: by the mouse, or out of the window by the mouse and then
// onto the button by another program (a warp, which the display's library
// does not count as the mouse's motion). After the wake a click without a
// move opens the Pause screen, and the start button stays as it was.
TEST_F(SleepE2eTest, AfterTheWakeAClickActsWhereThePointerIs)
{
    ClickAfterTheWake(false);
}

TEST_F(SleepE2eTest, AfterTheWakeAClickActsWhereAnotherProgramPutThePointer)
{
    ClickAfterTheWake(true);
}

void SleepE2eTest::ClickAfterTheWake(bool warp)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(true));
    ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
    // Started and paused again: the wave stands still.
    const Screen unstarted = Shot();
    Click(START_BUTTON_X, BOTTOM_BUTTONS_Y);
    ASSERT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(unstarted, now, 468, 450, 87, 30) > 0.01; }));
    const Screen started = Shot();
    Click(START_BUTTON_X, BOTTOM_BUTTONS_Y);
    ASSERT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(started, now, 468, 450, 87, 30) > 0.01; }));
    const Screen paused = Shot();
    if (warp) {
        // Outside, the window layer follows the pointer by reading its place.
        MoveTo(-3, BOTTOM_BUTTONS_Y);
        ASSERT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(paused, now, 505, 455, 20, 20) > 0.05; }))
            << "the pointer did not leave the start button";
        WarpTo(MENU_BUTTON_X, BOTTOM_BUTTONS_Y);
    } else {
        MoveTo(MENU_BUTTON_X, BOTTOM_BUTTONS_Y);
    }
    const std::string shots = warp ? "SleepWarpedPointer" : "SleepPointer";
    Screen before;
    ASSERT_TRUE(WaitFor(
        [&](const Screen &now) {
            before = now;
            return ChangedIn(paused, now, 590, 455, 20, 20) > 0.05;
        },
        WAIT_SECONDS))
        << "the pointer was not drawn over the menu button";
    SaveShot(shots + "Before");

    ASSERT_NO_FATAL_FAILURE(GoToSleep());
    bus.EmitPrepareForSleep(false);
    // Awake (its pictures made anew), the game takes the click.
    ASSERT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith("Game::ComputerSleepingCB > 0") == 1; }, 20))
        << ProgramLogTail();
    const Screen awake = Shot();
    SaveShot(shots + "Awake");
    PressLeft();
    ReleaseLeft();
    Screen pause;
    ASSERT_TRUE(WaitForNewScreen(awake, &pause)) << "the menu button was not pressed";
    SaveShot(shots + "Pause");
    // Back in play (through "Resume Game"), the wave is still paused.
    Click(320, 137);
    Screen back;
    ASSERT_TRUE(WaitForNewScreen(pause, &back));
    SaveShot(shots + "BackInPlay");
    EXPECT_LT(ChangedIn(before, back, 468, 450, 87, 30), 0.02) << "the start button was pressed";
    EXPECT_EQ(StopProgram(), 0);
}

// The bus goes away while the computer sleeps: no wake will be announced,
// so the program wakes at once, says so in one line and plays on.
TEST_F(SleepE2eTest, ASleepWhoseBusGoesAwayWakesThePlay)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(true));
    ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
    const Screen before = Shot();
    ASSERT_NO_FATAL_FAILURE(GoToSleep());
    const BoardPoint pointer_spot = {-0.6f, 0.5f};
    MoveTo(BoardToGameX(pointer_spot.x), BoardToGameY(pointer_spot.y));

    bus.StopBus();
    const std::string line = "The system bus went away during the computer's sleep: the program wakes";
    EXPECT_TRUE(LoginManager::WaitFor([&] { return ProgramLogLinesWith(line) == 1; }, PROMPT_SECONDS))
        << ProgramLogTail();
    Screen awake;
    ASSERT_TRUE(WaitFor([&](const Screen &now) {
        awake = now;
        return ChangedAround(before, now, pointer_spot, 12) > 0.1;
    })) << "the play was not drawn again";
    SaveShot("SleepBusGoneAwake");
    EXPECT_LT(ChangedAround(before, awake, TURRET_SPOTS[0], 12), 0.05);

    // The play answers Escape with the Pause screen.
    Key("Escape");
    ASSERT_TRUE(WaitForNewScreen(awake)) << ProgramLogTail();
    SaveShot("SleepBusGonePause");
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(ProgramLogLinesWith(line), 1);
    EXPECT_EQ(ProgramLogLinesWith("The system bus went away"), 1);
}

TEST_F(SleepE2eTest, AMachineThatLosesItsPowerAsleepGetsTheGameBack)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(true));
    ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
    const Screen before = Shot();
    SaveShot("SleepPowerLostBefore");
    ASSERT_NO_FATAL_FAILURE(GoToSleep());
    KillProgram();

    // The same level, money and weapons at the next start.
    ASSERT_NO_FATAL_FAILURE(ResumeAndCompare(before, "SleepPowerLost"));
    EXPECT_EQ(StopProgram(), 0);
}

// ---- A second sleep while the first one's save waits on its box ----

// When a file last changed (written, or renamed into place), by the wall
// clock that the login manager's log uses.
std::chrono::system_clock::time_point ChangedAt(const std::filesystem::path &file)
{
    struct stat info;
    if (stat(file.c_str(), &info) != 0)
        return {};
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_ctim.tv_sec) + std::chrono::nanoseconds(info.st_ctim.tv_nsec)));
}

// The first sleep's save of the game fails (a folder lies where its file is
// written first) and its box waits. Meanwhile the login manager's limit runs
// out, the computer sleeps on without the save, wakes and sleeps again. OK
// ends the first sleep's handling; the second sleep's save follows, and its
// delay is let go only then: the saved game and the player's record last
// changed no later than the login manager saw that delay go.
TEST_F(SleepE2eTest, ASleepDuringAnEarlierSleepsBoxKeepsItsDelayUntilItsOwnSave)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(true));
    ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
    const Screen before = Shot();
    const std::filesystem::path users = modules_test::UsersFolder();
    const std::filesystem::path saved_game = users / "Ada_SavedGame00.dat";
    const std::filesystem::path in_the_way = users / "Ada_SavedGame00.dat.tmp";
    std::filesystem::create_directories(in_the_way);

    bus.EmitPrepareForSleep(true);
    XWindowDetails box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << ProgramLogTail();
    EXPECT_EQ(box.title, "Problem Saving Game");
    EXPECT_EQ(bus.HeldDelays(), std::vector<int>{1});

    // Awake: the first sleep's delay goes and the next one is taken. The
    // second sleep finds the way clear for its save.
    bus.EmitPrepareForSleep(false);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == std::vector<int>{2}; }))
        << testing::PrintToString(bus.HeldDelays());
    std::filesystem::remove(in_the_way);
    bus.EmitPrepareForSleep(true);
    SaveScreen("SleepAgainUnderTheBox");
    ASSERT_TRUE(FindMessageBox(&box)) << "the box went before it was answered";
    EXPECT_FALSE(std::filesystem::exists(saved_game));

    int x, y;
    BoxButton(box, 0, 1, &x, &y);
    m_display->Click(x, y);
    EXPECT_TRUE(WaitForNoMessageBox());
    std::chrono::system_clock::time_point let_go;
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.Logged("delay 2 let go", &let_go); }, 60))
        << ProgramLogTail();
    // Both sleeps were handled, the second one saved.
    EXPECT_TRUE(LoginManager::WaitFor([&] { return std::filesystem::exists(saved_game); }, 30)) << ProgramLogTail();
    EXPECT_EQ(ProgramLogLinesWith("Game::ComputerSleepingCB > 1"), 2) << ProgramLogTail();
    for (const std::filesystem::path &file : {saved_game, users / "Ada.usr"}) {
        const auto changed = ChangedAt(file);
        EXPECT_TRUE(changed <= let_go)
            << file.filename() << " changed " << std::chrono::duration<double>(changed - let_go).count()
            << " s after the delay went";
    }
    SavedWeapons weapons;
    ASSERT_TRUE(ReadSavedWeapons(&weapons));
    EXPECT_EQ(weapons.count, 2);
    EXPECT_NEAR(weapons.x, TURRET_SPOTS[0].x, 0.01f);
    EXPECT_NEAR(weapons.y, TURRET_SPOTS[0].y, 0.01f);

    // Awake again, the play is drawn where the box was, with a new delay.
    bus.EmitPrepareForSleep(false);
    ASSERT_TRUE(WaitFor([&](const Screen &now) { return ChangedIn(before, now, 100, 0, 540, 450) < 0.02; }))
        << "the play was not drawn again";
    SaveShot("SleepAgainAwake");
    EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == std::vector<int>{3}; }))
        << testing::PrintToString(bus.HeldDelays());
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(bus.DelaysHeld(), 0);
}

// ---- A wake, or a wake and a sleep, queued while a sleep's save fails ----

// A login manager that sleeps without waiting for the delays (refused, or
// run out during a slow save) sends the wake and the next sleep right after
// the sleep; they are queued while the program is still handling the sleep,
// whose save of the game fails (a folder lies where its file is written
// first) and shows its box.
class SleepWhileASaveFailsE2eTest : public SleepE2eTest {
protected:
    void SetUp() override
    {
        SleepE2eTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartBus(true));
        ASSERT_NO_FATAL_FAILURE(PlayWithATurret());
        before = Shot();
        std::filesystem::create_directories(in_the_way);
    }

    // The announcements in turn, `spacing_ms` apart; the first sleep's box
    // shows, and is answered by a click on OK once `meanwhile` has run.
    void AnnounceAndAnswerTheBox(const std::vector<bool> &starts, double spacing_ms,
                                 const std::function<void()> &meanwhile)
    {
        bus.EmitPrepareForSleepSequence(starts, spacing_ms);
        XWindowDetails box;
        ASSERT_TRUE(WaitForMessageBox(&box)) << ProgramLogTail();
        EXPECT_EQ(box.title, "Problem Saving Game");
        ASSERT_NO_FATAL_FAILURE(meanwhile());
        int x, y;
        BoxButton(box, 0, 1, &x, &y);
        m_display->Click(x, y);
        EXPECT_TRUE(WaitForNoMessageBox());
    }

    // Awake: the play is drawn again where the box was.
    void WaitForThePlay(const std::string &shot, Screen *awake)
    {
        ASSERT_TRUE(WaitFor([&](const Screen &now) {
            *awake = now;
            return ChangedIn(before, now, 100, 0, 540, 450) < 0.02;
        })) << "the play was not drawn again";
        SaveShot(shot);
    }

    // The sleep that holds this delay was handled and saved before the
    // delay went: the saved game and the player's record last changed after
    // `since` and no later than the login manager saw the delay go.
    void ExpectSavedBeforeItsDelayWent(int delay, std::chrono::system_clock::time_point since)
    {
        std::chrono::system_clock::time_point let_go;
        ASSERT_TRUE(LoginManager::WaitFor(
            [&] { return bus.Logged("delay " + std::to_string(delay) + " let go", &let_go); }, 60))
            << ProgramLogTail();
        for (const std::filesystem::path &file : {saved_game, users / "Ada.usr"}) {
            const auto changed = ChangedAt(file);
            EXPECT_TRUE(changed >= since && changed <= let_go)
                << file.filename() << " changed " << std::chrono::duration<double>(changed - let_go).count()
                << " s after delay " << delay << " went, "
                << std::chrono::duration<double>(since - changed).count() << " s before its sleep";
        }
    }

    Screen before;
    const std::filesystem::path users = modules_test::UsersFolder();
    const std::filesystem::path saved_game = users / "Ada_SavedGame00.dat";
    const std::filesystem::path in_the_way = users / "Ada_SavedGame00.dat.tmp";
};

// The wake 1 ms after the sleep: once the box is answered the program is
// awake, draws the play and takes its keys, holding a new delay.
TEST_F(SleepWhileASaveFailsE2eTest, AWakeQueuedBeforeTheBoxWakesThePlayOnceTheBoxIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(AnnounceAndAnswerTheBox({true, false}, 1, [&] {
        SaveScreen("SleepWokenUnderTheBox");
        EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == std::vector<int>{2}; }))
            << testing::PrintToString(bus.HeldDelays());
    }));
    Screen awake;
    ASSERT_NO_FATAL_FAILURE(WaitForThePlay("SleepWokenAfterTheBox", &awake));
    EXPECT_EQ(ProgramLogLinesWith("Game::ComputerSleepingCB > 0"), 1) << ProgramLogTail();
    Key("Escape");
    ASSERT_TRUE(WaitForNewScreen(awake)) << "the play took no key";
    SaveShot("SleepWokenPause");
    EXPECT_EQ(bus.HeldDelays(), std::vector<int>{2});
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(bus.DelaysHeld(), 0);
}

// A sleep, its wake and the next sleep 3 ms apart: while the box waits the
// first sleep's delay went with its wake and the second one's is held. The
// disk mended and the box answered, the second sleep is handled and saved
// before its delay goes; and so is every later sleep, each letting go of
// its own delay after its own save.
TEST_F(SleepWhileASaveFailsE2eTest, EachSleepQueuedWithItsWakeIsSavedBeforeItsDelayGoes)
{
    std::chrono::system_clock::time_point answered;
    ASSERT_NO_FATAL_FAILURE(AnnounceAndAnswerTheBox({true, false, true}, 3, [&] {
        EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == std::vector<int>{2}; }))
            << testing::PrintToString(bus.HeldDelays());
        std::filesystem::remove(in_the_way);
        answered = std::chrono::system_clock::now();
    }));
    EXPECT_FALSE(std::filesystem::exists(in_the_way));
    ASSERT_NO_FATAL_FAILURE(ExpectSavedBeforeItsDelayWent(2, answered));
    EXPECT_EQ(ProgramLogLinesWith("Game::ComputerSleepingCB > 1"), 2) << ProgramLogTail();
    SavedWeapons weapons;
    ASSERT_TRUE(ReadSavedWeapons(&weapons));
    EXPECT_EQ(weapons.count, 2);
    EXPECT_NEAR(weapons.x, TURRET_SPOTS[0].x, 0.01f);
    EXPECT_NEAR(weapons.y, TURRET_SPOTS[0].y, 0.01f);

    for (int delay = 3; delay <= 4; delay++) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        bus.EmitPrepareForSleep(false);
        Screen awake;
        ASSERT_NO_FATAL_FAILURE(WaitForThePlay("SleepQueuedAwake" + std::to_string(delay - 2), &awake));
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == std::vector<int>{delay}; }))
            << testing::PrintToString(bus.HeldDelays());
        const auto announced = std::chrono::system_clock::now();
        bus.EmitPrepareForSleep(true);
        ASSERT_NO_FATAL_FAILURE(ExpectSavedBeforeItsDelayWent(delay, announced));
        std::chrono::system_clock::time_point sent, let_go;
        ASSERT_TRUE(bus.Logged("delay " + std::to_string(delay) + " let go", &let_go));
        for (const LoginManager::Event &event : bus.Log())
            if (event.what == "PrepareForSleep true")
                sent = event.when;
        EXPECT_LT(std::chrono::duration<double>(let_go - sent).count(), DELAY_LIMIT_SECONDS);
    }
    EXPECT_EQ(ProgramLogLinesWith("Game::ComputerSleepingCB > 1"), 4) << ProgramLogTail();
    bus.EmitPrepareForSleep(false);
    Screen awake;
    ASSERT_NO_FATAL_FAILURE(WaitForThePlay("SleepQueuedAwakeAtLast", &awake));
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(bus.DelaysHeld(), 0);
}

TEST_F(SleepE2eTest, WithoutALoginManagerTheProgramPlaysAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(StartBus(false));
    ASSERT_NO_FATAL_FAILURE(PlayAsAdaWithATurret());
    SaveShot("SleepNoLoginManager");
    EXPECT_EQ(StopProgram(), 0);

    EXPECT_EQ(ProgramLogLinesWith("The login manager gives no delay before the computer sleeps"), 1) << ProgramLogTail();
}

} // namespace
