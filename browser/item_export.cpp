/*
 * Hands the selected item to a file or to the clipboard and its viewer, turning file errors into a
 * box and a false result.
 */
#include "browser/item_export.h"

#include "store/file_system.h"

namespace corvanta {

bool bbSaveItemClick(TClipItem* selected, int page, SaveDialog& dialog, ItemHolds& holds,
                     MessagePort& messages) {
    if (!selected)
        return false;
    // Lasts until the function returns, so the item is held through the write as well as the
    // dialog.
    ItemHold hold(holds);
    // Pages 0 to 3 give filters 1 to 4; any other page gets the last one, 4.
    const int filter = page >= 0 && page < static_cast<int>(kSaveFilters.size())
                           ? page + 1
                           : static_cast<int>(kSaveFilters.size());
    const std::optional<std::string> path = dialog.run(filter);
    if (!path || path->empty())
        return false;
    try {
        selected->SaveToFile(*path);
    } catch (const FileError& e) {
        messages.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

bool bbViewClipBoardClick(TClipItem* selected, OwnClipboard own, ProgramStarter& starter,
                          MessagePort& messages) {
    if (!selected)
        return false;
    try {
        // Declared before the session, so it is destroyed after it; both are gone before the
        // viewer starts.
        OwnClipboardWrites mark(own.state, own.platform);
        ClipboardSession session(own.clipboard);
        selected->PutOnClipboard(own.clipboard);
    } catch (const FileError& e) {
        messages.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return false;
    }
    if (starter.start(kClipboardViewerProgram))
        return true;
    messages.show(kViewerFailedText, MessageType::Error, MessageButtons::Ok);
    return false;
}

}  // namespace corvanta
