// What a paste needs of the desktop once the clipboard holds the item: the focus back on the
// window the user worked in, then the paste keystroke into it.
#pragma once

#include <cstdint>

namespace corvanta {

class PasteKeys {
public:
    virtual ~PasteKeys() = default;
    // Gives the input focus back to the window that was active when the main window was
    // called up (a WindowInfo id). True when the window has the focus afterwards; false
    // for 0, a window that is gone, or one that could not be focused.
    virtual bool restoreFocus(std::uint32_t window) = 0;
    // Sends Ctrl down, V down, V up, Ctrl up to whichever window has the focus. Modifier
    // keys still held down (from the hotkey that called the main window up) are released
    // first, so that the window sees a plain Ctrl+V.
    virtual void sendPasteKeys() = 0;
};

}  // namespace corvanta
