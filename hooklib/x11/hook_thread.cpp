#include "hooklib/x11/hook_thread.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "hooklib/mouse_decision.h"

namespace corvanta::hook::x11 {

namespace {

// Errors on the hook's connection are expected (a window that vanished between two
// requests, a key combination that another client grabbed first) and must not reach Xlib's
// default handler, which ends the process. Errors on the other connections of the process
// go to the handler that was installed before. The handler stays installed for the life of
// the process (the library is never unloaded).
std::atomic<Display*> g_hookDisplay{nullptr};
std::atomic<unsigned long> g_lastErrorSerial{0};
XErrorHandler g_previousHandler = nullptr;
std::once_flag g_handlerInstalled;

int onXError(Display* dpy, XErrorEvent* error) {
    if (dpy == g_hookDisplay.load()) {
        g_lastErrorSerial.store(error->serial);
        return 0;
    }
    return g_previousHandler ? g_previousHandler(dpy, error) : 0;
}

// Xlib's default handler of a broken connection ends the process. For the hook's own
// connection the handler returns, and the connection's exit handler then ends the thread.
XIOErrorHandler g_previousIoHandler = nullptr;

int onXIoError(Display* dpy) {
    if (dpy == g_hookDisplay.load())
        return 0;
    return g_previousIoHandler ? g_previousIoHandler(dpy) : 0;
}

// Tells whether a request sent since the trap was made failed.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* dpy) : dpy_(dpy), start_(NextRequest(dpy)) {}
    bool failed() {
        XSync(dpy_, False);
        return g_lastErrorSerial.load() >= start_;
    }

private:
    Display* dpy_;
    unsigned long start_;
};

// The virtual-key code of a key from the first two keysyms of its first group. The keypad 0
// counts as VK_NUMPAD0 whether NumLock is on or not; keys the hooks do not look at get 0.
std::uint16_t vkOfKeysyms(KeySym base, KeySym shifted) {
    if (base == XK_Control_L || base == XK_Control_R)
        return VK_CONTROL;
    if (base == XK_Shift_L || base == XK_Shift_R)
        return VK_SHIFT;
    if (base == XK_KP_0 || shifted == XK_KP_0)
        return VK_NUMPAD0;
    if (base >= XK_a && base <= XK_z)
        return static_cast<std::uint16_t>('A' + (base - XK_a));
    if (base >= XK_A && base <= XK_Z)
        return static_cast<std::uint16_t>(base);
    if (base >= XK_0 && base <= XK_9)
        return static_cast<std::uint16_t>(base);
    return 0;
}

MouseButton buttonOf(unsigned int button) {
    switch (button) {
        case Button1:
            return MouseButton::Left;
        case Button2:
            return MouseButton::Middle;
        case Button3:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

}  // namespace

struct HookThread::Impl {
    Impl(std::uint32_t targetWindow, Receiver to) : target(targetWindow), receiver(to) {}

    void run();
    bool connect();
    void loop();
    bool serveRequests();
    void wake();

    void readKeymap();
    // Grabs the letters of the requested table; probeAll also tries every other letter and
    // lets go of it again, to learn which ones other clients hold.
    void grabShortcutKeys(bool probeAll);
    void ungrabLetter(std::size_t letter);
    // While a latch waits for its modifiers to come up no letter is grabbed, so that other
    // shortcuts pass as the decision says; the grabs come back when the latch ends.
    void syncGrabsWithLatch();
    void grabRightButton();
    void handle(XEvent& ev);
    void handleRawKey(const XIRawEvent& raw, bool press);
    void handleGrabbedKeyPress(const XKeyEvent& ev);
    void handleButtonPress(const XButtonEvent& ev);
    std::uint32_t activeWindow();
    Window clientOf(Window frame);
    std::optional<FrameExtents> frameExtentsOf(Window client);
    void post(const HookDecision& decision);

    // Shared with the calling thread, under mutex.
    const std::uint32_t target;
    const Receiver receiver;
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    bool running = false;
    bool stopRequested = false;
    std::optional<ShortcutTable> pendingTable;
    bool probeRequested = false;
    std::uint64_t tablesRequested = 0;
    std::uint64_t tablesApplied = 0;
    // The letters other clients held at the latest grab pass (only the requested letters
    // unless it probed all of them).
    LetterSet taken{};
    int wakeFd = -1;
    std::thread thread;

    // The thread's own.
    Display* dpy = nullptr;
    Window root = None;
    bool connectionLost = false;
    bool keyboard = false;  // XInput2 raw events are selected
    int xiOpcode = -1;
    Atom activeWindowAtom = None;
    Atom frameExtentsAtom = None;
    Atom wmStateAtom = None;
    int minKeycode = 8;
    int maxKeycode = 255;
    unsigned int numLockMask = 0;
    std::array<std::uint16_t, 256> vkOfKeycode{};
    // What the decision said at the latest raw press of each key (1 = withhold), until the
    // press arrives through a key grab; -1 when nothing waits.
    std::array<std::int8_t, 256> pressAwaitingGrab{};
    KeyboardState keys;
    KeyboardDecider decider;
    // The table the program asked for; the decider gets the letters of it that could be
    // grabbed.
    ShortcutTable requested{};
    LetterSet lastTaken{};
    bool grabsInPlace = true;
    // The key whose press set off our keyboard grab, until its release ends the grab; 0
    // when no grab of ours holds the keyboard.
    std::uint8_t grabbedKey = 0;
};

HookThread::HookThread(std::uint32_t target, Receiver receiver)
    : impl_(std::make_unique<Impl>(target, receiver)) {
    std::call_once(g_handlerInstalled, [] {
        g_previousHandler = XSetErrorHandler(onXError);
        g_previousIoHandler = XSetIOErrorHandler(onXIoError);
    });
    Impl& s = *impl_;
    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0)
        return;
    s.thread = std::thread([&s] { s.run(); });
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&s] { return s.ready; });
}

