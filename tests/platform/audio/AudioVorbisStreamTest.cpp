// Ogg Vorbis songs decoded on their own thread: the source's answers while
// the decoder works (waiting is never the end), its end and the start that
// follows it, a song damaged within a page, and songs moved, replaced and
// let go while a device's thread mixes them flat out.
#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/AudioMixer.h"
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

// Its second page of sound (after the headers' two) fails its check.
TEST(AudioVorbisStreamTest, ASongDamagedWithinAPageEndsThereAndMovesNoMore)
{
    ASSERT_TRUE(TestWriteOggVorbis("whole.ogg", 2, rate, TestSine(440, 0.3, 4 * rate, 2, rate)));
    ASSERT_TRUE(TestWriteFile("damaged.ogg", TestWithOggPageDamaged(ReadWhole("whole.ogg"), 3)));
    std::unique_ptr<AudioSource> whole = Open("whole.ogg"), damaged = Open("damaged.ogg");
    ASSERT_TRUE(whole && damaged);
    EXPECT_EQ(4 * rate, damaged->Length());
    const std::vector<int16_t> good = ReadToEnd(*whole), cut = ReadToEnd(*damaged);
    ASSERT_LT(cut.size(), good.size() / 2);
    ASSERT_GT(cut.size(), 0u);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), good.begin()));
    EXPECT_TRUE(damaged->Broken());
    EXPECT_EQ(static_cast<long>(cut.size() / 2), damaged->Length());
    EXPECT_FALSE(damaged->Seek(0));
    int16_t block[2 * 16];
    EXPECT_EQ(0, damaged->Read(block, 16));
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
