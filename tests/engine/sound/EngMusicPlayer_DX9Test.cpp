// The music player over the mixer run by hand: set-up and its window, songs
// loaded and replaced, three songs at once at their own volumes, moving in a
// song, the end of a song travelling as a window message to the player, a
// looping song coming round sample for sample whatever the callback size,
// the one line for each song refused or ending early, songs damaged or cut
// (the game's main song among them) played as libvorbisfile plays them with
// their line, which names the song's file, and the log's lines for a song
// that waits for its decoder.
#include "engine/sound/EngMusicPlayer_DX9.h"
#include "engine/core/EngDebug.h"
#include "engine/runtime/EngMain.h"
#include "engine/sound/EngSound.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSources.h"
#include "platform/audio/AudioVorbisStream.h"
#include "platform/win32/Win32Messages.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/fixtures/audio/TestHeldDecoders.h"
#include "tests/engine/runtime/RuntimeTestSupport.h"
#include "tests/support/TestHooks.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

const int rate = 44100;

void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The main window's handling of its queue: each music message goes through
// the window procedure to the music player's callback. Returns the number of
// music messages.
int PumpMusicMessages()
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_MUSIC_EVENT, WM_MUSIC_EVENT, PM_REMOVE)) {
        EXPECT_EQ(EngSoundGetMainWindow(), msg.hwnd);
        DispatchMessageA(&msg);
        count++;
    }
    return count;
}

// One mix of the shared output, as the device's callback makes it.
std::vector<float> MixOutput(int frames)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    AudioMixer *mixer = AudioOutputGetMixer();
    if (mixer)
        mixer->Mix(out.data(), frames);
    return out;
}

// The sound modules as at start, with a main window on the headless desktop
// and the real clock.
std::unique_ptr<HeadlessMainWindow> ResetWithMainWindow()
{
    ResetRuntimeForTest();
    VirtualClock::Remove();
    EngSoundResetForTests();
    return std::make_unique<HeadlessMainWindow>();
}

class EngMusicPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        main_window = ResetWithMainWindow();
        AudioOutputSetManualMixingForTests(true, rate);
        DrainMessages();
    }

    void TearDown() override
    {
        EngSoundResetForTests();
        main_window.reset();
        EXPECT_EQ(nullptr, AudioOutputGetMixer());
        AudioOutputSetManualMixingForTests(false, 0);
        DrainMessages();
    }

    std::unique_ptr<HeadlessMainWindow> main_window;

    static std::vector<float> Mix(int frames) { return MixOutput(frames); }

    static long Volume(EngMusicPlayer_DX9 &player)
    {
        long volume = 1;
        EXPECT_EQ(S_OK, player.m_basic_audio->get_Volume(&volume));
        return volume;
    }
};

TEST_F(EngMusicPlayerTest, InitNeedsTheWindowAndKeepsAGraphItHas)
{
    EngMusicPlayer_DX9 player;
    main_window.reset();
    EXPECT_FALSE(player.Init());
    EXPECT_TRUE(LogHas(" <ERROR>  ( EngMusicPlayer_DX9::Init )    No window"));
    EXPECT_EQ(nullptr, player.m_graph_builder);
    EXPECT_EQ(nullptr, player.m_media_event);

    main_window = std::make_unique<HeadlessMainWindow>();
    ASSERT_TRUE(player.Init());
    ASSERT_TRUE(player.m_graph_builder && player.m_media_control && player.m_media_position &&
                player.m_basic_audio && player.m_media_event);
    IGraphBuilder *graph = player.m_graph_builder;
    DebugClearLogs();
    EXPECT_TRUE(player.Init());
    EXPECT_TRUE(LogHas("EngMusicPlayer_DX9::Init > Already setup."));
    EXPECT_EQ(graph, player.m_graph_builder);
    EXPECT_FALSE(player.m_looping);

    player.Destroy();
    EXPECT_EQ(nullptr, player.m_graph_builder);
    EXPECT_EQ(nullptr, player.m_basic_audio);
}

