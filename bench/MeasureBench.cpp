// Start-up, idle and memory figures of the real program (bench/measure.sh):
// on a private X server, from a per-user folder seeded with a player to
// continue with and settings that skip the start-up dialog, it measures
//  - the time from the program's start to its first drawn frame (the screen
//    polled until the window shows something),
//  - the CPU share of one core the main screen takes while nobody acts
//    (user and system time over ten seconds, after the screen settled),
//  - the resident memory once a game of the first garden is in play (the
//    largest seen over five seconds of play).
// The first frame and the memory are measured side by side, run after run,
// with the main song as shipped and with it replaced by a song of one
// second, so the main song's own cost shows as their ratio and difference.
// Before that, in this process, it times what loading each shipped song
// costs the thread that loads it, and letting it go, as the music player
// does both.
// Run it from an optimised build's folder ([--runs N], 4 of each unless
// told); it exits with 1 when the display or the program cannot be had.
#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "game/Program.h"
#include "modules/Resolution.h"
#include "modules/UserClass.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DirectShow.h"
#include "platform/win32/Win32Headless.h"
#include "tests/fixtures/audio/TestAudioFiles.h"
#include "tests/fixtures/xdisplay/XDisplay.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const int WIDTH = 1024, HEIGHT = 768;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// How many points of a coarse grid over the screen are not black.
int LitPoints(const XScreenImage &image)
{
    int lit = 0;
    for (int y = 16; y < image.height; y += 48)
        for (int x = 16; x < image.width; x += 64) {
            const uint32_t p = image.At(x, y);
            lit += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) > 60;
        }
    return lit;
}

// The share of pixels that differ between two shots.
double Changed(const XScreenImage &a, const XScreenImage &b)
{
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i++)
        changed += a.pixels[i] != b.pixels[i];
    return a.pixels.empty() ? 1.0 : static_cast<double>(changed) / a.pixels.size();
}

// The process's user and system time in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; i++)
        if (i >= 12)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's resident memory in MB.
double ResidentMb(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void UseHome(const std::string &folder)
{
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
}

// The per-user files the program finds at start: a player to continue with
// and a 1024 x 768 window without the start-up dialog. Returns the folder.
std::string Seed()
{
    char folder[] = "/tmp/hw-measure-XXXXXX";
    if (!mkdtemp(folder))
        return "";
    const std::string data = std::string(folder) + "/data";
    std::error_code ignored;
    std::filesystem::create_directories(data, ignored);
    UseHome(folder);
    PlatformSetHeadless(true);
    PlatformHeadlessSetWorkArea(0, 0, WIDTH, HEIGHT);
    MainInitModules();
    ResolutionSetDefaults();
    _ResolutionSettings *s = ResolutionGetSettings();
    s->show_dialog = 0;
    EngMiscGetCurrentDate(&s->last_update_check);
    s->windowed = 1;
    s->window_x = s->window_y = -1;
    s->windowed_width = s->full_screen_width = WIDTH;
    s->windowed_height = s->full_screen_height = HEIGHT;
    s->windowed_bits = s->full_screen_bits = 32;
    s->full_screen_refresh_rate = 60;
    s->cursor_type = 1;
    s->internet_test[0] = 1;
    EngSafeStrcpy(s->language, "English", sizeof(s->language));
    UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
    if (!user.CreateNewUser("Bench", "GB", 0))
        return "";
    user.GetInfo()->options.always_load = 1;
    if (!user.Save(1))
        return "";
    EngSafeStrcpy(s->player_name, "Bench", RESOLUTION_PLAYER_NAME_SIZE);
    return ResolutionSaveSettings() ? folder : "";
}

// A copy of the seeded per-user folder for one run, which may change it.
std::string FreshHome(const std::string &seeded, int run)
{
    const std::string folder = seeded + "-run" + std::to_string(run);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::copy(seeded, folder, std::filesystem::copy_options::recursive, ignored);
    return ignored ? "" : folder;
}

// A folder to run the program in whose Data/ holds the shipped files, but
// for the main song when short, which is then one second of sound. Both
// runs are made alike, in a folder of links.
std::string DataFolder(bool short_song)
{
    char folder[] = "/tmp/hw-measure-data-XXXXXX";
    if (!mkdtemp(folder))
        return "";
    const std::filesystem::path data = std::filesystem::path(folder) / "Data";
    std::error_code error;
    std::filesystem::create_directories(data, error);
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::absolute("Data"), error))
        if (!short_song || entry.path().filename() != "1595.dat")
            std::filesystem::create_symlink(entry.path(), data / entry.path().filename(), error);
    if (error ||
        (short_song && !TestWriteOggVorbis((data / "1595.dat").string(), 2, 44100, TestSine(440, 0.2, 44100, 2, 44100))))
        return "";
    return folder;
}

// The time on the calling thread of loading each shipped song into a new
// music graph (what the music player's LoadSong does) and of letting the
// graph go (its Destroy), median and worst of twenty each.
void TimeSongLoads()
{
    AudioMixer *held = AudioOutputAcquire();  // the game's sounds hold the device already
    for (const char *song : {"Data/1595.dat", "Data/1596.dat", "Data/1597.dat"}) {
        std::vector<double> loads, releases;
        std::wstring name(song, song + std::strlen(song));
        for (int i = 0; i < 20; i++) {
            IGraphBuilder *graph = nullptr;
            double start = Now();
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void **>(&graph));
            const bool loaded = graph && SUCCEEDED(graph->RenderFile(name.c_str(), nullptr));
            loads.push_back(Now() - start);
            if (!loaded) {
                std::printf("loading %s failed\n", song);
                break;
            }
            Sleep(0.02);  // its decoder under way, as when the game lets a song go
            start = Now();
            graph->Release();
            releases.push_back(Now() - start);
        }
        std::printf("main thread loading %s   median %5.2f ms, worst %5.2f ms (goal < 5 ms); letting it go %5.2f ms\n",
                    song, Median(loads) * 1000, *std::max_element(loads.begin(), loads.end()) * 1000,
                    Median(releases) * 1000);
    }
    if (held)
        AudioOutputRelease();
}

struct Figures {
    double first_frame = -1;  // s
    double idle = -1;         // % of one core
    double resident = -1;     // MB in play
};

// Waits until the screen changed from `before` and then holds still.
bool WaitForNewScreen(XDisplay *display, const XScreenImage &before, double seconds)
{
    XScreenImage last, now;
    bool changed = false;
    for (const double end = Now() + seconds; Now() < end; Sleep(0.2)) {
        if (!display->Capture(&now))
            return false;
        if (changed && Changed(last, now) < 0.01)
            return true;
        changed = changed || Changed(before, now) > 0.10;
        last = now;
    }
    return false;
}

void Click(XDisplay *display, float x, float y)
{
    display->Click(static_cast<int>(x * WIDTH / 640), static_cast<int>(y * HEIGHT / 480));
}

// One run of the program in folder: the first drawn frame, the idle main
// screen when asked, and the memory in play.
Figures RunProgram(XDisplay &display, const char *program, const std::string &folder, bool idle)
{
    Figures figures;
    char *args[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const double started = Now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "%s could not be started\n", program);
        return figures;
    }
    XScreenImage screen;
    for (const double end = started + 30; Now() < end && waitpid(pid, nullptr, WNOHANG) == 0;)
        if (display.Capture(&screen) && LitPoints(screen) > 4) {
            figures.first_frame = Now() - started;
            break;
        }
    if (figures.first_frame >= 0) {
        // The main screen's fades done, then nobody acts for ten seconds.
        Sleep(5);
        if (idle) {
            const double cpu_before = CpuSeconds(pid), wall_before = Now();
            Sleep(10);
            figures.idle = (CpuSeconds(pid) - cpu_before) / (Now() - wall_before) * 100;
        }
        // New Game, the first garden, Ok: the play.
        display.Capture(&screen);
        Click(&display, 320, 225);
        bool in_play = WaitForNewScreen(&display, screen, 30) && display.Capture(&screen);
        Click(&display, 235, 200);
        in_play = in_play && WaitForNewScreen(&display, screen, 30) && display.Capture(&screen);
        Click(&display, 320, 312);
        in_play = in_play && WaitForNewScreen(&display, screen, 30);
        for (int i = 0; in_play && i < 10; i++, Sleep(0.5))
            figures.resident = std::max(figures.resident, ResidentMb(pid));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    const char *program = "./HiveWatcher";
    int runs = 4;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            program = argv[i];
    }
    const std::string program_path = std::filesystem::absolute(program).string();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string seeded = Seed();
    const std::string folders[2] = {DataFolder(false), DataFolder(true)};
    if (seeded.empty() || folders[0].empty() || folders[1].empty()) {
        std::fprintf(stderr, "the player, settings or short song could not be made\n");
        return 1;
    }
    TimeSongLoads();
    XDisplay display(WIDTH, HEIGHT);
    if (!display.Ok()) {
        std::fprintf(stderr, "no X server: %s\n", display.Error().c_str());
        return 1;
    }
    setenv("DISPLAY", display.Name().c_str(), 1);
    // Side by side, run after run, which goes first taking turns.
    std::vector<double> first[2], resident[2];
    double idle = -1;
    for (int run = 0; run < runs; run++)
        for (int turn = 0; turn < 2; turn++) {
            const int variant = (run + turn) % 2;
            const std::string home = FreshHome(seeded, 2 * run + variant);
            if (home.empty())
                return 1;
            UseHome(home);
            Figures figures =
                RunProgram(display, program_path.c_str(), folders[variant], run == 0 && variant == 0);
            if (figures.first_frame < 0 || figures.resident < 0) {
                std::fprintf(stderr, "the program never drew or the play was not reached\n");
                return 1;
            }
            std::printf("run %d, main song %-10s first frame %.3f s, %.1f MB in play\n", run + 1,
                        variant ? "of 1 s" : "as shipped", figures.first_frame, figures.resident);
            first[variant].push_back(figures.first_frame);
            resident[variant].push_back(figures.resident);
            idle = std::max(idle, figures.idle);
        }
    std::printf("medians of %d runs each         main song as shipped   main song of 1 s\n", runs);
    std::printf("start to first drawn frame   %10.3f s %18.3f s   ratio %.2f (goal <= 0.3 s; ratio <= 1.15)\n",
                Median(first[0]), Median(first[1]), Median(first[0]) / Median(first[1]));
    std::printf("resident memory in play      %10.1f MB %17.1f MB  above %.1f MB (goal <= 120 MB; above <= 4 MB)\n",
                Median(resident[0]), Median(resident[1]), Median(resident[0]) - Median(resident[1]));
    std::printf("idle main screen CPU         %10.1f %%   of one core (goal <= 10 %%)\n", idle);
    return 0;
}
