// The Desktop port on X11, over a connection of its own.
#pragma once

#include <memory>

#include "shell/desktop.h"

namespace corvanta {

class X11Desktop : public Desktop {
public:
    // Connects to the named display (nullptr: $DISPLAY). Throws std::runtime_error when
    // there is no display.
    explicit X11Desktop(const char* displayName = nullptr);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The active window is the window manager's _NET_ACTIVE_WINDOW while a window manager
    // runs, else the top-level window that holds the input focus; under a reparenting window
    // manager the client window inside the frame. Its caption is _NET_WM_NAME, else WM_NAME;
    // its program the executable of the process that _NET_WM_PID names, else of the process
    // that the X server knows as the window's client, else the WM_CLASS instance name.
    std::optional<WindowInfo> activeWindow() override;
    // WM_CLASS of the window, read with an error trap: a window that is gone gives empty names.
    WindowClass windowClass(std::uint32_t window) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvanta
