/*
 * Implements the DirectShow graph interfaces the engine uses on top of the audio mixer.
 * CoCreateInstance builds a FilterGraph, and RenderFile opens a song through OpenSong and wraps it
 * in an AudioVoice. The voice's end and wait callbacks run on the mixing thread and queue events
 * under m_events_lock; GetEvent takes those events on the caller's thread. m_came_round ties
 * GetEvent, FreeEventParams and put_CurrentPosition together, so that moving a looping song to 0
 * while handling its EC_END_OF_SEGMENT leaves it playing. The mixer is acquired with the first
 * rendered song and released when the graph is deleted.
 */
#include "platform/audio/DirectShow.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSources.h"
#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/Mmio.h"
#include "platform/win32/Win32Messages.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

// Our own class and interface numbers; only their identity matters.
const GUID CLSID_FilterGraph = {0x48570002, 0x4653, 0x4847, {'F', 'I', 'L', 'T', 'E', 'R', 'G', 'R'}};
const GUID IID_IGraphBuilder = {0x48570003, 0x4653, 0x4847, {'G', 'R', 'A', 'P', 'H', 'B', 'L', 'D'}};
const GUID IID_IMediaControl = {0x48570004, 0x4653, 0x4847, {'M', 'E', 'D', 'I', 'A', 'C', 'T', 'L'}};
const GUID IID_IMediaPosition = {0x48570005, 0x4653, 0x4847, {'M', 'E', 'D', 'I', 'A', 'P', 'O', 'S'}};
const GUID IID_IBasicAudio = {0x48570006, 0x4653, 0x4847, {'B', 'A', 'S', 'I', 'C', 'A', 'U', 'D'}};
const GUID IID_IMediaEventEx = {0x48570007, 0x4653, 0x4847, {'M', 'E', 'D', 'I', 'A', 'E', 'V', 'X'}};

namespace {

// AOR_DAMAGED, and any value not listed in the switch, falls out of it and answers
// VFW_E_INVALID_FILE_FORMAT.
HRESULT ResultOfOpen(AudioOpenResult result)
{
    switch (result) {
    case AOR_OK:
        return S_OK;
    case AOR_PARTIAL:
        return VFW_S_PARTIAL_RENDER;
    case AOR_UNSUPPORTED:
        return VFW_E_UNSUPPORTED_STREAM;
    case AOR_NO_MEMORY:
        return E_OUTOFMEMORY;
    case AOR_DAMAGED:
        break;
    }
    return VFW_E_INVALID_FILE_FORMAT;
}

// Reads a song file, telling its kind by its first bytes: a wave file's
// header, else Ogg pages, which may follow other bytes (a tag).
HRESULT OpenSong(LPCWSTR name, std::unique_ptr<AudioSource> *source)
{
    // A file shorter than four bytes, or one that cannot be rewound, is closed here as
    // unsupported, since no reader has taken it over yet.
    FILE *file = AudioOpenFileW(name);
    if (!file)
        return VFW_E_NOT_FOUND;
    char magic[4] = {};
    bool read = std::fread(magic, 1, sizeof(magic), file) == sizeof(magic);
    if (!read || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return VFW_E_UNSUPPORTED_STREAM;
    }
    // Only a leading "RIFF" chooses the wave reader; anything else goes to the Vorbis reader,
    // which looks past leading bytes for the first page.
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return ResultOfOpen(AudioReadWaveFile(AudioMmioOpenFile(file), source));
    return ResultOfOpen(AudioOpenVorbisFile(file, source));
}

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaPosition,
                          public IBasicAudio,
                          public IMediaEventEx {
public:
    // The count starts at 1 for the creator; CoCreateInstance adds the caller's reference through
    // QueryInterface and then drops this one.
    FilterGraph()
        : m_refs(1), m_mixer(nullptr), m_volume(0), m_song_damaged(false), m_notify_window(0), m_notify_message(0),
          m_notify_instance(0), m_came_round(false)
    {
    }

    ~FilterGraph()
    {
        // The voice, created on m_mixer, is destroyed before the mixer is let go.
        m_voice.reset();
        if (m_mixer)
            AudioOutputRelease();
    }

    HRESULT QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Each static_cast yields the pointer adjusted to that base, so the caller gets that
        // interface's own table; AddRef then counts the pointer handed out.
        if (IsEqualGUID(iid, IID_IGraphBuilder))
            *object = static_cast<IGraphBuilder *>(this);
        else if (IsEqualGUID(iid, IID_IMediaControl))
            *object = static_cast<IMediaControl *>(this);
        else if (IsEqualGUID(iid, IID_IMediaPosition))
            *object = static_cast<IMediaPosition *>(this);
        else if (IsEqualGUID(iid, IID_IBasicAudio))
            *object = static_cast<IBasicAudio *>(this);
        else if (IsEqualGUID(iid, IID_IMediaEventEx))
            *object = static_cast<IMediaEventEx *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++m_refs; }

