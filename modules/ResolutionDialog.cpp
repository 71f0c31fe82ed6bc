// The start-up settings dialog: a native window with the banner, the
// version, the link buttons, the display mode (full screen with its list of
// modes, or windowed), anti-aliasing, music, cursor type and mouse
// synchronisation, and PLAY. Its controls hold what the settings block
// holds; PLAY reads them back, applies and saves them and ends the dialog
// with 1. After PLAY the internet test runs once, when it has not run yet.
//
// The dialog is laid out in dialog units and shown in pixels: the banner's
// 512 x 128 pixels over its 341 x 79 units give 1.5 pixels a unit across
// and 1.625 down. When no window can be made the dialog answers -1.
#include "modules/Resolution.h"

#include "engine/core/EngDebug.h"
#include "engine/core/EngLanguages.h"
#include "engine/core/EngPrefs.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngResModes.h"
#include "modules/ModulesHooks.h"
#include "modules/Updater.h"
#include "platform/ui/UiWindow.h"
#include "platform/win32/Win32MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Control ids; 1 and 2 are the dialog manager's OK and Cancel commands.
enum {
    // Ids 1 and 2 fall into the single COMMANDS row IDC_OK to IDC_CANCEL, so both end the dialog
    // with -1, the same as Escape.
    IDC_OK = 1,
    IDC_CANCEL = 2,
    IDC_PLAY = 1000,
    IDC_FULLSCREEN = 1001,
    IDC_WINDOWED = 1002,
    IDC_RESOLUTION = 1003,
    IDC_ANTIALIASING = 1006,
    IDC_ANTIALIASING_HELP = 1015,
    IDC_VERSION = 1016,
    IDC_MOUSE_SYNC = 1017,
    IDC_CURSOR_TYPE = 1018,
    IDC_MOUSE_SYNC_HELP = 1019,
    IDC_CURSOR_TYPE_HELP = 1020,
    IDC_MUSIC = 1022,
    IDC_CHECK_VERSION = 1023,
    IDC_HOME_PAGE = 1025,
    IDC_NOTE = 1031,
    IDC_FORUMS = 1032,
    IDC_FOUR_LEVELS = 2000,
    IDC_THREE_LEVELS = 2002,
    IDC_SOUND = 2004,
    // Every id from IDC_LINK_FIRST to IDC_LINK_LAST runs ExtraLink, which always asks the link
    // callback for 4, so these buttons all open the same address.
    IDC_LINK_FIRST = 2005,
    IDC_LINK_LAST = 2008,
    // The banner has no id of its own on the desktop; the window needs one.
    IDC_BANNER = 113,
};

// The picture control takes this path as its caption, so the banner is loaded from the program's
// data folder.
const char BANNER_FILE[] = "Data\\Common\\StartupBanner.png";
// In pixels this is PixelsX(341) by PixelsY(271), which is 512 by 440.
const int DIALOG_WIDTH = 341, DIALOG_HEIGHT = 271;

// One row of the layout; CreateDialogWindow turns each row into a control, converting all four
// sizes to pixels.
struct DialogControl {
    int id;
    _UiControlKind kind;
    const char *caption;
    int x, y, width, height; // dialog units
};