TEST_F(EngMusicPlayerTest, OperationsWithoutASongReportNotSetup)
{
    EngMusicPlayer_DX9 player;
    EXPECT_FALSE(player.Play());
    player.Stop();
    EXPECT_FALSE(player.SetVolume(1));
    EXPECT_EQ(0.0, player.GetSongSize());
    EXPECT_EQ(0.0, player.GetSongPosition());
    EXPECT_FALSE(player.SetSongPosition(1));
    EXPECT_FALSE(player.IsPositionBeforeEnd());
    for (const char *where : {"Play", "Stop", "SetVolume", "GetSongSize", "GetSongPosition", "SetSongPosition"})
        EXPECT_TRUE(LogHas(std::string("( EngMusicPlayer_DX9::") + where + " )    Not setup.")) << where;

    EXPECT_FALSE(player.LoadSong(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(player.LoadSong(""));
    EXPECT_FALSE(player.LoadSong(L""));
    EXPECT_TRUE(LogHas("( EngMusicPlayer_DX9::LoadSong )    Bad parameters."));

    // Set up, but with no song to play.
    ASSERT_TRUE(player.Init());
    EXPECT_FALSE(player.Play());
    EXPECT_TRUE(LogHas("( EngMusicPlayer_DX9::Play )    Operation failed."));
    EXPECT_FALSE(player.LoadSong("missing.ogg"));
    EXPECT_TRUE(LogHas("( EngMusicPlayer_DX9::LoadSong )    Could not render the song: file not found"));
}

TEST_F(EngMusicPlayerTest, LoadsOggByContentAndASecondSongReplacesTheFirst)
{
    std::filesystem::create_directories("Music");
    ASSERT_TRUE(TestWriteOggVorbis("Music/song.dat", 2, rate, TestSine(330, 0.4, rate * 2, 2, rate)));
    ASSERT_TRUE(TestWriteConstantWave("Music/short.dat", 8192, rate / 2, 1, rate));
    EngMusicPlayer_DX9 player;
    ASSERT_TRUE(player.LoadSong("Music\\song.dat"));
    EXPECT_DOUBLE_EQ(2.0, player.GetSongSize());
    player.PlayLooping();
    EXPECT_TRUE(player.m_looping);
    Mix(1000);

    DebugClearLogs();
    ASSERT_TRUE(player.LoadSong(L"Music/short.dat"));
    EXPECT_DOUBLE_EQ(0.5, player.GetSongSize());
    EXPECT_EQ(1, AudioOutputGetMixer()->GetVoiceCount());
    player.Play();
    EXPECT_FALSE(player.m_looping);
    EXPECT_FLOAT_EQ(0.25f, Mix(10)[0]);
}

TEST_F(EngMusicPlayerTest, ThreeSongsPlayAtOnceEachAtItsOwnVolume)
{
    ASSERT_TRUE(TestWriteConstantWave("main.wav", 16384, rate, 2, rate));      // 0.5
    ASSERT_TRUE(TestWriteConstantWave("over.wav", 8192, rate, 2, rate));       // 0.25
    ASSERT_TRUE(TestWriteConstantWave("won.wav", -16384, rate, 1, rate));      // -0.5
    EngMusicPlayer_DX9 main, over, won;
    ASSERT_TRUE(main.LoadSong("main.wav"));
    ASSERT_TRUE(over.LoadSong("over.wav"));
    ASSERT_TRUE(won.LoadSong("won.wav"));

    // The volume curve: (1 - sqrt(x)) x -10000, x kept within 0..1.
    struct {
        float volume;
        long hundredths_db;
    } table[] = {{1.0f, 0}, {0.25f, -5000}, {0.5625f, -2500}, {0.0f, -10000}, {-1.0f, -10000}, {4.0f, 0}};
    for (const auto &row : table) {
        EXPECT_TRUE(main.SetVolume(row.volume));
        EXPECT_EQ(row.hundredths_db, Volume(main)) << row.volume;
    }

    ASSERT_TRUE(main.SetVolume(1.0f));    // gain 1
    ASSERT_TRUE(over.SetVolume(0.5625f)); // gain 0.0562
    ASSERT_TRUE(won.SetVolume(0.25f));    // gain 0.00316
    main.PlayLooping();
    over.PlayLooping();
    won.PlayLooping();
    const float main_level = 0.5f, over_level = 0.25f * 0.0562341f, won_level = -0.5f * 0.0031623f;
    std::vector<float> all = Mix(100);
    EXPECT_NEAR(main_level + over_level + won_level, all[0], 0.0001f);
    EXPECT_NEAR(main_level + over_level + won_level, all[199], 0.0001f);

    main.Stop();
    EXPECT_NEAR(over_level + won_level, Mix(100)[0], 0.0001f);
    over.Stop();
    EXPECT_NEAR(won_level, Mix(100)[0], 0.0001f);
    // Each went on from where it was stopped.
    main.Play();
    EXPECT_NEAR(100.0 / rate, main.GetSongPosition(), 1e-9);
}

TEST_F(EngMusicPlayerTest, MovesInASongAndReadsThePositionBack)
{
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.5, rate * 2, 2, rate)));
    EngMusicPlayer_DX9 player;
    ASSERT_TRUE(player.LoadSong("song.ogg"));
    ASSERT_TRUE(player.SetSongPosition(1.5));
    EXPECT_NEAR(1.5, player.GetSongPosition(), 1e-6);
    ASSERT_TRUE(player.Play());
    Mix(rate / 4);
    EXPECT_NEAR(1.75, player.GetSongPosition(), 1e-6);
    EXPECT_TRUE(player.IsPositionBeforeEnd());
    EXPECT_FALSE(player.SetSongPosition(-2.0));
    EXPECT_TRUE(LogHas("( EngMusicPlayer_DX9::SetSongPosition )    Operation failed."));
    ASSERT_TRUE(player.SetSongPosition(0.25));
    EXPECT_NEAR(0.25, player.GetSongPosition(), 1e-6);
}

// A song of distinct, never silent frames, written as a stereo wave file;
// returns what the mixer makes of it (S16 to float).
std::vector<float> WriteRampSong(const std::string &name, int frames)
{
    std::vector<int16_t> samples;
    std::vector<float> heard;
    // Within half of full scale, where the mixer passes a sum as it is.
    for (int i = 0; i < frames; i++) {
        int16_t left = static_cast<int16_t>(i % 16000 + 1);
        int16_t right = static_cast<int16_t>(-((i * 7) % 16000) - 1);
        samples.push_back(left);
        samples.push_back(right);
        heard.push_back(left / 32768.0f);
        heard.push_back(right / 32768.0f);
    }
    TestWave wave;
    wave.channels = 2;
    wave.data = TestPcm16(samples);
    EXPECT_TRUE(TestWriteFile(name, TestWaveBytes(wave)));
    return heard;
}

// An Ogg song and what its decoder gives, frame for frame.
std::vector<float> WriteOggSong(const std::string &name, int frames)
{
    // Within half of full scale, where the mixer passes a sum as it is.
    std::vector<float> tone = TestSine(523.25, 0.25, static_cast<size_t>(frames), 2, rate);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] += 0.15f;  // never silent
    EXPECT_TRUE(TestWriteOggVorbis(name, 2, rate, tone));
    std::unique_ptr<AudioSource> source;
    EXPECT_EQ(AOR_OK, AudioOpenVorbisFile(std::fopen(name.c_str(), "rb"), &source));
    std::vector<float> heard;
    if (!source)
        return heard;
    std::vector<int16_t> block(2 * 4096);
    long got;
    while (source->WaitReady() && (got = source->Read(block.data(), 4096)) > 0) {
        for (long i = 0; i < 2 * got; i++)
            heard.push_back(block[static_cast<size_t>(i)] / 32768.0f);
    }
    return heard;
}

