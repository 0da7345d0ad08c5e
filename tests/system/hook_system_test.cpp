// The hook library on a real X server: a private Xvfb with openbox, the library loaded into
// this process as the program loads it, an unmapped Xlib window standing in for the
// program's main window and a mapped Xlib window standing in for the application the user
// types into. The messages the library posts to the test's receiver are sent on to the
// stand-in window through the server, so that they are recorded in order with the events
// the server sends the two windows. xdotool acts as the user.
// Nothing here depends on how long anything takes: every wait ends when the awaited event
// has arrived; a guard only ends a stuck test, as a failure.
// gtest before Xlib, whose macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hooklib/x11/corvhook.h"
#include "platform/x11/x11_properties.h"
#include "tests/system/x11_test_support.h"

namespace {

namespace x11test = corvanta::x11test;
using Clock = std::chrono::steady_clock;
constexpr auto kGuard = std::chrono::seconds(30);

constexpr long kActivate = 1025;
constexpr long kHotkey = 1026;

int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<long> cardinals(Display* dpy, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> result;
    if (XGetWindowProperty(dpy, w, property, 0, 16, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        result.assign(v, v + count);
    }
    if (data)
        XFree(data);
    return result;
}

// What the two test windows saw, in the order the server sent it.
struct Seen {
    // Popup: another top-level window appeared (a window manager's menu).
    enum Kind { Message, KeyDown, KeyUp, ButtonDown, ButtonUp, Popup } kind;
    long a = 0;  // message number, key code or button
    long b = 0;  // wParam
    long c = 0;  // lParam
};

std::function<bool(const Seen&)> message(long msg, long wParam) {
    return [=](const Seen& s) { return s.kind == Seen::Message && s.a == msg && s.b == wParam; };
}
std::function<bool(const Seen&)> anyMessage(long msg) {
    return [=](const Seen& s) { return s.kind == Seen::Message && s.a == msg; };
}
std::function<bool(const Seen&)> seen(Seen::Kind kind, long what) {
    return [=](const Seen& s) { return s.kind == kind && s.a == what; };
}
std::function<bool(const Seen&)> anyOf(Seen::Kind kind) {
    return [=](const Seen& s) { return s.kind == kind; };
}

class HookSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        configHome_ = new x11test::TempDir;
        xvfb_ = new x11test::XServer;
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        // openbox with its default configuration, not the user's.
        setenv("XDG_CONFIG_HOME", configHome_->file("").c_str(), 1);
        openbox_ = new x11test::WindowManager(*xvfb_);
    }

    static void TearDownTestSuite() {
        delete openbox_;
        openbox_ = nullptr;
        delete xvfb_;
        xvfb_ = nullptr;
        delete configHome_;
        configHome_ = nullptr;
    }

    void SetUp() override {
        dpy_ = XOpenDisplay(nullptr);
        ASSERT_NE(dpy_, nullptr);
        root_ = DefaultRootWindow(dpy_);
        messageAtom_ = XInternAtom(dpy_, "_CORVANTA_MESSAGE", False);
        activeAtom_ = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
        extentsAtom_ = XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False);
        XSelectInput(dpy_, root_, PropertyChangeMask | SubstructureNotifyMask);

        // The program's main window: never mapped, it only receives the messages.
        target_ = XCreateSimpleWindow(dpy_, root_, 0, 0, 10, 10, 0, 0, 0);
        // The application: a framed, focused window that records keys and buttons.
        app_ = XCreateSimpleWindow(dpy_, root_, 200, 200, 400, 300, 0, 0,
                                   WhitePixel(dpy_, DefaultScreen(dpy_)));
        XStoreName(dpy_, app_, "hook test application");
        XSelectInput(dpy_, app_,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         FocusChangeMask | StructureNotifyMask);
        XMapWindow(dpy_, app_);
        XSync(dpy_, False);
        ASSERT_TRUE(pumpUntil([&] { return mapped_; })) << "the application was not mapped";
        // Activate it as a pager would; openbox may not focus a new window by itself.
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = app_;
        request.xclient.message_type = activeAtom_;
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2;
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(dpy_);
        ASSERT_TRUE(pumpUntil([&] { return focused_ && activeWindow() == app_; }))
            << "the application was not activated";
        history_.clear();

