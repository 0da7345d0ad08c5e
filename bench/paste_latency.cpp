// Paste latency on a private Xvfb with openbox: the built program and its hook library copied
// into a temporary program folder with a store of one text item that holds Ctrl+Shift+A.
// This process is the application: an Xlib window that, on the Ctrl+V the program types into
// it, reads the CLIPBOARD selection as UTF8_STRING. Two cases, 50 runs each after warm-up:
//   shortcut: from the release of the last key of Ctrl+Shift+A (sent with XTEST) until the
//             item's text has arrived in the window;
//   Enter:    the window called up with Ctrl+0 and focused, from the press of Enter in the
//             browser until the text has arrived.
// Prints the median, the 95th percentile and the goal of each case, and the lines
// "paste_shortcut_median 1.234 ms" (and _p95, and the same for paste_enter) that a script
// can read.
//
//   paste_latency [--runs N] [--program PATH]    N >= 20; PATH: another build of the program
//                                                (its hook library beside it), to compare two
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/x11_test_support.h"
// Last: Xlib's macros (None, Bool, Status ...) clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

using namespace corvanta;

namespace {

constexpr int kWarmUpRuns = 3;
constexpr double kGoalMs = 30.0;
constexpr auto kGuard = std::chrono::seconds(20);  // a stuck run ends the bench
constexpr const char* kText = "pasted by the latency bench";

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "paste_latency: %s\n", what.c_str());
    std::exit(1);
}

class App {
public:
    explicit App(const std::string& display) {
        dpy_ = XOpenDisplay(display.c_str());
        if (!dpy_)
            fail("cannot open the display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        root_ = DefaultRootWindow(dpy_);
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        property_ = XInternAtom(dpy_, "_PASTE_BENCH", False);
        active_ = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
        window_ = XCreateSimpleWindow(dpy_, root_, 100, 100, 300, 200, 0, 0,
                                      WhitePixel(dpy_, DefaultScreen(dpy_)));
        XStoreName(dpy_, window_, "Paste bench");
        XSelectInput(dpy_, window_,
                     KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
        XMapWindow(dpy_, window_);
        XSync(dpy_, False);
        if (!pump([&](const XEvent& e) { return e.type == MapNotify; }))
            fail("the window was not mapped");
        activate();
        control_ = XKeysymToKeycode(dpy_, XK_Control_L);
        shift_ = XKeysymToKeycode(dpy_, XK_Shift_L);
        v_ = XKeysymToKeycode(dpy_, XK_v);
    }
    ~App() { XCloseDisplay(dpy_); }

    Display* display() const { return dpy_; }
    Window window() const { return window_; }

    // Asks the window manager to activate the window, as a pager would, and waits for it.
    void activate() {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window_;
        request.xclient.message_type = active_;
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2;
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(dpy_);
        if (!waitUntil([&] { return activeWindow() == window_; }))
            fail("the window was not activated");
    }

    Window activeWindow() {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        Window w = 0;
        if (XGetWindowProperty(dpy_, root_, active_, 0, 1, False, XA_WINDOW, &type, &format, &n,
                               &after, &p) == Success &&
            p && format == 32 && n == 1)
            w = static_cast<Window>(*reinterpret_cast<unsigned long*>(p));
        if (p)
            XFree(p);
        return w;
    }
    std::string nameOf(Window w) {
        char* name = nullptr;
        std::string s;
        if (w && XFetchName(dpy_, w, &name) && name)
            s = name;
        if (name)
            XFree(name);
        return s;
    }
    // Whether the input focus is on w or inside it.
    bool focusIn(Window w) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &focus, &revert);
        for (int depth = 0; depth < 32 && focus && focus != PointerRoot; ++depth) {
            if (focus == w)
                return true;
            Window r = 0, parent = 0;
            Window* children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(dpy_, focus, &r, &parent, &children, &n))
                return false;
            if (children)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    void key(KeySym sym, bool press) {
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), press, CurrentTime);
    }
    void tap(KeySym sym) {
        key(sym, true);
        key(sym, false);
        XSync(dpy_, False);
    }
    void chord(const std::vector<KeySym>& keys) {
        for (KeySym k : keys)
            key(k, true);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            key(*it, false);
        XSync(dpy_, False);
    }

    // Waits for the program's Ctrl+V in the window, reads the clipboard and answers the
    // monotonic time at which the text had arrived; checks the text.
    std::int64_t receivePaste() {
        Time when = CurrentTime;
        bool released = false;
        auto watchControl = [&](const XEvent& e) {
            if (e.type == KeyRelease && e.xkey.keycode == control_)
                released = true;
        };
        if (!pump([&](const XEvent& e) {
                watchControl(e);
                if (e.type == KeyPress && e.xkey.keycode == v_ && (e.xkey.state & ControlMask)) {
                    when = e.xkey.time;
                    return true;
                }
                return false;
            }))
            fail("no Ctrl+V arrived");
        XConvertSelection(dpy_, clipboard_, utf8_, property_, window_, when);
        XFlush(dpy_);
        if (!pump([&](const XEvent& e) {
                watchControl(e);
                return e.type == SelectionNotify;
            }))
            fail("the clipboard did not answer");
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        std::string got;
        if (XGetWindowProperty(dpy_, window_, property_, 0, 1 << 20, True, AnyPropertyType, &type,
                               &format, &n, &after, &p) == Success &&
            p)
            got.assign(reinterpret_cast<char*>(p), n);
        if (p)
            XFree(p);
        const std::int64_t t = monotonicNs();
        if (got != kText)
            fail("the window got \"" + got + "\"");
        // The program releases Ctrl after the V; let it pass before the next run.
        if (!released && !pump([&](const XEvent& e) {
                return e.type == KeyRelease && e.xkey.keycode == control_;
            }))
            fail("Ctrl was not released");
        return t;
    }

    bool pump(const std::function<bool(const XEvent&)>& found) {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        for (;;) {
            while (XPending(dpy_) > 0) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (found(ev))
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&pfd, 1, static_cast<int>(left.count()));
        }
    }
    bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&pfd, 1, 1);
            while (XPending(dpy_) > 0) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
            }
        }
        return true;
    }