// The device's callbacks of a given size, with the main thread's handling
// of the music messages between them; returns what was heard and counts the
// messages.
std::vector<float> PlayCallbacks(int frames, int callback, int *messages)
{
    std::vector<float> heard;
    for (int done = 0; done < frames; done += callback) {
        std::vector<float> part = MixOutput(std::min(callback, frames - done));
        heard.insert(heard.end(), part.begin(), part.end());
        *messages += PumpMusicMessages();
    }
    return heard;
}

// The first frame (stereo pair) where heard differs from the song played
// from its start, over and over when looping; -1 when none does.
long FirstDifference(const std::vector<float> &heard, const std::vector<float> &song, bool looping)
{
    for (size_t i = 0; i < heard.size(); i++) {
        float expected = looping || i < song.size() ? song[i % song.size()] : 0.0f;
        if (std::fabs(heard[i] - expected) > 1e-6f)
            return static_cast<long>(i / 2);
    }
    return -1;
}

TEST_F(EngMusicPlayerTest, ALoopingSongComesRoundWithoutAGapAndASongPlayedOnceStopsAtItsEnd)
{
    std::filesystem::create_directories("Loops");
    struct Case {
        const char *name;
        int frames;
        int callback;
        bool ogg;
    } cases[] = {
        {"Loops/whole.wav", 4096, 1024, false},   // a multiple of the callback
        {"Loops/part.wav", 5000, 1024, false},    // the join inside a callback
        {"Loops/short.wav", 700, 1024, false},    // a join in every callback
        {"Loops/part.wav", 5000, 2048, false},
        {"Loops/song.ogg", 6000, 1024, true},     // the decoder moved back to its start
        // longer than the decoder keeps ahead
        {"Loops/long.ogg", 3 * AUDIO_STREAM_AHEAD_SECONDS * rate + 777, 2048, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " in callbacks of " << c.callback);
        std::vector<float> song = c.ogg ? WriteOggSong(c.name, c.frames) : WriteRampSong(c.name, c.frames);
        ASSERT_EQ(static_cast<size_t>(2 * c.frames), song.size());
        EngMusicPlayer_DX9 player;
        ASSERT_TRUE(player.LoadSong(c.name));
        ASSERT_TRUE(player.SetVolume(1.0f));
        player.PlayLooping();
        const int total = 3 * c.frames + 1500;
        int messages = 0;
        std::vector<float> heard = PlayCallbacks(total, c.callback, &messages);
        EXPECT_EQ(-1, FirstDifference(heard, song, true));
        // One end message for each time round, each restart already done.
        EXPECT_EQ(total / c.frames, messages);
        EXPECT_NEAR(static_cast<double>(total % c.frames) / rate, player.GetSongPosition(), 1e-9);
        EXPECT_TRUE(player.IsPositionBeforeEnd());

        // Played once, the song stops at its end and stays there.
        ASSERT_TRUE(player.SetSongPosition(0.0));
        ASSERT_TRUE(player.Play());
        messages = 0;
        heard = PlayCallbacks(2 * c.frames + 1500, c.callback, &messages);
        EXPECT_EQ(-1, FirstDifference(heard, song, false));
        EXPECT_EQ(1, messages);
        EXPECT_DOUBLE_EQ(static_cast<double>(c.frames) / rate, player.GetSongPosition());
        EXPECT_FALSE(player.IsPositionBeforeEnd());
    }
}

// As the game starts a song at its stored place (the main song put back
// where it was): loaded, played looping and moved there; a player whose
// song does not load is let go.
bool StartAtPlace(EngMusicPlayer_DX9 &player, const char *file, double place)
{
    if (!player.LoadSong(file)) {
        player.Destroy();
        return false;
    }
    player.PlayLooping();
    return player.SetSongPosition(player.GetSongSize() * place);
}

// An Ogg file's bytes with one of its pages removed, cut short by half its
// body, or put after the page that followed it.
enum PageChange { PAGE_MISSING, PAGE_CUT, PAGE_SWAPPED };

std::vector<uint8_t> WithPageChanged(const std::string &bytes, size_t page, PageChange change)
{
    const std::vector<size_t> starts = TestOggPageStarts(bytes);
    const std::string before = bytes.substr(0, starts[page]),
                      it = bytes.substr(starts[page], starts[page + 1] - starts[page]),
                      next = bytes.substr(starts[page + 1], starts[page + 2] - starts[page + 1]),
                      after = bytes.substr(starts[page + 2]);
    std::string changed;
    switch (change) {
    case PAGE_MISSING:
        changed = before + next + after;
        break;
    case PAGE_CUT: {
        const size_t body = it.size() - 27 - static_cast<uint8_t>(it[26]);
        changed = before + it.substr(0, it.size() - body / 2) + next + after;
        break;
    }
    case PAGE_SWAPPED:
        changed = before + next + it + after;
        break;
    }
    return std::vector<uint8_t>(changed.begin(), changed.end());
}

// What libvorbisfile alone plays of a file, as the mixer makes it heard at
// full volume (S16 to float).
std::vector<float> DecoderFrames(const std::string &file)
{
    std::vector<float> frames;
    for (int16_t sample : TestVorbisfileSamples(file))
        frames.push_back(sample / 32768.0f);
    return frames;
}

// The line a damaged song's rounds leave, naming its file as it was loaded;
// times is what follows the count ("1 time", "2 times in the last 0 s").
std::string DamageTold(const std::string &file, const std::string &times = "1 time")
{
    return ErrorLine("EngMusicPlayer_DX9", "The song <" + file + "> played on past damaged data: " + times);
}

