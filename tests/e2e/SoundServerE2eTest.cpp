// The program's sound through a real sound server that the test starts
// itself (pulseaudio with a null sink in a private folder), recorded from
// the sink's monitor: the main screen's song is heard; the server is killed
// and started again while the program runs, and the song is heard again
// within a few seconds, with one log line for the loss and one for the
// return.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/audio/TestPulseServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace e2e;

const long RATE = 44100;

// Polls the recording, up to the time given, for half a second of sound
// (the song plays at the player's default volume, well above this floor).
bool SoundHeard(const std::string &recording, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long from = 0;
    while (std::chrono::steady_clock::now() < until) {
        std::vector<float> frames = TestReadRecording(recording, from);
        while (frames.size() >= static_cast<size_t>(RATE)) {
            std::vector<float> half(frames.begin(), frames.begin() + RATE);
            if (TestRms(half) > 0.002)
                return true;
            frames.erase(frames.begin(), frames.begin() + RATE);
            from += RATE / 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class SoundServerE2eTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // A socket's path must be short: the server's folder lies in /tmp.
        char folder[] = "/tmp/hw-pulse-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_folder = folder;
        m_server = std::make_unique<TestPulseServer>(m_folder);
    }

    void TearDown() override
    {
        m_server.reset();
        std::filesystem::remove_all(m_folder);
        E2eTest::TearDown();
    }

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

    std::string m_folder;
    std::unique_ptr<TestPulseServer> m_server;
};

TEST_F(SoundServerE2eTest, TheMainSongIsHeardAgainAfterTheServerRestarts)
{
    const std::string lost = "The sound device was lost", back = "The sound device is open again";
    ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start; see " << m_server->LogFile();
    m_program_environment = m_server->ClientEnvironment();
    const std::string first = m_folder + "/first.raw", second = m_folder + "/second.raw";
    ASSERT_TRUE(m_server->StartRecording(first));
    SeedPlayer("Ada", "GB", true);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor(MainScreenDrawn));
    SaveShot("SoundServerMain");
    EXPECT_TRUE(SoundHeard(first, 20)) << "no song through the server; the program's log ends:\n"
                                       << ProgramLogTail();

    m_server->StopRecording();
    m_server->Kill();
    EXPECT_TRUE(LogShowsWithin(lost, 10)) << ProgramLogTail();
    ASSERT_TRUE(ProgramRunning());

    ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start again; see " << m_server->LogFile();
    ASSERT_TRUE(m_server->StartRecording(second));
    EXPECT_TRUE(SoundHeard(second, 10)) << "the song did not come back; the program's log ends:\n"
                                        << ProgramLogTail();
    EXPECT_TRUE(LogShowsWithin(back, 5)) << ProgramLogTail();
    EXPECT_EQ(1, LogCount(lost));
    EXPECT_EQ(1, LogCount(back));
    ASSERT_TRUE(ProgramRunning());
    SaveShot("SoundServerBack");
    EXPECT_EQ(StopProgram(), 0);
}

} // namespace
