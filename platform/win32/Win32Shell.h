// The shell's "open" of a file or address, backed by xdg-open found on the
// PATH and started detached. Tests install a hook that records the request
// instead of starting a program.
#pragma once

#include "platform/win32/Win32Types.h"

// Answers an open request in place of the desktop; true when it was handled.
typedef bool (*PlatformShellOpenHookCB)(const char *verb, const char *file, const char *parameters,
                                        const char *directory, int show);

void PlatformSetShellOpenHook(PlatformShellOpenHookCB hook);

// Returns a value above 32 on success, as the desktop shell does, and 2 (file
// not found) when the request is refused or the opener cannot be started.
HINSTANCE ShellExecuteA(HWND hwnd, const char *verb, const char *file, const char *parameters,
                        const char *directory, int show);
