#include "platform/x11/x11_error_trap.h"

#include <map>
#include <mutex>
#include <set>

namespace corvanta::x11 {

namespace {

struct Registry {
    std::mutex mutex;
    // Adopted connections and the serial of the last failed request on each.
    std::map<Display*, unsigned long> lastError;
    // Released connections, which may still break while they are being closed.
    std::set<Display*> released;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIo = nullptr;
    bool installed = false;
    void (*onLost)() = nullptr;
    bool lost = false;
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

// Xlib calls the I/O error handler and then the connection's exit handler. For an adopted
// connection both return, and Xlib marks the connection dead instead of ending the process.
int handleIoError(Display* dpy) {
    Registry& r = registry();
    XIOErrorHandler previous;
    {
        std::lock_guard lock(r.mutex);
        if (r.lastError.count(dpy) != 0 || r.released.count(dpy) != 0)
            return 0;
        previous = r.previousIo;
    }
    return previous ? previous(dpy) : 0;
}

void connectionLost(Display*, void*) {
    Registry& r = registry();
    void (*onLost)() = nullptr;
    {
        std::lock_guard lock(r.mutex);
        if (!r.lost)
            onLost = r.onLost;
        r.lost = true;
    }
    if (onLost)
        onLost();
}

}  // namespace

void adoptDisplay(Display* dpy) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.installed) {
        r.previous = XSetErrorHandler(handleError);
        r.previousIo = XSetIOErrorHandler(handleIoError);
        r.installed = true;
    }
    r.lastError[dpy] = 0;
    r.released.erase(dpy);
    XSetIOErrorExitHandler(dpy, connectionLost, nullptr);
}

void reclaimErrorHandlers() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.installed)
        return;
    if (XErrorHandler found = XSetErrorHandler(handleError); found != handleError)
        r.previous = found;
    if (XIOErrorHandler found = XSetIOErrorHandler(handleIoError); found != handleIoError)
        r.previousIo = found;
}

void setConnectionLostHandler(void (*handler)()) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.onLost = handler;
}

void releaseDisplay(Display* dpy) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.lastError.erase(dpy);
    r.released.insert(dpy);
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
