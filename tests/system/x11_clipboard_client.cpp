// A clipboard owner that ends as GTK and Qt programs do, for the system tests and the
// keeper's benchmark. Two modes, each for a number of rounds:
//
//   x11_clipboard_client save [--rounds N] [--bytes N | --text TEXT] [--list]
//     takes CLIPBOARD offering the text as UTF8_STRING, waits until a clipboard manager owns
//     CLIPBOARD_MANAGER, asks it for SAVE_TARGETS (with --list: the list UTF8_STRING in the
//     request's property; without: no property, so every target) and serves its reads until
//     it answers. Prints "saved US" or "refused US" per round (microseconds from the request
//     to the answer), or "timeout".
//
//   x11_clipboard_client leave [--rounds N] [--text TEXT]
//     takes CLIPBOARD with a window of its own, waits until another program has read the
//     text (a capture), then destroys the window and waits for the next owner of CLIPBOARD.
//     Prints "back US" per round (microseconds from the destroy to the new owner's notice),
//     or "timeout".
//
//   x11_clipboard_client keep
//     a clipboard manager of its own: owns CLIPBOARD_MANAGER (prints "owned"), and on each
//     SAVE_TARGETS request reads the clipboard as UTF8_STRING, takes CLIPBOARD with it,
//     answers, and prints "kept TEXT"; runs until it is killed.
//
//   x11_clipboard_client manager
//     prints the targets that the owner of CLIPBOARD_MANAGER offers, one a line; exits 1
//     when nobody owns it.
//
// "owned" is printed once the first round's selection is taken. Each round's text ends in
// the round's number when there is more than one round.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t kGuardNs = std::int64_t{10} * 1000000000;  // a stuck round ends here

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Client {
    Display* dpy = nullptr;
    Window owner = None;
    Window watcher = None;
    Atom clipboard = None, targets = None, utf8 = None, manager = None, saveTargets = None,
         saveProp = None;
    int fixesEvent = 0;
    Atom nullType = None, keptProp = None;
    std::string text;
    bool textRead = false;
    std::optional<XSelectionRequestEvent> saveRequest;  // for the keep mode

    void serve(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        const Atom prop = r.property != None ? r.property : r.target;
        if (r.selection == manager && r.target == saveTargets && r.owner == watcher) {
            saveRequest = r;  // answered once the clipboard is kept
            return;
        }
        if (r.selection == clipboard && r.owner == owner) {
            if (r.target == targets) {
                const long list[] = {static_cast<long>(targets), static_cast<long>(utf8)};
                XChangeProperty(dpy, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list), 2);
                reply.property = prop;
            } else if (r.target == utf8) {
                // Xlib sends a large property with BIG-REQUESTS when the server has it.
                XChangeProperty(dpy, r.requestor, prop, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
                reply.property = prop;
                textRead = true;
            }
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
    }

    // Handles events until stop() holds; false when the guard ran out.
    bool pump(const std::function<bool(const XEvent*)>& stop) {
        const std::int64_t end = monotonicNs() + kGuardNs;
        if (stop(nullptr))
            return true;
        for (;;) {
            while (XPending(dpy) > 0) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == SelectionRequest)
                    serve(ev.xselectionrequest);
                if (stop(&ev))
                    return true;
            }
            if (stop(nullptr))
                return true;
            const std::int64_t left = end - monotonicNs();
            if (left <= 0)
                return false;
            // Conditions of time are looked at every few milliseconds.
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left / 1000000 + 1, 5)));
        }
    }

    // Converts CLIPBOARD to target into `out`; false when it is refused or never comes.
    bool convert(Atom target, std::string& out) {
        XDeleteProperty(dpy, watcher, keptProp);
        XConvertSelection(dpy, clipboard, target, keptProp, watcher, CurrentTime);
        XFlush(dpy);
        Atom answer = None;
        if (!pump([&](const XEvent* e) {
                if (e && e->type == SelectionNotify && e->xselection.requestor == watcher &&
                    e->xselection.selection == clipboard) {
                    answer = e->xselection.property;
                    return true;
                }
                return false;
            }) ||
            answer == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* p = nullptr;
        if (XGetWindowProperty(dpy, watcher, keptProp, 0, 1 << 20, True, AnyPropertyType, &type,
                               &format, &count, &after, &p) != Success ||
            !p)
            return false;
        out.assign(reinterpret_cast<const char*>(p), count);
        XFree(p);
        return true;
    }

    void answerSave(const XSelectionRequestEvent& r, bool kept) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = kept ? r.property : None;
        if (kept)
            XChangeProperty(dpy, r.requestor, r.property, nullType, 32, PropModeReplace, nullptr,
                            0);
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
    }

    bool take() {
        owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, owner, PropertyChangeMask);
        XSetSelectionOwner(dpy, clipboard, owner, CurrentTime);
        textRead = false;
        return XGetSelectionOwner(dpy, clipboard) == owner;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int rounds = 1;
    long bytes = -1;
    bool list = false;
    std::string text = "saved by the client";
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (a == "--bytes" && i + 1 < argc)
            bytes = std::atol(argv[++i]);
        else if (a == "--text" && i + 1 < argc)
            text = argv[++i];
        else if (a == "--list")
            list = true;
        else
            return 2;
    }
    if (bytes >= 0) {
        text.clear();
        for (long n = 0; n < bytes; ++n)
            text.push_back(static_cast<char>('a' + n % 26));
    }

    Client c;
    c.dpy = XOpenDisplay(nullptr);
    if (!c.dpy)
        return 2;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int errorBase = 0;
    if (!XFixesQueryExtension(c.dpy, &c.fixesEvent, &errorBase))
        return 2;
    c.clipboard = XInternAtom(c.dpy, "CLIPBOARD", False);
    c.targets = XInternAtom(c.dpy, "TARGETS", False);
    c.utf8 = XInternAtom(c.dpy, "UTF8_STRING", False);
    c.manager = XInternAtom(c.dpy, "CLIPBOARD_MANAGER", False);
    c.saveTargets = XInternAtom(c.dpy, "SAVE_TARGETS", False);
    c.saveProp = XInternAtom(c.dpy, "_CLIENT_SAVE_TARGETS", False);
    c.nullType = XInternAtom(c.dpy, "NULL", False);
    c.keptProp = XInternAtom(c.dpy, "_CLIENT_KEPT", False);
    c.watcher = XCreateSimpleWindow(c.dpy, DefaultRootWindow(c.dpy), 0, 0, 1, 1, 0, 0, 0);
    XFixesSelectSelectionInput(c.dpy, c.watcher, c.clipboard, XFixesSetSelectionOwnerNotifyMask);

    if (mode == "keep") {
        XSetSelectionOwner(c.dpy, c.manager, c.watcher, CurrentTime);
        if (XGetSelectionOwner(c.dpy, c.manager) != c.watcher)
            return 1;
        std::printf("owned\n");
        std::fflush(stdout);
        for (;;) {
            if (!c.pump([&](const XEvent*) { return c.saveRequest.has_value(); }))
                continue;
            const XSelectionRequestEvent r = *c.saveRequest;
            c.saveRequest.reset();
            std::string kept;
            bool ok = c.convert(c.utf8, kept);
            if (ok) {
                c.text = kept;
                ok = c.take();
            }
            c.answerSave(r, ok);
            std::printf("kept %s\n", ok ? kept.c_str() : "");
            std::fflush(stdout);
        }
    }
    if (mode == "manager") {
        if (XGetSelectionOwner(c.dpy, c.manager) == None)
            return 1;
        XConvertSelection(c.dpy, c.manager, c.targets, c.saveProp, c.watcher, CurrentTime);
        XFlush(c.dpy);
        Atom answer = None;
        if (!c.pump([&](const XEvent* e) {
                if (e && e->type == SelectionNotify && e->xselection.selection == c.manager) {
                    answer = e->xselection.property;
                    return true;
                }
                return false;
            }) ||
            answer == None)
            return 1;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* p = nullptr;
        if (XGetWindowProperty(c.dpy, c.watcher, c.saveProp, 0, 1024, True, XA_ATOM, &type, &format,
                               &count, &after, &p) != Success ||
            !p)
            return 1;
        const auto* atoms = reinterpret_cast<const Atom*>(p);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(c.dpy, atoms[i]);
            std::printf("%s\n", name ? name : "");
            if (name)
                XFree(name);
        }
        XFree(p);
        return 0;
    }

    for (int round = 0; round < rounds; ++round) {
        c.text = rounds > 1 ? text + " " + std::to_string(round) : text;
        if (!c.take())
            return 1;
        if (round == 0) {
            std::printf("owned\n");
            std::fflush(stdout);
        }
        if (mode == "save") {
            if (!c.pump(
                    [&](const XEvent*) { return XGetSelectionOwner(c.dpy, c.manager) != None; })) {
                std::printf("timeout\n");
                return 1;
            }
            XDeleteProperty(c.dpy, c.owner, c.saveProp);
            if (list) {
                const long wanted = static_cast<long>(c.utf8);
                XChangeProperty(c.dpy, c.owner, c.saveProp, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&wanted), 1);
            }
            const std::int64_t t0 = monotonicNs();
            XConvertSelection(c.dpy, c.manager, c.saveTargets, c.saveProp, c.owner, CurrentTime);
            XFlush(c.dpy);
            Atom answer = None;
            const bool done = c.pump([&](const XEvent* e) {
                if (e && e->type == SelectionNotify && e->xselection.selection == c.manager) {
                    answer = e->xselection.property;
                    return true;
                }
                return false;
            });
            const long us = static_cast<long>((monotonicNs() - t0) / 1000);
            if (!done)
                std::printf("timeout\n");
            else
                std::printf("%s %ld\n", answer != None ? "saved" : "refused", us);
            std::fflush(stdout);
            if (!done)
                return 1;
        } else if (mode == "leave") {
            // Read once by the capture; a moment more lets its pass end.
            if (!c.pump([&](const XEvent*) { return c.textRead; })) {
                std::printf("timeout\n");
                return 1;
            }
            const std::int64_t settle = monotonicNs() + 300 * 1000000L;
            c.pump([&](const XEvent*) { return monotonicNs() >= settle; });
            const std::int64_t t0 = monotonicNs();
            XDestroyWindow(c.dpy, c.owner);
            XFlush(c.dpy);
            const bool back = c.pump([&](const XEvent* e) {
                if (!e || e->type != c.fixesEvent + XFixesSelectionNotify)
                    return false;
                const auto* n = reinterpret_cast<const XFixesSelectionNotifyEvent*>(e);
                return n->subtype == XFixesSetSelectionOwnerNotify && n->owner != None;
            });
            const long us = static_cast<long>((monotonicNs() - t0) / 1000);
            if (!back) {
                std::printf("timeout\n");
                return 1;
            }
            std::printf("back %ld\n", us);
            std::fflush(stdout);
        } else {
            return 2;
        }
    }
    XCloseDisplay(c.dpy);
    return 0;
}
