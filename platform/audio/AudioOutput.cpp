#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioServerBuffer.h"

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
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// SDL's driver for the sound server.
static const char SERVER_DRIVER[] = "pulseaudio";

// How often the output looks at its device, and how often a lost device is
// tried again.
static const std::chrono::milliseconds watch_period(250);
static const std::chrono::milliseconds reopen_period(500);
// While no device plays, the mixer runs on in steps of this size.
static const std::chrono::milliseconds idle_step(20);

// How long the release of the output waits for its device to close: a
// device whose thread hangs in a stopped sound server's socket never does,
// and the program goes on without it.
static const std::chrono::milliseconds close_wait(1000);

// One holding of the output, from its first user's Acquire to its last
// user's Release: the mixer, the device that plays it and the thread that
// watches that device. The release hands it to a thread that joins the
// watcher, closes the device and only then frees the mixer, so a device
// left behind still mixes into a live mixer when its thread wakes. It is
// never freed at exit: a program may end with a close still waiting.
struct OutputSession {
    std::unique_ptr<AudioMixer> mixer;
    std::thread watcher;
    std::condition_variable wake;
    // Under output_lock.
    SDL_AudioDeviceID device = 0;
    bool stop = false;
};

static std::mutex output_lock;
static int output_users = 0;
static OutputSession *output_session = nullptr;
static bool output_manual = false;
static int output_manual_rate = AUDIO_OUTPUT_RATE;
static AudioOutputReportCB output_report = nullptr;
// Closes of earlier sessions still running. SDL's audio calls must never
// run on two threads at once, and an open would hang on the same stopped
// server, so no device is opened while one runs: a session that starts
// then starts without a device, and its watcher opens one once they end.
static int output_closes_running = 0;
// The name of one of SDL's audio drivers; empty: none.
struct DriverName {
    char text[32];
};
// The driver the first device opened through, which later opens ask for by
// name (empty until then; see DriverToOpen).
static DriverName output_driver = {};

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

// The driver a device is opened through: none named (SDL's own choice) for
// the first device, and wherever the player named drivers (SDL_AUDIODRIVER,
// a list too, taken as it is); else the driver the first opened through.
// Left to walk its drivers while a sound server is away, SDL would go on to
// ALSA, whose default device goes straight to the sound card when no server
// ran as ALSA first read its configuration: the program would keep the
// card, never hear of the server again, and ALSA would write on the
// standard error at each try. Called under output_lock.
static DriverName DriverToOpen()
{
    const char *named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return named && named[0] ? DriverName{} : output_driver;
}

