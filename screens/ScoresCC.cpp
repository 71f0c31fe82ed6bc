// The Scores screen (see the header).
#include "screens/ScoresCC.h"

#include "engine/core/EngDebug.h"
#include "engine/core/EngLanguages.h"
#include "engine/core/EngMisc.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngWindow.h"
#include "engine/runtime/EngWindowInput.h"
#include "game/Game.h"
#include "game/ScoresWorld.h"
#include "game/HW_Screens.h"
#include "game/Levels.h"
#include "game/PlayNeighbours.h"
#include "game/Program.h"
#include "game/Scores.h"
#include "gui/MWin.h"
#include "gui/MWinButton.h"
#include "gui/MWinTabPanel.h"
#include "modules/Countries.h"
#include "screens/SelectCC.h"
#include "modules/Platform.h"
#include "modules/UserClass.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The key of the letter, as an index of the key states.
const int kKeyS = 'S';

const _ScreenTextStyle heading_style = {"Main", 1, 1, 1, 0.8f, 1.6f, 1.74f, MWTA_CENTER};
const _ScreenTextStyle garden_style = {"Main", 0, 0, 0, 0.7f, 1, 1, MWTA_CENTER};
const _ScreenTextStyle info_style = {"Main", 1, 1, 1, 0.7f, 0.9f, 0.95f, MWTA_CENTER};
const _ScreenTextStyle *const menu = &screen_menu_style;

// Builds a push-button row with no extra colour and a zero last field, so each push button in the
// tables below takes one line.
constexpr _ScreenControlRow Push(const char *id, const char *texbut, const char *text, float x, float y, float w,
                                 float h, const _ScreenTextStyle *style)
{
    return {id, SCA_BUTTON, MWBT_PUSH, texbut, text, nullptr, x, y, w, h, style, {0, 0, 0, 0}, 0};
}

// Other code reaches these rows by the SCB_ indexes (rows[SCB_SCORES] and the moves below), so
// their order must follow that enumeration, and there must be SCB_COUNT of them.
const std::array<_ScreenControlRow, SCB_COUNT> normal_rows = {{
    {"Title", SCA_BUTTON, MWBT_STATIC, "Back2", "", nullptr, 128, 0, 384, 84, menu, {0, 0, 0, 0}, 0},
    {"Heading", SCA_BUTTON, MWBT_STATIC, "MWIN_TEXBUT_NONE", "HIGH SCORES", nullptr, 170, 85, 300, 20,
     &heading_style, {0, 0, 0, 0}, 0},
    Push("Level0", "Main", "", 10, 80, 70, 70, &garden_style),
    Push("Level1", "Main", "", 90, 80, 70, 70, &garden_style),
    Push("Level2", "Main", "", 480, 80, 70, 70, &garden_style),
    Push("Level3", "Main", "", 560, 80, 70, 70, &garden_style),
    {"Which", SCA_BUTTON, MWBT_CHOICE, "MWIN_TEXBUT_DEFAULT", "", nullptr, 170, 120, 105, 25, menu, {0, 0, 0, 0},
     0},
    {"Range", SCA_BUTTON, MWBT_CHOICE, "MWIN_TEXBUT_DEFAULT", "", nullptr, 280, 120, 190, 25, menu, {0, 0, 0, 0},
     0},
    {"Scores", SCA_TAB_PANEL, MWBT_PUSH, "MWIN_TEXBUT_NONE", "", nullptr, 10, 155, 620, 280, menu, {0, 0, 0, 0},
     0},
    Push("Update", "MWIN_TEXBUT_DEFAULT", "Update", 10, 440, 70, 30, menu),
    Push("Submit", "MWIN_TEXBUT_DEFAULT", "Submit", 90, 440, 70, 30, menu),
    Push("FindMe", "MWIN_TEXBUT_DEFAULT", "Me", 170, 440, 40, 30, menu),
    Push("Reset", "MWIN_TEXBUT_DEFAULT", "Reset", 220, 440, 45, 30, menu),
    Push("Back", "MWIN_TEXBUT_DEFAULT", "Back", 565, 440, 65, 30, menu),
    {"DbgDelete", SCA_BUTTON, MWBT_PUSH, "MWIN_TEXBUT_DEFAULT", "Delete", nullptr, 15, 5, 40, 15, menu,
     {1, 1, 1, 0.299f}, 0},
    Push("Info", "Back3", "Info", 275, 440, 281.6f, 30, &info_style),
}};

// The tablet in landscape has a lower table; the portrait layouts build the
// Normal rows.
const std::array<_ScreenControlRow, SCB_COUNT> ipad_landscape_rows = [] {
    // The copy differs from the Normal rows only in the table's height, 275 instead of 280.
    std::array<_ScreenControlRow, SCB_COUNT> rows = normal_rows;
    rows[SCB_SCORES].h = 275;
    return rows;
}();

