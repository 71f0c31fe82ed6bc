// The Scores screen: its cell texts, the checks of a list's entries, the
// FindMe jump, the screen on a started game with local score files and a
// world list read from its cache file, the highlight of a finished game,
// and the Update button's download states.
#include "screens/ScoresCC.h"

#include "engine/core/EngMisc.h"
#include "engine/core/EngPrefs.h"
#include "engine/core/EngServers.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngWindowInput.h"
#include "game/Levels.h"
#include "game/Scores.h"
#include "game/ScoresWorld.h"
#include "gui/MWinTabPanel.h"
#include "modules/Countries.h"
#include "modules/ScoresMain.h"
#include "modules/UserClass.h"
#include "platform/win32/Win32Time.h"
#include "tests/fixtures/LoopbackServer.h"
#include "tests/screens/ScreenGameTest.h"
#include "tests/support/GuiTestKit.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The S key's slot in eng_main_key_states, indexed by the upper-case character code; the last test
// sets it to press the key.
const int kKeyS = 'S';

using namespace screens_test;

// Builds a zeroed score entry with fixed defaults. strncpy is bounded by the whole name field, so
// a name that fills the field is left without a terminator. The country copy takes three bytes so
// that its terminator comes along. The user_id of 7 equals the player_id that SetUp gives the
// player, so these entries differ from the player's own (see Mine) only by name, country and
// platform.
_ScoresScore Entry(int score, const char *name, int year = 2015, int month = 3, int day = 7, int level = 5)
{
    _ScoresScore entry = {};
    entry.score = score;
    entry.level = level;
    entry.date.year = year;
    entry.date.month = static_cast<uint8_t>(month);
    entry.date.day = static_cast<uint8_t>(day);
    std::strncpy(entry.name, name, sizeof(entry.name));
    std::memcpy(entry.country, "FR", 3);
    entry.user_id = 7;
    entry.platform = 'W';
    return entry;
}

// Formats one cell into a stack buffer and copies the result into a std::string before the buffer
// goes out of scope; index is the zero-based row, used only by the position column.
std::string Cell(_ScoresColumn role, const _ScoresScore &entry, char online, char day_first, int index = 0)
{
    char text[SCORES_SCREEN_TEXT_SIZE];
    return ScoresCC_FormatCell(text, sizeof(text), role, index, entry, online, day_first, SCORES_SCREEN_NAME_WIDTH);
}

