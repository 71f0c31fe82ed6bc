// The game's application object (see the header).
#include "game/Game.h"

#include "engine/core/EngDebug.h"
#include "engine/core/EngLanguages.h"
#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "engine/graphics/EngFont.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngWindow.h"
#include "game/GameNeighbours.h"
#include "game/GameOver.h"
#include "game/GameWon.h"
#include "game/HW_Screens.h"
#include "game/HiveWatcher.h"
#include "game/HiveWatcherMWin.h"
#include "game/Levels.h"
#include "game/PlayNeighbours.h"
#include "game/Sound.h"
#include "game/Tutorial.h"
#include "game/Program.h"
#include "game/SavedGame.h"
#include "game/Scores.h"
#include "game/ScoresWorld.h"
#include "gui/MWin.h"
#include "gui/MWinFonts.h"
#include "gui/MWinScreens.h"
#include "modules/Countries.h"
#include "modules/Platform.h"
#include "screens/UserScreens.h"
#include "modules/Resolution.h"
#include "modules/UserClass.h"
#include "platform/win32/Win32Window.h"
#include "screens/OptionsCC.h"
#include "screens/ScreenController.h"
#include "screens/SelectCC.h"

#include <cstring>
#include <new>

namespace {

const char *kFontFile = "Data/1000.dat";

} // namespace

// Each owned object is made with nothrow new, so a failed allocation leaves its pointer null. The
// accessors below catch that with a fatal check, while MenusOn, PlayerLoaded and the IfAny getters
// tolerate it.
Game::Game(Program *program, const char *name, int tag)
    : m_tag(tag), m_program(program), m_font(nullptr), m_mwin(nullptr), m_screens(nullptr), m_user(nullptr),
      m_started(0), m_resume_asked(0), m_saving(0), m_save_box_shown(0), m_save_retried(0), m_closing(0),
      m_write_failure(WRITE_FAILURE_NONE), m_resume_waiting(0), m_play_graphics(PLAY_GRAPHICS_NONE), m_menu_frame_shown(0)
{
    // Both buffers start as empty strings. Only ShowWriteFailure fills them, when it defers a
    // popup to a later frame.
    m_write_failure_title[0] = 0;
    m_write_failure_text[0] = 0;
    DebugCheckFatal(program != nullptr, "Game::Game", "no program");
    // A null name falls back to "Game". The copy is bounded by the size of m_name, which is 8
    // bytes.
    EngSafeStrcpy(m_name, name ? name : "Game", sizeof(m_name));
    m_font = new (std::nothrow) EngFont();
    m_mwin = new (std::nothrow) MWin(this);
    // The screen set is given the toolkit pointer made on the line before, so the toolkit has to
    // be created first.
    m_screens = new (std::nothrow) HW_Screens(this, m_mwin);
    m_user = new (std::nothrow) UserClass(this, "HiveWatcher", 1, UFM_ENCIPHERED_OR_PLAIN);
}

// Deletion runs in the reverse order of creation. The screens, which were handed the toolkit, go
// before the toolkit itself.
Game::~Game()
{
    delete m_user;
    m_user = nullptr;
    delete m_screens;
    m_screens = nullptr;
    delete m_mwin;
    m_mwin = nullptr;
    delete m_font;
    m_font = nullptr;
}

void GameExit()
{
    HiveWatcherFreeObjects();
    ScoresDeleteWorld();
    EngLanguagesDestroy();
}

// ---- Accessors ----

MWin *Game::GetMWin()
{
    // This is a fatal check rather than a null return, because callers dereference the result at
    // once.
    DebugCheckFatal(m_mwin != nullptr, "Game::GetMWin", "No mwin");
    return m_mwin;
}

HW_Screens *Game::GetScreens()
{
    DebugCheckFatal(m_screens != nullptr, "Game::GetScreens", "No screens");
    return m_screens;
}

UserClass *Game::GetUser()
{
    DebugCheckFatal(m_user != nullptr, "Game::GetUser", "No user");
    return m_user;
}

EngFont *Game::GetFont()
{
    DebugCheckFatal(m_font != nullptr, "Game::GetFont", "No font");
    return m_font;
}