// The landscape phone has no title picture: the heading at the top, the
// gardens beside it, a taller table and a row of 50-high buttons under it.
const std::array<_ScreenControlRow, SCB_COUNT> iphone_landscape_rows = [] {
    std::array<_ScreenControlRow, SCB_COUNT> rows = normal_rows;
    // Each entry gives a row's new x, y, width and height. Every other field is kept from the
    // Normal copy.
    ScreenMoveRows(rows.data(), SCB_COUNT,
                   {
                       {SCB_HEADING, 170, 0, 300, 35},
                       {SCB_LEVEL0, 5, 5, 75, 75},
                       {SCB_LEVEL1, 85, 5, 75, 75},
                       {SCB_LEVEL2, 480, 5, 75, 75},
                       {SCB_LEVEL3, 560, 5, 75, 75},
                       {SCB_WHICH, 170, 40, 105, 35},
                       {SCB_RANGE, 280, 40, 190, 35},
                       {SCB_SCORES, 5, 85, 630, 330},
                       {SCB_UPDATE, 5, 425, 80, 50},
                       {SCB_SUBMIT, 90, 425, 80, 50},
                       {SCB_FINDME, 175, 425, 50, 50},
                       {SCB_RESET, 230, 425, 60, 50},
                       {SCB_INFO, 295, 425, 230, 50},
                       {SCB_BACK, 530, 425, 105, 50},
                       {SCB_DBG_DELETE, 475, 80, 40, 15},
                   });
    // The title is hidden because the heading now sits at y 0, where the title was.
    rows[SCB_TITLE].hidden = 1;
    return rows;
}();

// One 640 by 480 window "Main", with SCB_COUNT rows in each layout that has rows.
const _ScreenWindowRow windows[] = {
    {"Main", 0, 0, 640, 480, nullptr,
     {normal_rows.data(), nullptr, iphone_landscape_rows.data(), nullptr, ipad_landscape_rows.data()}, SCB_COUNT},
};

// Which column each role takes in a view (-1 none) and the columns' widths
// in percent of the table.
struct ViewColumns {
    // column is indexed by role, with -1 for a role the view lacks. widths is indexed by column,
    // not by role. Tracing the local view: column 1 is the name, so widths[1] gives the name 28
    // percent, and column 3 is the date, at 20.
    int column[SCC_COUNT];
    int count;
    int widths[SCC_COUNT];
};
//                                POS DATE NAME CTRY DEV LEVEL SCORE
const ViewColumns local_columns = {{0, 3, 1, 2, -1, 4, 5}, 6, {10, 28, 12, 20, 16, 13, 0}};
// The online view also has the device column, at column 5 with 10 percent. The device and country
// columns print no text; their cells get a picture in DrawFlagsAndIcons.
const ViewColumns online_columns = {{0, 2, 1, 3, 5, 4, 6}, 7, {10, 28, 15, 12, 16, 10, 13}};

// Titles are indexed by role and fill the header row, which the table asks for as row -1.
const char *const column_titles[SCC_COUNT] = {"Pos", "Date", "Name", "Country", "Device", "Level", "Score"};
// Roles whose alignment differs from the table's own (-1).
const int column_aligns[SCC_COUNT] = {MWTA_RIGHT, -1, MWTA_LEFT, -1, -1, MWTA_CENTER, MWTA_RIGHT};

// The choice's index is the value it writes into scores_online: 0 for local and 1 for online.
const char *which_strings[] = {"Local", "Online"};
// Indexed by the range choice's index, which is scores_range minus 1.
const char *const range_long[] = {"Year", "Month", "Week", "Day"};
const char *const range_short[] = {"Y", "M", "W", "D"};

// The Update button's text colour for every state except the red "Failed".
const float update_colour[4] = {1, 1, 1, 0.698f};

// The controller whose table asks for its cell texts (the game has one).
ScoresCC *table_owner = nullptr;

// The table's callback carries no controller, so it reaches the one set by SetupList. Before any
// SetupList, every cell is empty.
const char *CellTextCB(int row, int column, MWinTabPanel *)
{
    return table_owner ? table_owner->GetCellText(row, column) : "";
}

// The selected range in full and the others by their letter; a tablet's
// choice shows every range in full.
const char *RangeStringCB(int index, MWinButton *button, void *)
{
    // An index outside 0..3 gives empty text. The choice has four strings.
    if (index < 0 || index > 3)
        return "";
    if (EngMiscIsTabletPlatform())
        return range_long[index];
    // For example, with Month selected on a phone, the choice reads Y, Month, W, D. A null button
    // shows every range by its letter.
    return button && button->ChoiceGetSel() == index ? range_long[index] : range_short[index];
}

// All three fields must match: id, name and country. Names and countries are compared only up to
// their field size, since they need not be terminated. A null player never matches.
bool IsPlayers(const _ScoresScore &entry, const _UserInfo *player)
{
    return player && entry.user_id == player->player_id &&
           std::strncmp(entry.name, player->name, SCORES_NAME_SIZE) == 0 &&
           std::strncmp(entry.country, ScoresGetPlayersCountry(player), SCORES_COUNTRY_SIZE) == 0;
}

