// The ground of the tests that listen to the program through a real sound
// server: a private pulseaudio with a null sink in a folder of its own
// (tests/fixtures/audio/TestPulseServer), made for each case and ended
// after it, and a poll of its recording for the song.
#pragma once

#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/audio/TestPulseServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// The server's and the recording's rate.
constexpr long RATE = 44100;

// Polls the recording, up to the time given, for half a second of sound
// (the song plays at the player's default volume, well above this floor).
inline bool SoundHeard(const std::string &recording, double seconds)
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

class SoundServerE2eBase : public E2eTest {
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

    // Starts the server, recording its sink into that file, and the
    // program through it (with these variables besides the server's: NAME=
    // value, or a bare NAME unset), on the main screen of a player to
    // continue with.
    void StartOnTheMainScreen(const std::string &recording, const std::vector<std::string> &environment = {})
    {
        ASSERT_TRUE(m_server->Start()) << "pulseaudio did not start; see " << m_server->LogFile();
        m_program_environment = m_server->ClientEnvironment();
        m_program_environment.insert(m_program_environment.end(), environment.begin(), environment.end());
        ASSERT_TRUE(m_server->StartRecording(recording));
        SeedPlayer("Ada", "GB", true);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor(MainScreenDrawn));
    }

    std::string m_folder;
    std::unique_ptr<TestPulseServer> m_server;
};

} // namespace e2e