_UserInfo *Game::GetUserInfo()
{
    // GetUser's own check runs first, so a missing player object fails there before the record is
    // looked at.
    _UserInfo *info = GetUser()->GetInfo();
    DebugCheckFatal(info != nullptr, "Game::GetUserInfo", "No user info");
    return info;
}

_UserOptions *Game::GetUserOptions()
{
    return &GetUserInfo()->options;
}

char Game::MenusOn()
{
    // With no screen set this returns false, and the rest of the class then treats the game as in
    // play rather than in the menus.
    return m_screens && m_screens->IsOn();
}

char Game::PlayerLoaded()
{
    return m_user && m_user->IsLoaded();
}

// ---- Fonts, toolkit and graphics ----

char Game::CreateFontA()
{
    // A font that is already created returns 1 without being loaded again, so repeated
    // CreateGraphics calls reuse it. With no font object it returns 0.
    if (!m_font)
        return 0;
    if (m_font->IsCreated())
        return 1;
    EngFontSetReportMissingLetters(0);
    if (!HiveWatcherMWinCreateFontApart(0, kFontFile, m_font)) {
        DebugError("Game::CreateFontA", "Could not create the game font from %s", kFontFile);
        return 0;
    }
    return 1;
}

void Game::DestroyFont()
{
    if (m_font)
        m_font->Destroy();
}

void Game::SetupToolkitStyle()
{
    MWin *mwin = GetMWin();
    // The layout settings are applied first and then read back. The two focus-follows-mouse flags
    // are cleared on top of them rather than being overwritten by them.
    HiveWatcherMWinSetupLayoutSettings(mwin);
    _MWinSettings settings;
    mwin->GetSettings(&settings);
    settings.m_collection_focus_follows_mouse = 0;
    settings.m_window_focus_follows_mouse = 0;
    mwin->SetSettings(&settings);
    mwin->SetSettingsFlags(0, 0, 0, 1);
    mwin->PopupSetStyle("Back1", "Back1", "Main", "Main", "Main", 1, 1, 1, 0.7f, 1.2f, 1.2f, 1, 1, 1, 0.7f, 1.4f,
                        1.4f, 1);
}

char Game::CreateTexturesAndFonts()
{
    SoundInitSlots();
    // The world scores are deleted before being created, so a repeated call starts from a fresh
    // world.
    ScoresDeleteWorld();
    ScoresCreateWorld();
    ScoresInit();
    MWin *mwin = GetMWin();
    HiveWatcherMWinSetupTexturesAndTexButs(mwin);
    // m_font is registered as "Main" before SetupToolkitStyle runs, and the popup style set there
    // refers to "Main".
    if (mwin->GetFonts())
        mwin->GetFonts()->AddUserFontPointer("Main", m_font);
    SetupToolkitStyle();
    // The result is HiveWatcherSetup's alone, because the earlier steps report no failure.
    return HiveWatcherSetup();
}

char Game::CreateGraphics()
{
    MWin *mwin = GetMWin();
    // The toolkit's graphics come first. A failure there, or in the font, stops the rest and
    // returns 0.
    if (!mwin->CreateGraphicsObjects())
        return 0;
    if (!CreateFontA()) {
        DebugError("Game::CreateGraphics", "Could not create font");
        return 0;
    }
    if (GetScreens()->GetUserScreens()->IsUserScreenOn())
        UserScreensCreateGraphics();
    GetScreens()->CreateGraphics();
    if (MenusOn())
        TitlePictureCreateGraphics();
    // The menus (where every run starts) need none of the play's pictures:
    // they are made once a menu frame shows (Tick), or when the play starts.
    if (MenusOn() || !m_started) {
        // Pending play graphics are made by Tick once Render has shown a menu frame, or by
        // CloseMenusAndPlay. Clearing the frame flag makes that wait start from this creation.
        m_play_graphics = PLAY_GRAPHICS_PENDING;
        m_menu_frame_shown = 0;
    } else if (!CreatePlayGraphics()) {
        return 0;
    }
    // Success needs the menus on, or the toolkit already on, or Startup succeeding. Because of
    // short-circuiting, Startup runs only when neither of the first two holds.
    return MenusOn() || mwin->IsOn() || mwin->Startup();
}

