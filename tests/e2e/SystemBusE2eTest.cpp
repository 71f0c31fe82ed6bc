// The real program beside a system bus that answers the handshake and then
// nothing, not even the bus's answer to Hello: the program plays on, says
// once in its log that the bus has not answered, and closing its window or
// choosing "Exit Game" ends it as promptly as with no bus at all, where the
// connecting library alone would hold the end until its own 25 s are up.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/dbus/StuckBus.h"

namespace {

using namespace e2e;

const char QUIET_BUS_LINE[] = "The system bus has not answered in 3 seconds";
// Far under the connecting library's 25 s, and above what the sanitized
// program takes to save and end on a busy machine.
const int END_SECONDS = 10;

// The main screen's "Exit Game", by its middle.
const float EXIT_GAME_X = 405, EXIT_GAME_Y = 415;

class SystemBusE2eTest : public E2eTest {
protected:
    // Ada's main screen, with the bus stuck after the handshake and the
    // line about it in the log.
    void StartBesideAStuckBus(const char *shot)
    {
        ASSERT_TRUE(bus.Start()) << bus.Error();
        m_program_environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address());
        SeedPlayer("Ada", "GB", true);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor(MainScreenDrawn));
        ASSERT_TRUE(WaitUntil([&] { return bus.Reached(); }));
        ASSERT_TRUE(WaitUntil([] { return ProgramLogLinesWith(QUIET_BUS_LINE) == 1; }));
        SaveShot(shot);
    }

    void ExpectPromptEnd()
    {
        EXPECT_EQ(WaitForExit(END_SECONDS), 0) << ProgramLogTail();
        EXPECT_EQ(ProgramLogLinesWith("system bus"), 1) << ProgramLogTail();
    }

    StuckBus bus{StuckBus::HANDSHAKE_ONLY};
};

TEST_F(SystemBusE2eTest, ClosingTheWindowBesideABusThatAnswersOnlyTheHandshakeEndsTheProgramAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartBesideAStuckBus("SystemBusStuckBeforeClose"));
    ASSERT_TRUE(m_display->CloseLargestWindow());
    ExpectPromptEnd();
}

TEST_F(SystemBusE2eTest, ExitGameBesideABusThatAnswersOnlyTheHandshakeEndsTheProgramAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartBesideAStuckBus("SystemBusStuckBeforeExitGame"));
    Click(EXIT_GAME_X, EXIT_GAME_Y);
    ExpectPromptEnd();
}

} // namespace