// Group boxes come before what they hold, so that it is drawn over them.
const DialogControl DIALOG_CONTROLS[] = {
    {IDC_BANNER, UI_PICTURE, BANNER_FILE, 0, 0, 341, 79},
    {IDC_VERSION, UI_LABEL_BORDERED, "Version", 51, 82, 48, 16},
    {IDC_CHECK_VERSION, UI_PUSH_BUTTON, "Check For New Version", 105, 82, 82, 16},
    {IDC_HOME_PAGE, UI_PUSH_BUTTON, "Home Page", 192, 82, 47, 16},
    {IDC_FORUMS, UI_PUSH_BUTTON, "Forums", 244, 82, 46, 16},
    {1010, UI_GROUP_BOX, "Video Settings", 52, 106, 238, 64},
    {1011, UI_LABEL, "Display Mode", 85, 117, 86, 8},
    {IDC_FULLSCREEN, UI_RADIO_BUTTON, "Fullscreen", 84, 126, 86, 14},
    {IDC_WINDOWED, UI_RADIO_BUTTON, "Windowed", 172, 126, 86, 14},
    {1012, UI_LABEL, "Resolution", 86, 143, 74, 8},
    {IDC_RESOLUTION, UI_DROP_DOWN, "", 85, 152, 78, 143},
    {1014, UI_LABEL, "Anti-Aliasing", 178, 143, 74, 8},
    {IDC_ANTIALIASING, UI_DROP_DOWN, "", 177, 152, 62, 143},
    {IDC_ANTIALIASING_HELP, UI_PUSH_BUTTON, "?", 243, 153, 14, 13},
    {1013, UI_GROUP_BOX, "Other Settings", 33, 176, 274, 46},
    {1021, UI_LABEL, "Music", 51, 190, 20, 8},
    {IDC_MUSIC, UI_DROP_DOWN, "", 51, 200, 41, 59},
    {1027, UI_LABEL, "Cursor Type", 111, 191, 39, 8},
    {IDC_CURSOR_TYPE, UI_DROP_DOWN, "", 111, 200, 57, 59},
    {IDC_CURSOR_TYPE_HELP, UI_PUSH_BUTTON, "?", 171, 200, 14, 13},
    {1024, UI_LABEL, "Mouse Syncronisation", 208, 191, 70, 8},
    {IDC_MOUSE_SYNC, UI_DROP_DOWN, "", 209, 200, 62, 58},
    {IDC_MOUSE_SYNC_HELP, UI_PUSH_BUTTON, "?", 275, 200, 14, 13},
    {IDC_NOTE, UI_LABEL, "Note: This window can be turned off in the options menu within the game.", 55, 229, 232, 8},
    {IDC_PLAY, UI_DEFAULT_BUTTON, "&PLAY", 52, 242, 238, 24},
};

// Both conversions round to the nearest pixel: the banner's 341 units give (1023 + 1) / 2 = 512,
// and its 79 units down give (1027 + 4) / 8 = 128.
int PixelsX(int units) { return (units * 3 + 1) / 2; }
int PixelsY(int units) { return (units * 13 + 4) / 8; }

// FillList adds items until it meets the null entry, so each list must end with nullptr; an item's
// index is the value stored in the block.
const char *const OFF_ON[] = {"Off", "On", nullptr};
const char *const THREE_LEVELS[] = {"Low", "Medium", "High", nullptr};
const char *const FOUR_LEVELS[] = {"Low", "Medium", "High", "High Blurred", nullptr};
const char *const CURSOR_TYPES[] = {"Texture", "Windows", nullptr};
const char *const MOUSE_SYNC_METHODS[] = {"Off", "Method 1", "Method 2", nullptr};

// The lists that only some programs show, each with its set-up flag and
// the byte of the block it stands for.
struct OptionalList {
    // The block's byte is reached through a member pointer, so one loop serves all four lists;
    // mouse_sync is an int and cannot share this signed char pointer, which is why it has its own
    // handler.
    int id;
    char _ResolutionSetup::*flag;
    signed char _ResolutionSettings::*value;
    const char *const *items;
};

// SetupControls, ReadControls and ChooseOptional each walk this table and leave a list alone
// unless its set-up flag is non-zero.
const OptionalList OPTIONAL_LISTS[] = {
    {IDC_THREE_LEVELS, &_ResolutionSetup::three_level_choice, &_ResolutionSettings::three_level, THREE_LEVELS},
    {IDC_FOUR_LEVELS, &_ResolutionSetup::four_level_choice, &_ResolutionSettings::four_level, FOUR_LEVELS},
    {IDC_SOUND, &_ResolutionSetup::sound_choice, &_ResolutionSettings::sound_on, OFF_ON},
    {IDC_MUSIC, &_ResolutionSetup::music_choice, &_ResolutionSettings::music_on, OFF_ON},
};

