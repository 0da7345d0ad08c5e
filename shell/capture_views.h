// The views of the main window that a capture pass refreshes after it, one call per page
// that had a capture attempt.
#pragma once

namespace corvanta {

class CaptureViews {
public:
    virtual ~CaptureViews() = default;
    virtual void repaintMetafileGrid() = 0;
    virtual void repaintBitmapGrid() = 0;
    virtual void fillTextList() = 0;
    virtual void rebuildFormatCombo() = 0;
};

}  // namespace corvanta
