// A clipboard owner that behaves badly, for the system tests of slow and hostile owners. It
// takes the CLIPBOARD selection on $DISPLAY, prints "owned" on stdout, and writes what it does
// into the log file, one line each, flushed at once:
//
//   x11_hostile_owner LOG --silent TARGET...     lists the targets, answers no data request
//                                                ("request TARGET" for each one)
//   x11_hostile_owner LOG --drip PARTS           UTF8_STRING through INCR, 1000 bytes a part,
//                                                each piece 1.5 s after the requestor asked
//                                                for it ("part N"; "done" after the last)
//   x11_hostile_owner LOG --incr ANNOUNCED SIZE  UTF8_STRING through INCR as fast as the
//                                                requestor reads, announcing ANNOUNCED bytes
//                                                ("announce ANNOUNCED") and sending SIZE
//                                                ("sent TOTAL" per part)
//
// The bytes of an INCR transfer are the 62 letters and digits of kPattern over and over,
// counted from the transfer's first byte, so that a reader can check every byte's place.
//   x11_hostile_owner LOG --storm SECONDS        takes the clipboard again 1000 times a
//                                                second with new text ("storm N"), then
//                                                offers "storm final" and dots, 2000 bytes
//                                                in all, and logs "done"
//
// It serves until another program takes the selection (not in a storm) or it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

FILE* logFile = nullptr;
// The text that ends a storm: "storm final" and dots, long enough for an item file.
constexpr std::size_t kFinalSize = 2000;
// Byte k of an INCR transfer is kPattern[k % 62].
constexpr char kPattern[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kPatternSize = sizeof kPattern - 1;

void log(const std::string& line) {
    std::fprintf(logFile, "%s\n", line.c_str());
    std::fflush(logFile);
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // requestors may vanish in the middle of a transfer
}

struct Transfer {
    Window requestor;
    Atom property;
    std::size_t sent = 0;
    bool due = false;           // the requestor asked for the next part
    Clock::time_point dueAt{};  // when the part goes out (drip)
    bool finished = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    logFile = std::fopen(argv[1], "w");
    if (!logFile)
        return 2;
    const std::string mode = argv[2];
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 2;
    XSetErrorHandler(ignoreErrors);

    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom targetsAtom = XInternAtom(dpy, "TARGETS", False);
    const Atom incr = XInternAtom(dpy, "INCR", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    std::vector<Atom> offered;
    long dripParts = 0, stormSeconds = 0;
    std::size_t announced = 0, size = 0;
    if (mode == "--silent") {
        for (int i = 3; i < argc; ++i)
            offered.push_back(XInternAtom(dpy, argv[i], False));
    } else if (mode == "--drip" && argc == 4) {
        dripParts = std::atol(argv[3]);
        offered.push_back(utf8);
        announced = size = static_cast<std::size_t>(dripParts) * 1000;
    } else if (mode == "--incr" && argc == 5) {
        announced = std::strtoull(argv[3], nullptr, 10);
        size = std::strtoull(argv[4], nullptr, 10);
        offered.push_back(utf8);
    } else if (mode == "--storm" && argc == 4) {
        stormSeconds = std::atol(argv[3]);
        offered.push_back(utf8);
    } else {
        return 2;
    }
    const std::size_t partSize =
        mode == "--drip" ? 1000 : std::size_t(XMaxRequestSize(dpy)) * 4 - 256;

    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    const Window win = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, InputOnly,
                                     CopyFromParent, CWEventMask, &attrs);
    XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
    if (XGetSelectionOwner(dpy, clipboard) != win)
        return 2;
    std::printf("owned\n");
    std::fflush(stdout);

    std::string text = "storm 0";
    std::vector<Transfer> transfers;
    // A part from transfer offset k starts at filler[k % kPatternSize].
    std::string filler;
    while (filler.size() < partSize + kPatternSize)
        filler += kPattern;

    auto serve = [&](const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        const Atom prop = r.property != None ? r.property : r.target;
        if (r.target == targetsAtom) {
            std::vector<long> list{long(targetsAtom)};
            for (Atom a : offered)
                list.push_back(long(a));
            XChangeProperty(dpy, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            reply.property = prop;
        } else if (mode == "--silent") {
            char* name = XGetAtomName(dpy, r.target);
            log(std::string("request ") + (name ? name : "?"));
            if (name)
                XFree(name);
            return;  // never answered
        } else if (r.target == utf8 && mode == "--storm") {
            XChangeProperty(dpy, r.requestor, prop, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
            reply.property = prop;
        } else if (r.target == utf8) {
            log("announce " + std::to_string(announced));
            XSelectInput(dpy, r.requestor, PropertyChangeMask | StructureNotifyMask);
            const long n = long(announced);
            XChangeProperty(dpy, r.requestor, prop, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&n), 1);
            transfers.push_back(Transfer{r.requestor, prop});
            reply.property = prop;
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
    };

    auto sendPart = [&](Transfer& t) {
        const std::size_t n = std::min(partSize, size - t.sent);
        XChangeProperty(
            dpy, t.requestor, t.property, utf8, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(filler.data() + t.sent % kPatternSize), int(n));
        t.sent += n;
        t.due = false;
        if (n == 0) {
            t.finished = true;
            if (mode == "--drip")
                log("done");
        } else if (mode == "--drip") {
            log("part " + std::to_string(t.sent / 1000));
        } else {
            log("sent " + std::to_string(t.sent));
        }
        XFlush(dpy);
    };

    const auto stormEnd = Clock::now() + std::chrono::seconds(stormSeconds);
    long stormCount = 0;
    bool storming = mode == "--storm";
    auto nextChange = Clock::now();
    for (;;) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == SelectionClear && !storming)
                return 0;
            if (ev.type == SelectionRequest) {
                serve(ev.xselectionrequest);
            } else if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
                for (Transfer& t : transfers) {
                    if (t.requestor == ev.xproperty.window && t.property == ev.xproperty.atom &&
                        !t.finished) {
                        t.due = true;
                        t.dueAt =
                            Clock::now() + std::chrono::milliseconds(mode == "--drip" ? 1500 : 0);
                    }
                }
            }
        }
        const auto now = Clock::now();
        for (Transfer& t : transfers)
            if (t.due && now >= t.dueAt)
                sendPart(t);
        if (storming && now >= nextChange) {
            if (now >= stormEnd) {
                storming = false;
                text = "storm final";
                text.resize(kFinalSize, '.');
            } else {
                text = "storm " + std::to_string(++stormCount);
            }
            XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
            XFlush(dpy);
            if (!storming)
                log("done");
            nextChange += std::chrono::milliseconds(1);
        }
        int wait = -1;
        auto waitUntil = [&](Clock::time_point when) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now);
            const int left = int(std::max<long long>(0, ms.count()));
            wait = wait < 0 ? left : std::min(wait, left);
        };
        for (const Transfer& t : transfers)
            if (t.due)
                waitUntil(t.dueAt);
        if (storming)
            waitUntil(nextChange);
        // Xlib may have read events into its queue after the last XPending (a flush that
        // waits for the server reads what came in meanwhile): those are served first, as
        // the socket would not wake the poll for them.
        if (XQLength(dpy) > 0)
            continue;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, wait);
    }
}
