// The dropout benchmark: the play at its heaviest (see HeaviestPlay.h) runs
// flat out on the GL device while the game's main song loops and every
// sound the play asks for is played, all through a private sound server
// (pulseaudio with a null sink, started here), whose output is recorded.
// Afterwards it counts the dropouts: runs of at least 32 frames (0.7 ms) of
// exact digital silence inside the recording, which the looping song never
// has of its own. It prints each one with its time and length, and their
// count and total; the samples at or past full scale (a clipped mix); and
// the latency of a sound, from the request to play it to its first sample
// in the recording, median and worst; how many times the song's decoder
// thread was behind the mixer once the song was heard (each a mix the song
// fell silent in, which a dropout with no effect playing would show); the
// scheduling the device's mixing thread and the song's decoder ran at; and,
// over the recording, for the threads that feed the server (the mixing
// thread and every thread of the server) and the song's decoder, as the
// system counts them: the time each was on a core and the time it was
// ready but waited for one, the times it went to sleep (the decoder's wakes)
// and the times it was put off its core. The dropouts are the server's side
// when no mix waited for the decoder; these tell which thread waited.
//
// The latency is taken from a probe: once a second the bench plays a burst
// of noise of its own through an effect of the same kind as the game's, and
// notes the time it asked. The recording's frames are put on the same clock
// by watching the file grow (the server's clock and ours are the same
// monotonic clock); the burst is found in the recording by correlation,
// which picks it out of the song and the effects to the frame.
//
// It prints too the device's callback size and, as the server reports them
// (pactl, a few times once the recording is over, so asking does not touch
// what is measured), the buffer the server holds for the program and the
// sink's own latency.
//
// Run it by hand from an optimised build's folder, where Data/ lies, under a
// display (see the README): bench/hw_sound_bench [--seconds N] [--effects V]
// (180 s and the effects at 0.5 unless told). It exits with 1 when the
// server, the display or the data cannot be had.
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
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/d3d9/D3D9Backend.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Messages.h"
#include "platform/win32/Win32Window.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/fixtures/audio/TestPulseServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <random>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace bench;

const long RATE = 44100;
const long SHORTEST_DROPOUT = 32;
// The probe: a burst of white noise, long enough to stand out of the mix by
// correlation, asked for once a second and looked for up to half a second
// after.
const long PROBE_FRAMES = 2048;
const double PROBE_AMPLITUDE = 0.3;
const double PROBE_PERIOD = 1.0;
const double PROBE_SEARCH = 0.5;
// How alike the recording and the burst must be where it is found.
const double PROBE_MATCH = 0.2;
const int SERVER_READINGS = 5;

using Clock = std::chrono::steady_clock;

double SecondsOf(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

// What the latency is worked out from: when the probe was asked for, and
// the recording's length at moments of the run (seconds on the steady
// clock, frames); and the server's buffer and sink latency for the
// program's stream, in microseconds, as read during the run.
struct Timeline {
    std::vector<double> probes;
    std::vector<std::pair<double, long>> growth;
    std::vector<long> buffer_us, sink_us;
    long song_waits = 0;  // mixes where the song's decoder was behind
    std::string mixing_thread, decoder_thread;  // their scheduling, as printed
    std::string thread_times;                   // ThreadTimesText over the recording
};

// "nice N" or "realtime N (policy P)".
std::string SchedulingText(int policy, int realtime, int nice)
{
    char text[64];
    policy &= ~SCHED_RESET_ON_FORK;
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        std::snprintf(text, sizeof(text), "realtime %d (policy %d)", realtime, policy);
    else
        std::snprintf(text, sizeof(text), "nice %d", nice);
    return text;
}

// The scheduling of this process's thread of that name.
std::string ThreadScheduling(const std::string &name)
{
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found != name)
            continue;
        const pid_t thread = static_cast<pid_t>(std::stol(task.path().filename().string()));
        sched_param param = {};
        const int policy = sched_getscheduler(thread);
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        if (policy < 0 || sched_getparam(thread, &param) != 0 || (nice == -1 && errno != 0))
            break;
        return SchedulingText(policy, param.sched_priority, nice);
    }
    return "not found";
}