TEST(ScoresCellText, DatesLevelsNamesAndNumbers)
{
    // Names on either side of the name width: 21 characters fit, 22 lose their last character, and
    // from 23 on the name is cut to 19 characters plus "...", 22 characters in all.
    const std::string n21(21, 'a'), n22(22, 'b'), n23(23, 'c'), n30(30, 'd');
    // The name field is filled with 'e' and has no terminator, so the formatter must stop at the
    // field's size rather than at a NUL.
    _ScoresScore unterminated = Entry(1, "");
    std::memset(unterminated.name, 'e', sizeof(unterminated.name));
    // The level cases show that the hundreds digit selects the difficulty mark: 237 gives 37 with
    // X, 137 gives 37 with T, and 300 is shown as it is. Local dates keep a two-digit year, online
    // dates drop the year, and years before 2000 or from 3000 on are written in full.
    struct Case {
        const char *what;
        _ScoresColumn role;
        _ScoresScore entry;
        char online, day_first;
        std::string text;
    } cases[] = {
        {"local date, day first", SCC_DATE, Entry(1, "A", 2015, 3, 7), 0, 1, "07/03/15"},
        {"local date, month first", SCC_DATE, Entry(1, "A", 2015, 3, 7), 0, 0, "03/07/15"},
        {"online date, day first", SCC_DATE, Entry(1, "A", 2015, 3, 7), 1, 1, "07/03"},
        {"online date, month first", SCC_DATE, Entry(1, "A", 2015, 3, 7), 1, 0, "03/07"},
        {"a year before 2000 in full", SCC_DATE, Entry(1, "A", 1999, 3, 7), 0, 1, "07/03/1999"},
        {"a year from 3000 in full", SCC_DATE, Entry(1, "A", 3001, 12, 31), 0, 0, "12/31/3001"},
        {"extreme level", SCC_LEVEL, Entry(1, "A", 2015, 3, 7, 237), 0, 0, "37X"},
        {"tough level", SCC_LEVEL, Entry(1, "A", 2015, 3, 7, 137), 0, 0, "37T"},
        {"normal level", SCC_LEVEL, Entry(1, "A", 2015, 3, 7, 37), 0, 0, "37"},
        {"tough level 0", SCC_LEVEL, Entry(1, "A", 2015, 3, 7, 100), 0, 0, "0T"},
        {"a level beyond the difficulties", SCC_LEVEL, Entry(1, "A", 2015, 3, 7, 300), 0, 0, "300"},
        {"name of 21", SCC_NAME, Entry(1, n21.c_str()), 0, 0, n21},
        {"name of 22 loses its last character", SCC_NAME, Entry(1, n22.c_str()), 0, 0, n22.substr(0, 21)},
        {"name of 23", SCC_NAME, Entry(1, n23.c_str()), 0, 0, n23.substr(0, 19) + "..."},
        {"name of 30", SCC_NAME, Entry(1, n30.c_str()), 0, 0, n30.substr(0, 19) + "..."},
        {"name filling its field unterminated", SCC_NAME, unterminated, 1, 0, std::string(19, 'e') + "..."},
        {"score", SCC_SCORE, Entry(123456, "A"), 0, 0, "123456"},
        {"country is drawn", SCC_COUNTRY, Entry(1, "A"), 1, 0, ""},
        {"device is drawn", SCC_DEVICE, Entry(1, "A"), 1, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Cell(c.role, c.entry, c.online, c.day_first), c.text) << c.what;
    // Row index 41 is shown one-based with a dot, as "42.".
    EXPECT_EQ(Cell(SCC_POS, Entry(1, "A"), 0, 0, 41), "42.");
    // A short width shows the name as it is.
    char text[8];
    // A width of 4 is below the length at which names are cut, so "Abcdef" is left whole.
    EXPECT_STREQ(ScoresCC_FormatCell(text, sizeof(text), SCC_NAME, 0, Entry(1, "Abcdef"), 0, 0, 4), "Abcdef");
    // The buffer bounds the text.
    EXPECT_STREQ(ScoresCC_FormatCell(text, 4, SCC_SCORE, 0, Entry(123456, "A"), 0, 0, 22), "123");
}

// Every fault is logged with the index passed in first; dates are written day/month/year, so month
// 13 of 7 March 2015 reads [7/13/2015].
TEST(ScoresEntryValidity, EachFaultIsNamedWithItsIndex)
{
    struct Case {
        const char *what;
        _ScoresScore entry;
        const char *log; // null: valid
    } cases[] = {
        {"valid", Entry(5, "Ann"), nullptr},
        {"year 1899", Entry(5, "Ann", 1899, 3, 7), "3: Bad date [7/3/1899]"},
        {"month 0", Entry(5, "Ann", 2015, 0, 7), "3: Bad date [7/0/2015]"},
        {"month 13", Entry(5, "Ann", 2015, 13, 7), "3: Bad date [7/13/2015]"},
        {"day 0", Entry(5, "Ann", 2015, 3, 0), "3: Bad date [0/3/2015]"},
        {"day 32", Entry(5, "Ann", 2015, 3, 32), "3: Bad date [32/3/2015]"},
        {"no name", Entry(5, ""), "3: No user name."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScoresCC_IsScoreEntryValid(3, &c.entry), c.log == nullptr) << c.what;
        if (c.log) {
            // LastStored is checked right after each call, so each case sees only its own log
            // line.
            EXPECT_EQ(LastStored(), ErrorLine("ScoresCC_IsScoreEntryValid", c.log)) << c.what;
        }
    }
    // A null entry fails with its own message and still carries the index.
    EXPECT_EQ(ScoresCC_IsScoreEntryValid(9, nullptr), 0);
    EXPECT_EQ(LastStored(), ErrorLine("ScoresCC_IsScoreEntryValid", "9: No score."));
}

// Each case is first row, player's row and list length. Worked: row 40 below a page that starts at
// 0 gives 40 - 7 = 33, which puts the row in the page's middle; row 98 would give 91 but is held
// at 100 - 15 + 1 = 86; rows 14 and 50 are already on their pages, so the first row stays.
TEST(ScoresFindMe, TheRowComesToTheMiddleOfThePage)
{
    struct Case {
        int first, row, rows, expected;
    } cases[] = {
        {0, 40, 100, 33},  // below the page
        {0, 98, 100, 86},  // below, held at rows - 15 + 1
        {0, 14, 100, 0},   // the page's last row stays
        {0, 15, 100, 8},   // one past the page
        {50, 50, 100, 50}, // the page's first row stays
        {50, 10, 100, 3},  // above the page
        {50, 3, 100, 0},   // above, held at 0
        {0, 10, 12, 0},    // a short list keeps its top
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScoresCC_FindMeFirstRow(c.first, c.row, SCORES_SCREEN_PAGE_ROWS, c.rows), c.expected)
            << c.first << " " << c.row << " " << c.rows;
}

// The system clock, as far ahead as the test moved it.
std::atomic<int64_t> clock_ahead_ns{0};
// Stands in for the platform's clock: the real monotonic time in nanoseconds plus whatever the
// test has added to clock_ahead_ns, so scheduling that reads this clock sees time pass without
// waiting.
int64_t ClockAhead()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec + clock_ahead_ns;
}

