// Puts every format of one clip on the clipboard in capture order (FormatIndex 0, 1, ...),
// whichever pages and categories its items sit in.
#pragma once

#include "store/clip_store.h"

namespace corvanta {

void pasteAllFormats(ClipStore& store, double captureTime, Clipboard& clipboard);

}  // namespace corvanta
