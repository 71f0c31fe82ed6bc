// The computer's sleep from the login manager, on a private bus with a
// login manager played by the test: the delay taken at the start, the
// signal turned into the window's power messages on the thread message
// queue, the delay held until the suspend is handled and taken again after
// the wake; and a machine with no bus, no login manager, a refused delay or
// a bus that goes away, where one line is logged and nothing else happens;
// a bus that goes away during a sleep also wakes the program. Each handled
// suspend lets go of its own sleep's delay, whatever came between. The end
// waits a moment for a delay on its way, and for nothing else: not for a
// bus that is still being reached, however far it got, nor for the pause
// before a bus is tried again. A bus still not reached a few seconds after
// the start has its line in the log, and is watched as any other should it
// answer after all, also when its first connection fails once reached (its
// Hello unanswered for the connecting library's 25 s): it is tried again.
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Power.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/fixtures/dbus/StuckBus.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

    // Not watching, no bus, no message queued, nothing logged.
    static void Reset()
    {
        PlatformStopPowerEvents();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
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
    EXPECT_TRUE(PlatformPowerSuspendHandled());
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
    EXPECT_FALSE(PlatformPowerSuspendHandled());
    EXPECT_EQ(bus.DelaysHeld(), 1);

    PlatformStopPowerEvents();
    EXPECT_EQ(bus.DelaysHeld(), 0);
    EXPECT_TRUE(LogLines().empty());
}

// The program ends while the login manager is still answering its call for
// a delay: the end waits for the answer and lets go of the delay. A call
// cancelled as its answer came in would leave the delay open in the bus
// library's hands for as long as the process lives. A login
// manager that does not answer at all does not hold the end back until
// the call's own time limit.
TEST_F(Win32PowerTest, StoppedWhileADelayIsOnItsWayTheDelayIsLetGo)
{
    const struct {
        const char *what;
        int answer_after_ms;
        bool let_go;
    } cases[] = {
        {"answered soon", 100, true},
        {"never answered", 60000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LoginManager bus;
        ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
        bus.AnswerDelaysAfter(c.answer_after_ms);
        PlatformStartPowerEvents("Hive Watcher", RecordLog);
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysTaken() == 1; }));
        const auto start = std::chrono::steady_clock::now();
        PlatformStopPowerEvents();
        // Well below the call's limit of 10 s, on a busy machine too.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The end waited for the answer; the bus library's own copies of it
        // go a moment after it.
        if (c.let_go) {
            EXPECT_TRUE(bus.Logged("delay 1 answered"));
            EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 0; }, 2));
        }
        EXPECT_TRUE(LogLines().empty());
    }
}

// The ways a system bus can stop answering before it is reached: it leaves
// the connection waiting to be taken, takes it and answers nothing, or
// answers the handshake and not the Hello that follows it (the connecting
// library sends that one without the cancel, under its own limit of 25 s).
const struct {
    const char *what;
    StuckBus::Stage stage;
} STUCK_BUSES[] = {
    {"the connection not taken", StuckBus::NOT_ACCEPTED},
    {"taken and never answered", StuckBus::ACCEPTED_SILENT},
    {"the handshake answered and nothing after", StuckBus::HANDSHAKE_ONLY},
};

// No delay can be on its way while the bus is still being reached, so the
// end ends the connecting at once rather than give it the second a call
// for a delay is given (above). The bound is half that second: far from it
// and from the connecting library's 25 s, and still roomy on a busy
// machine, where the stop takes some tens of milliseconds.
const double PROMPT_END_SECONDS = 0.5;

// Starts the watch on a bus stuck at that stage, and waits until the watch
// has got as far as the bus lets it.
void WatchStuckBus(StuckBus *bus)
{
    ASSERT_TRUE(bus->Start()) << bus->Error();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->Address().c_str(), 1);
    PlatformStartPowerEvents("Hive Watcher", RecordLog);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus->Reached(); }));
}

double SecondsToStop()
{
    const auto start = std::chrono::steady_clock::now();
    PlatformStopPowerEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char QUIET_BUS_LINE[] =
    "The system bus has not answered in 3 seconds, so the computer's sleep goes unnoticed until it does.";
const char NO_BUS_LINE[] = "No system bus, so the computer's sleep goes unnoticed: ";

// The watch's pause before it tries a bus again, and a wait past it in
// which a bus tried again would have been reached.
const double TRY_AGAIN_SECONDS = 1;
const double PAST_TRY_AGAIN_SECONDS = TRY_AGAIN_SECONDS + 1;

// Stopped as soon as the bus has got stuck: nothing is logged yet. Or, in
// the pause before the watch tries again a bus said to be silent that then
// dropped the connection: its line alone is logged.
TEST_F(Win32PowerTest, StoppedWhileTheBusIsStillBeingReachedTheEndWaitsForNothing)
{
    struct Case {
        const char *what;
        StuckBus::Stage stage;
        bool dropped;
    };
    std::vector<Case> cases;
    for (const auto &c : STUCK_BUSES)
        cases.push_back({c.what, c.stage, false});
    cases.push_back({"waiting to try again", StuckBus::HANDSHAKE_ONLY, true});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        StuckBus bus(c.stage);
        ASSERT_NO_FATAL_FAILURE(WatchStuckBus(&bus));
        if (c.dropped) {
            ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
            bus.Drop();
            // The watch let go of the failed connection and is pausing.
            ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DroppedConnectionsClosed(); }));
        }
        EXPECT_LT(SecondsToStop(), PROMPT_END_SECONDS);
        EXPECT_EQ(NextPowerMessage(0), 0u);
        EXPECT_EQ(LogLines(), c.dropped ? std::vector<std::string>{QUIET_BUS_LINE} : std::vector<std::string>{});
    }
}