class ScoresScreenTest : public ScreenGameTest {
protected:
    // The base setup runs first, and scores are reset before anything reads them. Today is fixed
    // at 20 March 2026, the date that Mine stamps, so the player's entries always fall inside
    // every range. EngMainUpdateProgramTime runs after the clock hook is installed, so program
    // time starts from the hooked clock.
    void SetUp() override
    {
        ScreenGameTest::SetUp();
        ScoresResetForTests();
        scores_get_today = [](_EngMiscDate *date) { *date = {2026, 3, 20}; };
        // The world list schedules its looks on the system clock, which the
        // test moves on.
        clock_ahead_ns = 0;
        PlatformSetClockHooks(ClockAhead, nullptr);
        EngMainUpdateProgramTime();
        // Submissions and downloads meet a port that nothing listens on.
        refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort());
        EngServersSetScoreServerAddressForTests(refused.c_str());
        // The user is created with country GB, which is the country Mine writes; date_format 1
        // gives the day-first dates that the row checks expect, such as "20/03/26".
        ASSERT_EQ(game->GetUser()->CreateNewUser("Ann", "GB", 0), 1);
        Me().player_id = 7;
        Options().date_format = 1;
        // -1 means no garden is in play, so opening the screen falls back to the stored
        // scores_garden.
        levels_garden = -1;
        scores = dynamic_cast<ScoresCC *>(Screens()->GetController(HWS_SCORES));
        ASSERT_NE(scores, nullptr);
    }

    // Undoes SetUp and the per-test switches (tablet platform, orientation, read time-out, server
    // address). The clock hook is removed only after the base TearDown, so that teardown still
    // runs on the hooked clock.
    void TearDown() override
    {
        EngMiscSetTabletPlatformForTests(0);
        EngMainSetOrientation(orientation_before);
        levels_garden = -1;
        ScoresResetForTests();
        ScoresMain::SetReadTimeoutForTests(0);
        EngServersSetScoreServerAddressForTests(nullptr);
        ScreenGameTest::TearDown();
        PlatformSetClockHooks(nullptr, nullptr);
    }

    _UserInfo &Me() { return *game->GetUserInfo(); }
    _UserOptions &Options() { return Me().options; }
    // Assumes the SCB_SCORES control is an MWinTabPanel; the static_cast does not check this.
    MWinTabPanel *Table() { return static_cast<MWinTabPanel *>(scores->Control(SCB_SCORES)); }

    // A game of the garden finished with the score; the Scores screen
    // follows it.
    void FinishGame(int garden, int difficulty, int level, int score)
    {
        // These globals describe the finished game that GameGotoScoresAfterGame records and shows.
        // Callers set play_score back to 0 afterwards.
        levels_garden = garden;
        levels_difficulty = difficulty;
        play_level = level;
        play_score = score;
        game->CloseMenusAndPlay();
        GameGotoScoresAfterGame();
    }

    // The player's own entry: name and country match the user created in SetUp, it is dated today,
    // and platform 0 sets it apart from Entry's 'W'.
    _ScoresScore Mine(int score)
    {
        _ScoresScore entry = Entry(score, "Ann", 2026, 3, 20);
        std::memcpy(entry.country, "GB", 3);
        entry.platform = 0;
        return entry;
    }

    // The local score file of a garden with these entries.
    void WriteLocalScores(int garden, const std::vector<_ScoresScore> &entries)
    {
        // ScoresWriteToFile reads its garden through the scores_screen_get_garden hook; a
        // captureless lambda cannot capture the argument, so the garden passes through a static
        // member, and the hook is cleared once the file is written.
        game_neighbours_garden = garden;
        play_neighbours.scores_screen_get_garden = [] { return game_neighbours_garden; };
        scores_count = 0;
        // Fills scores_table from index 0; the count has no check against the table's capacity.
        for (const _ScoresScore &entry : entries)
            scores_table[scores_count++] = entry;
        ASSERT_EQ(ScoresWriteToFile(), 1);
        play_neighbours.scores_screen_get_garden = nullptr;
    }

    // Every call starts the screen again, so options changed between calls take effect at the next
    // Open.
    void Open()
    {
        Screens()->GotoScreen(HW_SCREEN_STAT, nullptr);
        ASSERT_EQ(Current(), HW_SCREEN_STAT);
    }

    // Moves program time on by the given seconds and runs one screen tick, which time-based states
    // such as the Update button's use.
    void Tick(double seconds)
    {
        eng_main_program_time = eng_main_program_time + seconds;
        scores->TickCB();
    }

    // The world list of the shown garden and the player's range as a download
    // leaves it in its cache file, taken up by the screen's ticks as the main
    // loop runs them.
    void LoadWorld(const std::vector<_ScoresScore> &entries)
    {
        // The cache file is a 22-byte header followed by the raw entries: version in bytes 0-1,
        // year in 2-5, month 6, day 7, hour in 10-13, minute 14, second 15 and the count in 18-21.
        // Bytes 8-9 and 16-17 stay zero. The header is stamped with the current date and time.
        const std::string name = WorldCachePath(1000 + scores->GetShownGarden(), Options().scores_range);
        std::string cache(22, '\0');
        _EngMiscDateAndTime now = {};
        EngMiscGetCurrentDateAndTime(&now);
        const uint16_t version = 150;
        const int32_t count = static_cast<int32_t>(entries.size());
        std::memcpy(&cache[0], &version, 2);
        std::memcpy(&cache[2], &now.date.year, 4);
        cache[6] = static_cast<char>(now.date.month);
        cache[7] = static_cast<char>(now.date.day);
        std::memcpy(&cache[10], &now.hour, 4);
        cache[14] = static_cast<char>(now.minute);
        cache[15] = static_cast<char>(now.second);
        std::memcpy(&cache[18], &count, 4);
        cache.append(reinterpret_cast<const char *>(entries.data()), entries.size() * sizeof(_ScoresScore));
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the first tick reads it.
        std::ofstream(name, std::ios::binary) << cache;
        // The first look after the list is set up only schedules the next,
        // a moment later on the real clock.
        for (int i = 0; i < 10 && ScoresWorldGetNumScores() != count; i++) {
            clock_ahead_ns += 150000000;
            eng_main_program_time = std::max<double>(eng_main_program_time, EngMainGetTime()) + 0.01;
            scores->TickCB();
        }
        ASSERT_EQ(ScoresWorldGetNumScores(), count);
    }

    std::vector<std::string> Row(int row)
    {
        std::vector<std::string> cells;
        // Row -1 gives the column headings, as the first screen test checks.
        for (int column = 0; column < scores->GetColumnCount(); column++)
            cells.push_back(scores->GetCellText(row, column));
        return cells;
    }

    // Static so that the captureless hook lambda in WriteLocalScores can read it.
    static inline int game_neighbours_garden = 0;
    // Read when the fixture is built, before any test changes the orientation, and restored in
    // TearDown.
    const int orientation_before = EngMainGetOrientation();
    ScoresCC *scores = nullptr;
    std::string refused;
};

