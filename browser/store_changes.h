// What the browser's commands need to change the store safely: the store, the shared flags
// and holds, the journal that records each change of an item at once, the shortcut table
// handed to the hook library, and a full save of the index for changes of the category
// tree's shape (the journal names categories by their numbers, which such a change shifts).
#pragma once

#include <functional>

#include "shell/shell_state.h"
#include "store/clip_store.h"
#include "store/journal.h"

namespace corvanta {

struct StoreChanges {
    ClipStore& store;
    ShellState& state;
    // None: no journal is kept (the next save of the index writes the change).
    StoreJournal* journal = nullptr;
    // Hands the table of shortcut letters in use to the hook library.
    std::function<void()> RebuildShortcutTable;
    // Writes the whole index now (and empties the journal).
    std::function<void()> SaveIndex;

    // The item at position of node's list on page leaves the store for good: the journal
    // records it, then the item's file is deleted.
    void discard(int page, int node, std::size_t position);
    // Every item of node's list on page, from the last to the first.
    void discardAll(int page, int node);
};

}  // namespace corvanta