private:
    Display* dpy_ = nullptr;
    Window root_ = 0, window_ = 0;
    Atom clipboard_ = 0, utf8_ = 0, property_ = 0, active_ = 0;
    KeyCode control_ = 0, shift_ = 0, v_ = 0;
};

double ms(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// The figures of one case: for people, and as the lines paste_<key>_median and
// paste_<key>_p95 in milliseconds.
void report(const char* name, const char* key, const std::vector<std::int64_t>& samples) {
    std::vector<double> msSamples;
    for (std::int64_t ns : samples)
        msSamples.push_back(ms(ns));
    const bench::Spread s = bench::spreadOf(msSamples);
    std::printf("%-9s median %6.2f ms   p95 %6.2f ms   min %6.2f ms   (goal < %.0f ms: %s)\n", name,
                s.median, s.p95, *std::min_element(msSamples.begin(), msSamples.end()), kGoalMs,
                s.median < kGoalMs ? "met" : "MISSED");
    bench::printSpread(std::string("paste_") + key, msSamples, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 50;
    std::string program = CORVANTA_PROGRAM;
    std::string hookLibrary = CORVANTA_HOOK_LIBRARY;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(20, std::atoi(argv[++i]));  // medians over 20 runs at least
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];
            hookLibrary =
                (std::filesystem::path(program).parent_path() / "libcorvhook.so").string();
        }
    }
    namespace fs = std::filesystem;
    x11test::XServer server;
    x11test::WindowManager wm(server);
    x11test::TempDir dir;
    const std::string prog = dir.file("prog");
    fs::create_directories(prog + "/clipdata");
    fs::create_directory(dir.file("home"));
    fs::copy_file(program, prog + "/corvanta");
    fs::copy_file(hookLibrary, prog + "/libcorvhook.so");
    std::ofstream(prog + "/corvanta.ini") << "[General]\nDayTips=0\n";
    {
        testing::TestEnv t;
        t.env.dataDir = prog + "/clipdata";
        ClipStore store;
        store.makeDefault();
        auto item = TTextClipItem::CreateFromBlock(t.env, std::string(kText) + '\0', "bench",
                                                   "bench", 739000.5, 0);
        item->Shortcut = 'A';
        store.activeList(TextPage).append("A", std::move(item));
        const Bytes index = writeIndex(store);
        std::ofstream(prog + "/clipdata/corvanta.dta", std::ios::binary)
            .write(reinterpret_cast<const char*>(index.data()),
                   static_cast<std::streamsize>(index.size()));
    }

    App app(server.display());
    std::vector<std::string> env = server.env();
    env.push_back("HOME=" + dir.file("home"));
    env.push_back("QT_QPA_PLATFORM=xcb");
    x11test::Child corvanta({prog + "/corvanta"}, env);

    // The hooks are in force once Ctrl+0 calls the window up.
    Window mainWindow = 0;
    for (int attempt = 0; attempt < 20 && !mainWindow; ++attempt) {
        app.chord({XK_Control_L, XK_0});
        app.waitUntil([&] {
            const Window w = app.activeWindow();
            if (app.nameOf(w) == "Corvanta V1.0")
                mainWindow = w;
            return mainWindow != 0;
        });
    }
    if (!mainWindow)
        fail("the program never came up");
    app.tap(XK_space);  // selects the item in the Text page's list
    app.tap(XK_Escape);
    if (!app.waitUntil([&] { return app.activeWindow() == app.window(); }))
        fail("the window did not get the focus back");

    std::vector<std::int64_t> shortcut, enter;
    for (int run = 0; run < kWarmUpRuns + runs; ++run) {
        app.chord({XK_Control_L, XK_Shift_L, XK_a});
        const std::int64_t t0 = monotonicNs();
        const std::int64_t t1 = app.receivePaste();
        if (run >= kWarmUpRuns)
            shortcut.push_back(t1 - t0);
    }
    for (int run = 0; run < kWarmUpRuns + runs; ++run) {
        app.chord({XK_Control_L, XK_0});
        if (!app.waitUntil([&] { return app.focusIn(mainWindow); }))
            fail("the main window did not get the focus");
        app.key(XK_Return, true);
        XSync(app.display(), False);
        const std::int64_t t0 = monotonicNs();
        app.key(XK_Return, false);
        XSync(app.display(), False);
        const std::int64_t t1 = app.receivePaste();
        if (run >= kWarmUpRuns)
            enter.push_back(t1 - t0);
    }

    std::printf("Paste latency over %d runs each (private Xvfb, openbox):\n", runs);
    report("shortcut", "shortcut", shortcut);
    report("Enter", "enter", enter);
    ::kill(corvanta.pid(), SIGTERM);
    corvanta.wait();
    return 0;
}