TEST_F(ScoresScreenTest, ShowsTheGardenJustPlayedOrTheLastOneShown)
{
    WriteLocalScores(2, {Mine(300), Entry(200, "Bob", 2026, 3, 19)});
    Options().scores_online = 0;
    Options().scores_garden = 1;
    // A garden in play wins over the stored choice and is also written back to scores_garden.
    // Headings number gardens from one, so garden 2 reads "GARDEN 3".
    levels_garden = 2;
    Open();
    EXPECT_EQ(scores->GetShownGarden(), 2);
    EXPECT_EQ(Options().scores_garden, 2);
    EXPECT_STREQ(scores->Control(SCB_HEADING)->GetTextP(), "GARDEN 3 HIGH SCORES");
    EXPECT_EQ(scores->GetNumRows(), 2);
    EXPECT_EQ(Row(-1), (std::vector<std::string>{"Pos", "Name", "Country", "Date", "Level", "Score"}));
    // The country cell's text is empty because the country is drawn as a flag; level 5 has no
    // difficulty mark.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1.", "Ann", "", "20/03/26", "5", "300"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"2.", "Bob", "", "19/03/26", "5", "200"}));

    // From the title menu, with no garden in play, the last one shown.
    levels_garden = -1;
    Options().scores_garden = 1;
    Open();
    EXPECT_EQ(scores->GetShownGarden(), 1);
    // No score file was written for garden 1, so it shows no rows.
    EXPECT_EQ(scores->GetNumRows(), 0);
    // A garden button shows that garden.
    Press(scores, scores->Control(SCB_LEVEL2));
    EXPECT_EQ(scores->GetShownGarden(), 2);
    EXPECT_EQ(scores->GetNumRows(), 2);
    EXPECT_STREQ(scores->Control(SCB_HEADING)->GetTextP(), "GARDEN 3 HIGH SCORES");
}

TEST_F(ScoresScreenTest, TheViewDecidesTheColumnsAndButtons)
{
    struct Case {
        unsigned char online;
        int columns;
        int device_column;
        char update, reset;
    } cases[] = {{0, 6, -1, 0, 1}, {1, 7, 5, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.online));
        Options().scores_online = c.online;
        Open();
        EXPECT_EQ(scores->GetColumnCount(), c.columns);
        EXPECT_EQ(scores->GetColumnOf(SCC_DEVICE), c.device_column);
        EXPECT_EQ(scores->Control(SCB_UPDATE)->IsEnabled(), c.update);
        EXPECT_EQ(scores->Control(SCB_RESET)->IsEnabled(), c.reset);
        EXPECT_EQ(scores->Control(SCB_FINDME)->IsEnabled(), 0);
        EXPECT_FALSE(scores->Control(SCB_INFO)->IsShown());
        EXPECT_FALSE(scores->Control(SCB_DBG_DELETE)->IsShown());
    }
    // Switching the view by its choice.
    scores->Control(SCB_WHICH)->ChoiceSetSel(0, 0);
    Press(scores, scores->Control(SCB_WHICH));
    EXPECT_EQ(Options().scores_online, 0);
    EXPECT_EQ(scores->GetColumnCount(), 6);
    EXPECT_EQ(scores->Control(SCB_UPDATE)->IsEnabled(), 0);
}

