// Ogg Vorbis songs decoded on their own thread: the source's answers while
// the decoder works (waiting is never the end), its end and the start that
// follows it, a song damaged within a page, songs with bytes outside their
// pages played whole, the page walk's work on files of false pages, and
// songs moved, replaced and let go while a device's thread mixes them flat
// out.
#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOggPages.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    const long frames = 3 * AUDIO_STREAM_AHEAD_FRAMES + 500;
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

TEST(AudioVorbisStreamTest, ASongDamagedWithinAPageEndsThereAndMovesNoMore)
{
    ASSERT_TRUE(TestWriteOggVorbis("whole.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    const std::string whole_bytes = ReadWhole("whole.ogg");
    const size_t pages = TestOggPageStarts(whole_bytes).size() - 1;
    ASSERT_LE(5u, pages);
    std::unique_ptr<AudioSource> whole = Open("whole.ogg");
    ASSERT_TRUE(whole);
    const std::vector<int16_t> good = ReadToEnd(*whole);
    struct Case {
        const char *what;
        size_t page;
        bool length_of_all;  // before the damage is met, the length counts the pages after it
    } cases[] = {
        {"its second page of sound (after the headers' two)", 3, true},
        // The decoder meets the file's end, not a hole; the walk knows.
        {"its last page", pages - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestWriteFile("damaged.ogg", TestWithOggPageDamaged(whole_bytes, c.page)));
        std::unique_ptr<AudioSource> damaged = Open("damaged.ogg");
        ASSERT_TRUE(damaged);
        const long declared = damaged->Length();
        const std::vector<int16_t> cut = ReadToEnd(*damaged);
        ASSERT_LT(cut.size(), good.size());
        ASSERT_GT(cut.size(), 0u);
        EXPECT_TRUE(std::equal(cut.begin(), cut.end(), good.begin()));
        EXPECT_TRUE(damaged->Broken());
        EXPECT_EQ(static_cast<long>(cut.size() / 2), damaged->Length());
        EXPECT_EQ(c.length_of_all ? 4 * rate : damaged->Length(), declared);
        EXPECT_FALSE(damaged->Seek(0));
        int16_t block[2 * 16];
        EXPECT_EQ(0, damaged->Read(block, 16));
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

}  // namespace