        forward_ = XOpenDisplay(nullptr);
        ASSERT_NE(forward_, nullptr);
        SETRECEIVER(&HookSystemTest::forward, this);
        INIT(static_cast<std::uint32_t>(target_));
    }

    void TearDown() override {
        TERM();
        SETRECEIVER(nullptr, nullptr);
        if (forward_)
            XCloseDisplay(forward_);
        if (dpy_) {
            XDestroyWindow(dpy_, app_);
            XDestroyWindow(dpy_, target_);
            XCloseDisplay(dpy_);
        }
    }

    Window activeWindow() { return corvanta::x11::windowProperty(dpy_, root_, activeAtom_); }

    // The receiver, on the library's thread (the only user of forward_).
    static void forward(void* self, std::uint32_t window, std::uint32_t msg, std::uint32_t wParam,
                        std::uint32_t lParam) {
        auto* test = static_cast<HookSystemTest*>(self);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = test->messageAtom_;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(msg);
        ev.xclient.data.l[1] = static_cast<long>(wParam);
        ev.xclient.data.l[2] = static_cast<long>(lParam);
        XSendEvent(test->forward_, window, False, NoEventMask, &ev);
        XFlush(test->forward_);
    }

    void record(const XEvent& ev) {
        switch (ev.type) {
            case ClientMessage:
                if (ev.xclient.window == target_ && ev.xclient.message_type == messageAtom_ &&
                    ev.xclient.format == 32)
                    history_.push_back({Seen::Message, ev.xclient.data.l[0], ev.xclient.data.l[1],
                                        ev.xclient.data.l[2]});
                break;
            case KeyPress:
            case KeyRelease:
                if (ev.xkey.window == app_)
                    history_.push_back({ev.type == KeyPress ? Seen::KeyDown : Seen::KeyUp,
                                        static_cast<long>(ev.xkey.keycode)});
                break;
            case ButtonPress:
            case ButtonRelease:
                if (ev.xbutton.window == app_)
                    history_.push_back({ev.type == ButtonPress ? Seen::ButtonDown : Seen::ButtonUp,
                                        static_cast<long>(ev.xbutton.button)});
                break;
            case MapNotify:
                if (ev.xmap.window == app_)
                    mapped_ = true;
                else if (ev.xmap.event == root_)
                    history_.push_back({Seen::Popup});
                break;
            case FocusIn:
                if (ev.xfocus.window == app_ && ev.xfocus.mode == NotifyNormal)
                    focused_ = true;
                break;
            default:
                break;
        }
    }

    // Processes events until done() holds; false when the guard ran out.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kGuard;
        for (;;) {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                record(ev);
            }
            if (done())
                return true;
            // done() may have read events into Xlib's queue, where poll cannot see them.
            if (XPending(dpy_))
                continue;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            if (poll(&p, 1, msLeft(deadline)) <= 0)
                return false;
        }
    }

    // The index of the first record from `from` on that matches; history_.size() (and a
    // failure) when none came.
    std::size_t waitFor(const std::function<bool(const Seen&)>& match, const char* what,
                        std::size_t from = 0) {
        std::size_t found = history_.size();
        auto scan = [&] {
            for (std::size_t i = from; i < history_.size(); ++i)
                if (match(history_[i])) {
                    found = i;
                    return true;
                }
            return false;
        };
        if (!pumpUntil(scan)) {
            std::string seenSoFar;
            for (const Seen& s : history_)
                seenSoFar += " " + std::to_string(s.kind) + ":" + std::to_string(s.a);
            ADD_FAILURE() << "never seen: " << what << "; seen (kind:what)" << seenSoFar;
            return history_.size();
        }
        return found;
    }

    bool seenBefore(std::size_t end, const std::function<bool(const Seen&)>& match) const {
        const auto last = history_.begin() + static_cast<long>(std::min(end, history_.size()));
        return std::any_of(history_.begin(), last, match);
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(x11test::run(argv, {}).status, 0) << "xdotool " << args.front();
    }

    long keycode(KeySym sym) { return XKeysymToKeycode(dpy_, sym); }

    // The application's frame: the child of the root window that holds it.
    struct Frame {
        int x = 0, y = 0;
        unsigned int width = 0, height = 0;
        long top = 0;
    };
    Frame frame() {
        Frame f;
        Window w = app_;
        for (;;) {
            Window rootReturn, parent;
            Window* children = nullptr;
            unsigned int n = 0;
            XQueryTree(dpy_, w, &rootReturn, &parent, &children, &n);
            if (children)
                XFree(children);
            if (parent == root_)
                break;
            w = parent;
        }
        Window rootReturn;
        unsigned int border = 0, depth = 0;
        XGetGeometry(dpy_, w, &rootReturn, &f.x, &f.y, &f.width, &f.height, &border, &depth);
        const std::vector<long> extents = cardinals(dpy_, app_, extentsAtom_);
        if (extents.size() == 4)
            f.top = extents[2];
        return f;
    }

    void setShortcuts(const std::string& letters) {
        std::array<unsigned char, 26> table{};
        for (char c : letters)
            table[static_cast<std::size_t>(c - 'A')] = 1;
        SETGLOBKEYS(table.data());
    }

    static x11test::XServer* xvfb_;
    static x11test::WindowManager* openbox_;
    static x11test::TempDir* configHome_;

    Display* dpy_ = nullptr;
    Display* forward_ = nullptr;
    Window root_ = None, target_ = None, app_ = None;
    Atom messageAtom_ = None, activeAtom_ = None, extentsAtom_ = None;
    bool mapped_ = false, focused_ = false;
    std::vector<Seen> history_;
};