HookThread::~HookThread() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        s.stopRequested = true;
    }
    s.wake();
    if (s.thread.joinable()) {
        if (s.thread.get_id() == std::this_thread::get_id()) {
            // The process ends from inside the thread (an exit in some X error handler): the
            // state must outlive this destructor.
            s.thread.detach();
            static_cast<void>(impl_.release());
            return;
        }
        s.thread.join();
    }
    if (s.wakeFd >= 0)
        close(s.wakeFd);
}

void HookThread::setShortcuts(const ShortcutTable& table) {
    Impl& s = *impl_;
    std::unique_lock lock(s.mutex);
    if (!s.running)
        return;
    s.pendingTable = table;
    const std::uint64_t request = ++s.tablesRequested;
    s.wake();
    s.changed.wait(lock, [&] { return s.tablesApplied >= request || !s.running; });
}

std::optional<LetterSet> HookThread::lettersTakenElsewhere() {
    Impl& s = *impl_;
    std::unique_lock lock(s.mutex);
    if (!s.running)
        return std::nullopt;
    s.probeRequested = true;
    const std::uint64_t request = ++s.tablesRequested;
    s.wake();
    s.changed.wait(lock, [&] { return s.tablesApplied >= request || !s.running; });
    if (s.tablesApplied < request)
        return std::nullopt;
    return s.taken;
}

void HookThread::Impl::wake() {
    const std::uint64_t one = 1;
    if (wakeFd >= 0)
        static_cast<void>(write(wakeFd, &one, sizeof one));
}

void HookThread::Impl::run() {
    const bool connected = connect();
    {
        std::lock_guard lock(mutex);
        ready = true;
        running = connected;
    }
    changed.notify_all();
    if (connected)
        loop();
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    changed.notify_all();
    if (dpy) {
        if (!connectionLost)
            XSync(dpy, False);
        XCloseDisplay(dpy);
        g_hookDisplay.store(nullptr);
        dpy = nullptr;
    }
}

bool HookThread::Impl::connect() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    g_lastErrorSerial.store(0);
    g_hookDisplay.store(dpy);
    // A lost server ends the thread instead of the process.
    XSetIOErrorExitHandler(
        dpy, [](Display*, void* self) { static_cast<Impl*>(self)->connectionLost = true; }, this);
    root = DefaultRootWindow(dpy);
    activeWindowAtom = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    frameExtentsAtom = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    wmStateAtom = XInternAtom(dpy, "WM_STATE", False);
    pressAwaitingGrab.fill(-1);
    decider.reset();

    // Auto-repeats reach this client as presses only, without the releases the server makes
    // up between them, so that a release is always the key coming up.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(dpy, True, &detectable);

    // Raw events reach every client but a grabbing one, also while another client grabs
    // the keyboard, from version 2.1 on.
    int event = 0, error = 0;
    int major = 2, minor = 2;
    if (XQueryExtension(dpy, "XInputExtension", &xiOpcode, &event, &error) &&
        XIQueryVersion(dpy, &major, &minor) == Success && (major > 2 || minor >= 1)) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(dpy, root, &mask, 1);
        keyboard = true;
        readKeymap();
    }
    grabRightButton();
    XSync(dpy, False);
    return !connectionLost;
}