// A bus still not reached a few seconds after the start has one line in
// the log, as a missing bus has; the watch waits on for it, and the end
// still waits for nothing.
TEST_F(Win32PowerTest, ABusStillNotReachedAfterAFewSecondsHasItsLineAndTheEndWaitsForNothing)
{
    for (const auto &c : STUCK_BUSES) {
        SCOPED_TRACE(c.what);
        Reset();
        StuckBus bus(c.stage);
        ASSERT_NO_FATAL_FAILURE(WatchStuckBus(&bus));
        ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
        EXPECT_LT(SecondsToStop(), PROMPT_END_SECONDS);
        EXPECT_EQ(NextPowerMessage(0), 0u);
        EXPECT_EQ(LogLines(), std::vector<std::string>{QUIET_BUS_LINE});
    }
}

// A bus that answers only after its line (one held still by a starved
// machine) is watched from then on as any other, with no other line.
TEST_F(Win32PowerTest, ABusThatAnswersAfterItsLineIsWatchedFromThenOn)
{
    LoginManager bus;
    ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
    bus.PauseBus(true);
    PlatformStartPowerEvents("Hive Watcher", RecordLog);
    ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
    EXPECT_EQ(bus.DelaysTaken(), 0);
    bus.PauseBus(false);
    ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
    bus.EmitPrepareForSleep(true);
    EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
    EXPECT_TRUE(PlatformPowerSuspendHandled());
    EXPECT_EQ(bus.DelaysHeld(), 0);
    PlatformStopPowerEvents();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("The system bus has not answered in 3 seconds", 0), 0u) << lines[0];
}

// A bus said to be silent whose connection then fails once its socket is
// reached (dropped after the handshake here; the connecting library fails
// it the same way when the bus's Hello goes unanswered for 25 s) is tried
// again after a pause. A bus that answers then is watched from then on,
// with no line but the first; one whose socket is no longer there is told
// missing, and tried no more.
TEST_F(Win32PowerTest, ABusSaidToBeSilentWhoseConnectionFailsIsTriedAgain)
{
    const struct {
        const char *what;
        bool back;
    } cases[] = {
        {"the bus answers the next connection", true},
        {"the bus is gone by then", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LoginManager bus;
        ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
        StuckBus stuck(StuckBus::HANDSHAKE_ONLY);
        ASSERT_NO_FATAL_FAILURE(WatchStuckBus(&stuck));
        ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
        ASSERT_TRUE(stuck.LeadTo(c.back ? bus.Address() : "unix:path=/nonexistent/hw-system-bus")) << stuck.Error();
        stuck.Drop();
        if (c.back) {
            ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
            bus.EmitPrepareForSleep(true);
            EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
            EXPECT_TRUE(PlatformPowerSuspendHandled());
            EXPECT_EQ(bus.DelaysHeld(), 0);
        } else {
            ASSERT_TRUE(LoginManager::WaitFor([] { return LogLines().size() == 2; }));
            // A bus that comes after that is not watched.
            ASSERT_TRUE(stuck.LeadTo(bus.Address())) << stuck.Error();
            EXPECT_FALSE(LoginManager::WaitFor([&] { return bus.DelaysTaken() > 0; }, PAST_TRY_AGAIN_SECONDS));
        }
        PlatformStopPowerEvents();
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), c.back ? 1u : 2u);
        EXPECT_EQ(lines[0], QUIET_BUS_LINE);
        if (!c.back)
            EXPECT_EQ(lines[1].rfind(NO_BUS_LINE, 0), 0u) << lines[1];
    }
}

// A bus that fails before it has kept the program waiting long enough for
// its line, whether its socket refuses the connection or the connection is
// dropped once reached, is missing: one line says so, and it is tried no
// more, so a bus that comes after it is not watched.
TEST_F(Win32PowerTest, ABusThatFailsBeforeItsLineIsNotTriedAgain)
{
    const struct {
        const char *what;
        StuckBus::Stage stage;
    } cases[] = {
        {"the connection refused", StuckBus::REFUSED},
        {"the connection dropped after the handshake", StuckBus::HANDSHAKE_ONLY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LoginManager bus;
        ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
        StuckBus stuck(c.stage);
        ASSERT_TRUE(stuck.Start()) << stuck.Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", stuck.Address().c_str(), 1);
        PlatformStartPowerEvents("Hive Watcher", RecordLog);
        if (c.stage != StuckBus::REFUSED) {
            ASSERT_TRUE(LoginManager::WaitFor([&] { return stuck.Reached(); }));
            stuck.Drop();
        }
        ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
        ASSERT_TRUE(stuck.LeadTo(bus.Address())) << stuck.Error();
        EXPECT_FALSE(LoginManager::WaitFor([&] { return bus.DelaysTaken() > 0; }, PAST_TRY_AGAIN_SECONDS));
        PlatformStopPowerEvents();
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(NO_BUS_LINE, 0), 0u) << lines[0];
    }
}

