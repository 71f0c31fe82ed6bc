// Back in play from the Pause screen, the play knows where the pointer is
// though it has not moved since: the menus had its moves while they were
// on. The pointer rests on the sidebar's gun factory (what a new player
// may buy first) when Escape pauses, moves over the board to "Resume
// Game", and the click that follows without a move acts on the board, not
// on the factory, and the play draws its pointer there.
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/PlayE2eSteps.h"

namespace {

using namespace e2e;

class ResumeE2eTest : public PlayingE2eTest {};

TEST_F(ResumeE2eTest, AfterResumeAClickActsWhereThePointerIs)
{
    SeedPlayer("Ada", "GB", true);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    ASSERT_NO_FATAL_FAILURE(EnterFirstGarden());

    MoveTo(SidebarButtonX(GUN_FACTORY_BUTTON), SidebarButtonY(GUN_FACTORY_BUTTON));
    Screen screen = Shot();
    Key("Escape");
    ASSERT_TRUE(WaitForNewScreen(screen, &screen));
    SaveShot("ResumePaused");

    // "Resume Game", over the board.
    const float resume_x = 320, resume_y = 137;
    MoveTo(resume_x, resume_y);
    PressLeft();
    ReleaseLeft();
    Screen resumed;
    ASSERT_TRUE(WaitForNewScreen(screen, &resumed));
    SaveShot("ResumeBackInPlay");

    // The click where the pointer rests picks nothing from the sidebar: a
    // click on free ground then places nothing.
    PressLeft();
    ReleaseLeft();
    Click(BoardToGameX(FACTORY_SPOT.x), BoardToGameY(FACTORY_SPOT.y));
    ParkPointer();
    // Once the pointer shows where it was parked, the clicks before are done.
    Screen parked;
    ASSERT_TRUE(WaitFor([&](const Screen &now) {
        parked = now;
        return ChangedIn(resumed, now, 50, 440, 12, 12) > 0.2;
    }));
    SaveShot("ResumeClickedOnTheBoard");
    EXPECT_LT(ChangedAround(resumed, parked, FACTORY_SPOT, 10), 0.3) << "a weapon was placed";

    // The pointer was drawn where the mouse was on the return to play, and
    // is gone from there once it moved away.
    EXPECT_GT(ChangedIn(resumed, parked, resume_x, resume_y, 12, 12), 0.2);
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
