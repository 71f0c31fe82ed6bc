// The music graph over the mixer (manual mixing, no device): songs told by
// their content, their length and position, the end event and its message,
// a song whose decoder falls behind, a second song replacing the first,
// chained songs (rendered in part when a link is of another format), and a
// song longer than the memory its decoding may take.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/DirectShow.h"
#include "platform/win32/Win32Messages.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/fixtures/audio/TestHeldDecoders.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const int rate = 44100;

void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

int CountMusicMessages(HWND window, LPARAM instance)
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_MUSIC_EVENT, WM_MUSIC_EVENT, PM_REMOVE)) {
        EXPECT_EQ(window, msg.hwnd);
        EXPECT_EQ(instance, msg.lParam);
        count++;
    }
    return count;
}

// An Ogg file's bytes without the page in the middle of its pages; the
// same bytes when there are fewer than five pages.
std::vector<uint8_t> WithoutMiddleOggPage(const std::string &bytes)
{
    std::vector<size_t> starts = TestOggPageStarts(bytes);
    std::vector<uint8_t> rest(bytes.begin(), bytes.end());
    size_t pages = starts.size() - 1;
    if (pages >= 5)
        rest.erase(rest.begin() + static_cast<long>(starts[pages / 2]),
                   rest.begin() + static_cast<long>(starts[pages / 2 + 1]));
    return rest;
}

// The files' bytes joined end to end, as a chained song is made.
bool Join(const std::string &to, const std::vector<std::string> &files)
{
    std::string bytes;
    for (const std::string &file : files)
        bytes += ReadWhole(file);
    return TestWriteFile(to, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The process's resident memory at its peak since the peak was last set
// back (ResetPeakMemory), in MB.
double PeakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

bool ResetPeakMemory()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    return static_cast<bool>(refs.flush());
}

class DirectShowTest : public testing::Test {
protected:
    void SetUp() override
    {
        AudioOutputSetManualMixingForTests(true, rate);
        DrainMessages();
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                         reinterpret_cast<void **>(&m_graph)));
        ASSERT_EQ(S_OK, m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void **>(&m_control)));
        ASSERT_EQ(S_OK, m_graph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void **>(&m_position)));
        ASSERT_EQ(S_OK, m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void **>(&m_audio)));
        ASSERT_EQ(S_OK, m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void **>(&m_event)));
    }

    void TearDown() override
    {
        for (IUnknown *face : std::initializer_list<IUnknown *>{m_event, m_audio, m_position, m_control, m_graph}) {
            if (face)
                face->Release();
        }
        EXPECT_EQ(nullptr, AudioOutputGetMixer());
        AudioOutputSetManualMixingForTests(false, 0);
        DrainMessages();
    }

    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        AudioMixer *mixer = AudioOutputGetMixer();
        if (mixer)
            mixer->Mix(out.data(), frames);
        return out;
    }

    double Duration()
    {
        REFTIME length = -1;
        EXPECT_EQ(S_OK, m_position->get_Duration(&length));
        return length;
    }

    // The song rendered (with the result given) and played to its end in
    // the device's callbacks; what was heard, and the events queued meanwhile.
    std::vector<float> PlayWhole(const wchar_t *name, std::vector<long> *events, HRESULT rendered = S_OK)
    {
        std::vector<float> heard;
        EXPECT_EQ(rendered, m_graph->RenderFile(name, nullptr));
        const long frames = std::lround(Duration() * rate);
        EXPECT_EQ(S_OK, m_control->Run());
        for (long done = 0; done < frames + 3 * AUDIO_OUTPUT_CALLBACK_FRAMES; done += AUDIO_OUTPUT_CALLBACK_FRAMES) {
            std::vector<float> part = Mix(AUDIO_OUTPUT_CALLBACK_FRAMES);
            heard.insert(heard.end(), part.begin(), part.end());
        }
        heard.resize(2 * static_cast<size_t>(frames));
        long code = 0;
        LONG_PTR param1 = 0, param2 = 0;
        while (m_event->GetEvent(&code, &param1, &param2, 0) == S_OK)
            events->push_back(code);
        return heard;
    }

    double Position()
    {
        REFTIME time = -1;
        EXPECT_EQ(S_OK, m_position->get_CurrentPosition(&time));
        return time;
    }

    IGraphBuilder *m_graph = nullptr;
    IMediaControl *m_control = nullptr;
    IMediaPosition *m_position = nullptr;
    IBasicAudio *m_audio = nullptr;
    IMediaEventEx *m_event = nullptr;
};