// Only a Yes answer (1) with a controller deletes anything. Running StartingCB again then rebuilds
// the whole screen from the reduced list.
void ResetDoneCB(MWin *, char result, void *user)
{
    if (result != 1 || !user)
        return;
    ScoresDeleteUsersScoresForCurrentGarden();
    static_cast<ScoresCC *>(user)->StartingCB(nullptr);
}

// The answer to the tablet's question: OK has the world lists fetched by
// themselves from now on.
void AutoUpdateAnswerCB(MWin *mwin, char result, void *)
{
    UserClass *player = UserFromMWin(mwin);
    // Cancel, or no player, leaves the option off. The asked flag is already set, so the tablet
    // does not ask again.
    if (result == 1 && player)
        player->GetInfo()->options.scores_auto_update = 1;
}

// Passes OK (1) on as yes. The controller then submits the last score only on yes.
void AskSubmitDoneCB(MWin *, char result, void *user)
{
    if (user)
        static_cast<ScoresCC *>(user)->AfterSubmitLastScorePopup(result == 1);
}

} // namespace

// ---- Free functions ----

char ScoresCC_IsScoreEntryValid(int index, const _ScoresScore *score)
{
    // Only the date's ranges and a non-empty name are checked. A day up to 31 passes for any
    // month. The index serves only the report.
    const char *where = "ScoresCC_IsScoreEntryValid";
    if (!score) {
        DebugError(where, "%d: No score.", index);
        return 0;
    }
    const _EngMiscDate &date = score->date;
    if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        DebugError(where, "%d: Bad date [%d/%d/%d]", index, date.day, date.month, date.year);
        return 0;
    }
    if (!score->name[0]) {
        DebugError(where, "%d: No user name.", index);
        return 0;
    }
    return 1;
}

// Writes into out and returns it. With no buffer it returns "". Device and country fall to default
// and stay empty. A position prints one-based, so index 0 gives "1.". day_first swaps the day and
// month.
const char *ScoresCC_FormatCell(char *out, int size, _ScoresColumn role, int index, const _ScoresScore &entry,
                                char online, char day_first, int name_width)
{
    if (!out || size <= 0)
        return "";
    out[0] = 0;
    const int first = day_first ? entry.date.day : entry.date.month;
    const int second = day_first ? entry.date.month : entry.date.day;
    // World names need not be terminated within their field.
    const int name_length = static_cast<int>(strnlen(entry.name, SCORES_NAME_SIZE));
    switch (role) {
    case SCC_POS:
        std::snprintf(out, size, "%d.", index + 1);
        break;
    case SCC_DATE:
        // An online date has no year. A local year from 2000 to 2999 prints as its last two
        // digits, as year minus 2000 padded to two. Any other year prints as four digits.
        if (online)
            std::snprintf(out, size, "%02d/%02d", first, second);
        else if (entry.date.year >= 2000 && entry.date.year <= 2999)
            std::snprintf(out, size, "%02d/%02d/%02d", first, second, entry.date.year - 2000);
        else
            std::snprintf(out, size, "%02d/%02d/%04d", first, second, entry.date.year);
        break;
    case SCC_NAME:
        // For a width of 4 or less, the whole name prints. For a longer name than the width, width
        // minus 3 characters print, plus "...". So at width 10, a 12-letter name becomes 7 letters
        // and the dots, 10 in all.
        if (name_width <= 4)
            std::snprintf(out, size, "%.*s", name_length, entry.name);
        else if (name_length > name_width)
            std::snprintf(out, size, "%.*s...", name_width - 3, entry.name);
        else
            std::snprintf(out, size, "%.*s", std::min(name_length, name_width - 1), entry.name);
        break;
    case SCC_LEVEL:
        // A level from 100 to 199 prints its last two digits followed by T, so 105 gives "5T". A
        // level from 200 to 299 does the same with X. Any other level prints as it is.
        if (entry.level >= 100 && entry.level <= 199)
            std::snprintf(out, size, "%dT", entry.level - 100);
        else if (entry.level >= 200 && entry.level <= 299)
            std::snprintf(out, size, "%dX", entry.level - 200);
        else
            std::snprintf(out, size, "%d", entry.level);
        break;
    case SCC_SCORE:
        std::snprintf(out, size, "%d", entry.score);
        break;
    default:
        break;
    }
    return out;
}

// Returns the first visible row, keeping it when row already lies on the page. Say page_rows is 10
// and rows is 50. From first 0, row 25 is below the page, so first becomes min(20, 41), which is
// 20. From first 20, row 3 is above it, so first becomes max(min(-2, 41), 0), which is 0.
int ScoresCC_FindMeFirstRow(int first, int row, int page_rows, int rows)
{
    if (first + page_rows - 1 < row)
        first = std::min(row - page_rows / 2, rows - page_rows + 1);
    if (first > row)
        first = std::max(std::min(row - page_rows / 2, rows - page_rows + 1), 0);
    return first;
}

// Builds a new controller on each call.
MWinCollectionController *ScoresCC_Make(HW_Screens *screens)
{
    return new ScoresCC(screens);
}

