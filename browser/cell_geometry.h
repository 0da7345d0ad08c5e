// Where a picture item's thumbnail cell puts its picture or its text. The caller measures
// texts and loads the picture; these functions do the arithmetic (integer divisions
// truncate toward zero, as the cell layout has always done).
#pragma once

#include "browser/geometry.h"

namespace corvanta {

// Space kept free around a thumbnail on every side of its cell.
inline constexpr int kCellMargin = 6;

// The cell rectangle shrunk by kCellMargin on every side.
Rect innerCell(const Rect& cell);

// Origin of a picture's nickname, drawn in bold instead of its thumbnail: centred
// horizontally when it fits (else at the cell's left edge), and vertically by half the
// font's height value (negative for a character height). textWidth is the nickname's width
// in the bold font.
Point nicknameTextOrigin(const Rect& cell, int textWidth, int fontHeight);

// Origin of the red "File Error" drawn when the picture cannot be loaded: the inner cell's
// left edge, centred vertically as the nickname is.
Point fileErrorTextOrigin(const Rect& cell, int fontHeight);

inline constexpr const char* kFileErrorText = "File Error";

struct PicturePlacement {
    Rect target;     // where the picture goes
    bool stretched;  // false: drawn at its own size with its top left at target's
};

// A picture that fits the inner cell is drawn unscaled and centred. A larger one is
// stretched: a wide one (width / height > 1) over the inner cell's full width and a height
// of H / ratio, a tall or square one over the full height and a width of W * ratio; both
// rounded to the nearest integer (halves away from zero) and centred.
PicturePlacement placePicture(const Rect& cell, Extent picture);

}  // namespace corvanta