TEST_F(DirectShowTest, TellsSongsByContentAndRefusesOthers)
{
    ASSERT_TRUE(TestWriteOggVorbis("ogg.dat", 2, rate, TestSine(440, 0.5, rate / 2, 2, rate)));
    ASSERT_TRUE(TestWriteConstantWave("wave.dat", 8192, 11025, 1, 22050));
    ASSERT_TRUE(TestWriteOggVorbis("long.dat", 2, rate, TestSine(440, 0.5, 4 * rate, 2, rate)));
    std::string ogg = ReadWhole("ogg.dat");
    std::string long_song = ReadWhole("long.dat");
    std::vector<uint8_t> ogg_start(ogg.begin(), ogg.begin() + 300);
    std::vector<uint8_t> holed = WithoutMiddleOggPage(long_song);
    ASSERT_LT(holed.size(), long_song.size());
    TestWave cut;
    cut.data = TestPcm16Constant(1, 100, 1);
    cut.data_size = 5000;
    TestWave compressed;
    compressed.format_tag = 2;
    compressed.data = TestPcm16Constant(1, 100, 1);
    ASSERT_TRUE(TestWriteFile("cut.ogg", ogg_start));
    std::string tagged = std::string("ID3\x04\0\0\0\0\0\x10", 10) + "hive watcher 01" + '\0' + ogg;
    ASSERT_TRUE(TestWriteFile("tagged.dat", std::vector<uint8_t>(tagged.begin(), tagged.end())));
    ASSERT_TRUE(TestWriteFile("holed.ogg", holed));
    ASSERT_TRUE(TestWriteFile("interleaved.ogg", TestWithOggPageOfAnotherStream(long_song, ogg, 3)));
    std::filesystem::copy_file(TestDamagedSongPath(), "damaged.ogg", std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(TestWriteFile("cut.wav", TestWaveBytes(cut)));
    ASSERT_TRUE(TestWriteFile("compressed.wav", TestWaveBytes(compressed)));
    ASSERT_TRUE(TestWriteFile("text.ogg", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
    ASSERT_TRUE(TestWriteFile("tiny.dat", {'O', 'g'}));

    struct Case {
        const wchar_t *name;
        HRESULT result;
        double duration;
    } cases[] = {
        {L"ogg.dat", S_OK, 0.5},
        {L"tagged.dat", S_OK, 0.5},  // Ogg pages after a tag
        {L"wave.dat", S_OK, 0.5},
        {L"holed.ogg", S_OK, 4.0},   // a page missing in the middle: played past, the length the pages give
        {L"long.dat", S_OK, 4.0},
        {L"missing.ogg", VFW_E_NOT_FOUND, 0},
        {L"cut.ogg", VFW_E_INVALID_FILE_FORMAT, 0},
        // Pages missing, cut short or failing their check, then links of
        // another format: no page of its sound is whole, nothing of it plays.
        {L"damaged.ogg", VFW_E_INVALID_FILE_FORMAT, 0},
        {L"interleaved.ogg", VFW_E_INVALID_FILE_FORMAT, 0},  // a page of another stream inside it
        {L"cut.wav", VFW_E_INVALID_FILE_FORMAT, 0},
        {L"compressed.wav", VFW_E_UNSUPPORTED_STREAM, 0},
        {L"text.ogg", VFW_E_UNSUPPORTED_STREAM, 0},
        {L"tiny.dat", VFW_E_UNSUPPORTED_STREAM, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        EXPECT_EQ(c.result, m_graph->RenderFile(c.name, nullptr));
        if (SUCCEEDED(c.result)) {
            EXPECT_DOUBLE_EQ(c.duration, Duration());
        }
    }
    // A failed file leaves the song before it in place.
    EXPECT_DOUBLE_EQ(4.0, Duration());
    EXPECT_EQ(E_INVALIDARG, m_graph->RenderFile(L"ogg.dat", L"list"));
    EXPECT_EQ(E_POINTER, m_graph->RenderFile(nullptr, nullptr));
}

TEST_F(DirectShowTest, PlaysAnOggSongAndMovesInIt)
{
    ASSERT_TRUE(TestWriteOggVorbis("song.dat", 2, rate, TestSine(440, 0.5, rate * 2, 2, rate)));
    EXPECT_EQ(E_FAIL, m_control->Run());
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"song.dat", nullptr));
    EXPECT_DOUBLE_EQ(2.0, Duration());
    EXPECT_DOUBLE_EQ(0.0, Position());

    ASSERT_EQ(S_OK, m_control->Run());
    std::vector<float> out = Mix(rate / 2);
    double sum = 0;
    for (size_t i = 0; i < out.size(); i++)
        sum += out[i] * out[i];
    EXPECT_NEAR(0.5 / std::sqrt(2.0), std::sqrt(sum / out.size()), 0.02);
    EXPECT_NEAR(0.5, Position(), 0.001);

    EXPECT_EQ(S_OK, m_position->put_CurrentPosition(1.25));
    EXPECT_NEAR(1.25, Position(), 0.001);
    Mix(rate / 10);
    EXPECT_NEAR(1.35, Position(), 0.001);

    // Stopping keeps the place; a time past the end is the end.
    EXPECT_EQ(S_OK, m_control->Stop());
    EXPECT_FLOAT_EQ(0.0f, Mix(100)[0]);
    EXPECT_NEAR(1.35, Position(), 0.001);
    EXPECT_EQ(S_OK, m_position->put_CurrentPosition(99.0));
    EXPECT_DOUBLE_EQ(2.0, Position());
    EXPECT_EQ(E_INVALIDARG, m_position->put_CurrentPosition(-1.0));
}

TEST_F(DirectShowTest, ASongThatEndsPostsOneMessageAndQueuesOneEvent)
{
    HWND window = reinterpret_cast<HWND>(0x1234);
    ASSERT_TRUE(TestWriteConstantWave("short.wav", 8192, rate / 10, 2, rate));
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"short.wav", nullptr));
    ASSERT_EQ(S_OK, m_event->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_MUSIC_EVENT, 77));
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    EXPECT_EQ(E_ABORT, m_event->GetEvent(&code, &param1, &param2, 0));

    m_control->Run();
    Mix(rate / 20);
    EXPECT_EQ(0, CountMusicMessages(window, 77));
    Mix(rate / 10);
    Mix(rate / 10);
    EXPECT_EQ(1, CountMusicMessages(window, 77));
    EXPECT_DOUBLE_EQ(0.1, Position());

    ASSERT_EQ(S_OK, m_event->GetEvent(&code, &param1, &param2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_EQ(S_OK, m_event->FreeEventParams(code, param1, param2));
    EXPECT_EQ(E_ABORT, m_event->GetEvent(&code, &param1, &param2, 10));

    // Moved back, it plays and ends again; without a window nothing is posted.
    m_event->SetNotifyWindow(0, 0, 0);
    m_position->put_CurrentPosition(0.0);
    EXPECT_FLOAT_EQ(0.25f, Mix(rate / 5)[0]);
    EXPECT_EQ(0, CountMusicMessages(window, 77));
    EXPECT_EQ(S_OK, m_event->GetEvent(&code, &param1, &param2, 0));
}

// The song's decoder given no core once the song is heard: the song plays
// what was decoded, then falls silent at its place. The mixes it waits in
// queue one EC_STARVATION that counts them, with one message, until the
// event is taken. Moved while its decoder is held, it waits for its new
// place without such an event. Its decoder running again, it goes on from
// where it stopped.
TEST_F(DirectShowTest, ASongWhoseDecoderFallsBehindQueuesOneStarvationEventCountingTheMixesItWaited)
{
    HWND window = reinterpret_cast<HWND>(0x1234);
    const long frames = 5 * rate;
    ASSERT_TRUE(TestWriteOggVorbis("song.ogg", 2, rate, TestSine(440, 0.3, frames, 2, rate)));
    std::vector<float> song;
    {
        std::unique_ptr<AudioSource> reference;
        ASSERT_EQ(AOR_OK, AudioOpenVorbisFile(std::fopen("song.ogg", "rb"), &reference));
        std::vector<int16_t> block(2 * 4096);
        long got;
        while (reference->WaitReady() && (got = reference->Read(block.data(), 4096)) > 0)
            for (long i = 0; i < 2 * got; i++)
                song.push_back(block[static_cast<size_t>(i)] / 32768.0f);
    }
    ASSERT_EQ(2u * frames, song.size());
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"song.ogg", nullptr));
    ASSERT_EQ(S_OK, m_event->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_MUSIC_EVENT, 77));
    ASSERT_EQ(S_OK, m_control->Run());
    AudioMixer *mixer = AudioOutputGetMixer();
    ASSERT_TRUE(mixer);
    Mix(1000);
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;

    TestHeldDecoders held;
    mixer->SetWaitForSources(false);
    // At most the two seconds it keeps ahead, and the block in the
    // decoder's hand, are heard.
    const int mixes = 2 * rate / 2048 + 8;
    for (int i = 0; i < mixes; i++)
        Mix(2048);
    const long waits = mixer->GetSourceWaits();
    EXPECT_GE(waits, 6);
    const double stopped_at = Position();
    // Where it fell silent, within the first mix that waited.
    EXPECT_GE(stopped_at, (1000.0 + (mixes - waits) * 2048) / rate);
    EXPECT_LT(stopped_at, (1000.0 + (mixes - waits + 1) * 2048) / rate);
    EXPECT_EQ(1, CountMusicMessages(window, 77));
    ASSERT_EQ(S_OK, m_event->GetEvent(&code, &param1, &param2, 0));
    EXPECT_EQ(EC_STARVATION, code);
    EXPECT_EQ(waits, param1);
    EXPECT_EQ(S_OK, m_event->FreeEventParams(code, param1, param2));
    EXPECT_EQ(E_ABORT, m_event->GetEvent(&code, &param1, &param2, 0));
    // Taken, the next wait queues a new one.
    Mix(2048);
    EXPECT_EQ(1, CountMusicMessages(window, 77));
    ASSERT_EQ(S_OK, m_event->GetEvent(&code, &param1, &param2, 0));
    EXPECT_EQ(EC_STARVATION, code);
    EXPECT_EQ(1, param1);
    EXPECT_DOUBLE_EQ(stopped_at, Position());

    // Moved: the wait for its place is the move's own.
    ASSERT_EQ(S_OK, m_position->put_CurrentPosition(3.0));
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(0.0f, Mix(2048).back());
    EXPECT_EQ(waits + 1, mixer->GetSourceWaits());
    EXPECT_EQ(0, CountMusicMessages(window, 77));
    EXPECT_EQ(E_ABORT, m_event->GetEvent(&code, &param1, &param2, 0));

    // Let go, it plays from its place.
    held.Release();
    mixer->SetWaitForSources(true);
    std::vector<float> heard = Mix(1000);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), song.begin() + 2 * 3 * rate));
    EXPECT_NEAR(3.0 + 1000.0 / rate, Position(), 1e-9);
}

