#include "platform/win32/Win32Video.h"
#include "platform/win32/Win32Headless.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char X11_DRIVER[] = "x11";

char video_failure[256] = "";
// Whether the text above stands: read by message boxes on any thread.
std::atomic<bool> video_failed{false};

void DescribeFailure()
{
    const char *driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::strcmp(driver, X11_DRIVER) != 0) {
        std::snprintf(video_failure, sizeof(video_failure),
                      "Could not start the video driver \"%s\" named in SDL_VIDEODRIVER (%s)", driver, SDL_GetError());
        return;
    }
    // SDL's own text for a missing X server says nothing of the display.
    const char *display = std::getenv("DISPLAY");
    if (display && display[0])
        std::snprintf(video_failure, sizeof(video_failure),
                      "Could not open the X display \"%s\" (the program needs an X server)", display);
    else
        std::snprintf(video_failure, sizeof(video_failure),
                      "Could not open an X display: DISPLAY is not set (the program needs an X server)");
}

} // namespace

bool PlatformEnsureVideo()
{
    if (PlatformIsHeadless())
        return false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // A hint of normal priority: SDL_VIDEODRIVER in the environment wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, X11_DRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DescribeFailure();
        video_failed = true;
        return false;
    }
    // The X server's own events, queued before what SDL makes of each: a
    // button's point is read from them (Win32Events.cpp).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    video_failed = false;
    video_failure[0] = 0;
    return true;
}

const char *PlatformGetVideoFailure()
{
    return video_failure;
}

bool PlatformHasVideoFailed()
{
    return video_failed;
}

void PlatformStopVideoForTests()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_failed = false;
    video_failure[0] = 0;
}