TEST_F(ScoresScreenTest, ARangeOutsideTheFourBecomesTheYear)
{
    WriteLocalScores(0, {Mine(300), Entry(200, "Bob", 2025, 12, 30)});
    Options().scores_online = 0;
    // Both 0 and 7 lie outside the four ranges and become SR_YEAR, choice index 0. Bob's entry of
    // 30 December 2025 falls outside 2026, so one row remains.
    for (unsigned char stored : {0, 7}) {
        Options().scores_range = stored;
        Open();
        EXPECT_EQ(Options().scores_range, SR_YEAR) << int(stored);
        EXPECT_EQ(scores->Control(SCB_RANGE)->ChoiceGetSel(), 0);
        // Last year's entry is not this year's.
        EXPECT_EQ(scores->GetNumRows(), 1);
    }
    // The Range choice narrows the table.
    WriteLocalScores(0, {Mine(300), Entry(200, "Bob", 2026, 3, 2)});
    Open();
    EXPECT_EQ(scores->GetNumRows(), 2);
    // Index 3 is the Day range, so Bob's 2 March entry drops and only today's score stays.
    scores->Control(SCB_RANGE)->ChoiceSetSel(3, 0);
    Press(scores, scores->Control(SCB_RANGE));
    EXPECT_EQ(Options().scores_range, SR_DAY);
    EXPECT_EQ(scores->GetNumRows(), 1);
}

TEST_F(ScoresScreenTest, EveryStartClearsTheListFlag)
{
    for (int start = 0; start < 2; start++) {
        // The flag is set before each start, so each start, not only the first, must clear it.
        Options().scores_list_flag = 1;
        Open();
        EXPECT_EQ(Options().scores_list_flag, 0) << start;
    }
}

TEST_F(ScoresScreenTest, OneBadEntryIsShownTwoEmptyTheTable)
{
    Options().scores_online = 1;
    // Only the middle entry is bad (it has no name), so the list is still shown in full and the
    // log names index 1.
    std::vector<_ScoresScore> world = {Entry(900, "Cy"), Entry(800, "", 2015, 3, 7), Entry(700, "Di")};
    Open();
    LoadWorld(world);
    EXPECT_EQ(scores->GetNumRows(), 3);
    EXPECT_TRUE(LogHas(ErrorLine("ScoresCC::SetupList", "1 bad scores.")));
    EXPECT_TRUE(LogHas("1: No user name."));
    // Online rows have a yearless date, and empty country and device texts because both are drawn
    // as pictures.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1.", "Cy", "07/03", "", "5", "", "900"}));

    // A month of 0 makes a second entry bad; with two bad entries the table is emptied, and asking
    // for any cell then gives empty text.
    world[2].date.month = 0;
    Press(scores, scores->Control(SCB_LEVEL0));
    LoadWorld(world);
    EXPECT_EQ(scores->GetNumRows(), 0);
    EXPECT_TRUE(LogHas(ErrorLine("ScoresCC::SetupList", "2 bad scores.")));
    EXPECT_EQ(Row(0), (std::vector<std::string>{"", "", "", "", "", "", ""}));
}

TEST_F(ScoresScreenTest, FindMeBringsThePlayersWorldEntryOntoThePage)
{
    Options().scores_online = 1;
    std::vector<_ScoresScore> world;
    // 99 entries scored 1000 down to 902; 960 and later 903 are the scores already at indices 40
    // and 97, so the list stays sorted.
    for (int i = 0; i < 99; i++)
        world.push_back(Entry(1000 - i, ("P" + std::to_string(i)).c_str()));
    world[40] = Mine(960);
    Open();
    EXPECT_EQ(scores->Control(SCB_FINDME)->IsEnabled(), 0);
    // A list that arrives jumps to the player's entry.
    LoadWorld(world);
    EXPECT_EQ(scores->GetPlayersRow(), 40);
    EXPECT_EQ(scores->Control(SCB_FINDME)->IsEnabled(), 1);
    // Row 40 gives first row 40 - 7 = 33, and the table follows.
    EXPECT_EQ(scores->GetFirstRow(), 33);
    EXPECT_EQ(Table()->GetFirstVisibleRow(), 33);
    EXPECT_TRUE(Table()->IsRowSelected(40));
    // Scrolled away, FindMe brings it back.
    Table()->SetFirstVisibleRow(0);
    Press(scores, scores->Control(SCB_FINDME));
    EXPECT_EQ(scores->GetFirstRow(), 33);
    EXPECT_TRUE(Table()->IsRowSelected(40));

    world[40] = Entry(960, "P40");
    world[97] = Mine(903);
    Press(scores, scores->Control(SCB_LEVEL0));
    LoadWorld(world);
    EXPECT_EQ(scores->GetPlayersRow(), 97);
    // One row past the end is allowed; the table itself stops at its last page.
    EXPECT_EQ(scores->GetFirstRow(), 85);
    EXPECT_EQ(Table()->GetFirstVisibleRow(), 84);
    EXPECT_TRUE(Table()->IsRowSelected(97));
}