// What the system counts for one thread: its time on a core and waiting
// for one (ms), and the times it left its core to sleep or was put off it.
struct ThreadTimes {
    std::string label;
    double run_ms = 0, wait_ms = 0;
    long sleeps = 0, forced = 0;
};

// The threads that feed the server and the song's decoder, by task folder:
// this program's mixing thread (SDL names it SDLAudioP<n>) and decoder, and
// every thread of the sound server (the bench's child). Read when the
// recording starts and ends; the difference is the run's.
std::map<std::string, ThreadTimes> ReadThreadTimes()
{
    std::map<std::string, ThreadTimes> times;
    auto read_task = [&times](const std::filesystem::path &task, const std::string &owner) {
        std::ifstream comm(task / "comm"), schedstat(task / "schedstat"), status(task / "status");
        std::string name;
        std::getline(comm, name);
        if (owner.empty() && name.rfind("SDLAudioP", 0) != 0 && name != "HWSongDecoder")
            return;
        ThreadTimes entry;
        entry.label = owner + name;
        double run_ns = 0, wait_ns = 0;
        if (!(schedstat >> run_ns >> wait_ns))
            return;
        entry.run_ms = run_ns / 1e6;
        entry.wait_ms = wait_ns / 1e6;
        for (std::string line; std::getline(status, line);) {
            std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &entry.sleeps);
            std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &entry.forced);
        }
        times[task.string()] = entry;
    };
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error))
        read_task(task.path(), "");
    const pid_t self = getpid();
    for (const auto &process : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(process.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, so read after its ')'.
        const size_t close = line.rfind(')');
        char state = 0;
        int parent = 0;
        if (close == std::string::npos || line.find("(pulseaudio)") == std::string::npos ||
            std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2 || parent != self)
            continue;
        for (const auto &task : std::filesystem::directory_iterator(process.path() / "task", error))
            read_task(task.path(), "server's ");
    }
    return times;
}

// One line for each thread there at the end; one that was not there at the
// start (on a busy machine the decoder may not have named itself yet) is
// counted from its own start, and marked so.
std::string ThreadTimesText(const std::map<std::string, ThreadTimes> &start,
                            const std::map<std::string, ThreadTimes> &end)
{
    std::string text;
    for (const auto &[task, last] : end) {
        auto found = start.find(task);
        const ThreadTimes first = found != start.end() ? found->second : ThreadTimes();
        char line[192];
        std::snprintf(line, sizeof(line), "  %-22s on a core %8.1f ms, waiting for one %8.1f ms; %6ld sleeps, %5ld "
                      "forced off%s\n",
                      last.label.c_str(), last.run_ms - first.run_ms, last.wait_ms - first.wait_ms,
                      last.sleeps - first.sleeps, last.forced - first.forced,
                      found != start.end() ? "" : " (since it started)");
        text += line;
    }
    return text;
}

// The first "<name>: N usec" in pactl's list of the server's streams; the
// program's is the only one that plays.
void ReadServerLatencies(Timeline *timeline)
{
    FILE *pactl = popen("pactl list sink-inputs 2>/dev/null", "r");
    if (!pactl)
        return;
    long buffer = -1, sink = -1;
    char line[512];
    while (std::fgets(line, sizeof(line), pactl)) {
        const char *text = line + std::strspn(line, " \t");
        if (buffer < 0 && std::sscanf(text, "Buffer Latency: %ld usec", &buffer) != 1)
            buffer = -1;
        if (sink < 0 && std::sscanf(text, "Sink Latency: %ld usec", &sink) != 1)
            sink = -1;
    }
    pclose(pactl);
    if (buffer >= 0 && sink >= 0) {
        timeline->buffer_us.push_back(buffer);
        timeline->sink_us.push_back(sink);
    }
}