TEST_F(DirectShowTest, ASecondSongReplacesTheFirst)
{
    ASSERT_TRUE(TestWriteConstantWave("one.wav", 8192, rate, 1, rate));
    ASSERT_TRUE(TestWriteConstantWave("two.wav", -8192, rate / 2, 1, rate));
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"one.wav", nullptr));
    m_control->Run();
    Mix(100);
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"two.wav", nullptr));
    EXPECT_EQ(1, AudioOutputGetMixer()->GetVoiceCount());
    EXPECT_DOUBLE_EQ(0.5, Duration());
    EXPECT_DOUBLE_EQ(0.0, Position());
    // The new song waits for Run.
    EXPECT_FLOAT_EQ(0.0f, Mix(10)[0]);
    m_control->Run();
    EXPECT_FLOAT_EQ(-0.25f, Mix(10)[0]);
}

TEST_F(DirectShowTest, VolumeIsKeptAcrossSongsAndChecked)
{
    ASSERT_TRUE(TestWriteConstantWave("one.wav", 16384, rate, 1, rate));
    long volume = 1;
    EXPECT_EQ(S_OK, m_audio->put_Volume(-2000));
    EXPECT_EQ(E_INVALIDARG, m_audio->put_Volume(1));
    EXPECT_EQ(E_INVALIDARG, m_audio->put_Volume(-10001));
    EXPECT_EQ(S_OK, m_audio->get_Volume(&volume));
    EXPECT_EQ(-2000, volume);
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"one.wav", nullptr));
    m_control->Run();
    EXPECT_NEAR(0.05f, Mix(10)[0], 0.0001f);
    m_audio->put_Volume(-10000);
    EXPECT_FLOAT_EQ(0.0f, Mix(10)[0]);
}

