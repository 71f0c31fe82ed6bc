// The heap hunt: one run of the program along the path on which its
// optimised build was seen to abort now and then in glibc's heap checks
// ("free(): corrupted unsorted chunks"). On a private X server with no window manager,
// beside a private system bus with the stand-in login manager, a seeded
// player is continued at start; New Game, the first garden and the notice's
// OK lead into play; after HW_HUNT_PLAY_SECONDS of play the window is closed
// as a player closes it. It prints how the program ended and what its
// stderr holds, and exits with 0 for a clean run only (see main).
//
// Run by tests/soak/hunt.sh, each run in a folder of its own: the current
// folder is the run's home and per-user folder, and keeps the program's
// stderr (program-stderr.txt) and the last screen of a wait that failed.
#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/E2eScreens.h"
#include "tests/fixtures/dbus/LoginManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char STDERR_FILE[] = "program-stderr.txt";
const int STDERR_TAIL_LINES = 15;

// Bits of the exit code.
enum : int { ENDED_BADLY = 1, REPORTED = 2, PATH_NOT_WALKED = 4 };
int verdict = 0;

// The caller's variables that belong to the program alone (see main).
std::vector<std::string> program_variables;

// Set by SIGINT or SIGTERM: the run stops, and stops what it started.
volatile std::sig_atomic_t stop_asked = 0;

void AskStop(int) { stop_asked = 1; }

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string Variable(const char *name, const std::string &otherwise)
{
    const char *value = std::getenv(name);
    return value && *value ? value : otherwise;
}

// The words of HW_HUNT_WRAPPER, the first looked up on the PATH as a shell
// would: the driver starts its command's first word by its path.
std::vector<std::string> WrapperWords()
{
    std::vector<std::string> words;
    std::istringstream text(Variable("HW_HUNT_WRAPPER", ""));
    for (std::string word; text >> word;)
        words.push_back(word);
    if (words.empty() || words[0].find('/') != std::string::npos)
        return words;
    std::istringstream path(Variable("PATH", ""));
    for (std::string folder; std::getline(path, folder, ':');)
        if (access((folder + "/" + words[0]).c_str(), X_OK) == 0) {
            words[0] = folder + "/" + words[0];
            break;
        }
    return words;
}

// What the program's stderr says of its heap or of itself: glibc's heap
// checks, a sanitizer, or valgrind's count of errors. Empty when nothing.
std::string ReportIn(const std::string &errors)
{
    for (const char *heap : {"free(): ", "malloc(): ", "realloc(): ", "munmap_chunk(): ", "double free",
                             "corrupt", "memory clobbered"})
        if (errors.find(heap) != std::string::npos)
            return "heap report";
    if (errors.find("Sanitizer") != std::string::npos || errors.find("runtime error") != std::string::npos)
        return "sanitizer report";
    const size_t summary = errors.rfind("ERROR SUMMARY: ");
    if (summary != std::string::npos && errors.compare(summary + 15, 9, "0 errors ") != 0)
        return "valgrind errors";
    return "";
}

