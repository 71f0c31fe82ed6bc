// The in-game weapon popup (see the header).
#include "screens/PopupScreen.h"

#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "game/HW_Screens.h"
#include "game/HiveWatcher.h"
#include "game/Sidebar.h"
#include "game/Weapon.h"
#include "game/Weapons.h"
#include "gui/MWin.h"
#include "gui/MWinButton.h"
#include "gui/MWinCollection.h"
#include "gui/MWinDesktop.h"
#include "gui/MWinIDs.h"
#include "gui/MWinWindow.h"

#include <cstdio>
#include <initializer_list>
#include <new>

// Builds, fills and hides a two-window popup over the game: a Sidebar window that describes the
// sidebar slot under the mouse at its first level, and a Weapon window that describes the selected
// placed weapon with its next level's figures and its upgrade, sell and target controls. The row
// tables give each control's id, text, place and style for the Normal and landscape phone layouts.
// PopupCollectionController sizes the windows from them, and PopupCC creates, finds and fills the
// collection. Show builds the collection and calls StartingCB, which picks a window from the hover
// and the selection and calls FillSidebar or FillWeapon; both first restore their window as built,
// because a factory type hides rows and shrinks it. Presses that start an upgrade or set the
// target ask for a hide, and TickCB carries that out while clearing the selection. main_popup_cc
// points at the PopupCC constructed last, and is cleared when that one is destroyed.
PopupCC *main_popup_cc = nullptr;

