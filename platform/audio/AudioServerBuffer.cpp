#include "platform/audio/AudioServerBuffer.h"
#include "platform/audio/AudioOutput.h"

#include <pulse/def.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <dlfcn.h>

// Set by the output's opening thread only, around SDL's open of the device.
static thread_local bool own_stream = false;

void AudioServerBufferMarkOwnStream(bool own)
{
    own_stream = own;
}

typedef int (*ConnectPlaybackFunction)(pa_stream *, const char *, const pa_buffer_attr *, pa_stream_flags_t,
                                       const pa_cvolume *, pa_stream *);

// The program's own definition of the server library's stream connect. SDL
// and ALSA's pulse plug-in call the library through the dynamic linker's
// global scope, where this definition comes before the library's, which it
// calls in turn. Not PULSE_LATENCY_MSEC: the library gives that variable's
// buffer to every stream of the process (ALSA's plug-in too, whose short
// requests then ran the song dry against SDL's long ALSA periods) and of
// every program it starts. Only a stream connected while the output has
// marked its thread (SDL's pulseaudio driver opening the device) asks for
// AUDIO_OUTPUT_SERVER_MS, as that variable would; the library still applies
// a PULSE_LATENCY_MSEC the player set over it, so theirs wins.
extern "C" int pa_stream_connect_playback(pa_stream *stream, const char *device, const pa_buffer_attr *attributes,
                                          pa_stream_flags_t flags, const pa_cvolume *volume,
                                          pa_stream *sync_stream)
{
    static const ConnectPlaybackFunction library_connect =
        reinterpret_cast<ConnectPlaybackFunction>(dlsym(RTLD_NEXT, "pa_stream_connect_playback"));
    // The library is loaded by whoever calls here, so it is always found;
    // were it not, the connect fails as any failed connect does.
    if (!library_connect)
        return -PA_ERR_NOTSUPPORTED;
    const pa_sample_spec *format = own_stream && attributes ? pa_stream_get_sample_spec(stream) : nullptr;
    if (!format || !pa_sample_spec_valid(format))
        return library_connect(stream, device, attributes, flags, volume, sync_stream);
    // SDL leaves the rest to the server, which sizes it from the target
    // length (it asks with PA_STREAM_ADJUST_LATENCY).
    pa_buffer_attr own = *attributes;
    own.tlength = static_cast<uint32_t>(pa_usec_to_bytes(AUDIO_OUTPUT_SERVER_MS * PA_USEC_PER_MSEC, format));
    return library_connect(stream, device, &own, flags, volume, sync_stream);
}
