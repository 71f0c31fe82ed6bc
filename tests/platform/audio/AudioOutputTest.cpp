// The output over a real SDL device: a release goes on without a device
// whose close does not come back (held as a stopped sound server holds it),
// saying so once, and sound comes back to a later user once that close is
// done; and a driver SDL picked by itself, with no sound server about,
// opens the output again each time it is taken.
#include "platform/audio/AudioOutput.h"
#include "tests/fixtures/audio/TestHeldAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex told_lock;
std::vector<std::string> told;

void KeepReport(const char *text)
{
    std::lock_guard<std::mutex> lock(told_lock);
    told.emplace_back(text);
}

int Told(const std::string &text)
{
    std::lock_guard<std::mutex> lock(told_lock);
    int count = 0;
    for (const std::string &line : told)
        count += line.find(text) != std::string::npos;
    return count;
}

bool WaitUntil(const std::function<bool()> &condition, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool DeviceMixed()
{
    AudioThreadPriority priority;
    return AudioOutputGetMixingPriority(&priority) != 0;
}

const char LEFT_BEHIND[] = "left behind";
const char OPEN_AGAIN[] = "The sound device is open again";

class AudioOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> lock(told_lock);
            told.clear();
        }
        AudioOutputSetReport(KeepReport);
    }

    void TearDown() override { AudioOutputSetReport(nullptr); }
};

TEST_F(AudioOutputTest, AReleaseGoesOnWithoutADeviceThatDoesNotCloseAndSoundComesBackOnceItCloses)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_NE(nullptr, AudioOutputAcquire());
    ASSERT_TRUE(WaitUntil(DeviceMixed, 20));
    TestHeldAudioDevice held;
    ASSERT_TRUE(held.Hold());

    std::atomic<bool> released(false);
    std::thread releaser([&] {
        AudioOutputRelease();
        released = true;
    });
    // About a second; the limit only bounds a failure on a busy machine.
    const bool went_on = WaitUntil([&] { return released.load(); }, 10);
    EXPECT_TRUE(went_on) << "the release waited for the held device";
    EXPECT_EQ(1, Told(LEFT_BEHIND));
    if (went_on) {
        // A user while that close still waits gets the output at once, and
        // no device opens until the close is done.
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_NE(nullptr, AudioOutputAcquire());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
        EXPECT_EQ(0, Told(OPEN_AGAIN));
    }
    // The device's thread may mix once more as it lets go: into the mixer
    // it was given, which must still be there.
    held.LetGo();
    releaser.join();
    if (went_on) {
        EXPECT_TRUE(WaitUntil([] { return Told(OPEN_AGAIN) == 1; }, 20));
        EXPECT_TRUE(WaitUntil(DeviceMixed, 20));
        AudioOutputRelease();
        EXPECT_EQ(1, Told(LEFT_BEHIND));
    }
    EXPECT_EQ(nullptr, AudioOutputGetMixer());
}

// No sound server to reach, and ALSA's default device opens (the null
// device, standing in for a sound card): SDL, left to choose, plays through
// ALSA, and keeps to it when the output is taken again.
TEST_F(AudioOutputTest, ADriverSdlPicksWithNoSoundServerOpensTheOutputEachTime)
{
    const char *home = std::getenv("HOME");
    ASSERT_NE(nullptr, home);
    std::ofstream(std::string(home) + "/.asoundrc") << "pcm.!default { type null }\n";
    const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    unsetenv("SDL_AUDIODRIVER");
    setenv("PULSE_SERVER", (std::string("unix:") + home + "/no-server").c_str(), 1);
    for (int time = 0; time < 2; time++) {
        SCOPED_TRACE(time);
        AudioMixer *mixer = AudioOutputAcquire();
        EXPECT_NE(nullptr, mixer);
        if (!mixer)
            break;
        EXPECT_TRUE(WaitUntil(DeviceMixed, 20));
        AudioOutputRelease();
    }
    EXPECT_EQ(0, Told(LEFT_BEHIND));
    unsetenv("PULSE_SERVER");
    if (!driver.empty())
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

} // namespace
