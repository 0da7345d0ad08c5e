// The pointer of help mode: an arrow with a question mark to its right, 32 by 32 pixels,
// black and white, its hot spot at the arrow's tip (7, 4).
#pragma once

#include <QCursor>

namespace corvanta {

inline constexpr int kHelpCursorHotX = 7;
inline constexpr int kHelpCursorHotY = 4;

QCursor helpCursor();

}  // namespace corvanta