void HookThread::Impl::loop() {
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        while (!connectionLost && XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            handle(ev);
        }
        if (connectionLost || !serveRequests())
            return;
        // Any request since the last check may have read events into Xlib's queue, where
        // poll cannot see them; XPending flushes and tells.
        if (XPending(dpy) > 0 || connectionLost)
            continue;
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            static_cast<void>(read(wakeFd, &count, sizeof count));
        }
    }
}

// Takes a new table or the stop request; false when the thread is to end.
bool HookThread::Impl::serveRequests() {
    std::optional<ShortcutTable> table;
    bool probe = false;
    std::uint64_t request = 0;
    {
        std::lock_guard lock(mutex);
        if (stopRequested)
            return false;
        table = std::exchange(pendingTable, std::nullopt);
        probe = std::exchange(probeRequested, false);
        request = tablesRequested;
    }
    if (!table && !probe)
        return true;
    if (table) {
        requested = *table;
        decider.setShortcuts(*table);
    }
    LetterSet found{};
    if (keyboard) {
        grabShortcutKeys(probe);
        found = lastTaken;
    }
    XSync(dpy, False);
    {
        std::lock_guard lock(mutex);
        taken = found;
        tablesApplied = request;
    }
    changed.notify_all();
    return true;
}

void HookThread::Impl::readKeymap() {
    vkOfKeycode.fill(0);
    numLockMask = 0;
    XDisplayKeycodes(dpy, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minKeycode),
                                       maxKeycode - minKeycode + 1, &perKeycode);
    std::vector<KeyCode> numLockKeys;
    if (syms && perKeycode > 0) {
        for (int k = minKeycode; k <= maxKeycode; ++k) {
            const KeySym* entry = syms + static_cast<long>(k - minKeycode) * perKeycode;
            const KeySym shifted = perKeycode > 1 ? entry[1] : NoSymbol;
            vkOfKeycode[static_cast<std::size_t>(k)] = vkOfKeysyms(entry[0], shifted);
            if (entry[0] == XK_Num_Lock)
                numLockKeys.push_back(static_cast<KeyCode>(k));
        }
    }
    if (syms)
        XFree(syms);
    if (XModifierKeymap* mods = XGetModifierMapping(dpy)) {
        for (int m = 0; m < 8; ++m)
            for (int i = 0; i < mods->max_keypermod; ++i) {
                const KeyCode k = mods->modifiermap[m * mods->max_keypermod + i];
                for (KeyCode n : numLockKeys)
                    if (k != 0 && k == n)
                        numLockMask |= 1u << m;
            }
        XFreeModifiermap(mods);
    }
}

// One grab per enabled letter and lock state. The grabs are asynchronous, so that the
// keyboard never waits for this thread: a press that sets one off reaches this client only,
// and so does everything after it until the letter comes up, which ends the grab. A letter
// that another client has grabbed in any of its combinations (BadAccess) is not taken:
// its own grabs are let go, and the decision never latches it.
void HookThread::Impl::grabShortcutKeys(bool probeAll) {
    XUngrabKey(dpy, AnyKey, AnyModifier, root);
    const bool hold = !(decider.latched() && grabbedKey == 0);
    const unsigned int locks[] = {0, LockMask, numLockMask, LockMask | numLockMask};
    ShortcutTable usable{};
    lastTaken = LetterSet{};
    for (std::size_t letter = 0; letter < usable.size(); ++letter) {
        const bool wanted = requested[letter] != 0;
        if (!wanted && !probeAll)
            continue;
        const auto vk = static_cast<std::uint16_t>('A' + letter);
        ErrorTrap trap(dpy);
        bool any = false;
        for (int k = minKeycode; k <= maxKeycode; ++k) {
            if (vkOfKeycode[static_cast<std::size_t>(k)] != vk)
                continue;
            any = true;
            for (unsigned int lock : locks)
                XGrabKey(dpy, k, ControlMask | ShiftMask | lock, root, False, GrabModeAsync,
                         GrabModeAsync);
        }
        if (!any)
            continue;
        const bool failed = trap.failed();
        lastTaken[letter] = failed;
        if (failed || !wanted || !hold)
            ungrabLetter(letter);
        if (wanted && !failed)
            usable[letter] = 1;
    }
    decider.setShortcuts(usable);
    grabsInPlace = hold;
}

