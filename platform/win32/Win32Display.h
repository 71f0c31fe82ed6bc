// The display modes of the displays.
#pragma once

#include "platform/win32/Win32Types.h"

#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)

// The fields of a display mode this program reads.
struct DEVMODEA {
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

// Mode number 0, 1, ... of the display, or the desktop's mode for
// ENUM_CURRENT_SETTINGS and ENUM_REGISTRY_SETTINGS (the desktop keeps no
// other stored mode). The display is named as PlatformGetDisplayDeviceName
// names it; null is the first. FALSE past the last mode, for an unknown
// display or without a display. Four bytes a pixel count as 32 bits, as the
// desktop reports them.
BOOL EnumDisplaySettingsA(const char *device, DWORD mode_number, DEVMODEA *mode);

// A monitor: one display's rectangle of the desktop. The handle stands for
// the monitor's place in the desktop's list when it was given.
typedef struct HMONITOR__ *HMONITOR;

#define MONITOR_DEFAULTTONULL 0
#define MONITOR_DEFAULTTOPRIMARY 1
#define MONITOR_DEFAULTTONEAREST 2

// What this program reads of a monitor: its rectangle in desktop pixels.
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
};

// The monitor the window's rectangle overlaps most. A window on none gets
// null, the primary monitor or the nearest one, as `flags` says; so does
// every window where the desktop tells of no monitor. The monitors are read
// from the desktop as it is now: a display whose size changed, or one
// added or taken away, counts from the next call on.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// The monitor's rectangle as the desktop has it now; FALSE for a monitor
// gone since, or a cbSize other than the record's.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO *info);

// The device name of display number `display` (from 0): "\\.\DISPLAY1",
// "\\.\DISPLAY2" and on.
void PlatformGetDisplayDeviceName(int display, char *name, int size);