// Pages missing or cut short, or the file cut inside its last page: the
// song plays looping as libvorbisfile plays it, round twice, with one line.
// A song is refused with its line where its headers' page is damaged, a
// page of another stream comes inside it, or its pages come out of order.
TEST_F(EngMusicPlayerTest, ASongWithPagesMissingOrCutPlaysAndOneOutOfOrderOrInterleavedIsRefused)
{
    ASSERT_TRUE(TestWriteOggVorbis("whole.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    ASSERT_TRUE(TestWriteOggVorbis("other.ogg", 2, rate, TestSine(660, 0.3, rate, 2, rate), 77));
    const std::string whole = ReadWhole("whole.ogg");
    ASSERT_LE(5u, TestOggPageStarts(whole).size() - 1);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool refused;
    } cases[] = {
        {"its first page of sound missing", WithPageChanged(whole, 2, PAGE_MISSING), false},
        {"its first page of sound cut short", WithPageChanged(whole, 2, PAGE_CUT), false},
        {"the file cut within its last page", std::vector<uint8_t>(whole.begin(), whole.end() - 100), false},
        {"its headers' page damaged", TestWithOggPageDamaged(whole, 0), true},
        // The decoder's place would go back and forth, past the song's length.
        {"its first two pages of sound out of order", WithPageChanged(whole, 2, PAGE_SWAPPED), true},
        {"a page of another stream inside it", TestWithOggPageOfAnotherStream(whole, ReadWhole("other.ogg"), 3), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("damaged.ogg", c.bytes));
        EngMusicPlayer_DX9 player;
        DebugClearLogs();
        if (c.refused) {
            EXPECT_FALSE(player.LoadSong("damaged.ogg"));
            EXPECT_EQ(std::vector<std::string>{ErrorLine("EngMusicPlayer_DX9::LoadSong",
                                                         "Could not render the song: damaged file (0x8004022f)")},
                      StoredLines());
            continue;
        }
        const std::vector<float> decoded = DecoderFrames("damaged.ogg");
        ASSERT_FALSE(decoded.empty());
        ASSERT_TRUE(player.LoadSong("damaged.ogg"));
        ASSERT_TRUE(player.SetVolume(1.0f));
        player.PlayLooping();
        EXPECT_LE(decoded.size() / 2, static_cast<size_t>(std::lround(player.GetSongSize() * rate)));
        int messages = 0;
        std::vector<float> heard = PlayCallbacks(static_cast<int>(decoded.size()) + 1000, 2048, &messages);
        EXPECT_EQ(-1, FirstDifference(heard, decoded, true));
        // The start's message, then at each join the join's and the round's.
        EXPECT_EQ(1 + 2 * 2, messages);
        EXPECT_DOUBLE_EQ(1000.0 / rate, player.GetSongPosition());
        EXPECT_EQ(std::vector<std::string>{DamageTold("damaged.ogg")}, StoredLines());
        // The rounds after the first gather, told when the player lets the song go.
        player.Destroy();
        ASSERT_EQ(2u, StoredLines().size());
        EXPECT_EQ(DamageTold("damaged.ogg", "2 times in the last 0 s"), StoredLines()[1]);
    }
}

// The damage line names the song that played it, whichever way it was
// loaded: what a song replaced still owed is told under its own name when
// the next one takes its place (a song refused in between leaves it
// playing, and its name on the line), and the next song's first round is
// told at once under the next name.
TEST_F(EngMusicPlayerTest, TheDamageLineNamesTheSongThatPlayedPastTheDamage)
{
    std::filesystem::create_directories("Music");
    ASSERT_TRUE(TestWriteOggVorbis("whole.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    const std::vector<uint8_t> damaged = WithPageChanged(ReadWhole("whole.ogg"), 2, PAGE_MISSING);
    // The second's name holds a character the log shows as its 1252 byte.
    ASSERT_TRUE(TestWriteFile("Music/first.ogg", damaged));
    ASSERT_TRUE(TestWriteFile("Music/second-\xC3\xA9.ogg", damaged));
    const long round = static_cast<long>(DecoderFrames("Music/first.ogg").size() / 2);
    ASSERT_GT(round, 0);
    const std::string first = "Music\\first.ogg", second = "Music/second-\xE9.ogg";
    // The lines the log stores, less a loading player's note that it is set up.
    const auto errors = [] {
        std::vector<std::string> lines = StoredLines();
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string &line) { return line.find("<ERROR>") == std::string::npos; }),
                    lines.end());
        return lines;
    };

    EngMusicPlayer_DX9 player;
    DebugClearLogs();
    eng_main_program_time = 100.0;
    ASSERT_TRUE(player.LoadSong(first.c_str()));
    player.PlayLooping();
    int messages = 0;
    PlayCallbacks(static_cast<int>(round + 1000), 2048, &messages);
    std::vector<std::string> lines{DamageTold(first)};
    EXPECT_EQ(lines, errors());

    eng_main_program_time = 105.0;
    EXPECT_FALSE(player.LoadSong("Music\\missing.ogg"));
    lines.push_back(
        ErrorLine("EngMusicPlayer_DX9::LoadSong", "Could not render the song: file not found (0x80040216)"));
    EXPECT_EQ(lines, errors());

    // The second round, not yet told, is the first song's.
    eng_main_program_time = 112.0;
    ASSERT_TRUE(player.LoadSong(L"Music/second-\u00e9.ogg"));
    lines.push_back(DamageTold(first, "1 time in the last 12 s"));
    EXPECT_EQ(lines, errors());

    player.PlayLooping();
    PlayCallbacks(static_cast<int>(round + 1000), 2048, &messages);
    lines.push_back(DamageTold(second));
    EXPECT_EQ(lines, errors());

    eng_main_program_time = 130.0;
    player.Destroy();
    lines.push_back(DamageTold(second, "1 time in the last 18 s"));
    EXPECT_EQ(lines, errors());
}

