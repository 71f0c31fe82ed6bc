/*
 * Tests of the resolution settings module. Each test fills or damages the 424-byte settings block,
 * writes it as the settings file, and checks what ResolutionLoadSettings, ResolutionSaveSettings,
 * ResolutionUpdateSettingsFromCurrent and the weekly check make of it. The fixture builds its
 * blocks through the module itself: ResolutionSetDefaults fills the block that
 * ResolutionGetSettings returns, the bytes are copied out, and the block is zeroed again. Files
 * are then compared byte for byte against that block, so the tests show that a damaged file is
 * refused whole rather than in part. After a load, the engine globals, the window's create
 * parameters and the program's sync method are read to show that loading also applies the values.
 */
#include "modules/Resolution.h"
#include "modules/ModulesFiles.h"
#include "engine/runtime/EngProgram.h"
#include "tests/modules/ModulesTestSupport.h"

#include <functional>

namespace {

using namespace modules_test;

class ResolutionTest : public ModulesTest {
protected:
    // A valid block as a file: defaults, windowed 800 x 600 at 16 bits,
    // full screen 1280 x 1024 at 75 Hz, mouse synchronisation off.
    std::string ValidFile()
    {
        // Starting from the defaults means every field not set below still holds a value the
        // loader accepts, so this file differs from the defaults only in the listed fields.
        ResolutionSetDefaults();
        _ResolutionSettings *s = ResolutionGetSettings();
        s->show_dialog = 0;
        s->windowed = 1;
        s->windowed_width = 800;
        s->windowed_height = 600;
        s->windowed_bits = 16;
        s->full_screen_width = 1280;
        s->full_screen_height = 1024;
        s->full_screen_refresh_rate = 75;
        s->windowed_aa_type = 4;
        s->mouse_sync = 0;
        s->internet_test[0] = 1;
        // The string is a raw copy of the struct, so its length is sizeof(_ResolutionSettings) and
        // its layout is the file's layout. The block is zeroed afterwards, so a later load cannot
        // pass just because memory already held these values.
        std::string bytes(reinterpret_cast<const char *>(s), sizeof(*s));
        *s = _ResolutionSettings{};
        return bytes;
    }

    static std::string Block()
    {
        // The module's live block as raw bytes, the form the tests compare against files and
        // against Defaults().
        return std::string(reinterpret_cast<const char *>(ResolutionGetSettings()), sizeof(_ResolutionSettings));
    }

    static std::string Defaults()
    {
        // Records the defaults as bytes, then zeroes the block as ValidFile does, so a refused
        // load must itself put the defaults back to match.
        ResolutionSetDefaults();
        std::string bytes = Block();
        *ResolutionGetSettings() = _ResolutionSettings{};
        return bytes;
    }

    void WriteSettings(const std::string &bytes)
    {
        // The settings file lives in the product folder, which need not exist yet; creating it
        // first keeps a write failure from standing in for a refused file.
        fs::create_directories(ProductFolder());
        WriteWhole(SettingsFile(), bytes);
    }
};

TEST_F(ResolutionTest, DefaultsAreFullScreenOnTheWholeDesktopAndAskForTheDialog)
{
    // With no settings file the load returns false, and the checks below read the defaults it
    // leaves in the block.
    EXPECT_FALSE(ResolutionLoadSettings());
    const _ResolutionSettings &s = *ResolutionGetSettings();
    EXPECT_EQ(s.settings_version, 1.5f);
    EXPECT_EQ(s.program_version, 2.01f);
    EXPECT_EQ(s.show_dialog, 1);
    EXPECT_EQ(s.windowed, 0);
    EXPECT_EQ(s.window_x, -1);
    EXPECT_EQ(s.windowed_width, 1024);
    EXPECT_EQ(s.windowed_height, 768);
    EXPECT_EQ(s.full_screen_width, 1920); // the whole desktop, not the work area
    EXPECT_EQ(s.full_screen_height, 1080);
    EXPECT_EQ(s.full_screen_refresh_rate, 60);
    EXPECT_STREQ(s.language, "English");
    EXPECT_EQ(s.mouse_sync, 2);
    EXPECT_EQ(s.cursor_type, 1);
    EXPECT_EQ(s.music_on, 1);
    EXPECT_EQ(s.internet_test[0], -1);
    EXPECT_EQ(s.reserved_356[1], 1);
    EXPECT_FALSE(fs::exists(SettingsFile())); // loading writes nothing
}

TEST_F(ResolutionTest, SavedFileIsTheBlockAndLoadsBackApplied)
{
    EngProgram program;
    WriteSettings(ValidFile());
    ASSERT_TRUE(ResolutionLoadSettings());
    std::string loaded = Block();
    // Saving right after loading must write exactly the loaded bytes, so the file is the bare
    // block with nothing added.
    ASSERT_TRUE(ResolutionSaveSettings());
    std::string bytes = ReadWhole(SettingsFile());
    ASSERT_EQ(bytes.size(), 424u);
    EXPECT_EQ(bytes, loaded);
    // These offsets pin the file layout: settings version at 0, program version at 4, windowed
    // flag at 20, windowed width at 32, full-screen refresh rate at 56 and the language string at
    // 78.
    EXPECT_EQ(At<float>(bytes, 0), 1.5f);
    EXPECT_EQ(At<float>(bytes, 4), 2.01f);
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(At<int>(bytes, 32), 800);
    EXPECT_EQ(At<int>(bytes, 56), 75);
    EXPECT_EQ(std::string(bytes.c_str() + 78), "English");
    // The save writes a temporary file next to the settings file; after a successful save it must
    // be gone.
    EXPECT_FALSE(fs::exists(ProductFolder() / "Resolution.dat.tmp"));

    // Applied: the engine's screen, the program's mouse synchronisation and
    // the main window's create parameters (windowed: the refresh rate stays).
    EXPECT_EQ(eng_screen_windowed, 1);
    EXPECT_EQ(eng_screen_width, 800);
    EXPECT_EQ(eng_screen_bits, 16);
    EXPECT_EQ(eng_screen_aa_type, 4);
    // The file's mouse_sync of 0 shows up in the program as sync method -1.
    EXPECT_EQ(program.GetSyncWithGpuMethod(), -1);
    EXPECT_EQ(window_parms.windowed, 1);
    EXPECT_EQ(window_parms.x, -1);
    EXPECT_EQ(window_parms.width, 800);
    EXPECT_EQ(window_parms.aa_type, 4);
}

TEST_F(ResolutionTest, DamagedFilesAreRefusedWholeForTheDefaults)
{
    std::string good = ValidFile();
    // Each case damages one copy of the valid file. reported says whether the loader logs "Bad
    // resolution values": the value checks do, while a wrong size or settings version is refused
    // silently.
    struct Case {
        const char *what;
        std::function<void(std::string *)> damage;
        bool reported;
    };
    // The language is 64 bytes at 78 and the player name 32 bytes at 316; filling either with
    // letters removes its ending zero.
    const Case CASES[] = {
        {"423 bytes", [](std::string *b) { b->pop_back(); }, false},
        {"425 bytes", [](std::string *b) { b->push_back(0); }, false},
        {"settings version 1.4", [](std::string *b) { Put(b, 0, 1.4f); }, false},
        {"language without its end", [](std::string *b) { b->replace(78, 64, 64, 'E'); }, true},
        {"player name without its end", [](std::string *b) { b->replace(316, 32, 32, 'P'); }, true},
        {"windowed width 0", [](std::string *b) { Put(b, 32, 0); }, true},
        {"full-screen depth -32", [](std::string *b) { Put(b, 52, -32); }, true},
        {"mouse synchronisation 3", [](std::string *b) { Put(b, 144, 3); }, true},
        {"cursor type 2", [](std::string *b) { (*b)[148] = 2; }, true},
        {"windowed flag 7", [](std::string *b) { (*b)[20] = 7; }, true},
        {"internet test -2", [](std::string *b) { (*b)[312] = -2; }, true},
        {"check date in month 13", [](std::string *b) {
             // The year is an int at 12, with month and day as bytes at 16 and 17; month 13 alone
             // makes the date invalid.
             Put(b, 12, 2024);
             (*b)[16] = 13;
             (*b)[17] = 1;
         }, true},
    };
    std::string defaults = Defaults();
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.what);
        // Resets the debug state so that Logged sees only this case's lines.
        DebugResetForTests();
        std::string bytes = good;
        c.damage(&bytes);
        WriteSettings(bytes);
        EXPECT_FALSE(ResolutionLoadSettings());
        // A refused file leaves the whole block at the defaults and the file on disk untouched;
        // loading never rewrites it.
        EXPECT_EQ(Block(), defaults);
        EXPECT_EQ(ReadWhole(SettingsFile()), bytes);
        EXPECT_EQ(Logged("Bad resolution values"), c.reported);
    }
}

TEST_F(ResolutionTest, AnotherProgramVersionForgetsOnlyTheInternetTest)
{
    std::string bytes = ValidFile();
    // Program version 2.0 differs from the module's 2.01. Bytes 312 to 315 hold the internet test,
    // and 314 is set to show that it is cleared too.
    Put(&bytes, 4, 2.0f);
    bytes[314] = 5;
    WriteSettings(bytes);
    ASSERT_TRUE(ResolutionLoadSettings());
    std::string loaded = Block();
    // Every byte outside 312..315 must load unchanged.
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i < 312 || i > 315) {
            EXPECT_EQ(loaded[i], bytes[i]) << "offset " << i;
        }
    }
    // The forgotten internet test reads -1, -1, 0, 0.
    EXPECT_EQ(loaded[312], -1);
    EXPECT_EQ(loaded[313], -1);
    EXPECT_EQ(loaded[314], 0);
    EXPECT_EQ(loaded[315], 0);
    EXPECT_EQ(ReadWhole(SettingsFile()), bytes); // only in memory
}

TEST_F(ResolutionTest, AFailedSaveShowsItsBoxAndKeepsThePreviousFile)
{
    WriteSettings(ValidFile());
    ASSERT_TRUE(ResolutionLoadSettings());
    std::string before = ReadWhole(SettingsFile());
    // A changed field makes a successful save visible: the file would then differ from before.
    ResolutionGetSettings()->cursor_type = 0;
    // The box names the file as the system does, folders split by "/".
    const std::string name = SettingsFile().string();
    ASSERT_EQ(name.find('\\'), std::string::npos);

    // With FailingRename the temporary file is written but never replaces the settings file.
    PlatformSetRenameFunction(FailingRename);
    EXPECT_FALSE(ResolutionSaveSettings());
    ASSERT_EQ(TestHooks::message_boxes.size(), 1u);
    EXPECT_EQ(TestHooks::message_boxes[0].caption, "Problem Writing to Resolution File");
    EXPECT_EQ(TestHooks::message_boxes[0].text, "Could not write to file  " + name + "  .");
    EXPECT_EQ(ReadWhole(SettingsFile()), before);
    // A full or read-only disk fails every save: the player is told once a
    // run, the log keeps each.
    EXPECT_FALSE(ResolutionSaveSettings());
    EXPECT_EQ(TestHooks::message_boxes.size(), 1u);
    // Both failures must reach the stored log as the box's caption and text joined by ": ".
    int logged = 0;
    for (const std::string &stored : StoredLines())
        logged += stored.find("Problem Writing to Resolution File: Could not write to file") != std::string::npos;
    EXPECT_EQ(logged, 2);
    PlatformSetRenameFunction(nullptr);

    // Resetting the module's write-failure record lets the next failure show its box again.
    ModulesResetWriteFailureForTests();
    // A directory at the temporary file's path makes creating that file fail, which gives the
    // second message, "Creating" instead of "Writing".
    fs::create_directories(ProductFolder() / "Resolution.dat.tmp" / "in the way");
    EXPECT_FALSE(ResolutionSaveSettings());
    ASSERT_EQ(TestHooks::message_boxes.size(), 2u);
    EXPECT_EQ(TestHooks::message_boxes[1].caption, "Problem Creating to Resolution File");
    EXPECT_EQ(TestHooks::message_boxes[1].text,
              "Could not create file  " + name + "  . \n\n Ensure the disk is not full and has writing permission.");
    EXPECT_EQ(ReadWhole(SettingsFile()), before);
    EXPECT_EQ(ResolutionGetSettings()->cursor_type, 0); // the block stays as it is
}

