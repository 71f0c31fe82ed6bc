// What the window layer asks the desktop's window manager that SDL does not
// ask for it: whether one runs at all, and the frame it will draw around a
// window before that window is shown. The manager publishes the frame as
// the window's frame extents once asked; SDL reads them from there. Also
// the pointer's place, the keyboard's focus and a window's size, asked of
// the X server itself, and a window's X window, by which a message box
// (another program) is made to belong to it. Kept apart from the window
// code: Xlib's header defines common words as macros.
#include "platform/win32/Win32TestDesktop.h"
#include "platform/win32/Win32WindowInternal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// The window a property of `window` names, or None.
Window WindowProperty(Display *display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return named;
}

// A manager that follows the desktop conventions names a window of its own
// on the root, and that window names itself.
bool ManagerRuns(Display *display)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Window named = WindowProperty(display, DefaultRootWindow(display), check);
    return named != None && WindowProperty(display, named, check) == named;
}

// The X connection and window behind an SDL window; false for a window on
// another kind of display.
bool X11Info(SDL_Window *window, SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

} // namespace

bool PlatformRequestFrameExtents(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, &info))
        return false;
    Display *display = info.info.x11.display;
    if (!ManagerRuns(display))
        return false;
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = info.info.x11.window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    return true;
}

bool PlatformQueryPointer(int *x, int *y)
{
    for (HWND hwnd : PlatformGetWindows()) {
        SDL_SysWMinfo info;
        if (!X11Info(hwnd->sdl, &info))
            continue;
        Display *display = info.info.x11.display;
        Window root = None, child = None;
        int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &window_x, &window_y,
                           &buttons))
            return false;
        *x = root_x;
        *y = root_y;
        return true;
    }
    return false;
}

void PlatformBlackenNewAreas(SDL_Window *window)
{
    SDL_SysWMinfo info;
    XWindowAttributes now;
    if (!X11Info(window, &info) || !XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &now))
        return;
    XSetWindowAttributes attributes = {};
    // Opaque black, also in a visual with alpha (where 0 is clear).
    attributes.background_pixel = now.depth == 32 ? 0xff000000ul : 0ul;
    attributes.bit_gravity = NorthWestGravity;
    XChangeWindowAttributes(info.info.x11.display, info.info.x11.window, CWBackPixel | CWBitGravity, &attributes);
    XFlush(info.info.x11.display);
}

bool PlatformIconify(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, &info))
        return false;
    Display *display = info.info.x11.display;
    const bool asked = XIconifyWindow(display, info.info.x11.window, DefaultScreen(display)) != 0;
    XFlush(display);
    return asked;
}

namespace {

// A size change a test has the window manager make just after the next
// read of a window's size (PlatformTestResizeAfterNextSizeRead).
struct LateResize {
    SDL_Window *window = nullptr;
    int width = 0, height = 0;
} late_resize;

} // namespace

void PlatformGetDrawableSize(SDL_Window *window, int *width, int *height)
{
    SDL_SysWMinfo info;
    Window root = None;
    int x = 0, y = 0;
    unsigned int shown_width = 0, shown_height = 0, border = 0, depth = 0;
    if (X11Info(window, &info) && XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y,
                                               &shown_width, &shown_height, &border, &depth)) {
        *width = static_cast<int>(shown_width);
        *height = static_cast<int>(shown_height);
    } else {
        SDL_GL_GetDrawableSize(window, width, height);
    }
    if (late_resize.window == window) {
        late_resize.window = nullptr;
        SDL_SetWindowSize(window, late_resize.width, late_resize.height);
        if (X11Info(window, &info))
            XSync(info.info.x11.display, False);
    }
}

void PlatformTestResizeAfterNextSizeRead(HWND window, int width, int height)
{
    late_resize = {window ? window->sdl : nullptr, width, height};
}

namespace {

// The monitors of the X screen a connection shows, as PlatformGetMonitors
// gives them.
bool ReadMonitors(Display *display, std::vector<RECT> *monitors)
{
    monitors->clear();
    Window root = DefaultRootWindow(display);
    // Asked of the server each time: SDL keeps the sizes it read at start.
    // Monitors came with RandR 1.5; an older server would refuse the call.
    int event_base = 0, error_base = 0, major = 0, minor = 0, count = 0;
    XRRMonitorInfo *found = nullptr;
    if (XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5)))
        found = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; found && i < count; i++) {
        const RECT monitor = {found[i].x, found[i].y, found[i].x + found[i].width, found[i].y + found[i].height};
        monitors->insert(found[i].primary ? monitors->begin() : monitors->end(), monitor);
    }
    if (found)
        XRRFreeMonitors(found);
    // A server without monitors shows its whole screen as one.
    XWindowAttributes screen;
    if (monitors->empty() && XGetWindowAttributes(display, root, &screen))
        monitors->push_back({0, 0, screen.width, screen.height});
    return !monitors->empty();
}

} // namespace

bool PlatformGetMonitors(std::vector<RECT> *monitors)
{
    monitors->clear();
    for (HWND hwnd : PlatformGetWindows()) {
        SDL_SysWMinfo info;
        if (X11Info(hwnd->sdl, &info))
            return ReadMonitors(info.info.x11.display, monitors);
    }
    return false;
}

bool PlatformGetMonitorsOf(SDL_Window *window, std::vector<RECT> *monitors)
{
    SDL_SysWMinfo info;
    monitors->clear();
    return X11Info(window, &info) && ReadMonitors(info.info.x11.display, monitors);
}

unsigned long PlatformGetXWindow(HWND hwnd)
{
    SDL_SysWMinfo info;
    return hwnd && X11Info(hwnd->sdl, &info) ? info.info.x11.window : 0;
}

bool PlatformHoldsInputFocus(HWND hwnd)
{
    SDL_SysWMinfo info;
    if (!hwnd || !X11Info(hwnd->sdl, &info))
        return false;
    Window focus = None;
    int revert_to = 0;
    XGetInputFocus(info.info.x11.display, &focus, &revert_to);
    return focus == info.info.x11.window;
}