// A song holding damaged data that it plays past queues
// EC_ERROR_STILLPLAYING as each round starts (run from a stop, and at each
// join of a looping song, after the join's own event), and ends at its
// length as any song does; a whole song queues none. A chained link whose
// last page is missing ends where the next begins.
TEST_F(DirectShowTest, ASongHoldingDamageIsToldAsEachRoundStartsAndEndsAsAnySongDoes)
{
    ASSERT_TRUE(TestWriteOggVorbis("long.ogg", 2, rate, TestSine(440, 0.5, 4 * rate, 2, rate), 1));
    ASSERT_TRUE(TestWriteOggVorbis("two.ogg", 2, rate, TestSine(660, 0.3, 20001, 2, rate), 2));
    const std::string long_song = ReadWhole("long.ogg");
    const std::vector<size_t> starts = TestOggPageStarts(long_song);
    ASSERT_TRUE(TestWriteFile("holed.ogg", WithoutMiddleOggPage(long_song)));
    const std::string unended = long_song.substr(0, starts[starts.size() - 2]) + ReadWhole("two.ogg");
    ASSERT_TRUE(TestWriteFile("unended.ogg", std::vector<uint8_t>(unended.begin(), unended.end())));
    struct Case {
        const wchar_t *name;
        bool looping;
        std::vector<long> events;  // queued, in order
    } cases[] = {
        {L"long.ogg", false, {EC_COMPLETE}},
        {L"holed.ogg", false, {EC_ERROR_STILLPLAYING, EC_COMPLETE}},
        {L"unended.ogg", false, {EC_ERROR_STILLPLAYING, EC_COMPLETE}},
        {L"holed.ogg", true, {EC_ERROR_STILLPLAYING, EC_END_OF_SEGMENT, EC_ERROR_STILLPLAYING}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.looping ? " looping" : " once"));
        ASSERT_EQ(S_OK, m_graph->RenderFile(c.name, nullptr));
        const long frames = std::lround(Duration() * rate);
        ASSERT_EQ(S_OK, m_control->Run());
        ASSERT_EQ(S_OK, m_control->SetLooping(c.looping));
        // Run again while it plays: no round starts.
        ASSERT_EQ(S_OK, m_control->Run());
        ASSERT_EQ(S_OK, m_control->SetLooping(c.looping));
        for (long done = 0; done < frames + 3 * AUDIO_OUTPUT_CALLBACK_FRAMES; done += AUDIO_OUTPUT_CALLBACK_FRAMES)
            Mix(AUDIO_OUTPUT_CALLBACK_FRAMES);
        std::vector<long> events;
        long code = 0;
        LONG_PTR param1 = 0, param2 = 0;
        while (m_event->GetEvent(&code, &param1, &param2, 0) == S_OK) {
            events.push_back(code);
            if (code == EC_ERROR_STILLPLAYING)
                EXPECT_EQ(VFW_E_INVALID_FILE_FORMAT, static_cast<HRESULT>(param1));
            m_event->FreeEventParams(code, param1, param2);
        }
        EXPECT_EQ(c.events, events);
        // Round again, within the song; played once, at its end.
        if (c.looping)
            EXPECT_LT(Position(), Duration());
        else
            EXPECT_DOUBLE_EQ(Duration(), Position());
        m_control->Stop();
    }
    // The chained song's length: the first link to its last whole page, and the second link.
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"unended.ogg", nullptr));
    int64_t granule = 0;
    const size_t last_whole = starts[starts.size() - 3];
    for (int i = 7; i >= 0; i--)
        granule = granule << 8 | static_cast<uint8_t>(long_song[last_whole + 6 + static_cast<size_t>(i)]);
    EXPECT_DOUBLE_EQ(static_cast<double>(granule + 20001) / rate, Duration());
}

TEST_F(DirectShowTest, AChainedSongPlaysWholeAndALinkOfAnotherFormatEndsIt)
{
    ASSERT_TRUE(TestWriteOggVorbis("one.ogg", 2, rate, TestSine(440, 0.3, 30000, 2, rate), 1));
    ASSERT_TRUE(TestWriteOggVorbis("two.ogg", 2, rate, TestSine(660, 0.3, 20001, 2, rate), 2));
    ASSERT_TRUE(TestWriteOggVorbis("mono.ogg", 1, rate / 2, TestSine(550, 0.3, 9000, 1, rate / 2), 3));
    std::vector<long> events;
    const std::vector<float> one = PlayWhole(L"one.ogg", &events);
    const std::vector<float> two = PlayWhole(L"two.ogg", &events);
    ASSERT_EQ(2u * 30000, one.size());
    ASSERT_EQ(2u * 20001, two.size());
    std::vector<float> both = one;
    both.insert(both.end(), two.begin(), two.end());

    struct Case {
        const char *name;
        std::vector<std::string> links;
        std::vector<float> song;
        HRESULT rendered;
    } cases[] = {
        {"chained.ogg", {"one.ogg", "two.ogg"}, both, S_OK},
        // The mono link ends the song; rendering it says so.
        {"then-mono.ogg", {"one.ogg", "two.ogg", "mono.ogg"}, both, VFW_S_PARTIAL_RENDER},
        {"mono-between.ogg", {"one.ogg", "mono.ogg", "two.ogg"}, one, VFW_S_PARTIAL_RENDER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Join(c.name, c.links));
        const std::wstring name(c.name, c.name + std::strlen(c.name));
        events.clear();
        std::vector<float> heard = PlayWhole(name.c_str(), &events, c.rendered);
        EXPECT_DOUBLE_EQ(static_cast<double>(c.song.size() / 2) / rate, Duration());
        EXPECT_TRUE(heard == c.song);
        EXPECT_EQ(std::vector<long>{EC_COMPLETE}, events);
        EXPECT_DOUBLE_EQ(Duration(), Position());
        // Moved into the second link, it plays from there.
        if (c.song.size() > one.size()) {
            ASSERT_EQ(S_OK, m_position->put_CurrentPosition(40000.0 / rate));
            std::vector<float> part = Mix(500);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), c.song.begin() + 2 * 40000));
        }
    }
}

