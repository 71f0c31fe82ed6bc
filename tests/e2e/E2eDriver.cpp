// See the header.
#include "tests/e2e/E2eDriver.h"

#include "tests/e2e/E2eScreens.h"
#include "tests/support/TestEnvironment.h"

#include "engine/core/EngMemory.h"
#include "engine/core/EngMisc.h"
#include "game/Program.h"
#include "modules/UserClass.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The test process's own environment, copied by ProgramEnvironment as the base of the program's,
// so settings made here with setenv (LSAN_OPTIONS among them) reach the program.
extern char **environ;

namespace e2e {

namespace {


void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A steady clock, so a deadline cannot jump when the wall clock is set; its value is used only in
// differences.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Not the black a switch of screens stands on between its fades: at
// least one per cent of the pixels (every seventh read) lit.
bool Drawn(const Screen &screen)
{
    // Samples every seventh pixel. On a 640 x 480 screen that is 43886 samples, so at least 439 of
    // them must be lit; an empty screen reads nothing and does not count as drawn.
    size_t lit = 0, read = 0;
    for (size_t i = 0; i < screen.pixels.size(); i += 7, read++)
        lit += Brightness(screen.pixels[i]) > 60;
    return lit * 100 >= read && read > 0;
}

} // namespace

// Maps a point of the game's 640 x 480 frame onto the screen by the width's scale alone: on a
// 1280-wide screen (320, 240) reads pixel (640, 480). A point past any edge reads the nearest edge
// pixel.
uint32_t GamePixel(const Screen &screen, float x, float y)
{
    const float scale = screen.width / 640.0f;
    const int px = std::min(static_cast<int>(x * scale), screen.width - 1);
    const int py = std::min(static_cast<int>(y * scale), screen.height - 1);
    return screen.At(std::max(px, 0), std::max(py, 0));
}

// The sum of the three channels, 0 to 765; the top byte is ignored.
int Brightness(uint32_t rgb)
{
    return ((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff);
}

// An 8 x 8 grid of points starting at (x, y) and stepping w/8 and h/8, so the right and bottom
// edges themselves are never read. The result is 0 to 64; for 0, 0, 640, 480 the columns are read
// at 0, 80, ... 560.
int LitPoints(const Screen &screen, float x, float y, float w, float h)
{
    int lit = 0;
    for (int row = 0; row < 8; row++)
        for (int column = 0; column < 8; column++)
            if (Brightness(GamePixel(screen, x + column * w / 8, y + row * h / 8)) > 60)
                lit++;
    return lit;
}

double ChangedShare(const Screen &a, const Screen &b)
{
    // Shots of different sizes, or none, count as wholly changed. A wait for a change then sees
    // one, and a wait for stillness does not settle.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 1.0;
    // Glows and sparkles shift colours a little all the time: only a change
    // the eye would call one counts.
    auto differs = [](uint32_t p, uint32_t q) {
        // Any channel moving by more than 24 counts as a change: 0x808080 against 0x809a80 differs
        // by 26 in green, so it counts.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)) > 24)
                return true;
        return false;
    };
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        changed += differs(a.pixels[i], b.pixels[i]);
    // The share lies between 0 and 1, over every pixel rather than a sample.
    return static_cast<double>(changed) / a.pixels.size();
}

void E2eTest::SetUp()
{
    // The base set-up runs first; the modules are then reset and set up again as the program does
    // before any file is seeded.
    ModulesTest::SetUp();
    // The modules set up as the program sets them, so the files seeded
    // here are the program's own (its cipher, its folder, its settings).
    MainResetModulesForTests();
    MainInitModules();
    // The defaults come first, so any field not set below keeps the program's own value.
    ResolutionSetDefaults();
    _ResolutionSettings *s = Settings();
    s->show_dialog = 0;
    EngMiscGetCurrentDate(&s->last_update_check);
    s->windowed = 1;
    s->window_x = s->window_y = -1;
    // Windowed and full-screen sizes are both the test's client size, so the window found later
    // has the size FindClientArea looks for.
    s->windowed_width = s->full_screen_width = CLIENT_WIDTH;
    s->windowed_height = s->full_screen_height = CLIENT_HEIGHT;
    s->windowed_bits = s->full_screen_bits = 32;
    s->full_screen_refresh_rate = 60;
    s->cursor_type = 1;
    s->internet_test[0] = 1;
    EngSafeStrcpy(s->language, "English", sizeof(s->language));
    // The screenshot folder must exist before any SavePng writes into it.
    std::filesystem::create_directories(HW_SCREENSHOT_DIR);

    // Leaks of the desktop's own libraries at the program's exit are not
    // the program's; nor is what SDL's sound-server driver and the server's
    // client library leave behind once their server went away.
    const std::filesystem::path suppressions = std::filesystem::absolute("lsan.supp");
    // The file is written in the working directory under an absolute path, so the program finds it
    // whatever its own working directory is.
    std::ofstream(suppressions) << "leak:libdbus\nleak:libX11\nleak:libfontconfig\nleak:libGLX\nleak:libLLVM\n"
                                   "leak:libglib\nleak:libgobject\nleak:libgtk-3\nleak:libgdk-3\n"
                                   "leak:libpulse\nleak:libSDL2\n"
                                   "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:__cxa_thread_atexit_impl\n"
                                   "leak:_dlerror_run\n";
    // The leak checker of this clang misreads a block of dynamic thread
    // storage that glibc placed 16 bytes into a page (it takes the bytes
    // before it for a header) and crashes scanning the bogus range, now
    // and then, depending on where the heap put it. Thread storage is left
    // out of its roots: the program's own thread-local objects are destroyed
    // in exit() before the check runs, and what the dynamic loader keeps
    // only from there (its lists of loaded libraries, the thread-local
    // destructors' records, the text a failed dlopen leaves for dlerror, as
    // GTK's look for an optional module does) is not a leak.
    setenv("LSAN_OPTIONS", ("use_tls=0:suppressions=" + suppressions.string()).c_str(), 1);

    // The display comes last; its name becomes the program's DISPLAY.
    m_display = std::make_unique<XDisplay>(SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(m_display->Ok()) << m_display->Error();
}

void E2eTest::TearDown()
{
    if (m_program > 0) {
        // The negative pid reaches the program's whole process group, so a message box's child
        // goes with it; waitpid then reaps the program.
        kill(-m_program, SIGKILL);
        waitpid(m_program, nullptr, 0);
        m_program = 0;
    }
    // The display goes only after the program is gone, then the modules are reset before the base
    // class tears down.
    m_display.reset();
    MainResetModulesForTests();
    ModulesTest::TearDown();
}

void E2eTest::SeedPlayer(const char *name, const char *country, bool continue_with)
{
    // The player is written to the per-user folder before the program starts. With continue_with
    // the name also goes into the settings, which reach the program only when StartProgram writes
    // them.
    UserClass user(nullptr, nullptr, 0, UFM_ENCIPHERED_OR_PLAIN);
    ASSERT_TRUE(user.CreateNewUser(name, country, 0));
    user.GetInfo()->options.always_load = continue_with ? 1 : 0;
    ASSERT_TRUE(user.Save(1));
    if (continue_with)
        EngSafeStrcpy(Settings()->player_name, name, RESOLUTION_PLAYER_NAME_SIZE);
}

std::vector<std::string> E2eTest::ProgramEnvironment() const
{
    // No session bus: neither the user's nor one started for the program on
    // its display, which would outlive the program's process group when the
    // driver kills it. Nor the accessibility bus GTK's bridge would have
    // started.
    const std::vector<std::string> own = {"DISPLAY=" + m_display->Name(), "SDL_AUDIODRIVER=dummy",
                                          std::string("DBUS_SESSION_BUS_ADDRESS=") + NO_BUS_ADDRESS,
                                          "NO_AT_BRIDGE=1"};
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        env.push_back(*e);
    // The test's own entries are applied first and m_program_environment after them, so the latter
    // wins. An entry with no '=' such as "DISPLAY" only removes the variable; "DISPLAY=:5"
    // replaces it.
    for (const std::vector<std::string> *entries : {&own, &m_program_environment})
        for (const std::string &entry : *entries) {
            const size_t equals = entry.find('=');
            // The name keeps its '=', so "DISPLAY" does not also remove a "DISPLAYX=" entry.
            const std::string name = equals == std::string::npos ? entry + "=" : entry.substr(0, equals + 1);
            env.erase(std::remove_if(env.begin(), env.end(),
                                     [&name](const std::string &e) { return e.compare(0, name.size(), name) == 0; }),
                      env.end());
            if (equals != std::string::npos)
                env.push_back(entry);
        }
    return env;
}

pid_t E2eTest::SpawnProgram()
{
    std::vector<std::string> env = ProgramEnvironment();
    std::vector<char *> envp;
    // The pointers point into env's strings, which live until this function returns, after
    // posix_spawn has copied them.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char *> argv;
    for (std::string &part : m_command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    // The program leads a process group of its own, so whatever it forks
    // goes with it (a message box shows in a child that leads a group of
    // its own and ends when the program does).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to a file only when one is named, truncated at each start.
    if (!m_program_errors_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_program_errors_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child lead a new group whose id is its own pid; this is what lets
    // kill(-m_program, ...) elsewhere reach everything it forks.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t program = 0;
    // argv[0] is taken as the path itself; posix_spawn does no PATH search.
    const int spawned = posix_spawn(&program, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // 0 stands for failure, which every caller tests with !m_program.
    return spawned == 0 ? program : 0;
}

bool E2eTest::StartProgram(bool write_settings, bool wait_for_picture)
{
    // Without writing the settings, the program starts from the file as a previous run left it,
    // which restart tests rely on.
    if (write_settings && !ResolutionSaveSettings()) {
        ADD_FAILURE() << "the settings file could not be written";
        return false;
    }
    m_program = SpawnProgram();
    if (!m_program) {
        ADD_FAILURE() << "the program could not be started";
        return false;
    }
    // The pointer rests inside the window, so keys reach it.
    m_display->MoveTo(SCREEN_WIDTH / 2, SCREEN_HEIGHT - 12);
    if (!wait_for_picture)
        return true;
    // Up to 60 seconds for more than 4 of the 64 sample points to be lit.
    return WaitFor([](const Screen &s) { return LitPoints(s, 0, 0, 640, 480) > 4; }, 60);
}

// The settings are not written, and one pixel brighter than 60 is enough, since a lone box may
// cover little of the screen.
bool E2eTest::StartProgramToABox()
{
    m_program = SpawnProgram();
    if (!m_program) {
        ADD_FAILURE() << "the program could not be started";
        return false;
    }
    return WaitFor(
        [](const Screen &s) {
            return std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return Brightness(p) > 60; });
        },
        60);
}

bool E2eTest::ProgramRunning()
{
    if (m_program <= 0)
        return false;
    int status;
    // WNOHANG returns 0 while the program runs. Otherwise it has been reaped, so m_program is
    // cleared and no later call waits on it again.
    if (waitpid(m_program, &status, WNOHANG) == 0)
        return true;
    ADD_FAILURE() << "the program ended early, "
                  << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status)));
    m_program = 0;
    return false;
}

int E2eTest::StopProgram(int timeout_seconds)
{
    if (m_program <= 0)
        return -1;
    // SIGTERM goes to the program alone, giving it up to timeout_seconds to end by itself, checked
    // every 100 ms.
    kill(m_program, SIGTERM);
    int status = 0;
    const double end = Seconds() + timeout_seconds;
    pid_t ended = 0;
    while ((ended = waitpid(m_program, &status, WNOHANG)) == 0 && Seconds() < end)
        Sleep(100);
    // The group is killed whether or not the program ended, so children left behind go too; a
    // program still running is then reaped with a blocking wait.
    kill(-m_program, SIGKILL);
    if (ended == 0)
        waitpid(m_program, &status, 0);
    m_program = 0;
    // An exit code only for a normal exit within the time: a timeout, a signal or no program at
    // all gives -1.
    return ended != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void E2eTest::KillProgram()
{
    if (m_program <= 0)
        return;
    kill(-m_program, SIGKILL);
    waitpid(m_program, nullptr, 0);
    m_program = 0;
}

// No signal is sent. On a timeout m_program stays set, so TearDown still kills the program; after
// an exit, the rest of its group is killed.
int E2eTest::WaitForExit(int timeout_seconds)
{
    if (m_program <= 0)
        return -1;
    const double end = Seconds() + timeout_seconds;
    int status = 0;
    while (waitpid(m_program, &status, WNOHANG) == 0) {
        if (Seconds() > end)
            return -1;
        Sleep(100);
    }
    kill(-m_program, SIGKILL);
    m_program = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int E2eTest::WaitForOtherExit(pid_t pid, int timeout_seconds)
{
    const double end = Seconds() + timeout_seconds;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Seconds() < end)
        Sleep(100);
    kill(-pid, SIGKILL);
    // -1 unless that very pid exited normally; its group is killed even on a timeout.
    return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool E2eTest::FindClientArea(int *left, int *top)
{
    int width = 0, height = 0;
    // Only a largest window of exactly the expected client size counts, so a full-screen window or
    // one of another size is not taken for the client area.
    return m_display->LargestWindow(left, top, &width, &height) && width == m_client_width &&
           height == m_client_height;
}

// x and y scale separately: a 1280 x 960 client at (100, 50) takes game point (320, 240) to (740,
// 530). With no client area found, the whole screen from its corner stands in.
void E2eTest::ToScreen(float x, float y, int *screen_x, int *screen_y)
{
    int left = 0, top = 0, width = m_client_width, height = m_client_height;
    if (!FindClientArea(&left, &top)) {
        left = top = 0;
        width = SCREEN_WIDTH;
        height = SCREEN_HEIGHT;
    }
    *screen_x = left + static_cast<int>(x * width / 640.0f);
    *screen_y = top + static_cast<int>(y * height / 480.0f);
}

void E2eTest::Click(float x, float y, int button)
{
    int sx, sy;
    ToScreen(x, y, &sx, &sy);
    m_display->Click(sx, sy, button);
}

void E2eTest::MoveTo(float x, float y)
{
    int sx, sy;
    ToScreen(x, y, &sx, &sy);
    m_display->MoveTo(sx, sy);
}

void E2eTest::WarpTo(float x, float y)
{
    int sx, sy;
    ToScreen(x, y, &sx, &sy);
    m_display->WarpTo(sx, sy);
}

// A positive count scrolls up, a negative one down, and zero clicks nothing.
void E2eTest::Wheel(float x, float y, int notches)
{
    // The X server's wheel is buttons 4 (up) and 5 (down), a click a notch.
    for (int i = 0; i < std::abs(notches); i++)
        Click(x, y, notches > 0 ? 4 : 5);
}

Screen E2eTest::Shot()
{
    Screen whole;
    EXPECT_TRUE(m_display->Capture(&whole)) << "the screen could not be read";
    int left, top;
    // When the client area is not found, the whole screen comes back instead, so a condition may
    // see either size.
    if (whole.pixels.empty() || !FindClientArea(&left, &top))
        return whole;
    int width = m_client_width, height = m_client_height;
    // Clipped to the screen, should the window reach past it.
    const int right = std::min(left + width, whole.width), bottom = std::min(top + height, whole.height);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (right <= left || bottom <= top)
        return whole;
    Screen client;
    client.width = right - left;
    client.height = bottom - top;
    client.pixels.reserve(static_cast<size_t>(client.width) * client.height);
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            client.pixels.push_back(whole.At(x, y));
    return client;
}

// The result is always client-sized and black except for the rectangle read, copied at its own
// place, so points in it stay in client coordinates. A failure gives all black.
Screen E2eTest::PartShot(int left, int top, int width, int height)
{
    Screen client, part;
    client.width = m_client_width;
    client.height = m_client_height;
    client.pixels.assign(static_cast<size_t>(m_client_width) * m_client_height, 0);
    int client_left, client_top;
    if (!FindClientArea(&client_left, &client_top)) {
        ADD_FAILURE() << "the program's window is not shown";
        return client;
    }
    // The rectangle is clamped into the client area: a left of -5 reads from 0, and the width is
    // cut at the right edge.
    left = std::clamp(left, 0, m_client_width - 1);
    top = std::clamp(top, 0, m_client_height - 1);
    width = std::min(width, m_client_width - left);
    height = std::min(height, m_client_height - top);
    if (!m_display->Capture(&part, client_left + left, client_top + top, width, height)) {
        ADD_FAILURE() << "the screen could not be read";
        return client;
    }
    for (int y = 0; y < part.height; y++)
        std::copy_n(part.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part.width, part.width,
                    client.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * m_client_width + left);
    return client;
}

bool E2eTest::ResizeWindow(int width, int height)
{
    // The expected size changes only after a successful resize, so FindClientArea then looks for
    // the new one.
    if (!m_display->ResizeLargestWindow(width, height))
        return false;
    m_client_width = width;
    m_client_height = height;
    return true;
}

void E2eTest::SaveShot(const std::string &name)
{
    const std::string file = std::string(HW_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(XDisplay::SavePng(file, Shot())) << file;
}

void E2eTest::SaveScreen(const std::string &name)
{
    const std::string file = std::string(HW_SCREENSHOT_DIR) + "/" + name + ".png";
    Screen screen;
    EXPECT_TRUE(m_display->Capture(&screen) && XDisplay::SavePng(file, screen)) << file;
}

bool E2eTest::FindMessageBox(XWindowDetails *box, Screen *face)
{
    for (const XWindowDetails &shown : m_display->ShownWindowDetails()) {
        const XWindowRect &r = shown.rect;
        Screen read;
        // A message box's window counts only once it is drawn. Points 4 pixels in from each corner
        // must be near white (over 600 of 765), and at least one pixel must be dark (under 200),
        // taken for its text.
        if (shown.program != MESSAGE_BOX_PROGRAM || !m_display->Capture(&read, r.x, r.y, r.width, r.height))
            continue;
        bool corners_lit = true;
        for (const auto &[x, y] :
             {std::pair{4, 4}, std::pair{r.width - 5, 4}, std::pair{4, r.height - 5}, std::pair{r.width - 5, r.height - 5}})
            corners_lit = corners_lit && Brightness(read.At(x, y)) > 600;
        const bool text =
            std::any_of(read.pixels.begin(), read.pixels.end(), [](uint32_t p) { return Brightness(p) < 200; });
        if (corners_lit && text) {
            *box = shown;
            if (face)
                *face = std::move(read);
            return true;
        }
    }
    return false;
}

bool E2eTest::WaitForMessageBox(XWindowDetails *box, double seconds)
{
    // Going through WaitFor, the wait ends at once if the program ends, and a timeout saves a
    // failure shot.
    return WaitFor([&](const Screen &) { return FindMessageBox(box); }, seconds);
}

bool E2eTest::WaitForNoMessageBox(double seconds)
{
    const double end = Seconds() + seconds;
    // Windows are checked at least once even for 0 seconds; whether the program still runs is not
    // checked.
    do {
        const std::vector<XWindowDetails> shown = m_display->ShownWindowDetails();
        if (std::none_of(shown.begin(), shown.end(),
                         [](const XWindowDetails &window) { return window.program == MESSAGE_BOX_PROGRAM; }))
            return true;
        Sleep(100);
    } while (Seconds() < end);
    return false;
}

void E2eTest::BoxButton(const XWindowDetails &box, int from_right, int buttons, int *x, int *y)
{
    // The box's width is split into equal slots, from_right 1 being the rightmost. With a box at x
    // 100 of width 300 and 3 buttons, the rightmost button is at 100 + 300 - 100 - 50 = 250, 18
    // pixels above the bottom.
    const int width = box.rect.width / buttons;
    *x = box.rect.x + box.rect.width - width * from_right - width / 2;
    *y = box.rect.y + box.rect.height - 18;
}

bool E2eTest::WaitFor(const std::function<bool(const Screen &)> &condition, double seconds)
{
    const double end = Seconds() + seconds;
    Screen shot;
    do {
        // A program that has ended stops the wait at once, with the failure ProgramRunning
        // reports.
        if (!ProgramRunning())
            return false;
        shot = Shot();
        if (condition(shot))
            return true;
        Sleep(200);
    } while (Seconds() < end);
    // Only a timeout saves the last shot, under a name unique within the test.
    const std::string file = std::string(HW_SCREENSHOT_DIR) + "/" + FailureShotName() + ".png";
    ADD_FAILURE() << "the screen never came (its last shot in " << file << "); the program's log ends:\n"
                  << ProgramLogTail();
    XDisplay::SavePng(file, shot);
    return false;
}

// True only if the condition held on every shot until the time was up, including one taken after
// it; the first failing shot stops the loop, and `last` gets the shot that decided.
bool E2eTest::HoldsFor(const std::function<bool(const Screen &)> &condition, double seconds, Screen *last)
{
    const double end = Seconds() + seconds;
    Screen shot;
    bool holds = true, over = false;
    while (holds && !over) {
        over = Seconds() >= end; // the last shot is taken once the time is up
        shot = Shot();
        holds = condition(shot);
        if (holds && !over)
            Sleep(50);
    }
    if (last)
        *last = std::move(shot);
    return holds;
}

std::string E2eTest::FailureShotName()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("Failed-") + test->test_suite_name() + "-" + test->name();
    // A '/' in a parameterised test's name would make folders in the file's path.
    std::replace(name.begin(), name.end(), '/', '-');
    return name + "-" + std::to_string(++m_failure_shots);
}

bool E2eTest::WaitForStillIn(float x, float y, float w, float h, double span, Screen *still, double share,
                             double seconds)
{
    Screen first;
    double since = 0;
    return WaitFor(
        [&](const Screen &now) {
            const double at = Seconds();
            *still = now;
            // The reference shot and its time restart whenever the region changes by more than
            // `share` or the width changes; success needs `span` seconds with no such change.
            // `still` always gets the latest shot.
            if (first.pixels.empty() || first.width != now.width || ChangedIn(first, now, x, y, w, h) > share) {
                first = now;
                since = at;
                return false;
            }
            return at - since >= span;
        },
        seconds);
}

bool E2eTest::WaitUntil(const std::function<bool()> &condition, double seconds)
{
    const double end = Seconds() + seconds;
    do {
        if (!ProgramRunning())
            return false;
        if (condition())
            return true;
        // Whether the program still runs is checked between polls every 20 ms, as in WaitFor.
        Sleep(20);
    } while (Seconds() < end);
    ADD_FAILURE() << "the condition never held; the program's log ends:\n" << ProgramLogTail();
    return false;
}

std::string E2eTest::ProgramLogTail()
{
    std::ifstream file(modules_test::ProductFolder() / "LogFile.txt");
    std::string text, line;
    while (std::getline(file, line))
        text += line + "\n";
    // The last 3000 characters, which may begin mid-line; a missing log gives an empty string.
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

bool E2eTest::ProcessGone(pid_t pid, double seconds)
{
    const double end = Seconds() + seconds;
    do {
        // Signal 0 only checks that the pid exists; a failing kill is taken for the process being
        // gone.
        if (kill(pid, 0) != 0)
            return true;
        Sleep(50);
    } while (Seconds() < end);
    return false;
}

int E2eTest::ProgramLogLinesWith(const std::string &text)
{
    std::ifstream file(modules_test::ProductFolder() / "LogFile.txt");
    std::string line;
    int found = 0;
    while (std::getline(file, line))
        found += line.find(text) != std::string::npos;
    return found;
}

bool E2eTest::WaitForNewScreen(const Screen &before, Screen *after, double seconds)
{
    Screen last;
    bool changed = false;
    // `still` is judged before this shot updates `changed`, so the first shot that shows the
    // change cannot settle the wait; at least one more shot within 1% of it must follow.
    const bool settled = WaitFor(
        [&](const Screen &now) {
            // Changed: a tenth of the screen is new; settled: drawn, and two
            // shots in a row differ by less than one per cent.
            const bool still =
                changed && ChangedShare(last, now) < 0.01 && ChangedShare(before, now) > 0.10 && Drawn(now);
            changed = changed || ChangedShare(before, now) > 0.10;
            last = now;
            return still;
        },
        seconds);
    // `after` gets the last shot even when the wait timed out.
    if (after)
        *after = last;
    return settled;
}

bool E2eTest::WaitForMovingScreen(const std::function<bool(const Screen &)> &drawn, Screen *after)
{
    // Its fade-in, cut short at 0.3 s, ends within a short span of the
    // first shot that shows the screen.
    double since = -1;
    return WaitFor([&](const Screen &now) {
        *after = now;
        // One shot that is not drawn restarts the timer, so success needs SHORT_STILL_SECONDS of
        // drawn shots in a row, within WaitFor's default time.
        if (!drawn(now)) {
            since = -1;
            return false;
        }
        if (since < 0)
            since = Seconds();
        return Seconds() - since >= SHORT_STILL_SECONDS;
    });
}

} // namespace e2e
