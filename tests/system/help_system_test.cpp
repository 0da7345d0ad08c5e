// Context help in the built program on a private Xvfb with openbox: the Preferences dialog's
// help button takes the pointer with the 32 by 32 help cursor; a click on a control shows a
// pale yellow popup with a black border next to it; F1 opens the help window and closes the
// popup. From the main window's menu, the cursor is a plain one over another program, and a
// click elsewhere in the program closes the popup and hides the window as a loss of
// activation does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace corvanta {
namespace {

using programtest::waitFor;
using programtest::writeFile;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr const char* kPopupName = "Context Help";

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The help cursor: 32 by 32 with the hot spot at 7,4.
bool showsHelpCursor(Display* dpy) {
    XFixesCursorImage* c = XFixesGetCursorImage(dpy);
    if (!c)
        return false;
    const bool help = c->width == 32 && c->height == 32 && c->xhot == 7 && c->yhot == 4;
    XFree(c);
    return help;
}

class HelpSystemTest : public programtest::ProgramTest {
protected:
    HelpSystemTest() {
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~HelpSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    void key(const std::string& k) const { run({"xdotool", "key", k}); }
    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }
    void callUp() {
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            key("ctrl+0");
            up = waitFor([&] { return focused(kMainCaption); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
    }
    // The window's place on the screen.
    ScreenRect screenRect(const std::string& id) const {
        const Window w = std::stoul(id);
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }
    // Someone holds the pointer: our own grab of it fails.
    bool pointerGrabbed() const {
        const int r = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, ButtonPressMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess) {
            XUngrabPointer(dpy_, CurrentTime);
            XSync(dpy_, False);
        }
        return r == AlreadyGrabbed;
    }
    // The colour of a screen pixel as 0xRRGGBB.
    unsigned long pixel(int x, int y) const {
        XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFFul;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFul;
        XDestroyImage(image);
        return p;
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<x11test::Child> corvanta_;
};

TEST_F(HelpSystemTest, PreferencesHelpShowsAYellowPopupBesideTheControlAndF1OpensTheHelp) {
    corvanta_ = startCorvanta();
    ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
    callUp();
    key("ctrl+g");
    ASSERT_TRUE(waitFor([&] { return focused("Preferences"); })) << "Preferences did not open";
    const std::string prefs = *visibleWindow("Preferences");
    const ScreenRect dialog = screenRect(prefs);

    // The help button (25 by 25 at 136,208) starts help mode: the program holds the pointer,
    // and the cursor over the dialog is the help cursor.
    xdotool({"mousemove", "--window", prefs, "148", "220", "click", "1"});
    ASSERT_TRUE(waitFor([&] { return pointerGrabbed(); })) << "help mode did not take the pointer";
    xdotool({"mousemove", "--window", prefs, "60", "150"});
    EXPECT_TRUE(waitFor([&] { return showsHelpCursor(dpy_); }))
        << "the pointer is not the 32 by 32 help cursor";

    // ebTextSize: 70 wide at 79,25 of the dialog.
    const int editLeft = dialog.x + 79;
    const int editTop = dialog.y + 25;
    xdotool({"mousemove", "--window", prefs, std::to_string(79 + 35), std::to_string(25 + 8),
             "click", "1"});
    const std::optional<std::string> popupId = waitForWindow(kPopupName);
    ASSERT_TRUE(popupId) << "no popup";
    EXPECT_FALSE(pointerGrabbed()) << "the pointer was not given back";
    const ScreenRect popup = screenRect(*popupId);
    // Overlapping the control: half its text box to the left, 8 pixels below its top.
    EXPECT_EQ(popup.y, editTop + 8);
    EXPECT_LT(popup.x, editLeft);
    EXPECT_GT(popup.x + popup.width, editLeft);
    EXPECT_GT(popup.width, 6 + 16);

    // A black border around a pale yellow (255, 255, 232) box; the shadow strip on the right
    // darkens every other pixel.
    ASSERT_TRUE(waitFor([&] { return pixel(popup.x + 3, popup.y + popup.height / 2) == 0xFFFFE8; }))
        << "inside: " << std::hex << pixel(popup.x + 3, popup.y + popup.height / 2);
    EXPECT_EQ(pixel(popup.x, popup.y), 0x000000u);
    EXPECT_EQ(pixel(popup.x, popup.y + popup.height / 2), 0x000000u);
    EXPECT_EQ(pixel(popup.x + popup.width / 2, popup.y), 0x000000u);
    EXPECT_EQ(pixel(popup.x + popup.width - 7, popup.y + popup.height / 2), 0x000000u);
    EXPECT_EQ(pixel(popup.x + 3, popup.y + 2), 0xFFFFE8u);
    const int stripX = popup.x + popup.width - 3;
    const int stripY = popup.y + popup.height / 2;
    EXPECT_NE(pixel(stripX, stripY) == 0, pixel(stripX, stripY + 1) == 0)
        << "the shadow is no checkerboard";

    // The Preferences help has a topic: F1 opens the help window, and the popup goes.
    ASSERT_FALSE(visibleWindow("Corvanta Help"));
    key("F1");
    EXPECT_TRUE(waitForWindow("Corvanta Help")) << "F1 did not open the help window";
    EXPECT_TRUE(waitFor([&] { return !visibleWindow(kPopupName); })) << "the popup stayed";
    // The modal dialog does not shut the help window out: it takes the keys, and Esc closes
    // it, back to the dialog.
    ASSERT_TRUE(waitFor([&] { return focused("Corvanta Help"); }));
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !visibleWindow("Corvanta Help"); }))
        << "the help window took no keys";
    EXPECT_TRUE(visibleWindow("Preferences"));
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

TEST_F(HelpSystemTest, ContextHelpFromTheMenuThenAClickElsewhereInTheProgramHidesPopupAndWindow) {
    corvanta_ = startCorvanta();
    ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
    x11test::Child other({"xmessage", "-geometry", "+0+0", "-title", "Other Program", "other"},
                         env());
    ASSERT_TRUE(waitForWindow("Other Program")) << "xmessage did not show";
    callUp();
    const std::string main = *visibleWindow(kMainCaption);
    const ScreenRect window = screenRect(main);
    const std::string otherId = *visibleWindow("Other Program");
    const ScreenRect otherRect = screenRect(otherId);
    ASSERT_TRUE(otherRect.x + otherRect.width < window.x || window.x + window.width < otherRect.x ||
                otherRect.y + otherRect.height < window.y)
        << "the other program lies under the main window";

    // Help > Context Help from the keyboard. Esc ends help mode; the window stays.
    key("alt+h");
    key("x");
    ASSERT_TRUE(waitFor([&] { return pointerGrabbed(); })) << "help mode did not take the pointer";
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return !pointerGrabbed(); })) << "Esc did not end help mode";
    EXPECT_TRUE(visibleWindow(kMainCaption)) << "Esc in help mode hid the window";
    EXPECT_FALSE(showsHelpCursor(dpy_));
    key("alt+h");
    key("x");
    ASSERT_TRUE(waitFor([&] { return pointerGrabbed(); })) << "help mode did not take the pointer";
    // The help cursor over the program's window, a plain one over another program's.
    xdotool({"mousemove", "--window", main, std::to_string(window.width / 2),
             std::to_string(window.height / 2)});
    EXPECT_TRUE(waitFor([&] { return showsHelpCursor(dpy_); }));
    xdotool({"mousemove", "--window", otherId, "5", "5"});
    EXPECT_TRUE(waitFor([&] { return !showsHelpCursor(dpy_); }))
        << "the help cursor over another program";
    xdotool({"mousemove", "--window", main, std::to_string(window.width * 2 / 3),
             std::to_string(window.height / 2)});
    EXPECT_TRUE(waitFor([&] { return showsHelpCursor(dpy_); }));

    // A click on the list shows its help.
    xdotool({"click", "1"});
    ASSERT_TRUE(waitForWindow(kPopupName)) << "no popup for the main window";
    ASSERT_TRUE(visibleWindow(kMainCaption));

    // A click elsewhere in the program closes the popup, and the program reacts to its loss
    // of activation as it always does: the main window hides.
    xdotool({"mousemove", "--window", main, "8", std::to_string(window.height - 8), "click", "1"});
    EXPECT_TRUE(waitFor([&] { return !visibleWindow(kPopupName); })) << "the popup stayed";
    EXPECT_TRUE(waitFor([&] { return !visibleWindow(kMainCaption); })) << "the window stayed";
    EXPECT_FALSE(pointerGrabbed());
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

}  // namespace
}  // namespace corvanta