// Sleeps, wakes and the program's handling of their suspend messages in
// every order the program meets them: its save may wait on a box while the
// computer wakes and sleeps again. Each handled suspend belongs to the
// oldest one not yet handled and lets go of that sleep's delay alone, only
// while the sleep is under way; the wake lets go of a sleep's delay, and a
// bus gone or the watch stopped lets go of every delay. Delays are numbered
// in the order the login manager hands them out; the first is taken at the
// start.
TEST_F(Win32PowerTest, EachHandledSuspendLetsGoOfItsOwnSleepsDelay)
{
    enum Event { SLEEP, WAKE, HANDLED, HANDLED_LATE, BUS_GONE, STOP };
    struct Step {
        Event event;
        // The delays held afterwards.
        std::vector<int> held;
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"a sleep handled before its wake", {{SLEEP, {1}}, {HANDLED, {}}, {WAKE, {2}}}},
        {"a second sleep while the first one's save waits on a box",
         {{SLEEP, {1}}, {WAKE, {2}}, {SLEEP, {2}}, {HANDLED_LATE, {2}}, {HANDLED, {}}, {WAKE, {3}}}},
        {"the first sleep handled between its wake and the second sleep",
         {{SLEEP, {1}}, {WAKE, {2}}, {HANDLED_LATE, {2}}, {SLEEP, {2}}, {HANDLED, {}}}},
        {"the second sleep woken from too before the box is answered",
         {{SLEEP, {1}},
          {WAKE, {2}},
          {SLEEP, {2}},
          {WAKE, {3}},
          {HANDLED_LATE, {3}},
          {HANDLED_LATE, {3}},
          {SLEEP, {3}},
          {HANDLED, {}}}},
        {"a second sleep during the pause after the first one's save",
         {{SLEEP, {1}}, {HANDLED, {}}, {WAKE, {2}}, {SLEEP, {2}}, {HANDLED, {}}, {WAKE, {3}}}},
        {"the bus gone with two suspends unhandled",
         {{SLEEP, {1}}, {WAKE, {2}}, {SLEEP, {2}}, {BUS_GONE, {}}, {HANDLED_LATE, {}}, {HANDLED_LATE, {}}}},
        {"the watch stopped with two suspends unhandled", {{SLEEP, {1}}, {WAKE, {2}}, {SLEEP, {2}}, {STOP, {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        LoginManager bus;
        ASSERT_NO_FATAL_FAILURE(StartBus(&bus, true));
        PlatformStartPowerEvents("Hive Watcher", RecordLog);
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; }));
        bool gone = false;
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step &step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            switch (step.event) {
            case SLEEP:
                bus.EmitPrepareForSleep(true);
                ASSERT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
                break;
            case WAKE:
                bus.EmitPrepareForSleep(false);
                ASSERT_EQ(NextPowerMessage(), PBT_APMRESUMEAUTOMATIC);
                break;
            case HANDLED:
                EXPECT_TRUE(PlatformPowerSuspendHandled());
                break;
            case HANDLED_LATE:
                EXPECT_FALSE(PlatformPowerSuspendHandled());
                break;
            case BUS_GONE:
                // No wake will be announced: the watch posts its own.
                gone = true;
                bus.StopBus();
                ASSERT_EQ(NextPowerMessage(), PBT_APMRESUMEAUTOMATIC);
                break;
            case STOP:
                PlatformStopPowerEvents();
                break;
            }
            // The delay after a wake is taken on the watch's own time.
            EXPECT_TRUE(LoginManager::WaitFor([&] { return bus.HeldDelays() == step.held; }))
                << testing::PrintToString(bus.HeldDelays());
        }
        EXPECT_EQ(NextPowerMessage(0.3), 0u);
        PlatformStopPowerEvents();
        EXPECT_TRUE(bus.HeldDelays().empty());
        EXPECT_EQ(LogLines().size(), gone ? 1u : 0u);
    }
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
        {"no system bus", NO_BUS, NO_BUS_LINE},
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
            EXPECT_FALSE(PlatformPowerSuspendHandled());
        }
        ASSERT_TRUE(LoginManager::WaitFor([] { return !LogLines().empty(); }));
        if (c.way == REFUSED) {
            bus.EmitPrepareForSleep(true);
            EXPECT_EQ(NextPowerMessage(), PBT_APMSUSPEND);
            EXPECT_TRUE(PlatformPowerSuspendHandled());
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
