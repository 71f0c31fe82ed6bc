#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// How often the output looks at its device, and how often a lost device is
// tried again.
static const std::chrono::milliseconds watch_period(250);
static const std::chrono::milliseconds reopen_period(500);
// While no device plays, the mixer runs on in steps of this size.
static const std::chrono::milliseconds idle_step(20);

static std::mutex output_lock;
static int output_users = 0;
static std::unique_ptr<AudioMixer> output_mixer;
static SDL_AudioDeviceID output_device = 0;
static bool output_manual = false;
static int output_manual_rate = AUDIO_OUTPUT_RATE;
static AudioOutputReportCB output_report = nullptr;

// The thread that watches the device while the output is held. It is made
// and deleted with the device, never destroyed at exit, so a program that
// ends without releasing the output ends cleanly.
static std::thread *output_watcher = nullptr;
static std::condition_variable output_wake;
static bool output_watcher_stop = false;

// The mixing thread's priority, read on that thread at its first mix after
// each opening of the device, and known until the device closes. It has a
// lock of its own: the callback must never wait for output_lock, which is
// held while the device is closed.
static std::atomic<bool> mixing_priority_due(false);
static std::atomic<unsigned> mixing_priority_readings(0);
static std::mutex mixing_priority_lock;
static AudioThreadPriority mixing_priority = {SCHED_OTHER, 0, 0};
static bool mixing_priority_known = false;
// The reading whose refusal has been told.
static unsigned mixing_priority_refusal_told = 0;

// The calling thread's scheduling.
static bool ReadThreadPriority(AudioThreadPriority *priority)
{
    int policy = SCHED_OTHER;
    sched_param param = {};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return false;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice == -1 && errno != 0)
        return false;
    *priority = {policy, param.sched_priority, nice};
    return true;
}

// Gives the calling thread that thread's nice value; 0, or the reason it was
// refused. A realtime policy is not taken: a decoder may work for seconds on
// end (a move decodes forward from the song's start), and under a realtime
// policy that could starve a core, or overrun the limit on realtime CPU time
// that comes with RealtimeKit's grants, which kills the process.
static int TakeNiceValue(const AudioThreadPriority &priority)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), priority.nice) == 0 ? 0 : errno;
}

static void ReadMixingPriority()
{
    AudioThreadPriority priority;
    if (!ReadThreadPriority(&priority))
        return;
    std::lock_guard<std::mutex> lock(mixing_priority_lock);
    mixing_priority = priority;
    mixing_priority_known = true;
    mixing_priority_readings++;
}

static void SDLCALL OutputCallback(void *user, Uint8 *stream, int bytes)
{
    if (mixing_priority_due.exchange(false))
        ReadMixingPriority();
    static_cast<AudioMixer *>(user)->Mix(reinterpret_cast<float *>(stream),
                                        bytes / static_cast<int>(2 * sizeof(float)));
}

static void Report(const char *text)
{
    std::lock_guard<std::mutex> lock(output_lock);
    if (output_report)
        output_report(text);
}

