// The X11 paste keys against a private Xvfb: a window of the test's own records the key
// events it receives for each keystroke and while modifier keys are held down, and the focus is
// given back to a window with openbox running, without a window manager, and with a window
// manager's leftovers on the root window.
#include <gtest/gtest.h>
// After gtest: the X11 headers define macros such as None and Bool.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_input.h"
#include "tests/system/x11_test_support.h"

namespace corvanta {
namespace {

// One key event as the window saw it: "press v [Control]".
std::string describe(const XKeyEvent& e) {
    XKeyEvent copy = e;
    const KeySym sym = XLookupKeysym(&copy, 0);
    const char* name = XKeysymToString(sym);
    std::string s = e.type == KeyPress ? "press " : "release ";
    s += name ? name : "?";
    std::string mods;
    const std::pair<unsigned, const char*> bits[] = {
        {ShiftMask, "Shift"}, {LockMask, "Lock"}, {ControlMask, "Control"}, {Mod1Mask, "Mod1"},
        {Mod2Mask, "Mod2"},   {Mod3Mask, "Mod3"}, {Mod4Mask, "Mod4"},       {Mod5Mask, "Mod5"}};
    for (const auto& [bit, text] : bits) {
        if (e.state & bit)
            mods += mods.empty() ? text : std::string("+") + text;
    }
    if (!mods.empty())
        s += " [" + mods + "]";
    return s;
}

// The test's own connection with its windows; records the key events they receive and
// waits for events with a hang guard.
class Observer {
public:
    explicit Observer(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {
        if (!dpy)
            throw std::runtime_error("cannot open the test display");
        x11::adoptDisplay(dpy);
        root = DefaultRootWindow(dpy);
        aActive = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        aCheck = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    }
    ~Observer() {
        XCloseDisplay(dpy);
        x11::releaseDisplay(dpy);
    }

    // A mapped top-level window that takes key and focus events; returns once it is viewable.
    Window window(const char* title) {
        XSetWindowAttributes attrs{};
        attrs.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
        const Window w = XCreateWindow(dpy, root, 10, 10, 200, 100, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWEventMask, &attrs);
        XStoreName(dpy, w, title);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(dpy, w, &hints);
        XMapWindow(dpy, w);
        EXPECT_TRUE(pumpUntil([&] { return viewable(w); })) << title << " never mapped";
        return w;
    }

    // Openbox names its check window before its event loop runs and drops map requests that
    // come meanwhile: ask for a window's frame extents until it answers.
    bool waitForWindowManager() {
        const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, probe, PropertyChangeMask);
        const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
        const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
        const bool answered = pumpUntil([&] {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* p = nullptr;
            XGetWindowProperty(dpy, probe, extents, 0, 4, False, AnyPropertyType, &type, &format,
                               &n, &after, &p);
            if (p)
                XFree(p);
            if (type != None)
                return true;
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = probe;
            ev.xclient.message_type = request;
            ev.xclient.format = 32;
            XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
            return false;
        });
        XDestroyWindow(dpy, probe);
        return answered;
    }

    bool viewable(Window w) {
        XWindowAttributes a{};
        x11::ErrorTrap trap(dpy);
        return XGetWindowAttributes(dpy, w, &a) && !trap.failed() && a.map_state == IsViewable;
    }

    bool focusIn(Window w) { return x11test::inputFocusWithin(dpy, w); }

    // Handles the events that have come until done() holds; false when the guard ran out.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            XSync(dpy, False);
            while (XPending(dpy) > 0) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == KeyPress || ev.type == KeyRelease)
                    keys.push_back(describe(ev.xkey));
                if (ev.type == ClientMessage && ev.xclient.message_type == aActive)
                    activations.push_back(ev.xclient);
            }
            if (done())
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            // The focus and the keyboard can change without an event on this connection;
            // look again now and then.
            if (left.count() <= 0 || poll(&p, 1, std::min<long>(left.count(), 50)) < 0)
                return false;
        }
    }

    // The keysyms of the keys that are down now, from the server's keyboard state.
    std::vector<std::string> keysDown() {
        char down[32] = {};
        XQueryKeymap(dpy, down);
        std::vector<std::string> names;
        for (int k = 8; k < 256; ++k) {
            if (down[k / 8] & (1 << (k % 8))) {
                const char* n = XKeysymToString(XkbKeycodeToKeysym(dpy, KeyCode(k), 0, 0));
                names.push_back(n ? n : std::to_string(k));
            }
        }
        return names;
    }

    Display* dpy;
    Window root;
    Atom aActive, aCheck;
    std::vector<std::string> keys;
    std::vector<XClientMessageEvent> activations;
};