TEST_F(DirectShowTest, ASongLongerThanThirteenMinutesPlaysInBoundedMemory)
{
    // Two seconds of sound repeated to thirteen and a half minutes: decoded
    // whole, it would take 143 MB.
    const long frames = TestWriteRepeatedOggVorbis("long.ogg", 2, rate, TestSine(440, 0.3, 2 * rate, 2, rate),
                                                   static_cast<long>(13.5 * 60 * rate));
    ASSERT_GT(frames, 13 * 60 * rate);
    ASSERT_TRUE(ResetPeakMemory());
    const double before = PeakMemoryMb();
    ASSERT_EQ(S_OK, m_graph->RenderFile(L"long.ogg", nullptr));
    EXPECT_DOUBLE_EQ(static_cast<double>(frames) / rate, Duration());
    ASSERT_EQ(S_OK, m_control->Run());
    const int mix = 1 << 16;
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    long mixed = 0;
    bool ended = false;
    std::vector<float> out(2 * static_cast<size_t>(mix));
    for (; !ended && mixed < frames + 2 * mix; mixed += mix) {
        AudioOutputGetMixer()->Mix(out.data(), mix);
        ended = m_event->GetEvent(&code, &param1, &param2, 0) == S_OK;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_GE(mixed, frames);
    EXPECT_DOUBLE_EQ(Duration(), Position());
    EXPECT_LT(PeakMemoryMb() - before, 16.0);
}

TEST(DirectShowCreateTest, MakesOnlyTheFilterGraph)
{
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(IID_IMediaControl, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object));
    EXPECT_EQ(nullptr, object);
    IUnknown *outer = nullptr;
    IGraphBuilder *graph = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                     reinterpret_cast<void **>(&graph)));
    EXPECT_EQ(E_NOINTERFACE, graph->QueryInterface(CLSID_FilterGraph, &object));
    ASSERT_EQ(S_OK, graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void **>(&outer)));
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(CLSID_FilterGraph, outer, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object));
    outer->Release();
    graph->Release();
}

}  // namespace