// Looks the controller up in the screen set as HWS_SCORES. The dynamic_cast gives null when that
// controller is not a ScoresCC. A null where keeps the lookup silent.
ScoresCC *ScoresCC_Get(const char *where)
{
    ScoresCC *scores = nullptr;
    if (main_game && main_game->GetScreens())
        scores = dynamic_cast<ScoresCC *>(main_game->GetScreens()->GetController(HWS_SCORES));
    if (!scores && where)
        DebugError(where, "No scores screen");
    return scores;
}

// The player's answer reaches AfterSubmitLastScorePopup through AskSubmitDoneCB. Nothing is asked
// when there is no scores screen or no MWin.
void ScoresCC_AskSubmit(const char *text)
{
    ScoresCC *scores = ScoresCC_Get("ScoresCC_AskSubmit");
    if (scores && main_game->GetMWinIfAny())
        main_game->GetMWinIfAny()->PopupOkCancel(nullptr, text, AskSubmitDoneCB, scores);
}

// ---- The layout ----

ScoresCollectionController::ScoresCollectionController(MWinScreens *screens)
    : ScreenController(screens, "ScoresCollectionController", "Scores", windows, 1)
{
}

// ---- The behaviour ----

ScoresCC::ScoresCC(MWinScreens *screens)
    : ScoresCollectionController(screens), m_shown_garden(0), m_first_row(0), m_count(0), m_list(nullptr),
      m_page_rows(0), m_players_row(-1), m_players_local_index(-1), m_highlight_row(-1),
      m_columns{0, 1, 2, 3, 4, 5, 6}, m_column_count(SCC_COUNT), m_name_width(0), m_refresh_pending(0),
      m_refresh_time(0), m_failed_time(0), m_last_score_timer(0), m_next_tick(0), m_row_order{}, m_rows(0),
      m_text{}
{
}

// Every setting this screen keeps lives in the user's options, not in the controller.
_UserOptions *ScoresCC::Options()
{
    return &m_game->GetUserInfo()->options;
}

// Only 1 counts as online. Any other value is treated as local here.
char ScoresCC::IsOnline()
{
    return Options()->scores_online == 1;
}

// The screen counts as current only while the MWin and the screen set are both on and the set's
// current screen is HW_SCREEN_STAT.
char ScoresCC::IsScreenCurrent()
{
    if (!main_game || !main_game->GetMWinIfAny() || !main_game->GetMWinIfAny()->IsOn())
        return 0;
    HW_Screens *screens = main_game->GetScreens();
    return screens->IsOn() && screens->GetCurrentScreen() == HW_SCREEN_STAT;
}

// Only the pointer is dropped, because the list belongs to the scores module. Cells and drawing
// read nothing while m_list is null.
void ScoresCC::ClearTable()
{
    m_count = 0;
    m_list = nullptr;
    m_rows = 0;
}

// Asks TickCB to try a world update. The time starts the 0.75-second window in which the request
// stands.
void ScoresCC::MarkRefresh()
{
    m_refresh_pending = 1;
    m_refresh_time = eng_main_program_time;
}

// A windowed screen is allowed without asking. Otherwise the scores module decides, and with ask
// set it may prompt the player.
char ScoresCC::IsInternetAllowed(char ask)
{
    return eng_screen_windowed || ScoresIsInternetAccessAllowed(m_game, ask);
}

void ScoresCC::StartingCB(void *)
{
    _UserOptions *options = Options();
    options->scores_list_flag = 0;
    if (MWinButton *back = Control(SCB_BACK))
        back->SetEscapeButtonForParentWindow();
    // A garden from 0 to 3 in levels_garden wins and is stored as the screen's garden.
    if (levels_garden >= 0 && levels_garden <= 3) {
        m_shown_garden = levels_garden;
        options->scores_garden = static_cast<unsigned char>(levels_garden);
    } else {
        // A stored garden out of range shows the first.
        m_shown_garden = options->scores_garden <= 3 ? options->scores_garden : 0;
    }
    ScoresReadCurrentGardenScores();
    if (MWinButton *which = Control(SCB_WHICH)) {
        which->ChoiceSetStrings(2, which_strings);
        // The choice writes scores_online straight into the options. This is why ChangeView reads
        // the button's selection rather than the option.
        which->ChoiceRegisterCharVariable(reinterpret_cast<char *>(&options->scores_online), 0);
    }
    // An out-of-range stored range falls back to Year before it becomes the choice's index, range
    // minus 1.
    if (options->scores_range < SR_YEAR || options->scores_range > SR_DAY)
        options->scores_range = SR_YEAR;
    if (MWinButton *range = Control(SCB_RANGE)) {
        range->ChoiceSetStringsCallback(4, RangeStringCB, this);
        range->ChoiceSetSel(options->scores_range - 1, 0);
        range->ChoiceSetSelectionExtraWidthMultiplier(2);
    }
    // These three sets of graphics are created on each start and destroyed in Back, in the reverse
    // order.
    CountryCreateGraphics();
    PlatformCreateGraphics();
    SelectCC_CreateGraphics();
    for (int garden = 0; garden < 4; garden++) {
        MWinButton *button = Control(static_cast<_ScoresControl>(SCB_LEVEL0 + garden));
        EngTexture *thumbnail = SelectCC_GetThumbnail(garden);
        if (!button || !thumbnail)
            continue;
        button->PictureAttachTextureToButton(thumbnail, 0);
        // Coordinates of 0.0625 to 0.9375 crop a sixteenth off each edge of the thumbnail.
        button->PictureSetTextureCoordinates(0.0625f, 0.0625f, 0.9375f, 0.9375f);
        button->PictureSetAllMarginsPercentage(6);
    }
    TitlePictureAttachToButton(Control(SCB_TITLE));
    // Info stays empty and hidden until SetInfoText gives it text.
    if (MWinButton *info = Control(SCB_INFO)) {
        info->SetText("");
        info->Hide();
    }
    // ChangeView sets Update and Reset from the view choice. RangeCB then stores the range choice
    // back into the options. Each of the three calls rebuilds the list.
    ChangeView();
    RangeCB(m_mwin, nullptr);
    RefreshList();

    // A tablet starts without fetching the world lists by itself and asks
    // the player once whether it should.
    if (EngMiscIsTabletPlatform() && m_mwin && !m_mwin->IsPopupOn() && !options->scores_auto_update &&
        !options->scores_auto_update_asked) {
        // The flag is set before the question is shown, so the player is asked once even if the
        // popup is dismissed.
        options->scores_auto_update_asked = 1;
        m_mwin->PopupOkCancel(nullptr, EngLanguagesGetStringForToken("Scores_TurnOnAutoScores_Mobile"),
                              AutoUpdateAnswerCB, nullptr);
    }
}