char Game::CreatePlayGraphics()
{
    // Once the state is MADE, later calls return 1 at once. DestroyGraphics resets it to NONE.
    if (m_play_graphics == PLAY_GRAPHICS_MADE)
        return 1;
    if (!HiveWatcherCreateGraphics()) {
        DebugError("Game::CreateGraphics", "Could not load graphics");
        return 0;
    }
    m_play_graphics = PLAY_GRAPHICS_MADE;
    return 1;
}

// Without its pictures the play cannot run: the program ends as it does when
// its graphics cannot be made again after a device change.
void Game::CreatePlayGraphicsOrExit()
{
    if (CreatePlayGraphics())
        return;
    EngMainForceExit("ERROR", "Could not load graphics");
    EngMainCallExit(-1);
}

char Game::Post3dInit()
{
    // A sound failure is only logged, and the start carries on silent.
    if (!SoundInit())
        DebugError("Game::Post3dInit", "Problem loading sounds");
    // m_started is set only after every step has run, so a failed start leaves it 0 and
    // PreDestroyDevice then skips writing the settings.
    if (!HiveWatcherStartNewGame(0))
        return 0;
    GraphicsObjectsCreated();
    GetScreens()->SetupAllScreens();
    GetScreens()->GetUserScreens()->StartFirstScreen();
    m_started = 1;
    return 1;
}

void Game::GraphicsObjectsCreated()
{
    // Each engine global is checked, so a missing device or window is tolerated.
    if (eng_device) {
        eng_device->ModulateTextureAlphaWithColourAlpha();
        eng_device->SuspendZBufferIfOn();
        eng_device->PrepareFor2DIfNeeded(1);
    }
    if (eng_main_window) {
        // In the menus the cursor shows and the current screen is rebuilt; in play the cursor is
        // hidden. UpdatePlayMousePosition does nothing while the menus are on.
        if (MenusOn()) {
            eng_main_window->ShowMouseCursor();
            m_screens->ReloadCurrentScreen();
        } else {
            eng_main_window->HideMouseCursor();
        }
    }
    UpdatePlayMousePosition();
    TutorialUpdateHint();
}

void Game::DestroyGraphics()
{
    SelectCC_DestroyGraphics();
    TitlePictureDestroyGraphics();
    DestroyFont();
    UserScreensDestroyGraphics();
    if (m_screens)
        m_screens->DestroyGraphics();
    CountryDestroyGraphics();
    PlatformDestroyGraphics();
    if (m_mwin)
        m_mwin->DestroyGraphicsObjects();
    HiveWatcherDestroyGraphics();
    // Back to NONE, so the next CreatePlayGraphics loads the play's pictures again.
    m_play_graphics = PLAY_GRAPHICS_NONE;
}

// ---- Frames and input ----

char Game::Tick()
{
    // The play's frame time is copied from the engine's time before the ticks below run.
    play_frame_time = eng_main_frame_time;
    SoundMusicTick();
    if (MenusOn()) {
        // Play graphics wait until a menu frame has reached the screen, so the first frame is not
        // held up by them. A failure ends the program.
        if (m_play_graphics == PLAY_GRAPHICS_PENDING && m_menu_frame_shown)
            CreatePlayGraphicsOrExit();
        // Before the screen's tick, which may close the program down.
        ShowPendingWriteFailure();
        m_screens->Tick();
    } else {
        // In play the toolkit popup is not used: a pending failure is cleared and then shown once
        // in a system message box.
        if (m_write_failure == WRITE_FAILURE_PENDING) {
            m_write_failure = WRITE_FAILURE_NONE;
            EngMiscShowPopupMessage_PC(EMPT_ERROR, m_write_failure_title, m_write_failure_text);
        }
        HiveWatcherTick();
    }
    return 1;
}