namespace {

// The desktop name of the collection, used both to look up its windows and to check whether the
// collection still exists.
const char *const COLLECTION = "Popup";

const _ScreenTextStyle centred = {"Main", 1, 1, 1, 0.7f, 0.9f, 0.95f, MWTA_CENTER};
const _ScreenTextStyle left = {"Main", 1, 1, 1, 0.7f, 0.9f, 0.95f, MWTA_LEFT};
const _ScreenTextStyle right = {"Main", 1, 1, 1, 0.7f, 0.9f, 0.95f, MWTA_RIGHT};
const _ScreenTextStyle target_right = {"Main", 1, 1, 1, 0.7f, 0.75f, 0.9f, MWTA_RIGHT};
const _ScreenTextStyle target_centred = {"Main", 1, 1, 1, 0.7f, 0.75f, 0.9f, MWTA_CENTER};

// A static text row with no button texture; POPUP_CONTROL below makes a row of the given kind
// (push or choice) with the default texture.
#define POPUP_STATIC(id, text, x, y, w, h, style)                                                                  \
    {id, SCA_BUTTON, MWBT_STATIC, "MWIN_TEXBUT_NONE", text, nullptr, x, y, w, h, &style, {0, 0, 0, 0}, 0}
#define POPUP_CONTROL(id, kind, text, x, y, w, h, style)                                                           \
    {id, SCA_BUTTON, kind, "MWIN_TEXBUT_DEFAULT", text, nullptr, x, y, w, h, &style, {0, 0, 0, 0}, 0}

// RestoreAsBuilt pairs the i-th control with the i-th row, so each entry must keep its index. The
// order of the entries is not their order on screen: Reload (y 90) comes before Range (y 70).
const _ScreenControlRow sidebar_rows[PSC_COUNT] = {
    POPUP_STATIC("Title", "Unset", 0, 6, 140, 25, centred),
    POPUP_STATIC("Cost", "Unset", 90, 40, 50, 20, left),
    POPUP_STATIC("CostT", "Cost:", 10, 40, 80, 20, right),
    POPUP_STATIC("Reload", "Unset", 90, 90, 50, 20, left),
    POPUP_STATIC("DamageT", "Damage:", 10, 110, 80, 20, right),
    POPUP_STATIC("Damage", "Unset", 90, 110, 50, 20, left),
    POPUP_STATIC("ReloadT", "Reload Rate:", 10, 90, 80, 20, right),
    POPUP_STATIC("Slow", "Unset", 90, 130, 50, 20, left),
    POPUP_STATIC("SlowT", "Slowdown:", 10, 130, 80, 20, right),
    POPUP_STATIC("Range", "Unset", 90, 70, 50, 20, left),
    POPUP_STATIC("RangeT", "Range:", 10, 70, 80, 20, right),
};

// Labels sit at x 20, current figures at 110, arrows at 140 and next-level figures at 160, in rows
// 16 apart from Range at y 58 down to Slow at y 106. Upgrade and Sell share the row at y 162, Full
// Upgrade lies below at 192, and the target choice is at 133.
const _ScreenControlRow weapon_rows[PWC_COUNT] = {
    POPUP_STATIC("Title", "Unset", 0, 6, 210, 25, centred),
    POPUP_STATIC("Reload", "Unset", 110, 74, 30, 20, centred),
    POPUP_STATIC("DamageT", "Damage:", 20, 90, 80, 20, right),
    POPUP_STATIC("Damage", "Unset", 110, 90, 30, 20, centred),
    POPUP_STATIC("ReloadT", "Reload Rate:", 20, 74, 80, 20, right),
    POPUP_STATIC("Slow", "Unset", 110, 106, 30, 20, centred),
    POPUP_STATIC("SlowT", "Slowdown:", 20, 106, 80, 20, right),
    POPUP_STATIC("Range", "Unset", 110, 58, 30, 20, centred),
    POPUP_STATIC("RangeT", "Range:", 20, 58, 80, 20, right),
    POPUP_STATIC("Reload2", "Unset", 160, 74, 30, 20, centred),
    POPUP_STATIC("Damage2", "Unset", 160, 90, 30, 20, centred),
    POPUP_STATIC("Slow2", "Unset", 160, 106, 30, 20, centred),
    POPUP_STATIC("Range2", "Unset", 160, 58, 30, 20, centred),
    POPUP_STATIC("Level", "Level X", 0, 32, 210, 20, centred),
    POPUP_CONTROL("Upgrade", MWBT_PUSH, "Upgrade", 10, 162, 115, 25, centred),
    POPUP_CONTROL("Sell", MWBT_PUSH, "Sell", 135, 162, 65, 25, centred),
    POPUP_STATIC("Arrow1", "->", 140, 58, 20, 20, left),
    POPUP_STATIC("Arrow2", "->", 140, 74, 20, 20, left),
    POPUP_STATIC("Arrow3", "->", 140, 90, 20, 20, left),
    POPUP_STATIC("Arrow4", "->", 140, 106, 20, 20, left),
    POPUP_CONTROL("FullUpgrade", MWBT_PUSH, "Full Upgrade", 10, 192, 190, 25, centred),
    POPUP_STATIC("TargetT", "Target:", 3, 133, 40, 20, target_right),
    POPUP_CONTROL("Target", MWBT_CHOICE, "", 40, 133, 165, 20, target_centred),
};

// The landscape phone: larger windows, wider labels, and buttons and the
// choice 40 high for a finger.
const _ScreenControlRow phone_landscape_sidebar_rows[PSC_COUNT] = {
    POPUP_STATIC("Title", "Unset", 0, 5, 190, 30, centred),
    POPUP_STATIC("Cost", "Unset", 115, 40, 70, 24, left),
    POPUP_STATIC("CostT", "Cost:", 5, 40, 105, 24, right),
    POPUP_STATIC("Reload", "Unset", 115, 96, 70, 24, left),
    POPUP_STATIC("DamageT", "Damage:", 5, 122, 105, 24, right),
    POPUP_STATIC("Damage", "Unset", 115, 122, 70, 24, left),
    POPUP_STATIC("ReloadT", "Reload Rate:", 5, 96, 105, 24, right),
    POPUP_STATIC("Slow", "Unset", 115, 148, 70, 24, left),
    POPUP_STATIC("SlowT", "Slowdown:", 5, 148, 105, 24, right),
    POPUP_STATIC("Range", "Unset", 115, 70, 70, 24, left),
    POPUP_STATIC("RangeT", "Range:", 5, 70, 105, 24, right),
};

// The same columns as the Normal Weapon window, widened, with the figure rows 26 apart from y 62
// to y 140.
const _ScreenControlRow phone_landscape_weapon_rows[PWC_COUNT] = {
    POPUP_STATIC("Title", "Unset", 0, 5, 235, 30, centred),
    POPUP_STATIC("Reload", "Unset", 110, 88, 40, 24, centred),
    POPUP_STATIC("DamageT", "Damage:", 5, 114, 100, 24, right),
    POPUP_STATIC("Damage", "Unset", 110, 114, 40, 24, centred),
    POPUP_STATIC("ReloadT", "Reload Rate:", 5, 88, 100, 24, right),
    POPUP_STATIC("Slow", "Unset", 110, 140, 40, 24, centred),
    POPUP_STATIC("SlowT", "Slowdown:", 5, 140, 100, 24, right),
    POPUP_STATIC("Range", "Unset", 110, 62, 40, 24, centred),
    POPUP_STATIC("RangeT", "Range:", 5, 62, 100, 24, right),
    POPUP_STATIC("Reload2", "Unset", 180, 88, 45, 24, centred),
    POPUP_STATIC("Damage2", "Unset", 180, 114, 45, 24, centred),
    POPUP_STATIC("Slow2", "Unset", 180, 140, 45, 24, centred),
    POPUP_STATIC("Range2", "Unset", 180, 62, 45, 24, centred),
    POPUP_STATIC("Level", "Level X", 0, 36, 235, 24, centred),
    POPUP_CONTROL("Upgrade", MWBT_PUSH, "Upgrade", 10, 224, 135, 40, centred),
    POPUP_CONTROL("Sell", MWBT_PUSH, "Sell", 150, 224, 75, 40, centred),
    POPUP_STATIC("Arrow1", "->", 152, 62, 25, 24, left),
    POPUP_STATIC("Arrow2", "->", 152, 88, 25, 24, left),
    POPUP_STATIC("Arrow3", "->", 152, 114, 25, 24, left),
    POPUP_STATIC("Arrow4", "->", 152, 140, 25, 24, left),
    POPUP_CONTROL("FullUpgrade", MWBT_PUSH, "Full Upgrade", 10, 274, 215, 40, centred),
    POPUP_STATIC("TargetT", "Target:", 5, 174, 60, 40, target_right),
    POPUP_CONTROL("Target", MWBT_CHOICE, "", 70, 174, 155, 40, target_centred),
};

#undef POPUP_STATIC
#undef POPUP_CONTROL

// The other layouts build both windows as the Normal one.
const _ScreenWindowRow window_rows[PW_COUNT] = {
    {"Sidebar", 50, 30, 140, 160, "MWIN_TEXBUT_DEFAULT",
     {sidebar_rows, nullptr, phone_landscape_sidebar_rows, nullptr, nullptr}, PSC_COUNT},
    {"Weapon", 290, 30, 210, 224, "MWIN_TEXBUT_DEFAULT",
     {weapon_rows, nullptr, phone_landscape_weapon_rows, nullptr, nullptr}, PWC_COUNT},
};

// The landscape phone's window sizes, by window.
const float phone_landscape_sizes[PW_COUNT][2] = {{190, 180}, {235, 330}};

// A window's width and height as built in the layout.
void BuiltSize(int window, int layout, float size[2])
{
    // Only the phone layout uses phone_landscape_sizes. For example, the Weapon window is 210 x
    // 224 in Normal and 235 x 330 on the phone; any other layout gets the Normal size.
    const bool phone = layout == MWIN_LAYOUT_IPHONE_LANDSCAPE;
    size[0] = phone ? phone_landscape_sizes[window][0] : window_rows[window].w;
    size[1] = phone ? phone_landscape_sizes[window][1] : window_rows[window].h;
}

// The figure rows of a weapon type, hidden for a factory.
const char *const figure_ids[] = {"ReloadT", "RangeT", "DamageT", "SlowT", "Reload", "Range", "Damage", "Slow"};
// What else the Weapon window hides for a factory.
const char *const weapon_only_ids[] = {"Arrow1", "Arrow2", "Arrow3", "Arrow4", "Reload2", "Range2",
                                       "Damage2", "Slow2", "Sell", "TargetT", "Target", "FullUpgrade"};
// Indexed by a weapon's m_target_mode. The count of 5 must match the count given to
// ChoiceSetStrings and the range that ButtonPressedCB accepts.
const char *const target_modes[5] = {"Front", "Back", "Strong", "Weak", "Near"};

// The heights a factory type's windows shrink to once their figure rows are hidden. FillSidebar
// keeps the window's vertical centre, and FillWeapon keeps its bottom edge on the weapon's.
constexpr float FACTORY_SIDEBAR_H = 70.0f;
constexpr float FACTORY_WEAPON_H = 100.0f;

bool IsWeaponType(int type)
{
    // Types from WEAPON_SHOOTING_TYPES up are handled as factories: no figures, fewer controls and
    // their own level count.
    return type < WEAPON_SHOOTING_TYPES;
}

int LevelsOf(int type)
{
    // The number of levels decides whether an upgrade remains: level indices run from 0 to
    // LevelsOf - 1.
    return IsWeaponType(type) ? WEAPON_LEVELS : 3;
}

// A null button is ignored, so callers can pass Control's result without checking it. The
// formatted text is cut to 47 characters.
void SetNumber(MWinButton *button, const char *format, int value)
{
    if (!button)
        return;
    char text[48];
    snprintf(text, sizeof(text), format, value);
    button->SetText(text);
}

// Shows a figure rounded to a whole number: 12.6 becomes "13".
void SetFigure(MWinButton *button, float value)
{
    if (!button)
        return;
    char text[32];
    snprintf(text, sizeof(text), "%.0f", value);
    button->SetText(text);
}

void SetTextAndEnabled(MWinButton *button, const char *text, char enabled)
{
    if (!button)
        return;
    button->SetText(text);
    button->SetEnabled(enabled);
}

Weapon *SelectedWeapon()
{
    // Null when nothing is selected (-1) or the index lies outside the list, so every caller
    // checks the result.
    if (weapons_selected < 0 || weapons_selected >= weapons_count)
        return nullptr;
    return weapons_list[weapons_selected];
}

// The weapon's square in 640 x 480 units.
_Dimension WeaponSquare(const Weapon *weapon)
{
    // Maps the weapon's coordinates so that -1 lands on x 100 and 1 on x 640, and y runs from 0 to
    // 480. For example, m_x 0, m_draw_half 0.05 and m_draw_size 0.1 give x 356.5 and w 27; with
    // m_y 0 they give y 228 and h 24.
    return {(weapon->m_x - weapon->m_draw_half + 1.0f) * 540.0f / 2.0f + 100.0f,
            (weapon->m_y - weapon->m_draw_half + 1.0f) * 480.0f / 2.0f, weapon->m_draw_size * 540.0f / 2.0f,
            weapon->m_draw_size * 480.0f / 2.0f};
}

// Centres the window on the weapon, its bottom edge level with the weapon's.
void PlaceOverWeapon(MWinWindow *win, const Weapon *weapon, float w, float h)
{
    const _Dimension square = WeaponSquare(weapon);
    // With the square above and a window 210 x 224: x = 356.5 + 13.5 - 105 = 265, y = 228 + 24 -
    // 224 = 28.
    win->SetPositionAndSize(square.x + square.w / 2.0f - w / 2.0f, square.y + square.h - h, w, h);
}


} // namespace

