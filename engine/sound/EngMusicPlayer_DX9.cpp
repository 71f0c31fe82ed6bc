/*
 * Plays one song at a time through a DirectShow filter graph. Init builds the graph, queries its
 * control, position, audio and event interfaces, and hooks the graph's notifications to the main
 * window, so queued events reach HandleEvents through EventCallback. LoadSong makes a log name for
 * the file and passes the wide path to RenderSong. Only a successful render flushes the previous
 * song's pending log counts and replaces the song name. Problems that graph events keep reporting
 * are counted per song in two ThrottledLine records, which Tell and Log write at once the first
 * time and at most once a minute after that.
 */
#include "engine/sound/EngMusicPlayer_DX9.h"
#include "engine/core/EngDebug.h"
#include "engine/core/EngMemory.h"
#include "engine/runtime/EngMain.h"
#include "engine/runtime/EngWindow.h"
#include "engine/sound/EngSound.h"
#include "platform/audio/AudioFiles.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Interfaces start null so Init and Destroy can tell what exists. The decoder-wait line logs as
// information and the damaged-round line as an error; both start untold with no count.
EngMusicPlayer_DX9::EngMusicPlayer_DX9()
    : m_graph_builder(nullptr), m_media_control(nullptr), m_media_position(nullptr), m_basic_audio(nullptr),
      m_media_event(nullptr), m_looping(false), m_song{},
      m_decoder_waits{"waited for its decoder", false, 0, 0.0, false},
      m_damaged_rounds{"played on past damaged data", true, 0, 0.0, false}
{
}

EngMusicPlayer_DX9::~EngMusicPlayer_DX9()
{
    Destroy();
}

// Nulling the pointer lets Destroy run twice, once explicitly and once from the destructor,
// without releasing anything a second time.
template <class Face> static void ReleaseFace(Face *&face)
{
    if (face) {
        face->Release();
        face = nullptr;
    }
}

void EngMusicPlayer_DX9::Destroy()
{
    // Pending counts are logged under the current song's name before that name is cleared.
    LetSongGo();
    ReleaseFace(m_media_event);
    ReleaseFace(m_basic_audio);
    ReleaseFace(m_media_position);
    ReleaseFace(m_media_control);
    // The graph builder goes last, after the four interfaces that were queried from it.
    ReleaseFace(m_graph_builder);
    // A music message still queued must not reach a player that is gone.
    if (eng_main_window)
        eng_main_window->ClearMusicEventCB(this);
}

bool EngMusicPlayer_DX9::Init()
{
    static const char *where = "EngMusicPlayer_DX9::Init";
    // Already complete, so Init can be called before every load and returns at once after the
    // first.
    if (m_basic_audio && m_media_control && m_media_position && m_media_event) {
        DebugNoteWithName(2, where, "%s", DebugGetCodeText('ALSU'));
        return true;
    }
    // Clears whatever a failed earlier attempt left, so the queries below start from null
    // pointers.
    Destroy();
    CoInitialize(nullptr);
    // Only the resulting pointer is checked, not the HRESULT; a null builder means failure.
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void **>(&m_graph_builder));
    if (!m_graph_builder) {
        DebugError(where, "Could not get graph builder");
        return false;
    }
    // The table drives the four queries, so each failure logs its own text and then tears down
    // everything obtained so far.
    struct {
        REFIID iid;
        void **face;
        const char *missing;
    } faces[] = {
        {IID_IMediaControl, reinterpret_cast<void **>(&m_media_control), "Could not get media control"},
        {IID_IMediaPosition, reinterpret_cast<void **>(&m_media_position), "Could not get media position"},
        {IID_IBasicAudio, reinterpret_cast<void **>(&m_basic_audio), "Could not get basic audio"},
        {IID_IMediaEventEx, reinterpret_cast<void **>(&m_media_event), "Could not get media event"},
    };
    for (const auto &face : faces) {
        m_graph_builder->QueryInterface(face.iid, face.face);
        if (!*face.face) {
            DebugError(where, "%s", face.missing);
            Destroy();
            return false;
        }
    }
    // Graph events are posted to this window as messages, and eng_main_window is needed to route
    // them back to this player.
    HWND window = EngSoundGetMainWindow();
    if (!window || !eng_main_window) {
        DebugError(where, "No window");
        Destroy();
        return false;
    }
    // The graph posts WM_MUSIC_EVENT to the window, and the window hands it to EventCallback with
    // this player, which drains the queue.
    m_media_event->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_MUSIC_EVENT, 0);
    eng_main_window->SetMusicEventCB(EventCallback, this);
    return true;
}

// Why a song file was not rendered, for the log.
static const char *RenderFailureText(HRESULT result)
{
    // Only these codes get their own text; any other reads "failed", and callers print the raw
    // value beside it.
    switch (result) {
    case VFW_E_NOT_FOUND:
        return "file not found";
    case VFW_E_INVALID_FILE_FORMAT:
        return "damaged file";
    case VFW_E_UNSUPPORTED_STREAM:
        return "not a song file that can be played";
    case VFW_E_NO_AUDIO_HARDWARE:
        return "no sound device";
    case E_OUTOFMEMORY:
        return "out of memory";
    default:
        return "failed";
    }
}

