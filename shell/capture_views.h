// The views of the main window that a capture pass refreshes after it, one call per page
// that had a capture attempt.
#pragma once

#include <string>

namespace corvanta {

class CaptureViews {
public:
    virtual ~CaptureViews() = default;
    virtual void repaintMetafileGrid() = 0;
    virtual void repaintBitmapGrid() = 0;
    virtual void fillTextList() = 0;
    virtual void rebuildFormatCombo() = 0;
    // The main window's status line: why the last capture could not store an item, or
    // nothing (an empty line) once an item file was written again.
    virtual void showCaptureStatus(const std::string& line) = 0;
};

}  // namespace corvanta
