// The program's sound through a real sound server that the test starts
// itself (pulseaudio with a null sink in a private folder), recorded from
// the sink's monitor: the main screen's song is heard; the server is killed
// and started again while the program runs, and the song is heard again
// within a few seconds, with one log line for the loss and one for the
// return, the program's stream given the server's buffer at each open. Where SDL picks the driver itself (SDL_AUDIODRIVER unset), the
// program keeps to the server's while it is away, with ALSA's default
// device opening (a sound card's stand-in) or failing, and is quiet on its
// standard error; a driver list the player set is taken as it is. A
// stopped (hung) server never holds the program's end. The benchmarks'
// heaviest play, resumed with the effects at full volume, never reaches
// full scale. (The song's gaps are SongGapE2eTest's.)
#include "bench/HeaviestPlay.h"
#include "engine/core/EngMemory.h"
#include "game/HiveWatcher.h"
#include "game/PlayNeighbours.h"
#include "game/SavedGame.h"
#include "modules/UserClass.h"
#include "platform/audio/AudioOutput.h"
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/e2e/SoundServerE2e.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace e2e;

// The program's end beside a stopped server: its sound device given about a
// second, the rest of its end as usual. Far under the forever it waited,
// and above what the sanitized program takes to save and end on a busy
// machine.
const int END_SECONDS = 10;
// The last lines of the program's log at every end it makes itself.
const char LOG_END[] = "Exited program.\n------------------------------------------------------\n";

class SoundServerE2eTest : public SoundServerE2eBase {
protected:
    static int LogCount(const std::string &text)
    {
        const std::string log = ProgramLogTail();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            count++;
        return count;
    }