// The "?" buttons: language key and English text of the box and its caption.
struct HelpBox {
    int id;
    const char *text_key;
    const char *text;
    const char *caption_key;
    const char *caption;
};

// Each box shows the translation of its key when the language has one, otherwise the English text
// next to it.
const HelpBox HELP_BOXES[] = {
    {IDC_ANTIALIASING_HELP, "Startup_AntialiasingMessage",
     "Anti-aliasing removes the jagged edges that appear when running the game in low resolutions.\n\n"
     "It is not generally needed for this game and it is recommended that you keep this option turned off as it "
     "can slow down the graphics.\n\nSome systems do not support anti-aliasing.",
     "Startup_Antialiasing", "Anti-Aliasing"},
    {IDC_MOUSE_SYNC_HELP, "Startup_MouseSyncMessage",
     "If the movement response of the mouse is slow as you move it around while playing, turning on this option "
     "should fix this problem.\n\nThe two different methods are two different ways to solve the problem - if one "
     "does not work, try the other.",
     "Startup_MouseSync", "Mouse Synchronisation"},
    {IDC_CURSOR_TYPE_HELP, "Startup_CursorTypeMessage",
     "Select between two different cursor (or mouse pointer) types :\n\nOne uses a texture as a cursor, the other "
     "uses the default windows cursor.",
     "Startup_CursorType", "Cursor Type"},
};

// The dialog while it runs.
struct Dialog {
    // The window and the modes exist only while ResolutionRunDialog runs; selected_mode points
    // into modes, so it must be cleared whenever modes is freed.
    UiWindow *window = nullptr;
    EngResModes *modes = nullptr;
    _EngResMode *selected_mode = nullptr;
    bool done = false;
    // Starts at -1, so any way out of the message loop other than PLAY yields -1.
    signed char result = -1;
};

// A single dialog state, so only one dialog can be open at a time.
Dialog dialog;

// The list is rebuilt from nothing each time, so calling this again after a change does not
// duplicate items.
void FillList(int id, const char *const *items, int selection)
{
    UiListClear(dialog.window, id);
    for (int i = 0; items[i]; i++)
        UiListAddItem(dialog.window, id, items[i]);
    UiListSetSelection(dialog.window, id, selection);
}

