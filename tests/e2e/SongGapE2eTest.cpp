// The main screen's song through a real sound server, recorded from the
// sink's monitor for eighty seconds from its first sound: not one run of
// digital silence, which the sink plays where the server ran out of the
// program's stream. Through SDL's pulseaudio driver (the program's own
// stream, given the server's buffer), and through SDL's ALSA driver, whose
// default device the system's ALSA configuration sends to the running
// server through ALSA's pulse plug-in (a stream of the plug-in's, with the
// buffer it asks for itself). It holds on a quiet machine, not beside the
// suite's other programs or the soak: its label (quiet) keeps it out of the
// whole suite's run, and `./test.sh -L quiet` runs it.
#include "platform/audio/AudioOutput.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/SoundServerE2e.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;

// A way from the program to the server.
struct SongPath {
    const char *name;
    // The program's SDL_AUDIODRIVER.
    const char *driver;
    // The name the server knows the program's stream by.
    const char *application;
    // The length of the stream the program asks the server to hold (ms),
    // or 0 where it is the plug-in's own.
    double target_ms;
};

void PrintTo(const SongPath &path, std::ostream *out)
{
    *out << path.name;
}

const SongPath SONG_PATHS[] = {
    {"ThroughTheServersDriver", "pulseaudio", "HiveWatcher", AUDIO_OUTPUT_SERVER_MS},
    {"ThroughAlsasDefaultDevice", "alsa", "ALSA plug-in [HiveWatcher]", 0},
};

class SongGapE2eTest : public SoundServerE2eBase, public testing::WithParamInterface<SongPath> {};

// A run of exact digital silence in a recording: its first frame and its
// length in frames.
struct SilentRun {
    long from;
    long frames;
};

// The runs of at least 32 frames (0.7 ms) in which both channels are
// exactly 0. The song has none of its own once it has faded in.
std::vector<SilentRun> SilentRuns(const std::vector<float> &samples)
{
    std::vector<SilentRun> runs;
    const long frames = static_cast<long>(samples.size() / 2);
    long start = -1;
    for (long f = 0; f <= frames; f++) {
        const bool silent = f < frames && samples[2 * f] == 0.0f && samples[2 * f + 1] == 0.0f;
        if (silent && start < 0)
            start = f;
        if (!silent && start >= 0) {
            if (f - start >= 32)
                runs.push_back({start, f - start});
            start = -1;
        }
    }
    return runs;
}

// Eighty seconds of the main screen's song through the server, from the
// moment it is first heard: the server never runs out of the program's
// sound, which the sink plays as digital silence, a gap a player hears.
TEST_P(SongGapE2eTest, TheMainSongPlaysEightySecondsWithoutAGap)
{
    const SongPath &path = GetParam();
    const double seconds = 80;
    const std::string recording = m_folder + "/song.raw";
    ASSERT_NO_FATAL_FAILURE(StartOnTheMainScreen(recording, {std::string("SDL_AUDIODRIVER=") + path.driver}));
    ASSERT_TRUE(SoundHeard(recording, WAIT_SECONDS)) << "no song through the server; the program's log ends:\n"
                                                     << ProgramLogTail();
    // From the first half second the song is heard in.
    std::vector<float> samples = TestReadRecording(recording);
    long heard = 0;
    while (static_cast<size_t>(2 * (heard + RATE / 2)) <= samples.size() &&
           TestRms(std::vector<float>(samples.begin() + 2 * heard, samples.begin() + 2 * (heard + RATE / 2))) <= 0.002)
        heard += RATE / 2;
    const long wanted = static_cast<long>(seconds * RATE);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + WAIT_SECONDS);
    while (TestReadRecording(recording, heard).size() < static_cast<size_t>(2 * wanted) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    m_server->StopRecording();
    ASSERT_TRUE(ProgramRunning());
    samples = TestReadRecording(recording, heard);
    ASSERT_GE(samples.size(), static_cast<size_t>(2 * wanted));
    samples.resize(static_cast<size_t>(2 * wanted));
    std::string runs;
    for (const SilentRun &run : SilentRuns(samples))
        runs += "  " + std::to_string(static_cast<double>(run.from) / RATE) + " s: " + std::to_string(run.frames) +
                " frames\n";
    EXPECT_EQ("", runs) << "silent runs in the song (from its first sound):\n"
                        << runs << "the server's underruns:\n"
                        << m_server->Underruns();
    const std::vector<TestPulseStream> streams = m_server->PlaybackStreams();
    EXPECT_EQ(1u, streams.size());
    for (const TestPulseStream &stream : streams) {
        EXPECT_EQ(path.application, stream.application);
        if (path.target_ms > 0)
            EXPECT_NEAR(path.target_ms, stream.target_ms, 0.5);
    }
    EXPECT_EQ(StopProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SongGapE2eTest, testing::ValuesIn(SONG_PATHS),
                         [](const testing::TestParamInfo<SongPath> &info) { return std::string(info.param.name); });

} // namespace
