#include "platform/x11/x11_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_properties.h"

namespace corvanta {

namespace {

// How long the window manager is given to move the focus before the focus is set directly.
// Openbox takes a few milliseconds; the bound only matters for a window manager that
// ignores the request.
constexpr auto kFocusWait = std::chrono::milliseconds(200);

// The keys that give a modifier, the usual one first; NoSymbol fills the rest.
struct ModifierKeys {
    KeyModifier bit;
    std::array<KeySym, 3> syms;
};

constexpr ModifierKeys kModifierKeys[] = {
    {kModCtrl, {XK_Control_L, XK_Control_R, NoSymbol}},
    {kModShift, {XK_Shift_L, XK_Shift_R, NoSymbol}},
    {kModAlt, {XK_Alt_L, XK_Alt_R, XK_Meta_L}},
    {kModSuper, {XK_Super_L, XK_Super_R, NoSymbol}},
};

// The key of the first keysym the keyboard has; 0 when it has none of them.
KeyCode firstKeyOf(Display* dpy, const std::array<KeySym, 3>& syms) {
    for (KeySym s : syms)
        if (s != NoSymbol)
            if (const KeyCode k = XKeysymToKeycode(dpy, s))
                return k;
    return 0;
}

KeySym keysymNamed(const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol && !name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        std::string capital = name;
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        sym = XStringToKeysym(capital.c_str());
    }
    return sym;
}

}  // namespace

struct X11Input::Impl {
    Display* dpy = nullptr;
    X11Clipboard* clipboard = nullptr;
    Window root = None;
    Window stamp = None;  // own hidden window: property changes on it give server times
    Atom aActive = None, aCheck = None, aStamp = None;

    // A window manager runs while the root's check window exists and names itself; a window
    // manager that exited leaves the root's property behind.
    bool windowManagerRuns() {
        const Window check = x11::windowProperty(dpy, root, aCheck);
        return check != None && x11::windowProperty(dpy, check, aCheck) == check;
    }

    // The server's current time: the time stamp of a property change on the own window.
    Time serverTime() {
        XChangeProperty(dpy, stamp, aStamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
        XEvent ev;
        XIfEvent(
            dpy, &ev,
            [](Display*, XEvent* e, XPointer arg) -> Bool {
                return e->type == PropertyNotify &&
                       e->xproperty.window == *reinterpret_cast<Window*>(arg);
            },
            reinterpret_cast<XPointer>(&stamp));
        return ev.xproperty.time;
    }

    // Whether the input focus is on w or a window inside it.
    bool focusIsIn(Window w) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
        for (int depth = 0; depth < 64 && focus != None && focus != PointerRoot; ++depth) {
            if (focus == w)
                return true;
            Window r = None, parent = None;
            Window* list = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(dpy, focus, &r, &parent, &list, &n))
                return false;
            if (list)
                XFree(list);
            if (parent == root)
                return false;
            focus = parent;
        }
        return false;
    }

    bool focusDirectly(Window w, bool viewable) {
        if (!viewable)
            return false;  // only a viewable window can take the focus
        XSetInputFocus(dpy, w, RevertToParent, serverTime());
        XSync(dpy, False);
        return focusIsIn(w);
    }

    void dropEvents() {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
        }
    }

    // Asks the window manager to activate w and waits, bounded, for the focus to arrive.
    bool focusThroughWindowManager(Window w) {
        // FocusIn on w (or, for a window inside it, its ancestors) tells that the focus came.
        XSelectInput(dpy, w, FocusChangeMask);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = aActive;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;  // source indication: a pager, i.e. on the user's behalf
        ev.xclient.data.l[1] = static_cast<long>(serverTime());
        ev.xclient.data.l[2] = 0;  // no window of this program is active
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy);

        const auto deadline = std::chrono::steady_clock::now() + kFocusWait;
        bool arrived = false;
        for (;;) {
            dropEvents();
            arrived = focusIsIn(w);
            if (arrived)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        }
        XSelectInput(dpy, w, NoEventMask);
        XSync(dpy, False);
        dropEvents();
        return arrived;
    }
};

