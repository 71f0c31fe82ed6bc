// SDL's video subsystem, which the display queries and the clipboard need.
#pragma once

// Starts the video subsystem unless it already runs (the window layer starts
// it at program start). False when there is no display to talk to; the
// reason is then told by PlatformGetVideoFailure.
//
// The program's windows, boxes and dialogs are X11 windows, so SDL is asked
// for its X11 driver alone: without an X server the start fails rather than
// falling back to a driver that shows nothing. A driver named in
// SDL_VIDEODRIVER is taken instead.
bool PlatformEnsureVideo();

// Why the last start of the video subsystem failed, in one line naming the
// display (or the driver) it tried: "Could not open the X display \":5\" (the
// program needs an X server)", the same for DISPLAY not set, or the driver
// named in SDL_VIDEODRIVER with SDL's reason. Empty while the video runs or
// was never tried.
const char *PlatformGetVideoFailure();
// Whether the last start failed (PlatformGetVideoFailure then tells why);
// safe on any thread.
bool PlatformHasVideoFailed();

// Stops the video subsystem and forgets the failure, so that a test can
// start it again under another environment.
void PlatformStopVideoForTests();
