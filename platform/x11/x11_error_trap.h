// X protocol errors on the adapters' own connections. Xlib's default handler ends the process
// on any error, but other clients' windows can vanish between two requests (an owner that
// exits, a requestor that closes), so the adapters ignore errors on their connections and use
// a trap where a request's failure matters. Errors on other connections in the process go to
// the handler that was installed before.
#pragma once

#include <X11/Xlib.h>

namespace corvanta::x11 {

// Marks a connection as one whose errors are ignored (or caught by a trap); call once after
// XOpenDisplay and release before XCloseDisplay. A broken adopted connection (the server
// ended) does not end the process as Xlib would: every later request on it fails at once,
// and the handler of setConnectionLostHandler is called.
void adoptDisplay(Display* dpy);
void releaseDisplay(Display* dpy);

// Xlib's error handlers are the process's, not a connection's: another library that opens a
// connection after the adapters (the toolkit's own Xlib connection) may install its own over
// them. This puts the adapters' handlers back in front; the ones found there handle the errors
// of every connection that is not adopted.
void reclaimErrorHandlers();

// Called once, from the thread that noticed, when the first adopted connection breaks. It
// must only hand the news on (a pipe, an atomic flag): Xlib is inside its error handling.
void setConnectionLostHandler(void (*handler)());

// Tells whether a request sent since the trap was made failed.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* dpy);
    // Waits for the server's answer to everything sent so far (one round trip).
    bool failed();

private:
    Display* dpy_;
    unsigned long startSerial_;
};

}  // namespace corvanta::x11