TEST_F(EngMusicPlayerTest, ADamagedSongIsRefusedWithOneLineAndTheMusicPlaysOn)
{
    std::filesystem::create_directories("Music");
    std::vector<float> song = WriteOggSong("Music/good.dat", 2 * rate);
    ASSERT_TRUE(TestWriteOggVorbis("other.ogg", 2, rate, TestSine(660, 0.3, rate, 2, rate), 77));
    ASSERT_TRUE(TestWriteFile("Music/damaged.dat",
                              TestWithOggPageOfAnotherStream(ReadWhole("Music/good.dat"), ReadWhole("other.ogg"), 2)));
    const std::string refused =
        ErrorLine("EngMusicPlayer_DX9::LoadSong", "Could not render the song: damaged file (0x8004022f)");

    EngMusicPlayer_DX9 player;
    DebugClearLogs();
    EXPECT_FALSE(StartAtPlace(player, "Music\\damaged.dat", 0.5));
    Mix(rate / 10);
    EXPECT_EQ(std::vector<std::string>{refused}, StoredLines());

    // Played and moved to half its length all the same, the refused song
    // leaves nothing to play: each call fails on its own.
    EngMusicPlayer_DX9 careless;
    DebugClearLogs();
    EXPECT_FALSE(careless.LoadSong("Music\\damaged.dat"));
    careless.PlayLooping();
    EXPECT_FALSE(careless.SetSongPosition(careless.GetSongSize() * 0.5));
    Mix(rate / 10);
    EXPECT_EQ((std::vector<std::string>{refused, ErrorLine("EngMusicPlayer_DX9::Play", "Operation failed."),
                                        ErrorLine("EngMusicPlayer_DX9::SetSongPosition", "Operation failed.")}),
              StoredLines());

    // The next song plays from the place it is moved to.
    ASSERT_TRUE(StartAtPlace(player, "Music\\good.dat", 0.5));
    ASSERT_TRUE(player.SetVolume(1.0f));
    std::vector<float> heard = Mix(rate / 10);
    EXPECT_EQ(-1, FirstDifference(heard, std::vector<float>(song.begin() + 2 * rate, song.end()), false));
    EXPECT_NEAR(1.1, player.GetSongPosition(), 1e-6);
}

TEST_F(EngMusicPlayerTest, AnOggSongMovedToHalfItsLengthPlaysOnFromThereAndComesRoundSampleForSample)
{
    // Moved to the nearest frame.
    const int frames = 3 * AUDIO_STREAM_AHEAD_SECONDS * rate + 777, half = frames / 2 + 1;
    std::vector<float> song = WriteOggSong("half.ogg", frames);
    ASSERT_EQ(2u * frames, song.size());
    // From half the length on, then the whole song again, and again.
    std::vector<float> expected(song.begin() + 2 * half, song.end());
    for (int pass = 0; pass < 2; pass++)
        expected.insert(expected.end(), song.begin(), song.end());
    expected.resize(expected.size() - 2000);

    EngMusicPlayer_DX9 player;
    ASSERT_TRUE(player.LoadSong("half.ogg"));
    ASSERT_TRUE(player.SetVolume(1.0f));
    player.PlayLooping();
    ASSERT_TRUE(player.SetSongPosition(player.GetSongSize() / 2));
    EXPECT_DOUBLE_EQ(static_cast<double>(half) / rate, player.GetSongPosition());
    int messages = 0;
    std::vector<float> heard = PlayCallbacks(static_cast<int>(expected.size() / 2), 2048, &messages);
    EXPECT_EQ(-1, FirstDifference(heard, expected, false));
    EXPECT_EQ(2, messages);
}

// A page's granule position: the song's frames up to its end.
long GranuleOfPage(const std::string &bytes, size_t page)
{
    const size_t at = TestOggPageStarts(bytes)[page];
    int64_t granule = 0;
    for (int i = 7; i >= 0; i--)
        granule = granule << 8 | static_cast<uint8_t>(bytes[at + 6 + static_cast<size_t>(i)]);
    return static_cast<long>(granule);
}