PopupCollectionController::PopupCollectionController(MWinScreens *screens)
    : ScreenController(screens, "PopupCollectionController", COLLECTION, window_rows, PW_COUNT)
{
}

void PopupCollectionController::AdjustWindowInfo(int window, int layout, _MWinWindowCreateInfo *info)
{
    // Replaces the size that window_rows gives with the built size of the layout, so the phone
    // layout gets its larger windows.
    float size[2];
    BuiltSize(window, layout, size);
    info->m_w = size[0];
    info->m_h = size[1];
    info->m_drag_mode = 2;
    EngSafeStrcpy(info->m_title_texbut, "Back3", sizeof(info->m_title_texbut));
}

PopupCC::PopupCC(MWinScreens *screens)
    : PopupCollectionController(screens), m_shown(0), m_price_above_money(0), m_weapon_window(nullptr),
      m_sidebar_window(nullptr), m_close_requested(0)
{
    // A newer PopupCC takes over the global pointer from any earlier one.
    main_popup_cc = this;
}

PopupCC::~PopupCC()
{
    // Only the registered instance clears the pointer, so destroying an older instance leaves a
    // newer one reachable.
    if (main_popup_cc == this)
        main_popup_cc = nullptr;
}

// Drops the pointers to the windows and controls without removing anything from the desktop. It is
// used when the collection has vanished and before a fresh build.
void PopupCC::Forget()
{
    m_shown = 0;
    m_weapon_window = m_sidebar_window = nullptr;
    m_price_above_money = 0;
    ClearPointers();
}

