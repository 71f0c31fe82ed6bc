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

// The server library's client calls its own stream connect through the
// dynamic linker's global scope, where the program's definition below comes
// first: SDL (linked to the library) and ALSA's pulse plug-in (loaded by
// ALSA) both reach it. The library's PULSE_LATENCY_MSEC would give the
// server's buffer to a stream as well, but to every stream of the process and
// of every program it starts: through ALSA's plug-in, whose requests are far
// shorter than SDL's ALSA periods, the song then ran dry for most of each
// second. Only the stream marked as the program's own gets the buffer here,
// as that variable would give it; the library still applies a
// PULSE_LATENCY_MSEC the player set, over this one, so theirs wins.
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
    const pa_sample_spec *spec = own_stream && attributes ? pa_stream_get_sample_spec(stream) : nullptr;
    if (!spec || !pa_sample_spec_valid(spec))
        return library_connect(stream, device, attributes, flags, volume, sync_stream);
    // SDL leaves the rest to the server, which sizes it from the target
    // length (it asks with PA_STREAM_ADJUST_LATENCY).
    pa_buffer_attr own = *attributes;
    own.tlength = static_cast<uint32_t>(pa_usec_to_bytes(AUDIO_OUTPUT_SERVER_MS * PA_USEC_PER_MSEC, spec));
    return library_connect(stream, device, &own, flags, volume, sync_stream);
}