X11Input::X11Input(const char* displayName, X11Clipboard* clipboard)
    : d_(std::make_unique<Impl>()) {
    d_->clipboard = clipboard;
    Display* dpy = XOpenDisplay(displayName);
    if (!dpy)
        throw std::runtime_error("cannot open the X display");
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(dpy);
        throw std::runtime_error("the X display has no XTEST extension");
    }
    x11::adoptDisplay(dpy);
    d_->dpy = dpy;
    d_->root = DefaultRootWindow(dpy);
    d_->aActive = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    d_->aCheck = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    d_->aStamp = XInternAtom(dpy, "_CORVANTA_TIMESTAMP", False);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    d_->stamp = XCreateWindow(dpy, d_->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                              CWEventMask, &attrs);
    XSync(dpy, False);
}

X11Input::~X11Input() {
    XDestroyWindow(d_->dpy, d_->stamp);
    XSync(d_->dpy, False);
    XCloseDisplay(d_->dpy);
    x11::releaseDisplay(d_->dpy);
}

bool X11Input::restoreFocus(std::uint32_t window) {
    Impl& d = *d_;
    if (window == 0)
        return false;
    const Window w = window;
    XWindowAttributes attrs{};
    {
        x11::ErrorTrap trap(d.dpy);
        if (!XGetWindowAttributes(d.dpy, w, &attrs) || trap.failed())
            return false;  // gone
    }
    const bool viewable = attrs.map_state == IsViewable;
    if (d.windowManagerRuns()) {
        // Under a window manager the focus goes through it (it also raises, de-iconifies and
        // switches desktops); a window manager that does not follow is overruled.
        x11::ErrorTrap trap(d.dpy);
        if (d.focusThroughWindowManager(w))
            return true;
        if (trap.failed())
            return false;  // the window went away meanwhile
        return d.focusDirectly(w, viewable);
    }
    x11::ErrorTrap trap(d.dpy);
    const bool focused = d.focusDirectly(w, viewable);
    return focused && !trap.failed();
}

void X11Input::offerClipboardAsPrimary() {
    if (d_->clipboard)
        d_->clipboard->offerAsPrimary();
}

bool X11Input::sendPasteKeys(const Keystroke& keystroke) {
    Impl& d = *d_;
    const KeySym sym = keysymNamed(keystroke.key);
    const KeyCode key = sym == NoSymbol ? 0 : XKeysymToKeycode(d.dpy, sym);
    if (key == 0)
        return false;
    std::vector<KeyCode> modifiers;
    for (const ModifierKeys& k : kModifierKeys) {
        if (!(keystroke.modifiers & k.bit))
            continue;
        const KeyCode code = firstKeyOf(d.dpy, k.syms);
        if (code == 0)
            return false;
        modifiers.push_back(code);
    }

    // A key still held from the hotkey (Shift of Ctrl+Shift+letter, say) would turn the
    // paste into another shortcut: release every key that sets a modifier and is down.
    char down[32] = {};
    XQueryKeymap(d.dpy, down);
    if (XModifierKeymap* map = XGetModifierMapping(d.dpy)) {
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const KeyCode k = map->modifiermap[i];
            if (k != 0 && (down[k / 8] & (1 << (k % 8)))) {
                XTestFakeKeyEvent(d.dpy, k, False, CurrentTime);
                down[k / 8] = static_cast<char>(down[k / 8] & ~(1 << (k % 8)));
            }
        }
        XFreeModifiermap(map);
    }
    for (KeyCode m : modifiers)
        XTestFakeKeyEvent(d.dpy, m, True, CurrentTime);
    XTestFakeKeyEvent(d.dpy, key, True, CurrentTime);
    XTestFakeKeyEvent(d.dpy, key, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(d.dpy, *it, False, CurrentTime);
    XSync(d.dpy, False);
    return true;
}

}  // namespace corvanta