// The collection can disappear from the desktop without Hide being called. Checking for it here
// keeps stale window pointers from being used.
char PopupCC::IsShown()
{
    if (!m_shown)
        return 0;
    MWinDesktop *desktop = m_mwin ? m_mwin->GetDesktop() : nullptr;
    if (!desktop || !desktop->DoesCollectionExist(COLLECTION))
        Forget();
    return m_shown;
}

// When the popup is already shown, refresh only refills it. Otherwise the collection is built, and
// m_shown is set only if it then exists. A close request left from before is cleared, so it cannot
// close the new popup on the next tick.
char PopupCC::Show(char refresh)
{
    if (IsShown()) {
        if (refresh)
            StartingCB(nullptr);
        return 1;
    }
    Forget();
    CreateCollection(m_mwin);
    MWinDesktop *desktop = m_mwin ? m_mwin->GetDesktop() : nullptr;
    m_shown = desktop && desktop->DoesCollectionExist(COLLECTION);
    StartingCB(nullptr);
    m_close_requested = 0;
    return m_shown;
}

void PopupCC::Hide()
{
    // Nothing is done when the popup is not marked shown, or when there is no desktop to remove
    // the collection from.
    if (!m_shown || !m_mwin || !m_mwin->GetDesktop())
        return;
    MWinDesktop *desktop = m_mwin->GetDesktop();
    if (desktop->DoesCollectionExist(COLLECTION))
        desktop->RemoveCollection(COLLECTION);
    Forget();
}

