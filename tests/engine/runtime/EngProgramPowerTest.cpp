// The computer's sleep reaching the program's main loop from a login
// manager played by the test on a private bus: the loop takes the sleep's
// delay while it runs, the suspend releases the graphics objects and tells
// the program, the delay is let go as soon as the program has done so (not
// after the pause that follows), and the wake brings the graphics objects
// back and takes a new delay.
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "tests/fixtures/dbus/LoginManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

class SleepingProgram : public RecordingProgram {
public:
    LoginManager *bus = nullptr;
    bool announced = false;
    bool in_pause = false;
    int held_while_saving = -1;
    int held_in_pause = -1;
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
        if (sleeping) {
            held_while_saving = bus->DelaysHeld();
            in_pause = true;
        }
    }

    // The first sleep after the program was told is the pause before it
    // counts as asleep; the computer wakes during it.
    void AfterSleep()
    {
        // Every pass of the loop sleeps, asleep or not.
        if (std::chrono::steady_clock::now() > give_up)
            QuitMainLoop();
        if (!in_pause)
            return;
        in_pause = false;
        held_in_pause = bus->DelaysHeld();
        bus->EmitPrepareForSleep(false);
    }
};

class EngProgramPowerTest : public testing::Test {
protected:
    void SetUp() override { ResetRuntimeForTest(); }
    void TearDown() override
    {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        VirtualClock::Remove();
    }
};

TEST_F(EngProgramPowerTest, TheSleepWaitsOnlyUntilTheProgramHasHandledIt)
{
    LoginManager bus;
    ASSERT_TRUE(bus.Start()) << bus.Error();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);

    SleepingProgram program;
    program.bus = &bus;
    _EngCreateWindowParms parms = WindowParms();
    ASSERT_EQ(program.CreateMainWindowAndDevice("Hive Watcher", "HiveWatcherClass", &parms), 1);
    program.TakeHooks();
    VirtualClock::after_sleep = [&](int64_t) { program.AfterSleep(); };

    program.RunMainLoop();
    VirtualClock::after_sleep = nullptr;

    EXPECT_EQ(bus.LastInhibit().rfind("sleep|Hive Watcher|", 0), 0u) << bus.LastInhibit();
    // Held while the program saves, let go before the pause.
    EXPECT_EQ(program.held_while_saving, 1);
    EXPECT_EQ(program.held_in_pause, 0);
    EXPECT_EQ(program.TakeHooks(),
              (std::vector<std::string>{"PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjectsCB",
                                        "PostDestroyGraphicsObjectsCB", "ComputerSleepingCB(1)",
                                        "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                        "PostCreateGraphicsObjectsCB", "GraphicsObjectsCreatedCB",
                                        "ComputerSleepingCB(0)"}));
    EXPECT_EQ(bus.DelaysTaken(), 2);
    // The loop's end lets go of the delay it held.
    EXPECT_EQ(bus.DelaysHeld(), 0);
    program.CloseDown(1);
}

} // namespace
