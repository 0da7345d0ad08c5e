/*
 * Tests whether the pointer lies in the square at a frame's top-left corner, and turns a right
 * press there into a withheld event plus UM_ACTIVATE.
 */
#include "hooklib/mouse_decision.h"

#include <algorithm>

namespace corvanta::hook {

bool inControlMenuBox(const ScreenRect& frame, const std::optional<FrameExtents>& extents,
                      std::int32_t pointerX, std::int32_t pointerY) {
    if (!extents || extents->top == 0)
        return false;
    // 64-bit arithmetic: a frame may lie partly off screen, and no sum may wrap.
    const std::int64_t side = extents->top;
    const std::int64_t width = std::min<std::int64_t>(side, frame.width);
    const std::int64_t height = std::min<std::int64_t>(side, frame.height);
    const std::int64_t dx = std::int64_t{pointerX} - frame.x;
    const std::int64_t dy = std::int64_t{pointerY} - frame.y;
    // The far edges are excluded: with top 20 and a wide frame at x = -5, pointer x 14 hits (dx
    // 19) and 15 misses.
    return dx >= 0 && dx < width && dy >= 0 && dy < height;
}

HookDecision decideMouse(const MouseEvent& event, std::uint32_t activeWindow) {
    HookDecision decision;
    if (event.button == MouseButton::Right && event.press && event.onControlMenuBox) {
        decision.withhold = true;
        decision.post = true;
        decision.message = {UM_ACTIVATE, activeWindow, 0};
    }
    // Other events keep the default decision: passed on, nothing posted.
    return decision;
}

}  // namespace corvanta::hook
