// The desktop as the capture engine and the paste see it: which window is active, its
// caption and the program that owns it, and the WM_CLASS that names a window's kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvanta {

struct WindowInfo {
    std::uint32_t id = 0;  // the top-level (client) window
    std::string caption;   // UTF-8, as the window names itself; may be empty
    std::string program;   // file name of the program, without directory; may be empty
};

// A window's WM_CLASS: the instance name and the class name, as the program set them.
struct WindowClass {
    std::string instance;   // "xterm", "gnome-terminal-server"; may be empty
    std::string className;  // "XTerm", "Gnome-terminal"; may be empty

    friend bool operator==(const WindowClass&, const WindowClass&) = default;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // The window that has the user's attention now; nothing when no window is active.
    virtual std::optional<WindowInfo> activeWindow() = 0;
    // The WM_CLASS of a window (a WindowInfo id); both names empty for 0, a window that is
    // gone, or one without the property.
    virtual WindowClass windowClass(std::uint32_t window) = 0;
};

}  // namespace corvanta
