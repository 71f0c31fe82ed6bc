// The dropout benchmark: the play at its heaviest (see HeaviestPlay.h) runs
// flat out on the GL device while the game's main song loops and every
// sound the play asks for is played, all through a private sound server
// (pulseaudio with a null sink, started here), whose output is recorded.
// Afterwards it counts the dropouts: runs of at least 32 frames (0.7 ms) of
// exact digital silence inside the recording, which the looping song never
// has of its own. It prints each one with its time and length, and their
// count and total.
//
// Run it by hand from an optimised build's folder, where Data/ lies, under a
// display (see the README): bench/hw_sound_bench [--seconds N] (180 unless
// told). It exits with 1 when the server, the display or the data cannot be
// had.
#include "bench/HeaviestPlay.h"
#include "engine/core/EngDebug.h"
#include "engine/runtime/EngDevice.h"
#include "engine/runtime/EngMainServices.h"
#include "engine/runtime/EngProgram.h"
#include "engine/sound/EngMusicPlayer_DX9.h"
#include "engine/sound/EngSound.h"
#include "game/Bugs.h"
#include "game/HiveWatcher.h"
#include "game/Sound.h"
#include "platform/d3d9/D3D9Backend.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Window.h"
#include "tests/fixtures/audio/TestPulseServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace bench;

const long RATE = 44100;
const long SHORTEST_DROPOUT = 32;
// The sounds' volume, half way.
const float SOUND_VOLUME = 0.5f;

void PlaySlot(int id)
{
    if (id >= 0 && id < SOUND_SLOTS && sound_slots[id])
        sound_slots[id]->Play();
}

// The main window's queue, as the game's loop empties it each frame (the
// song's end messages reach the music player this way).
void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

void RenderPlay()
{
    eng_device->ClearBackBuffer();
    if (eng_device->BeginRendering()) {
        HiveWatcherRender();
        eng_device->EndRendering();
    }
    eng_device->SwapBuffers();
}

// Runs the play with its sounds for the time given, recording the server
// from the song's start to the loop's end; false when something could not
// be had.
bool RunPlay(TestPulseServer &server, const std::string &recording, double seconds, long *frames_drawn)
{
    PlatformSetHeadless(false);
    D3D9SetBackend(D3D9_BACKEND_GL);
    EngProgram *program = new EngProgram();
    _EngCreateWindowParms parms = play_window_parms;
    if (!PlatformStartDisplay() ||
        program->CreateMainWindowAndDevice(MainGetProgramName(), MainGetWindowClassName(), &parms) != 1) {
        std::fprintf(stderr, "No GL device (%s)\n", LastReport());
        return false;
    }
    SoundInitSlots();
    if (!EngSoundInit(ESS_DIRECTSOUND, 0, 0, 0, "Data/1400.dat", SOUND_SLOTS)) {
        std::fprintf(stderr, "No sound (%s)\n", LastReport());
        return false;
    }
    SoundLoadGameSounds();
    for (EngSound *slot : sound_slots)
        if (slot)
            slot->SetVolume(SOUND_VOLUME);
    // The game plays its sounds only for a loaded player; here the play's
    // requests go straight to the sounds.
    sound_recorder.play = PlaySlot;
    if (!StartHeaviestPlay()) {
        std::fprintf(stderr, "The play could not start: run from the build folder with Data/ (%s)\n", LastReport());
        return false;
    }
    EngMusicPlayer_DX9 song;
    if (!song.LoadSong("Data/1595.dat") || !song.SetVolume(1.0f)) {
        std::fprintf(stderr, "No song (%s)\n", LastReport());
        return false;
    }
    song.PlayLooping();
    if (!server.StartRecording(recording))
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        PumpMessages();
        Tick();
        RenderPlay();
        (*frames_drawn)++;
        // A wave that is over makes way for a new full one, walked on.
        if (BugsOnBoard() == 0) {
            if (!NewFullWave())
                return false;
            play_run_state = 0;
            for (int frame = 0; frame < 1200 && BugsOnBoard() < bugs_count / 2; frame++)
                Tick();
        }
    }
    server.StopRecording();
    song.Stop();
    song.Destroy();
    SoundFreeAll();
    EngSoundClose();
    return true;
}

struct Dropout {
    double at;   // seconds into the recording
    long frames;
};

// The runs of exact silence between the first and the last sound.
std::vector<Dropout> FindDropouts(const std::vector<float> &samples)
{
    std::vector<Dropout> found;
    const long frames = static_cast<long>(samples.size() / 2);
    long first = 0, last = frames - 1;
    auto silent = [&samples](long frame) { return samples[2 * frame] == 0.0f && samples[2 * frame + 1] == 0.0f; };
    while (first < frames && silent(first))
        first++;
    while (last > first && silent(last))
        last--;
    for (long frame = first; frame <= last;) {
        long run = 0;
        while (frame + run <= last && silent(frame + run))
            run++;
        if (run >= SHORTEST_DROPOUT)
            found.push_back({static_cast<double>(frame) / RATE, run});
        frame += run > 0 ? run : 1;
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 180;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: hw_sound_bench [--seconds N]\n");
            return 2;
        }
    }
    if (!(seconds > 0))
        return 2;
    char folder[] = "/tmp/hw-sound-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string recording = std::string(folder) + "/out.raw";
    long frames_drawn = 0;
    bool played = false;
    {
        TestPulseServer server(folder);
        if (!server.Start()) {
            std::fprintf(stderr, "pulseaudio did not start; see %s\n", server.LogFile().c_str());
            return 1;
        }
        for (const std::string &entry : server.ClientEnvironment()) {
            const size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        played = RunPlay(server, recording, seconds, &frames_drawn);
    }
    std::vector<float> samples = TestReadRecording(recording);
    std::filesystem::remove_all(folder);
    if (!played)
        return 1;
    std::vector<Dropout> dropouts = FindDropouts(samples);
    long silent = 0;
    for (const Dropout &d : dropouts) {
        std::printf("dropout at %8.3f s: %5ld frames (%.1f ms)\n", d.at, d.frames, d.frames * 1000.0 / RATE);
        silent += d.frames;
    }
    std::printf("Recorded %.1f s while the play drew %ld frames (%.1f a second): %zu dropouts, %.1f ms of silence\n",
                static_cast<double>(samples.size() / 2) / RATE, frames_drawn, frames_drawn / seconds,
                dropouts.size(), silent * 1000.0 / RATE);
    return 0;
}
