// The play benchmark: what one frame of play costs at the heaviest state the
// game reaches: garden 3, level 49 at the EXTREME difficulty, a full wave on
// the road, every weapon type placed at its top level and firing, shots and
// explosions running. It measures one play tick (HiveWatcherTick) and one
// play render (HiveWatcherRender with the frame's clear and present) on the
// GL device in a 1024 x 768 window under a real or virtual display, then on
// the recording device with its call log off, and prints the median
// main-thread CPU time (and, for the whole frame, the wall time) of each.
//
// `--without LAYER` (garden, sidebar, bugs, weapons, shots, effects, banner,
// overlay; repeatable) leaves a layer of the render out, so the difference
// to a full run is that layer's cost.
//
// Run it from an optimised build's folder, where the generated Data/ lies
// (see the README); it exits with 1 when the display, the device or the
// game's data cannot be had.
#include "bench/BenchTiming.h"
#include "bench/HeaviestPlay.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngMisc.h"
#include "engine/graphics/EngFont.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMainServices.h"
#include "engine/runtime/EngProgram.h"
#include "engine/runtime/EngWindow.h"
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
#include "platform/d3d9/D3D9Backend.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace bench;

const int WIDTH = PLAY_WIDTH, HEIGHT = PLAY_HEIGHT;
const int WARM_UP_FRAMES = 10;

// The layers of a play render, in drawing order, and those left out.
const char *const LAYER_NAMES[] = {"garden", "sidebar", "bugs", "weapons", "shots", "effects", "banner", "overlay"};
enum Layer { GARDEN, SIDEBAR, BUGS, WEAPONS, SHOTS, EFFECTS, BANNER, OVERLAY, LAYERS };
bool layer_left_out[LAYERS];
bool any_layer_left_out;

// Median milliseconds of a tick, of a render, and of the whole frame.
struct Row {
    double tick_cpu, render_cpu, frame_cpu, frame_wall;
    int bugs_on_board, weapons, shots, effects;
};

bool Drawn(Layer layer)
{
    return !layer_left_out[layer];
}

// The play render of HiveWatcherRender (neither won nor lost), layer by
// layer, with the device state it sets between them.
void RenderLayers()
{
    if (Drawn(GARDEN))
        LevelsDrawGardenPicture();
    if (Drawn(SIDEBAR))
        SidebarDraw();
    eng_device->SetViewportToSizeRatioed(100, 0, 540, 450);
    eng_device->EnableBlendingType(0);
    if (Drawn(BUGS))
        BugsDraw();
    for (int i = 0; i < weapons_count; i++)
        if (weapons_list[i] && Drawn(WEAPONS))
            weapons_list[i]->Draw();
    for (int i = 0; i < weapons_count; i++)
        if (weapons_list[i] && Drawn(SHOTS))
            weapons_list[i]->DrawShots();
    if (Drawn(EFFECTS))
        EffectsDraw();
    if (Drawn(BANNER))
        LevelsDrawBanner();
    eng_device->SetViewportFullScreen();
    if (Drawn(OVERLAY))
        SidebarDrawPreviewWeapon();
    eng_device->DisableBlending();
    if (Drawn(OVERLAY)) {
        TutorialDraw();
        PopupRender();
        eng_device->EnableBlendingType(0);
        play_textures[play_pointer == 1 ? HWT_POINTER_CANNOT_PLACE : HWT_POINTER].Draw();
        eng_device->DisableBlending();
    }
}

void Render()
{
    eng_device->ClearBackBuffer();
    if (eng_device->BeginRendering()) {
        // The game's own render unless a layer is left out.
        if (any_layer_left_out)
            RenderLayers();
        else
            HiveWatcherRender();
        eng_device->EndRendering();
    }
    // The game's frame waits for the graphics processor before it shows.
    eng_device->SyncWithGPU();
    eng_device->SwapBuffers();
}

bool LeaveOut(const char *name)
{
    for (int layer = 0; layer < LAYERS; layer++)
        if (std::strcmp(name, LAYER_NAMES[layer]) == 0) {
            layer_left_out[layer] = true;
            any_layer_left_out = true;
            return true;
        }
    return false;
}

