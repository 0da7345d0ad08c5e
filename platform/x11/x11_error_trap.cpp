#include "platform/x11/x11_error_trap.h"

#include <map>
#include <mutex>

namespace corvanta::x11 {

namespace {

struct Registry {
    std::mutex mutex;
    // Adopted connections and the serial of the last failed request on each.
    std::map<Display*, unsigned long> lastError;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

int handleError(Display* dpy, XErrorEvent* e) {
    Registry& r = registry();
    XErrorHandler previous;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.lastError.find(dpy);
        if (it != r.lastError.end()) {
            it->second = e->serial;
            return 0;
        }
        previous = r.previous;
    }
    return previous ? previous(dpy, e) : 0;
}

}  // namespace

void adoptDisplay(Display* dpy) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.installed) {
        r.previous = XSetErrorHandler(handleError);
        r.installed = true;
    }
    r.lastError[dpy] = 0;
}

void releaseDisplay(Display* dpy) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.lastError.erase(dpy);
}

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy), startSerial_(NextRequest(dpy)) {}

bool ErrorTrap::failed() {
    XSync(dpy_, False);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.lastError.find(dpy_);
    return it != r.lastError.end() && it->second >= startSerial_;
}

}  // namespace corvanta::x11