void Game::Render()
{
    // Nothing is drawn without a device, or when it refuses to begin the frame, and EndRendering
    // is then skipped as well.
    if (!eng_device || !eng_device->BeginRendering())
        return;
    eng_device->ClearBackBuffer();
    if (MenusOn()) {
        // The screens draw passes 0, 1 and 2 around the toolkit's main windows and its popups.
        m_screens->Render(0);
        m_mwin->RenderMain();
        m_screens->Render(1);
        if (m_mwin->IsPopupOn())
            m_mwin->RenderPopups();
        m_screens->Render(2);
        // This marks that a menu frame was drawn, which lets the next Tick make any pending play
        // graphics.
        m_menu_frame_shown = 1;
    } else if (m_mwin && m_mwin->IsOn()) {
        // With the toolkit on during play, the play is drawn between the toolkit's main windows
        // and its popups, so the popups stay on top.
        m_mwin->RenderMain();
        HiveWatcherRender();
        m_mwin->RenderPopups();
    } else {
        HiveWatcherRender();
    }
    eng_device->EndRendering();
}

void Game::MouseMove(float x, float y)
{
    if (MenusOn())
        m_mwin->MouseMove(x, y);
    else
        HiveWatcherMouseMove(x, y);
}

char Game::MouseButton(int button, int state)
{
    if (MenusOn())
        return m_mwin->ButtonPressed(static_cast<char>(button), static_cast<char>(state == 2 ? 0 : state), 0);
    HiveWatcherMouseButton(button, state);
    return 1;
}

char Game::InputEvent(int event, float a, float b)
{
    // Without a main window every event is refused with 0.
    if (!eng_main_window)
        return 0;
    switch (event) {
    case EPIE_MOUSE_MOVE:
        MouseMove(a, b);
        return 1;
    case EPIE_MOUSE_BUTTON:
        // For button events, a carries the button and b carries its state.
        return MouseButton(static_cast<int>(a), static_cast<int>(b));
    case EPIE_WHEEL:
        // During play, wheel events and key events other than Escape go unhandled and return 0.
        return MenusOn() ? m_mwin->MouseWheelMoved(static_cast<int>(a)) : 0;
    case EPIE_KEY_DOWN:
        // 27 is Escape's key code. It is offered to HandleEscapeKey first, and reaches the toolkit
        // only when that returns 0.
        if (static_cast<int>(a) == 27 && HandleEscapeKey())
            return 1;
        return MenusOn() ? m_mwin->KeyDown(static_cast<int>(a)) : 0;
    case EPIE_KEY_UP:
        return MenusOn() ? m_mwin->KeyUp(static_cast<int>(a)) : 0;
    case EPIE_CHARACTER:
        return MenusOn() ? m_mwin->KeyDownChar(static_cast<int>(a)) : 0;
    default:
        return 0;
    }
}

// ---- Escape and the exit prompts ----

void ExitOrWindowedPopupCB(MWin *, char result, void *)
{
    // A result of 1 quits the main loop, 2 toggles fullscreen, and anything else does nothing.
    if (result == 1)
        EngMiscQuitMainLoop();
    else if (result == 2 && eng_main_window)
        eng_main_window->ToggleFullscreenMode();
}

void ExitPopupCB(MWin *, char result, void *)
{
    if (result == 1)
        EngMiscQuitMainLoop();
}

char Game::HandleEscapeKey()
{
    // In the menus an exit prompt opens only on the main screen with no popup open. Otherwise 0 is
    // returned, so the toolkit receives the key. In play, Escape always counts as taken.
    if (MenusOn()) {
        if (m_screens->GetCurrentScreen() != HW_SCREEN_MAIN || m_mwin->IsPopupOn())
            return 0;
        if (!eng_screen_windowed) {
            // In fullscreen the prompt has a second button for windowed mode. Wide buttons are set
            // for this popup only and reset once it is opened.
            m_mwin->PopupSetWideButtons();
            m_mwin->PopupSetYesNoCancelTexts(EngLanguagesGetString("Main_ExitOrWindowedButtons", 0),
                                             EngLanguagesGetString("Main_ExitOrWindowedButtons", 1), nullptr);
            m_mwin->PopupYesNoCancel(nullptr, EngLanguagesGetStringForToken("Main_ExitOrWindowedMsg"),
                                     ExitOrWindowedPopupCB, this);
            m_mwin->PopupResetButtonWidths();
        } else {
            // Windowed mode has no second choice: only the first button text is used, with an
            // OK/Cancel popup.
            m_mwin->PopupSetButtonTexts(EngLanguagesGetString("Main_ExitOrWindowedButtons", 0), nullptr);
            m_mwin->PopupOkCancel(nullptr, EngLanguagesGetStringForToken("Main_ExitMsg"), ExitPopupCB, this);
        }
        return 1;
    }
    EscapeDuringPlay();
    return 1;
}