    static bool LogShowsWithin(const std::string &text, double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (LogCount(text) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The player's effects at full volume, as the Sounds screen would set them.
    void SetEffectsVolume(const char *name, float volume)
    {
        UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
        ASSERT_TRUE(user.LoadUser(name, 0, nullptr, nullptr));
        user.GetInfo()->options.sounds_on = 1;
        user.GetInfo()->options.sounds_volume = volume;
        ASSERT_TRUE(user.Save(1));
        // Loading the player took it out of the settings as the one to
        // continue with.
        EngSafeStrcpy(Settings()->player_name, name, RESOLUTION_PLAYER_NAME_SIZE);
    }

    // The heaviest play laid here, headless, from the generated data, and
    // saved as the player's game, which the program offers back at start.
    static void SaveHeaviestPlay(const char *name)
    {
        std::filesystem::create_directory_symlink(HW_DATA_DIR, "Data");
        static _UserInfo player;
        std::snprintf(player.name, sizeof(player.name), "%s", name);
        play_neighbours.player_get_loaded = [] { return static_cast<const _UserInfo *>(&player); };
        ASSERT_TRUE(HiveWatcherSetup());
        ASSERT_TRUE(bench::LayHeaviestPlay());
        ASSERT_TRUE(SaveGame(0, 1));
    }

};

TEST_F(SoundServerE2eTest, TheMainSongIsHeardAgainAfterTheServerRestarts)
{
    const std::string lost = "The sound device was lost", back = "The sound device is open again";
    const std::string first = m_folder + "/first.raw", second = m_folder + "/second.raw";
    ASSERT_NO_FATAL_FAILURE(StartOnTheMainScreen(first));
    SaveShot("SoundServerMain");
    EXPECT_TRUE(SoundHeard(first, WAIT_SECONDS)) << "no song through the server; the program's log ends:\n"
                                       << ProgramLogTail();

    m_server->StopRecording();
    m_server->Kill();
    EXPECT_TRUE(LogShowsWithin(lost, WAIT_SECONDS)) << ProgramLogTail();
    ASSERT_TRUE(ProgramRunning());

    ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start again; see " << m_server->LogFile();
    ASSERT_TRUE(m_server->StartRecording(second));
    EXPECT_TRUE(SoundHeard(second, WAIT_SECONDS)) << "the song did not come back; the program's log ends:\n"
                                        << ProgramLogTail();
    EXPECT_TRUE(LogShowsWithin(back, WAIT_SECONDS)) << ProgramLogTail();
    EXPECT_EQ(1, LogCount(lost));
    EXPECT_EQ(1, LogCount(back));
    // The server's buffer was asked for at the first open and again at the
    // open after the restart (the log holds both servers' lines).
    const std::vector<TestPulseStream> streams = m_server->PlaybackStreams();
    EXPECT_EQ(2u, streams.size());
    for (const TestPulseStream &stream : streams)
        EXPECT_NEAR(AUDIO_OUTPUT_SERVER_MS, stream.target_ms, 0.5);
    ASSERT_TRUE(ProgramRunning());
    SaveShot("SoundServerBack");
    EXPECT_EQ(StopProgram(), 0);
}

// What the program finds beside the server when SDL_AUDIODRIVER is not
// set, and SDL tries its drivers in turn: the server's first, then ALSA's.
struct DriverCase {
    const char *name;
    // The program's SDL_AUDIODRIVER; null: not set.
    const char *driver;
    // The user's ALSA configuration; null: none, the system's alone (this
    // machine has no sound card, so ALSA's default fails, saying why on the
    // standard error).
    const char *asoundrc;
    // Whether the device opens while the server is away: only through a
    // driver the player named after the server's.
    bool opens_while_away;
};

void PrintTo(const DriverCase &c, std::ostream *out)
{
    *out << c.name;
}

// ALSA's default device opening, as a sound card's does.
const char NULL_DEFAULT[] = "pcm.!default { type null }\n";

const DriverCase DRIVER_CASES[] = {
    {"SdlPicksBesideAnAlsaDefaultThatOpens", nullptr, NULL_DEFAULT, false},
    {"SdlPicksBesideNoSoundCard", nullptr, nullptr, false},
    {"ThePlayersDriverListIsTakenAsItIs", "pulseaudio,alsa", NULL_DEFAULT, true},
};

class SoundServerDriverE2eTest : public SoundServerE2eTest, public testing::WithParamInterface<DriverCase> {};

// The server is killed and, after two seconds away (four tries to open the
// device again), started again.
TEST_P(SoundServerDriverE2eTest, TheSongComesBackThroughTheRestartedServerUnlessThePlayerNamedAnother)
{
    const DriverCase &c = GetParam();
    const std::string lost = "The sound device was lost", back = "The sound device is open again";
    if (c.asoundrc)
        std::ofstream(std::string(std::getenv("HOME")) + "/.asoundrc") << c.asoundrc;
    m_program_errors_file = m_folder + "/errors.txt";
    const std::string first = m_folder + "/first.raw", second = m_folder + "/second.raw";
    ASSERT_NO_FATAL_FAILURE(
        StartOnTheMainScreen(first, {c.driver ? std::string("SDL_AUDIODRIVER=") + c.driver : "SDL_AUDIODRIVER"}));
    EXPECT_TRUE(SoundHeard(first, WAIT_SECONDS)) << "no song through the server; the program's log ends:\n"
                                                 << ProgramLogTail();

    m_server->StopRecording();
    m_server->Kill();
    ASSERT_TRUE(LogShowsWithin(lost, WAIT_SECONDS)) << ProgramLogTail();
    const auto errors_before = std::filesystem::file_size(m_program_errors_file);
    // What must not happen while the server is away, watched for four tries.
    const auto away_until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (LogCount(back) == 0 && std::chrono::steady_clock::now() < away_until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(c.opens_while_away ? 1 : 0, LogCount(back)) << ProgramLogTail();
    if (!c.opens_while_away) {
        EXPECT_EQ(errors_before, std::filesystem::file_size(m_program_errors_file))
            << "the tries wrote on the standard error";
        ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start again; see " << m_server->LogFile();
        ASSERT_TRUE(m_server->StartRecording(second));
        EXPECT_TRUE(SoundHeard(second, WAIT_SECONDS)) << "the song did not come back; the program's log ends:\n"
                                                      << ProgramLogTail();
        EXPECT_TRUE(LogShowsWithin(back, WAIT_SECONDS)) << ProgramLogTail();
        EXPECT_EQ(1, LogCount(back));
    }
    EXPECT_EQ(1, LogCount(lost));
    ASSERT_TRUE(ProgramRunning());
    EXPECT_EQ(StopProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundServerDriverE2eTest, testing::ValuesIn(DRIVER_CASES),
                         [](const testing::TestParamInfo<DriverCase> &info) { return std::string(info.param.name); });

// The server stopped (SIGSTOP: it hangs, its socket open and silent) while
// the song plays: the program, asked to close as the window manager asks,
// ends within seconds as it always ends, the device it could not close
// left behind with one line in its log.
TEST_F(SoundServerE2eTest, AProgramAskedToCloseBesideAStoppedServerEndsWithinSeconds)
{
    const std::string recording = m_folder + "/song.raw";
    ASSERT_NO_FATAL_FAILURE(StartOnTheMainScreen(recording));
    EXPECT_TRUE(SoundHeard(recording, WAIT_SECONDS)) << "no song through the server; the program's log ends:\n"
                                                     << ProgramLogTail();
    m_server->StopRecording();

    m_server->Stop();
    ASSERT_TRUE(m_display->CloseLargestWindow());
    const auto asked = std::chrono::steady_clock::now();
    const int code = WaitForExit(END_SECONDS);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    m_server->Continue();
    EXPECT_EQ(0, code) << "the program did not end; its log ends:\n" << ProgramLogTail();
    const std::string log = ProgramLogTail();
    EXPECT_EQ(1, LogCount("The sound device did not close within a second; it is left behind")) << log;
    const std::string end = LOG_END;
    EXPECT_TRUE(log.size() >= end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0) << log;
    std::printf("The program ended %.2f s after it was asked to close.\n", took);
}

// Every weapon type at its top level firing on a full wave, the effects at
// full volume: twenty seconds through the server, loud, and not one sample
// at full scale.
TEST_F(SoundServerE2eTest, TheHeaviestPlayAtFullEffectsNeverReachesFullScale)
{
    const double seconds = 20;
    ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start; see " << m_server->LogFile();
    m_program_environment = m_server->ClientEnvironment();
    SeedPlayer("Ada", "GB", true);
    ASSERT_NO_FATAL_FAILURE(SetEffectsVolume("Ada", 1.0f));
    ASSERT_NO_FATAL_FAILURE(SaveHeaviestPlay("Ada"));
    ASSERT_TRUE(StartProgram());
    Screen asked;
    ASSERT_TRUE(WaitFor([&](const Screen &s) {
        asked = s;
        return MainScreenDrawn(s) && ResumeQuestionShown(s);
    }));
    Click(RESUME_YES_X, RESUME_YES_Y);
    // The play never holds still: it is on once most of the screen changed.
    ASSERT_TRUE(WaitFor([&](const Screen &s) { return ChangedShare(asked, s) > 0.3; }));
    const std::string recording = m_folder + "/play.raw";
    ASSERT_TRUE(m_server->StartRecording(recording));
    const long wanted = static_cast<long>(seconds * RATE);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds + WAIT_SECONDS);
    while (TestReadRecording(recording).size() < static_cast<size_t>(2 * wanted) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    m_server->StopRecording();
    SaveShot("SoundServerHeaviestPlay");
    ASSERT_TRUE(ProgramRunning());

    std::vector<float> samples = TestReadRecording(recording);
    ASSERT_GE(samples.size(), static_cast<size_t>(2 * wanted));
    samples.resize(static_cast<size_t>(2 * wanted));
    const long full_scale = std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= 1.0f; });
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    EXPECT_EQ(0, full_scale);
    // Loud enough that the sum needed limiting.
    EXPECT_GT(loudest, 0.5f);
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
