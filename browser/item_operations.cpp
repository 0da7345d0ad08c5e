/*
 * Deletes the items of one clip, found by their equal capture time, across the pages and
 * categories. The command checks focus and selection, lets DeleteClip do the removals, and then
 * refills the lists, which must not keep showing removed items.
 */
#include "browser/item_operations.h"

namespace corvanta {

bool isItemView(FocusedControl control) {
    return control == FocusedControl::TextList || control == FocusedControl::BitMapGrid ||
           control == FocusedControl::MetaFileGrid || control == FocusedControl::OthersList;
}

std::size_t DeleteClip(StoreChanges& changes, const TClipItem& selected, DeleteMode mode) {
    // Read once: in AllFormats mode the selected item itself goes on the way.
    const double time = selected.CaptureTime;
    // Kept as an address for comparing only; selected may already be destroyed when later items
    // are checked.
    const TClipItem* const chosen = &selected;
    std::size_t removed = 0;
    for (int page = 0; page < kPageCount; ++page) {
        CategoryTree& tree = changes.store.page(page);
        for (int node = 1; node <= tree.count(); ++node) {
            TClipStringList& list = tree.node(node).list;
            // Walking from the end means a removal shifts only items already visited. The test
            // comes before the decrement, so the unsigned index stops at 0 and an empty list is
            // skipped.
            for (std::size_t i = list.size(); i-- > 0;) {
                const TClipItem* it = &list.item(i);
                if (it->CaptureTime != time)
                    continue;
                const bool hit = mode == DeleteMode::AllFormats ||
                                 (mode == DeleteMode::OnlyThisFormat && it == chosen) ||
                                 (mode == DeleteMode::AllOtherFormats && it != chosen);
                if (!hit)
                    continue;
                changes.discard(page, node, i);
                ++removed;
            }
        }
    }
    // Set even when no item matched the mode.
    changes.state.IndexChanged = true;
    // A deleted item's letter is free at once.
    if (changes.RebuildShortcutTable)
        changes.RebuildShortcutTable();
    return removed;
}

std::size_t bbDeleteItemClick(StoreChanges& changes, BrowserViews& views, FocusedControl focus,
                              DeleteMode mode) {
    std::size_t removed = 0;
    if (isItemView(focus)) {
        if (const TClipItem* selected = views.SelectedItem())
            removed = DeleteClip(changes, *selected, mode);
    }
    views.RefreshLists();
    return removed;
}

}  // namespace corvanta
