// System message boxes. Each box is a GTK window shown by a small program
// of its own (HiveWatcherMessageBox, beside the program), started clean:
// its own display connection, none of the program's descriptors but the
// one it answers on, so nothing it does on the desktop reaches the
// program's connection, files or close-down. Its 1252 title and text are
// converted to UTF-8. A box belongs to its owner's window (see
// MessageBoxA); a box that cannot be shown answers as Escape would, and
// that is told through PlatformSetMessageBoxReport. A test installs its own
// answer through PlatformSetMessageBoxHook (which sees the program's 1252
// text), so no modal box ever appears in a unit test.
#pragma once

#include "platform/win32/Win32Types.h"

#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u

#define IDOK 1
#define IDYES 6
#define IDNO 7

// Answers a message box in place of the desktop: returns IDOK, IDYES or IDNO.
typedef int (*PlatformMessageBoxHookCB)(const char *text, const char *caption, UINT type);

// Installs the hook (null restores the desktop backend).
void PlatformSetMessageBoxHook(PlatformMessageBoxHookCB hook);

// Tells of a box that could not be shown, naming its caption and why (its
// program missing or not executable, or ended without an answer: its exit
// status or signal), in one line.
typedef void (*PlatformMessageBoxReportCB)(const char *text);

// Where such a box is told besides the standard error: the program's log,
// once the program sets it (null for none).
void PlatformSetMessageBoxReport(PlatformMessageBoxReportCB report);

// Shows the box and waits for its answer; a box that is closed without one
// (see below) answers as Escape would: IDOK, or IDNO to a question.
// Return presses OK or Yes. The owner is a window of the program's (an
// HWND, or a native window's UiWindowGetHandle); null stands for the game's
// main window while it is shown, else the newest native window. The box
// stays above its owner, which takes no input until the box is answered: a
// native window is drawn on meanwhile, the game's is not (its loop waits).
int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type);

// The program is closing (SIGTERM, SIGINT): the box on screen goes at once
// and no other is shown. Safe to call from a signal handler.
void PlatformCloseMessageBoxes();
void PlatformReopenMessageBoxesForTests();
// Boxes are shown by this program instead of the one beside the program
// (null restores that one).
void PlatformSetMessageBoxProgramForTests(const char *path);