TEST_F(ResolutionTest, TheRunningStateIsCopiedBack)
{
    ResolutionSetDefaults();
    // Without an EngProgram the copy-back stops and logs this error.
    ResolutionUpdateSettingsFromCurrent();
    EXPECT_EQ(LastStored(), ErrorLine("ResolutionUpdateSettingsFromCurrent", "No main program"));

    EngProgram program;
    // The sync method set here is copied back below as mouse_sync 1.
    program.SetSyncWithGpuMethod(1, 0, 1);
    ResolutionSetDefaults();
    eng_screen_windowed = 0;
    eng_screen_width = 1280;
    eng_screen_height = 720;
    eng_screen_bits = 32;
    eng_screen_refresh_rate = 50;
    eng_screen_aa_type = 2;
    // In full screen the engine's numbers go only to the full-screen fields; the windowed 1024
    // default stays.
    ResolutionUpdateSettingsFromCurrent();
    const _ResolutionSettings &s = *ResolutionGetSettings();
    EXPECT_EQ(s.windowed, 0);
    EXPECT_EQ(s.full_screen_width, 1280);
    EXPECT_EQ(s.full_screen_refresh_rate, 50);
    EXPECT_EQ(s.full_screen_aa_type, 2);
    EXPECT_EQ(s.windowed_width, 1024); // the window's own numbers stay
    EXPECT_EQ(s.mouse_sync, 1);

    // A window larger than the work area is cut to it.
    eng_screen_windowed = 1;
    eng_screen_width = 4000;
    eng_screen_height = 3000;
    // 4000 x 3000 is cut to the 1920 x 1040 work area that the test platform reports.
    ResolutionUpdateSettingsFromCurrent();
    EXPECT_EQ(s.windowed_width, 1920);
    EXPECT_EQ(s.windowed_height, 1040);

    // Without a display (lost on the way out) the work area is not known:
    // the window keeps its size, which loads back at the next start.
    PlatformHeadlessSetDisplays(nullptr, 0);
    // With no displays and an empty work area there is nothing to clamp to, so 1200 x 900 is kept
    // as given.
    PlatformHeadlessSetWorkArea(0, 0, 0, 0);
    eng_screen_width = 1200;
    eng_screen_height = 900;
    ResolutionUpdateSettingsFromCurrent();
    EXPECT_EQ(s.windowed_width, 1200);
    EXPECT_EQ(s.windowed_height, 900);
    fs::create_directories(ProductFolder());
    // The unclamped size must pass the loader's value checks, so it loads back without "Bad
    // resolution values".
    ASSERT_TRUE(ResolutionSaveSettings());
    ResolutionSetDefaults();
    EXPECT_TRUE(ResolutionLoadSettings());
    EXPECT_EQ(s.windowed_width, 1200);
    EXPECT_EQ(s.windowed_height, 900);
    EXPECT_FALSE(Logged("Bad resolution values"));
}

TEST_F(ResolutionTest, NothingRunsBeforeTheModuleIsSetUp)
{
    // After the reset, each entry point fails at once and logs "Module not setup" under its own
    // name, in the order called; the dialog answers 0.
    ResolutionResetForTests();
    EngProgram program;
    EXPECT_FALSE(ResolutionLoadSettings());
    EXPECT_FALSE(ResolutionDoWeeklyVersionCheck());
    EXPECT_EQ(ResolutionDoDialog(), 0);
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{ErrorLine("ResolutionLoadSettings", "Module not setup"),
                                                       ErrorLine("ResolutionDoWeeklyVersionCheck", "Module not setup"),
                                                       ErrorLine("ResolutionDoDialog", "Module not setup")}));
}

TEST_F(ResolutionTest, TheWeeklyCheckAsksTheUpdaterAndAlwaysSaves)
{
    // Checked two days ago: the updater waits, and the file is written all the same.
    ResolutionSetDefaults();
    // A date two days back, so the weekly check is not yet due.
    _EngMiscDate checked;
    EngMiscGetCurrentDate(&checked);
    EngMiscGetPreviousDay(&checked);
    EngMiscGetPreviousDay(&checked);
    ResolutionGetSettings()->last_update_check = checked;
    ASSERT_TRUE(ResolutionSaveSettings());
    // The check returns false, yet the file read back still holds the stored date, so it was
    // saved.
    EXPECT_FALSE(ResolutionDoWeeklyVersionCheck());
    std::string bytes = ReadWhole(SettingsFile());
    EXPECT_EQ(At<int>(bytes, 12), checked.year);
    EXPECT_EQ(bytes[16], checked.month);
    EXPECT_EQ(bytes[17], checked.day);

    // The program without updates neither checks nor saves.
    fs::remove(SettingsFile());
    // This set-up is the program without updates that the comment names; with it the weekly check
    // returns false and leaves no file behind.
    ResolutionSetup(17, 0, 2.01f, 1.5f, nullptr, 0, 1, 0, 0, 0);
    EXPECT_FALSE(ResolutionDoWeeklyVersionCheck());
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

} // namespace
