// The X server going away under the real program. In play, the settings it
// saves on the way out keep the window's size: the next start, on a new
// server, opens the game's window at that size and offers the saved game.
// While a save's failure box waits (the sleep's save, announced by a login
// manager played by the test on a private system bus, with a folder in the
// way of the saved game's file or the disk full), the box goes with the
// display and that save is tried once more before the program ends: with
// the way cleared meanwhile the game is on disk, else the log says why it
// is not, and nothing of the player's is lost.
#include "tests/e2e/PlayE2eSteps.h"
#include "tests/e2e/SmallDisk.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestLog.h"

#include "engine/core/EngEncryption.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

class DisplayLostE2eTest : public PlayingE2eTest {
protected:
    void TearDown() override
    {
        PlayingE2eTest::TearDown();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
        if (m_mounted)
            UnmountSmallDisk(modules_test::ProductFolder());
    }

    // The X server goes away: the program saves, says why (where the log
    // can be written) and ends with code 1.
    void LoseTheDisplay(bool logged = true)
    {
        m_display.reset();
        EXPECT_EQ(WaitForExit(), 1) << ProgramLogTail();
        if (logged)
            EXPECT_EQ(ProgramLogLinesWith("The connection to the display was lost."), 1) << ProgramLogTail();
    }

    // The weapons of Ada's saved game, -1 when there is none to read.
    static int SavedWeaponCount()
    {
        const std::string file = (modules_test::UsersFolder() / "Ada_SavedGame00.dat").string();
        std::vector<unsigned char> record(64096);
        if (!EngEncryptionReadFromFileAndDecrypt(file.c_str(), record.data(), static_cast<unsigned>(record.size())))
            return -1;
        int32_t count = -1;
        std::memcpy(&count, record.data() + 56004, sizeof(count));
        return count;
    }

    // What stands in the way of the save.
    enum SaveFault { FOLDER_IN_THE_WAY, FULL_DISK };

    // In play with a turret, the sleep's save of the game fails and its box
    // waits; the way to the file is cleared meanwhile when told to, and the
    // display is lost under the box. `record` gets the player's record as
    // it was before the save failed.
    void LoseTheDisplayUnderASavesBox(SaveFault fault, bool clear_the_way, std::string *record = nullptr)
    {
        std::string mount_error;
        if (fault == FULL_DISK) {
            m_mounted = MountSmallDisk(modules_test::ProductFolder(), &mount_error);
            if (!m_mounted)
                GTEST_SKIP() << "a tmpfs cannot be mounted over the per-user folder (" << mount_error
                             << "); the full disk needs root";
            // The settings written before the mount lie under it.
            ASSERT_TRUE(ResolutionSaveSettings());
        }
        ASSERT_TRUE(bus.Start(true)) << bus.Error();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(PlayAsAdaWithATurret());
        ASSERT_TRUE(LoginManager::WaitFor([&] { return bus.DelaysHeld() == 1; })) << ProgramLogTail();
        if (record)
            *record = ReadWhole(modules_test::UsersFolder() / "Ada.usr");
        const fs::path in_the_way = modules_test::UsersFolder() / "Ada_SavedGame00.dat.tmp";
        if (fault == FULL_DISK)
            FillDisk(modules_test::ProductFolder());
        else
            fs::create_directories(in_the_way);

        bus.EmitPrepareForSleep(true);
        XWindowDetails box;
        ASSERT_TRUE(WaitForMessageBox(&box)) << ProgramLogTail();
        EXPECT_EQ(box.title, "Problem Saving Game");
        const std::string shot = fault == FULL_DISK ? "DisplayLostUnderAFullDisksBox" : "DisplayLostUnderABox";
        SaveScreen(clear_the_way ? shot + "WayCleared" : shot);
        if (clear_the_way)
            fs::remove(fault == FULL_DISK ? modules_test::ProductFolder() / "filler" : in_the_way);
        // A disk still full holds no log lines either.
        const bool logged = fault != FULL_DISK || clear_the_way;
        ASSERT_NO_FATAL_FAILURE(LoseTheDisplay(logged));
        if (logged)
            EXPECT_EQ(ProgramLogLinesWith("the save is tried once more"), 1) << ProgramLogTail();
    }

