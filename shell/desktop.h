// The desktop as the capture engine sees it: which window is active, its caption and the
// program that owns it.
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

class Desktop {
public:
    virtual ~Desktop() = default;
    // The window that has the user's attention now; nothing when no window is active.
    virtual std::optional<WindowInfo> activeWindow() = 0;
};

}  // namespace corvanta
