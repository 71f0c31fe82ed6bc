// Wave and Ogg files: a song rendered into the music graph as the music
// player renders it (its kind told by its first bytes), played on a mixer
// run by hand and moved in as the player moves it: to half its length (where
// the game puts the main song back at its stored place), to a time the
// input's last bytes choose (up to a little past the end), and, looping or
// played once as those bytes say, on across its end. The mixer waits for
// the song's decoder as a test's does, so each move is decoded to. The
// corpus holds damaged songs (pages out of order, a page failing its
// check), small songs of short pages played past their damage (a middle
// page failing its check or missing, the last page failing its check, the
// file cut 100 bytes short or inside a middle page), a chained song whose
// last link is of another format, songs with bytes outside their pages (a
// tag before, a tag or zeros after, junk between links, tags holding false
// pages), and a song of thirteen minutes.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DirectShow.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

const int mix_frames = 4096;

void Mix()
{
    static float out[2 * mix_frames];
    if (AudioMixer *mixer = AudioOutputGetMixer())
        mixer->Mix(out, mix_frames);
}

void PlayAndMove(IGraphBuilder *graph, uint32_t choice)
{
    IMediaControl *control = nullptr;
    IMediaPosition *position = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void **>(&control));
    graph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void **>(&position));
    if (control && position) {
        REFTIME length = 0, time = 0;
        position->get_Duration(&length);
        control->Run();
        control->SetLooping(choice & 1);
        const double times[] = {
            length / 2,
            (length + 1.0) * (choice >> 1) / (UINT32_MAX >> 1),
            length - static_cast<double>(mix_frames / 2) / AUDIO_OUTPUT_RATE,
        };
        for (double at : times) {
            position->put_CurrentPosition(at);
            Mix();
            position->get_CurrentPosition(&time);
        }
    }
    if (position)
        position->Release();
    if (control)
        control->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetup();
    // No device: the mixer is run here, as the device's callback runs it.
    AudioOutputSetManualMixingForTests(true, AUDIO_OUTPUT_RATE);
    FuzzWriteFile("song", data, size);
    uint32_t choice = 0;
    for (size_t i = size >= 4 ? size - 4 : 0; i < size; i++)
        choice = choice << 8 | data[i];
    IGraphBuilder *graph = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void **>(&graph));
    if (graph) {
        if (SUCCEEDED(graph->RenderFile(L"song", nullptr)))
            PlayAndMove(graph, choice);
        graph->Release();
    }
    FuzzEndInput();
    return 0;
}
