// Ogg Vorbis songs decoded on their own thread: the source's answers while
// the decoder works (waiting is never the end), its end and the start that
// follows it, the two seconds it keeps decoded ahead at any rate, a song
// damaged within a page played past as libvorbisfile plays it, songs with
// bytes outside their pages played whole, the page walk's work on files of
// false pages, songs moved, replaced and let go while a device's thread
// mixes them flat out, and the decoder's priority beside the real (dummy)
// device's mixing thread, taken or refused.
#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOggPages.h"
#include "platform/audio/AudioOutput.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/fixtures/audio/TestHeldDecoders.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

const int rate = 44100;

std::unique_ptr<AudioSource> Open(const std::string &name)
{
    std::unique_ptr<AudioSource> source;
    EXPECT_EQ(AOR_OK, AudioOpenVorbisFile(std::fopen(name.c_str(), "rb"), &source));
    return source;
}

// Reads on to the end, waiting for the decoder between reads.
std::vector<int16_t> ReadToEnd(AudioSource &source)
{
    std::vector<int16_t> samples, block(2 * 1500);
    long got;
    while (source.WaitReady() && (got = source.Read(block.data(), 1500)) > 0)
        samples.insert(samples.end(), block.begin(), block.begin() + 2 * got);
    return samples;
}

TEST(AudioVorbisStreamTest, ReadingWaitsForTheDecoderAndTheEndIsFollowedByTheStart)
{
    const long frames = 3 * AUDIO_STREAM_AHEAD_SECONDS * rate + 500;
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, static_cast<size_t>(frames), 2, rate)));
    std::unique_ptr<AudioSource> source = Open("song.ogg");
    ASSERT_TRUE(source);
    EXPECT_EQ(frames, source->Length());
    EXPECT_FALSE(source->Broken());
    int16_t first[2 * 64];
    // Right after opening the decoder may not have begun: waiting, never the end.
    long got = source->Read(first, 64);
    EXPECT_TRUE(got == AUDIO_SOURCE_WAITING || got == 64) << got;
    ASSERT_TRUE(source->Seek(0));
    const std::vector<int16_t> song = ReadToEnd(*source);
    ASSERT_EQ(2u * frames, song.size());
    // The end holds until the song is moved.
    EXPECT_EQ(0, source->Read(first, 64));
    EXPECT_EQ(0, source->Read(first, 64));
    EXPECT_FALSE(source->Seek(frames + 1));
    EXPECT_FALSE(source->Seek(-1));

    struct Move {
        long to;
        long expect_first;  // the first frame read after it, -1: the end
    } moves[] = {{0, 0}, {frames / 2, frames / 2}, {100, 100}, {frames - 10, frames - 10}, {frames, -1}, {0, 0}};
    for (const Move &move : moves) {
        SCOPED_TRACE(move.to);
        ASSERT_TRUE(source->Seek(move.to));
        ASSERT_TRUE(source->WaitReady());
        got = source->Read(first, 64);
        if (move.expect_first < 0) {
            EXPECT_EQ(0, got);
            continue;
        }
        ASSERT_EQ(std::min(64L, frames - move.to), got);
        EXPECT_TRUE(std::equal(first, first + 2 * got, song.begin() + 2 * move.expect_first));
    }
}