TEST_F(ScoresScreenTest, SubmitIsOfferedForThePlayersOwnLocalScore)
{
    Options().scores_online = 0;
    WriteLocalScores(0, {Entry(500, "Bob", 2026, 3, 20)});
    Open();
    // Bob's entry alone is not the player's, so there is no local index and Submit stays disabled.
    EXPECT_EQ(scores->GetPlayersLocalIndex(), -1);
    EXPECT_EQ(scores->Control(SCB_SUBMIT)->IsEnabled(), 0);
    WriteLocalScores(0, {Entry(500, "Bob", 2026, 3, 20), Mine(400)});
    Open();
    EXPECT_EQ(scores->GetPlayersLocalIndex(), 1);
    EXPECT_EQ(scores->Control(SCB_SUBMIT)->IsEnabled(), 1);
    // The player's best goes out; the server cannot be reached.
    Press(scores, scores->Control(SCB_SUBMIT));
    EXPECT_TRUE(LogHas(ErrorLine("ScoresCallSubmitScore", "Problem submitting score [-3].")));
    EXPECT_TRUE(Table()->IsShown());
    EXPECT_EQ(scores->IsRefreshPending(), 1);
}

TEST_F(ScoresScreenTest, ResetDeletesThePlayersScoresAfterTheQuestion)
{
    Options().scores_online = 0;
    WriteLocalScores(0, {Entry(500, "Bob", 2026, 3, 20), Mine(400)});
    Open();
    Press(scores, scores->Control(SCB_RESET));
    // Answer 2 leaves both rows; answer 1 goes on to delete the player's row and keeps Bob's.
    ASSERT_TRUE(Answer(2));
    EXPECT_EQ(scores->GetNumRows(), 2);
    Press(scores, scores->Control(SCB_RESET));
    ASSERT_TRUE(Answer(1));
    EXPECT_EQ(scores->GetNumRows(), 1);
    EXPECT_EQ(Row(0)[1], "Bob");
}

// A player whose locale names no country ("??") has the scores stored under
// "US"; the screen knows them for the player's own all the same: Submit is
// offered, FindMe finds the world entry and Reset deletes them.
TEST_F(ScoresScreenTest, APlayerOfAnUnknownCountryKnowsTheirOwnScores)
{
    struct Case {
        const char *country;
        const char *stored;
    };
    const Case cases[] = {{"GB", "GB"}, {"??", "US"}, {"?", "US"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country);
        EngSafeStrcpy(Me().country, c.country, sizeof(Me().country));
        Options().scores_online = 0;
        WriteLocalScores(0, {Entry(900, "Bob", 2026, 3, 20)});
        FinishGame(0, 0, 6, 500);
        // Cleared right away so that the later Opens in this case do not see a finished game.
        play_score = 0;
        ASSERT_EQ(Current(), HW_SCREEN_STAT);
        // The question after the game, left unanswered.
        ASSERT_TRUE(Answer(0));
        ASSERT_EQ(scores->GetNumRows(), 2);
        EXPECT_STREQ(scores_last_score.country, c.stored);
        EXPECT_EQ(scores->GetPlayersLocalIndex(), 1);
        EXPECT_EQ(scores->Control(SCB_SUBMIT)->IsEnabled(), 1);

        // The world list as the submission leaves it.
        Options().scores_online = 1;
        Open();
        _ScoresScore mine = scores_last_score;
        // The world copy has its first flag cleared and platform 'W', as the world list holds it
        // after submission.
        mine.flags[0] = 0;
        mine.platform = 'W';
        LoadWorld({Entry(1000, "Cy"), mine});
        EXPECT_EQ(scores->GetPlayersRow(), 1);
        EXPECT_EQ(scores->Control(SCB_FINDME)->IsEnabled(), 1);

        Options().scores_online = 0;
        Open();
        Press(scores, scores->Control(SCB_RESET));
        ASSERT_TRUE(Answer(1));
        ASSERT_EQ(scores->GetNumRows(), 1);
        EXPECT_EQ(Row(0)[1], "Bob");
        // Drops the world list so that the next case's LoadWorld cannot stop early on this case's
        // count of two.
        ScoresWorldRelease();
    }
}

