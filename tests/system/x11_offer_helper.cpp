// A clipboard owner for the system tests: takes the CLIPBOARD selection on $DISPLAY and offers
// exactly the targets named on the command line, in that order, until another program takes
// the selection or the process is killed.
//
//   x11_offer_helper [--stall | --incr-vanish] TARGET[@TYPE][::FILE] ...
//
// TARGET::FILE offers the file's bytes under TARGET (property type TARGET, or TYPE); a TARGET
// without a file is listed in TARGETS but refused. The TARGETS answer is the list as given.
// --stall answers nothing at all; --incr-vanish starts an INCR transfer for any data request
// and exits at once. "owned" is printed on stdout once the selection is taken.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Target {
    Atom atom;
    Atom type;
    bool hasData;
    std::string data;
};

int fail(const char* what) {
    std::fprintf(stderr, "x11_offer_helper: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool stall = false, incrVanish = false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return fail("cannot open display");
    std::vector<Target> targets;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--stall") {
            stall = true;
            continue;
        }
        if (arg == "--incr-vanish") {
            incrVanish = true;
            continue;
        }
        Target t{None, None, false, {}};
        const auto sep = arg.find("::");
        std::string name = arg.substr(0, sep);
        if (sep != std::string::npos) {
            std::ifstream in(arg.substr(sep + 2), std::ios::binary);
            if (!in)
                return fail("cannot read a data file");
            t.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            t.hasData = true;
        }
        const auto at = name.find('@');
        t.atom = XInternAtom(dpy, name.substr(0, at).c_str(), False);
        t.type =
            at == std::string::npos ? t.atom : XInternAtom(dpy, name.substr(at + 1).c_str(), False);
        targets.push_back(t);
    }

    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom targetsAtom = XInternAtom(dpy, "TARGETS", False);
    const Atom incr = XInternAtom(dpy, "INCR", False);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window win = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWEventMask, &attrs);
    // A timestamp for the ownership, from a property change on our window.
    XChangeProperty(dpy, win, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("offer"), 5);
    XEvent ev;
    do {
        XNextEvent(dpy, &ev);
    } while (ev.type != PropertyNotify);
    XSetSelectionOwner(dpy, clipboard, win, ev.xproperty.time);
    if (XGetSelectionOwner(dpy, clipboard) != win)
        return fail("could not take the clipboard");
    std::printf("owned\n");
    std::fflush(stdout);

    for (;;) {
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionClear)
            break;
        if (ev.type != SelectionRequest || stall)
            continue;
        const XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        if (r.target == targetsAtom) {
            std::vector<long> list;
            for (const auto& t : targets)
                list.push_back(static_cast<long>(t.atom));
            XChangeProperty(dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
            reply.property = r.property;
        } else {
            for (const auto& t : targets) {
                if (t.atom != r.target || !t.hasData)
                    continue;
                if (incrVanish) {
                    const long size = static_cast<long>(t.data.size());
                    XChangeProperty(dpy, r.requestor, r.property, incr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                } else {
                    XChangeProperty(dpy, r.requestor, r.property, t.type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(t.data.data()),
                                    static_cast<int>(t.data.size()));
                }
                reply.property = r.property;
                break;
            }
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(dpy, False);
        if (incrVanish && reply.property != None && r.target != targetsAtom)
            break;
    }
    XCloseDisplay(dpy);
    return 0;
}