// The song's file name as the log shows it: 1252 text, '?' for a character
// 1252 lacks, cut to size.
static void SongNameOfWide(const wchar_t *file, char *name, size_t size)
{
    // Copies at most size - 1 characters, one byte each, and always terminates. For example, a
    // 300-character path with a size of 260 keeps its first 259 characters.
    size_t i = 0;
    for (; file[i] && i + 1 < size; i++) {
        const int byte = PlatformUnicodeToCp1252(static_cast<unsigned>(file[i]));
        name[i] = byte < 0 ? '?' : static_cast<char>(byte);
    }
    name[i] = 0;
}

bool EngMusicPlayer_DX9::LoadSong(const wchar_t *file)
{
    // An empty path fails before Init, so the loaded song and its log lines stay as they are.
    if (!file || !file[0]) {
        DebugErrorCode("EngMusicPlayer_DX9::LoadSong", 'BAPA');
        return false;
    }
    // This buffer is the size of m_song, so the copy made in RenderSong cuts nothing further.
    char name[sizeof(m_song)];
    SongNameOfWide(file, name, sizeof(name));
    return RenderSong(file, name);
}

bool EngMusicPlayer_DX9::LoadSong(const char *file)
{
    if (!file || !file[0]) {
        DebugErrorCode("EngMusicPlayer_DX9::LoadSong", 'BAPA');
        return false;
    }
    size_t size = std::strlen(file) + 1;
    wchar_t *wide = static_cast<wchar_t *>(EngMalloc(size * sizeof(wchar_t), "EngMusicPlayer_DX9::LoadSong", 0));
    if (!wide)
        return false;
    AudioAnsiToWide(file, wide, size);
    // The narrow name goes to the log as the caller gave it; RenderSong cuts it to the size of
    // m_song.
    bool loaded = RenderSong(wide, file);
    EngFree(wide, 1, "EngMusicPlayer_DX9::LoadSong");
    return loaded;
}

bool EngMusicPlayer_DX9::RenderSong(const wchar_t *file, const char *name)
{
    static const char *where = "EngMusicPlayer_DX9::LoadSong";
    if (!Init())
        return false;
    if (!m_graph_builder) {
        DebugErrorCode(where, 'IERR');
        return false;
    }
    // A success result can still be VFW_S_PARTIAL_RENDER, which is checked below.
    HRESULT result = m_graph_builder->RenderFile(file, nullptr);
    if (FAILED(result)) {
        // A song loaded before is still there, and still the lines' song.
        DebugError(where, "Could not render the song: %s (0x%08x)", RenderFailureText(result),
                   static_cast<unsigned>(result));
        return false;
    }
    // The old song is let go only after a successful render, so a failed load leaves its name and
    // counts in place.
    LetSongGo();
    // Using "%s" keeps a '%' in a file name from being read as a format.
    std::snprintf(m_song, sizeof(m_song), "%s", name);
    // It plays, but not as far as the file goes; told once, here.
    if (result == VFW_S_PARTIAL_RENDER)
        DebugError(where, "The song will stop early: it goes on in another format (0x%08x)",
                   static_cast<unsigned>(result));
    return true;
}

bool EngMusicPlayer_DX9::Play()
{
    // Cleared so that a plain Play after PlayLooping no longer rewinds at the end.
    m_looping = false;
    if (!m_media_control) {
        DebugErrorCode("EngMusicPlayer_DX9::Play", 'NOSU');
        return false;
    }
    if (FAILED(m_media_control->Run())) {
        DebugErrorCode("EngMusicPlayer_DX9::Play", 'OPFA');
        return false;
    }
    return true;
}

void EngMusicPlayer_DX9::PlayLooping()
{
    // Play clears m_looping, so the flag must be set after it; looping is set even if Run failed.
    Play();
    m_looping = true;
    // The graph itself joins the song's end to its start without a gap; the
    // restart in HandleEvents then finds the song already there.
    if (m_media_control)
        m_media_control->SetLooping(true);
}

void EngMusicPlayer_DX9::Stop()
{
    m_looping = false;
    if (!m_media_control) {
        DebugErrorCode("EngMusicPlayer_DX9::Stop", 'NOSU');
        return;
    }
    m_media_control->Stop();
}

bool EngMusicPlayer_DX9::SetVolume(float volume)
{
    if (!m_basic_audio) {
        DebugErrorCode("EngMusicPlayer_DX9::SetVolume", 'NOSU');
        return false;
    }
    volume = std::min(1.0f, std::max(0.0f, volume));
    // Maps the square root of the volume onto -10000..0 hundredths of a decibel. For example, 1
    // gives 0, 0.25 gives sqrt 0.5 and so -5000 (-50 dB), and 0 gives -10000.
    long hundredths_db = static_cast<long>((1.0f - std::sqrt(volume)) * -10000.0f);
    if (FAILED(m_basic_audio->put_Volume(hundredths_db))) {
        DebugErrorCode("EngMusicPlayer_DX9::SetVolume", 'OPFA');
        return false;
    }
    return true;
}

