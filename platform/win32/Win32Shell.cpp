#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

static std::atomic<PlatformShellOpenHookCB> shell_open_hook{nullptr};

void PlatformSetShellOpenHook(PlatformShellOpenHookCB hook)
{
    shell_open_hook = hook;
}

static HINSTANCE ShellResult(bool ok)
{
    // The shell answers a value above 32 on success and an error number otherwise.
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ok ? 33 : 2));
}

// Starts xdg-open detached (double fork), so no child is left to reap and the
// caller does not wait for the opened program. False when it could not be
// started: the grandchild sends its exec error down a pipe that closes on a
// successful exec, so the end of the pipe with nothing read means it started.
static bool XdgOpen(const char *file)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        close(ends[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execlp("xdg-open", "xdg-open", file, static_cast<char *>(nullptr));
            const int error = errno;
            while (write(ends[1], &error, sizeof(error)) < 0 && errno == EINTR) {
            }
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(ends[1]);
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    const bool forked = waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Only the grandchild still holds the pipe's writing end, until its exec
    // or its exit; with no grandchild the read ends at once.
    int error = 0;
    ssize_t got;
    do
        got = read(ends[0], &error, sizeof(error));
    while (got < 0 && errno == EINTR);
    close(ends[0]);
    return forked && got == 0;
}

HINSTANCE ShellExecuteA(HWND, const char *verb, const char *file, const char *parameters,
                        const char *directory, int show)
{
    if (!file || !file[0])
        return ShellResult(false);
    PlatformShellOpenHookCB hook = shell_open_hook;
    if (hook)
        return ShellResult(hook(verb, file, parameters, directory, show));
    // Only "open" (or the default verb) means anything here.
    if (verb && verb[0] && std::strcmp(verb, "open") != 0)
        return ShellResult(false);
    // The program's names are 1252 text with '\' separators.
    char native[4096];
    if (!PlatformPathFromAnsi(file, native, sizeof(native)))
        return ShellResult(false);
    return ShellResult(XdgOpen(native));
}