// Starts SDL's audio and opens the device for mixer; 0 when either fails,
// with SDL's audio stopped again. Touches no state of the output, so the
// watcher can run it without the lock.
static SDL_AudioDeviceID OpenDevice(AudioMixer *mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    // SDL converts the mixer's float stereo to whatever the device takes.
    SDL_AudioSpec want = {};
    want.freq = AUDIO_OUTPUT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = AUDIO_OUTPUT_CALLBACK_FRAMES;
    want.callback = OutputCallback;
    want.userdata = mixer;
    mixing_priority_due = true;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

static void CloseDevice(SDL_AudioDeviceID device)
{
    SDL_CloseAudioDevice(device);
    {
        std::lock_guard<std::mutex> lock(mixing_priority_lock);
        mixing_priority_known = false;
    }
    // Stopping SDL's audio drops its connection to the sound server, so the
    // next start makes a new one to whichever server is there then.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static void WatchOutput()
{
    std::unique_lock<std::mutex> lock(output_lock);
    auto mixed_until = std::chrono::steady_clock::now();
    auto next_try = mixed_until;
    std::vector<float> idle_buffer;
    while (!output_watcher_stop) {
        if (output_device) {
            if (SDL_GetAudioDeviceStatus(output_device) != SDL_AUDIO_STOPPED) {
                output_wake.wait_for(lock, watch_period);
                continue;
            }
            // SDL stops a device whose server went away.
            CloseDevice(output_device);
            output_device = 0;
            mixed_until = std::chrono::steady_clock::now();
            next_try = mixed_until + reopen_period;
            lock.unlock();
            Report("The sound device was lost; sound comes back once it opens again");
            lock.lock();
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        long frames = static_cast<long>(std::chrono::duration<double>(now - mixed_until).count() * AUDIO_OUTPUT_RATE);
        frames = std::min(frames, static_cast<long>(AUDIO_OUTPUT_RATE));
        if (frames > 0) {
            idle_buffer.resize(static_cast<size_t>(2 * frames));
            output_mixer->Mix(idle_buffer.data(), static_cast<int>(frames));
            mixed_until = now;
        }
        if (now >= next_try) {
            AudioMixer *mixer = output_mixer.get();
            lock.unlock();
            SDL_AudioDeviceID device = OpenDevice(mixer);
            lock.lock();
            next_try = std::chrono::steady_clock::now() + reopen_period;
            if (device) {
                output_device = device;
                lock.unlock();
                Report("The sound device is open again");
                lock.lock();
                continue;
            }
        }
        output_wake.wait_for(lock, idle_step);
    }
}

AudioMixer *AudioOutputAcquire()
{
    std::lock_guard<std::mutex> lock(output_lock);
    if (output_users == 0) {
        output_mixer.reset(new (std::nothrow) AudioMixer(output_manual ? output_manual_rate : AUDIO_OUTPUT_RATE));
        if (!output_mixer)
            return nullptr;
        // A test's mixing waits for the songs' decoders, as no device's pace does.
        output_mixer->SetWaitForSources(output_manual);
        if (!output_manual) {
            output_device = OpenDevice(output_mixer.get());
            if (!output_device) {
                output_mixer.reset();
                return nullptr;
            }
            output_watcher_stop = false;
            output_watcher = new (std::nothrow) std::thread(WatchOutput);
        }
    }
    output_users++;
    return output_mixer.get();
}

void AudioOutputRelease()
{
    std::unique_lock<std::mutex> lock(output_lock);
    if (output_users == 0 || --output_users > 0)
        return;
    if (output_watcher) {
        output_watcher_stop = true;
        output_wake.notify_all();
        lock.unlock();
        output_watcher->join();
        lock.lock();
        delete output_watcher;
        output_watcher = nullptr;
    }
    if (output_device) {
        CloseDevice(output_device);
        output_device = 0;
    }
    output_mixer.reset();
}

void AudioOutputSetReport(AudioOutputReportCB report)
{
    std::lock_guard<std::mutex> lock(output_lock);
    output_report = report;
}

void AudioOutputSetManualMixingForTests(bool manual, int rate)
{
    std::lock_guard<std::mutex> lock(output_lock);
    if (output_users > 0)
        return;
    output_manual = manual;
    output_manual_rate = rate > 0 ? rate : AUDIO_OUTPUT_RATE;
}

AudioMixer *AudioOutputGetMixer()
{
    std::lock_guard<std::mutex> lock(output_lock);
    return output_users > 0 ? output_mixer.get() : nullptr;
}

unsigned AudioOutputGetMixingPriority(AudioThreadPriority *priority)
{
    std::lock_guard<std::mutex> lock(mixing_priority_lock);
    *priority = mixing_priority;
    return mixing_priority_known ? mixing_priority_readings.load() : 0;
}

void AudioOutputInitDecoderPriority(AudioDecoderPriority *decoder)
{
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    decoder->own = own == -1 && errno != 0 ? 0 : own;
    decoder->raised = false;
    decoder->asked = 0;
}

void AudioOutputSetDecoderPriority(AudioDecoderPriority *decoder, bool behind)
{
    if (!behind) {
        // Lowering a thread's own priority is always allowed; it is raised
        // again the next time it falls behind.
        if (decoder->raised) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), decoder->own);
            decoder->raised = false;
            decoder->asked = 0;
        }
        return;
    }
    // Raised already, or refused, at this reading: a device opened anew is
    // read anew, and the decoder asks again then.
    const unsigned readings = mixing_priority_readings;
    if (decoder->asked == readings)
        return;
    AudioThreadPriority priority;
    bool known;
    {
        std::lock_guard<std::mutex> lock(mixing_priority_lock);
        priority = mixing_priority;
        known = mixing_priority_known;
    }
    decoder->asked = readings;
    if (!known || priority.nice >= decoder->own)
        return;
    const int error = TakeNiceValue(priority);
    decoder->raised = error == 0;
    if (decoder->raised)
        return;
    bool tell;
    {
        std::lock_guard<std::mutex> lock(mixing_priority_lock);
        tell = mixing_priority_refusal_told != readings;
        mixing_priority_refusal_told = readings;
    }
    if (tell) {
        char reason[128];
        const char *why = strerror_r(error, reason, sizeof(reason));
        char text[256];
        std::snprintf(text, sizeof(text),
                      "A song's decoder could not take the sound thread's nice value %d (%s); it decodes at normal "
                      "priority",
                      priority.nice, why);
        Report(text);
    }
}
