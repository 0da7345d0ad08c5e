/*
 * Works out the enabled commands afresh from a snapshot of the views, starting with everything
 * off. The page decides the buttons, the menu items copy them, and the outline's focus decides the
 * category commands.
 */
#include "browser/commands.h"

#include "browser/thumbnail_grid.h"

namespace corvanta {

void SetItemCommands(CommandStates& s, bool on) {
    s.bbZoom = on;
    s.bbPrint = on;
    s.bbInfo = on;
    s.bbNickname = on;
    s.bbViewClipBoard = on;
    s.bbPasteAllToApp = on;
    s.bbPasteOnly = on;
    s.bbSaveItem = on;
    s.bbDelete = on;
}

CommandStates UpdatePageCommands(int page, const CommandInputs& in) {
    CommandStates s;
    switch (page) {
        case 0:
            s.bbFind = true;
            s.bbFindNext = !in.LastFindText.empty();
            SetItemCommands(s, in.TextListHasSelection);
            break;
        case 1:
        case 2: {
            const GridCommandInput& grid = page == 1 ? in.BitMapGrid : in.MetaFileGrid;
            // The focused cell can lie past the last item, so the count is needed too: with 4
            // items, row 1, column 2 is cell 5 and empty.
            SetItemCommands(s, cellHoldsItem(grid.focusedCellIndex, grid.itemCount));
            break;
        }
        case 3:
            // General items cannot be edited, printed or shown in the system's viewer, and
            // Find searches text only.
            SetItemCommands(s, in.OthersListHasSelection);
            // These must follow SetItemCommands, which would switch them on again.
            s.bbZoom = false;
            s.bbPrint = false;
            s.bbViewClipBoard = false;
            break;
        default:
            break;
    }

    // Copied after the switch so that page 3's exceptions reach the menu as well: mEditItem is off
    // there because bbZoom is.
    s.mNickname = s.bbNickname;
    s.mEditItem = s.bbZoom;
    s.mViewClipboard = s.bbViewClipBoard;
    s.mPasteAllToApp = s.bbPasteAllToApp;
    s.mPasteOnly = s.bbPasteOnly;
    s.mDelete = s.bbDelete;
    s.mDelThis = s.bbDelete;
    s.mDelOther = s.bbDelete;
    s.mSaveItem = s.bbSaveItem;
    s.mPrint = s.bbPrint;
    s.mInfo = s.bbInfo;
    s.mFind = s.bbFind;
    s.mFindNext = s.bbFindNext;

    if (in.OutlineFocused) {
        s.mClearCategoryThis = in.OutlineSelectedNode > 0;
        s.mClearCategoryAll = in.OutlineSelectedNode > 0;
        // Node 1, the Active List, cannot be deleted.
        s.mDeleteCategory = in.OutlineSelectedNode > 1;
    }
    return s;
}

}  // namespace corvanta
