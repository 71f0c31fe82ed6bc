// The mixer run directly into a buffer, without a device: the volume law,
// playing once and looping, ends, positions, resampling, the sum of voices,
// the limiter on a loud sum, and the waits of a voice whose source holds its
// frames back.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSources.h"
#include "tests/fixtures/audio/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const int rate = 44100;

std::unique_ptr<AudioSource> Constant(int16_t value, size_t frames, int source_rate = rate)
{
    AudioFormat format = {source_rate, 1, AST_S16LE};
    return AudioMakeMemorySource(format, TestPcm16Constant(value, frames, 1));
}

// A mono ramp 0, 1, 2 ... in 16-bit steps, so every frame is told apart.
std::unique_ptr<AudioSource> Ramp(size_t frames)
{
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; i++)
        samples.push_back(static_cast<int16_t>(i * 16));
    AudioFormat format = {rate, 1, AST_S16LE};
    return AudioMakeMemorySource(format, TestPcm16(samples));
}

// A mono sine in 16-bit samples, and the value the mixer reads of a sample.
std::vector<int16_t> Sine16(double frequency, double amplitude, size_t frames)
{
    std::vector<int16_t> samples;
    for (float value : TestSine(frequency, amplitude, frames, 1, rate))
        samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
    return samples;
}

float Level(int16_t sample) { return sample / 32768.0f; }

std::unique_ptr<AudioSource> Samples(const std::vector<int16_t> &samples)
{
    AudioFormat format = {rate, 1, AST_S16LE};
    return AudioMakeMemorySource(format, TestPcm16(samples));
}

std::vector<float> Mix(AudioMixer &mixer, int frames)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

// Ends where a voice stopped, and joins where a looping one came round.
struct EndCount {
    int ends = 0;
    int joins = 0;
};

void CountEnd(void *user, AudioVoiceEnd end)
{
    EndCount *count = static_cast<EndCount *>(user);
    ++(end == AVE_CAME_ROUND ? count->joins : count->ends);
}

TEST(AudioMixerTest, VolumeFollowsHundredthsOfADecibel)
{
    struct {
        long volume;
        float gain;
    } table[] = {
        {0, 1.0f}, {-602, 0.5004f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}, {500, 1.0f}, {-20000, 0.0f},
    };
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Constant(16384, 10000));
    ASSERT_TRUE(voice);
    voice->Start(true);
    for (const auto &row : table) {
        SCOPED_TRACE(row.volume);
        voice->SetVolume(row.volume);
        EXPECT_LE(-10000, voice->GetVolume());
        EXPECT_GE(0, voice->GetVolume());
        EXPECT_NEAR(row.gain, AudioVoice::GainOfVolume(row.volume), 0.0005f);
        std::vector<float> out = Mix(mixer, 64);
        EXPECT_NEAR(0.5f * row.gain, out[0], 0.0002f);
        EXPECT_NEAR(0.5f * row.gain, out[127], 0.0002f);
    }
}

TEST(AudioMixerTest, VoicesAddUpEachAtItsOwnLevelWithinLimits)
{
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> a = AudioVoice::Create(mixer, Constant(16384, 10000));
    std::unique_ptr<AudioVoice> b = AudioVoice::Create(mixer, Constant(8192, 10000));
    std::unique_ptr<AudioVoice> c = AudioVoice::Create(mixer, Constant(-16384, 10000));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(3, mixer.GetVoiceCount());
    a->SetVolume(0);
    b->SetVolume(-602);
    c->SetVolume(-2000);
    for (AudioVoice *voice : {a.get(), b.get(), c.get()})
        voice->Start(false);
    EXPECT_NEAR(0.5f + 0.125f - 0.05f, Mix(mixer, 100)[10], 0.001f);

    b->Stop();
    EXPECT_NEAR(0.5f - 0.05f, Mix(mixer, 100)[10], 0.001f);

    // Loud voices stay under full scale.
    a->SetVolume(0);
    std::unique_ptr<AudioVoice> d = AudioVoice::Create(mixer, Constant(30000, 10000));
    d->Start(false);
    c.reset();
    EXPECT_EQ(3, mixer.GetVoiceCount());
    const float loud = Mix(mixer, 100)[10];
    EXPECT_LT(loud, 1.0f);
    EXPECT_GT(loud, 0.85f);
}

