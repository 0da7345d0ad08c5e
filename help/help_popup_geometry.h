// The layout of the help popup: the text's box measured at the popup's width limit, the more
// line at its bottom right, the 6-pixel shadow, and where the popup lies on the screen.
#pragma once

#include <functional>
#include <string>

namespace corvanta {

// Rectangles whose right and bottom edges lie just outside them.
struct HelpRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const HelpRect&) const = default;
};

struct HelpSize {
    int width = 0;
    int height = 0;
    bool operator==(const HelpSize&) const = default;
};

// A text word-wrapped at a width: the widest line's width, the height of all lines, and the
// number of lines.
struct WrappedTextSize {
    int width = 0;
    int height = 0;
    int lines = 1;
};
using MeasureWrappedText = std::function<WrappedTextSize(const std::string& text, int maxWidth)>;

inline constexpr int kHelpShadow = 6;         // the shadow's width right of and below the box
inline constexpr int kHelpScreenMargin = 10;  // a popup pushed back from a screen edge

struct HelpPopupLayout {
    HelpRect textRect;  // the text's box with its margins, from 0,0
    HelpSize paintBox;  // what the popup draws on: the box and the more line
    HelpRect window;    // the popup window on the screen (paint box plus the shadow)
    HelpRect box;       // the bordered box, in the window
    HelpRect text;      // where the text is drawn word-wrapped
    bool hasMore = false;
    HelpRect moreLine;  // the more line is drawn on one line at this rectangle's bottom right
    HelpRect moreHit;   // a left click here opens the help topic
    HelpRect shadow;    // the checkerboard darkens this rectangle of what lies behind
};

// The popup for text next to control (screen coordinates, the screen from 0,0). moreSize is
// the size of the more line's text, used when hasMore.
HelpPopupLayout LayoutHelpPopup(const std::string& text, int maxWidth, bool hasMore,
                                HelpSize moreSize, const HelpRect& control, HelpSize screen,
                                const MeasureWrappedText& measure);

}  // namespace corvanta
