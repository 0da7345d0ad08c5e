// What a paste needs of the desktop once the clipboard holds the item: the focus back on the
// window the user worked in, the item also on the primary selection when the keystroke
// pastes that one, then the paste keystroke into the window.
#pragma once

#include <cstdint>

#include "shell/paste_keystroke.h"

namespace corvanta {

class PasteKeys {
public:
    virtual ~PasteKeys() = default;
    // Gives the input focus back to the window that was active when the main window was
    // called up (a WindowInfo id). True when the window has the focus afterwards; false
    // for 0, a window that is gone, or one that could not be focused.
    virtual bool restoreFocus(std::uint32_t window) = 0;
    // Offers what the program has put on the clipboard also as the primary selection, until
    // another program takes that one. Nothing happens when the program's offer is no longer
    // the clipboard.
    virtual void offerClipboardAsPrimary() = 0;
    // Types the keystroke into whichever window has the focus: its modifiers down, the key
    // down and up, the modifiers up in reverse order. Modifier keys still held down (from
    // the hotkey that called the main window up) are released first, so that the window
    // sees the keystroke alone. False, and nothing sent, when the keyboard has no key of
    // that name.
    virtual bool sendPasteKeys(const Keystroke& keystroke) = 0;
};

}  // namespace corvanta
