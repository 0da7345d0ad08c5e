// Which of the main window's commands are enabled, from what its views show. Members are
// named after the toolbar buttons and menu items they drive. Commands not listed here (the
// application, hide, capture and help buttons, and every other menu item) are always
// enabled.
#pragma once

#include <cstddef>
#include <string>

namespace corvanta {

struct GridCommandInput {
    int focusedCellIndex = 0;   // row * 3 + column of the grid's focused cell
    std::size_t itemCount = 0;  // items in the list the grid shows
};

// What the enabling depends on.
struct CommandInputs {
    bool TextListHasSelection = false;
    std::string LastFindText;  // empty until a Find was made
    GridCommandInput BitMapGrid;
    GridCommandInput MetaFileGrid;
    bool OthersListHasSelection = false;
    // Whether the window's focused control is one of the four outlines, and that outline's
    // selected node number (0 = none).
    bool OutlineFocused = false;
    int OutlineSelectedNode = 0;
};

struct CommandStates {
    // The nine item buttons, switched together by the page's selection.
    bool bbZoom = false;
    bool bbPrint = false;
    bool bbInfo = false;
    bool bbNickname = false;
    bool bbViewClipBoard = false;
    bool bbPasteAllToApp = false;
    bool bbPasteOnly = false;
    bool bbSaveItem = false;
    bool bbDelete = false;
    bool bbFind = false;
    bool bbFindNext = false;
    // Menu items that follow the buttons.
    bool mNickname = false;
    bool mEditItem = false;
    bool mViewClipboard = false;
    bool mPasteAllToApp = false;
    bool mPasteOnly = false;
    bool mDelete = false;
    bool mDelThis = false;
    bool mDelOther = false;
    bool mSaveItem = false;
    bool mPrint = false;
    bool mInfo = false;
    bool mFind = false;
    bool mFindNext = false;
    // Category commands, enabled only while an outline has the focus.
    bool mClearCategoryThis = false;
    bool mClearCategoryAll = false;
    bool mDeleteCategory = false;

    bool operator==(const CommandStates&) const = default;
};

// The nine item buttons on or off together.
void SetItemCommands(CommandStates& states, bool on);

// The commands for page 0 (Text), 1 (Bitmaps), 2 (Metafiles) or 3 (Others). Any other page
// index has no item and no Find commands.
CommandStates UpdatePageCommands(int page, const CommandInputs& in);

}  // namespace corvanta
