// The heaviest play of the benchmarks (see the header).
#include "bench/HeaviestPlay.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngMisc.h"
#include "engine/graphics/EngFont.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMainServices.h"
#include "engine/runtime/EngProgram.h"
#include "game/Bugs.h"
#include "game/Effects.h"
#include "game/HiveWatcher.h"
#include "game/HiveWatcherMWin.h"
#include "game/Levels.h"
#include "game/PlayNeighbours.h"
#include "game/PopupGlue.h"
#include "game/Sidebar.h"
#include "game/Tutorial.h"
#include "game/Weapon.h"
#include "game/Weapons.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

const char *const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Weapons of each shooting type placed along the road.
const int WEAPONS_PER_TYPE = 4;

EngFont game_font;

// Board distance from the point to the nearest step of the road.
float DistanceToRoad(float x, float y)
{
    float best = 1e9f;
    for (int i = 0; i < traverse_data.num_steps; i += 4) {
        const float dx = traverse_data.point[i].x - x, dy = traverse_data.point[i].y - y;
        best = std::min(best, dx * dx + dy * dy);
    }
    return std::sqrt(best);
}

// Places the weapons where they fit, as close to the road as they go, at
// their top level; the factories first, so the families are open.
void PlaceEveryWeapon()
{
    for (int type = WEAPON_FIRST_FACTORY; type < WEAPON_TYPES; type++)
        for (float y = 0.95f; y > -0.95f; y -= 0.05f)
            if (WeaponsCanPlaceAt(type, 0.9f, y, 0) && WeaponsCreateNew(type, 0.9f, y, 0, 1))
                break;
    for (int type = 0; type < WEAPON_SHOOTING_TYPES; type++) {
        int placed = 0;
        for (float reach = 0.08f; reach < 0.6f && placed < WEAPONS_PER_TYPE; reach += 0.04f)
            for (float y = -0.95f; y < 0.95f && placed < WEAPONS_PER_TYPE; y += 0.037f)
                for (float x = -0.95f; x < 0.95f && placed < WEAPONS_PER_TYPE; x += 0.041f)
                    if (DistanceToRoad(x, y) < reach && WeaponsCanPlaceAt(type, x, y, 0) &&
                        WeaponsCreateNew(type, x, y, 0, 1))
                        placed++;
    }
    for (int i = 0; i < weapons_count; i++)
        if (Weapon *weapon = weapons_list[i]) {
            weapon->m_level = weapon->GetTopLevelCount() - 1;
            weapon->UpdateSizes();
        }
    WeaponsCountFactoryLevels();
}

} // namespace

_EngCreateWindowParms play_window_parms = {-1, -1, PLAY_WIDTH, PLAY_HEIGHT, 32, 1, 60, 0, 0, 0, 0, 0, ""};

const char *LastReport()
{
    int count = DebugGetNumMessages();
    return count > 0 ? DebugGetMessageText(count - 1) : "nothing reported";
}

int BugsOnBoard()
{
    int n = 0;
    for (int i = 0; i < bugs_count; i++)
        if (bugs_table[i] && bugs_table[i]->m_on_board)
            n++;
    return n;
}

int Shots()
{
    int n = 0;
    for (int i = 0; i < weapons_count; i++)
        if (weapons_list[i])
            n += weapons_list[i]->m_num_shots;
    return n;
}

void Tick()
{
    eng_main_frame_time = PLAY_FRAME_TIME;
    // Nothing may end the game while it is measured.
    play_lives = 1000000;
    HiveWatcherTick();
}

bool StartHeaviestPlay()
{
    play_neighbours.game_get_font = [] { return &game_font; };
    if (!HiveWatcherMWinCreateFontApart(0, FONT_FILE, &game_font))
        return false;
    // The drawing state the game sets once its graphics exist.
    eng_device->ModulateTextureAlphaWithColourAlpha();
    eng_device->SuspendZBufferIfOn();
    eng_device->PrepareFor2DIfNeeded(1);
    return HiveWatcherSetup() && HiveWatcherCreateGraphics() && LayHeaviestPlay();
}

// The game at its heaviest: garden 3, level 49, EXTREME, the wave walking.
bool LayHeaviestPlay()
{
    levels_garden = 3;
    levels_difficulty = 2;
    if (!HiveWatcherStartNewGame(0) || !NewFullWave())
        return false;
    play_money = 1000000;
    PlaceEveryWeapon();
    play_run_state = 0;
    // Until the wave fills the road and the weapons have fired for a while.
    for (int frame = 0; frame < 1200 && BugsOnBoard() < bugs_count * 3 / 4; frame++)
        Tick();
    for (int frame = 0; frame < 120; frame++)
        Tick();
    return BugsOnBoard() > 0;
}

bool NewFullWave()
{
    play_level = 49;
    for (unsigned seed = 1; seed < 400; seed++) {
        EngMiscRandSeed(seed);
        bugs_last_boss_level = play_level;
        if (!HiveWatcherInitForNewLevel(0))
            return false;
        if (bugs_count >= 98)
            break;
    }
    return true;
}

} // namespace bench
