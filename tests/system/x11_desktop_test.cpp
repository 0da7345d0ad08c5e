// The X11 desktop adapter against a private Xvfb, with xmessage as the program whose window
// is active, openbox where a window manager matters, xdotool to find and focus windows,
// and the test's own connection to set window properties.
#include <gtest/gtest.h>
// After gtest: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_error_trap.h"
#include "tests/system/x11_test_support.h"

namespace corvanta {
namespace {

using x11test::Child;
using x11test::run;

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = std::make_unique<X11Desktop>(server.display().c_str());
        observer = XOpenDisplay(server.display().c_str());
        ASSERT_NE(observer, nullptr);
        x11::adoptDisplay(observer);
        XSelectInput(observer, DefaultRootWindow(observer), PropertyChangeMask | FocusChangeMask);
        XSync(observer, False);
    }

    void TearDown() override {
        programs.clear();
        XCloseDisplay(observer);
        x11::releaseDisplay(observer);
    }

    void startWindowManager() { wm = std::make_unique<x11test::WindowManager>(server); }

    // Starts xmessage with this title and returns its window (the client, not a frame).
    std::uint32_t startMessage(const std::string& title) {
        programs.push_back(std::make_unique<Child>(
            std::vector<std::string>{"xmessage", "-name", "corvtest", "-title", title, "hello"},
            server.env()));
        // Only a mapped window can take the focus. xdotool's search gives up when a window it
        // looks at goes away meanwhile (the window manager reparents the new one): ask again
        // until it names the window.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const auto found = run(
                {"xdotool", "search", "--onlyvisible", "--limit", "1", "--classname", "^corvtest$"},
                server.env());
            if (found.status == 0 && !found.output.empty() && std::isdigit(found.output[0]))
                return static_cast<std::uint32_t>(std::stoul(found.output));
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("xmessage did not come up");
            poll(nullptr, 0, 20);
        }
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(run(argv, server.env()).status, 0);
    }

    // Asks the desktop again after each change of the root's properties until `wanted`
    // holds; the last answer.
    std::optional<WindowInfo> activeWhen(
        const std::function<bool(const std::optional<WindowInfo>&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            auto info = desktop->activeWindow();
            if (wanted(info))
                return info;
            while (XPending(observer)) {
                XEvent ev;
                XNextEvent(observer, &ev);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{ConnectionNumber(observer), POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return info;
        }
    }

    x11test::XServer server;
    std::unique_ptr<x11test::WindowManager> wm;
    std::vector<std::unique_ptr<Child>> programs;
    std::unique_ptr<X11Desktop> desktop;
    Display* observer = nullptr;
};

TEST_F(X11DesktopTest, TheWindowManagersActiveWindowWithCaptionAndProgram) {
    startWindowManager();
    const std::uint32_t id = startMessage("Corvanta caption");
    // The window manager makes it active (a window mapped while openbox starts up is
    // adopted without the focus).
    xdotool({"windowactivate", "--sync", std::to_string(id)});
    const auto info = activeWhen([&](const auto& i) { return i && i->id == id; });
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, id);
    EXPECT_EQ(info->caption, "Corvanta caption");
    EXPECT_EQ(info->program, "xmessage");  // xmessage sets no _NET_WM_PID
}

