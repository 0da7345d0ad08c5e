// The PasteKeys port on X11, over a connection of its own: keystrokes through the XTEST
// extension, the focus through the window manager when one runs and directly otherwise, the
// primary selection through the program's clipboard adapter.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/paste_keys.h"

namespace corvanta {

class X11Clipboard;

class X11Input : public PasteKeys {
public:
    // Connects to the named display (nullptr: $DISPLAY). Throws std::runtime_error when
    // there is no display or it lacks the XTEST extension. The clipboard, when given, is the
    // one the program pastes through; it must outlive this object.
    explicit X11Input(const char* displayName = nullptr, X11Clipboard* clipboard = nullptr);
    ~X11Input() override;
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // While a window manager runs (its _NET_SUPPORTING_WM_CHECK window exists), asks it with
    // a _NET_ACTIVE_WINDOW message and waits a little for the focus to arrive, then focuses
    // the window itself if it did not. Without one, focuses the window itself: nothing else
    // would, and _NET_ACTIVE_WINDOW requests go unanswered.
    bool restoreFocus(std::uint32_t window) override;
    // The clipboard adapter takes the PRIMARY selection with its CLIPBOARD offer.
    void offerClipboardAsPrimary() override;
    // Releases every key bound to a modifier (Shift, Control, Alt, Super, AltGr, ...) that
    // is down, then sends the keystroke's modifiers down (Control_L, Shift_L, Alt_L, Super_L,
    // or their right-hand keys when the keyboard lacks the left ones), the key down and up,
    // the modifiers up in reverse order, and waits until the server has taken them. The key
    // is the keysym of that name (tried also with its first letter in upper case: "insert"
    // finds Insert). Nothing is sent when the keyboard has no key for it or a modifier.
    bool sendPasteKeys(const Keystroke& keystroke) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvanta
