#include "platform/win32/Win32MessageBox.h"
#include "platform/boxhelper/MessageBoxHelper.h"
#include "platform/ui/UiWindowInternal.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Video.h"
#include "platform/win32/Win32WindowInternal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::atomic<PlatformMessageBoxHookCB> message_box_hook{nullptr};

std::atomic<PlatformMessageBoxReportCB> message_box_report{nullptr};

// Set once the program is asked to close; read and written by signal
// handlers, so plain flags only.
volatile sig_atomic_t boxes_closed = 0;
// The process group of the box on screen, 0 when none.
volatile sig_atomic_t box_group = 0;

// The window a box belongs to: its X window (0 for none), and the native
// window of this program's that waits for it, when it is one.
struct BoxOwner {
    unsigned long x_window = 0;
    UiWindow *native = nullptr;
};

// The game's main window while it is on screen (not minimised: the
// window manager would hide its box with it), or null.
HWND ShownMainWindow()
{
    for (HWND hwnd : PlatformGetWindows())
        if (hwnd->sdl && hwnd->visible && !hwnd->minimised)
            return hwnd;
    return nullptr;
}

// A box without an owner belongs to the game's window while that is shown,
// else to the newest native window (the start-up dialog, the updater's).
// Windows live on the display's thread: a box from another thread stands
// alone.
BoxOwner FindOwner(HWND owner)
{
    BoxOwner found;
    if (!PlatformIsDisplayThread())
        return found;
    if (!owner)
        owner = ShownMainWindow();
    if (owner && IsWindow(owner)) {
        if (owner->visible && !owner->minimised)
            found.x_window = PlatformGetXWindow(owner);
        return found;
    }
    found.native = owner ? UiWindowFromHandle(owner) : UiWindowNewest();
    if (found.native)
        found.x_window = found.native->backend->GetXWindow(found.native);
    return found;
}

// The box program a test puts in place of the one beside the program.
std::string box_program_for_tests;

std::string BoxProgramPath()
{
    if (!box_program_for_tests.empty())
        return box_program_for_tests;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    std::string path(self, static_cast<size_t>(length));
    path.erase(path.rfind('/') + 1);
    return path + MESSAGE_BOX_PROGRAM;
}

const char *KindName(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return "error";
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "none";
    }
}

// Tells of a box that was not shown, in one line naming its caption (1252)
// and why (the system's UTF-8: a path, a reason): in the log, in 1252, and
// on the standard error, in UTF-8, which before the log is open (a second
// copy's box) is the only place that tells.
void TellNotShown(const char *caption, const std::string &why)
{
    const std::string start = "The message box \"" + std::string(caption ? caption : "") + "\" could not be shown: ";
    std::fprintf(stderr, "%s%s\n", PlatformCp1252ToUtf8String(start.c_str()).c_str(), why.c_str());
    if (PlatformMessageBoxReportCB report = message_box_report) {
        // 1252 text is never longer than the UTF-8 it comes from.
        std::string why_1252(why.size() + 1, '\0');
        PlatformUtf8ToCp1252(why.c_str(), &why_1252[0], why_1252.size(), '?');
        report((start + why_1252.c_str()).c_str());
    }
}

// Why a box program that ended gave no answer: its exit status or the
// signal that ended it.
std::string EndedWithoutAnswer(const std::string &program, int status)
{
    std::string reason;
    if (WIFSIGNALED(status)) {
        const int signal_number = WTERMSIG(status);
        const char *name = sigdescr_np(signal_number);
        reason = "killed by signal " + std::to_string(signal_number) + (name ? std::string(", ") + name : "");
    } else {
        reason = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
    }
    return program + " ended without an answer (" + reason + ")";
}

// Starts the box's program with nothing of this one's but the answer's
// descriptor (its standard descriptors on nothing), every signal at its
// default, leading a process group of its own. Answers its process id, 0
// when it could not be started, which is told.
pid_t StartBoxProgram(const std::string &program, const BoxOwner &owner, const char *text, const char *caption,
                      UINT type, int answer_fd)
{
    const std::string parent = std::to_string(getpid());
    const std::string owner_window = std::to_string(owner.x_window);
    const std::string title = PlatformCp1252ToUtf8String(caption);
    const std::string message = PlatformCp1252ToUtf8String(text);
    const bool ask = (type & MB_TYPEMASK) == MB_YESNO;
    const char *argv[] = {MESSAGE_BOX_PROGRAM,  parent.c_str(), owner_window.c_str(), KindName(type),
                          ask ? "yesno" : "ok", title.c_str(),  message.c_str(),      nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answer_fd, MESSAGE_BOX_ANSWER_FD);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, MESSAGE_BOX_ANSWER_FD + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    pid_t box = 0;
    const int failed = posix_spawn(&box, program.c_str(), &actions, &attributes, const_cast<char **>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        TellNotShown(caption, program + " could not be started (" + std::strerror(failed) + ")");
        return 0;
    }
    return box;
}

// Shows the box in its own process and waits for it: a close-down asked
// for meanwhile ends the box with the program, and a box left by a killed
// program ends itself. Answers the button pressed, or -1 when the box was
// closed or could not be shown; a box that could not be shown, its program
// not started or ended without an answer, is told.
int ShowBox(const BoxOwner &owner, const char *text, const char *caption, UINT type)
{
    const std::string program = BoxProgramPath();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        TellNotShown(caption, program + " could not be started (" + std::strerror(errno) + ")");
        return -1;
    }
    const pid_t box = StartBoxProgram(program, owner, text, caption, type, fds[1]);
    close(fds[1]);
    int pressed = -1;
    if (box > 0) {
        box_group = box;
        // A close-down asked for while the box started.
        if (boxes_closed)
            kill(-box, SIGKILL);
        if (owner.native)
            owner.native->backend->WaitForBox(owner.native, fds[0]);
        ssize_t got;
        while ((got = read(fds[0], &pressed, sizeof(pressed))) < 0 && errno == EINTR) {
        }
        if (got != static_cast<ssize_t>(sizeof(pressed)))
            pressed = -1;
        int status = 0;
        while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
        }
        box_group = 0;
        // A box the close-down took is not one that failed.
        if (pressed == -1 && !boxes_closed)
            TellNotShown(caption, EndedWithoutAnswer(program, status));
        // The game's window waited without reading its input meanwhile.
        if (owner.x_window != 0 && !owner.native)
            PlatformWindowDropInputFromBoxTime();
    }
    close(fds[0]);
    return pressed;
}

} // namespace

void PlatformCloseMessageBoxes()
{
    boxes_closed = 1;
    pid_t group = box_group;
    if (group > 0)
        kill(-group, SIGKILL);
}

void PlatformReopenMessageBoxesForTests()
{
    boxes_closed = 0;
}

void PlatformSetMessageBoxHook(PlatformMessageBoxHookCB hook)
{
    message_box_hook = hook;
}

void PlatformSetMessageBoxReport(PlatformMessageBoxReportCB report)
{
    message_box_report = report;
}

void PlatformSetMessageBoxProgramForTests(const char *path)
{
    box_program_for_tests = path ? path : "";
}

int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type)
{
    PlatformMessageBoxHookCB hook = message_box_hook;
    if (hook)
        return hook(text, caption, type);
    const bool ask = (type & MB_TYPEMASK) == MB_YESNO;
    // Once the program is closing, or without a display, no box holds it up.
    if (boxes_closed || PlatformIsDisplayLost() || PlatformHasVideoFailed())
        return ask ? IDNO : IDOK;
    const int pressed = ShowBox(FindOwner(owner), text, caption, type);
    if (pressed != IDOK && pressed != IDYES && pressed != IDNO)
        return ask ? IDNO : IDOK;
    return pressed;
}
