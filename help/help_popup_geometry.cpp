#include "help/help_popup_geometry.h"

namespace corvanta {

HelpPopupLayout LayoutHelpPopup(const std::string& text, int maxWidth, bool hasMore,
                                HelpSize moreSize, const HelpRect& control, HelpSize screen,
                                const MeasureWrappedText& measure) {
    HelpPopupLayout l;
    l.hasMore = hasMore;
    // A text that fits on one line is as wide as it is; a wrapped one keeps the full width.
    const WrappedTextSize measured = measure(text, maxWidth);
    int textWidth = measured.lines <= 1 ? measured.width : maxWidth;
    // The more line is never cut off by a short text.
    if (hasMore && moreSize.width > textWidth)
        textWidth = moreSize.width;
    l.textRect = {0, 0, textWidth + 16, measured.height + 10};

    const int moreHeight = hasMore ? moreSize.height : 0;
    l.paintBox = {l.textRect.right, l.textRect.bottom + (hasMore ? moreHeight + 3 : 0)};
    const int width = l.paintBox.width + kHelpShadow;
    const int height = l.paintBox.height + kHelpShadow;

    int left = control.left - l.textRect.right / 2;
    if (left < 0)
        left = 0;
    if (left + width > screen.width)
        left = screen.width - width - kHelpScreenMargin;
    int top = control.top + 8;
    if (top + height > screen.height)
        top = screen.height - height - kHelpScreenMargin;
    l.window = {left, top, left + width, top + height};

    l.box = {0, 0, l.textRect.right, l.textRect.bottom + moreHeight};
    l.text = {8, 4, l.textRect.right - 8, l.textRect.bottom + 10};
    // The more line ends at the text's right margin, two pixels above the box's bottom.
    l.moreLine = {0, 0, l.text.right, l.box.bottom - 2};
    l.moreHit = {l.moreLine.right - moreSize.width, l.moreLine.bottom - moreSize.height,
                 l.moreLine.right, l.moreLine.bottom};
    if (!hasMore)
        l.moreHit = l.moreLine = {};
    l.shadow = {kHelpShadow, kHelpShadow, width + kHelpShadow, height + kHelpShadow};
    return l;
}

}  // namespace corvanta
