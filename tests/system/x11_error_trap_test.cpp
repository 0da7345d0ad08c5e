// The adapters' Xlib error handling against a private Xvfb when another library of the process
// (the toolkit, whose Xlib connection opens after the adapters' at start) installs its own
// handlers over theirs.
#include <gtest/gtest.h>
// After gtest: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

#include "platform/x11/x11_error_trap.h"
#include "tests/system/x11_test_support.h"

namespace corvanta {
namespace {

int g_foreignErrors = 0;

int countForeignError(Display*, XErrorEvent*) {
    ++g_foreignErrors;
    return 0;
}

// A window of dpy that existed and is gone: every request on it fails with BadWindow.
Window goneWindow(Display* dpy) {
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    return w;
}

TEST(X11ErrorTrap, TrapsWorkAgainOnceTheHandlersAreReclaimedAfterAnotherLibraryReplacedThem) {
    x11test::XServer server;
    Display* adopted = XOpenDisplay(server.display().c_str());
    ASSERT_NE(adopted, nullptr);
    x11::adoptDisplay(adopted);
    // The other library's connection and handler come after the adapters'.
    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(other, nullptr);
    XSetErrorHandler(countForeignError);
    x11::reclaimErrorHandlers();

    {
        x11::ErrorTrap trap(adopted);
        XMapWindow(adopted, goneWindow(adopted));
        EXPECT_TRUE(trap.failed()) << "the adopted connection's error went elsewhere";
    }
    EXPECT_EQ(g_foreignErrors, 0);
    // The other library's connection still reaches the handler it installed.
    XMapWindow(other, goneWindow(other));
    XSync(other, False);
    EXPECT_EQ(g_foreignErrors, 1);

    x11::releaseDisplay(adopted);
    XCloseDisplay(adopted);
    XCloseDisplay(other);
}

}  // namespace
}  // namespace corvanta
