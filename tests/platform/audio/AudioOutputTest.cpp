// The output over a real SDL device: a release goes on without a device
// whose close does not come back (held as a stopped sound server holds it),
// saying so once, and sound comes back to a later user once that close is
// done; a driver SDL picked by itself, with no sound server about, opens
// the output again each time it is taken; and through a private sound
// server the program's stream gets the server's buffer while the programs
// it starts get the player's environment.
#include "platform/audio/AudioOutput.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Shell.h"
#include "tests/fixtures/audio/TestHeldAudioDevice.h"
#include "tests/fixtures/audio/TestPulseServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// The value of a variable in a file of NAME=VALUE lines (as env writes
// them), or "(unset)".
std::string VariableIn(const std::string &file, const std::string &name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return "(unset)";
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

    void TearDown() override
    {
        AudioOutputSetReport(nullptr);
        PlatformSetMessageBoxProgramForTests(nullptr);
        TestHooks::Install();
    }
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

// The output opened through a private sound server (SDL's pulseaudio
// driver), with the player's PULSE_LATENCY_MSEC unset or set: the program's
// stream asks the server to hold AUDIO_OUTPUT_SERVER_MS, or the player's
// value; and the programs it starts while the output is open, as it starts
// them (a link's opener, found on the PATH, and a message box's program),
// get the player's environment, without the variable where they set none.
TEST_F(AudioOutputTest, TheServersBufferIsTheOutputsOwnAndProgramsItStartsGetThePlayersEnvironment)
{
    const struct {
        const char *name;
        // The player's PULSE_LATENCY_MSEC; null: not set.
        const char *player;
        double target_ms;
        const char *inherited;
    } cases[] = {
        {"unset", nullptr, AUDIO_OUTPUT_SERVER_MS, "(unset)"},
        {"set", "200", 200, "200"},
    };
    const std::string home = std::getenv("HOME");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = home + "/server-" + c.name;
        std::unique_ptr<TestPulseServer> server = std::make_unique<TestPulseServer>(folder);
        ASSERT_TRUE(server->Start()) << "pulseaudio did not start; see " << server->LogFile();
        // Listened to, as in the end-to-end tests: a null sink no one
        // listens to runs up to two seconds ahead of a new stream at first,
        // and a device closed meanwhile waits that long for the server.
        const std::string recording = folder + "/sink.raw";
        ASSERT_TRUE(server->StartRecording(recording));
        ASSERT_TRUE(WaitUntil([&] { return !TestReadRecording(recording).empty(); }, 20));
        std::vector<std::unique_ptr<ScopedEnvironment>> environment;
        for (const std::string &entry : server->ClientEnvironment()) {
            const size_t equals = entry.find('=');
            environment.push_back(
                std::make_unique<ScopedEnvironment>(entry.substr(0, equals).c_str(), entry.substr(equals + 1)));
        }
        environment.push_back(std::make_unique<ScopedEnvironment>("PULSE_LATENCY_MSEC", c.player));
        environment.push_back(
            std::make_unique<ScopedEnvironment>("PATH", folder + ":" + std::string(std::getenv("PATH"))));
        const std::string opened = folder + "/opener.env", boxed = folder + "/box.env";
        std::ofstream(folder + "/xdg-open") << "#!/bin/sh\nenv >'" << opened << ".new' && mv '" << opened << ".new' '"
                                            << opened << "'\n";
        // The box answers OK on its answer descriptor.
        std::ofstream(folder + "/box") << "#!/bin/sh\nenv >'" << boxed << "'\nprintf '\\001\\000\\000\\000' >&3\n";
        for (const char *program : {"/xdg-open", "/box"})
            std::filesystem::permissions(folder + program, std::filesystem::perms::owner_all);
        PlatformSetShellOpenHook(nullptr);
        PlatformSetMessageBoxHook(nullptr);
        PlatformSetMessageBoxProgramForTests((folder + "/box").c_str());

        ASSERT_NE(nullptr, AudioOutputAcquire());
        EXPECT_TRUE(WaitUntil(DeviceMixed, 20));
        EXPECT_LT(32, reinterpret_cast<intptr_t>(
                          ShellExecuteA(nullptr, "open", "https://example.invalid/", nullptr, nullptr, SW_SHOWNORMAL)));
        EXPECT_EQ(IDOK, MessageBoxA(nullptr, "The text", "The title", MB_OK));
        EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(opened); }, 20));
        AudioOutputRelease();

        EXPECT_EQ(c.inherited, VariableIn(opened, "PULSE_LATENCY_MSEC"));
        EXPECT_EQ(c.inherited, VariableIn(boxed, "PULSE_LATENCY_MSEC"));
        const std::vector<TestPulseStream> streams = server->PlaybackStreams();
        EXPECT_EQ(1u, streams.size());
        for (const TestPulseStream &stream : streams)
            EXPECT_NEAR(c.target_ms, stream.target_ms, 0.5) << stream.application;
        server.reset();
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(0, Told(LEFT_BEHIND));
}

} // namespace