// ---- Play transitions ----

void Game::CloseMenusAndPlay()
{
    // Play graphics deferred by CreateGraphics are made here if no menu frame has made them yet.
    if (m_play_graphics == PLAY_GRAPHICS_PENDING)
        CreatePlayGraphicsOrExit();
    GetScreens()->End(-1);
    if (eng_main_window)
        eng_main_window->HideMouseCursor();
    HiveWatcherSetPointer(0);
    // The menus had the mouse's moves: the play takes up where the pointer
    // is now, not where it was when the menus opened.
    UpdatePlayMousePosition();
    TutorialUpdateHint();
    // While this is set, WriteUserAndGame saves the game instead of deleting the saved one.
    play_under_way = 1;
}

void Game::EscapeDuringPlay()
{
    // Short-circuiting means GameWonEnd is asked only when GameOverEnd returns false. Either one
    // true sends the player to the scores instead of the pause screen.
    if (GameOverEnd() || GameWonEnd(0)) {
        GotoScoresAfterGame();
        return;
    }
    GetScreens()->StartScreen(HW_SCREEN_PAUS, -1);
}

void Game::GotoScoresAfterGame()
{
    HW_Screens *screens = GetScreens();
    ScoresSetScreenGarden(levels_garden);
    // The main screen is started first, so the stats screen opens from it. The finished game is
    // recorded and marked to show before that screen opens, and the submit prompt comes last.
    screens->StartScreen(HW_SCREEN_MAIN, -1);
    ScoresRecordFinishedGame();
    ScoresSetShowLastGame();
    screens->GotoScreen(HW_SCREEN_STAT, nullptr);
    ScoresPromptToSubmitLastScore();
}

void Game::UpdatePlayMousePosition()
{
    if (!eng_main_window || MenusOn())
        return;
    int x = 100, y = 100;
    // (100,100) is restored when the window cannot report the mouse, in case a failed call changed
    // x or y. The play therefore always gets a position.
    if (!eng_main_window->GetMousePos(&x, &y)) {
        x = 100;
        y = 100;
    }
    HiveWatcherMouseMove(static_cast<float>(x), static_cast<float>(y));
}

// ---- The player ----

void Game::AfterUserLoaded(char set_defaults, char skip)
{
    if (skip)
        return;
    if (set_defaults) {
        if (PlayerLoaded()) {
            _UserInfo *info = GetUserInfo();
            // date_format becomes 0 for country "US" and 1 for any other country. It is set only
            // when defaults are asked for and a player is loaded.
            info->options.date_format = std::strcmp(info->country, "US") == 0 ? 0 : 1;
        } else {
            DebugError("Game::AfterUserLoaded", "User not loaded.");
        }
    }
    OptionsApplyCpuUsage();
    SoundSetGameSoundsVolume();
    SoundUpdateMusicForCurrentState();
    // The count rises on every call that is not skipped, whether or not defaults were set.
    GetUserInfo()->options.load_count++;
    GetScreens()->GotoScreen(HW_SCREEN_MAIN, nullptr);
    // The resume offer comes last, over the main screen just opened.
    AskToResumeUsersGameIfExists();
}

void Game::SaveUser(char note_if_no_user)
{
    if (!m_user) {
        if (note_if_no_user)
            DebugNoteWithName(2, "Game::SaveUser", "No user.");
        return;
    }
    if (!m_user->IsLoaded()) {
        if (note_if_no_user)
            DebugNoteWithName(2, "Game::SaveUser", "User is not loaded.");
        return;
    }
    // A save asked for while one is being written does not start a second write. It can only lead
    // to the single retry in RetrySaveAfterItsBox.
    if (m_saving) {
        RetrySaveAfterItsBox();
        return;
    }
    m_saving = 1;
    // The box flag is per save: ShowWriteFailure sets it only while m_saving is 1.
    m_save_box_shown = 0;
    WriteUserAndGame();
    m_saving = 0;
}