void ScoresCC::SetupList(int select_row)
{
    MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES));
    if (!table)
        return;
    ClearTable();
    _UserOptions *options = Options();
    // Fills scores_subset with the local scores of the stored range. The local view shows this
    // subset.
    ScoresGetSubsetForRange(static_cast<_ScoresRange>(options->scores_range), 0, 0);
    const char online = IsOnline();
    // scores_online 0 takes the local subset and 1 takes the world list. Any other value leaves no
    // list, so the table is empty.
    if (options->scores_online == 0) {
        m_list = scores_subset;
        m_count = scores_subset_count;
    } else if (online) {
        m_list = ScoresWorldGetScoresList();
        m_count = ScoresWorldGetNumScores();
    }
    // The rows hold at most as many entries as either list keeps.
    if (!m_list || m_count < 0)
        m_count = 0;
    // Whichever list is used, no more than SCORES_SCREEN_MAX_ROWS entries are shown.
    m_count = std::min<int>(m_count, SCORES_SCREEN_MAX_ROWS);

    // One bad entry is only reported. Two or more empty the table.
    int bad = 0;
    for (int i = 0; i < m_count; i++)
        bad += !ScoresCC_IsScoreEntryValid(i, &m_list[i]);
    if (bad > 0)
        DebugError("ScoresCC::SetupList", "%d bad scores.", bad);
    if (bad >= 2)
        ClearTable();

    const _UserInfo *player = PlayerGetLoaded();
    m_players_local_index = -1;
    // This searches the whole local subset, uncapped, in either view. So Submit is enabled
    // whenever the player has a local score in this range.
    for (int i = 0; i < scores_subset_count && m_players_local_index < 0; i++)
        if (IsPlayers(scores_subset[i], player))
            m_players_local_index = i;
    if (MWinButton *submit = Control(SCB_SUBMIT))
        submit->SetEnabled(m_players_local_index >= 0);

    m_rows = m_count;
    // Rows map to list indexes through m_row_order, which is the identity here.
    for (int i = 0; i < m_rows; i++)
        m_row_order[i] = i;

    m_players_row = -1;
    // The player's row is sought only in the online view, so Me stays disabled in the local view.
    if (online)
        for (int i = 0; i < m_rows && m_players_row < 0; i++)
            if (IsPlayers(m_list[m_row_order[i]], player))
                m_players_row = i;
    if (MWinButton *find_me = Control(SCB_FINDME))
        find_me->SetEnabled(m_players_row >= 0);

    m_page_rows = SCORES_SCREEN_PAGE_ROWS;
    // Clamps to 0 through rows minus 1. With no rows, min gives -1 and max then gives 0.
    m_first_row = std::max(std::min(m_first_row, m_rows - 1), 0);

    const ViewColumns &view = online ? online_columns : local_columns;
    std::memcpy(m_columns, view.column, sizeof(m_columns));
    m_column_count = view.count;
    m_name_width = SCORES_SCREEN_NAME_WIDTH;

    // From here on, CellTextCB asks this controller for the cells.
    table_owner = this;
    table->SetEntryCallback(m_rows, m_column_count, m_page_rows, CellTextCB);
    for (int column = 0; column < m_column_count; column++)
        table->SetColumnWidthPercentage(column, view.widths[column]);
    // Only roles present in the view that have their own alignment are set. The others keep the
    // table's alignment.
    for (int role = 0; role < SCC_COUNT; role++)
        if (m_columns[role] >= 0 && column_aligns[role] >= 0)
            table->SetColumnTextAlign(m_columns[role], static_cast<_MWinTextAlign>(column_aligns[role]));
    table->SetRowTextStyle(0, 0.9f, 0.9f, 1, 0.812f, 0.361f, 1);
    table->SetRowTextStyle(1, 0.9f, 0.9f, 0.357f, 0.992f, 1, 1);
    table->SetOptions(1, 0, 1, 0, 0, 0, 0);

    if (MWinButton *debug_delete = Control(SCB_DBG_DELETE))
        debug_delete->Hide();
    table->SetFirstVisibleRow(m_first_row);
    table->UnselectAllRows();
    if (m_rows == 0)
        return;
    // An explicit row is selected and scrolled to, and this replaces the selection below.
    if (select_row >= 0 && select_row < m_rows) {
        table->SelectRow(select_row, 1, 0, 0);
        table->ScrollToSelectedRow();
        return;
    }
    // In the local view, every row flagged SCORES_NEWEST is selected, which may be several. In the
    // online view, the player's row is selected only when it lies on the visible page.
    if (!online) {
        for (int row = 0; row < m_rows; row++)
            if (m_list[m_row_order[row]].flags[0] == SCORES_NEWEST)
                table->SelectRow(row, 1, 0, 0);
    } else if (m_players_row >= m_first_row && m_players_row <= m_first_row + m_page_rows - 1) {
        table->SelectRow(m_players_row, 1, 0, 0);
    }
}