double EngMusicPlayer_DX9::GetSongSize()
{
    if (!m_media_position) {
        DebugErrorCode("EngMusicPlayer_DX9::GetSongSize", 'NOSU');
        return 0;
    }
    REFTIME length = 0;
    // If this call fails, the 0 set above is returned.
    m_media_position->get_Duration(&length);
    return length;
}

double EngMusicPlayer_DX9::GetSongPosition()
{
    if (!m_media_position) {
        DebugErrorCode("EngMusicPlayer_DX9::GetSongPosition", 'NOSU');
        return 0;
    }
    REFTIME time = 0;
    m_media_position->get_CurrentPosition(&time);
    return time;
}

bool EngMusicPlayer_DX9::SetSongPosition(double seconds)
{
    if (!m_media_position) {
        DebugErrorCode("EngMusicPlayer_DX9::SetSongPosition", 'NOSU');
        return false;
    }
    if (FAILED(m_media_position->put_CurrentPosition(seconds))) {
        DebugErrorCode("EngMusicPlayer_DX9::SetSongPosition", 'OPFA');
        return false;
    }
    return true;
}

bool EngMusicPlayer_DX9::IsPositionBeforeEnd()
{
    if (!m_media_position)
        return false;
    REFTIME length = 0, time = 0;
    m_media_position->get_Duration(&length);
    m_media_position->get_CurrentPosition(&time);
    // Two failed reads leave both values at 0 and give false, as does a song of length 0.
    return length > time;
}

void EngMusicPlayer_DX9::HandleEvents()
{
    if (!m_media_event || !m_graph_builder || !m_media_position)
        return;
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // A timeout of 0 drains the queued events without blocking, and the loop stops when GetEvent
    // finds none left.
    while (SUCCEEDED(m_media_event->GetEvent(&code, &param1, &param2, 0))) {
        // A song cut short by damaged data is told once; it stays at its end.
        if (code == EC_ERRORABORT)
            DebugError("EngMusicPlayer_DX9::HandleEvents", "The song stopped early: %s (0x%08x)",
                       RenderFailureText(static_cast<HRESULT>(param1)), static_cast<unsigned>(param1));
        else if ((code == EC_COMPLETE || code == EC_END_OF_SEGMENT) && m_looping)
            m_media_position->put_CurrentPosition(0.0);
        else if (code == EC_STARVATION)
            Tell(m_decoder_waits, static_cast<long>(param1));
        else if (code == EC_ERROR_STILLPLAYING)
            Tell(m_damaged_rounds, 1);
        // Every fetched event's parameters are freed, including events with codes this loop
        // ignores.
        m_media_event->FreeEventParams(code, param1, param2);
    }
}

// A busy machine may starve the decoder for minutes, and a damaged song
// looping plays past its damage each time round: the first happening is
// told at once, later ones gather for a minute.
static const double THROTTLED_LINE_PERIOD = 60.0;

void EngMusicPlayer_DX9::Tell(ThrottledLine &line, long count)
{
    // Example: the first starvation with a count of 3 is logged at once. Counts of 2 arriving 10 s
    // later and 1 at 70 s are held, then logged together as 3 times in the last 70 s.
    line.count += count;
    if (!line.told || eng_main_program_time - line.since >= THROTTLED_LINE_PERIOD)
        Log(line);
}

void EngMusicPlayer_DX9::Log(ThrottledLine &line)
{
    static const char *where = "EngMusicPlayer_DX9";
    const double now = eng_main_program_time;
    // The plural depends on the count actually being written.
    const char *times = line.count == 1 ? "time" : "times";
    char text[sizeof(m_song) + 160];
    // The first line about a song has no period to name, so it leaves out "in the last".
    if (line.told)
        std::snprintf(text, sizeof(text), "The song <%s> %s: %ld %s in the last %.0f s", m_song, line.what,
                      line.count, times, now - line.since);
    else
        std::snprintf(text, sizeof(text), "The song <%s> %s: %ld %s", m_song, line.what, line.count, times);
    if (line.error)
        DebugError(where, "%s", text);
    else
        DebugInfoWithName(where, "%s", text);
    // After each write the count starts again and the period is measured from now.
    line.count = 0;
    line.since = now;
    line.told = true;
}

// Each song has lines of its own: what is not yet told of the song let go
// is told now, under its name, and the next song's first happening is told
// at once.
void EngMusicPlayer_DX9::LetSongGo()
{
    // Flushes any held count under the song's name; clearing told makes the next song's first
    // happening log at once.
    for (ThrottledLine *line : {&m_decoder_waits, &m_damaged_rounds}) {
        if (line->count > 0)
            Log(*line);
        line->told = false;
    }
    m_song[0] = 0;
}

// The pointer is the player registered in Init; Destroy unregisters it so no queued message
// reaches a destroyed player.
void EngMusicPlayer_DX9::EventCallback(void *player)
{
    if (player)
        static_cast<EngMusicPlayer_DX9 *>(player)->HandleEvents();
}
