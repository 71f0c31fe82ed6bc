/*
 * Answers the Win32 display queries (which monitor a window is on, a monitor's rectangle, display
 * device names and display modes) from either the headless display list or SDL. Monitor handles
 * are indices, plus 1, into the monitor list that Monitors() builds afresh on each call. Device
 * names are mapped to display numbers counted from 0. The same number then goes to the headless
 * mode tables or to SDL's display mode calls.
 */
#include "platform/win32/Win32Display.h"
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32WindowInternal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace {

// The prefix of a display device name; the display's number follows it, counted from 1.
const char DEVICE_NAME_START[] = "\\\\.\\DISPLAY";

// The display number a device name stands for, or -1.
int DisplayOfDeviceName(const char *device)
{
    // A null device names the first display.
    if (!device)
        return 0;
    size_t start = sizeof(DEVICE_NAME_START) - 1;
    // The first digit must be 1 to 9, so a leading zero, sign or space fails before strtol sees
    // it.
    if (std::strncmp(device, DEVICE_NAME_START, start) != 0 || device[start] < '1' || device[start] > '9')
        return -1;
    char *end = nullptr;
    long number = std::strtol(device + start, &end, 10);
    // The whole rest must be the number, and at most 64. Example: DISPLAY2 after the prefix gives
    // 1, while DISPLAY2a and DISPLAY65 give -1.
    return *end == 0 && number <= 64 ? static_cast<int>(number) - 1 : -1;
}

void FillMode(DEVMODEA *mode, int width, int height, int bits, int refresh_rate)
{
    mode->dmPelsWidth = static_cast<DWORD>(width);
    mode->dmPelsHeight = static_cast<DWORD>(height);
    mode->dmBitsPerPel = static_cast<DWORD>(bits);
    mode->dmDisplayFrequency = static_cast<DWORD>(refresh_rate);
}

// The desktop's monitors now, the primary first. Headless, one a display,
// side by side from the left in the displays' order.
std::vector<RECT> Monitors()
{
    std::vector<RECT> monitors;
    if (!PlatformIsHeadless()) {
        PlatformGetMonitors(&monitors);
        return monitors;
    }
    LONG left = 0;
    for (int display = 0; display < PlatformHeadlessGetDisplayCount(); display++) {
        const PlatformHeadlessMode *desktop = PlatformHeadlessGetDesktopMode(display);
        // Example: desktops of 1920x1080 and 1280x720 give {0,0,1920,1080} and {1920,0,3200,720}.
        monitors.push_back({left, 0, left + desktop->width, desktop->height});
        left += desktop->width;
    }
    return monitors;
}

// How far apart two rectangles lie, squared (0 when they touch or overlap).
int64_t Gap(const RECT &a, const RECT &b)
{
    // Each axis takes the distance between the facing edges, or 0 when the ranges meet; 64-bit
    // keeps the square from overflowing. Example: a.left 100, b.right 40 and overlapping rows give
    // x 60, y 0, gap 3600.
    const int64_t x = std::max<int64_t>({0, int64_t{a.left} - b.right, int64_t{b.left} - a.right});
    const int64_t y = std::max<int64_t>({0, int64_t{a.top} - b.bottom, int64_t{b.top} - a.bottom});
    return x * x + y * y;
}

// How much of them two rectangles share, in square pixels.
int64_t Overlap(const RECT &a, const RECT &b)
{
    const int64_t width = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t height = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

HMONITOR MonitorHandle(size_t index)
{
    // The index plus 1, so the primary monitor's handle is not null.
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1));
}

} // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    const std::vector<RECT> monitors = Monitors();
    RECT window;
    if (monitors.empty() || !GetWindowRect(hwnd, &window))
        return nullptr;
    // Both start at the primary, and a later monitor replaces it only when strictly better, so
    // ties go to the lower index.
    size_t most = 0, nearest = 0;
    for (size_t i = 1; i < monitors.size(); i++) {
        if (Overlap(window, monitors[i]) > Overlap(window, monitors[most]))
            most = i;
        if (Gap(window, monitors[i]) < Gap(window, monitors[nearest]))
            nearest = i;
    }
    // Any overlap wins whatever the flags; otherwise the flags choose the primary, the nearest, or
    // null.
    if (Overlap(window, monitors[most]) > 0)
        return MonitorHandle(most);
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(0);
    return flags == MONITOR_DEFAULTTONEAREST ? MonitorHandle(nearest) : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO *info)
{
    if (!monitor || !info || info->cbSize != sizeof(MONITORINFO))
        return FALSE;
    const std::vector<RECT> monitors = Monitors();
    // The list is built afresh, so a handle from an earlier call names whichever monitor now has
    // its index.
    const size_t index = reinterpret_cast<uintptr_t>(monitor) - 1;
    if (index >= monitors.size())
        return FALSE;
    info->rcMonitor = monitors[index];
    return TRUE;
}

void PlatformGetDisplayDeviceName(int display, char *name, int size)
{
    if (name && size > 0)
        snprintf(name, static_cast<size_t>(size), "%s%d", DEVICE_NAME_START, display + 1);
}

BOOL EnumDisplaySettingsA(const char *device, DWORD mode_number, DEVMODEA *mode)
{
    int display = DisplayOfDeviceName(device);
    if (display < 0 || !mode)
        return FALSE;
    // Current and registry settings both answer with the desktop mode.
    bool desktop = mode_number == ENUM_CURRENT_SETTINGS || mode_number == ENUM_REGISTRY_SETTINGS;
    if (PlatformIsHeadless()) {
        const PlatformHeadlessMode *found = desktop ? PlatformHeadlessGetDesktopMode(display)
                                                    : PlatformHeadlessGetMode(display, static_cast<int>(mode_number));
        if (!found)
            return FALSE;
        FillMode(mode, found->width, found->height, found->bits, found->refresh_rate);
        return TRUE;
    }
    // Without SDL's video started there is no display to ask.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return FALSE;
    SDL_DisplayMode sdl_mode;
    int result = desktop ? SDL_GetDesktopDisplayMode(display, &sdl_mode)
                         : SDL_GetDisplayMode(display, static_cast<int>(mode_number), &sdl_mode);
    if (result != 0)
        return FALSE;
    // Formats stored in 4 bytes report 32 bits, even those SDL counts as 24 bits of colour, such
    // as RGB888.
    int bits = SDL_BYTESPERPIXEL(sdl_mode.format) == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(sdl_mode.format));
    FillMode(mode, sdl_mode.w, sdl_mode.h, bits, sdl_mode.refresh_rate);
    return TRUE;
}
