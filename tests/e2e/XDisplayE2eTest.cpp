// The test's own X server as the end-to-end tests use it.
#include "tests/fixtures/xdisplay/XDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace {

// A busy machine can hold the test (or the server) up between a key's
// press and its release for longer than a desktop's repeat delay (0.66 s
// by default); the program must still see one press, as a tap of Space
// that pauses the wave once.
TEST(XDisplayE2eTest, AKeyHeldPastTheRepeatDelayIsPressedOnce)
{
    XDisplay display(320, 240);
    ASSERT_TRUE(display.Ok()) << display.Error();
    Display *x = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x, nullptr);
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(x, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(x, window);
    XEvent event;
    do
        XNextEvent(x, &event);
    while (event.type != MapNotify);
    XSetInputFocus(x, window, RevertToParent, CurrentTime);

    const unsigned space = XKeysymToKeycode(x, XStringToKeysym("space"));
    XTestFakeKeyEvent(x, space, True, CurrentTime);
    XFlush(x);
    // The hold itself, longer than the repeat delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    XTestFakeKeyEvent(x, space, False, CurrentTime);
    XSync(x, False);

    int presses = 0, releases = 0;
    while (XPending(x)) {
        XNextEvent(x, &event);
        presses += event.type == KeyPress;
        releases += event.type == KeyRelease;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    XCloseDisplay(x);
}

} // namespace