// Only the Weapon window counts: the mouse over the Sidebar window gives 0.
char PopupCC::IsMouseOver()
{
    if (!IsShown() || !m_weapon_window || !m_weapon_window->IsShown())
        return 0;
    _Dimension area;
    m_weapon_window->GetPosAndSize(&area);
    return m_mwin->IsMouseInDimension(&area, nullptr);
}

void PopupCC::TickCB()
{
    // Without a pending close request this does nothing. With one, the selection is cleared before
    // hiding, so the popup is not left describing the weapon that was just handled.
    if (!m_close_requested)
        return;
    weapons_selected = -1;
    m_close_requested = 0;
    Hide();
}

MWinButton *PopupCC::Control(MWinWindow *win, const char *id)
{
    return win ? win->GetButtonFromID(id, 1) : nullptr;
}

void PopupCC::RestoreAsBuilt(int window, MWinWindow *win)
{
    // The layout defaults to Normal when no collection exists, and selects which row table gives
    // the positions.
    const int layout = m_collection ? m_collection->GetScreenLayout() : MWIN_LAYOUT_NORMAL;
    const _ScreenControlRow *rows = GetRows(window, layout);
    _Dimension now;
    win->GetPosAndSize(&now);
    float size[2];
    BuiltSize(window, layout, size);
    // Keeps the position and width but returns to the built height, which undoes a factory's
    // shrink.
    win->SetPositionAndSize(now.x, now.y, now.w, size[1]);
    for (int i = 0; i < window_rows[window].num_controls; i++) {
        MWinButton *button = GetControl(window, i);
        if (!button)
            continue;
        // Each control is shown again and put back at its row's place, which undoes the hides and
        // the moved Upgrade button left by an earlier factory fill.
        button->m_shown = 1;
        button->SetPos(rows[i].x, rows[i].y);
    }
}