struct HeldCase {
    const char* name;
    std::vector<KeySym> held;  // the keys the user still holds when the paste is sent
};

TEST(X11InputKeys, ThePasteIsAPlainCtrlVWhateverModifiersAreHeld) {
    x11test::XServer server;
    Observer obs(server.display());
    X11Input input(server.display().c_str());
    const Window w = obs.window("Paste target");
    XSetInputFocus(obs.dpy, w, RevertToParent, CurrentTime);
    ASSERT_TRUE(obs.pumpUntil([&] { return obs.focusIn(w); }));

    const std::vector<std::string> paste = {"press Control_L", "press v [Control]",
                                            "release v [Control]", "release Control_L [Control]"};
    const HeldCase cases[] = {
        {"nothing held", {}},
        {"Shift held from the hotkey", {XK_Shift_L}},
        {"Control and Shift held", {XK_Control_L, XK_Shift_L}},
        {"right Shift and Alt held", {XK_Shift_R, XK_Alt_L}},
        {"Super held", {XK_Super_L}},
        {"right Control held", {XK_Control_R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test presses the keys itself, so that nothing else can press them again later.
        std::vector<std::string> held;
        for (KeySym sym : c.held) {
            const KeyCode code = XKeysymToKeycode(obs.dpy, sym);
            ASSERT_NE(code, 0) << XKeysymToString(sym);
            XTestFakeKeyEvent(obs.dpy, code, True, CurrentTime);
            held.push_back(XKeysymToString(sym));
        }
        XSync(obs.dpy, False);
        // The window has seen every press (a held key may repeat meanwhile).
        ASSERT_TRUE(obs.pumpUntil([&] {
            return std::all_of(held.begin(), held.end(), [&](const std::string& k) {
                return std::any_of(obs.keys.begin(), obs.keys.end(), [&](const std::string& e) {
                    return e == "press " + k || e.rfind("press " + k + " ", 0) == 0;
                });
            });
        }));
        obs.keys.clear();

        EXPECT_TRUE(input.sendPasteKeys(ctrlV()));
        // The paste ends with the release of Control_L after v.
        ASSERT_TRUE(obs.pumpUntil([&] {
            const auto v = std::find_if(obs.keys.begin(), obs.keys.end(), [](const std::string& k) {
                return k.rfind("press v", 0) == 0;
            });
            return std::any_of(v, obs.keys.end(), [](const std::string& k) {
                return k.rfind("release Control_L", 0) == 0;
            });
        }));

        // First the held keys are released (in no particular order), then comes the paste.
        std::vector<std::string> releases;
        std::size_t i = 0;
        for (; i < obs.keys.size() && obs.keys[i].rfind("release ", 0) == 0 &&
               obs.keys[i].rfind("release v", 0) != 0;
             ++i) {
            const std::string& e = obs.keys[i];
            releases.push_back(e.substr(8, e.find(' ', 8) - 8));
        }
        std::sort(releases.begin(), releases.end());
        std::vector<std::string> expected = held;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(releases, expected);
        EXPECT_EQ(std::vector<std::string>(obs.keys.begin() + long(i), obs.keys.end()), paste);
        EXPECT_EQ(obs.keysDown(), std::vector<std::string>{});
        obs.keys.clear();
    }
}

struct KeystrokeCase {
    const char* name;
    Keystroke keystroke;
    std::vector<std::string> events;  // empty: nothing is sent
};

TEST(X11InputKeys, AKeystrokeIsItsModifiersAroundTheKeyOrNothingWithoutTheKey) {
    x11test::XServer server;
    Observer obs(server.display());
    X11Input input(server.display().c_str());
    const Window w = obs.window("Paste target");
    XSetInputFocus(obs.dpy, w, RevertToParent, CurrentTime);
    ASSERT_TRUE(obs.pumpUntil([&] { return obs.focusIn(w); }));

    const KeystrokeCase cases[] = {
        {"Shift+Insert, the terminals' paste",
         shiftInsert(),
         {"press Shift_L", "press Insert [Shift]", "release Insert [Shift]",
          "release Shift_L [Shift]"}},
        // Not an F key: the server takes Ctrl+Alt+F1 to F12 as console switches.
        {"Ctrl+Alt+Home: modifiers in order, released in reverse",
         {kModCtrl | kModAlt, "Home"},
         {"press Control_L", "press Alt_L [Control]", "press Home [Control+Mod1]",
          "release Home [Control+Mod1]", "release Alt_L [Control+Mod1]",
          "release Control_L [Control]"}},
        {"a digit with Ctrl",
         {kModCtrl, "0"},
         {"press Control_L", "press 0 [Control]", "release 0 [Control]",
          "release Control_L [Control]"}},
        {"a key name written in lower case, no modifier",
         {0, "insert"},
         {"press Insert", "release Insert"}},
        {"a key the keyboard does not have", {kModCtrl, "NoSuchKey"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        obs.keys.clear();
        EXPECT_EQ(input.sendPasteKeys(c.keystroke), !c.events.empty());
        // Ctrl+V after it marks the end of what the keystroke sent.
        ASSERT_TRUE(input.sendPasteKeys(ctrlV()));
        ASSERT_TRUE(obs.pumpUntil([&] {
            return std::any_of(obs.keys.begin(), obs.keys.end(),
                               [](const std::string& k) { return k.rfind("release v", 0) == 0; }) &&
                   obs.keys.back().rfind("release Control_L", 0) == 0;
        }));
        ASSERT_GE(obs.keys.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(obs.keys.begin(), obs.keys.end() - 4), c.events);
        EXPECT_EQ(obs.keysDown(), std::vector<std::string>{});
    }
}

std::string selectionText(X11Clipboard& clip, const std::string& selection,
                          const std::string& target, const std::string& display) {
    const x11test::RunResult r = x11test::runServing(
        clip, {"xclip", "-o", "-selection", selection, "-t", target}, {"DISPLAY=" + display});
    return r.status == 0 ? r.output : "<nothing>";
}

void setText(X11Clipboard& clip, const std::string& text) {
    ClipboardSession session(clip);
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    clip.setData(kFormatText, std::move(bytes));
}

TEST(X11InputPrimary, PrimaryServesTheClipboardsOfferUntilAnotherProgramTakesIt) {
    x11test::XServer server;
    x11test::TempDir dir;
    const std::string display = server.display();
    X11Clipboard clip(display.c_str());
    X11Input input(display.c_str(), &clip);
    int notices = 0;
    clip.onChange = [&](bool) { ++notices; };

    // Nothing of the program's on the clipboard: PRIMARY is not taken.
    input.offerClipboardAsPrimary();
    EXPECT_FALSE(clip.ownsPrimary());

    setText(clip, "pasted into the terminal");
    ASSERT_TRUE(x11test::pumpUntil(clip, [&] { return notices == 1; }));
    input.offerClipboardAsPrimary();
    EXPECT_TRUE(clip.ownsPrimary());
    for (const char* target : {"UTF8_STRING", "STRING", "TEXT"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(selectionText(clip, "primary", target, display), "pasted into the terminal");
    }
    EXPECT_NE(selectionText(clip, "primary", "TARGETS", display).find("UTF8_STRING"),
              std::string::npos);

    // A later clipboard offer leaves PRIMARY as it was taken. Only the clipboard's changes
    // are noticed: a notice of PRIMARY would have come before the second one.
    setText(clip, "the next clip");
    ASSERT_TRUE(x11test::pumpUntil(clip, [&] { return notices >= 2; }));
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(selectionText(clip, "clipboard", "UTF8_STRING", display), "the next clip");
    EXPECT_EQ(selectionText(clip, "primary", "UTF8_STRING", display), "pasted into the terminal");

    // Another program selects text: PRIMARY is its own from then on.
    x11test::Child other({"xclip", "-quiet", "-selection", "primary", "-i",
                          dir.write("selected", "selected elsewhere")},
                         {"DISPLAY=" + display});
    ASSERT_TRUE(x11test::pumpUntil(clip, [&] { return !clip.ownsPrimary(); }));
    EXPECT_TRUE(clip.ownsClipboard());
    EXPECT_EQ(notices, 2);
}

enum class Manager { Absent, Openbox, GoneCheckWindow, SilentCheckWindow };

struct FocusCase {
    const char* name;
    Manager manager;
    bool asksTheWindowManager;  // a _NET_ACTIVE_WINDOW request is expected
};

TEST(X11InputFocus, TheFocusGoesBackToTheWindowThatWasActive) {
    const FocusCase cases[] = {
        {"without a window manager", Manager::Absent, false},
        {"under openbox", Manager::Openbox, true},
        {"with a check window left behind by a window manager that exited",
         Manager::GoneCheckWindow, false},
        {"with a check window that does not name itself", Manager::SilentCheckWindow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x11test::XServer server;
        std::unique_ptr<x11test::WindowManager> wm;
        if (c.manager == Manager::Openbox)
            wm = std::make_unique<x11test::WindowManager>(server);
        Observer obs(server.display());
        if (wm) {
            ASSERT_TRUE(obs.waitForWindowManager());
        }
        if (c.manager == Manager::GoneCheckWindow || c.manager == Manager::SilentCheckWindow) {
            const Window check = XCreateSimpleWindow(obs.dpy, obs.root, 0, 0, 1, 1, 0, 0, 0);
            const long id = static_cast<long>(check);
            XChangeProperty(obs.dpy, obs.root, obs.aCheck, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&id), 1);
            if (c.manager == Manager::GoneCheckWindow)
                XDestroyWindow(obs.dpy, check);
            XSync(obs.dpy, False);
        }
        X11Input input(server.display().c_str());
        const Window target = obs.window("Was active");
        const Window other = obs.window("Main window");
        XSetInputFocus(obs.dpy, other, RevertToParent, CurrentTime);
        ASSERT_TRUE(obs.pumpUntil([&] { return obs.focusIn(other); }));

        XSelectInput(obs.dpy, obs.root, SubstructureNotifyMask);
        XSync(obs.dpy, False);
        obs.pumpUntil([] { return true; });
        obs.activations.clear();

        EXPECT_TRUE(input.restoreFocus(static_cast<std::uint32_t>(target)));
        EXPECT_TRUE(obs.focusIn(target));
        obs.pumpUntil([] { return true; });
        const auto asked = std::count_if(obs.activations.begin(), obs.activations.end(),
                                         [&](const auto& m) { return m.window == target; });
        EXPECT_EQ(asked, c.asksTheWindowManager ? 1 : 0);
        for (const auto& m : obs.activations) {
            EXPECT_EQ(m.data.l[0], 2);  // on the user's behalf
            EXPECT_NE(m.data.l[1], 0);  // a real time stamp
        }
    }
}

TEST(X11InputFocus, AWindowThatCannotTakeTheFocusIsReportedAndLeftAlone) {
    x11test::XServer server;
    Observer obs(server.display());
    X11Input input(server.display().c_str());
    const Window active = obs.window("Keeps the focus");
    XSetInputFocus(obs.dpy, active, RevertToParent, CurrentTime);
    ASSERT_TRUE(obs.pumpUntil([&] { return obs.focusIn(active); }));

    const Window gone = XCreateSimpleWindow(obs.dpy, obs.root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(obs.dpy, gone);
    const Window unmapped = XCreateSimpleWindow(obs.dpy, obs.root, 0, 0, 10, 10, 0, 0, 0);
    XSync(obs.dpy, False);
    const struct {
        const char* name;
        Window window;
    } cases[] = {{"no window", None},
                 {"a window that is gone", gone},
                 {"a window that is not mapped", unmapped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(input.restoreFocus(static_cast<std::uint32_t>(c.window)));
        EXPECT_TRUE(obs.focusIn(active));
    }
}

}  // namespace
}  // namespace corvanta