// Sums that stay within half of full scale come out exactly as the sum, on
// the same frame, whatever the voices on their own reach.
TEST(AudioMixerTest, ASumWithinHalfOfFullScaleIsThePlainSumAtTheSameFrame)
{
    struct Voice {
        int16_t value;  // 0: a ramp from 0 to just under half of full scale
        long volume;
    };
    const std::vector<Voice> cases[] = {
        {{0, 0}},
        {{16384, 0}},
        {{0, -300}, {8000, -602}, {-12000, -100}},
        {{30000, 0}, {-20000, 0}},
        std::vector<Voice>(10, Voice{1600, 0}),
    };
    const int frames = 1000;
    for (const std::vector<Voice> &voices : cases) {
        SCOPED_TRACE(voices.size());
        AudioMixer mixer(rate);
        std::vector<std::unique_ptr<AudioVoice>> playing;
        std::vector<float> expected(2 * frames, 0.0f);
        for (const Voice &v : voices) {
            std::vector<int16_t> samples(frames, v.value);
            if (v.value == 0)
                for (int i = 0; i < frames; i++)
                    samples[static_cast<size_t>(i)] = static_cast<int16_t>(i * 16);
            for (int i = 0; i < 2 * frames; i++)
                expected[static_cast<size_t>(i)] += AudioVoice::GainOfVolume(v.volume) * Level(samples[static_cast<size_t>(i / 2)]);
            playing.push_back(AudioVoice::Create(mixer, Samples(samples)));
            ASSERT_TRUE(playing.back());
            playing.back()->SetVolume(v.volume);
            playing.back()->Start(false);
        }
        std::vector<float> out = Mix(mixer, frames);
        for (size_t i = 0; i < out.size(); i++)
            ASSERT_EQ(expected[i], out[i]) << "sample " << i;
    }
}

// Ten loud tones at full volume for half a second over a quiet voice: no
// sample reaches full scale, the limiter steps no harder between frames
// than the sum itself does (no click), and the quiet voice is back at its
// own level within a second of the tones' end.
TEST(AudioMixerTest, TenLoudVoicesStayUnderFullScaleAndAQuietOneComesBackWithinASecond)
{
    const int loud_frames = rate / 2, block = 2048, total = 3 * rate;
    const int16_t quiet = 3277;
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> quiet_voice = AudioVoice::Create(mixer, Constant(quiet, rate));
    ASSERT_TRUE(quiet_voice);
    quiet_voice->Start(true);
    std::vector<std::vector<int16_t>> tones;
    std::vector<std::unique_ptr<AudioVoice>> loud;
    for (int i = 0; i < 10; i++) {
        tones.push_back(Sine16(55.0 * (i + 1) + 7.0 * i, 0.9, loud_frames));
        loud.push_back(AudioVoice::Create(mixer, Samples(tones.back())));
        ASSERT_TRUE(loud.back());
        loud.back()->Start(false);
    }
    std::vector<float> out;
    while (static_cast<int>(out.size()) < 2 * total) {
        std::vector<float> more = Mix(mixer, block);
        out.insert(out.end(), more.begin(), more.end());
    }
    std::vector<float> sum(out.size() / 2, Level(quiet));
    for (const std::vector<int16_t> &tone : tones)
        for (size_t i = 0; i < tone.size(); i++)
            sum[i] += Level(tone[i]);

    float loudest = 0, steepest_sum = 0, steepest_out = 0;
    for (size_t frame = 0; frame < sum.size(); frame++) {
        for (int channel = 0; channel < 2; channel++) {
            const float value = out[2 * frame + static_cast<size_t>(channel)];
            ASSERT_LT(std::fabs(value), 1.0f) << "frame " << frame;
            loudest = std::max(loudest, std::fabs(value));
        }
        if (frame > 0) {
            steepest_sum = std::max(steepest_sum, std::fabs(sum[frame] - sum[frame - 1]));
            steepest_out = std::max(steepest_out, std::fabs(out[2 * frame] - out[2 * frame - 2]));
        }
    }
    EXPECT_GT(*std::max_element(sum.begin(), sum.end()), 3.0f);
    EXPECT_GT(loudest, 0.85f);
    EXPECT_LE(steepest_out, steepest_sum + 1e-4f);

    const size_t back_by = static_cast<size_t>(loud_frames + rate);
    EXPECT_LT(out[2 * static_cast<size_t>(loud_frames + rate / 10)], 0.95f * Level(quiet));
    for (size_t frame = back_by; frame < sum.size(); frame++) {
        ASSERT_EQ(Level(quiet), out[2 * frame]) << "frame " << frame;
        ASSERT_EQ(Level(quiet), out[2 * frame + 1]) << "frame " << frame;
    }
}