void PopupCC::ColourPrice(MWinButton *button, int price)
{
    if (!button)
        return;
    // A price above play_money shows in red and sets m_price_above_money. The fill methods reset
    // that flag first, so it tells whether any price now shown is out of reach.
    if (price > play_money) {
        button->SetTextColour(1, 0, 0, -1);
        m_price_above_money = 1;
    } else {
        button->SetTextColour(1, 1, 1, -1);
    }
}

void PopupCC::StartingCB(void *)
{
    if (!m_mwin)
        return;
    // The windows are looked up again on every call, because the collection may have been rebuilt
    // since the last one.
    m_sidebar_window = m_mwin->GetWindowFromIDs(COLLECTION, "Sidebar", 1);
    m_weapon_window = m_mwin->GetWindowFromIDs(COLLECTION, "Weapon", 1);
    if (!m_sidebar_window || !m_weapon_window)
        return;
    // A locked slot is not described; a selected weapon then is.
    const bool slot = sidebar_hovered >= 0 && sidebar_hovered < SIDEBAR_BUTTONS && sidebar_enabled[sidebar_hovered];
    // The hovered slot wins unless sidebar_placing is set. With no valid slot and no selection,
    // nothing changes and the windows stay as they were.
    if (slot && !sidebar_placing) {
        if (!m_sidebar_window->IsShown())
            m_sidebar_window->SetShown(1);
        m_weapon_window->Hide();
        FillSidebar(sidebar_hovered);
        return;
    }
    if (weapons_selected < 0)
        return;
    m_weapon_window->SetShown(1);
    m_sidebar_window->Hide();
    FillWeapon();
}

void PopupCC::FillSidebar(int type)
{
    // Types above 11 are ignored. StartingCB passes only 0 to SIDEBAR_BUTTONS - 1.
    if (type > 11)
        return;
    MWinWindow *win = m_sidebar_window;
    // A fast mouse may go from a factory's slot straight to a weapon's.
    RestoreAsBuilt(PW_SIDEBAR, win);
    _Dimension slot, size;
    SidebarGetSideButtonPosition(type, 1, 0, 0, &slot);
    win->GetPosAndSize(&size);
    // Places the window 10 units right of the slot, centred on it vertically. A slot at y 100 with
    // h 40 and a window 160 high give y = 120 - 80 = 40. KeepOnScreen then keeps it on the screen.
    win->SetPositionAndSize(slot.x + slot.w + 10.0f, slot.y + slot.h / 2.0f - size.h / 2.0f, size.w, size.h);
    win->KeepOnScreen();
    // Level 0's record describes the type as it is bought.
    const _WeaponLevelInfo &record = weapons_level_info[type][0];

    if (MWinButton *title = Control(win, "Title"))
        title->SetText(weapons_type_names[type]);
    m_price_above_money = 0;
    MWinButton *cost = Control(win, "Cost");
    SetNumber(cost, "%d", record.cost);
    ColourPrice(cost, record.cost);
    if (IsWeaponType(type)) {
        SetFigure(Control(win, "Reload"), record.reload_rate);
        // Range is shown times 100: 0.35 shows as 35.
        SetFigure(Control(win, "Range"), record.range * 100.0f);
        SetFigure(Control(win, "Damage"), record.damage);
        SetFigure(Control(win, "Slow"), record.slowdown);
        return;
    }
    for (const char *id : figure_ids)
        if (MWinButton *button = Control(win, id))
            button->Hide();
    win->GetPosAndSize(&size);
    // Shrinks to 70 while keeping the centre. A window 160 high moves down by 80 - 35 = 45.
    win->SetPositionAndSize(size.x, size.y - FACTORY_SIDEBAR_H / 2.0f + size.h / 2.0f, size.w, FACTORY_SIDEBAR_H);
}

