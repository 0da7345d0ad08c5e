/*
 * Carries out the program's small X jobs over one Xlib connection, opened by the constructor and
 * closed by the destructor, with its atoms interned once at the start. Sending, focusing, the
 * urgency hint and the window manager check run under an x11::ErrorTrap, because the window they
 * name may be gone. Program messages leave through sendMessage and are recognised by
 * decodeProgramMessage, which filters them with the predicate stored by acceptFromOtherClients.
 */
#include "platform/x11/x11_shell.h"

#include <xcb/xproto.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_properties.h"

namespace corvanta {

struct X11Shell::Impl {
    Display* dpy = nullptr;
    Atom running = None;
    Atom message = None;
    Atom wmCheck = None;
    std::function<bool(std::uint32_t)> accepted;

    // The window named by w's _NET_SUPPORTING_WM_CHECK, or None.
    Window checkWindowOf(Window w) {
        // The id read from the root can be stale, and reading a property of a destroyed window
        // raises BadWindow; that counts as no window.
        x11::ErrorTrap trap(dpy);
        const Window result = x11::windowProperty(dpy, w, wmCheck);
        if (trap.failed())
            return None;
        return result;
    }
};

X11Shell::X11Shell() : d_(std::make_unique<Impl>()) {
    d_->dpy = XOpenDisplay(nullptr);
    // A throw here leaves the constructor unfinished, so the destructor does not run and
    // XCloseDisplay never gets the null pointer.
    if (!d_->dpy)
        throw std::runtime_error("Corvanta cannot open the X display.");
    x11::adoptDisplay(d_->dpy);
    // False creates an atom the server lacks, so the first copy can start, and later copies on
    // that server get the same number.
    d_->running = XInternAtom(d_->dpy, "_CORVANTA_RUNNING", False);
    d_->message = XInternAtom(d_->dpy, "_CORVANTA_MESSAGE", False);
    d_->wmCheck = XInternAtom(d_->dpy, "_NET_SUPPORTING_WM_CHECK", False);
}

X11Shell::~X11Shell() {
    // This must come before XCloseDisplay, which frees the display behind the pointer.
    x11::releaseDisplay(d_->dpy);
    XCloseDisplay(d_->dpy);
}

std::uint32_t X11Shell::runningInstance() {
    return static_cast<std::uint32_t>(XGetSelectionOwner(d_->dpy, d_->running));
}

bool X11Shell::claimRunning(std::uint32_t window) {
    XGrabServer(d_->dpy);
    Window owner = XGetSelectionOwner(d_->dpy, d_->running);
    if (owner == None)
        XSetSelectionOwner(d_->dpy, d_->running, window, CurrentTime);
    XUngrabServer(d_->dpy);
    XSync(d_->dpy, False);
    // The owner is read back instead of assuming success, so a repeated claim by the window that
    // already owns the selection is also true.
    return XGetSelectionOwner(d_->dpy, d_->running) == window;
}

std::uint32_t X11Shell::messageAtom() const {
    return static_cast<std::uint32_t>(d_->message);
}

bool X11Shell::sendMessage(std::uint32_t window, std::uint32_t msg, std::uint32_t wParam,
                           std::uint32_t lParam) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = d_->message;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(msg);
    ev.xclient.data.l[1] = static_cast<long>(wParam);
    ev.xclient.data.l[2] = static_cast<long>(lParam);
    x11::ErrorTrap trap(d_->dpy);
    // With an empty event mask the server delivers to the client that created the window.
    XSendEvent(d_->dpy, window, False, NoEventMask, &ev);
    return !trap.failed();
}

std::string X11Shell::serverVersion() {
    const char* vendor = ServerVendor(d_->dpy);
    return std::string(vendor ? vendor : "") + " " + std::to_string(VendorRelease(d_->dpy));
}

bool X11Shell::windowManagerRunning() {
    const Window w = d_->checkWindowOf(DefaultRootWindow(d_->dpy));
    return w != None && d_->checkWindowOf(w) == w;
}

void X11Shell::focusWindow(std::uint32_t window) {
    x11::ErrorTrap trap(d_->dpy);
    XSetInputFocus(d_->dpy, window, RevertToParent, CurrentTime);
    trap.failed();
}

void X11Shell::setUrgent(std::uint32_t window, bool urgent) {
    x11::ErrorTrap trap(d_->dpy);
    XWMHints* hints = XGetWMHints(d_->dpy, window);
    XWMHints fresh{};
    // XSetWMHints replaces the whole property, so existing hints are edited in place to keep their
    // other fields; a window without hints starts from zeroed ones.
    XWMHints* h = hints ? hints : &fresh;
    if (urgent)
        h->flags |= XUrgencyHint;
    else
        h->flags &= ~XUrgencyHint;
    XSetWMHints(d_->dpy, window, h);
    if (hints)
        XFree(hints);
    trap.failed();
}

std::optional<X11Shell::ProgramMessage> X11Shell::decodeProgramMessage(const void* xcbEvent) const {
    const auto* ev = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // XSendEvent sets the top bit of the type: a client message, 33, arrives as 0xA1, and the mask
    // turns it back into 33.
    if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return std::nullopt;
    const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(ev);
    if (cm->type != messageAtom() || cm->format != 32)
        return std::nullopt;
    const ProgramMessage m{cm->data.data32[0], cm->data.data32[1], cm->data.data32[2]};
    // Without a predicate every message is dropped. The empty ProgramMessage still tells the
    // caller that the event was taken, unlike nullopt.
    if (!d_->accepted || !d_->accepted(m.msg))
        return ProgramMessage{};
    return m;
}

void X11Shell::acceptFromOtherClients(std::function<bool(std::uint32_t)> accepted) {
    d_->accepted = std::move(accepted);
}

void X11Shell::whenConnectionLost(void (*handler)()) {
    x11::setConnectionLostHandler(handler);
}

void X11Shell::claimErrorHandlers() {
    x11::reclaimErrorHandlers();
}

}  // namespace corvanta