TEST(AudioMixerTest, APlayOnceVoiceStopsAtItsEndAndReportsItOnce)
{
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Constant(16384, 1000));
    EndCount count;
    voice->SetEndCallback(CountEnd, &count);
    voice->Start(false);

    std::vector<float> out = Mix(mixer, 3000);
    EXPECT_FLOAT_EQ(0.5f, out[2 * 999]);
    EXPECT_FLOAT_EQ(0.0f, out[2 * 1000]);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsAtEnd());
    EXPECT_EQ(1000, voice->GetPosition());
    Mix(mixer, 3000);
    EXPECT_EQ(1, count.ends);
}

TEST(AudioMixerTest, ASongStaysStartedAtItsEndUntilMovedBack)
{
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Constant(16384, 1000));
    EndCount count;
    voice->SetStopAtEnd(false);
    voice->SetEndCallback(CountEnd, &count);
    voice->Start(false);
    Mix(mixer, 3000);
    Mix(mixer, 3000);
    EXPECT_EQ(1, count.ends);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsAtEnd());

    voice->SetPosition(0);
    EXPECT_FALSE(voice->IsAtEnd());
    EXPECT_FLOAT_EQ(0.5f, Mix(mixer, 500)[0]);
    Mix(mixer, 3000);
    EXPECT_EQ(2, count.ends);
}

TEST(AudioMixerTest, ALoopingVoiceWrapsWithoutEndingUntilItsLoopingIsOff)
{
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Ramp(1000));
    EndCount count;
    voice->SetEndCallback(CountEnd, &count);
    voice->Start(true);

    std::vector<float> out = Mix(mixer, 2500);
    for (int frame : {0, 1, 500, 999})
        EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(frame)], out[2 * static_cast<size_t>(frame + 1000)]) << frame;
    EXPECT_FLOAT_EQ(out[2 * 400], out[2 * 2400]);
    // Each join is told once it is heard, and the position comes round too.
    EXPECT_EQ(0, count.ends);
    EXPECT_EQ(2, count.joins);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(500, voice->GetPosition());
    voice->SetLooping(false);
    Mix(mixer, 2000);
    EXPECT_EQ(1000, voice->GetPosition());
    EXPECT_EQ(1, count.ends);
    EXPECT_EQ(2, count.joins);
}

TEST(AudioMixerTest, StopKeepsThePositionAndAStartGoesOnFromThere)
{
    AudioMixer mixer(rate);
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Ramp(1000));
    voice->Start(false);
    std::vector<float> first = Mix(mixer, 300);
    voice->Stop();
    EXPECT_EQ(300, voice->GetPosition());
    EXPECT_FLOAT_EQ(0.0f, Mix(mixer, 100)[0]);
    voice->Start(false);
    std::vector<float> second = Mix(mixer, 100);
    EXPECT_FLOAT_EQ(300 * 16 / 32768.0f, second[0]);
}

TEST(AudioMixerTest, ResamplesAndKeepsPositionsInSourceFrames)
{
    AudioMixer mixer(rate);
    // One second at half the output rate.
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, Constant(16384, 22050, 22050));
    ASSERT_TRUE(voice);
    EXPECT_EQ(22050, voice->GetLength());

    voice->SetPosition(11025);
    EXPECT_EQ(11025, voice->GetPosition());
    voice->Start(false);
    std::vector<float> out = Mix(mixer, 4410);  // 0.1 s
    EXPECT_NEAR(0.5f, out[2 * 2000], 0.01f);
    EXPECT_EQ(11025 + 2205, voice->GetPosition());

    // The rest of the second comes out as 0.4 s at the output rate.
    int heard = 0;
    for (int pass = 0; pass < 10; pass++) {
        std::vector<float> more = Mix(mixer, 4410);
        for (size_t i = 0; i < more.size(); i += 2)
            heard += std::fabs(more[i]) > 0.25f;
    }
    EXPECT_NEAR(4 * 4410, heard, 64);
    EXPECT_EQ(22050, voice->GetPosition());

    voice->SetPosition(50000);
    EXPECT_EQ(22050, voice->GetPosition());
}