TEST_F(X11DesktopTest, TheWindowClassOfAWindowOrEmptyNames) {
    const std::uint32_t message = startMessage("Classed");
    const Window root = DefaultRootWindow(observer);
    const Window terminal = XCreateSimpleWindow(observer, root, 0, 0, 10, 10, 0, 0, 0);
    char instance[] = "xterm";
    char className[] = "XTerm";
    XClassHint hint{instance, className};
    XSetClassHint(observer, terminal, &hint);
    const Window plain = XCreateSimpleWindow(observer, root, 0, 0, 10, 10, 0, 0, 0);
    const Window gone = XCreateSimpleWindow(observer, root, 0, 0, 10, 10, 0, 0, 0);
    XSetClassHint(observer, gone, &hint);
    XDestroyWindow(observer, gone);
    XSync(observer, False);

    const struct {
        const char* name;
        std::uint32_t window;
        WindowClass expected;
    } cases[] = {
        {"xmessage started with -name", message, {"corvtest", "Xmessage"}},
        {"a window with WM_CLASS", static_cast<std::uint32_t>(terminal), {"xterm", "XTerm"}},
        {"a window without WM_CLASS", static_cast<std::uint32_t>(plain), {}},
        {"a window that is gone", static_cast<std::uint32_t>(gone), {}},
        {"no window", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowClass got = desktop->windowClass(c.window);
        EXPECT_EQ(got.instance, c.expected.instance);
        EXPECT_EQ(got.className, c.expected.className);
    }
}

TEST_F(X11DesktopTest, NoWindowIsActiveOnAnEmptyDesktop) {
    EXPECT_EQ(desktop->activeWindow(), std::nullopt);
    // openbox keeps the focus on its own check window then.
    startWindowManager();
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* p = nullptr;
    const Window root = DefaultRootWindow(observer);
    ASSERT_EQ(
        XGetWindowProperty(observer, root, XInternAtom(observer, "_NET_SUPPORTING_WM_CHECK", False),
                           0, 1, False, AnyPropertyType, &type, &format, &n, &after, &p),
        Success);
    ASSERT_TRUE(p && n == 1);
    const Window check = static_cast<Window>(*reinterpret_cast<unsigned long*>(p));
    XFree(p);
    XSetInputFocus(observer, check, RevertToPointerRoot, CurrentTime);
    XSync(observer, False);
    EXPECT_EQ(desktop->activeWindow(), std::nullopt);
}

TEST_F(X11DesktopTest, TheFocusWindowInsideAFrameGivesItsClient) {
    startWindowManager();
    const std::uint32_t id = startMessage("Framed");
    xdotool({"windowactivate", "--sync", std::to_string(id)});
    ASSERT_TRUE(activeWhen([&](const auto& i) { return i && i->id == id; }));
    // Without _NET_ACTIVE_WINDOW the focus decides; its top-level is openbox's frame.
    XDeleteProperty(observer, DefaultRootWindow(observer),
                    XInternAtom(observer, "_NET_ACTIVE_WINDOW", False));
    XSync(observer, False);
    xdotool({"windowfocus", "--sync", std::to_string(id)});
    const auto info = desktop->activeWindow();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, id);
    EXPECT_EQ(info->caption, "Framed");
    EXPECT_EQ(info->program, "xmessage");
}

TEST_F(X11DesktopTest, WithoutAWindowManagerTheFocusedTopLevelIsActive) {
    const std::uint32_t id = startMessage("Unmanaged");
    EXPECT_EQ(desktop->activeWindow(), std::nullopt);  // the focus follows the pointer root
    xdotool({"windowfocus", "--sync", std::to_string(id)});
    const auto info = desktop->activeWindow();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, id);
    EXPECT_EQ(info->caption, "Unmanaged");
    EXPECT_EQ(info->program, "xmessage");
}

struct SourceStep {
    const char* name;
    const char* property;  // set before the step; nullptr: nothing
    const char* type;      // format 8 with a text, or CARDINAL with a number
    std::string value;
    std::string caption;
    std::string program;
};

TEST_F(X11DesktopTest, CaptionAndProgramComeFromTheBestSource) {
    // xmessage names itself in COMPOUND_TEXT when the title is not ASCII.
    const std::uint32_t id = startMessage("Caf\xC3\xA9");
    xdotool({"windowfocus", "--sync", std::to_string(id)});
    Child sleeper({"sleep", "600"}, {});
    const std::string greeting =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93";
    const SourceStep steps[] = {
        {"WM_NAME in COMPOUND_TEXT", nullptr, nullptr, "", "Caf\xC3\xA9", "xmessage"},
        {"WM_NAME in Latin-1", "WM_NAME", "STRING", "Caf\xE9!", "Caf\xC3\xA9!", "xmessage"},
        {"UTF-8 in a STRING WM_NAME", "WM_NAME", "STRING", "Caf\xC3\xA9?", "Caf\xC3\xA9?",
         "xmessage"},
        {"_NET_WM_NAME before WM_NAME", "_NET_WM_NAME", "UTF8_STRING", greeting, greeting,
         "xmessage"},
        {"_NET_WM_PID names the program", "_NET_WM_PID", "CARDINAL", std::to_string(sleeper.pid()),
         greeting, "sleep"},
        {"a _NET_WM_PID of no process gives way to the X client's process", "_NET_WM_PID",
         "CARDINAL", "4194305", greeting, "xmessage"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.property) {
            const Atom prop = XInternAtom(observer, s.property, False);
            const Atom type = XInternAtom(observer, s.type, False);
            if (std::string(s.type) == "CARDINAL") {
                const long v = std::stol(s.value);
                XChangeProperty(observer, id, prop, type, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&v), 1);
            } else {
                XChangeProperty(observer, id, prop, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(s.value.data()),
                                static_cast<int>(s.value.size()));
            }
            XSync(observer, False);
        }
        const auto info = desktop->activeWindow();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->id, id);
        EXPECT_EQ(info->caption, s.caption);
        EXPECT_EQ(info->program, s.program);
    }
}

}  // namespace
}  // namespace corvanta