    ULONG Release() override
    {
        if (--m_refs > 0)
            return m_refs;
        delete this;
        return 0;
    }

    HRESULT RenderFile(LPCWSTR file, LPCWSTR playlist) override
    {
        if (!file)
            return E_POINTER;
        if (playlist)
            return E_INVALIDARG;
        // The song is opened before the mixer is acquired, so a missing or unreadable file
        // acquires no output. If the voice cannot be created, the old voice and its events stay as
        // they were.
        std::unique_ptr<AudioSource> source;
        HRESULT result = OpenSong(file, &source);
        if (FAILED(result))
            return result;
        if (!m_mixer) {
            m_mixer = AudioOutputAcquire();
            if (!m_mixer)
                return VFW_E_NO_AUDIO_HARDWARE;
        }
        // This is read before the source is moved into the voice, which takes it over.
        const bool damaged = source->HoldsDamage();
        std::unique_ptr<AudioVoice> voice = AudioVoice::Create(*m_mixer, std::move(source));
        if (!voice)
            return VFW_E_UNSUPPORTED_STREAM;
        // Not stopping at the end keeps the voice started and silent there, as the header
        // describes.
        voice->SetStopAtEnd(false);
        voice->SetVolume(m_volume);
        voice->SetEndCallback(SongEndedCB, this);
        voice->SetWaitCallback(SongWaitedCB, this);
        m_voice = std::move(voice);
        // Events of the song replaced belong to no song now.
        std::lock_guard<std::mutex> lock(m_events_lock);
        m_events.clear();
        m_came_round = false;
        m_song_damaged = damaged;
        // This may be VFW_S_PARTIAL_RENDER, passed through from the open.
        return result;
    }

    HRESULT Run() override
    {
        if (!m_voice)
            return E_FAIL;
        // A Run on a song that is already playing starts no new round, so it queues no damage
        // event.
        if (!m_voice->IsPlaying())
            TellDamageAtStart();
        m_voice->Start(false);
        return S_OK;
    }

    HRESULT Stop() override
    {
        if (m_voice) {
            // Clearing the loop here keeps SetLooping in force only until the next Stop.
            m_voice->SetLooping(false);
            m_voice->Stop();
        }
        return S_OK;
    }

    HRESULT SetLooping(bool looping) override
    {
        if (!m_voice)
            return E_FAIL;
        m_voice->SetLooping(looping);
        return S_OK;
    }

    HRESULT get_Duration(REFTIME *length) override
    {
        if (!length)
            return E_POINTER;
        *length = 0;
        if (!m_voice)
            return E_FAIL;
        *length = Seconds(m_voice->GetLength());
        return S_OK;
    }

    HRESULT get_CurrentPosition(REFTIME *time) override
    {
        if (!time)
            return E_POINTER;
        *time = 0;
        if (!m_voice)
            return E_FAIL;
        *time = Seconds(m_voice->GetPosition());
        return S_OK;
    }

    HRESULT put_CurrentPosition(REFTIME time) override
    {
        if (!m_voice)
            return E_FAIL;
        // Written as a negation so that NaN is refused as well as negative times.
        if (!(time >= 0))
            return E_INVALIDARG;
        {
            // The restart that answers a looping song's end is already done.
            std::lock_guard<std::mutex> lock(m_events_lock);
            // The move is skipped only once; the flag is cleared, so a second move to 0 while
            // handling the same event really seeks.
            if (time == 0 && m_came_round) {
                m_came_round = false;
                return S_OK;
            }
        }
        // Worked example: 1.5 s at 44100 Hz gives frame 66150. A time at or past the end takes the
        // length itself, so a huge time never reaches lround.
        double frame = time * m_voice->GetFormat().rate;
        long length = m_voice->GetLength();
        m_voice->SetPosition(frame >= static_cast<double>(length) ? length : std::lround(frame));
        return S_OK;
    }

    HRESULT put_Volume(long volume) override
    {
        if (volume < -10000 || volume > 0)
            return E_INVALIDARG;
        m_volume = volume;
        if (m_voice)
            m_voice->SetVolume(volume);
        return S_OK;
    }

    HRESULT get_Volume(long *volume) override
    {
        if (!volume)
            return E_POINTER;
        *volume = m_volume;
        return S_OK;
    }