// Lets go of this client's grabs of one letter; the grabs of other clients stay.
void HookThread::Impl::ungrabLetter(std::size_t letter) {
    const auto vk = static_cast<std::uint16_t>('A' + letter);
    const unsigned int locks[] = {0, LockMask, numLockMask, LockMask | numLockMask};
    for (int k = minKeycode; k <= maxKeycode; ++k) {
        if (vkOfKeycode[static_cast<std::size_t>(k)] != vk)
            continue;
        for (unsigned int lock : locks)
            XUngrabKey(dpy, k, ControlMask | ShiftMask | lock, root);
    }
}

void HookThread::Impl::syncGrabsWithLatch() {
    if (!keyboard)
        return;
    const bool latchWaits = decider.latched() && grabbedKey == 0;
    if (latchWaits && grabsInPlace) {
        XUngrabKey(dpy, AnyKey, AnyModifier, root);
        grabsInPlace = false;
    } else if (!latchWaits && !grabsInPlace) {
        grabShortcutKeys(false);
    }
}

// Every right-button press freezes the pointer until the thread has replayed it or taken it.
void HookThread::Impl::grabRightButton() {
    const unsigned int mask = ButtonPressMask | ButtonReleaseMask;
    ErrorTrap trap(dpy);
    XGrabButton(dpy, Button3, AnyModifier, root, False, mask, GrabModeSync, GrabModeAsync, None,
                None);
    if (!trap.failed())
        return;
    // Another client holds some combination with Button3: take the plain ones.
    const unsigned int locks[] = {0, LockMask, numLockMask, LockMask | numLockMask};
    for (unsigned int lock : locks)
        XGrabButton(dpy, Button3, lock, root, False, mask, GrabModeSync, GrabModeAsync, None, None);
}

void HookThread::Impl::handle(XEvent& ev) {
    switch (ev.type) {
        case GenericEvent:
            if (ev.xcookie.extension == xiOpcode && XGetEventData(dpy, &ev.xcookie)) {
                const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
                if (ev.xcookie.evtype == XI_RawKeyPress)
                    handleRawKey(*raw, true);
                if (ev.xcookie.evtype == XI_RawKeyRelease)
                    handleRawKey(*raw, false);
                XFreeEventData(dpy, &ev.xcookie);
            }
            break;
        case KeyPress:
            handleGrabbedKeyPress(ev.xkey);
            break;
        case KeyRelease: {
            // Raw events skip the grabbing client, so a release during a grab of ours
            // arrives only here.
            const auto key = static_cast<std::uint8_t>(ev.xkey.keycode);
            keys.release(key);
            post(decider.decide({vkOfKeycode[key], KeyTransition::Release}, keys));
            if (key == grabbedKey)
                grabbedKey = 0;  // the server has ended the grab
            syncGrabsWithLatch();
            break;
        }
        case ButtonPress:
            handleButtonPress(ev.xbutton);
            break;
        case MappingNotify:
            if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier) {
                XRefreshKeyboardMapping(&ev.xmapping);
                if (keyboard) {
                    readKeymap();
                    grabShortcutKeys(false);
                }
            }
            break;
        default:
            break;
    }
}

void HookThread::Impl::handleRawKey(const XIRawEvent& raw, bool press) {
    if (raw.detail < 0 || raw.detail > 255)
        return;
    const auto key = static_cast<std::uint8_t>(raw.detail);
    const std::uint16_t vk = vkOfKeycode[key];
    // Raw events skip this client while its own grab holds the keyboard: one arriving means
    // that grab has ended.
    grabbedKey = 0;
    KeyTransition transition = KeyTransition::Release;
    if (press) {
        transition = (raw.flags & XIKeyRepeat) ? KeyTransition::Repeat : KeyTransition::Press;
        keys.press(key, vk);
    } else {
        keys.release(key);
    }
    const HookDecision decision = decider.decide({vk, transition}, keys);
    if (press)
        pressAwaitingGrab[key] = decision.withhold ? 1 : 0;
    post(decision);
    // A press may have set off a grab whose KeyPress is still on its way: the grabs change
    // only at releases.
    if (!press)
        syncGrabsWithLatch();
}