TEST_F(ScoresScreenTest, AFinishedGamesScoreIsHighlightedAtItsPlace)
{
    Options().scores_online = 0;
    // Bob 900 and Cy 100 around the game's 500, so the new score lands at row 1.
    WriteLocalScores(1, {Entry(900, "Bob", 2026, 3, 20), Entry(100, "Cy", 2026, 3, 20)});
    FinishGame(1, 1, 6, 500);
    ASSERT_EQ(Current(), HW_SCREEN_STAT);
    EXPECT_EQ(scores->GetShownGarden(), 1);
    ASSERT_EQ(scores->GetNumRows(), 3);
    // play_level 6 at difficulty 1 is shown as "7T".
    EXPECT_EQ(Row(1), (std::vector<std::string>{"2.", "Ann", "", "20/03/26", "7T", "500"}));
    EXPECT_TRUE(Table()->IsRowSelected(1));
    EXPECT_FALSE(Table()->IsRowSelected(0));
    EXPECT_FALSE(Table()->IsRowSelected(2));
    // The question after the game: its OK submits the last score.
    EXPECT_TRUE(game->GetMWin()->IsPopupOn());
    // OK submits to the refused server; both the data message and the code -3 are logged, and the
    // second answer closes what follows.
    ASSERT_TRUE(Answer(1));
    EXPECT_TRUE(LogHas("Problem submitting [(no data)]."));
    EXPECT_TRUE(LogHas(ErrorLine("ScoresCallSubmitScore", "Problem submitting score [-3].")));
    ASSERT_TRUE(Answer(1));
    // The highlight outlives the one-second timer through the newest mark.
    for (double t = 1; t < 3; t += 0.2) {
        eng_main_program_time = eng_main_program_time + 0.2;
        scores->TickCB();
    }
    EXPECT_EQ(scores_last_added_index, -1);
    EXPECT_TRUE(Table()->IsRowSelected(1));
    play_score = 0;
}

TEST_F(ScoresScreenTest, UpdateShowsTheDownloadAndAFailureForThreeSeconds)
{
    // A server that takes the connection and never answers.
    int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    EngServersSetScoreServerAddressForTests(base.c_str());
    ScoresMain::SetReadTimeoutForTests(1);

    Options().scores_online = 1;
    Open();
    MWinButton *update = scores->Control(SCB_UPDATE);
    // The first tick after the press shows the download as running, with the button disabled.
    Press(scores, update);
    Tick(0.2);
    EXPECT_STREQ(update->GetTextP(), "Updating...");
    EXPECT_EQ(update->IsEnabled(), 0);
    // The read gives up after its time-out: a failure shown in red.
    for (int i = 0; i < 60 && std::strcmp(update->GetTextP(), "Failed") != 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Tick(0.1);
    }
    EXPECT_STREQ(update->GetTextP(), "Failed");
    // After 2 s the failure is still shown; after 3.2 s in all it is past three seconds and the
    // button is back to "Update" and enabled.
    Tick(2);
    EXPECT_STREQ(update->GetTextP(), "Failed");
    Tick(1.2);
    EXPECT_STREQ(update->GetTextP(), "Update");
    EXPECT_EQ(update->IsEnabled(), 1);
    close(silent);
}

TEST_F(ScoresScreenTest, ATabletNamesEveryRangeInFull)
{
    const struct {
        bool tablet;
        std::vector<std::string> strings;
    } cases[] = {
        {false, {"Y", "Month", "W", "D"}},
        {true, {"Year", "Month", "Week", "Day"}},
    };
    // Month is selected; on the desktop every other range is cut to its first letter, while a
    // tablet names all four in full.
    Options().scores_range = SR_MONTH;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "desktop");
        EngMiscSetTabletPlatformForTests(c.tablet);
        Open();
        MWinButton *range = scores->Control(SCB_RANGE);
        std::vector<std::string> strings;
        for (int i = 0; i < 4; i++)
            strings.push_back(range->ChoiceGetEntryText(i));
        EXPECT_EQ(strings, c.strings);
    }
}

