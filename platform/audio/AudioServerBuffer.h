// The sound server's buffer for the program's own stream. SDL's pulseaudio
// driver asks the server to hold one callback of the stream; the program's
// stream is given AUDIO_OUTPUT_SERVER_MS instead (see AudioOutput.h), and
// every other stream the process makes (ALSA's pulse plug-in, when SDL plays
// through ALSA's default device) is left as its maker asked.
#pragma once

// While on, a playback stream the calling thread connects to the sound server
// is the program's own: the output turns it on around its open of the device
// through SDL's pulseaudio driver, which connects the stream on the opening
// thread, and off after it.
void AudioServerBufferMarkOwnStream(bool own);
