/*
 * Keeps one process-wide record of the headless desktop: the switch, work area, displays with
 * their modes and desktop mode, offered sample counts, mouse and held keys. Setters overwrite
 * parts of it and getters read them back. Display queries go through FindDisplay, so a number
 * outside the current list gets null or 0. Pointers handed out point into the record's own
 * storage, so they last only until the displays are next set or reset.
 */
#include "platform/win32/Win32Headless.h"

#include <bitset>
#include <string>
#include <vector>

namespace {

struct Display {
    std::string name;
    std::vector<PlatformHeadlessMode> modes;
    PlatformHeadlessMode desktop;
};

// The same as the first default mode, so the desktop starts in a mode the display lists.
const PlatformHeadlessMode DEFAULT_DESKTOP = {1920, 1080, 32, 60};
const std::vector<Display> DEFAULT_DISPLAYS = {
    {"Headless Display",
     {{1920, 1080, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}},
     DEFAULT_DESKTOP}};

struct HeadlessDesktop {
    bool on = false;
    // The height 1040 leaves 40 rows of the 1080-row desktop below the work area.
    int work_left = 0, work_top = 0, work_width = 1920, work_height = 1040;
    std::vector<Display> displays = DEFAULT_DISPLAYS;
    std::vector<int> sample_counts = {2, 4, 8};
    int mouse_x = 0, mouse_y = 0;
    unsigned buttons = 0;
    // One bit per virtual key number 0 to 255; numbers outside that are never held.
    std::bitset<256> keys;
};

HeadlessDesktop headless;

const Display *FindDisplay(int display)
{
    // Checked against the count as it is now, so a display dropped by a later SetDisplays call
    // reads as absent.
    if (display < 0 || display >= PlatformHeadlessGetDisplayCount())
        return nullptr;
    return &headless.displays[display];
}

} // namespace

void PlatformSetHeadless(bool on)
{
    headless.on = on;
}

bool PlatformIsHeadless()
{
    return headless.on;
}

void PlatformHeadlessSetWorkArea(int left, int top, int width, int height)
{
    headless.work_left = left;
    headless.work_top = top;
    headless.work_width = width;
    headless.work_height = height;
}

void PlatformHeadlessGetWorkArea(int *left, int *top, int *width, int *height)
{
    *left = headless.work_left;
    *top = headless.work_top;
    *width = headless.work_width;
    *height = headless.work_height;
}

void PlatformHeadlessSetDisplays(const PlatformHeadlessDisplay *displays, int count)
{
    // A count of 0 or less leaves no displays, and every display query then fails.
    headless.displays.clear();
    for (int i = 0; i < count; i++) {
        const PlatformHeadlessDisplay &display = displays[i];
        // A null modes pointer or a count of 0 or less gives the display an empty mode list; for
        // example, a count of -1 gives 0 modes.
        int modes = display.modes && display.mode_count > 0 ? display.mode_count : 0;
        // The name and modes are copied, so the caller's arrays need not outlive the call; a null
        // name becomes an empty one.
        headless.displays.push_back(
            {display.name ? display.name : "", {display.modes, display.modes + modes}, display.desktop});
    }
}

void PlatformHeadlessSetModes(const PlatformHeadlessMode *modes, int count, const PlatformHeadlessMode *desktop)
{
    // After SetDisplays has left none, the default display is put back so that there is a first
    // display to change; it keeps the default name.
    if (headless.displays.empty())
        headless.displays.push_back(DEFAULT_DISPLAYS[0]);
    Display &first = headless.displays[0];
    // The same rule applies: a null pointer or a count of 0 or less gives no modes.
    first.modes.assign(modes, modes + (modes && count > 0 ? count : 0));
    first.desktop = *desktop;
}

int PlatformHeadlessGetDisplayCount()
{
    return static_cast<int>(headless.displays.size());
}

const char *PlatformHeadlessGetDisplayName(int display)
{
    const Display *found = FindDisplay(display);
    return found ? found->name.c_str() : nullptr;
}

int PlatformHeadlessGetModeCount(int display)
{
    const Display *found = FindDisplay(display);
    return found ? static_cast<int>(found->modes.size()) : 0;
}

const PlatformHeadlessMode *PlatformHeadlessGetMode(int display, int index)
{
    const Display *found = FindDisplay(display);
    if (!found || index < 0 || index >= static_cast<int>(found->modes.size()))
        return nullptr;
    return &found->modes[index];
}

const PlatformHeadlessMode *PlatformHeadlessGetDesktopMode(int display)
{
    const Display *found = FindDisplay(display);
    return found ? &found->desktop : nullptr;
}

void PlatformHeadlessSetSampleCounts(const int *counts, int count)
{
    headless.sample_counts.assign(counts, counts + (counts && count > 0 ? count : 0));
}

bool PlatformHeadlessOffersSamples(int samples)
{
    // Only an exact match counts; with the defaults 2, 4 and 8, a request for 16 is refused.
    for (int offered : headless.sample_counts)
        if (offered == samples)
            return true;
    return false;
}

void PlatformHeadlessSetMouse(int x, int y, unsigned buttons)
{
    headless.mouse_x = x;
    headless.mouse_y = y;
    headless.buttons = buttons;
}

void PlatformHeadlessGetMouse(int *x, int *y, unsigned *buttons)
{
    // Any of the out pointers may be null to skip that value.
    if (x)
        *x = headless.mouse_x;
    if (y)
        *y = headless.mouse_y;
    if (buttons)
        *buttons = headless.buttons;
}

void PlatformHeadlessSetKeyHeld(int virtual_key, bool held)
{
    // Key numbers outside 0 to 255 are ignored.
    if (virtual_key >= 0 && virtual_key < static_cast<int>(headless.keys.size()))
        headless.keys[virtual_key] = held;
}

bool PlatformHeadlessIsKeyHeld(int virtual_key)
{
    return virtual_key >= 0 && virtual_key < static_cast<int>(headless.keys.size()) && headless.keys[virtual_key];
}

void PlatformResetHeadlessForTests()
{
    // Also switches headless off, because the fresh record starts with `on` false.
    headless = HeadlessDesktop();
}