// A press that reached this client through its key grabs: the one that set a grab off (its
// raw event came first and was decided then), or, while the grab holds the keyboard, an
// auto-repeat of the letter or another key. None of them reaches the application.
void HookThread::Impl::handleGrabbedKeyPress(const XKeyEvent& ev) {
    const auto key = static_cast<std::uint8_t>(ev.keycode);
    const std::uint16_t vk = vkOfKeycode[key];
    if (grabbedKey != 0) {
        const bool repeat = key == grabbedKey;
        if (!repeat)
            keys.press(key, vk);
        post(decider.decide({vk, repeat ? KeyTransition::Repeat : KeyTransition::Press}, keys));
        return;
    }
    bool withhold = false;
    if (pressAwaitingGrab[key] >= 0) {
        withhold = pressAwaitingGrab[key] == 1;
        pressAwaitingGrab[key] = -1;
    } else {
        // No raw event came for it: decide it here.
        keys.press(key, vk);
        const HookDecision decision = decider.decide({vk, KeyTransition::Press}, keys);
        withhold = decision.withhold;
        post(decision);
    }
    if (withhold) {
        // The grab stays until the letter comes up: its repeats, and the letter itself after
        // Ctrl or Shift came up first, are never typed into the application.
        grabbedKey = key;
    } else {
        // An asynchronous grab cannot replay the press; what follows it reaches the
        // application again.
        XUngrabKeyboard(dpy, ev.time);
        XFlush(dpy);
    }
}

// A press that set off the button grab.
void HookThread::Impl::handleButtonPress(const XButtonEvent& ev) {
    bool onBox = false;
    if (ev.subwindow != None) {
        Window parent;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        ErrorTrap trap(dpy);
        if (XGetGeometry(dpy, ev.subwindow, &parent, &x, &y, &width, &height, &border, &depth) &&
            !trap.failed()) {
            const ScreenRect frame{x, y, width + 2 * border, height + 2 * border};
            const Window client = clientOf(ev.subwindow);
            if (client != None)
                onBox = inControlMenuBox(frame, frameExtentsOf(client), ev.x_root, ev.y_root);
        }
    }
    const HookDecision decision =
        decideMouse({buttonOf(ev.button), true, onBox}, onBox ? activeWindow() : 0);
    post(decision);
    // A withheld press keeps the pointer grabbed until the release, which then also goes
    // nowhere else.
    XAllowEvents(dpy, decision.withhold ? AsyncPointer : ReplayPointer, ev.time);
    XFlush(dpy);
}

// The window manager's active window, else the window with the input focus, else 0.
std::uint32_t HookThread::Impl::activeWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    ErrorTrap trap(dpy);
    if (XGetWindowProperty(dpy, root, activeWindowAtom, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    if (active == None) {
        int revert = 0;
        XGetInputFocus(dpy, &active, &revert);
        if (active == PointerRoot)
            active = None;
    }
    if (trap.failed())
        return 0;
    return static_cast<std::uint32_t>(active);
}

// The client window inside a top-level window (the one with WM_STATE), searched breadth
// first a few levels down; None when there is none.
Window HookThread::Impl::clientOf(Window frame) {
    std::deque<std::pair<Window, int>> queue{{frame, 0}};
    while (!queue.empty()) {
        const auto [window, depth] = queue.front();
        queue.pop_front();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ErrorTrap trap(dpy);
        const bool hasState =
            XGetWindowProperty(dpy, window, wmStateAtom, 0, 0, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            type != None;
        if (data)
            XFree(data);
        if (trap.failed())
            continue;
        if (hasState)
            return window;
        if (depth >= 3)
            continue;
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(dpy, window, &rootReturn, &parent, &children, &n) && children) {
            for (unsigned int i = 0; i < n; ++i)
                queue.emplace_back(children[i], depth + 1);
            XFree(children);
        }
    }
    return None;
}

std::optional<FrameExtents> HookThread::Impl::frameExtentsOf(Window client) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<FrameExtents> extents;
    ErrorTrap trap(dpy);
    if (XGetWindowProperty(dpy, client, frameExtentsAtom, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 4) {
        // Format-32 properties arrive as longs.
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        extents = FrameExtents{static_cast<std::uint32_t>(v[0]), static_cast<std::uint32_t>(v[1]),
                               static_cast<std::uint32_t>(v[2]), static_cast<std::uint32_t>(v[3])};
    }
    if (data)
        XFree(data);
    if (trap.failed())
        return std::nullopt;
    return extents;
}

void HookThread::Impl::post(const HookDecision& decision) {
    if (!decision.post || !receiver.post)
        return;
    // The program acts on the message only after the server has carried out what this
    // connection asked for before it (a grab given up, an event replayed).
    XSync(dpy, False);
    receiver.post(receiver.context, target, decision.message.msg, decision.message.wParam,
                  decision.message.lParam);
}

}  // namespace corvanta::hook::x11