bool Measure(int frames, Row *row)
{
    std::vector<double> tick, render, frame_cpu, frame_wall;
    for (int i = 0; i < WARM_UP_FRAMES + frames; i++) {
        const double wall_start = BenchSeconds(CLOCK_MONOTONIC);
        const double t0 = BenchSeconds(CLOCK_THREAD_CPUTIME_ID);
        Tick();
        const double t1 = BenchSeconds(CLOCK_THREAD_CPUTIME_ID);
        Render();
        const double t2 = BenchSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double wall_end = BenchSeconds(CLOCK_MONOTONIC);
        if (i < WARM_UP_FRAMES)
            continue;
        tick.push_back((t1 - t0) * 1000.0);
        render.push_back((t2 - t1) * 1000.0);
        frame_cpu.push_back((t2 - t0) * 1000.0);
        frame_wall.push_back((wall_end - wall_start) * 1000.0);
    }
    row->tick_cpu = BenchMedian(tick);
    row->render_cpu = BenchMedian(render);
    row->frame_cpu = BenchMedian(frame_cpu);
    row->frame_wall = BenchMedian(frame_wall);
    row->bugs_on_board = BugsOnBoard();
    row->weapons = weapons_count;
    row->shots = Shots();
    row->effects = effects_count;
    return true;
}

bool MeasureOn(bool gl, int frames, Row *row)
{
    PlatformSetHeadless(!gl);
    D3D9SetBackend(gl ? D3D9_BACKEND_GL : D3D9_BACKEND_RECORDING);
    if (!gl)
        D3D9RecordingKeepLog(false);
    EngProgram *program = new EngProgram();
    _EngCreateWindowParms parms = play_window_parms;
    if ((gl && !PlatformStartDisplay()) ||
        program->CreateMainWindowAndDevice(MainGetProgramName(), MainGetWindowClassName(), &parms) != 1) {
        std::fprintf(stderr, "No %s device (%s)\n", gl ? "GL" : "recording", LastReport());
        return false;
    }
    // The player's default wait for the graphics processor: by event.
    program->SetSyncWithGpuMethod(1, 1, 1);
    if (!StartHeaviestPlay()) {
        std::fprintf(stderr, "The play could not start: run from the build folder with Data/ (%s)\n", LastReport());
        return false;
    }
    return Measure(frames, row);
}

bool MeasureGL(int frames, Row *row)
{
    return MeasureOn(true, frames, row);
}

bool MeasureRecording(int frames, Row *row)
{
    return MeasureOn(false, frames, row);
}

// The engine's program, window and device are made once a process, so each
// measurement runs in a child of its own and hands its row back by a pipe.
bool RunApart(bool (*measure)(int, Row *), int frames, Row *row)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        bool ok = measure(frames, row);
        ok = ok && write(ends[1], row, sizeof(Row)) == static_cast<ssize_t>(sizeof(Row));
        _exit(ok ? 0 : 1);
    }
    close(ends[1]);
    Row got;
    size_t have = 0;
    ssize_t read_now;
    while (child > 0 && have < sizeof(Row) &&
           (read_now = read(ends[0], reinterpret_cast<char *>(&got) + have, sizeof(Row) - have)) > 0)
        have += static_cast<size_t>(read_now);
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        have != sizeof(Row))
        return false;
    *row = got;
    return true;
}

void Print(const char *device, const Row &row)
{
    std::printf("%-9s | %8.3f %8.3f | %8.3f %8.3f | %4d %4d %5d %4d\n", device, row.tick_cpu, row.render_cpu,
                row.frame_cpu, row.frame_wall, row.bugs_on_board, row.weapons, row.shots, row.effects);
}

} // namespace

int main(int argc, char **argv)
{
    int frames = 300;
    bool gl = true, recording = true;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--recording-only") == 0)
            gl = false;
        else if (std::strcmp(argv[i], "--gl-only") == 0)
            recording = false;
        else if (!(std::strcmp(argv[i], "--without") == 0 && i + 1 < argc && LeaveOut(argv[++i]))) {
            std::fprintf(stderr, "usage: hw_play_bench [--frames N] [--recording-only | --gl-only] [--without LAYER]...\n"
                                 "layers: garden sidebar bugs weapons shots effects banner overlay\n");
            return 2;
        }
    }
    if (frames < 1)
        return 2;
    Row gl_row = {}, recording_row = {};
    if ((gl && !RunApart(MeasureGL, frames, &gl_row)) ||
        (recording && !RunApart(MeasureRecording, frames, &recording_row)))
        return 1;
    std::printf("Median ms per play frame over %d frames: garden 3, level 49, EXTREME, %d x %d", frames, WIDTH,
                HEIGHT);
    for (int layer = 0; layer < LAYERS; layer++)
        if (layer_left_out[layer])
            std::printf(", without %s", LAYER_NAMES[layer]);
    std::printf("\n");
    std::printf("%-9s | %8s %8s | %8s %8s | %4s %4s %5s %4s\n", "device", "tick cpu", "draw cpu", "frame cpu",
                "wall", "bugs", "weap", "shots", "fx");
    if (gl)
        Print("GL", gl_row);
    if (recording)
        Print("recording", recording_row);
    return 0;
}
