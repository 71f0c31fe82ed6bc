// The music player: one song at a time, rendered from a music file (RIFF
// WAVE or Ogg Vorbis), played once or looping, with its volume, length and
// position. Several players may play at once. Main thread only.
//
// The song's end arrives as a WM_MUSIC_EVENT window message; the main
// window's procedure passes it to the callback this player sets on the window
// in Init (EngWindow::SetMusicEventCB), which restarts a looping song. A
// song that damaged data stops early is logged once there and stays at its
// end. Loading a song only opens it and reads its headers; it is decoded
// while it plays, on a thread of its own (platform/audio/AudioVorbisStream.h).
// A song that falls silent because that thread fell behind (a machine too
// busy to give it a core) is logged as well, naming the song's file: the
// song's first such wait at once, later ones at most once a minute with
// their count, and the count not yet told when the player lets the song go
// (Destroy, or another song loaded in its place). A song holding damaged
// data that it plays past (a hole, or its file cut short) is logged in the
// same way, for each round of it that starts.
#pragma once

#include "platform/audio/DirectShow.h"
#include "platform/win32/Win32Files.h"

class EngMusicPlayer_DX9 {
public:
    EngMusicPlayer_DX9();
    ~EngMusicPlayer_DX9();
    EngMusicPlayer_DX9(const EngMusicPlayer_DX9 &) = delete;
    EngMusicPlayer_DX9 &operator=(const EngMusicPlayer_DX9 &) = delete;

    bool Init();
    // Replaces any song loaded before.
    bool LoadSong(const char *file);
    bool LoadSong(const wchar_t *file);
    bool Play();
    void PlayLooping();
    void Stop();
    // 0..1, on a square-root curve.
    bool SetVolume(float volume);
    double GetSongSize();      // seconds
    double GetSongPosition();  // seconds
    bool SetSongPosition(double seconds);
    bool IsPositionBeforeEnd();
    void HandleEvents();
    static void EventCallback(void *player);
    void Destroy();

    IGraphBuilder *m_graph_builder;
    IMediaControl *m_media_control;
    IMediaPosition *m_media_position;
    IBasicAudio *m_basic_audio;
    IMediaEventEx *m_media_event;
    bool m_looping;
    // The loaded song's file as the caller named it (cut to size), for the log.
    char m_song[MAX_PATH];
    // A line of the log about something that keeps happening to the song:
    // what the song did, the happenings not yet logged, when the last line
    // about them was written (the program's time), and whether one was.
    struct ThrottledLine {
        const char *what;
        bool error;
        long count;
        double since;
        bool told;
    };
    ThrottledLine m_decoder_waits;  // the mixes the song waited for its decoder in
    ThrottledLine m_damaged_rounds; // the rounds of the song that play past damaged data

private:
    bool RenderSong(const wchar_t *file, const char *name);
    void LetSongGo();
    void Tell(ThrottledLine &line, long count);
    void Log(ThrottledLine &line);
};