// A mono source of value 8192 whose frames come only as far as it lets
// them: before that it answers that it is waiting, as a song's decoder does
// while it is behind.
class HeldBackSource : public AudioSource {
public:
    explicit HeldBackSource(long frames) : m_frames(frames) {}
    const AudioFormat &Format() const override { return m_format; }
    long Read(void *buffer, long frames) override
    {
        if (m_at == m_frames)
            return 0;
        const long take = std::min(frames, *m_let_go - m_at);
        if (take <= 0)
            return AUDIO_SOURCE_WAITING;
        std::fill_n(static_cast<int16_t *>(buffer), take, static_cast<int16_t>(8192));
        m_at += take;
        return take;
    }
    bool Seek(long frame) override
    {
        m_at = frame;
        return true;
    }
    long Length() const override { return m_frames; }

    // Where the frames stop coming, shared with the test.
    std::shared_ptr<long> m_let_go = std::make_shared<long>(0);

private:
    const AudioFormat m_format = {rate, 1, AST_S16LE};
    const long m_frames;
    long m_at = 0;
};

void CountWait(void *user)
{
    ++*static_cast<int *>(user);
}

// A voice that falls silent after it has been heard is a song's own dropout:
// counted by the mixer and told to the voice's owner once for each mix. The
// wait for the first frames after the voice is made or moved is the move's
// own: neither.
TEST(AudioMixerTest, AWaitAfterAVoiceWasHeardIsCountedAndToldButNotTheWaitForItsFirstFrames)
{
    AudioMixer mixer(rate);
    std::unique_ptr<HeldBackSource> held(new HeldBackSource(10 * rate));
    std::shared_ptr<long> let_go = held->m_let_go;
    std::unique_ptr<AudioVoice> voice = AudioVoice::Create(mixer, std::move(held));
    ASSERT_TRUE(voice);
    int told = 0;
    voice->SetWaitCallback(CountWait, &told);
    voice->SetStopAtEnd(false);
    voice->Start(false);
    struct Step {
        const char *what;
        long let_go;       // where the source's frames stop coming; -1: unchanged
        long move_to;      // -1: not moved
        int mixes;         // of 1024 frames
        int heard;         // frames of sound in them
        long waits;        // the mixer's count after them
    } steps[] = {
        {"made, its first frames not there yet", -1, -1, 3, 0, 0},
        {"its first frames come", 1500, -1, 1, 1024, 0},
        {"heard, then it runs dry within a mix", -1, -1, 1, 476, 1},
        {"and stays dry", -1, -1, 2, 0, 3},
        {"it catches up and more comes", 6000, -1, 2, 2048, 3},
        {"moved ahead of its frames: the move's wait", -1, 9000, 3, 0, 3},
        {"the frames at the place come", 9500, -1, 1, 500, 4},
        {"moved back, heard at once", -1, 100, 2, 2048, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.let_go >= 0)
            *let_go = step.let_go;
        if (step.move_to >= 0)
            voice->SetPosition(step.move_to);
        int heard = 0;
        for (int mix = 0; mix < step.mixes; mix++) {
            std::vector<float> out = Mix(mixer, 1024);
            for (size_t i = 0; i < out.size(); i += 2)
                heard += out[i] != 0.0f;
        }
        EXPECT_EQ(step.heard, heard);
        EXPECT_EQ(step.waits, mixer.GetSourceWaits());
        EXPECT_EQ(step.waits, told);
    }
}

TEST(AudioMixerTest, RefusesFormatsItCannotConvert)
{
    AudioMixer mixer(rate);
    AudioFormat six_channels = {rate, 6, AST_S16LE};
    EXPECT_FALSE(AudioVoice::Create(mixer, AudioMakeMemorySource(six_channels, std::vector<unsigned char>(12))));
    EXPECT_FALSE(AudioVoice::Create(mixer, nullptr));
    EXPECT_EQ(0, mixer.GetVoiceCount());
}

}  // namespace