// "a to b ms" of readings in microseconds.
std::string RangeMs(std::vector<long> readings)
{
    if (readings.empty())
        return "not read";
    std::sort(readings.begin(), readings.end());
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f to %.1f ms", readings.front() / 1000.0, readings.back() / 1000.0);
    return text;
}

// The probe's samples, the same in both channels.
std::vector<float> ProbeNoise()
{
    std::mt19937 random(71);
    std::uniform_real_distribution<double> noise(-PROBE_AMPLITUDE, PROBE_AMPLITUDE);
    std::vector<float> samples(PROBE_FRAMES);
    for (float &sample : samples)
        sample = static_cast<float>(noise(random));
    return samples;
}

// The probe as a sound file of the effects' format (44.1 kHz, 16 bits,
// stereo).
bool WriteProbe(const std::string &file)
{
    std::vector<int16_t> pcm;
    for (float sample : ProbeNoise())
        pcm.insert(pcm.end(), 2, static_cast<int16_t>(std::lround(sample * 32767.0)));
    TestWave wave;
    wave.channels = 2;
    wave.data = TestPcm16(pcm);
    return TestWriteFile(file, TestWaveBytes(wave));
}

long RecordedFrames(const std::string &recording)
{
    struct stat status;
    return stat(recording.c_str(), &status) == 0 ? static_cast<long>(status.st_size / (2 * sizeof(float))) : 0;
}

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
bool RunPlay(TestPulseServer &server, const std::string &recording, double seconds, float volume,
             long *frames_drawn, Timeline *timeline)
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
            slot->SetVolume(volume);
    const std::string probe_file = recording + ".probe.wav";
    if (!WriteProbe(probe_file)) {
        std::fprintf(stderr, "The probe could not be written to %s\n", probe_file.c_str());
        return false;
    }
    EngSound probe(probe_file.c_str(), 0, nullptr);
    if (!probe.m_loaded) {
        std::fprintf(stderr, "No probe sound (%s)\n", LastReport());
        return false;
    }
    probe.SetVolume(volume);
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
    const std::map<std::string, ThreadTimes> times_at_start = ReadThreadTimes();
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    auto next_probe = Clock::now() + std::chrono::duration<double>(PROBE_PERIOD);
    while (Clock::now() < until) {
        const long recorded = RecordedFrames(recording);
        if (recorded > 0)
            timeline->growth.emplace_back(SecondsOf(Clock::now()), recorded);
        if (recorded > 0 && Clock::now() >= next_probe) {
            timeline->probes.push_back(SecondsOf(Clock::now()));
            probe.Play();
            next_probe += std::chrono::duration<double>(PROBE_PERIOD);
        }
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
    timeline->thread_times = ThreadTimesText(times_at_start, ReadThreadTimes());
    server.StopRecording();
    if (AudioMixer *mixer = AudioOutputGetMixer())
        timeline->song_waits = mixer->GetSourceWaits();
    AudioThreadPriority mixing;
    if (AudioOutputGetMixingPriority(&mixing))
        timeline->mixing_thread = SchedulingText(mixing.policy, mixing.realtime, mixing.nice);
    timeline->decoder_thread = ThreadScheduling("HWSongDecoder");
    for (int reading = 0; reading < SERVER_READINGS; reading++) {
        ReadServerLatencies(timeline);
        PumpMessages();
        Tick();
        RenderPlay();
    }
    song.Stop();
    song.Destroy();
    probe.Destroy();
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

long FullScaleSamples(const std::vector<float> &samples)
{
    return std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= 1.0f; });
}