    // The game in play, with its factory at least: the turret's placement
    // is told only from the screen, where its preview looks the same.
    void ExpectTheGameSaved()
    {
        EXPECT_GE(SavedWeaponCount(), 1) << ProgramLogTail();
        EXPECT_EQ(ProgramLogLinesWith("GAME SAVED"), 1) << ProgramLogTail();
    }

    LoginManager bus;
    bool m_mounted = false;
};

TEST_F(DisplayLostE2eTest, InPlayTheNextStartOpensTheWindowAtItsStoredSize)
{
    ASSERT_NO_FATAL_FAILURE(PlayAsAdaWithATurret());
    ASSERT_NO_FATAL_FAILURE(LoseTheDisplay());

    const std::string bytes = ReadWhole(modules_test::SettingsFile());
    _ResolutionSettings stored = {};
    ASSERT_EQ(bytes.size(), sizeof(stored));
    std::memcpy(&stored, bytes.data(), sizeof(stored));
    EXPECT_EQ(stored.windowed, 1);
    EXPECT_EQ(stored.windowed_width, CLIENT_WIDTH);
    EXPECT_EQ(stored.windowed_height, CLIENT_HEIGHT);

    // A new server; the program starts from its files as it left them.
    m_display = std::make_unique<XDisplay>(SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(m_display->Ok()) << m_display->Error();
    ASSERT_TRUE(StartProgram(false));
    ASSERT_TRUE(WaitFor([](const Screen &now) { return MainScreenDrawn(now) && ResumeQuestionShown(now); }))
        << "the game did not start where it was left" << ProgramLogTail();
    SaveShot("DisplayLostNextStart");
    int x, y, width, height;
    ASSERT_TRUE(m_display->LargestWindow(&x, &y, &width, &height));
    EXPECT_EQ(width, CLIENT_WIDTH);
    EXPECT_EQ(height, CLIENT_HEIGHT);
    EXPECT_EQ(ProgramLogLinesWith("Bad resolution values"), 0) << ProgramLogTail();
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(DisplayLostE2eTest, UnderASavesBoxThatSaveIsTriedOnceMore)
{
    ASSERT_NO_FATAL_FAILURE(LoseTheDisplayUnderASavesBox(FOLDER_IN_THE_WAY, true));
    ExpectTheGameSaved();
}

TEST_F(DisplayLostE2eTest, UnderAFullDisksBoxThatSaveIsTriedOnceMore)
{
    ASSERT_NO_FATAL_FAILURE(LoseTheDisplayUnderASavesBox(FULL_DISK, true));
    if (!IsSkipped())
        ExpectTheGameSaved();
}

// On a disk still full: no part of a saved game is left, and the player's
// record stays whole. Nothing can tell the player: the display is gone and
// the log lies on the full disk.
TEST_F(DisplayLostE2eTest, UnderAFullDisksBoxATryThatFailsAgainLosesNothing)
{
    std::string record;
    ASSERT_NO_FATAL_FAILURE(LoseTheDisplayUnderASavesBox(FULL_DISK, false, &record));
    if (IsSkipped())
        return;
    EXPECT_FALSE(fs::exists(modules_test::UsersFolder() / "Ada_SavedGame00.dat"));
    EXPECT_FALSE(fs::exists(modules_test::UsersFolder() / "Ada_SavedGame00.dat.tmp"));
    EXPECT_EQ(ReadWhole(modules_test::UsersFolder() / "Ada.usr"), record);
}

TEST_F(DisplayLostE2eTest, UnderASavesBoxATryThatFailsAgainIsLogged)
{
    ASSERT_NO_FATAL_FAILURE(LoseTheDisplayUnderASavesBox(FOLDER_IN_THE_WAY, false));
    EXPECT_FALSE(fs::exists(modules_test::UsersFolder() / "Ada_SavedGame00.dat"));
    // The failure told twice, once before the box and once on the try
    // after it (the box's own end with the display may be told besides).
    EXPECT_EQ(ProgramLogLinesWith("Problem Saving Game: Could not write"), 2) << ProgramLogTail();
    EXPECT_EQ(ProgramLogLinesWith("GAME SAVED"), 0) << ProgramLogTail();
}

} // namespace
