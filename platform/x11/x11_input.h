// The PasteKeys port on X11, over a connection of its own: keystrokes through the XTEST
// extension, the focus through the window manager when one runs and directly otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/paste_keys.h"

namespace corvanta {

class X11Input : public PasteKeys {
public:
    // Connects to the named display (nullptr: $DISPLAY). Throws std::runtime_error when
    // there is no display or it lacks the XTEST extension.
    explicit X11Input(const char* displayName = nullptr);
    ~X11Input() override;
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // While a window manager runs (its _NET_SUPPORTING_WM_CHECK window exists), asks it with
    // a _NET_ACTIVE_WINDOW message and waits a little for the focus to arrive, then focuses
    // the window itself if it did not. Without one, focuses the window itself: nothing else
    // would, and _NET_ACTIVE_WINDOW requests go unanswered.
    bool restoreFocus(std::uint32_t window) override;
    // Releases every key bound to a modifier (Shift, Control, Alt, Super, AltGr, ...) that
    // is down, then sends Control_L down, v down, v up, Control_L up, and waits until the
    // server has taken them. Nothing is sent when the keyboard has no key for v.
    void sendPasteKeys() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvanta
