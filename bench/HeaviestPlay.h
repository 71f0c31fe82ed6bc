// The play at its heaviest, shared by the benchmarks that run it: garden 3,
// level 49 at the EXTREME difficulty, a full wave on the road, every weapon
// type placed at its top level and firing, shots and explosions running.
// Needs the engine's program, main window and device, and the generated
// Data/ in the working folder; LayHeaviestPlay needs only the data.
#pragma once

#include "engine/runtime/EngWindow.h"

namespace bench {

const int PLAY_WIDTH = 1024, PLAY_HEIGHT = 768;
const float PLAY_FRAME_TIME = 1.0f / 60.0f;

// The main window of the measured play.
extern _EngCreateWindowParms play_window_parms;

// The last line the engine reported, for a failure's message.
const char *LastReport();
// Makes the game's font and graphics and starts the heaviest play; false
// when the data or the graphics cannot be had.
bool StartHeaviestPlay();
// The heaviest play's state alone, for the game set up already (with or
// without its graphics): the new game, the wave, the weapons placed and the
// play run until the road is full; false when the data cannot be had.
bool LayHeaviestPlay();
// Lays a new full wave of level 49 (no boss; among the seeds tried, the
// largest count the generator gives); the weapons stay.
bool NewFullWave();
// One play tick of a 60th of a second; the play is never lost.
void Tick();
int BugsOnBoard();
int Shots();

} // namespace bench
