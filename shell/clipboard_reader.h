// Reads the clipboard for the capture engine away from the program's event loop, so that an
// owner that is slow, silent or sends without end never holds the program up.
#pragma once

#include "store/clipboard_snapshot.h"

namespace corvanta {

class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    // Starts fetching the clipboard's current content as the plan says, in place of any
    // fetch under way or not yet started (only the newest content is read). The snapshot,
    // with the plan's id, is handed to CaptureEngine::captureFetched on the program's thread.
    virtual void fetch(const FetchPlan& plan) = 0;
    // Abandons the fetch under way or not yet started; its snapshot never arrives.
    virtual void abandon() = 0;
};

}  // namespace corvanta