// With its decoder given no core, a song plays on for two seconds of its
// own frames (at most two seconds of 192 kHz), then waits; given a core
// again, it goes on from there.
TEST(AudioVorbisStreamTest, TheDecoderKeepsTwoSecondsAheadAtTheSongsOwnRate)
{
    const long block = 1024;
    struct Case {
        int rate;
        int channels;
        long ahead;  // frames the margin holds
    } cases[] = {
        {44100, 2, 2 * 44100}, {22050, 1, 2 * 22050}, {48000, 2, 2 * 48000},
        {96000, 1, 2 * 96000}, {200000, 1, 2 * 192000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const long frames = c.ahead + 3 * c.rate / 2;
        ASSERT_TRUE(TestWriteOggVorbis("margin.ogg", c.channels, c.rate,
                                       TestSine(440, 0.3, static_cast<size_t>(frames), c.channels, c.rate)));
        std::unique_ptr<AudioSource> reference = Open("margin.ogg"), source = Open("margin.ogg");
        ASSERT_TRUE(reference && source);
        std::vector<int16_t> song, block_samples(static_cast<size_t>(c.channels * 700));
        long got;
        while (reference->WaitReady() && (got = reference->Read(block_samples.data(), 700)) > 0)
            song.insert(song.end(), block_samples.begin(), block_samples.begin() + c.channels * got);
        ASSERT_EQ(static_cast<size_t>(c.channels * frames), song.size());

        ASSERT_TRUE(source->WaitAheadForTests());
        std::vector<int16_t> heard;
        {
            TestHeldDecoders held;
            while ((got = source->Read(block_samples.data(), 700)) > 0)
                heard.insert(heard.end(), block_samples.begin(), block_samples.begin() + c.channels * got);
            EXPECT_EQ(AUDIO_SOURCE_WAITING, got);
            // The margin, rounded up to whole blocks, with one more being
            // read and the one the decoder had in hand.
            const long ahead = static_cast<long>(heard.size()) / c.channels;
            EXPECT_GE(ahead, c.ahead);
            EXPECT_LE(ahead, c.ahead + 3 * block);
        }
        while (source->WaitReady() && (got = source->Read(block_samples.data(), 700)) > 0)
            heard.insert(heard.end(), block_samples.begin(), block_samples.begin() + c.channels * got);
        EXPECT_TRUE(heard == song);
    }
}

// A song damaged within a page plays as libvorbisfile alone plays it: past
// a hole its place moves on by the frames skipped, so it keeps the length
// its pages give, ends there as any song does, and goes on from its start.
TEST(AudioVorbisStreamTest, ASongDamagedWithinAPagePlaysPastItAsTheDecoderDoesAndKeepsItsLength)
{
    // Pages follow the one damaged in the middle: the decoder takes its place from the next.
    ASSERT_TRUE(TestWriteOggVorbis("whole.ogg", 2, rate, TestSine(440, 0.3, 8 * rate, 2, rate)));
    const std::string whole_bytes = ReadWhole("whole.ogg");
    const size_t pages = TestOggPageStarts(whole_bytes).size() - 1;
    ASSERT_LE(7u, pages);
    std::unique_ptr<AudioSource> whole = Open("whole.ogg");
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->HoldsDamage());
    struct Case {
        const char *what;
        size_t page;
        bool hole;  // frames are skipped within it; else it ends where its last whole page does
    } cases[] = {
        {"its second page of sound (after the headers' two)", 3, true},
        {"its last page", pages - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("damaged.ogg", TestWithOggPageDamaged(whole_bytes, c.page)));
        const std::vector<int16_t> decoded = TestVorbisfileSamples("damaged.ogg");
        std::unique_ptr<AudioSource> damaged = Open("damaged.ogg");
        ASSERT_TRUE(damaged);
        EXPECT_TRUE(damaged->HoldsDamage());
        const long length = damaged->Length();
        EXPECT_EQ(c.hole ? 8 * rate : static_cast<long>(decoded.size() / 2), length);
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(round);
            std::vector<int16_t> heard, block(2 * 1500);
            long got = 0, skipped = 0, holes = 0;
            while (damaged->WaitReady() && (got = damaged->Read(block.data(), 1500)) >= 0) {
                skipped += damaged->Skipped();
                holes += damaged->Skipped() != 0;
                if (got == 0)
                    break;
                heard.insert(heard.end(), block.begin(), block.begin() + 2 * got);
            }
            EXPECT_EQ(0, got);
            EXPECT_TRUE(heard == decoded);
            EXPECT_EQ(c.hole ? 1 : 0, holes);
            EXPECT_EQ(length, static_cast<long>(heard.size() / 2) + skipped);
            EXPECT_FALSE(damaged->Broken());
            EXPECT_EQ(length, damaged->Length());
            ASSERT_TRUE(damaged->Seek(0));
        }
    }
}

// A page header naming the test songs' stream (serial 1234) and a link's
// first page, after a capture pattern, but whose checksum does not hold;
// the page claims segments of the sizes given, which the bytes after it
// make up.
std::string FalsePageHeader(const std::vector<uint8_t> &segments)
{
    std::string header("OggS\0\2", 6);
    header.append(8, '\0');                     // granule position
    header += std::string("\xd2\x04\0\0", 4);   // serial 1234
    header.append(4, '\0');                     // sequence 0
    header += "CRC!";
    header += static_cast<char>(segments.size());
    for (uint8_t size : segments)
        header += static_cast<char>(size);
    return header;
}