// A tablet asks once, when the screen starts, whether the world lists
// should be fetched by themselves; the desktop never asks.
TEST_F(ScoresScreenTest, ATabletAsksOnceToFetchTheWorldListsByThemselves)
{
    const char *question = "Do you want automatically update the online scores?\n\nYou might not want to do this if "
                           "you have to pay for internet access.";
    const struct {
        const char *what;
        bool tablet;
        unsigned char auto_update, asked;
        bool popup_open;
        char answer; // -1: not asked
        unsigned char auto_update_after, asked_after;
    } cases[] = {
        {"desktop", false, 0, 0, false, -1, 0, 0},
        {"tablet, OK", true, 0, 0, false, 1, 1, 1},
        {"tablet, Cancel", true, 0, 0, false, 0, 0, 1},
        {"tablet, asked before", true, 0, 1, false, -1, 0, 1},
        {"tablet, already on", true, 1, 0, false, -1, 1, 0},
        {"tablet, another popup open", true, 0, 0, true, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EngMiscSetTabletPlatformForTests(c.tablet);
        Options().scores_auto_update = c.auto_update;
        Options().scores_auto_update_asked = c.asked;
        // The screen is first opened with the question already asked, so nothing pops up; then
        // asked is restored and the screen starts again under the Hello popup, which must stop the
        // question.
        if (c.popup_open) {
            // The screen starts again under another popup (as its Reset
            // does after its own question): nothing more is asked.
            Options().scores_auto_update_asked = 1;
            Open();
            Options().scores_auto_update_asked = c.asked;
            game->GetMWin()->PopupMessageNoTitle("Hello");
            scores->StartingCB(nullptr);
        } else {
            Open();
        }
        if (c.answer >= 0) {
            MWinButton *text = game->GetMWin()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 0);
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text->GetTextP(), question);
            ASSERT_TRUE(Answer(c.answer));
        }
        // Closes the Hello popup so that the check below sees none open.
        if (c.popup_open)
            ASSERT_TRUE(Answer(1));
        EXPECT_FALSE(game->GetMWin()->IsPopupOn());
        EXPECT_EQ(Options().scores_auto_update, c.auto_update_after);
        EXPECT_EQ(Options().scores_auto_update_asked, c.asked_after);
    }
}

// The flags and platform icons over the online table, as the screen draws
// them after the toolkit: on a tablet larger, by the orientation, and a
// little right of the cell's middle.
TEST_F(ScoresScreenTest, ATabletDrawsTheFlagsAndIconsLarger)
{
    Options().scores_online = 1;
    Open();
    LoadWorld({Entry(900, "Cy")});
    const struct {
        const char *what;
        bool tablet;
        int orientation;
        float flag_half, icon_half, shift;
    } cases[] = {
        {"desktop", false, EO_LANDSCAPE, 8 * eng_font_scale_x, 7 * eng_font_scale_x, 0},
        {"tablet upright", true, EO_PORTRAIT, 20, 18, 1.5f},
        {"tablet on its side", true, EO_LANDSCAPE, 15, 12, 1.5f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EngMiscSetTabletPlatformForTests(c.tablet);
        EngMainSetOrientation(c.orientation);
        // Clears the recorded draws, so the quads checked come only from this frame.
        D3D9RecordingReset();
        program->RenderCB();
        const std::vector<DrawnQuad> all = DrawnQuads();
        const void *flags = CountryGetFlagsTexture()->GetTextureDX9()->GetD3DTexture();
        // The row's flag, and the platform icon drawn right after it.
        std::vector<DrawnQuad> drawn;
        // Keeps the last quad drawn with the flags texture and the quad drawn right after it,
        // which is taken as the platform icon.
        for (size_t i = 0; i + 1 < all.size(); i++)
            if (all[i].texture == flags)
                drawn = {all[i], all[i + 1]};
        ASSERT_EQ(drawn.size(), 2u) << "the flag and the icon";
        _Dimension country, device;
        ASSERT_TRUE(Table()->GetCellArea(0, scores->GetColumnOf(SCC_COUNTRY), &country));
        ASSERT_TRUE(Table()->GetCellArea(0, scores->GetColumnOf(SCC_DEVICE), &device));
        const DrawnQuad &flag = drawn[0], &icon = drawn[1];
        EXPECT_NEAR(flag.w, 2 * c.flag_half, 0.01);
        EXPECT_NEAR(flag.x + flag.w / 2, country.x + country.w / 2 + c.shift, 0.01);
        EXPECT_NEAR(icon.w, 2 * c.icon_half, 0.01);
        EXPECT_NEAR(icon.x + icon.w / 2, device.x + device.w / 2 + c.shift, 0.01);
        // The icon's height is the cell's height less 2.
        EXPECT_NEAR(icon.h, device.h - 2, 0.01);
    }
}

TEST_F(ScoresScreenTest, TheSKeyLeavesLikeBack)
{
    // The options screen is shown first, so leaving Scores goes back to it.
    Screens()->GotoScreen(HW_SCREEN_OPTN, nullptr);
    Open();
    // Key state 2 stands for the press that the tick looks for; the tick clears it to 0 only once
    // it acts on it.
    eng_main_key_states[kKeyS] = 2;
    // Not while a popup is open.
    game->GetMWin()->PopupMessageNoTitle("Hello");
    eng_main_program_time = eng_main_program_time + 0.2;
    // With a popup open the key is ignored and the screen stays.
    scores->TickCB();
    EXPECT_EQ(Current(), HW_SCREEN_STAT);
    ASSERT_TRUE(Answer(1));
    eng_main_program_time = eng_main_program_time + 0.2;
    scores->TickCB();
    EXPECT_EQ(eng_main_key_states[kKeyS], 0);
    EXPECT_EQ(Current(), HW_SCREEN_OPTN);
}

} // namespace