// The game's main song damaged or cut as a file is by a bad disk or an
// interrupted copy, played looping as the game plays it, round more than
// once: each round is heard as libvorbisfile alone plays the file, a page's
// hole at most short of the song's own length (which its pages give), the
// loop comes round at that length, its place stays the song's own past a
// hole, and one line tells of the damage.
TEST_F(EngMusicPlayerTest, TheMainSongDamagedOrCutPlaysOnAsTheDecoderPlaysItAndComesRound)
{
    const std::string whole = ReadWhole(std::filesystem::path(HW_DATA_DIR) / "1595.dat");
    const std::vector<size_t> starts = TestOggPageStarts(whole);
    const size_t pages = starts.size() - 1, middle = pages / 2;
    ASSERT_LE(100u, pages);
    // The most frames a page of it ends, and a long block's more that a hole
    // may take of the packet running into the next page.
    long page_frames = 0;
    for (size_t page = 3; page < pages; page++)
        page_frames = std::max(page_frames, GranuleOfPage(whole, page) - GranuleOfPage(whole, page - 1));
    const long hole_most = page_frames + 2048;
    const long all = GranuleOfPage(whole, pages - 1);
    ASSERT_GT(all, 60L * rate);
    const std::string cut_middle = whole.substr(0, starts[middle] + (starts[middle + 1] - starts[middle]) / 2);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        long length;    // what its pages give
        bool hole_inside;  // the decoder skips frames within it; else it ends where its whole pages do
    } cases[] = {
        {"its last page damaged", TestWithOggPageDamaged(whole, pages - 1), GranuleOfPage(whole, pages - 2), false},
        {"cut 100 bytes short", std::vector<uint8_t>(whole.begin(), whole.end() - 100),
         GranuleOfPage(whole, pages - 2), false},
        {"cut in the middle of a page", std::vector<uint8_t>(cut_middle.begin(), cut_middle.end()),
         GranuleOfPage(whole, middle - 1), false},
        {"a middle page damaged", TestWithOggPageDamaged(whole, middle), all, true},
        {"a middle page missing", WithPageChanged(whole, middle, PAGE_MISSING), all, true},
    };
    std::filesystem::create_directories("Data");
    const float gain = AudioVoice::GainOfVolume(-2500);  // SetVolume(0.5625): no loud sum to limit
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("Data/1595.dat", c.bytes));
        const std::vector<int16_t> decoded = TestVorbisfileSamples("Data/1595.dat");
        const long round = static_cast<long>(decoded.size() / 2);
        ASSERT_GT(round, 0);
        EngMusicPlayer_DX9 player;
        DebugClearLogs();
        ASSERT_TRUE(player.LoadSong("Data\\1595.dat"));
        ASSERT_TRUE(player.SetVolume(0.5625f));
        player.PlayLooping();
        EXPECT_DOUBLE_EQ(static_cast<double>(c.length) / rate, player.GetSongSize());
        // Frames heard each round: libvorbisfile's, within a page's hole of the song's own.
        EXPECT_LE(round, c.length);
        EXPECT_LE(c.length - round, c.hole_inside ? hole_most : 0);
        std::printf("[ measured ] %s: the song's own %ld frames, libvorbisfile %ld, heard each round %ld\n", c.what,
                    c.length, round, round);

        // Twice round and 1500 frames more, in the device's callbacks, each
        // followed by the main loop's messages (the start's taken first); the
        // place looked at two pages past a middle hole, or half way round.
        const long total = 2 * round + 1500, callback = 2048;
        const long skipped = c.length - round;
        const long look =
            (c.hole_inside ? GranuleOfPage(whole, middle + 2) - skipped : round / 2) / callback * callback + callback;
        EXPECT_EQ(1, PumpMusicMessages());
        long heard = 0, first_wrong = -1;
        std::vector<long> came_round;  // frames heard when each end message came
        double place_looked = -1.0;
        while (heard < total) {
            const int frames = static_cast<int>(std::min(callback, total - heard));
            const std::vector<float> part = MixOutput(frames);
            for (int i = 0; i < 2 * frames && first_wrong < 0; i++) {
                const size_t at = static_cast<size_t>((heard + i / 2) % round) * 2 + static_cast<size_t>(i % 2);
                if (std::fabs(part[static_cast<size_t>(i)] - gain * decoded[at] / 32768.0f) > 1e-6f)
                    first_wrong = heard + i / 2;
            }
            heard += frames;
            if (PumpMusicMessages() > 0)
                came_round.push_back(heard);
            if (heard == look)
                place_looked = player.GetSongPosition();
        }
        EXPECT_EQ(-1, first_wrong);
        // Round at the song's length: in the callback where its last frame was heard.
        ASSERT_EQ(2u, came_round.size());
        for (size_t i = 0; i < came_round.size(); i++) {
            EXPECT_GE(came_round[i], static_cast<long>(i + 1) * round);
            EXPECT_LT(came_round[i], static_cast<long>(i + 1) * round + callback);
        }
        // Past a hole the place is the song's own: on by the frames skipped.
        EXPECT_DOUBLE_EQ(static_cast<double>(look + skipped) / rate, place_looked);
        EXPECT_DOUBLE_EQ(1500.0 / rate, player.GetSongPosition());
        EXPECT_TRUE(player.IsPositionBeforeEnd());
        EXPECT_EQ(std::vector<std::string>{DamageTold("Data\\1595.dat")}, StoredLines());
    }
}