// A song played looping from its start on a mixer without a device, which
// waits for the decoder as a test's does: twice round and a little more.
struct Played {
    long length = -1;
    std::vector<float> heard;
    std::vector<AudioVoiceEnd> ends;
};

Played PlayLooping(const std::string &name)
{
    Played played;
    AudioMixer mixer(rate);
    mixer.SetWaitForSources(true);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Open(name));
    if (!voice)
        return played;
    voice->SetStopAtEnd(false);
    voice->SetEndCallback([](void *user, AudioVoiceEnd end) { static_cast<Played *>(user)->ends.push_back(end); },
                          &played);
    played.length = voice->GetLength();
    voice->Start(true);
    const long frames = 2 * played.length + 3000;
    played.heard.resize(2 * static_cast<size_t>(frames));
    for (long done = 0; done < frames; done += 2048)
        mixer.Mix(played.heard.data() + 2 * done, static_cast<int>(std::min(2048L, frames - done)));
    return played;
}

TEST(AudioVorbisStreamTest, BytesOutsideTheSongsPagesAreSkippedAndItPlaysWholeAndComesRound)
{
    ASSERT_TRUE(TestWriteOggVorbis("one.ogg", 2, rate, TestSine(440, 0.3, 30000, 2, rate), 1234));
    ASSERT_TRUE(TestWriteOggVorbis("two.ogg", 2, rate, TestSine(660, 0.3, 20001, 2, rate), 77));
    const std::string one = ReadWhole("one.ogg"), two = ReadWhole("two.ogg");
    ASSERT_LT(one.size(), 65025u);  // shorter than the false page that runs past its end
    // A tag after the last page as old players wrote it: "TAG", title,
    // artist, album, year, comment and genre in 128 bytes.
    std::string tag_after = "TAG" + std::string("Main theme").append(20, '\0') +
                            std::string("Hive Watcher").append(18, '\0') + std::string(30, '\0') + "2024" +
                            std::string(30, '\0') + "\x0c";
    ASSERT_EQ(128u, tag_after.size());
    std::string tag_before = std::string("ID3\x04\0\0\0\0\0\x10", 10) + "hive watcher 01" + '\0';
    ASSERT_EQ(26u, tag_before.size());
    std::string junk;
    for (int i = 0; junk.size() < 1000; i++)
        junk += static_cast<char>(i * 37 % 251);
    // Whole within the tag, and one that would run past the file's end.
    const std::string false_page = FalsePageHeader({20}) + "made by the sequence";
    const std::string long_false_page = FalsePageHeader(std::vector<uint8_t>(255, 255)) + "made by the sequencer";
    const std::string chained = one + two;

    struct Case {
        const char *what;
        std::string bytes;
        const std::string &song;  // the same without the bytes outside its pages
    } cases[] = {
        {"a 128-byte tag after", one + tag_after, one},
        {"4 KB of zeros after", one + std::string(4096, '\0'), one},
        {"a 26-byte tag before", tag_before + one, one},
        {"junk between two links", one + junk + two, chained},
        {"a capture pattern in a tag before", "TAG:" + false_page + one, one},
        {"a capture pattern in a tag before, its page past the end", "TAG:" + long_false_page + one, one},
        {"a capture pattern in a tag after, its page past the end", one + "TAG:" + long_false_page, one},
        {"a page cut after the last link's end", chained + one.substr(TestOggPageStarts(one)[1], 300), chained},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("song.ogg", std::vector<uint8_t>(c.song.begin(), c.song.end())));
        ASSERT_TRUE(TestWriteFile("outside.ogg", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
        const Played song = PlayLooping("song.ogg"), outside = PlayLooping("outside.ogg");
        ASSERT_EQ(&c.song == &one ? 30000 : 50001, song.length);
        EXPECT_EQ(song.length, outside.length);
        EXPECT_TRUE(outside.heard == song.heard);
        EXPECT_EQ(std::vector<AudioVoiceEnd>(2, AVE_CAME_ROUND), outside.ends);
    }
}

TEST(AudioVorbisStreamTest, TheWalkChecksAtMostTwiceTheFileWhateverFalsePagesItHolds)
{
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, 30000, 2, rate)));
    const std::string song = ReadWhole("song.ogg");
    // A capture pattern every 16 bytes: each page it starts claims about
    // 50 KB, which the bytes after it make up, and none holds its checksum.
    std::string dense;
    while (dense.size() < (4u << 20)) {
        dense += std::string("OggS\0", 5);
        dense.append(11, '\xff');
    }
    // One every 40 KB, each claiming 51,000 bytes.
    std::string sparse;
    while (sparse.size() < (2u << 20)) {
        sparse += FalsePageHeader(std::vector<uint8_t>(255, 200));
        sparse.append(40u << 10, 'x');
    }
    struct Case {
        const char *what;
        std::string bytes;
        AudioOpenResult result;
    } cases[] = {
        {"the song alone", song, AOR_OK},
        {"false pages a few bytes apart", dense, AOR_DAMAGED},
        {"the song, then false pages a few bytes apart", song + dense, AOR_DAMAGED},
        {"false pages a few bytes apart, then the song", dense + song, AOR_DAMAGED},
        // Within the budget: walked to its end.
        {"the song, then false pages 40 KB apart", song + sparse, AOR_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("walked.ogg", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
        FILE *file = std::fopen("walked.ogg", "rb");
        ASSERT_TRUE(file);
        AudioOggSong walked = {};
        EXPECT_EQ(c.result, AudioWalkOggPages(file, &walked));
        std::fclose(file);
        // Checked at most twice what was walked past and two whole pages;
        // a song alone, each of its pages once.
        EXPECT_LE(walked.checked, 2 * static_cast<int64_t>(c.bytes.size()) + 2 * 65307);
        if (c.bytes == song)
            EXPECT_EQ(static_cast<int64_t>(song.size()), walked.checked);
        if (c.result == AOR_OK) {
            EXPECT_EQ(30000, walked.frames);
            EXPECT_FALSE(walked.damaged);
        }
    }
}

TEST(AudioVorbisStreamTest, SongsMovedAndLetGoWhileADeviceThreadMixesPlayOn)
{
    ASSERT_TRUE(TestWriteOggVorbis("one.ogg", 2, rate, TestSine(440, 0.3, rate, 2, rate), 1));
    ASSERT_TRUE(TestWriteOggVorbis("two.ogg", 2, rate, TestSine(660, 0.3, rate / 3, 2, rate), 2));
    ASSERT_TRUE(TestWriteFile("chained.ogg", [] {
        std::string both = ReadWhole("one.ogg") + ReadWhole("two.ogg");
        return std::vector<uint8_t>(both.begin(), both.end());
    }()));
    ASSERT_TRUE(TestWriteOggVorbis("long.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    ASSERT_TRUE(TestWriteFile("damaged.ogg", TestWithOggPageDamaged(ReadWhole("long.ogg"), 3)));

    // The device: mixing flat out on its own thread, never waiting.
    AudioMixer mixer(rate);
    std::atomic<bool> stop(false);
    std::thread device([&] {
        std::vector<float> out(2 * 2048);
        while (!stop)
            mixer.Mix(out.data(), 2048);
    });
    const char *songs[] = {"chained.ogg", "damaged.ogg", "one.ogg", "long.ogg"};
    for (int round = 0; round < 24; round++) {
        const char *name = songs[round % 4];
        SCOPED_TRACE(testing::Message() << name << " in round " << round);
        std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Open(name));
        ASSERT_TRUE(voice);
        voice->SetStopAtEnd(false);
        voice->Start(round % 2 == 0);
        const long length = voice->GetLength();
        // Moved about while it plays; the last move is where it is heard from.
        for (long to : {length / 2, length / 7, length, 3 * length / 4, length / 3})
            voice->SetPosition(to);
        const long from = voice->GetPosition();
        // Until something of it is heard, or it ends where damage was found.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (voice->GetPosition() == from && !voice->IsAtEnd() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        EXPECT_TRUE(voice->GetPosition() != from || voice->IsAtEnd());
        if (round % 3 == 0)
            voice->SetPosition(0);  // let go right after a move
    }
    stop = true;
    device.join();
}

// The nice value of one of this process's threads, from its stat line.
int NiceOf(pid_t thread)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    return nice == -1 && errno != 0 ? 99 : nice;
}

// The ids of this process's threads whose names begin with prefix.
std::vector<pid_t> ThreadsNamed(const std::string &prefix)
{
    std::vector<pid_t> found;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0)
            found.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
    }
    return found;
}