const char *ScoresCC::GetCellText(int row, int column)
{
    // Finds the role whose column this is. SCC_COUNT means the column has no role.
    int role = 0;
    while (role < SCC_COUNT && m_columns[role] != column)
        role++;
    if (row == -1)
        return role < SCC_COUNT ? column_titles[role] : "???";
    // The scores module frees and remakes its lists on every query: a list
    // that is no longer the module's is not read.
    const _ScoresScore *current = IsOnline() ? ScoresWorldGetScoresList() : scores_subset;
    if (row < 0 || row >= m_rows || !m_list || m_list != current || role == SCC_COUNT)
        return "";
    const int index = m_row_order[row];
    // The text lives in the one m_text buffer, so it holds only until the next call. A date_format
    // of 1 puts the day first.
    return ScoresCC_FormatCell(m_text, sizeof(m_text), static_cast<_ScoresColumn>(role), index, m_list[index],
                               IsOnline(), Options()->date_format == 1, m_name_width);
}

void ScoresCC::RenderCB(int pass)
{
    MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES));
    // Draws only in pass 1, and only while the table is shown.
    if (pass != 1 || !table || !table->IsShown() || !eng_device)
        return;
    eng_device->EnableBlendingType(0);
    // Crops drawing to the table's row area before the pictures, and FinishRender follows them.
    table->CropToTableRowsArea(0);
    DrawFlagsAndIcons();
    table->FinishRender();
    eng_device->DisableBlending();
}

void ScoresCC::DrawFlagsAndIcons()
{
    MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES));
    const _ScoresScore *current = IsOnline() ? ScoresWorldGetScoresList() : scores_subset;
    // As in GetCellText, a list the module has since replaced is not drawn.
    if (!m_list || m_list != current)
        return;
    // A tablet draws them larger, by its orientation, and a little right of
    // the cell's middle.
    const bool tablet = EngMiscIsTabletPlatform(), portrait = EngMainIsPortrait();
    const float shift = tablet ? 1.5f : 0;
    // Only visible rows are drawn, capped at the last row that exists.
    const int last = std::min(table->GetLastVisibleRow(), m_rows - 1);
    for (int row = std::max(table->GetFirstVisibleRow(), 0); row <= last; row++) {
        const _ScoresScore &entry = m_list[m_row_order[row]];
        _Dimension cell;
        if (m_columns[SCC_COUNTRY] >= 0 && table->GetCellArea(row, m_columns[SCC_COUNTRY], &cell)) {
            // The copy gives the country code the terminator its field may lack.
            char code[SCORES_COUNTRY_SIZE + 1] = {};
            std::memcpy(code, entry.country, SCORES_COUNTRY_SIZE);
            const int country = CountryGetCountryNumFromCode(code, 1);
            // A flag is 2 times half wide and centred on the cell, shifted on a tablet. For
            // example, a cell at x 100, 60 wide, in tablet landscape gives a flag from 116.5, 30
            // wide. A negative country number draws no flag.
            const float half = tablet ? (portrait ? 20 : 15) : 8 * eng_font_scale_x;
            const _Dimension flag = {cell.x + cell.w / 2 + shift - half, cell.y, 2 * half, cell.h};
            if (country >= 0)
                CountryDrawFlagWithAlpha(country, &flag, 1);
        }
        // A platform of '?' draws no icon. An icon is inset 1 at both the top and the bottom.
        if (m_columns[SCC_DEVICE] >= 0 && entry.platform != '?' &&
            table->GetCellArea(row, m_columns[SCC_DEVICE], &cell)) {
            const float half = tablet ? (portrait ? 18 : 12) : 7 * eng_font_scale_x;
            const _Dimension icon = {cell.x + cell.w / 2 + shift - half, cell.y + 1, 2 * half, cell.h - 2};
            PlatformDrawIcon(entry.platform, &icon, 1);
        }
    }
}

