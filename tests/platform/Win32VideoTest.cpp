// The video subsystem's start: SDL's X11 driver alone unless SDL_VIDEODRIVER
// names another, and a failure told in one line that names the display or
// the driver tried. No X server is needed: the X11 cases fail, and the one
// that starts uses SDL's driver without a display.
#include "platform/win32/Win32Headless.h"
#include "platform/win32/Win32Video.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Win32VideoTest, OnlyX11UnlessAnotherDriverIsNamed)
{
    const std::string unserved = UnservedXDisplay();
    ASSERT_FALSE(unserved.empty()) << "every display number is taken";
    struct Case {
        const char *display; // null: not set
        const char *driver;  // SDL_VIDEODRIVER, null: not set
        bool starts;
        std::string failure; // the start of the failure's line
    };
    const Case cases[] = {
        // Another driver SDL has would start here: none is tried.
        {unserved.c_str(), nullptr, false,
         "Could not open the X display \"" + unserved + "\" (the program needs an X server)"},
        {"", nullptr, false, "Could not open an X display: DISPLAY is not set (the program needs an X server)"},
        {nullptr, nullptr, false, "Could not open an X display: DISPLAY is not set (the program needs an X server)"},
        // The user's choice is taken, even a driver that shows nothing.
        {unserved.c_str(), "dummy", true, ""},
        {unserved.c_str(), "no-such-driver", false,
         "Could not start the video driver \"no-such-driver\" named in SDL_VIDEODRIVER ("},
    };
    PlatformSetHeadless(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " + (c.driver ? c.driver : "(unset)"));
        ScopedEnvironment display("DISPLAY", c.display);
        ScopedEnvironment driver("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(PlatformEnsureVideo(), c.starts);
        EXPECT_EQ(PlatformHasVideoFailed(), !c.starts);
        const std::string failure = PlatformGetVideoFailure();
        if (c.failure.empty())
            EXPECT_EQ(failure, "");
        else
            EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure);
        EXPECT_EQ(failure.find('\n'), std::string::npos);
        PlatformStopVideoForTests();
    }
}

// A failure is forgotten once the video starts: it no longer stands for
// the display.
TEST(Win32VideoTest, AStartAfterAFailureClearsIt)
{
    PlatformSetHeadless(false);
    {
        ScopedEnvironment display("DISPLAY", nullptr);
        ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
        EXPECT_FALSE(PlatformEnsureVideo());
        EXPECT_NE(std::string(PlatformGetVideoFailure()), "");
        EXPECT_TRUE(PlatformHasVideoFailed());
    }
    ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_TRUE(PlatformEnsureVideo());
    EXPECT_EQ(std::string(PlatformGetVideoFailure()), "");
    EXPECT_FALSE(PlatformHasVideoFailed());
    PlatformStopVideoForTests();
}

} // namespace
