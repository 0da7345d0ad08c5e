// The messages the hook library posts to the program's main window.
#pragma once

#include <cstdint>

namespace corvanta::hook {

// Calls the main window up (Ctrl+0, or a right click on a control-menu box).
inline constexpr std::uint32_t UM_ACTIVATE = 1025;
// Pastes the item that carries the shortcut letter in wParam.
inline constexpr std::uint32_t UM_HOTKEY = 1026;

struct PostedMessage {
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;

    bool operator==(const PostedMessage&) const = default;
};

// What a hook does with one input event: pass it on or withhold it from the application, and
// at most one message to post to the main window.
struct HookDecision {
    bool withhold = false;
    bool post = false;
    PostedMessage message;

    bool operator==(const HookDecision&) const = default;
};

}  // namespace corvanta::hook
