// The program's own uses of the X server besides the clipboard and the desktop adapters: the
// running-copy mark, program messages between copies, the multi-capture window's attention
// cue and the input focus when no window manager hands it out. One connection of its own,
// kept open for the whole run (the running-copy mark ends with it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvanta {

class X11Shell {
public:
    // Connects to $DISPLAY; throws std::runtime_error when there is no display.
    X11Shell();
    ~X11Shell();
    X11Shell(const X11Shell&) = delete;
    X11Shell& operator=(const X11Shell&) = delete;

    // The main window of the copy that runs on this display (the owner of the selection
    // _CORVANTA_RUNNING), or 0.
    std::uint32_t runningInstance();
    // Marks window as the running copy's main window, unless another copy was first (the
    // test and the claim run under a server grab). False when another copy runs.
    bool claimRunning(std::uint32_t window);

    // The atom of the program messages (_CORVANTA_MESSAGE).
    std::uint32_t messageAtom() const;
    // Sends msg, wParam, lParam as a _CORVANTA_MESSAGE client message to window. False when
    // the window does not exist (any more).
    bool sendMessage(std::uint32_t window, std::uint32_t msg, std::uint32_t wParam,
                     std::uint32_t lParam);

    // The X server's vendor and release number, as the about box names it.
    std::string serverVersion();
    // Whether a window manager runs now: the root's _NET_SUPPORTING_WM_CHECK names a window
    // that names itself (a window manager that ended leaves the root's property behind).
    bool windowManagerRunning();
    // Gives the input focus to a viewable window; errors are ignored.
    void focusWindow(std::uint32_t window);
    // Sets or clears the urgency hint of a window's WM_HINTS.
    void setUrgent(std::uint32_t window, bool urgent);

    struct ProgramMessage {
        std::uint32_t msg = 0, wParam = 0, lParam = 0;
    };
    // Which program messages other X clients may send; by default none. Every program
    // message that reaches a window through the X server comes from some client, and any
    // client can send one to any window.
    void acceptFromOtherClients(std::function<bool(std::uint32_t msg)> accepted);
    // The program message carried by a native event of the toolkit's X connection (an
    // xcb_generic_event_t), or nothing when it is another event. A message that other
    // clients may not send is taken and dropped: it comes back as message 0, which means
    // nothing.
    std::optional<ProgramMessage> decodeProgramMessage(const void* xcbEvent) const;

    // handler is called once when the first of the program's own X connections breaks (the
    // server ended or the link to it): from whichever thread noticed, while Xlib handles the
    // error, so it must only hand the news on. The process is not ended by Xlib then.
    static void whenConnectionLost(void (*handler)());
    // Puts the adapters' Xlib error handlers back in front, after a connection opened later by
    // another library (the toolkit's) installed its own; call on the UI thread once both are
    // open. The handlers found there keep handling the other connections' errors.
    static void claimErrorHandlers();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvanta
