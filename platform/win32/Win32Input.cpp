/*
 * Answers the desktop's cursor, coordinate and key-state queries from the headless record when
 * headless is on, otherwise from the running display through SDL and the X server. With neither,
 * the queries fail or report nothing held. Client coordinates hang on GetClientOrigin.
 * TrackMouseEvent arms a flag that the event pump clears when SDL reports the pointer leaving,
 * posting WM_MOUSELEAVE then.
 */
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32WindowInternal.h"

#include <SDL2/SDL.h>

static bool DisplayRunning()
{
    // False before SDL video is initialised, so queries made then fail rather than ask SDL.
    return !PlatformIsHeadless() && SDL_WasInit(SDL_INIT_VIDEO);
}

// The client area's top-left corner in desktop pixels.
static bool GetClientOrigin(HWND hwnd, int *x, int *y)
{
    if (!IsWindow(hwnd))
        return false;
    // A window with an SDL window takes that window's position as its origin. One without adds the
    // frame offsets to its outer rectangle: outer (100, 50) with frame left 8 and top 31 gives
    // (108, 81).
    if (hwnd->sdl) {
        SDL_GetWindowPosition(hwnd->sdl, x, y);
        return true;
    }
    RECT frame;
    PlatformGetFrame(hwnd->style, &frame);
    *x = hwnd->outer.left + frame.left;
    *y = hwnd->outer.top + frame.top;
    return true;
}

BOOL GetCursorPos(POINT *point)
{
    if (!point)
        return FALSE;
    int x = 0, y = 0;
    // Headless wins even when SDL video is running.
    if (PlatformIsHeadless()) {
        PlatformHeadlessGetMouse(&x, &y, nullptr);
    } else if (DisplayRunning()) {
        // Asked of the X server: SDL's own answer is a copy it renews only
        // on the input device's raw events, so a pointer set by another
        // program (a warp) would read as where it was when last read, often
        // the place of the last press.
        if (!PlatformQueryPointer(&x, &y))
            SDL_GetGlobalMouseState(&x, &y);
    } else {
        // Neither headless nor a display: the point is left untouched.
        return FALSE;
    }
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (PlatformIsHeadless()) {
        unsigned buttons = 0;
        // Only the position changes; the held buttons are kept.
        PlatformHeadlessGetMouse(nullptr, nullptr, &buttons);
        PlatformHeadlessSetMouse(x, y, buttons);
        return TRUE;
    }
    return DisplayRunning() && SDL_WarpMouseGlobal(x, y) == 0;
}

BOOL ScreenToClient(HWND hwnd, POINT *point)
{
    int x = 0, y = 0;
    if (!point || !GetClientOrigin(hwnd, &x, &y))
        return FALSE;
    // For a cursor at (500, 300) and an origin of (108, 81), this gives (392, 219). Points left of
    // or above the window come out negative, which callers test to see whether the point lies
    // inside.
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT *point)
{
    int x = 0, y = 0;
    if (!point || !GetClientOrigin(hwnd, &x, &y))
        return FALSE;
    point->x += x;
    point->y += y;
    return TRUE;
}

// Whether a modifier key, left or right, is held as the display's keyboard
// state tells it.
static bool ModifierHeld(int virtual_key)
{
    SDL_Scancode left, right;
    switch (virtual_key) {
    case VK_SHIFT: left = SDL_SCANCODE_LSHIFT, right = SDL_SCANCODE_RSHIFT; break;
    case VK_CONTROL: left = SDL_SCANCODE_LCTRL, right = SDL_SCANCODE_RCTRL; break;
    case VK_MENU: left = SDL_SCANCODE_LALT, right = SDL_SCANCODE_RALT; break;
    default: return false;
    }
    // The headless record holds one number for both sides, so VK_SHIFT is read directly.
    if (PlatformIsHeadless())
        return PlatformHeadlessIsKeyHeld(virtual_key);
    if (!DisplayRunning())
        return false;
    const Uint8 *keys = SDL_GetKeyboardState(nullptr);
    return keys && (keys[left] || keys[right]);
}

short GetAsyncKeyState(int virtual_key)
{
    // Only the held bit 0x8000 is ever returned; modifiers are answered before the buttons.
    if (ModifierHeld(virtual_key))
        return static_cast<short>(0x8000);
    // A mask of 1, 2 and 4 for left, right and middle, the buttons' own virtual key numbers, as
    // the headless record stores them.
    unsigned held = 0;
    if (PlatformIsHeadless()) {
        PlatformHeadlessGetMouse(nullptr, nullptr, &held);
    } else if (DisplayRunning()) {
        Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
        if (buttons & SDL_BUTTON_LMASK)
            held |= VK_LBUTTON;
        if (buttons & SDL_BUTTON_RMASK)
            held |= VK_RBUTTON;
        if (buttons & SDL_BUTTON_MMASK)
            held |= VK_MBUTTON;
    }
    // Only the three buttons are tested against the mask, so any other key, even one whose number
    // shares a bit with them, reads as not held.
    bool button = virtual_key == VK_LBUTTON || virtual_key == VK_RBUTTON || virtual_key == VK_MBUTTON;
    return (button && (held & static_cast<unsigned>(virtual_key))) ? static_cast<short>(0x8000) : 0;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT *track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !IsWindow(track->hwndTrack))
        return FALSE;
    HWND hwnd = track->hwndTrack;
    // Without TME_LEAVE the call cancels any tracking that is armed.
    if (!(track->dwFlags & TME_LEAVE)) {
        hwnd->track_leave = false;
        return TRUE;
    }
    // A pointer already outside the SDL window will bring no leave event, so the leave message is
    // posted now instead.
    if (hwnd->sdl && SDL_GetMouseFocus() != hwnd->sdl) {
        hwnd->track_leave = false;
        PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Stays armed until the pump's leave handling posts a single WM_MOUSELEAVE and disarms it;
    // headless windows are only armed.
    hwnd->track_leave = true;
    return TRUE;
}