void Game::WriteUserAndGame()
{
    // A game still in progress is saved. A finished game, or no play at all, deletes the saved
    // game, unless the resume offer is waiting or the close-down is running.
    if (play_under_way && !play_game_over && !play_game_won)
        SaveGame(0, 1);
    else if (!m_resume_asked && !m_closing)
        DeleteSavedGame(0, 1);
    // The player's file and the display settings are written whether or not a game was saved.
    m_user->Save(1);
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
}

// The display went away after the save under way showed its failure box
// (the box went with it), and this is the display-lost save: the program
// ends as soon as it returns, never going back into the save under way. The
// player may have mended the disk while the box waited, so that save is
// tried once more: the work is then on disk, or the log tells why not (no
// box shows any more).
void Game::RetrySaveAfterItsBox()
{
    // This runs only once, only after this save showed its box, and only while the display is
    // lost.
    if (!m_save_box_shown || m_save_retried || !PlatformIsDisplayLost())
        return;
    m_save_retried = 1;
    DebugInfoWithName("Game::SaveUser",
                      "The display was lost after a save's failure box: the save is tried once more.");
    WriteUserAndGame();
}

void Game::SaveUserIfLoaded()
{
    if (PlayerLoaded())
        SaveUser(1);
}

void Game::UserIsBeingUnloaded()
{
    if (!m_user) {
        DebugNoteWithName(2, "Game::UserIsBeingUnloaded", "No user.");
        return;
    }
    if (!m_user->IsLoaded()) {
        DebugNoteWithName(2, "Game::UserIsBeingUnloaded", "User is not loaded.");
        return;
    }
    // The save has to come before UnloadUser, because SaveUser writes nothing without a loaded
    // player. The resume flags are cleared so the next player starts without an offer pending.
    SoundStopAllMusic(1);
    SaveUser(1);
    m_user->UnloadUser();
    m_resume_asked = 0;
    m_resume_waiting = 0;
}

char Game::AskToResumeUsersGameIfExists()
{
    // Both flags are cleared first, so a call with no saved game leaves no offer standing.
    m_resume_asked = 0;
    m_resume_waiting = 0;
    if (!SavedGameExists(0, 1))
        return 0;
    // The player reads of the failed write first; the offer follows.
    if (m_write_failure != WRITE_FAILURE_NONE) {
        // With a write-failure popup pending or open, the offer is marked as asked, which keeps
        // the saved game, and as waiting. WriteFailureAnswered calls this method again later.
        m_resume_waiting = 1;
        m_resume_asked = 1;
        return 1;
    }
    MWin *mwin = GetMWin();
    if (mwin->IsPopupOn()) {
        DebugError("Game::AskToResumeUsersGameIfExists", "Popup was on.");
        // An open popup is closed and logged rather than having the offer stacked on it.
        mwin->PopupCloseIfOn();
    }
    mwin->PopupYesNo(nullptr, "Resume your last game?", ResumeGamePopupCB, this);
    m_resume_asked = 1;
    return 1;
}

void ResumeGamePopupCB(MWin *, char result, void *user)
{
    // Only a result of 1 counts as yes. Any other answer deletes the saved game.
    if (user)
        static_cast<Game *>(user)->ResumeUsersGame(result == 1);
}

void Game::ResumeUsersGame(char yes)
{
    m_resume_asked = 0;
    if (!yes) {
        DeleteSavedGame(0, 1);
        return;
    }
    // The menus are closed before the load, so a failed load has to undo that: play_under_way goes
    // back to 0 and the main screen is restarted with a message.
    CloseMenusAndPlay();
    if (LoadSavedGame(0, 1))
        return;
    play_under_way = 0;
    GetScreens()->StartScreen(HW_SCREEN_MAIN, -1);
    GetMWin()->PopupMessage(nullptr, "Your last game could not be resumed");
}

void Game::ShowWriteFailure(const char *title, const char *text)
{
    // The popup is deferred while the menus run and no close-down is under way. The texts are
    // copied, bounded by the 64 and 1200 byte buffers, and a newer failure overwrites one still
    // pending. ShowPendingWriteFailure shows it on a later Tick.
    if (!m_closing && MenusOn()) {
        EngSafeStrcpy(m_write_failure_title, title, sizeof(m_write_failure_title));
        EngSafeStrcpy(m_write_failure_text, text, sizeof(m_write_failure_text));
        m_write_failure = WRITE_FAILURE_PENDING;
        return;
    }
    // Not the engine's popup, which closes the program down first.
    if (m_saving)
        m_save_box_shown = 1;
    EngMiscShowPopupMessage_PC(EMPT_ERROR, title, text);
}

