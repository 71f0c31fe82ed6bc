#include "platform/d3d9/D3D9Backend.h"
#include "platform/d3d9/D3D9GL.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Video.h"
#include "platform/win32/Win32WindowInternal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <pthread.h>
#include <string>
#include <vector>

#define ERROR_INVALID_PARAMETER 87u

namespace {

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
};

std::vector<WindowClass> classes;
std::vector<HWND> windows;

// The thread that started the display: SDL hands out events on it only.
pthread_t display_thread;
bool display_thread_known = false;

// The frame of a captioned window on the headless desktop: what a test
// describes there stands for a desktop with a window manager.
const LONG HEADLESS_FRAME_SIDE = 8;
const LONG HEADLESS_FRAME_CAPTION = 31;

// How long the window manager may take to tell a window's frame, or to put
// a new window's frame in place.
const Uint32 WINDOW_MANAGER_WAIT_MS = 1000;

// The frame the display's window manager draws around a captioned window,
// once learned.
RECT display_frame = {0, 0, 0, 0};
bool display_frame_known = false;

bool IsCaptioned(DWORD style)
{
    return !(style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION;
}

bool HasFrame(const RECT &frame)
{
    return frame.left || frame.top || frame.right || frame.bottom;
}

// The frame the window manager will draw around a window not yet shown:
// asked for, and waited for while SDL reads the answer. None without a
// manager, or from one that never tells.
RECT LearnFrame(SDL_Window *window)
{
    RECT frame = {0, 0, 0, 0};
    if (!PlatformRequestFrameExtents(window))
        return frame;
    Uint32 start = SDL_GetTicks();
    do {
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
            frame = {left, top, right, bottom};
            if (HasFrame(frame))
                break;
        }
        SDL_Delay(2);
    } while (SDL_GetTicks() - start < WINDOW_MANAGER_WAIT_MS);
    return frame;
}

// The frame of a captioned window on this display, learned from a window
// that is never shown.
void ProbeDisplayFrame()
{
    SDL_Window *probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!probe)
        return;
    display_frame = LearnFrame(probe);
    display_frame_known = true;
    SDL_DestroyWindow(probe);
}

// After the window is shown, until the window manager has put its frame
// where the window was asked for and SDL has heard of it: the window's
// place is then read right at once.
void WaitForPlacement(SDL_Window *window, int x, int y)
{
    Uint32 start = SDL_GetTicks();
    do {
        SDL_PumpEvents();
        int now_x = 0, now_y = 0;
        SDL_GetWindowPosition(window, &now_x, &now_y);
        if (now_x != x || now_y != y)
            return;
        SDL_Delay(2);
    } while (SDL_GetTicks() - start < WINDOW_MANAGER_WAIT_MS);
}

const WindowClass *FindClass(const char *name)
{
    if (!name)
        return nullptr;
    for (const WindowClass &window_class : classes)
        if (window_class.name == name)
            return &window_class;
    return nullptr;
}

// The display mode nearest width x height becomes the window's full-screen
// mode. On a screen of several monitors the window covers the monitor it
// stands on at that monitor's own mode instead: SDL changes a mode by giving
// the whole X screen the mode's size, which switches off every other
// monitor that no longer fits, and a tiling manager answers any change of
// its monitors by taking the keyboard to its primary one.
bool MakeFullScreen(SDL_Window *window, int width, int height)
{
    std::vector<RECT> monitors;
    if (PlatformGetMonitorsOf(window, &monitors) && monitors.size() > 1) {
        // The window takes its monitor's place and size itself: without a
        // window manager no one else gives them to it.
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        for (const RECT &monitor : monitors)
            if (x >= monitor.left && x < monitor.right && y >= monitor.top && y < monitor.bottom) {
                SDL_SetWindowPosition(window, monitor.left, monitor.top);
                SDL_SetWindowSize(window, monitor.right - monitor.left, monitor.bottom - monitor.top);
                break;
            }
        return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode wanted = {0, width, height, 0, nullptr};
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest))
        return false;
    return SDL_SetWindowDisplayMode(window, &closest) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

// Puts a window back in full screen, at its mode, after SDL's minimise took
// it out and the window manager ignored the iconify (i3): SDL puts a window
// back only when it is restored from a minimise SDL saw, and enters full
// screen only on a change of the window's flags, so they are taken off and
// put back.
bool PutBackInFullScreen(HWND hwnd)
{
    hwnd->full_screen_left = false;
    const Uint32 full_screen = SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_SetWindowFullscreen(hwnd->sdl, 0) == 0 && SDL_SetWindowFullscreen(hwnd->sdl, full_screen) == 0;
}