x11test::XServer* HookSystemTest::xvfb_ = nullptr;
x11test::WindowManager* HookSystemTest::openbox_ = nullptr;
x11test::TempDir* HookSystemTest::configHome_ = nullptr;

TEST_F(HookSystemTest, CtrlZeroActivatesAndTheApplicationGetsTheKey) {
    struct Case {
        const char* keys;
        KeySym zero;
    };
    for (const Case& c : {Case{"ctrl+0", XK_0}, Case{"ctrl+KP_0", XK_KP_0}}) {
        const std::size_t start = history_.size();
        xdotool({"key", c.keys});
        const std::size_t posted = waitFor(message(kActivate, 0), c.keys, start);
        ASSERT_LT(posted, history_.size());
        EXPECT_EQ(history_[posted].c, 0) << c.keys;
        waitFor(seen(Seen::KeyDown, keycode(c.zero)), "the 0 at the application", start);
    }
}

TEST_F(HookSystemTest, EnabledShortcutIsWithheldAndReportedAfterTheRelease) {
    setShortcuts("A");
    xdotool({"keydown", "ctrl+shift+a", "keyup", "a", "keyup", "shift", "keyup", "ctrl"});
    const std::size_t reported = waitFor(message(kHotkey, 'A'), "UM_HOTKEY A");
    ASSERT_LT(reported, history_.size());
    EXPECT_EQ(history_[reported].c, 0);
    // Keys reach the application in order: once the b has come, an A would have come.
    xdotool({"key", "b"});
    const std::size_t barrier = waitFor(seen(Seen::KeyDown, keycode(XK_b)), "the b");
    EXPECT_FALSE(seenBefore(barrier, seen(Seen::KeyDown, keycode(XK_a))));
    // Once the letter has come up, the modifiers the application saw go down come up there.
    EXPECT_TRUE(seenBefore(barrier, seen(Seen::KeyUp, keycode(XK_Control_L))));
    EXPECT_TRUE(seenBefore(barrier, seen(Seen::KeyUp, keycode(XK_Shift_L))));
}