void PopupCC::FillWeapon()
{
    Weapon *weapon = SelectedWeapon();
    if (!weapon)
        return;
    MWinWindow *win = m_weapon_window;
    // The built size is restored before it is read, so a factory's earlier shrink does not carry
    // over to a weapon's placement.
    RestoreAsBuilt(PW_WEAPON, win);
    const int type = weapon->m_type;
    const int level = weapon->m_level;
    _Dimension size;
    win->GetPosAndSize(&size);
    PlaceOverWeapon(win, weapon, size.w, size.h);
    win->Activate();
    win->KeepOnScreen();
    const _WeaponLevelInfo &record = weapons_level_info[type][level];

    if (MWinButton *title = Control(win, "Title"))
        title->SetText(weapons_type_names[type]);
    m_price_above_money = 0;
    const bool weapon_type = IsWeaponType(type);
    if (weapon_type) {
        SetFigure(Control(win, "Reload"), record.reload_rate);
        SetFigure(Control(win, "Range"), record.range * 100.0f);
        SetFigure(Control(win, "Damage"), record.damage);
        SetFigure(Control(win, "Slow"), record.slowdown);
    } else {
        for (const char *id : figure_ids)
            if (MWinButton *button = Control(win, id))
                button->Hide();
        for (const char *id : weapon_only_ids)
            if (MWinButton *button = Control(win, id))
                button->Hide();
        // Placed again at height 100, so its bottom stays on the weapon's, then kept on screen
        // again because the rectangle changed. Upgrade is centred at y 60: with width 210 and a
        // 115-wide button, x = 105 - 57.5 = 47.5.
        PlaceOverWeapon(win, weapon, size.w, FACTORY_WEAPON_H);
        win->KeepOnScreen();
        if (MWinButton *upgrade = Control(win, "Upgrade")) {
            _Dimension button;
            upgrade->GetDimension(&button);
            upgrade->SetPos(size.w / 2.0f - button.w / 2.0f, FACTORY_WEAPON_H - 40.0f);
        }
    }

    // What was paid so far, and what selling gives back of it.
    int paid = 0;
    // The sum of the costs of levels 0 through the current level. With costs 100, 50 and 75 at
    // level 1 and sell_percent 60, paid is 150 and Sell shows 90; the integer division drops any
    // fraction.
    for (int l = 0; l <= level && l < WEAPON_LEVELS; l++)
        paid += weapons_level_info[type][l].cost;
    if (MWinButton *sell = Control(win, "Sell")) {
        SetNumber(sell, "Sell (%d)", paid * record.sell_percent / 100);
        sell->SetEnabled(1);
    }
    // Levels are stored from 0 and shown from 1.
    SetNumber(Control(win, "Level"), "Level %d", level + 1);
    if (MWinButton *target = Control(win, "Target")) {
        target->ChoiceSetStrings(5, const_cast<const char **>(target_modes));
        target->ChoiceSetSel(weapon->m_target_mode, 0);
    }

    MWinButton *upgrade = Control(win, "Upgrade");
    MWinButton *full = Control(win, "FullUpgrade");
    const int levels = LevelsOf(type);
    // A next level exists. Full Upgrade costs every remaining level: at level 1 of 4 with costs 75
    // and 120 for levels 2 and 3, Upgrade shows 75 and Full Upgrade 195. Enabling and colouring
    // are set apart, and both hang on play_money.
    if (level < levels - 1) {
        const int next = weapons_level_info[type][level + 1].cost;
        int all = 0;
        for (int l = level + 1; l < levels; l++)
            all += weapons_level_info[type][l].cost;
        SetNumber(upgrade, "Upgrade (%d)", next);
        if (upgrade)
            upgrade->SetEnabled(play_money >= next);
        ColourPrice(upgrade, next);
        SetNumber(full, "Full Upgrade (%d)", all);
        if (full)
            full->SetEnabled(play_money >= all);
        ColourPrice(full, all);
        if (weapon_type) {
            const _WeaponLevelInfo &after = weapons_level_info[type][level + 1];
            SetFigure(Control(win, "Reload2"), after.reload_rate);
            SetFigure(Control(win, "Range2"), after.range * 100.0f);
            SetFigure(Control(win, "Damage2"), after.damage);
            SetFigure(Control(win, "Slow2"), after.slowdown);
        }
    } else {
        // At the last level both buttons are disabled, and the next-level figures show "-".
        SetTextAndEnabled(upgrade, "Maximum Level", 0);
        SetTextAndEnabled(full, "Maximum Level", 0);
        if (weapon_type)
            for (const char *id : {"Reload2", "Range2", "Damage2", "Slow2"})
                if (MWinButton *button = Control(win, id))
                    button->SetText("-");
    }
    // This comes last so it overrides whatever the level code set: while an upgrade runs, neither
    // upgrade button nor Sell can be pressed.
    if (weapon->m_upgrading) {
        SetTextAndEnabled(upgrade, "Upgrading ...", 0);
        SetTextAndEnabled(full, "Upgrading ...", 0);
        if (MWinButton *sell = Control(win, "Sell"))
            sell->SetEnabled(0);
    }
}

void PopupCC::StartUpgradeFromButton(MWinButton *pressed, bool full, _MWinButtonCallbackInfo *info)
{
    Weapon *weapon = SelectedWeapon();
    // Nothing changes when no weapon is selected, the upgrade does not start (for example when
    // money is short), or the press has no button.
    if (!weapon || !(full ? weapon->StartFullUpgrade() : weapon->StartUpgrade()) || !info->m_button)
        return;
    SetTextAndEnabled(pressed, "Upgrading ...", 0);
    if (MWinButton *sell = m_mwin->GetButtonFromIDs(COLLECTION, "Weapon", "Sell", 1))
        sell->SetEnabled(0);
    MWinWindow *win = m_mwin->GetWindowFromIDs(COLLECTION, "Weapon", 1);
    // Disables the other upgrade button as well, so a second upgrade cannot start from the same
    // popup.
    SetTextAndEnabled(Control(win, full ? "Upgrade" : "FullUpgrade"), "Upgrading ...", 0);
    RequestHide();
}

char PopupCC::ButtonPressedCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    // Gives 1 only for presses in the Weapon window that it handles, and 0 otherwise, so other
    // presses stay unclaimed.
    if (IsPressEmpty(button, info))
        return 0;
    if (!MWinAreIDsTheSame(info->m_window_id, "Weapon"))
        return 0;
    const char *id = info->m_button_id;
    if (MWinAreIDsTheSame(id, "Upgrade") || MWinAreIDsTheSame(id, "FullUpgrade")) {
        StartUpgradeFromButton(button, MWinAreIDsTheSame(id, "FullUpgrade"), info);
        return 1;
    }
    if (MWinAreIDsTheSame(id, "Target")) {
        Weapon *weapon = SelectedWeapon();
        // A choice outside 0..4 changes nothing, but the press still counts as handled.
        if (weapon && info->m_choice_sel >= 0 && info->m_choice_sel < 5) {
            weapon->m_target_mode = info->m_choice_sel;
            RequestHide();
        }
        return 1;
    }
    if (MWinAreIDsTheSame(id, "Sell")) {
        // The sale takes the selection index, not the weapon pointer.
        WeaponsSell(weapons_selected);
        // On a tablet whatever the sale's refresh left shown closes on the
        // next frame, with nothing selected.
        if (EngMiscIsTabletPlatform())
            RequestHide();
        return 1;
    }
    return 0;
}

MWinCollectionController *PopupCC_Make(HW_Screens *screens)
{
    // The nothrow new gives null, not an exception, when allocation fails.
    return new (std::nothrow) PopupCC(screens);
}