int OwnNice()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// The songs' decoders of this process run at one nice value: that, or 99
// when there is none or they differ.
int DecodersNice()
{
    std::vector<pid_t> decoders = ThreadsNamed("HWSongDecoder");
    int nice = 99;
    for (pid_t decoder : decoders) {
        if (nice != 99 && NiceOf(decoder) != nice)
            return 99;
        nice = NiceOf(decoder);
    }
    return nice;
}

// A thread of this process: its state letter (S while it sleeps) and the
// times it went to sleep, or 0 and -1 when it cannot be read.
char ThreadState(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

long ThreadSleeps(pid_t thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    long sleeps = -1;
    for (std::string line; std::getline(status, line);)
        std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &sleeps);
    return sleeps;
}

// The decoder is woken once the mixer has taken a quarter of a second of
// its margin and then fills it up in one go, not once for every block the
// mixer takes: a busy machine's cores go to the threads that feed the sound
// server. Its margin is then never less than that quarter second short.
TEST(AudioVorbisStreamTest, TheDecoderIsWokenOnceForEachQuarterSecondTakenAndFillsItsMarginAgain)
{
    const long block = 1024, quarter = rate / 4;
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, 5 * rate, 2, rate)));
    std::unique_ptr<AudioSource> reference = Open("song.ogg");
    ASSERT_TRUE(reference);
    const std::vector<int16_t> song = ReadToEnd(*reference);
    reference.reset();

    std::unique_ptr<AudioSource> source = Open("song.ogg");
    ASSERT_TRUE(source && source->WaitAheadForTests());
    std::vector<pid_t> decoders = ThreadsNamed("HWSongDecoder");
    ASSERT_EQ(1u, decoders.size());
    const pid_t decoder = decoders[0];
    // Block by block, as a mixer takes them, each read left until the
    // decoder sleeps again; a read that woke it finds it has slept since.
    std::vector<int16_t> heard, samples(2 * block);
    const long reads = 2 * rate / block;
    long waking_reads = 0;
    for (long read = 0; read < reads; read++) {
        const long sleeps = ThreadSleeps(decoder);
        ASSERT_EQ(block, source->Read(samples.data(), block)) << "read " << read;
        heard.insert(heard.end(), samples.begin(), samples.end());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ThreadState(decoder) != 'S' && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_EQ('S', ThreadState(decoder)) << "read " << read;
        if (ThreadSleeps(decoder) != sleeps)
            waking_reads++;
    }
    const long quarters = reads * block / quarter;
    EXPECT_GE(waking_reads, quarters - 1);
    EXPECT_LE(waking_reads, quarters + 2);

    // What it holds now, while it is held: its margin less a quarter second
    // at worst, and the song goes on as it was.
    TestHeldDecoders held;
    long got;
    while ((got = source->Read(samples.data(), block)) > 0)
        heard.insert(heard.end(), samples.begin(), samples.begin() + 2 * got);
    EXPECT_EQ(AUDIO_SOURCE_WAITING, got);
    const long ahead = static_cast<long>(heard.size()) / 2 - reads * block;
    EXPECT_GE(ahead, AUDIO_STREAM_AHEAD_SECONDS * rate - quarter);
    EXPECT_LE(ahead, AUDIO_STREAM_AHEAD_SECONDS * rate + 2 * block);
    ASSERT_LE(heard.size(), song.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), song.begin()));
}