// The latency of each probe found in the recording, in seconds. The file
// holds frame n once the sink has played it, so frame 0 was played at the
// latest of (time - length) over the moments the file was looked at; the
// moment just after a write gives the closest bound.
std::vector<double> ProbeLatencies(const std::vector<float> &samples, const Timeline &timeline)
{
    std::vector<double> latencies;
    if (timeline.growth.empty())
        return latencies;
    double start = timeline.growth.front().first;
    for (const auto &[at, frames] : timeline.growth)
        start = std::min(start, at - static_cast<double>(frames) / RATE);
    const std::vector<float> probe = ProbeNoise();
    double probe_energy = 0;
    for (float p : probe)
        probe_energy += static_cast<double>(p) * p;
    const long frames = static_cast<long>(samples.size() / 2);
    std::vector<float> mono(static_cast<size_t>(frames));
    for (long i = 0; i < frames; i++)
        mono[static_cast<size_t>(i)] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
    for (double asked : timeline.probes) {
        const long from = std::max(0L, static_cast<long>((asked - start) * RATE));
        const long to = std::min(frames - PROBE_FRAMES, from + static_cast<long>(PROBE_SEARCH * RATE));
        double best = 0;
        long best_at = -1;
        for (long at = from; at < to; at++) {
            double product = 0, energy = 0;
            for (long k = 0; k < PROBE_FRAMES; k++) {
                const double r = mono[static_cast<size_t>(at + k)];
                product += r * probe[static_cast<size_t>(k)];
                energy += r * r;
            }
            const double match = energy > 0 ? product / std::sqrt(energy * probe_energy) : 0;
            if (match > best) {
                best = match;
                best_at = at;
            }
        }
        if (best >= PROBE_MATCH)
            latencies.push_back(start + static_cast<double>(best_at) / RATE - asked);
    }
    return latencies;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 180;
    // The effects' volume, half way unless told.
    float volume = 0.5f;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--effects") == 0 && i + 1 < argc) {
            volume = static_cast<float>(std::atof(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: hw_sound_bench [--seconds N] [--effects 0..1]\n");
            return 2;
        }
    }
    if (!(seconds > 0) || !(volume >= 0 && volume <= 1))
        return 2;
    char folder[] = "/tmp/hw-sound-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string recording = std::string(folder) + "/out.raw";
    long frames_drawn = 0;
    Timeline timeline;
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
        played = RunPlay(server, recording, seconds, volume, &frames_drawn, &timeline);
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
    const double minutes = static_cast<double>(samples.size() / 2) / RATE / 60.0;
    std::printf("%.1f dropouts a minute\n", minutes > 0 ? dropouts.size() / minutes : 0.0);
    std::printf("Device callbacks of %d frames (%.1f ms); the server's buffer for the program %s, the sink's "
                "latency %s\n",
                AUDIO_OUTPUT_SERVER_CALLBACK_FRAMES, AUDIO_OUTPUT_SERVER_CALLBACK_FRAMES * 1000.0 / AUDIO_OUTPUT_RATE,
                RangeMs(timeline.buffer_us).c_str(), RangeMs(timeline.sink_us).c_str());
    std::printf("Effects at %.2f: %ld samples at or past full scale\n", volume, FullScaleSamples(samples));
    std::printf("Mixes where the song fell silent waiting for its decoder thread: %ld\n", timeline.song_waits);
    std::printf("The device's mixing thread ran at %s, the song's decoder at %s\n",
                timeline.mixing_thread.empty() ? "an unknown priority" : timeline.mixing_thread.c_str(),
                timeline.decoder_thread.c_str());
    std::printf("Over the recording, the threads that feed the server and the song's decoder:\n%s",
                timeline.thread_times.empty() ? "  not read\n" : timeline.thread_times.c_str());
    std::vector<double> latencies = ProbeLatencies(samples, timeline);
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty())
        std::printf("Latency: none of %zu probes found in the recording\n", timeline.probes.size());
    else
        std::printf("Latency from a play's request to its first recorded sample: median %.1f ms, worst %.1f ms "
                    "(%zu of %zu probes found)\n",
                    latencies[latencies.size() / 2] * 1000.0, latencies.back() * 1000.0, latencies.size(),
                    timeline.probes.size());
    return 0;
}
