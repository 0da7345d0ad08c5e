// The quick view popup that shows an item at full size while the right mouse button is
// held: its panel's size for each kind of view, and where the popup goes so that it stays
// on the screen. The popup is 16 pixels wider and higher than its panel; the margin shows a
// shadow.
#pragma once

#include <cstddef>
#include <string_view>

#include "browser/geometry.h"

namespace corvanta {

// Distance from the mouse pointer to the popup's top left corner, in both directions.
inline constexpr int kQuickViewPointerOffset = 15;
// Width of the shadow margin right of and below the panel.
inline constexpr int kQuickViewShadow = 16;

// The panel of a text quick view.
inline constexpr Extent kTextQuickViewPanel{300, 160};
// A text quick view shows at most this many bytes of the text.
inline constexpr std::size_t kTextQuickViewMaxBytes = 2047;

// A picture's panel is the picture's own size (the panel has a single-line border); a
// picture whose popup would be larger than the screen is scaled down, keeping its aspect,
// so that the popup with its shadow fits the screen.
Extent pictureQuickViewPanel(Extent picture, Extent screen);

// The hex dump's panel: its first line's width in the popup's font plus 6 pixels (6 for a
// dump without lines), 200 pixels high.
Extent hexDumpQuickViewPanel(int firstLineWidth);

// The popup's place and size on the screen for a panel of that size opened at the mouse
// pointer: 15 pixels right of and below it, moved left (up) to end at the screen's right
// (bottom) edge when it would pass it. A popup larger than the screen starts off its left
// (top) edge.
Rect placeQuickView(Point pointer, Extent panel, Extent screen);

// The popup's shadow: the area combined with the checkerboard, from (16,16) to 16 pixels
// right of and below the client area's bottom right corner.
Rect quickViewShadowRect(Extent client);

// The text a text quick view shows: the text up to its first zero byte, at most 2047 bytes,
// never ending inside a UTF-8 sequence.
std::string_view quickViewText(std::string_view text);

}  // namespace corvanta
