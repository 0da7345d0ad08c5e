// The mouse side of the hook library: a right-button press on a window's control-menu box
// calls the main window up and is withheld from the window.
#pragma once

#include <cstdint>
#include <optional>

#include "hooklib/hook_messages.h"

namespace corvanta::hook {

// A rectangle in root (screen) coordinates.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The widths of a window manager's frame around its client: left, right, top, bottom.
struct FrameExtents {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
};

// The control-menu box is the left end of the frame's title bar: a square as high as the
// frame's top extent at the frame's top-left corner, cut to the frame. A frame without
// extents (or without a top extent) has no box.
bool inControlMenuBox(const ScreenRect& frame, const std::optional<FrameExtents>& extents,
                      std::int32_t pointerX, std::int32_t pointerY);

enum class MouseButton { Left, Middle, Right, Other };

struct MouseEvent {
    MouseButton button = MouseButton::Left;
    bool press = true;
    bool onControlMenuBox = false;
};

// activeWindow is the window that is active at the moment of the event; it is reported
// with the activation.
HookDecision decideMouse(const MouseEvent& event, std::uint32_t activeWindow);

}  // namespace corvanta::hook
