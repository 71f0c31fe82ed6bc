// The one audio output: the mixer that sound buffers and songs play through,
// and the device that plays it. The device is opened (through SDL) when the
// first user acquires the output and closed when the last releases it.
//
// A device lost while the output is held (the sound server stopped or
// restarted) is noticed within a quarter of a second; the mixer then runs on
// into nothing at the device's pace, so songs keep their places in time and
// sounds end as they would, and the device is opened again every half second
// on a thread of its own until it comes back. Each loss and each return is
// told through the report callback. It is opened again through the driver
// SDL first opened it through, named to SDL_AudioInit (unless
// SDL_AUDIODRIVER names drivers, which SDL then takes as they are), so a
// sound server that comes back gets the sound back, and SDL never goes on
// to another driver (ALSA's card) while the server is away. No SDL hint and
// no variable of the environment is written: SDL's threads read them.
//
// The last release closes the device on a thread of its own and waits for
// that close about a second: a device whose thread hangs in a stopped
// sound server never closes, and the release then goes on without it, with
// one line through the report callback; its mixer lives until the close
// ends. Until it ends, no device is opened: a user who comes meanwhile gets
// the output as if its device were lost, and its device opens once the
// close is done.
//
// The device's mixing thread is SDL's, which raises its own priority where
// the system lets it (on Linux a nice value of -20 through setpriority, else
// whatever RealtimeKit grants). The output reads what that thread got at its
// first mix after each opening. A song's decoder thread takes the same nice
// value while it is behind (AudioOutputSetDecoderPriority: at a start, after
// a move, or when a busy machine has starved it of half its lead), so a busy
// machine starves the decoder no sooner than the mixing; with its lead it
// runs at its own, below the threads that feed the sound server, which a
// decoder at -20 would put off their cores on a starved machine. Where the
// system refuses the decoder that value, it decodes at its own, with one
// line through the report callback for each opening of the device.
//
// Tests may switch the output to manual mixing before any user exists: no
// device is opened, the test runs the mixer itself, and the mixer waits for
// songs still being decoded rather than leaving them silent.
#pragma once

class AudioMixer;

// The device's rate, and the frames of one device callback. Through the
// sound server (SDL's pulseaudio driver) SDL asks the server to hold
// exactly one callback for the stream, which made the callback size the
// whole margin a busy machine had before the server ran dry (and played
// silence in the song): 2048 frames (46 ms) left it 23 ms at worst. The
// program's stream asks the server instead to hold 70 ms
// (AudioServerBuffer.h; a PULSE_LATENCY_MSEC the player set wins), of which
// it keeps 35 to 52 ms queued, and the callbacks are short, so the program
// answers each request of the server at once and a new sound is heard as
// soon as before (about 50 ms after its request). Through another driver
// (ALSA, to a card or through its pulse plug-in to the server) the
// callbacks stay 2048 frames and the stream is as the driver makes it.
const int AUDIO_OUTPUT_RATE = 44100;
const int AUDIO_OUTPUT_CALLBACK_FRAMES = 2048;
const int AUDIO_OUTPUT_SERVER_CALLBACK_FRAMES = 512;
const int AUDIO_OUTPUT_SERVER_MS = 70;

// The shared mixer, or null when the device does not open. Called on the
// main thread.
AudioMixer *AudioOutputAcquire();
// Waits for the device's close about a second at most (see above).
void AudioOutputRelease();

// Called on the output's own thread, or a decoder's, with one line of text.
typedef void (*AudioOutputReportCB)(const char *text);
void AudioOutputSetReport(AudioOutputReportCB report);

void AudioOutputSetManualMixingForTests(bool manual, int rate);
// The mixer while the output is acquired, else null.
AudioMixer *AudioOutputGetMixer();

// The scheduling of a thread: its policy (SCHED_OTHER, SCHED_FIFO ...), its
// realtime priority under a realtime policy, and its nice value.
struct AudioThreadPriority {
    int policy;
    int realtime;
    int nice;
};

// What the device's mixing thread got: a count that grows with each reading
// (one at the first mix after each opening of the device), or 0 while no
// device is open or its thread has not mixed yet.
unsigned AudioOutputGetMixingPriority(AudioThreadPriority *priority);
// A song decoder's standing: the nice value it started with, whether it
// runs at the mixing thread's now, and the reading of that it last asked
// for (0: none).
struct AudioDecoderPriority {
    int own;
    bool raised;
    unsigned asked;
};
void AudioOutputInitDecoderPriority(AudioDecoderPriority *decoder);
// Called by a decoder thread before each block it decodes. While it is
// behind, it takes the mixing thread's nice value (never its realtime
// policy, if it has one), once for each reading of it; refused, it keeps
// its own and the refusal is told once for each opening of the device.
// Once it has its lead again it goes back to its own nice value.
void AudioOutputSetDecoderPriority(AudioDecoderPriority *decoder, bool behind);