void ScoresCC::TickCB()
{
    MWinButton *update = Control(SCB_UPDATE);
    // The tick does its work at most every 0.1 seconds, and needs the Update button.
    if (!update || !EngMiscCheckRepeatTimer(&m_next_tick, 0.1))
        return;
    const double now = eng_main_program_time;

    // In the local view, a freshly added score is selected anew on each tick. About a second after
    // the first such tick, the index is cleared and normal selection returns. A highlight set by
    // FindMe stops this.
    if (m_highlight_row < 0 && scores_last_added_index >= 0 && !IsOnline()) {
        SetupList(scores_last_added_index);
        if (m_last_score_timer == 0) {
            m_last_score_timer = now;
        } else if (now - m_last_score_timer > 1) {
            scores_last_added_index = -1;
            m_last_score_timer = 0;
        }
    }

    // Failed stays for 3 seconds before the text and colour return to normal.
    if (m_failed_time != 0 && now - m_failed_time > 3) {
        if (std::strcmp(update->GetTextP(), "Failed") == 0)
            update->SetText("Update");
        update->SetTextColour(update_colour[0], update_colour[1], update_colour[2], update_colour[3]);
        m_failed_time = 0;
    }

    if (IsOnline()) {
        if (ScoresWorldIsUpdating()) {
            // The button is disabled and relabelled once, when the update starts.
            if (update->IsEnabled()) {
                update->Disable();
                update->SetText("Updating...");
                update->SetTextColour(update_colour[0], update_colour[1], update_colour[2], update_colour[3]);
            }
            // The poll's answer is a byte whose negative values are faults;
            // -2 is not one worth showing.
            const signed char result = static_cast<signed char>(ScoresWorldIsUpdateFinished());
            // Any non-zero answer ends the update: the list is rebuilt and scrolled to the player.
            if (result != 0) {
                SetupList(-1);
                FindMe();
            }
            if (result < 0 && result != -2) {
                update->SetText("Failed");
                update->SetTextColour(1, 0, 0, 1);
                m_failed_time = now;
            }
        } else {
            const char allowed = IsInternetAllowed(0);
            MWinButton *info = Control(SCB_INFO);
            const char popup = m_mwin && m_mwin->IsPopupOn();
            // The update is tried only while Info is hidden, access is allowed without asking, a
            // refresh is pending or auto-update is on, and no popup is open.
            // ScoresWorldUpdateIfNeeded is called only when all of these hold, and only its answer
            // 2 rebuilds the list.
            if ((!info || !info->IsShown()) && allowed && (m_refresh_pending || Options()->scores_auto_update) &&
                !popup && ScoresWorldUpdateIfNeeded() == 2) {
                SetupList(-1);
                FindMe();
                m_refresh_pending = 0;
            }
            // A pending refresh lapses after 0.75 seconds. An open popup restarts that wait
            // instead.
            if (m_refresh_pending && now - m_refresh_time > 0.75) {
                if (popup)
                    m_refresh_time = now;
                else
                    m_refresh_pending = 0;
            }
            // The button is enabled again after an update, unless Failed is still shown.
            if (m_failed_time == 0 && !update->IsEnabled()) {
                update->Enable();
                update->SetText("Update");
            }
        }
    }

    // The key state is cleared so that one press of S goes back once. It acts only while this
    // screen is current with no popup.
    if (eng_main_key_states[kKeyS] && m_mwin && m_mwin->IsOn() && !m_mwin->IsPopupOn() && IsScreenCurrent()) {
        eng_main_key_states[kKeyS] = 0;
        Back();
    }
}

// Returns 1 for a press it handled and 0 for anything else.
char ScoresCC::ButtonPressedCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (IsPressEmpty(button, info))
        return 0;
    if (button == Control(SCB_RESET)) {
        if (m_mwin)
            m_mwin->PopupYesNo(nullptr, "Reset all scores?", ResetDoneCB, this);
    } else if (button == Control(SCB_SUBMIT)) {
        // Access is asked for and may prompt. A refusal still counts as handled.
        if (!IsInternetAllowed(1))
            return 1;
        MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES));
        // On the current screen, the table is hidden while the score is submitted and the list
        // rebuilt. It is then marked shown again through its field.
        if (IsScreenCurrent() && table) {
            table->Hide();
            SubmitBest();
            SetupList(-1);
            if (MWinTabPanel *shown = static_cast<MWinTabPanel *>(Control(SCB_SCORES)))
                shown->m_shown = 1;
        } else {
            SubmitBest();
        }
    } else if (button == Control(SCB_UPDATE)) {
        if (IsOnline() && IsInternetAllowed(1))
            ScoresWorldUpdate();
    } else if (button == Control(SCB_LEVEL0) || button == Control(SCB_LEVEL1) || button == Control(SCB_LEVEL2) ||
               button == Control(SCB_LEVEL3)) {
        // Each garden button shows its garden, from 0 to 3.
        for (int garden = 0; garden < 4; garden++)
            if (button == Control(static_cast<_ScoresControl>(SCB_LEVEL0 + garden)))
                SelectGarden(garden);
    } else if (button == Control(SCB_WHICH)) {
        ChangeView();
    } else if (button == Control(SCB_RANGE)) {
        RangeCB(m_mwin, info);
    } else if (button == Control(SCB_FINDME)) {
        FindMe();
    } else if (button == Control(SCB_TITLE)) {
        TitlePictureGoOnline(button);
    } else if (button == Control(SCB_BACK)) {
        Back();
    } else {
        return 0;
    }
    return 1;
}