// The full-screen mode nearest the stored one: a difference in colour depth
// weighs ten times a difference in pixels; the first of equals wins.
int NearestModeIndex(const _ResolutionSettings &s)
{
    // best_distance -1 means nothing has been measured yet; with no modes the answer is 0.
    int best = 0, best_distance = -1;
    for (int i = 0; i < dialog.modes->GetNumModes(); i++) {
        const _EngResMode *mode = dialog.modes->GetMode(i);
        // With 1024 x 768 x 32 stored, 1024 x 768 x 16 scores 160 and 1280 x 1024 x 32 scores 512,
        // so the mode with the other depth still wins.
        int distance = std::abs(mode->width - s.full_screen_width) + std::abs(mode->height - s.full_screen_height) +
                       10 * std::abs(mode->bits - s.full_screen_bits);
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

bool SelectedModeIsWindowed()
{
    // The windowed mode is one entry of the modes object and is recognised by its address; without
    // modes nothing counts as windowed.
    return dialog.modes && dialog.selected_mode == dialog.modes->GetWindowedMode();
}

void FillAntiAliasingList()
{
    const _ResolutionSettings &s = *ResolutionGetSettings();
    UiListClear(dialog.window, IDC_ANTIALIASING);
    const _EngResMode *mode = dialog.selected_mode;
    // With no selected mode, or a mode that has no multisample pairs, the list stays empty and
    // disabled.
    bool offered = mode && mode->multisample_count > 0;
    if (offered) {
        bool windowed = SelectedModeIsWindowed();
        int type = windowed ? s.windowed_aa_type : s.full_screen_aa_type;
        int quality = windowed ? s.windowed_aa_quality : s.full_screen_aa_quality;
        int best = 0, best_distance = -1;
        for (int i = 0; i < mode->multisample_count; i++) {
            const _EngResModeMultisample &pair = mode->multisamples[i];
            UiListAddItem(dialog.window, IDC_ANTIALIASING, EngResModesGetMultisampleText_DX9(&pair));
            // The same nearest-match rule as for modes: with type 4 and quality 0 stored, the
            // pairs (2, 0) and (4, 0) score 2 and 0, so the second is selected.
            int distance = std::abs(pair.type - type) + std::abs(pair.quality - quality);
            if (best_distance < 0 || distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
        UiListSetSelection(dialog.window, IDC_ANTIALIASING, best);
    }
    UiControlEnable(dialog.window, IDC_ANTIALIASING, offered);
}

void SetupControls()
{
    const _ResolutionSetup &setup = *ResolutionGetSetup();
    const _ResolutionSettings &s = *ResolutionGetSettings();
    // Only the radio button that matches the block is checked.
    UiControlSetChecked(dialog.window, s.windowed == 1 ? IDC_WINDOWED : IDC_FULLSCREEN, true);
    for (const OptionalList &list : OPTIONAL_LISTS)
        if (setup.*list.flag)
            FillList(list.id, list.items, s.*list.value);
    FillList(IDC_CURSOR_TYPE, CURSOR_TYPES, s.cursor_type);
    FillList(IDC_MOUSE_SYNC, MOUSE_SYNC_METHODS, s.mouse_sync);

    // In windowed mode the resolution list is left empty and disabled, because a window has no
    // mode to choose.
    UiListClear(dialog.window, IDC_RESOLUTION);
    if (s.windowed) {
        UiControlEnable(dialog.window, IDC_PLAY, true);
        UiControlEnable(dialog.window, IDC_RESOLUTION, false);
        dialog.selected_mode = dialog.modes ? dialog.modes->GetWindowedMode() : nullptr;
    } else if (dialog.modes && dialog.modes->GetNumModes() > 0) {
        for (int i = 0; i < dialog.modes->GetNumModes(); i++) {
            const _EngResMode *mode = dialog.modes->GetMode(i);
            char text[64];
            std::snprintf(text, sizeof(text), "%d x %d x %d", mode->width, mode->height, mode->bits);
            UiListAddItem(dialog.window, IDC_RESOLUTION, text);
        }
        // The stored full-screen size may not be offered by this display, so the nearest mode is
        // shown and becomes the selection.
        int index = NearestModeIndex(s);
        UiListSetSelection(dialog.window, IDC_RESOLUTION, index);
        UiControlEnable(dialog.window, IDC_PLAY, true);
        UiControlEnable(dialog.window, IDC_RESOLUTION, true);
        dialog.selected_mode = dialog.modes->GetMode(index);
    } else {
        // Full screen with no modes to offer: PLAY is disabled, so the dialog can only be closed.
        UiControlEnable(dialog.window, IDC_PLAY, false);
        UiControlEnable(dialog.window, IDC_RESOLUTION, false);
        dialog.selected_mode = nullptr;
    }
    // This must come after selected_mode is set, because the anti-aliasing pairs belong to that
    // mode.
    FillAntiAliasingList();
}

void ShowVersion()
{
    char text[32];
    // Two decimals, so a program version of 1.5 shows as "Version 1.50".
    std::snprintf(text, sizeof(text), "Version %.2f", ResolutionGetSetup()->program_version);
    UiControlSetText(dialog.window, IDC_VERSION, text);
}

// The controls back into the block, which is then applied and written.
void ReadControls()
{
    const _ResolutionSetup &setup = *ResolutionGetSetup();
    _ResolutionSettings &s = *ResolutionGetSettings();
    // Any state other than Fullscreen being checked counts as windowed.
    s.windowed = UiControlIsChecked(dialog.window, IDC_FULLSCREEN) ? 0 : 1;
    for (const OptionalList &list : OPTIONAL_LISTS)
        if (setup.*list.flag)
            s.*list.value = static_cast<signed char>(UiListGetSelection(dialog.window, list.id));

    bool have_mode = true;
    if (!s.windowed) {
        int index = UiListGetSelection(dialog.window, IDC_RESOLUTION);
        // An out-of-range selection, such as -1 when nothing is chosen, leaves the stored
        // full-screen size unchanged.
        if (dialog.modes && index >= 0 && index < dialog.modes->GetNumModes()) {
            _EngResMode *mode = dialog.modes->GetMode(index);
            s.full_screen_width = mode->width;
            s.full_screen_height = mode->height;
            s.full_screen_bits = mode->bits;
            dialog.selected_mode = mode;
        }
    } else if (dialog.modes) {
        dialog.selected_mode = dialog.modes->GetWindowedMode();
    } else {
        have_mode = false;
    }

    // Without a mode the anti-aliasing fields keep the values they had.
    if (have_mode && dialog.selected_mode) {
        const _EngResMode *mode = dialog.selected_mode;
        int index = UiListGetSelection(dialog.window, IDC_ANTIALIASING);
        _EngResModeMultisample pair = {0, 0};
        // Without a valid selection the pair stays {0, 0}, which is written as the stored choice.
        if (index >= 0 && index < mode->multisample_count)
            pair = mode->multisamples[index];
        // The pair goes to either the windowed or the full-screen fields, whichever kind of mode
        // is selected, so the other kind's choice survives.
        bool windowed = SelectedModeIsWindowed();
        (windowed ? s.windowed_aa_type : s.full_screen_aa_type) = pair.type;
        (windowed ? s.windowed_aa_quality : s.full_screen_aa_quality) = pair.quality;
    }
    // Neither result is checked: a failed save has already shown its own error box, and the dialog
    // goes on regardless.
    ResolutionSetSettings();
    ResolutionSaveSettings();
}

// This only marks the end; the loop in ResolutionRunDialog notices it on its next pass and
// destroys the window.
void EndDialog(signed char result)
{
    dialog.result = result;
    dialog.done = true;
}

void ShowHelp(int id)
{
    for (const HelpBox &box : HELP_BOXES)
        if (box.id == id)
            MessageBoxA(UiWindowGetHandle(dialog.window), EngLanguagesGetStringOrDefault(box.text_key, box.text),
                        EngLanguagesGetStringOrDefault(box.caption_key, box.caption), MB_OK | MB_ICONINFORMATION);
}

void GoToLink(int which)
{
    ResolutionLinkCB link = ResolutionGetSetup()->link;
    // Both the callback and its answer may be null; in either case the button does nothing.
    const char *address = link ? link(which) : nullptr;
    if (address)
        VariousGoOnline(nullptr, nullptr, address, 0, 0, 0, 0);
}

void CheckForNewVersion()
{
    const _ResolutionSetup &setup = *ResolutionGetSetup();
    UpdaterCheckForNewVersion(setup.program_id, setup.program_version, setup.program_type);
}

// The controls are read and saved before the end is marked, so the file holds the choices before
// the internet test runs.
void Play(int)
{
    ReadControls();
    EndDialog(1);
}

void Cancel(int) { EndDialog(-1); }

// Only windowed changes before SetupControls rebuilds everything from the block; the other lists
// survive because their handlers have already written the block.
void ChooseDisplayMode(int id)
{
    ResolutionGetSettings()->windowed = id == IDC_WINDOWED ? 1 : 0;
    SetupControls();
}

// The resolution and anti-aliasing lists write the file at once.
void ChooseVideoSetting(int)
{
    // SetupControls follows ReadControls because a new mode may offer other anti-aliasing pairs,
    // and that list must be rebuilt.
    ReadControls();
    SetupControls();
}

// Only the block changes here; the file is written when PLAY calls ReadControls.
void ChooseMouseSync(int id) { ResolutionGetSettings()->mouse_sync = UiListGetSelection(dialog.window, id); }

void ChooseCursorType(int id)
{
    ResolutionGetSettings()->cursor_type = static_cast<signed char>(UiListGetSelection(dialog.window, id));
}

void ChooseOptional(int id)
{
    for (const OptionalList &list : OPTIONAL_LISTS) {
        // Finds the row for this id; a list whose flag is off is ignored even when it sends a
        // command.
        if (list.id == id && ResolutionGetSetup()->*list.flag) {
            ResolutionGetSettings()->*list.value = static_cast<signed char>(UiListGetSelection(dialog.window, id));
            SetupControls();
        }
    }
}

void HomePage(int) { GoToLink(1); }
void Forums(int) { GoToLink(2); }
void ExtraLink(int) { GoToLink(4); }
void CheckForNewVersionCommand(int) { CheckForNewVersion(); }

// Commands from the controls, by control id alone (whatever the user did).
struct CommandRow {
    int first_id, last_id;
    void (*handle)(int id);
};

// Each id appears in exactly one row; a row can cover a range of ids.
const CommandRow COMMANDS[] = {
    {IDC_PLAY, IDC_PLAY, Play},
    {IDC_OK, IDC_CANCEL, Cancel},
    {IDC_FULLSCREEN, IDC_WINDOWED, ChooseDisplayMode},
    {IDC_RESOLUTION, IDC_RESOLUTION, ChooseVideoSetting},
    {IDC_ANTIALIASING, IDC_ANTIALIASING, ChooseVideoSetting},
    {IDC_MOUSE_SYNC, IDC_MOUSE_SYNC, ChooseMouseSync},
    {IDC_CURSOR_TYPE, IDC_CURSOR_TYPE, ChooseCursorType},
    {IDC_MUSIC, IDC_MUSIC, ChooseOptional},
    {IDC_FOUR_LEVELS, IDC_FOUR_LEVELS, ChooseOptional},
    {IDC_THREE_LEVELS, IDC_THREE_LEVELS, ChooseOptional},
    {IDC_SOUND, IDC_SOUND, ChooseOptional},
    {IDC_ANTIALIASING_HELP, IDC_ANTIALIASING_HELP, ShowHelp},
    {IDC_MOUSE_SYNC_HELP, IDC_MOUSE_SYNC_HELP, ShowHelp},
    {IDC_CURSOR_TYPE_HELP, IDC_CURSOR_TYPE_HELP, ShowHelp},
    {IDC_CHECK_VERSION, IDC_CHECK_VERSION, CheckForNewVersionCommand},
    {IDC_HOME_PAGE, IDC_HOME_PAGE, HomePage},
    {IDC_FORUMS, IDC_FORUMS, Forums},
    {IDC_LINK_FIRST, IDC_LINK_LAST, ExtraLink},
};

void Command(int id)
{
    // Every row whose range holds the id runs, and an id that no row covers does nothing.
    for (const CommandRow &row : COMMANDS)
        if (id >= row.first_id && id <= row.last_id)
            row.handle(id);
}

void DialogEventCB(UiWindow *, const _UiEvent *event, void *)
{
    switch (event->type) {
    case UI_EVENT_CLICKED:
    // A click and a changed selection go through the same table, so each control's handler must
    // cope with either event.
    case UI_EVENT_SELECTION_CHANGED:
        Command(event->control_id);
        break;
    case UI_EVENT_ESCAPE:
        Command(IDC_CANCEL);
        break;
    case UI_EVENT_CLOSE:
        // Closing the window ends the dialog directly, without going through the Cancel row.
        EndDialog(-1);
        break;
    }
}

bool CreateDialogWindow()
{
    _UiWindowParms parms = {"Hive Watcher", -1, -1, PixelsX(DIALOG_WIDTH), PixelsY(DIALOG_HEIGHT), 1, -1, -1, -1};
    dialog.window = UiWindowCreate(&parms, DialogEventCB, nullptr);
    if (!dialog.window)
        return false;
    // Controls are added in table order, and the group boxes come first so they are drawn
    // underneath.
    for (const DialogControl &c : DIALOG_CONTROLS)
        UiWindowAddControl(dialog.window, c.kind, c.id, PixelsX(c.x), PixelsY(c.y), PixelsX(c.width),
                           PixelsY(c.height), c.caption);
    UiControlSetAlign(dialog.window, IDC_VERSION, UI_ALIGN_CENTRE);
    // The note's box spans the settings above it: its text, which the
    // desktop's font may make wider than the box, stays under their middle.
    UiControlSetAlign(dialog.window, IDC_NOTE, UI_ALIGN_CENTRE);
    return true;
}

void FreeModes()
{
    // Freeing the modes leaves selected_mode dangling, so it is cleared too.
    delete dialog.modes;
    dialog.modes = nullptr;
    dialog.selected_mode = nullptr;
}

// After PLAY, once per program type: tells the player what is coming, then
// tries until the test works or the player gives up.
void DoInternetTest()
{
    _ResolutionSettings &s = *ResolutionGetSettings();
    // Program type 0 keeps its result in the first byte and every other type in the second, so
    // each is tested once on its own.
    signed char &tested = s.internet_test[ResolutionGetSetup()->program_type == 0 ? 0 : 1];
    // 1 (working) and 0 (given up) both skip the test; only -1 runs it.
    if (tested != -1)
        return;
    const char *caption = "Internet Test";
    MessageBoxA(nullptr, "Performing a test needed for the game's online features.", caption,
                MB_OK | MB_ICONINFORMATION);
    MessageBoxA(nullptr,
                "If your firewall system pops up a message, be sure to choose   ALLOW   or   UNBLOCK   to give the "
                "program access to the internet.",
                caption, MB_OK | MB_ICONINFORMATION);
    for (;;) {
        // A close-down asked for meanwhile leaves the test for the next start.
        if (EngProgram::IsCloseDownSignalled())
            return;
        // The message starts zeroed, so a failure that writes nothing shows an empty box.
        char message[256] = {};
        if (UpdaterDoInternetTest(message, 200)) {
            MessageBoxA(nullptr, "Connection to the internet okay.", caption, MB_OK | MB_ICONINFORMATION);
            // Only the block changes; no file is written here.
            tested = 1;
            return;
        }
        MessageBoxA(nullptr, message, "Internet Test Failed", MB_OK | MB_ICONERROR);
        int again = MessageBoxA(nullptr,
                                "Try Again ?\n\nIf you select no, you may have problems using the internet "
                                "features of the game.",
                                "Internet Test Failed", MB_YESNO | MB_ICONWARNING);
        if (again != IDYES) {
            tested = 0;
            return;
        }
    }
}

} // namespace

signed char ResolutionRunDialog()
{
    // Without the main program object no dialog is made and 0 is returned.
    if (!eng_main_program)
        return 0;
    FreeModes();
    // Modes are built fresh on each run; when they cannot be set up the dialog carries on without
    // them and shows full screen with PLAY disabled.
    dialog.modes = new EngResModes;
    if (!dialog.modes->IsSetup())
        FreeModes();

    // Both are reset because the dialog state is global and may be left over from an earlier run.
    dialog.done = false;
    dialog.result = -1;
    if (!CreateDialogWindow()) {
        // A failure, not the player's choice to stop: the start ends with
        // a failure's exit code.
        EngMainReportStartFailure("ResolutionRunDialog", "Could not create the start-up dialog");
        FreeModes();
        return 0;
    }
    SetupControls();
    ShowVersion();
    // A close-down asked for by the system (SIGTERM) ends the dialog as
    // Escape does.
    while (!dialog.done && !EngProgram::IsCloseDownSignalled())
        UiWindowPump(dialog.window, true);
    UiWindowDestroy(dialog.window);
    dialog.window = nullptr;
    // The window is gone, so the modes and selected_mode go too, before the internet test.
    FreeModes();
    // -1 comes from Cancel, Escape, a closed window or a close-down.
    if (dialog.result < 1)
        return dialog.result;
    DoInternetTest();
    return 1;
}