SDL_Window *CreateDisplayWindow(const char *title, DWORD style, int x, int y, int width, int height)
{
    RECT frame;
    PlatformGetFrame(style, &frame);

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (!IsCaptioned(style))
        flags |= SDL_WINDOW_BORDERLESS;
    // The graphics device draws into the window with GL when that is its backend.
    if (D3D9GetBackend() == D3D9_BACKEND_GL && D3D9GLPrepareWindow())
        flags |= SDL_WINDOW_OPENGL;

    char utf8_title[1024];
    if (!PlatformCp1252ToUtf8(title ? title : "", utf8_title, sizeof(utf8_title)))
        utf8_title[0] = 0;
    // The window manager puts a new window's frame where the window is
    // asked for (without one the window has no frame), so x and y are the
    // outer corner.
    int client_width = std::max(1, static_cast<int>(width - frame.left - frame.right));
    int client_height = std::max(1, static_cast<int>(height - frame.top - frame.bottom));
    SDL_Window *window = SDL_CreateWindow(utf8_title, x, y, client_width, client_height, flags);
    if (!window)
        return nullptr;
    PlatformBlackenNewAreas(window);
    if (IsCaptioned(style)) {
        // This window's own frame, should the manager give it another.
        RECT own = LearnFrame(window);
        if (own.left != frame.left || own.top != frame.top || own.right != frame.right ||
            own.bottom != frame.bottom) {
            frame = own;
            display_frame = own;
            client_width = std::max(1, static_cast<int>(width - frame.left - frame.right));
            client_height = std::max(1, static_cast<int>(height - frame.top - frame.bottom));
            SDL_SetWindowSize(window, client_width, client_height);
        }
    }
    if ((style & WS_POPUP) && !MakeFullScreen(window, client_width, client_height)) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        SDL_ShowWindow(window);
        if (HasFrame(frame))
            WaitForPlacement(window, x, y);
    }
    return window;
}

} // namespace

void PlatformGetFrame(DWORD style, RECT *frame)
{
    *frame = {0, 0, 0, 0};
    if (!IsCaptioned(style))
        return;
    if (PlatformIsHeadless()) {
        *frame = {HEADLESS_FRAME_SIDE, HEADLESS_FRAME_CAPTION, HEADLESS_FRAME_SIDE, HEADLESS_FRAME_SIDE};
        return;
    }
    if (!display_frame_known && SDL_WasInit(SDL_INIT_VIDEO) && PlatformIsDisplayThread())
        ProbeDisplayFrame();
    *frame = display_frame;
}

const std::vector<HWND> &PlatformGetWindows()
{
    return windows;
}

HWND PlatformFindWindowBySdlId(uint32_t id)
{
    for (HWND hwnd : windows)
        if (hwnd->sdl && hwnd->sdl_id == id)
            return hwnd;
    return nullptr;
}

ATOM RegisterClassA(const WNDCLASSA *window_class)
{
    if (!window_class || !window_class->lpfnWndProc || !window_class->lpszClassName ||
        !window_class->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(window_class->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    classes.push_back({window_class->lpszClassName, window_class->style, window_class->lpfnWndProc});
    return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD, const char *class_name, const char *title, DWORD style, int x, int y, int width,
                     int height, HWND, void *, HINSTANCE, void *)
{
    const WindowClass *window_class = FindClass(class_name);
    if (!window_class || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SDL_Window *sdl_window = nullptr;
    if (!PlatformIsHeadless()) {
        sdl_window = CreateDisplayWindow(title, style, x, y, width, height);
        if (!sdl_window)
            return nullptr;
    }
    HWND hwnd = new HWND__();
    hwnd->proc = window_class->proc;
    hwnd->class_style = window_class->style;
    hwnd->style = style;
    hwnd->outer = {x, y, x + width, y + height};
    hwnd->sdl = sdl_window;
    hwnd->sdl_id = sdl_window ? SDL_GetWindowID(sdl_window) : 0;
    hwnd->visible = (style & WS_VISIBLE) != 0;
    windows.push_back(hwnd);
    return hwnd;
}

BOOL IsWindow(HWND hwnd)
{
    return hwnd && std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Gone from the list first, so a procedure that destroys again on
    // WM_DESTROY finds nothing to do.
    windows.erase(std::find(windows.begin(), windows.end(), hwnd));
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    if (hwnd->sdl)
        SDL_DestroyWindow(hwnd->sdl);
    delete hwnd;
    return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(hwnd);
    return 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!msg || !IsWindow(msg->hwnd))
        return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL IsIconic(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (hwnd->sdl)
        return (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_MINIMIZED) != 0;
    return hwnd->minimised;
}

BOOL GetClientRect(HWND hwnd, RECT *rect)
{
    if (!IsWindow(hwnd) || !rect)
        return FALSE;
    if (hwnd->sdl) {
        int width = 0, height = 0;
        SDL_GetWindowSize(hwnd->sdl, &width, &height);
        *rect = {0, 0, width, height};
        return TRUE;
    }
    RECT frame;
    PlatformGetFrame(hwnd->style, &frame);
    *rect = {0, 0, hwnd->outer.right - hwnd->outer.left - frame.left - frame.right,
             hwnd->outer.bottom - hwnd->outer.top - frame.top - frame.bottom};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT *rect)
{
    if (!IsWindow(hwnd) || !rect)
        return FALSE;
    if (!hwnd->sdl) {
        *rect = hwnd->outer;
        return TRUE;
    }
    // The frame the window manager drew around this window, as it tells.
    RECT frame = {0, 0, 0, 0};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (IsCaptioned(hwnd->style) && SDL_GetWindowBordersSize(hwnd->sdl, &top, &left, &bottom, &right) == 0)
        frame = {left, top, right, bottom};
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    SDL_GetWindowSize(hwnd->sdl, &width, &height);
    *rect = {x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
    return TRUE;
}

BOOL AdjustWindowRect(RECT *rect, DWORD style, BOOL)
{
    if (!rect)
        return FALSE;
    RECT frame;
    PlatformGetFrame(style, &frame);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (!IsWindow(hwnd) || index != GWL_STYLE)
        return 0;
    DWORD old_style = hwnd->style;
    DWORD style = static_cast<DWORD>(value);
    if (hwnd->sdl) {
        bool full_screen = (style & WS_POPUP) != 0;
        if (full_screen != ((old_style & WS_POPUP) != 0)) {
            hwnd->full_screen_left = false;
            int width = 0, height = 0;
            SDL_GetWindowSize(hwnd->sdl, &width, &height);
            bool changed = full_screen ? MakeFullScreen(hwnd->sdl, width, height)
                                       : SDL_SetWindowFullscreen(hwnd->sdl, 0) == 0;
            if (!changed)
                return 0;
        } else if (full_screen && hwnd->full_screen_left && !PutBackInFullScreen(hwnd)) {
            // The game came back to a window SDL's minimise took out of
            // full screen, and could not have it back.
            return 0;
        }
        SDL_SetWindowResizable(hwnd->sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowBordered(hwnd->sdl, IsCaptioned(style) ? SDL_TRUE : SDL_FALSE);
    }
    hwnd->style = style;
    return static_cast<LONG>(old_style);
}

BOOL ShowWindow(HWND hwnd, int command)
{
    if (!IsWindow(hwnd))
        return FALSE;
    BOOL was_visible = hwnd->visible;
    if (hwnd->sdl) {
        switch (command) {
        case SW_MINIMIZE: {
            // A full-screen window over its monitor's own mode is iconified
            // as it stands: SDL's minimise first takes it out of full
            // screen, which a manager that ignores the iconify (i3) leaves
            // it. A window with a mode of its own gives the monitor its
            // mode back through SDL's minimise; where SDL never sees it
            // minimised, the full-screen style the game sets again when it
            // comes back puts it back in full screen (SetWindowLongA).
            const Uint32 flags = SDL_GetWindowFlags(hwnd->sdl);
            if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP && PlatformIconify(hwnd->sdl))
                break;
            if ((flags & SDL_WINDOW_FULLSCREEN) && !(flags & SDL_WINDOW_MINIMIZED))
                hwnd->full_screen_left = true;
            SDL_MinimizeWindow(hwnd->sdl);
            break;
        }
        case SW_RESTORE: SDL_RestoreWindow(hwnd->sdl); break;
        case SW_HIDE: SDL_HideWindow(hwnd->sdl); break;
        default: SDL_ShowWindow(hwnd->sdl); break;
        }
        hwnd->visible = command != SW_HIDE;
        return was_visible;
    }
    // Headless: the state changes at once and the window's procedure hears
    // of it before the call returns, as on the desktop.
    if (command == SW_MINIMIZE && !hwnd->minimised) {
        hwnd->minimised = true;
        SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (command == SW_RESTORE && hwnd->minimised) {
        hwnd->minimised = false;
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    hwnd->visible = command != SW_HIDE;
    return was_visible;
}

bool PlatformStartDisplay()
{
    if (PlatformIsHeadless())
        return true;
    // A drag that leaves the window is followed by polling the cursor, as on
    // the desktop; SDL would otherwise capture the mouse while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A full-screen window that loses the focus is minimised by the program
    // itself, told by its activation message: SDL would minimise it for the
    // focus taken by a message box of the program's own too.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!PlatformEnsureVideo())
        return false;
    display_thread = pthread_self();
    display_thread_known = true;
    PlatformWatchDisplayConnection();
    return true;
}

bool PlatformIsDisplayThread()
{
    return display_thread_known && pthread_equal(display_thread, pthread_self());
}

void PlatformHeadlessResizeWindow(HWND hwnd, int width, int height)
{
    if (!IsWindow(hwnd) || hwnd->sdl || width <= 0 || height <= 0)
        return;
    RECT frame;
    PlatformGetFrame(hwnd->style, &frame);
    hwnd->outer.right = hwnd->outer.left + frame.left + width + frame.right;
    hwnd->outer.bottom = hwnd->outer.top + frame.top + height + frame.bottom;
    // As the display's windows tell it: a full-screen window ends its size
    // move alone.
    if (!(hwnd->style & WS_POPUP))
        PostMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    PostMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void PlatformResetWindowsForTests()
{
    while (!windows.empty())
        DestroyWindow(windows.back());
    classes.clear();
    display_frame_known = false;
}