// Starts SDL's audio through driver (empty: SDL's own choice) and opens the
// device for mixer; 0 when either fails, with SDL's audio stopped again.
// Touches no state of the output, so the watcher can run it without the
// lock. It writes no SDL hint and no variable of the environment: SDL's
// threads (the device's, and the one that watches for devices, which starts
// with SDL's audio) read them.
static SDL_AudioDeviceID OpenDevice(AudioMixer *mixer, const DriverName &driver)
{
    if (SDL_AudioInit(driver.text[0] ? driver.text : nullptr) != 0)
        return 0;
    const char *current = SDL_GetCurrentAudioDriver();
    const bool server = current && std::strcmp(current, SERVER_DRIVER) == 0;
    // SDL converts the mixer's float stereo to whatever the device takes.
    SDL_AudioSpec want = {};
    want.freq = AUDIO_OUTPUT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = server ? AUDIO_OUTPUT_SERVER_CALLBACK_FRAMES : AUDIO_OUTPUT_CALLBACK_FRAMES;
    want.callback = OutputCallback;
    want.userdata = mixer;
    mixing_priority_due = true;
    // SDL's pulseaudio driver connects the stream on this thread.
    AudioServerBufferMarkOwnStream(server);
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    AudioServerBufferMarkOwnStream(false);
    if (device == 0) {
        SDL_AudioQuit();
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

// After the first device opened (on the main thread, under output_lock,
// before any watcher runs): its driver is kept for later opens.
static void KeepDriver()
{
    const char *current = SDL_GetCurrentAudioDriver();
    if (!output_driver.text[0] && current)
        std::snprintf(output_driver.text, sizeof(output_driver.text), "%s", current);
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
    SDL_AudioQuit();
}

static void WatchOutput(OutputSession *session)
{
    std::unique_lock<std::mutex> lock(output_lock);
    auto mixed_until = std::chrono::steady_clock::now();
    auto next_try = mixed_until;
    std::vector<float> idle_buffer;
    while (!session->stop) {
        if (session->device) {
            if (SDL_GetAudioDeviceStatus(session->device) != SDL_AUDIO_STOPPED) {
                session->wake.wait_for(lock, watch_period);
                continue;
            }
            // SDL stops a device whose server went away.
            CloseDevice(session->device);
            session->device = 0;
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
            session->mixer->Mix(idle_buffer.data(), static_cast<int>(frames));
            mixed_until = now;
        }
        if (now >= next_try && output_closes_running == 0) {
            AudioMixer *mixer = session->mixer.get();
            const DriverName driver = DriverToOpen();
            lock.unlock();
            SDL_AudioDeviceID device = OpenDevice(mixer, driver);
            lock.lock();
            next_try = std::chrono::steady_clock::now() + reopen_period;
            if (device) {
                session->device = device;
                // Released meanwhile: the close closes it, unheard of.
                if (session->stop)
                    break;
                lock.unlock();
                Report("The sound device is open again");
                lock.lock();
                continue;
            }
        }
        session->wake.wait_for(lock, idle_step);
    }
    lock.unlock();
    // SDL keeps per-thread storage (its error text) for a thread it did not
    // make until the thread lets it go.
    SDL_TLSCleanup();
}

// Joins the watcher, closes the device and frees the session, then counts
// its close as ended.
static void CloseSession(OutputSession *session)
{
    if (session->watcher.joinable())
        session->watcher.join();
    if (session->device)
        CloseDevice(session->device);
    delete session;
    std::lock_guard<std::mutex> lock(output_lock);
    output_closes_running--;
}

// Starts a thread; false when none could be made.
template <typename Function> static bool StartThread(std::thread *thread, Function function)
{
    try {
        *thread = std::thread(function);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Starts the close of a session on a thread of its own, told through closed
// when it ends; false when no thread could be made.
static bool StartClose(OutputSession *session, std::future<void> *closed)
{
    try {
        std::promise<void> ended;
        *closed = ended.get_future();
        std::thread([session](std::promise<void> done) {
            CloseSession(session);
            SDL_TLSCleanup();
            done.set_value();
        }, std::move(ended)).detach();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

AudioMixer *AudioOutputAcquire()
{
    std::lock_guard<std::mutex> lock(output_lock);
    if (output_users == 0) {
        std::unique_ptr<OutputSession> session(new (std::nothrow) OutputSession);
        if (!session)
            return nullptr;
        session->mixer.reset(new (std::nothrow) AudioMixer(output_manual ? output_manual_rate : AUDIO_OUTPUT_RATE));
        if (!session->mixer)
            return nullptr;
        // A test's mixing waits for the songs' decoders, as no device's pace does.
        session->mixer->SetWaitForSources(output_manual);
        if (!output_manual) {
            if (output_closes_running == 0) {
                session->device = OpenDevice(session->mixer.get(), DriverToOpen());
                if (!session->device)
                    return nullptr;
                KeepDriver();
            }
            OutputSession *watched = session.get();
            // Without its watcher, a session with no device would never play.
            if (!StartThread(&session->watcher, [watched] { WatchOutput(watched); }) && !session->device)
                return nullptr;
        }
        output_session = session.release();
    }
    output_users++;
    return output_session->mixer.get();
}

void AudioOutputRelease()
{
    std::unique_lock<std::mutex> lock(output_lock);
    if (output_users == 0 || --output_users > 0)
        return;
    OutputSession *session = output_session;
    output_session = nullptr;
    if (!session->watcher.joinable() && !session->device) {
        delete session;
        return;
    }
    session->stop = true;
    session->wake.notify_all();
    output_closes_running++;
    std::future<void> closed;
    if (!StartClose(session, &closed)) {
        lock.unlock();
        CloseSession(session);
        return;
    }
    lock.unlock();
    if (closed.wait_for(close_wait) == std::future_status::timeout)
        Report("The sound device did not close within a second; it is left behind, and the program goes on without it");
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
    return output_users > 0 ? output_session->mixer.get() : nullptr;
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
