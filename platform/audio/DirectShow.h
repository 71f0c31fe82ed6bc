// Music: the DirectShow subset the engine uses, a filter graph that renders
// one music file (RIFF WAVE or Ogg Vorbis, told by its content) and plays it
// through our mixer. Rendering a file into a graph replaces the song it held.
// A chained Ogg song whose later link is in another format is rendered as far
// as that link, with the success code VFW_S_PARTIAL_RENDER.
//
// When a song reaches its end the graph queues EC_COMPLETE and posts the
// notify message to the notify window's queue; the song stays started,
// silent at its end, until it is stopped or moved back.
//
// A song holding damaged data that its decoder plays past (a page that
// fails its check, pages missing, the file cut inside a page: see
// AudioOggPages.h) plays on past it: the graph queues EC_ERROR_STILLPLAYING
// (param1 VFW_E_INVALID_FILE_FORMAT) as each round of it starts, when it is
// run from a stop and each time a looping song comes round; it ends at its
// length as any song does. A song that damage stops while it plays (the
// decoder fails) ends there for good: the graph queues EC_ERRORABORT (param1
// VFW_E_INVALID_FILE_FORMAT) in place of EC_COMPLETE, and the song no longer
// moves.
//
// A song that falls silent because its decoder fell behind (a dropout of
// its own, see AudioMixer.h) queues EC_STARVATION; one such event waits in
// the queue at a time, its param1 counting the mixes the song waited in
// until it is taken.
//
// A looping song (SetLooping) comes round from its last frame to its first
// in the same mix, with no gap whatever the device's buffer, and the graph
// queues EC_END_OF_SEGMENT as that join is heard. The usual answer to that
// event, moving the song to 0 while handling it (between GetEvent and
// FreeEventParams), then finds the song already there and leaves it playing.
#pragma once

#include "platform/audio/AudioCom.h"

#include <cstdint>

typedef double REFTIME;  // seconds
typedef intptr_t LONG_PTR;
typedef LONG_PTR OAHWND;
typedef const wchar_t *LPCWSTR;

#define CLSCTX_INPROC_SERVER 0x1u

#define EC_COMPLETE 0x01
#define EC_ERRORABORT 0x03
#define EC_ERROR_STILLPLAYING 0x08
#define EC_STARVATION 0x17
#define EC_END_OF_SEGMENT 0x1C

#define VFW_S_PARTIAL_RENDER ((HRESULT)0x00040242)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216)
#define VFW_E_INVALID_FILE_FORMAT ((HRESULT)0x8004022F)
#define VFW_E_NO_AUDIO_HARDWARE ((HRESULT)0x80040256)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265)

extern const GUID CLSID_FilterGraph;
extern const GUID IID_IGraphBuilder;
extern const GUID IID_IMediaControl;
extern const GUID IID_IMediaPosition;
extern const GUID IID_IBasicAudio;
extern const GUID IID_IMediaEventEx;

struct IGraphBuilder : IUnknown {
    // playlist must be null. S_OK, or VFW_S_PARTIAL_RENDER for a song that
    // ends early where it goes on in another format.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playlist) = 0;

protected:
    ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
    // Plays from the current position; fails when no song is rendered.
    virtual HRESULT Run() = 0;
    // Keeps the position.
    virtual HRESULT Stop() = 0;
    // Until the next Run or Stop, the song loops (see above); fails when no
    // song is rendered.
    virtual HRESULT SetLooping(bool looping) = 0;

protected:
    ~IMediaControl() = default;
};

struct IMediaPosition : IUnknown {
    virtual HRESULT get_Duration(REFTIME *length) = 0;
    virtual HRESULT get_CurrentPosition(REFTIME *time) = 0;
    // A time past the end is the end.
    virtual HRESULT put_CurrentPosition(REFTIME time) = 0;

protected:
    ~IMediaPosition() = default;
};

struct IBasicAudio : IUnknown {
    // Hundredths of a decibel, -10000 (silence) to 0.
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long *volume) = 0;

protected:
    ~IBasicAudio() = default;
};

struct IMediaEventEx : IUnknown {
    // Takes the oldest queued event, waiting up to timeout milliseconds
    // (negative: without limit); E_ABORT when there is none.
    virtual HRESULT GetEvent(long *code, LONG_PTR *param1, LONG_PTR *param2, long timeout) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    // From now on each queued event also posts message (wParam 0, lParam
    // instance) to window; a null window stops the messages.
    virtual HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) = 0;

protected:
    ~IMediaEventEx() = default;
};

HRESULT CoInitialize(void *reserved);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **object);
