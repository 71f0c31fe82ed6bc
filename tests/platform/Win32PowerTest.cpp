// The computer's sleep from the login manager, on a private bus with a
// login manager played by the test: the delay taken at the start, the
// signal turned into the window's power messages on the thread message
// queue, the delay held until the suspend is handled and taken again after
// the wake; and a machine with no bus, no login manager, a refused delay or
// a bus that goes away, where one line is logged and nothing else happens;
// a bus that goes away during a sleep also wakes the program.
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Power.h"
#include "tests/fixtures/dbus/LoginManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex log_mutex;
std::vector<std::string> log_lines;

void RecordLog(const char *text)
{
    std::lock_guard<std::mutex> lock(log_mutex);
    log_lines.push_back(text);
}

std::vector<std::string> LogLines()
{
    std::lock_guard<std::mutex> lock(log_mutex);
    return log_lines;
}

class Win32PowerTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Not watching, no bus named, no message queued, nothing logged.
    static void Reset()
    {
        PlatformStopPowerEvents();
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        PlatformResetMessagesForTests();
        std::lock_guard<std::mutex> lock(log_mutex);
        log_lines.clear();
    }

    // Starts the bus (with or without the login manager) and points the
    // system bus at it.
    void StartBus(LoginManager *bus, bool serve)
    {
        ASSERT_TRUE(bus->Start(serve)) << bus->Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->Address().c_str(), 1);
    }

    // The next power message posted within the time, as its event, or 0.
    static WPARAM NextPowerMessage(double seconds = 10)
    {
        MSG msg = {};
        if (!LoginManager::WaitFor(
                [&] { return PeekMessageA(&msg, nullptr, WM_POWERBROADCAST, WM_POWERBROADCAST, PM_REMOVE); },
                seconds))
            return 0;
        EXPECT_EQ(msg.hwnd, nullptr);
        return msg.wParam;
    }
};

TEST_F(Win32PowerTest, ADelayIsHeldThroughEachSleepUntilItsSuspendIsHandled)
{
    LoginManager bus;
    ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
    PlatformStartPowerEvents("Hive Watcher \xe9t\xe9", RecordLog);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
    EXPECT_EQ(bus.LastInhibit(), "sleep|Hive Watcher \xc3\xa9t\xc3\xa9|Saving the player's work before the "
                                 "computer sleeps|delay");

    // The sleep holds on until the suspend message has been handled.
    bus.EmitPrepareForSleep(true);
    EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
    EXPECT_EQ(bus.DelaysHeld(), 1);
    PlatformPowerSuspendHandled();
    EXPECT_EQ(bus.DelaysHeld(), 0);

    // The wake, and a new delay for the next sleep.
    bus.EmitPrepareForSleep(false);
    EXPECT_EQ(NextPowerMessage(), PBT_APMRESUMEAUTOMATIC);
    EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysTaken() == 2 && bus.DelaysHeld() == 1; }));

    // A second announcement of the same sleep says nothing new, nor does a
    // wake without a sleep.
    bus.EmitPrepareForSleep(true);
    bus.EmitPrepareForSleep(true);
    EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
    // The computer slept on when the login manager's limit ran out before
    // the program got to the suspend: the wake lets go of that sleep's delay.
    bus.EmitPrepareForSleep(false);
    bus.EmitPrepareForSleep(false);
    EXPECT_EQ(NextPowerMessage(), PBT_APMRESUMEAUTOMATIC);
    EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysTaken() == 3 && bus.DelaysHeld() == 1; }));
    EXPECT_EQ(NextPowerMessage(0.3), 0u);
    // Handled late, the old suspend lets go of nothing else.
    PlatformPowerSuspendHandled();
    EXPECT_EQ(bus.DelaysHeld(), 1);

    PlatformStopPowerEvents();
    EXPECT_EQ(bus.DelaysHeld(), 0);
    EXPECT_TRUE(LogLines().empty());
}

// Each way of missing the login manager logs one line and posts nothing;
// the program goes on as before. A login manager that refuses the delay
// still announces the sleep, and the sleep still reaches the window.
TEST_F(Win32PowerTest, WithoutALoginManagersDelayOneLineIsLoggedAndTheProgramGoesOn)
{
    enum Way { NO_BUS, NO_LOGIN_MANAGER, REFUSED, BUS_GONE, BUS_GONE_ASLEEP };
    const struct {
        const char *what;
        Way way;
        const char *line;
    } cases[] = {
        {"no system bus", NO_BUS, "No system bus, so the computer's sleep goes unnoticed: "},
        {"no login manager", NO_LOGIN_MANAGER, "The login manager gives no delay before the computer sleeps: "},
        {"the delay refused", REFUSED, "The login manager gives no delay before the computer sleeps: "},
        {"the bus goes away", BUS_GONE, "The system bus went away: the computer's sleep goes unnoticed from now on."},
        {"the bus goes away during a sleep", BUS_GONE_ASLEEP,
         "The system bus went away during the computer's sleep: the program wakes, and the computer's sleep goes "
         "unnoticed from now on."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LoginManager bus;
        if (c.way == NO_BUS) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hw-system-bus", 1);
        } else {
            ASSERT_NO_FATAL_FAILURE(StartBus(&bus, c.way != NO_LOGIN_MANAGER));
            if (c.way == REFUSED)
                bus.RefuseDelays(true);
        }
        PlatformStartPowerEvents("Hive Watcher", RecordLog);
        if (c.way == BUS_GONE) {
            // Awake, holding the delay of the next sleep: nobody is left to
            // wait for it.
            ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
            bus.StopBus();
            EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }));
        } else if (c.way == BUS_GONE_ASLEEP) {
            // A sleep is under way, its suspend not yet handled, when the
            // bus goes: no wake will be announced, so the program gets its
            // wake at once, and the sleep's delay is let go.
            ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
            bus.EmitPrepareForSleep(true);
            EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
            bus.StopBus();
            EXPECT_EQ(NextPowerMessage(1), PBT_APMRESUMEAUTOMATIC);
            EXPECT_EQ(bus.DelaysHeld(), 0);
            // Handled late, the suspend changes nothing.
            PlatformPowerSuspendHandled();
        }
        ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
        if (c.way == REFUSED) {
            bus.EmitPrepareForSleep(true);
            EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
            PlatformPowerSuspendHandled();
            bus.EmitPrepareForSleep(false);
            EXPECT_EQ(NextPowerMessage(), PBT_APMRESUMEAUTOMATIC);
            // Asked again after the wake, and refused again.
            EXPECT_TRUE(LoginManager::WaitFor([] { return LogLines().size() == 2; }));
        } else {
            EXPECT_EQ(NextPowerMessage(0.3), 0u);
        }
        PlatformStopPowerEvents();
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), c.way == REFUSED ? 2u : 1u);
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    }
}

} // namespace
