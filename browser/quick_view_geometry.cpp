/*
 * Plain arithmetic without state: a panel size, from the functions here or from the constant for
 * text, goes into placeQuickView, which adds the shadow margin before fitting the popup to the
 * screen.
 */
#include "browser/quick_view_geometry.h"

#include "browser/fit_geometry.h"
#include "store/utf8.h"

namespace corvanta {

Extent pictureQuickViewPanel(Extent picture, Extent screen) {
    return fitWithin(picture, {screen.width - kQuickViewShadow, screen.height - kQuickViewShadow});
}

Extent hexDumpQuickViewPanel(int firstLineWidth) {
    return {firstLineWidth + 6, 200};
}

Rect placeQuickView(Point pointer, Extent panel, Extent screen) {
    const int width = panel.width + kQuickViewShadow;
    const int height = panel.height + kQuickViewShadow;
    int left = pointer.x + kQuickViewPointerOffset;
    int top = pointer.y + kQuickViewPointerOffset;
    // On a screen 1000 wide, a pointer at 900 and a panel 300 wide give left 915; 915 + 316 passes
    // 1000, so left becomes 684.
    if (left + width > screen.width)
        left = screen.width - width;
    if (top + height > screen.height)
        top = screen.height - height;
    return {left, top, left + width, top + height};
}

Rect quickViewShadowRect(Extent client) {
    return {kQuickViewShadow, kQuickViewShadow, kQuickViewShadow + client.width,
            kQuickViewShadow + client.height};
}

std::string_view quickViewText(std::string_view text) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    return utf8Prefix(text, kTextQuickViewMaxBytes);
}

}  // namespace corvanta