// Songs damaged within a page, played from their start or moved past the
// damage (where the game puts the main song back at its stored place):
// each plays as libvorbisfile plays it and comes round with one line; a
// song played once ends at its length with its line and no other.
TEST_F(EngMusicPlayerTest, ADamagedSongMovedPastItsDamageOrPlayedOnceEndsAtItsLength)
{
    // Pages follow the damaged one: the decoder takes its place from the next.
    WriteOggSong("whole.ogg", 8 * rate);
    const std::string whole = ReadWhole("whole.ogg");
    const size_t pages = TestOggPageStarts(whole).size() - 1;
    ASSERT_LE(7u, pages);
    ASSERT_TRUE(TestWriteFile("damaged-middle.ogg", TestWithOggPageDamaged(whole, 3)));
    ASSERT_TRUE(TestWriteFile("damaged-last.ogg", TestWithOggPageDamaged(whole, pages - 1)));
    std::filesystem::copy_file(std::filesystem::path(TestDamagedSongPath()).parent_path() / "damaged-page-body.ogg",
                               "damaged-corpus.ogg", std::filesystem::copy_options::overwrite_existing);
    struct Case {
        const char *what;
        const char *file;
        double place;  // of the song's length, where it starts
        bool looping;
    } cases[] = {
        {"its second page of sound, played from its start", "damaged-middle.ogg", 0.0, true},
        // Past the damage and the page after it, where the decoder's place
        // is the song's own again.
        {"its second page of sound, moved to 3/4 of its length", "damaged-middle.ogg", 0.75, true},
        {"its last page, played from its start", "damaged-last.ogg", 0.0, true},
        {"its last page, moved to half its length", "damaged-last.ogg", 0.5, true},
        {"the last of the corpus's song's pages", "damaged-corpus.ogg", 0.0, true},
        {"its second page of sound, played once", "damaged-middle.ogg", 0.0, false},
        {"its last page, played once", "damaged-last.ogg", 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> expected = DecoderFrames(c.file);
        const long round = static_cast<long>(expected.size() / 2);
        ASSERT_GT(round, 0);
        EngMusicPlayer_DX9 player;
        DebugClearLogs();
        ASSERT_TRUE(StartAtPlace(player, c.file, c.place)) << LastStored();
        if (!c.looping)
            ASSERT_TRUE(player.Play());
        ASSERT_TRUE(player.SetVolume(1.0f));
        const long length = std::lround(player.GetSongSize() * rate);
        EXPECT_LE(round, length);
        const long from = std::lround(player.GetSongPosition() * rate);
        // Past the damage: libvorbisfile's frames from the same place on.
        const long skip = c.place > 0.0 ? from - (length - round) : 0;
        int messages = 0;
        std::vector<float> heard = PlayCallbacks(static_cast<int>(round - skip + round + 3000), 2048, &messages);
        std::vector<float> after(expected.begin() + 2 * skip, expected.end());
        if (c.looping) {
            after.insert(after.end(), expected.begin(), expected.end());
            after.insert(after.end(), expected.begin(), expected.begin() + 2 * 3000);
        }
        EXPECT_EQ(-1, FirstDifference(heard, after, false));
        // The start's message, then the end's, or at each join the join's and the round's.
        EXPECT_EQ(c.looping ? 1 + 2 * 2 : 1 + 1, messages);
        EXPECT_EQ(std::vector<std::string>{DamageTold(c.file)}, StoredLines());
        if (c.looping) {
            EXPECT_DOUBLE_EQ(3000.0 / rate, player.GetSongPosition());
        } else {
            EXPECT_DOUBLE_EQ(static_cast<double>(length) / rate, player.GetSongPosition());
            EXPECT_FALSE(player.IsPositionBeforeEnd());
        }
    }
}

TEST_F(EngMusicPlayerTest, ASongThatGoesOnInAnotherFormatIsToldOnceAsItLoadsAndLoopsAsFarAsThat)
{
    std::vector<float> song = WriteOggSong("one.ogg", 30000);
    ASSERT_EQ(2u * 30000, song.size());
    ASSERT_TRUE(TestWriteOggVorbis("mono.ogg", 1, rate / 2, TestSine(550, 0.3, 9000, 1, rate / 2), 3));
    const std::string both = ReadWhole("one.ogg") + ReadWhole("mono.ogg");
    ASSERT_TRUE(TestWriteFile("then-mono.ogg", std::vector<uint8_t>(both.begin(), both.end())));
    EngMusicPlayer_DX9 player;
    DebugClearLogs();
    ASSERT_TRUE(player.LoadSong("then-mono.ogg"));
    const std::string told = ErrorLine("EngMusicPlayer_DX9::LoadSong",
                                       "The song will stop early: it goes on in another format (0x00040242)");
    EXPECT_EQ(std::vector<std::string>{told}, StoredLines());
    EXPECT_DOUBLE_EQ(30000.0 / rate, player.GetSongSize());
    ASSERT_TRUE(player.SetVolume(1.0f));
    player.PlayLooping();
    const int total = 3 * 30000 + 1500;
    int messages = 0;
    std::vector<float> heard = PlayCallbacks(total, 2048, &messages);
    EXPECT_EQ(-1, FirstDifference(heard, song, true));
    EXPECT_EQ(3, messages);
    EXPECT_EQ(1u, StoredLines().size());
    EXPECT_TRUE(player.IsPositionBeforeEnd());
}

TEST_F(EngMusicPlayerTest, MovingALoopingSongToItsStartOutsideItsEndMessageStillMovesIt)
{
    std::vector<float> song = WriteRampSong("loop.wav", 3000);
    EngMusicPlayer_DX9 player;
    ASSERT_TRUE(player.LoadSong("loop.wav"));
    ASSERT_TRUE(player.SetVolume(1.0f));
    player.PlayLooping();
    int messages = 0;
    PlayCallbacks(3000 + 1024, 1024, &messages);
    EXPECT_EQ(1, messages);
    // The join has been answered; a later move to 0 is the player's own.
    ASSERT_TRUE(player.SetSongPosition(0.0));
    EXPECT_DOUBLE_EQ(0.0, player.GetSongPosition());
    std::vector<float> heard = Mix(100);
    EXPECT_EQ(-1, FirstDifference(heard, std::vector<float>(song.begin(), song.begin() + 200), false));
}

TEST_F(EngMusicPlayerTest, ASongPlayedOncePostsOneEndMessageAndStaysAtItsEnd)
{
    ASSERT_TRUE(TestWriteConstantWave("once.wav", 8192, rate / 10, 1, rate));
    EngMusicPlayer_DX9 player;
    ASSERT_TRUE(player.LoadSong("once.wav"));
    ASSERT_TRUE(player.Play());
    for (int pass = 0; pass < 5; pass++)
        Mix(rate / 10);
    EXPECT_EQ(1, PumpMusicMessages());
    EXPECT_DOUBLE_EQ(0.1, player.GetSongPosition());
    EXPECT_FALSE(player.IsPositionBeforeEnd());
    EXPECT_FLOAT_EQ(0.0f, Mix(100)[0]);
    Mix(rate);
    EXPECT_EQ(0, PumpMusicMessages());

    // Stop clears looping: a song stopped and played again ends for good.
    player.PlayLooping();
    player.Stop();
    EXPECT_FALSE(player.m_looping);
}

TEST_F(EngMusicPlayerTest, AMessageLeftForAPlayerThatIsGoneIsHarmless)
{
    ASSERT_TRUE(TestWriteConstantWave("once.wav", 8192, rate / 10, 1, rate));
    auto player = std::make_unique<EngMusicPlayer_DX9>();
    ASSERT_TRUE(player->LoadSong("once.wav"));
    player->PlayLooping();
    Mix(rate / 5);
    player.reset();
    EXPECT_EQ(1, PumpMusicMessages());
}

// The song's decoder held back once the song is heard, as on a machine too
// busy to give it a core: the first mix the song waits in is logged at
// once; later waits gather and are logged at most once a minute with their
// count, and the count not yet told when the player lets its song go.
TEST_F(EngMusicPlayerTest, ASongThatWaitsForItsDecoderIsLoggedAtOnceThenAtMostOnceAMinute)
{
    WriteOggSong("busy.ogg", 5 * rate);
    EngMusicPlayer_DX9 player;
    eng_main_program_time = 100.0;
    ASSERT_TRUE(player.LoadSong("busy.ogg"));
    player.PlayLooping();
    AudioMixer *mixer = AudioOutputGetMixer();
    ASSERT_TRUE(mixer);
    Mix(1000);
    TestHeldDecoders held;
    mixer->SetWaitForSources(false);
    DebugClearLogs();
    const std::string where = "EngMusicPlayer_DX9 > ";
    // The main loop takes each wait's event before the next mix: the first
    // line tells the first wait alone.
    struct Step {
        double time;   // the program's, as the mixes are made
        int mixes;     // of 2048 frames, each followed by the main loop's messages
        const char *line;  // the line it leaves ("" for none); %ld the waits since the last line
    } steps[] = {
        {100.0, (2 * rate) / 2048 + 8, "The song <busy.ogg> waited for its decoder: 1 time"},
        {130.0, 3, ""},
        {159.9, 1, ""},
        {161.0, 1, "The song <busy.ogg> waited for its decoder: %ld times in the last 61 s"},
        {170.0, 2, ""},
    };
    long told = 0;
    int messages = 0;
    std::vector<std::string> lines;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.time);
        eng_main_program_time = step.time;
        PlayCallbacks(step.mixes * 2048, 2048, &messages);
        if (step.line[0]) {
            char line[128];
            const long waits = told == 0 ? 1 : mixer->GetSourceWaits() - told;
            std::snprintf(line, sizeof(line), step.line, waits);
            lines.push_back(where + line);
            told += waits;
        }
        ASSERT_EQ(lines.size(), StoredLines().size());
        for (size_t i = 0; i < lines.size(); i++)
            EXPECT_NE(std::string::npos, StoredLines()[i].find(lines[i])) << StoredLines()[i];
    }
    // Each wait came as a message of its own, the one before it taken.
    EXPECT_EQ(mixer->GetSourceWaits(), messages);
    EXPECT_GE(told, 10);
    player.Destroy();
    ASSERT_EQ(lines.size() + 1, StoredLines().size());
    const std::string last = where + "The song <busy.ogg> waited for its decoder: 2 times in the last 9 s";
    EXPECT_NE(std::string::npos, StoredLines().back().find(last)) << StoredLines().back();
}

