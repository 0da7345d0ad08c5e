/*
 * Computes positions inside a thumbnail cell from sizes passed in; it keeps no state and draws
 * nothing. Pictures and the error text are laid out in the inner cell, nicknames in the whole
 * cell.
 */
#include "browser/cell_geometry.h"

#include <cmath>

namespace corvanta {

Rect innerCell(const Rect& cell) {
    return {cell.Left + kCellMargin, cell.Top + kCellMargin, cell.Right - kCellMargin,
            cell.Bottom - kCellMargin};
}

Point nicknameTextOrigin(const Rect& cell, int textWidth, int fontHeight) {
    int left = cell.Left;
    if (cell.Left + textWidth < cell.Right)
        left += (cell.Right - cell.Left - textWidth) / 2;
    // A negative fontHeight raises the text above the middle: a cell from 0 to 100 with height -12
    // gives 50 - 6 = 44.
    return {left, cell.Top + (cell.Bottom - cell.Top) / 2 + fontHeight / 2};
}

Point fileErrorTextOrigin(const Rect& cell, int fontHeight) {
    const Rect r = innerCell(cell);
    return {r.Left, r.Top + (r.Bottom - r.Top) / 2 + fontHeight / 2};
}

PicturePlacement placePicture(const Rect& cell, Extent picture) {
    Rect r = innerCell(cell);
    const int w = r.width();
    const int h = r.height();
    if (picture.width <= w && picture.height <= h) {
        // The + 1 puts an odd spare pixel on the left: 37 spare pixels split into 19 and 18.
        const int left = r.Left + (w - picture.width + 1) / 2;
        const int top = r.Top + (h - picture.height + 1) / 2;
        return {{left, top, left + picture.width, top + picture.height}, false};
    }
    // A picture without height counts as infinitely wide, one without width as infinitely
    // narrow; neither divides by zero.
    const bool wide = picture.height <= 0 || picture.width > picture.height;
    if (wide) {
        const long newH =
            picture.height <= 0
                ? 0
                : std::lround(h / (static_cast<double>(picture.width) / picture.height));
        // In an 88 by 88 inner cell, a 200 by 100 picture gets height 44 and moves down 22.
        r.Top += (h - static_cast<int>(newH) + 1) / 2;
        r.Bottom = r.Top + static_cast<int>(newH);
    } else {
        // Likewise, 50 by 200 gets width 22 and moves right 33.
        const long newW = std::lround(w * (static_cast<double>(picture.width) / picture.height));
        r.Left += (w - static_cast<int>(newW) + 1) / 2;
        r.Right = r.Left + static_cast<int>(newW);
    }
    return {r, true};
}

}  // namespace corvanta