std::string Tail(const std::string &text, int lines)
{
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        at--;
    for (int n = 0; n < lines && at != std::string::npos && at > 0; n++)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

class HeapHunt : public e2e::E2eTest {
protected:
    void TearDown() override
    {
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        E2eTest::TearDown();
    }

    // True while the program runs and the hunt goes on; once the program
    // has ended, its wait status is kept.
    bool Running()
    {
        if (m_pid <= 0 || stop_asked)
            return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == 0)
            return true;
        // Whatever it left of its process group (a message box's program)
        // goes with it.
        kill(-m_pid, SIGKILL);
        m_pid = 0;
        return false;
    }

    // Polls the screen until the condition holds, for at most the time given
    // times the slowdown. False when the program ended, the hunt was
    // stopped, or the time ran out: then the last shot is kept in the run's
    // folder and the step named.
    bool WaitForScreen(const char *step, double seconds, const std::function<bool(const e2e::Screen &)> &condition)
    {
        const double end = Now() + seconds * m_slowdown;
        e2e::Screen shot;
        while (Running()) {
            shot = Shot();
            if (condition(shot))
                return true;
            if (Now() > end) {
                XDisplay::SavePng("unreached.png", shot);
                std::printf("heap-hunt: %s did not come within %.0f s (its last shot: unreached.png)\n", step,
                            seconds * m_slowdown);
                return false;
            }
            SleepMs(200);
        }
        return false;
    }

    // After a click that switches screens: the next screen drawn and
    // settled, as the driver's WaitForNewScreen tells it.
    bool WaitForSwitch(const char *step, e2e::Screen *screen)
    {
        const e2e::Screen before = *screen;
        bool changed = false;
        return WaitForScreen(step, e2e::WAIT_SECONDS, [&](const e2e::Screen &now) {
            const bool settled = changed && e2e::ChangedShare(*screen, now) < 0.01 &&
                                 e2e::ChangedShare(before, now) > 0.10 && e2e::LitPoints(now, 0, 0, 640, 480) > 4;
            changed = changed || e2e::ChangedShare(before, now) > 0.10;
            *screen = now;
            return settled;
        });
    }

    // Waits for the program to end by itself, for at most the time given
    // times the slowdown.
    bool Ended(double seconds)
    {
        const double end = Now() + seconds * m_slowdown;
        while (Running() && Now() < end)
            SleepMs(100);
        return m_pid == 0;
    }

    // The program stopped where it stands: SIGABRT, so a program that hangs
    // (a deadlock on a heap lock, say) leaves a core that shows where.
    void AbortProgram()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGABRT);
        if (!Ended(e2e::PROMPT_SECONDS)) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_pid = 0;
        }
    }

    // How the program ended: "exit N" or "signal N (name)".
    std::string Status() const
    {
        if (WIFSIGNALED(m_status))
            return "signal " + std::to_string(WTERMSIG(m_status)) + " (" + strsignal(WTERMSIG(m_status)) + ")";
        return "exit " + std::to_string(WEXITSTATUS(m_status));
    }

    pid_t m_pid = 0;
    int m_status = 0;
    // How much longer than the driver's limits every wait may take: a
    // wrapper such as valgrind's memcheck runs the program tens of times
    // slower, and a switch of screens then takes a minute or more.
    double m_slowdown = 1;
};

TEST_F(HeapHunt, IntoPlayAndOut)
{
    const std::vector<std::string> wrapper = WrapperWords();
    m_slowdown = std::atof(Variable("HW_HUNT_SLOWDOWN", wrapper.empty() ? "1" : "20").c_str());
    const double play_seconds = std::atof(Variable("HW_HUNT_PLAY_SECONDS", "10").c_str());
    m_command = wrapper;
    m_command.push_back(Variable("HW_HUNT_PROGRAM", HW_PROGRAM));
    m_program_environment = program_variables;
    m_program_errors_file = STDERR_FILE;

    LoginManager bus;
    ASSERT_TRUE(bus.Start()) << bus.Error();
    m_program_environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address());
    SeedPlayer("Ada", "GB", true);
    ASSERT_TRUE(ResolutionSaveSettings());
    m_pid = SpawnProgram();
    ASSERT_NE(m_pid, 0) << "could not start " << m_command[0];
    // The pointer rests inside the window, so keys reach it.
    m_display->MoveTo(e2e::SCREEN_WIDTH / 2, e2e::SCREEN_HEIGHT - 12);

    // The player is continued at start, straight to the main screen.
    e2e::Screen screen;
    bool walked = WaitForScreen("the main screen", e2e::WAIT_SECONDS * 2, [&](const e2e::Screen &now) {
        screen = now;
        return e2e::MainScreenDrawn(now);
    });
    if (walked) {
        Click(320, 225); // New Game
        walked = WaitForSwitch("the gardens", &screen);
    }
    if (walked) {
        Click(235, 200); // the first garden's picture
        walked = WaitForSwitch("the notice", &screen);
    }
    if (walked) {
        Click(320, 312); // the notice's OK
        walked = WaitForSwitch("the play", &screen);
    }
    // The game's clock is the system's, with frames as long as they take:
    // these seconds are the game's own however slowly it draws.
    const double play_start = Now();
    while (walked && Running() && Now() - play_start < play_seconds)
        SleepMs(100);
    const double played = walked ? Now() - play_start : 0;

    std::string ending;
    if (stop_asked) {
        ending = "stopped";
        verdict |= PATH_NOT_WALKED;
    } else if (m_pid == 0) {
        ending = "ended early with " + Status();
        verdict |= ENDED_BADLY;
    } else if (!walked) {
        AbortProgram();
        ending = "aborted by the hunt where it stood";
        verdict |= PATH_NOT_WALKED;
    } else {
        m_display->CloseLargestWindow();
        if (Ended(e2e::WAIT_SECONDS)) {
            ending = "closed, " + Status();
            if (!WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0)
                verdict |= ENDED_BADLY;
        } else if (stop_asked) {
            ending = "stopped";
            verdict |= PATH_NOT_WALKED;
        } else {
            AbortProgram();
            ending = "hung after the close, aborted";
            verdict |= ENDED_BADLY;
        }
    }

    std::ifstream file(STDERR_FILE);
    std::stringstream errors;
    errors << file.rdbuf();
    const std::string report = ReportIn(errors.str());
    if (!report.empty())
        verdict |= REPORTED;
    if (!errors.str().empty())
        std::printf("heap-hunt: the program's stderr ends:\n%s\n", Tail(errors.str(), STDERR_TAIL_LINES).c_str());
    std::printf("heap-hunt: %s, %s, %.1f s of play\n", ending.c_str(), report.empty() ? "no report" : report.c_str(),
                played);
}

} // namespace

// The caller's limit on cores holds for the program: the sanitizer would set
// this process's to none, and so its children's. (A core of this process
// leaves the sanitizer's shadow memory out.)
extern "C" const char *__asan_default_options()
{
    return "disable_coredump=0";
}

// The exit code: 0 for a clean run; else the bits of what went wrong: 1 the
// program crashed, aborted, ended early, failed its exit or hung at the
// close; 2 its stderr holds a report; 4 the run was cut short with the
// program running on (a screen of the path never came, the hunt's own
// set-up failed, or the hunt was stopped).
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::signal(SIGINT, AskStop);
    std::signal(SIGTERM, AskStop);

    // The run's folder is the home, the per-user folder and the temporary
    // folder of this process and the program; no bus but the test's, no
    // accessibility bridge (as tests/support/TestMain.cpp gives the tests).
    const std::string folder = std::filesystem::current_path().string();
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("TEST_TMPDIR", folder.c_str(), 1);
    std::filesystem::create_directories(folder + "/data");
    setenv("DBUS_SESSION_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
    setenv("NO_AT_BRIDGE", "1", 1);

    // The heap checks, Mesa's rasterizer threads and the sanitizers' options
    // of the caller are the program's: taken out of this process's
    // environment before anything is started, so the X server and the bus
    // run without them, and given to the program alone. Mesa's threads are
    // left at its default (on) unless the caller says otherwise.
    bool threads_set = false;
    for (char **entry = environ; *entry; entry++) {
        const std::string text = *entry, name = text.substr(0, text.find('='));
        if (name == "LD_PRELOAD" || name == "GLIBC_TUNABLES" || name == "LP_NUM_THREADS" ||
            name.compare(0, 7, "MALLOC_") == 0 || name == "TSAN_OPTIONS" || name == "ASAN_OPTIONS")
            program_variables.push_back(text);
        threads_set = threads_set || name == "LP_NUM_THREADS";
    }
    for (const std::string &entry : program_variables)
        unsetenv(entry.substr(0, entry.find('=')).c_str());
    if (!threads_set)
        program_variables.push_back("LP_NUM_THREADS");

    const int failed = RUN_ALL_TESTS();
    if (verdict == 0 && failed)
        verdict = PATH_NOT_WALKED;
    std::fflush(stdout);
    // The hunt's own leaks (the X and bus libraries') are not what it hunts,
    // and the caller's sanitizer options are the program's: no leak check
    // of this process at its exit.
    std::_Exit(verdict);
}