    HRESULT GetEvent(long *code, LONG_PTR *param1, LONG_PTR *param2, long timeout) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        std::unique_lock<std::mutex> lock(m_events_lock);
        auto have_event = [this] { return !m_events.empty(); };
        // A negative timeout waits with no limit, a positive one waits that many milliseconds, and
        // zero only looks. The predicate makes a spurious wake wait again.
        if (timeout < 0)
            m_events_signal.wait(lock, have_event);
        else if (timeout > 0)
            m_events_signal.wait_for(lock, std::chrono::milliseconds(timeout), have_event);
        if (m_events.empty())
            return E_ABORT;
        *code = m_events.front().code;
        *param1 = m_events.front().param1;
        *param2 = 0;
        m_events.pop_front();
        // Taking any other event clears the flag, so only the handling of a looping song's join
        // skips the move to 0.
        m_came_round = *code == EC_END_OF_SEGMENT;
        return S_OK;
    }

    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override
    {
        std::lock_guard<std::mutex> lock(m_events_lock);
        // Ends the handling of the event taken last, whatever the arguments say.
        m_came_round = false;
        return S_OK;
    }

    HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) override
    {
        std::lock_guard<std::mutex> lock(m_events_lock);
        m_notify_window = window;
        m_notify_message = message;
        m_notify_instance = instance;
        return S_OK;
    }

private:
    // Worked example: 88200 frames at 44100 Hz is 2.0 s.
    double Seconds(long frames) const { return static_cast<double>(frames) / m_voice->GetFormat().rate; }

    // With the events locked: queues an event and tells whoever waits for
    // one, and the notify window.
    void QueueEvent(long code, LONG_PTR param1)
    {
        // Each queued event posts its own message, with wParam 0 and the instance value as lParam.
        m_events.push_back({code, param1});
        m_events_signal.notify_all();
        if (m_notify_window)
            PostMessageA(reinterpret_cast<HWND>(m_notify_window), static_cast<UINT>(m_notify_message), 0,
                         m_notify_instance);
    }

    // A round of a song holding damaged data starts: it is told (see DirectShow.h).
    void TellDamageAtStart()
    {
        std::lock_guard<std::mutex> lock(m_events_lock);
        // The event is queued only for a song marked damaged when it was rendered.
        if (m_song_damaged)
            QueueEvent(EC_ERROR_STILLPLAYING, static_cast<LONG_PTR>(VFW_E_INVALID_FILE_FORMAT));
    }

    // On the mixing thread.
    static void SongEndedCB(void *user, AudioVoiceEnd end)
    {
        FilterGraph *graph = static_cast<FilterGraph *>(user);
        std::lock_guard<std::mutex> lock(graph->m_events_lock);
        switch (end) {
        case AVE_ENDED:
            graph->QueueEvent(EC_COMPLETE, 0);
            break;
        // The damage event is queued after EC_END_OF_SEGMENT, so the caller sees the join first
        // and then the new damaged round.
        case AVE_CAME_ROUND:
            graph->QueueEvent(EC_END_OF_SEGMENT, 0);
            if (graph->m_song_damaged)
                graph->QueueEvent(EC_ERROR_STILLPLAYING, static_cast<LONG_PTR>(VFW_E_INVALID_FILE_FORMAT));
            break;
        case AVE_BROKEN:
            graph->QueueEvent(EC_ERRORABORT, static_cast<LONG_PTR>(VFW_E_INVALID_FILE_FORMAT));
            break;
        }
    }

    // On the mixing thread: a mix the song fell silent in, its decoder
    // behind. The event already queued counts it, else a new one is queued.
    static void SongWaitedCB(void *user)
    {
        FilterGraph *graph = static_cast<FilterGraph *>(user);
        std::lock_guard<std::mutex> lock(graph->m_events_lock);
        // Only an EC_STARVATION still waiting in the queue is counted on; once GetEvent takes it,
        // the next silent mix queues a fresh one. Worked example: three silent mixes before a
        // GetEvent give one event with param1 equal to 3.
        for (Event &event : graph->m_events) {
            if (event.code == EC_STARVATION) {
                event.param1++;
                return;
            }
        }
        graph->QueueEvent(EC_STARVATION, 1);
    }

    ULONG m_refs;
    AudioMixer *m_mixer;  // acquired with the first song
    std::unique_ptr<AudioVoice> m_voice;
    long m_volume;
    bool m_song_damaged;  // the song holds damaged data that it plays past; guarded by m_events_lock
    std::mutex m_events_lock;
    std::condition_variable m_events_signal;
    struct Event {
        long code;
        LONG_PTR param1;
    };
    std::deque<Event> m_events;
    OAHWND m_notify_window;
    long m_notify_message;
    LONG_PTR m_notify_instance;
    bool m_came_round;  // the event being handled is a looping song's join
};

}  // namespace

HRESULT CoInitialize(void *)
{
    // Nothing here needs initialising; the call always succeeds.
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The in-process bit must be set; other context bits are allowed.
    if (!IsEqualGUID(clsid, CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    FilterGraph *graph = new (std::nothrow) FilterGraph();
    if (!graph)
        return E_OUTOFMEMORY;
    // If the interface is refused, the Release below drops the count to zero and deletes the
    // graph, and *object stays null.
    HRESULT result = graph->QueryInterface(iid, object);
    graph->Release();
    return result;
}