// A song waits for its decoder to reach its place after it starts and after
// a move: that is the move's own wait, heard as the song's start, and leaves
// no line; given a core, the decoder gets there and the song plays.
TEST_F(EngMusicPlayerTest, ASongWaitingForItsPlaceAfterAStartOrAMoveIsNotLogged)
{
    std::vector<float> song = WriteOggSong("place.ogg", 4 * rate);
    struct Case {
        const char *what;
        double place;       // where it is moved to, seconds; -1: not moved
        long first_frame;   // what it plays from once the decoder is there
    } cases[] = {{"started", -1.0, 0}, {"moved to half its length", 2.0, 2 * rate}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EngMusicPlayer_DX9 player;
        std::unique_ptr<TestHeldDecoders> held;
        if (c.place < 0)
            held = std::make_unique<TestHeldDecoders>();
        ASSERT_TRUE(player.LoadSong("place.ogg"));
        ASSERT_TRUE(player.SetVolume(1.0f));
        player.PlayLooping();
        AudioMixer *mixer = AudioOutputGetMixer();
        ASSERT_TRUE(mixer);
        if (c.place >= 0) {
            Mix(1000);
            held = std::make_unique<TestHeldDecoders>();
            ASSERT_TRUE(player.SetSongPosition(c.place));
        }
        mixer->SetWaitForSources(false);
        DebugClearLogs();
        int messages = 0;
        std::vector<float> heard = PlayCallbacks(4 * 2048, 2048, &messages);
        EXPECT_EQ(-1, FirstDifference(heard, {}, false));
        EXPECT_EQ(0, messages);
        EXPECT_EQ(0, mixer->GetSourceWaits());
        held.reset();
        mixer->SetWaitForSources(true);
        heard = Mix(1000);
        EXPECT_EQ(-1, FirstDifference(heard, std::vector<float>(song.begin() + 2 * c.first_frame, song.end()), false));
        PumpMusicMessages();
        EXPECT_EQ(std::vector<std::string>{}, StoredLines());
    }
}

TEST(EngMusicPlayerDeviceTest, PlaysThroughTheDummyDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<HeadlessMainWindow> main_window = ResetWithMainWindow();
    ASSERT_TRUE(TestWriteOggVorbis("device.ogg", 2, rate, TestSine(440, 0.3, rate / 20, 2, rate)));
    {
        EngMusicPlayer_DX9 player;
        ASSERT_TRUE(player.LoadSong("device.ogg"));
        ASSERT_TRUE(player.SetVolume(0.5f));
        player.PlayLooping();
        // The device's thread plays the song through and round: its place
        // moves on, then comes back to the start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        double furthest = 0.0;
        bool came_round = false;
        while (!came_round && std::chrono::steady_clock::now() < until) {
            PumpMusicMessages();
            const double now = player.GetSongPosition();
            came_round = now < furthest;
            furthest = std::max(furthest, now);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(came_round) << "the song did not play round on the device (furthest " << furthest << " s)";
        player.Stop();
    }
    EXPECT_EQ(nullptr, AudioOutputGetMixer());
    EngSoundResetForTests();
    main_window.reset();
    DrainMessages();
}

}  // namespace
