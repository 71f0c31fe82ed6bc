// The computer's sleep reaching the program's main loop from a login
// manager played by the test on a private bus: the loop takes the sleep's
// delay while it runs, the suspend releases the graphics objects and tells
// the program, the delay is let go as soon as the program has done so (not
// after the pause that follows), and the wake brings the graphics objects
// back and takes a new delay. A sleep woken from while the program was
// still saving (its save waiting on a box) has no pause after the save.
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

class SleepingProgram : public RecordingProgram {
public:
    LoginManager *bus = nullptr;
    // The computer wakes while the program saves, not during the pause.
    bool wake_while_saving = false;
    bool announced = false;
    bool in_pause = false;
    int held_while_saving = -1;
    int held_in_pause = -1;
    int64_t saved_ms = 0;
    // The first sleep after the save (the pause, when there is one), or the
    // wake when it comes first.
    int64_t first_sleep_ms = -1;
    std::chrono::steady_clock::time_point give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    char TickCB() override
    {
        RecordingProgram::TickCB();
        // The login manager announces the sleep once the loop holds its delay.
        if (!announced && bus->DelaysHeld() == 1) {
            announced = true;
            bus->EmitPrepareForSleep(true);
        }
        // Awake again with a new delay: the run is over.
        if (announced && bus->DelaysTaken() == 2 && bus->DelaysHeld() == 1)
            QuitMainLoop();
        return 1;
    }

    void ComputerSleepingCB(char sleeping) override
    {
        RecordingProgram::ComputerSleepingCB(sleeping);
        if (!sleeping) {
            // Woken with no sleep since the save: the wake, already queued
            // when the save was done, came in the same pass of the loop.
            if (in_pause)
                EndPause(VirtualClock::now_ns / 1000000);
            return;
        }
        held_while_saving = bus->DelaysHeld();
        if (wake_while_saving) {
            bus->EmitPrepareForSleep(false);
            // Seen once the new delay is taken.
            LoginManager::WaitFor([&] { return bus->DelaysTaken() == 2; });
        }
        in_pause = true;
        saved_ms = VirtualClock::now_ns / 1000000;
    }

    // The first sleep after the program was told is the pause before it
    // counts as asleep, when it has one; the computer wakes during it, when
    // it did not wake during the save.
    void AfterSleep(int64_t now_ms)
    {
        // Every pass of the loop sleeps, asleep or not.
        if (std::chrono::steady_clock::now() > give_up)
            QuitMainLoop();
        if (!in_pause)
            return;
        EndPause(now_ms);
        if (!wake_while_saving)
            bus->EmitPrepareForSleep(false);
    }

    void EndPause(int64_t now_ms)
    {
        in_pause = false;
        first_sleep_ms = now_ms - saved_ms;
        held_in_pause = bus->DelaysHeld();
    }
};

class EngProgramPowerTest : public testing::Test {
protected:
    void SetUp() override { ResetRuntimeForTest(); }
    void TearDown() override
    {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
        VirtualClock::Remove();
    }

    // Runs the main loop through one sleep and its wake.
    static void SleepAndWake(SleepingProgram *program)
    {
        LoginManager bus;
        ASSERT_TRUE(bus.Start()) << bus.Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
        program->bus = &bus;
        _EngCreateWindowParms parms = WindowParms();
        ASSERT_EQ(program->CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 1);
        program->TakeHooks();
        VirtualClock::after_sleep = [&](int64_t now_ms) { program->AfterSleep(now_ms); };

        program->RunMainLoop();
        VirtualClock::after_sleep = nullptr;

        EXPECT_EQ(bus.LastInhibit().rfind("sleep|Hive Watcher|", 0), 0u) << bus.LastInhibit();
        EXPECT_EQ(program->TakeHooks(),
                  (std::vector<std::string>{"PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjectsCB",
                                            "PostDestroyGraphicsObjectsCB", "ComputerSleepingCB(1)",
                                            "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                            "PostCreateGraphicsObjectsCB", "GraphicsObjectsCreatedCB",
                                            "ComputerSleepingCB(0)"}));
        EXPECT_EQ(bus.DelaysTaken(), 2);
        // The loop's end lets go of the delay it held. Copies of the answer
        // that brought it (the bus library's own, on both sides) go a moment
        // after the answer is taken.
        EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, 2)) << bus.DelaysHeld();
        program->bus = nullptr;
        program->CloseDown(1);
    }
};

TEST_F(EngProgramPowerTest, TheSleepWaitsOnlyUntilTheProgramHasHandledIt)
{
    SleepingProgram program;
    ASSERT_NO_FATAL_FAILURE(SleepAndWake(&program));
    // Held while the program saves, let go before the pause.
    EXPECT_EQ(program.held_while_saving, 1);
    EXPECT_EQ(program.held_in_pause, 0);
    EXPECT_EQ(program.first_sleep_ms, 3000);
}

// The save outlasted the sleep: the computer is awake already, with the
// delay of its next sleep held, and the program goes on to its wake at once.
TEST_F(EngProgramPowerTest, ASleepWokenFromWhileTheProgramSavesHasNoPauseAfterTheSave)
{
    SleepingProgram program;
    program.wake_while_saving = true;
    ASSERT_NO_FATAL_FAILURE(SleepAndWake(&program));
    EXPECT_EQ(program.held_while_saving, 1);
    EXPECT_EQ(program.held_in_pause, 1);
    EXPECT_LT(program.first_sleep_ms, 3000);
}

} // namespace