void Game::ShowPendingWriteFailure()
{
    MWin *mwin = GetMWin();
    // Closed without an answer (another popup took its place).
    if (m_write_failure == WRITE_FAILURE_SHOWN && !mwin->IsPopupOn())
        WriteFailureAnswered();
    // The popup waits while any other popup is open. The state becomes SHOWN only if PopupOk
    // returns true; otherwise it stays pending and is tried again next frame.
    if (m_write_failure != WRITE_FAILURE_PENDING || mwin->IsPopupOn())
        return;
    if (mwin->PopupOk(m_write_failure_title, m_write_failure_text, WriteFailurePopupCB, this))
        m_write_failure = WRITE_FAILURE_SHOWN;
}

void WriteFailurePopupCB(MWin *, char, void *user)
{
    if (user)
        static_cast<Game *>(user)->WriteFailureAnswered();
}

void Game::WriteFailureAnswered()
{
    // The state is cleared first, so the resume offer called next is shown instead of being made
    // to wait again.
    m_write_failure = WRITE_FAILURE_NONE;
    if (m_resume_waiting)
        AskToResumeUsersGameIfExists();
}

void Game::ComputerSleepingCB(char sleeping)
{
    DebugInfoWithObjectAndName(m_name, "Game::ComputerSleepingCB", "%d", sleeping);
    HandleSleep(sleeping);
}

void Game::HandleSleep(char sleeping)
{
    // Going to sleep stops the music and marks it to restart, then saves the player as well.
    // Waking only brings the music back, and both cases pass the flag to SaveAccount.
    if (sleeping) {
        SoundStopAllMusic(1);
        SoundMarkMusicForRestart();
    } else {
        SoundUpdateMusicForCurrentState();
    }
    if (PlayerLoaded()) {
        m_user->SaveAccount(sleeping);
        if (sleeping)
            SaveUserIfLoaded();
    }
}

// Activation changes are ignored.
void Game::WindowActivated(char) {}

void Game::OrientationChanged(int orientation, char force)
{
    if (orientation == EO_PORTRAIT || orientation == EO_PORTRAIT_FLIPPED)
        orientation = EngMainIsLandscape() ? EngMainGetOrientation() : EO_LANDSCAPE;
    if (orientation == EngMainGetOrientation() && !force)
        return;
    MWin *mwin = GetMWin();
    mwin->PopupCloseIfOn();
    EngMainSetOrientation(orientation);
    mwin->SetScreenLayoutForDevice();
    if (m_screens && m_screens->IsOn())
        m_screens->ReloadCurrentScreen();
    GraphicsObjectsCreated();
    SetupToolkitStyle();
}

void Game::LayoutChanged()
{
    OrientationChanged(EngMainGetOrientation(), 1);
}

void Game::PreDestroyDevice()
{
    // Setting m_closing first makes the close-down run only once. It also stops WriteUserAndGame
    // from deleting the saved game, and sends ShowWriteFailure to the system message box.
    if (m_closing)
        return;
    m_closing = 1;
    if (PlayerLoaded()) {
        UserIsBeingUnloaded();
    } else if (m_started) {
        // Saving a player writes the settings too; without one they are
        // written here, or the file would keep asking for the start-up
        // dialog that the start forced on as a guard.
        ResolutionUpdateSettingsFromCurrent();
        ResolutionSaveSettings();
    }
    // Sound, screens and toolkit are torn down only after the player or the settings have been
    // written.
    SoundShutdown();
    if (m_screens)
        m_screens->RemoveAllScreens();
    if (m_mwin)
        m_mwin->Destroy();
}

UserClass *UserFromMWin(MWin *mwin)
{
    if (!DebugCheckFatal(mwin != nullptr, "UserFromMWin", "No mwinp."))
        return nullptr;
    Game *game = mwin->GetGame(1);
    UserClass *user = game ? game->GetUserIfAny() : nullptr;
    DebugCheckFatal(user != nullptr, "UserFromMWin", "No user.");
    return user;
}
