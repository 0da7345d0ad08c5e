#include "browser/store_changes.h"

namespace corvanta {

void StoreChanges::discard(int page, int node, std::size_t position) {
    TClipStringList& list = store.page(page).node(node).list;
    // Recorded before the file goes: a crash in between replays the removal, so a deleted
    // clip never comes back with its file missing.
    if (journal)
        journal->itemRemoved(page, node, list.item(position).ItemNumber);
    list.discardAt(position);
}

void StoreChanges::discardAll(int page, int node) {
    TClipStringList& list = store.page(page).node(node).list;
    for (std::size_t i = list.size(); i-- > 0;)
        discard(page, node, i);
}

}  // namespace corvanta