// A shortcut held down long enough to repeat is reported once, and neither its repeats nor
// the letter (also when Ctrl comes up before it, leaving Shift+A) reach the application.
TEST_F(HookSystemTest, AHeldShortcutIsReportedOnceAndItsLetterNeverArrives) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"the letter comes up first",
         {"keydown", "ctrl+shift+a", "sleep", "1", "keyup", "a", "keyup", "shift", "keyup",
          "ctrl"}},
        {"Ctrl comes up first",
         {"keydown", "ctrl+shift+a", "sleep", "1", "keyup", "ctrl", "sleep", "0.5", "keyup", "a",
          "keyup", "shift"}},
    };
    setShortcuts("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t start = history_.size();
        xdotool(c.keys);
        waitFor(message(kHotkey, 'A'), "UM_HOTKEY A", start);
        xdotool({"key", "b"});
        const std::size_t barrier = waitFor(seen(Seen::KeyDown, keycode(XK_b)), "the b", start);
        const auto first = history_.begin() + static_cast<long>(start);
        const auto last = history_.begin() + static_cast<long>(barrier);
        EXPECT_EQ(std::count_if(first, last, message(kHotkey, 'A')), 1);
        EXPECT_EQ(std::count_if(first, last, seen(Seen::KeyDown, keycode(XK_a))), 0);
    }
}

// Another client's grab of Ctrl+Shift+Q is reported, and the key stays that client's: it is
// never latched. Once that client lets go, the letter is ours again.
TEST_F(HookSystemTest, ALetterAnotherClientGrabbedIsReportedAndNotLatched) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const int q = XKeysymToKeycode(other, XK_q);
    XGrabKey(other, q, ControlMask | ShiftMask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);

    setShortcuts("AQ");
    auto takenLetters = [] {
        std::array<unsigned char, 26> table{};
        EXPECT_EQ(GETTAKENKEYS(table.data()), 1);
        std::string letters;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i])
                letters += static_cast<char>('A' + i);
        return letters;
    };
    EXPECT_EQ(takenLetters(), "Q");

    const std::size_t start = history_.size();
    xdotool({"key", "ctrl+shift+q"});
    xdotool({"key", "ctrl+0"});
    const std::size_t barrier = waitFor(message(kActivate, 0), "Ctrl+0", start);
    EXPECT_FALSE(std::any_of(history_.begin() + static_cast<long>(start),
                             history_.begin() + static_cast<long>(barrier), anyMessage(kHotkey)));

    XUngrabKey(other, q, ControlMask | ShiftMask, DefaultRootWindow(other));
    XCloseDisplay(other);
    EXPECT_EQ(takenLetters(), "");
    const std::size_t again = history_.size();
    xdotool({"key", "ctrl+shift+q"});
    waitFor(message(kHotkey, 'Q'), "UM_HOTKEY Q once the other client let go", again);
}

TEST_F(HookSystemTest, ShortcutThatIsNotEnabledPasses) {
    struct Case {
        const char* name;
        std::vector<std::string> tables;  // handed over in this order
    };
    const Case cases[] = {
        {"before the first table", {}},
        {"replaced by a table without A", {"A", "BZ"}},
    };
    for (const Case& c : cases) {
        TERM();
        INIT(static_cast<std::uint32_t>(target_));
        for (const auto& t : c.tables)
            setShortcuts(t);
        const std::size_t start = history_.size();
        xdotool({"key", "ctrl+shift+a"});
        waitFor(seen(Seen::KeyDown, keycode(XK_a)), c.name, start);
        // The hook handles events in order: once Ctrl+0 is reported, a hotkey would have been.
        xdotool({"key", "ctrl+0"});
        const std::size_t barrier = waitFor(message(kActivate, 0), "Ctrl+0", start);
        EXPECT_FALSE(std::any_of(history_.begin() + static_cast<long>(start),
                                 history_.begin() + static_cast<long>(barrier),
                                 anyMessage(kHotkey)))
            << c.name;
    }
}