// The output with the (dummy) device open, once the device's thread has
// mixed and its priority is read.
class MixingDevice {
public:
    MixingDevice()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_mixer = AudioOutputAcquire();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_mixer && !(m_reading = AudioOutputGetMixingPriority(&m_priority)) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~MixingDevice()
    {
        if (m_mixer)
            AudioOutputRelease();
    }
    // False when the device did not open or its thread did not mix.
    bool Mixing() const { return m_mixer && m_reading != 0; }
    const AudioThreadPriority &Priority() const { return m_priority; }

private:
    AudioMixer *m_mixer;
    unsigned m_reading = 0;
    AudioThreadPriority m_priority = {};
};

// Waits, within 10 s, until the songs' decoders run at that nice value.
bool DecodersReach(int nice)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DecodersNice() != nice && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    return DecodersNice() == nice;
}

// Behind (at its start, after a move) a song's decoder runs at the mixing
// thread's nice value, so a starved machine gives it a core to catch up;
// with its lead it runs at its own, below the threads that feed the sound
// server. Held, a decoder stays in the block it took the priority for.
TEST(AudioVorbisStreamPriorityTest, ASongsDecoderRunsAtTheMixingThreadsPriorityOnlyWhileItIsBehind)
{
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    struct Case {
        const char *what;
        bool opened_first;
    } cases[] = {{"opened while the device mixes", false}, {"opened before the device", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AudioSource> source;
        if (c.opened_first) {
            source = Open("song.ogg");
            ASSERT_TRUE(source && source->WaitAheadForTests());
            EXPECT_EQ(OwnNice(), DecodersNice());
        }
        MixingDevice device;
        ASSERT_TRUE(device.Mixing());
        EXPECT_EQ(SCHED_OTHER, device.Priority().policy);
        // What was read is what SDL's own thread runs at.
        std::vector<pid_t> sdl_threads = ThreadsNamed("SDLAudio");
        ASSERT_EQ(1u, sdl_threads.size());
        EXPECT_EQ(NiceOf(sdl_threads[0]), device.Priority().nice);
        if (device.Priority().nice >= OwnNice())
            GTEST_SKIP() << "the system did not raise the mixing thread (nice " << device.Priority().nice << ")";
        {
            TestHeldDecoders held;
            if (!source) {
                source = Open("song.ogg");
                ASSERT_TRUE(source);
            } else {
                ASSERT_TRUE(source->Seek(rate));
            }
            EXPECT_TRUE(DecodersReach(device.Priority().nice)) << "behind: " << DecodersNice();
        }
        ASSERT_TRUE(source->WaitAheadForTests());
        EXPECT_EQ(OwnNice(), DecodersNice()) << "with its lead";
        {
            // Moved, it is behind again.
            TestHeldDecoders held;
            ASSERT_TRUE(source->Seek(2 * rate));
            EXPECT_TRUE(DecodersReach(device.Priority().nice)) << "moved: " << DecodersNice();
        }
        ASSERT_TRUE(source->WaitAheadForTests());
        EXPECT_EQ(OwnNice(), DecodersNice()) << "with its lead again";
    }
}

// Told once for each opening of the device.
std::mutex reports_lock;
std::vector<std::string> reports;

void RecordReport(const char *text)
{
    std::lock_guard<std::mutex> lock(reports_lock);
    reports.push_back(text);
}

// The calling thread (and the threads it makes from now on) can no longer
// lower a nice value, as a user's program may not.
bool DropNiceCapability()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(AudioVorbisStreamPriorityTest, ADecoderRefusedThatPriorityDecodesAtItsOwnAndItIsToldOnce)
{
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, 3 * rate, 2, rate)));
    std::unique_ptr<AudioSource> reference = Open("song.ogg");
    ASSERT_TRUE(reference);
    const std::vector<int16_t> song = ReadToEnd(*reference);
    reference.reset();
    {
        std::lock_guard<std::mutex> lock(reports_lock);
        reports.clear();
    }
    AudioOutputSetReport(RecordReport);
    MixingDevice device;
    ASSERT_TRUE(device.Mixing());
    if (device.Priority().nice >= OwnNice())
        GTEST_SKIP() << "the system did not raise the mixing thread (nice " << device.Priority().nice << ")";

    // Two songs opened and played whole by a thread that may not lower its nice value.
    bool dropped = false, refused = false;
    std::vector<int> decoder_nice, own_nice;
    std::vector<std::vector<int16_t>> heard;
    std::thread player([&] {
        dropped = DropNiceCapability();
        refused = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), OwnNice() - 1) != 0;
        for (int round = 0; dropped && refused && round < 2; round++) {
            std::unique_ptr<AudioSource> source = Open("song.ogg");
            if (!source)
                return;
            heard.push_back(ReadToEnd(*source));
            decoder_nice.push_back(DecodersNice());
            own_nice.push_back(OwnNice());
        }
    });
    player.join();
    AudioOutputSetReport(nullptr);
    ASSERT_TRUE(dropped);
    if (!refused)
        GTEST_SKIP() << "a thread without the capability may still lower its nice value here";
    ASSERT_EQ(2u, heard.size());
    for (size_t round = 0; round < heard.size(); round++) {
        EXPECT_TRUE(heard[round] == song) << "round " << round;
        EXPECT_EQ(own_nice[round], decoder_nice[round]) << "round " << round;
    }
    std::lock_guard<std::mutex> lock(reports_lock);
    ASSERT_EQ(1u, reports.size());
    const std::string nice = std::to_string(device.Priority().nice);
    EXPECT_EQ("A song's decoder could not take the sound thread's nice value " + nice +
                  " (Permission denied); it decodes at normal priority",
              reports[0]);
}

}  // namespace
