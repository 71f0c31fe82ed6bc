// What the window layer's own files share: the window record behind an HWND.
#pragma once

#include "platform/win32/Win32Window.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

struct HWND__ {
    WNDPROC proc;
    UINT class_style;
    DWORD style;
    // Headless windows keep their rectangles here; display windows ask SDL.
    RECT outer;
    SDL_Window *sdl;
    uint32_t sdl_id;
    bool visible;
    bool minimised;
    // A leave notice was asked for (TrackMouseEvent) and not yet sent.
    bool track_leave;
    // Size changes seen and the time of the last, until the resize settles.
    bool resize_pending;
    uint32_t resize_ticks;
    // The same for moves of the window.
    bool move_pending;
    uint32_t move_ticks;
    // SDL's minimise took the window out of full screen, and SDL has not
    // seen it minimised since (i3 ignores the iconify), so it will not put
    // the window back in full screen when the window comes back.
    bool full_screen_left;
    // The client point of the last mouse move posted, once one was.
    bool pointer_posted;
    int pointer_x, pointer_y;
    // Since a settled move, SDL has reported no motion in the window, and
    // still takes the pointer to be at this client point, its last one
    // before the window moved under it.
    bool pointer_stale;
    int stale_x, stale_y;
};

const std::vector<HWND> &PlatformGetWindows();
// The window with this SDL id, or null.
HWND PlatformFindWindowBySdlId(uint32_t id);
// The frame around a client area of the style: left, top, right, bottom.
// On a display, the frame the window manager draws around a captioned
// window (learned once, from a window not shown); none without a manager.
void PlatformGetFrame(DWORD style, RECT *frame);
// Asks the window manager for the frame it will draw around a window not yet
// shown, which SDL then reads (SDL_GetWindowBordersSize); false when no
// manager runs, so the window gets no frame.
bool PlatformRequestFrameExtents(SDL_Window *window);
// The pointer's place on the desktop as the X server has it now, through a
// window's connection; false without a window on X or with the pointer on
// another screen.
bool PlatformQueryPointer(int *x, int *y);
// A window that grows shows black in its new part, its picture kept where
// it stood, until a frame is drawn at the new size; without this the X
// server leaves there whatever the screen showed before (the window's own
// old place among it). A window not on X is left as it is.
void PlatformBlackenNewAreas(SDL_Window *window);
// Asks the window manager to iconify a window as it stands, full screen
// included; false for a window not on X.
bool PlatformIconify(SDL_Window *window);
// A window's size as the X server has it now, which is the size GL draws
// the window's own buffer at; SDL learns it only from the events read so
// far. SDL's size for a window on another display.
void PlatformGetDrawableSize(SDL_Window *window, int *width, int *height);
// The desktop's monitors as the X server has them now, the primary first,
// in desktop pixels; false without a window on X.
bool PlatformGetMonitors(std::vector<RECT> *monitors);
// The same, through a window of its own (one not listed yet).
bool PlatformGetMonitorsOf(SDL_Window *window, std::vector<RECT> *monitors);
// The window's X window; 0 for a headless window or another display.
unsigned long PlatformGetXWindow(HWND hwnd);
// The X server has the keyboard's focus on the window now (what the
// window's queued events may not tell yet); false for a headless window.
bool PlatformHoldsInputFocus(HWND hwnd);
// The thread that started the display (PlatformStartDisplay) is asking.
bool PlatformIsDisplayThread();
// Queues the display's pending events as messages (PeekMessageA calls it);
// only on the display's thread.
void PlatformWindowQueueDisplayEvents();
// A message box that belonged to the game's window has been answered: the
// presses, keys and wheel turns that reached the window while the box was
// up are dropped at the next queueing, as a window that is disabled under
// its box takes none. Releases stay, so no key or button is left held. So
// does the focus the box took meanwhile and handed back: the window was
// never deactivated for it (a full-screen game keeps its screen). A window
// that does not hold the focus by then was left for another since: it is
// deactivated.
void PlatformWindowDropInputFromBoxTime();