void ScoresCC::SubmitBest()
{
    // Only allowed access submits. The refresh then lets TickCB fetch the world list that now has
    // the score.
    if (!IsInternetAllowed(1))
        return;
    ScoresSubmitUsersBestScoreForCurrentGardenAndRange(static_cast<_ScoresRange>(Options()->scores_range));
    MarkRefresh();
}

void ScoresCC::SelectGarden(int garden)
{
    m_shown_garden = static_cast<short>(garden);
    // Once the world list is released, cells and drawing stop reading it, since it is no longer
    // the module's current list.
    ScoresWorldRelease();
    ScoresReadCurrentGardenScores();
    RefreshList();
}

void ScoresCC::ChangeView()
{
    // Clearing the highlight lets TickCB select a new local score again.
    m_highlight_row = m_players_row = m_players_local_index = -1;
    if (MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES)))
        table->RemoveAllRows();
    ClearTable();
    MWinButton *which = Control(SCB_WHICH);
    const char online = which && which->ChoiceGetSel() == 1;
    // Update works only online, and Reset only locally.
    if (MWinButton *update = Control(SCB_UPDATE))
        update->SetEnabled(online);
    if (MWinButton *reset = Control(SCB_RESET))
        reset->SetEnabled(!online);
    RefreshList();
    if (online)
        FindMe();
}

void ScoresCC::RangeCB(MWin *, _MWinButtonCallbackInfo *)
{
    MWinButton *range = Control(SCB_RANGE);
    if (!range)
        return;
    // The choice's index 0 to 3 is stored as range 1 to 4, the inverse of StartingCB.
    Options()->scores_range = static_cast<unsigned char>(range->ChoiceGetSel() + 1);
    m_highlight_row = m_players_row = m_players_local_index = -1;
    if (MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES)))
        table->RemoveAllRows();
    ClearTable();
    RefreshList();
    if (IsOnline())
        FindMe();
}

void ScoresCC::RefreshList()
{
    MarkRefresh();
    ScoresWorldRelease();
    // A last score from another garden is dropped, so TickCB does not select a row of this one for
    // it.
    if (m_shown_garden != scores_last_added_garden)
        scores_last_added_index = -1;
    Options()->scores_garden = static_cast<unsigned char>(m_shown_garden);
    m_first_row = 0;
    // Off screen, only the stored state changes. The table is left as it was.
    if (!IsScreenCurrent())
        return;
    SetupList(-1);
    if (MWinButton *heading = Control(SCB_HEADING))
        heading->SetTextPrintf("GARDEN %d HIGH SCORES", m_shown_garden + 1);
}

void ScoresCC::FindMe()
{
    // Needs the player's online row, which SetupList finds.
    if (m_players_row < 0 || m_players_row >= m_rows || !m_list)
        return;
    m_highlight_row = m_players_row;
    // Starting from the table's own scroll keeps the page still when the player's row is already
    // visible.
    if (MWinTabPanel *table = static_cast<MWinTabPanel *>(Control(SCB_SCORES)))
        m_first_row = table->GetFirstVisibleRow();
    m_first_row = ScoresCC_FindMeFirstRow(m_first_row, m_players_row, m_page_rows, m_rows);
    SetupList(-1);
}

void ScoresCC::Back()
{
    // Destroys the graphics StartingCB created, in the reverse order, before leaving.
    ScoresWorldRelease();
    SelectCC_DestroyGraphics();
    PlatformDestroyGraphics();
    CountryDestroyGraphics();
    m_screens->GoBack();
}

void ScoresCC::SetInfoText(const char *text)
{
    MWinButton *info = Control(SCB_INFO);
    // Null or empty text leaves Info as it is. While Info is shown, TickCB holds off its automatic
    // updates.
    if (!text || !text[0] || !info)
        return;
    info->SetText(text);
    info->m_shown = 1;
}

void ScoresCC::AfterSubmitLastScorePopup(char yes)
{
    // Only a yes submits. The refresh then has TickCB fetch the world list.
    if (!yes)
        return;
    ScoresSubmitUsersLastScoreForCurrentGarden();
    MarkRefresh();
}

void ScoresCC::ForceWorldScoresUpdate(char do_it)
{
    // Nothing is fetched here.
    if (do_it)
        ScoresWorldAllScoresForCurrentGardenNeedToBeUpdated();
}

void ScoresCC::ShowLastGame()
{
    // Clearing the highlight and the timer lets the next ticks select the last added score for a
    // full second again.
    m_highlight_row = -1;
    m_last_score_timer = 0;
}
