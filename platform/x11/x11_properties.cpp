#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <mutex>

namespace corvanta::x11 {

Window windowProperty(Display* dpy, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* p = nullptr;
    Window result = None;
    if (XGetWindowProperty(dpy, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &p) == Success &&
        p && type == XA_WINDOW && format == 32 && count == 1)
        result = static_cast<Window>(*reinterpret_cast<unsigned long*>(p));
    if (p)
        XFree(p);
    return result;
}

std::optional<std::string> compoundTextToUtf8(Display* dpy, Atom compoundText,
                                              std::string_view bytes) {
    XTextProperty tp;
    // Xlib only reads the value; its type is not const.
    tp.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    tp.encoding = compoundText;
    tp.format = 8;
    tp.nitems = bytes.size();
    char** list = nullptr;
    int count = 0;
    // Xlib's locale layer keeps process-wide state, and the program converts on two threads
    // (window names here, clipboard data on the capture reader's) without XInitThreads.
    static std::mutex localeLayer;
    std::lock_guard lock(localeLayer);
    if (Xutf8TextPropertyToTextList(dpy, &tp, &list, &count) < Success || !list)
        return std::nullopt;
    std::string joined;
    for (int i = 0; i < count; ++i)
        joined += list[i];
    XFreeStringList(list);
    return joined;
}

}  // namespace corvanta::x11