// A grabbed key that the decision lets pass is replayed to the application.
TEST_F(HookSystemTest, WhileALetterIsLatchedAnotherShortcutPasses) {
    setShortcuts("AB");
    xdotool({"keydown", "ctrl+shift+a", "keyup", "a", "key", "b", "keyup", "shift+ctrl"});
    const std::size_t reported = waitFor(anyMessage(kHotkey), "UM_HOTKEY");
    ASSERT_LT(reported, history_.size());
    EXPECT_EQ(history_[reported].b, 'A');
    waitFor(seen(Seen::KeyDown, keycode(XK_b)), "the b at the application");
    EXPECT_FALSE(seenBefore(history_.size(), seen(Seen::KeyDown, keycode(XK_a))));
}

TEST_F(HookSystemTest, RightClickOnTheControlMenuBoxActivatesAndIsWithheld) {
    const Frame f = frame();
    ASSERT_GT(f.top, 0) << "openbox set no frame extents";
    xdotool({"mousemove", std::to_string(f.x + f.top / 2), std::to_string(f.y + f.top / 2)});
    xdotool({"click", "3"});
    waitFor(message(kActivate, static_cast<long>(app_)), "UM_ACTIVATE with the active window");
    // Button events reach the application in order: once this press has come, one from the
    // box would have come.
    xdotool({"mousemove", std::to_string(f.x + static_cast<int>(f.width) / 2),
             std::to_string(f.y + static_cast<int>(f.height) / 2)});
    xdotool({"click", "3"});
    // The frame's owner did not get it either: openbox opens its window menu on a right
    // press there, and that menu would take the pointer.
    const std::size_t barrier =
        waitFor([](const Seen& s) { return s.kind == Seen::Popup || s.kind == Seen::ButtonDown; },
                "the click inside");
    ASSERT_LT(barrier, history_.size());
    EXPECT_EQ(history_[barrier].kind, Seen::ButtonDown) << "a menu opened";
    EXPECT_EQ(history_[barrier].a, 3);
    EXPECT_FALSE(seenBefore(barrier, anyOf(Seen::ButtonUp)));
}

TEST_F(HookSystemTest, RightClickInsideTheWindowPasses) {
    const Frame f = frame();
    xdotool({"mousemove", std::to_string(f.x + static_cast<int>(f.width) / 2),
             std::to_string(f.y + static_cast<int>(f.height) / 2)});
    xdotool({"click", "3"});
    waitFor(seen(Seen::ButtonDown, 3), "the press at the application");
    waitFor(seen(Seen::ButtonUp, 3), "the release at the application");
    xdotool({"key", "ctrl+0"});
    const std::size_t barrier = waitFor(anyMessage(kActivate), "Ctrl+0");
    ASSERT_LT(barrier, history_.size());
    EXPECT_EQ(history_[barrier].b, 0) << "the click posted an activation";
}

// Without a display the calls return at once and nothing is posted.
TEST(HookLifecycle, WithoutADisplayTheCallsReturn) {
    const char* old = getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", "/nonexistent/corvhook:0", 1);
    EXPECT_EQ(TERM(), 1) << "TERM before INIT";
    EXPECT_EQ(INIT(1), 1);
    const std::array<unsigned char, 26> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SETGLOBKEYS(all.data());
    std::array<unsigned char, 26> taken{};
    taken.fill(7);
    EXPECT_EQ(GETTAKENKEYS(taken.data()), 0);
    EXPECT_EQ(taken, (std::array<unsigned char, 26>{})) << "a table of none";
    EXPECT_EQ(TERM(), 1);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// The server going away ends the library's thread, not the process.
TEST(HookLifecycle, LosingTheServerEndsOnlyTheThread) {
    const char* old = getenv("DISPLAY");
    const std::string saved = old ? old : "";
    auto xvfb = std::make_unique<x11test::XServer>();
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    EXPECT_EQ(INIT(1), 1);
    xvfb.reset();
    const std::array<unsigned char, 26> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SETGLOBKEYS(all.data());
    EXPECT_EQ(TERM(), 1);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
