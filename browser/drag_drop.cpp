/*
 * Carries a drag from press to drop in one small state: the item's pointer, its page and node, and
 * an index field for the kind of view it came from. A press fills that state through pickUp, the
 * drag-over methods only read it to choose a cursor, and each drop asks its drag-over method again
 * before it touches the store. A move is journaled as a removal followed by an insertion. Drops
 * read the state while they work, so EndDrag has to come after the last use of it.
 */
#include "browser/drag_drop.h"

#include "browser/item_operations.h"
#include "store/text_clip_item.h"

namespace corvanta {

int cursorNumber(DragCursor cursor) {
    switch (cursor) {
        case DragCursor::Drag:
            return kPlatformDragCursor;
        case DragCursor::MergeCopy:
            return kMergeCopyCursor;
        case DragCursor::MergeMove:
            return kMergeMoveCursor;
        case DragCursor::Refused:
            break;
    }
    return 0;
}

// Any page other than TextPage reads OthersList, so grid cells must go through GridItem instead.
// The sign is tested before the cast, since -1 as a size_t would be a huge index.
TClipItem* BrowserDragDrop::rowItem(int page, int row) const {
    const std::vector<ViewRow>& rows = page == TextPage ? views_.TextList : views_.OthersList;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return nullptr;
    return rows[static_cast<std::size_t>(row)].item;
}

// EndDrag runs first because field refers to one of the three indexes it resets; this way at most
// one of them is set. A press on nothing therefore also drops whatever was picked up before.
bool BrowserDragDrop::pickUp(int page, TClipItem* item, int& field, int index) {
    EndDrag();
    if (!item)
        return false;
    field = index;
    item_ = item;
    page_ = page;
    // Remembered so that DraggedItem can tell when another category has been selected since the
    // press.
    node_ = views_.selectedNode[static_cast<std::size_t>(page)];
    return true;
}

bool BrowserDragDrop::TextListMouseDown(int row) {
    return pickUp(TextPage, rowItem(TextPage, row), TextDragIndex, row);
}

bool BrowserDragDrop::OthersListMouseDown(int row) {
    return pickUp(OthersPage, rowItem(OthersPage, row), OthersDragIndex, row);
}

bool BrowserDragDrop::GridMouseDown(int page, int cell) {
    TClipItem* item = cell >= 0 ? views_.GridItem(page, cellOfIndex(cell)) : nullptr;
    return pickUp(page, item, GridDragIndex, cell);
}

void BrowserDragDrop::EndDrag() {
    TextDragIndex = -1;
    GridDragIndex = -1;
    OthersDragIndex = -1;
    item_ = nullptr;
    page_ = -1;
    node_ = 0;
}

TClipItem* BrowserDragDrop::DraggedItem() const {
    // The null test must come first: page_ is -1 while nothing is picked up and would be a bad
    // index.
    if (!item_ || views_.selectedNode[static_cast<std::size_t>(page_)] != node_)
        return nullptr;
    // A capture or a refill while the mouse moved may have changed the rows; the item is
    // looked for where it was picked up.
    const TClipStringList* list = views_.selectedList(page_);
    return list && list->indexOf(item_) >= 0 ? item_ : nullptr;
}

// Shift wins when both keys are held, which matches the drop: it appends for either key and
// deletes for Shift. The row picked up is accepted here; TextListDragDrop turns it down itself.
DragCursor BrowserDragDrop::TextListDragOver(int row, DropKeys keys) const {
    if (TextDragIndex < 0 || page_ != TextPage || !rowItem(TextPage, row) || !DraggedItem())
        return DragCursor::Refused;
    if (keys.shift)
        return DragCursor::MergeMove;
    return keys.ctrl ? DragCursor::MergeCopy : DragCursor::Drag;
}

DragCursor BrowserDragDrop::GridDragOver(int page, int cell) const {
    if (GridDragIndex < 0 || page_ != page || cell < 0 || cell == GridDragIndex)
        return DragCursor::Refused;
    if (!views_.GridItem(page, cellOfIndex(cell)) || !DraggedItem())
        return DragCursor::Refused;
    return DragCursor::Drag;
}

DragCursor BrowserDragDrop::OthersListDragOver(int row) const {
    if (OthersDragIndex < 0 || page_ != OthersPage || !rowItem(OthersPage, row) || !DraggedItem())
        return DragCursor::Refused;
    return DragCursor::Drag;
}

DragCursor BrowserDragDrop::OutLineDragOver(int node) const {
    if (TextDragIndex < 0 && GridDragIndex < 0 && OthersDragIndex < 0)
        return DragCursor::Refused;
    // page_ is tested before it is used to reach the store. Nodes count from 1, and the item's own
    // category is accepted too.
    if (page_ < 0 || node < 1 || node > store_.page(page_).count() || !DraggedItem())
        return DragCursor::Refused;
    return DragCursor::Drag;
}

// The item ends at the index the target had before the move, in either direction. With A B C D, A
// dropped on C (0 to 2) gives B C A D, and D dropped on B (3 to 1) gives A D B C. After the
// removal the list is one shorter, so b is at most its size and the insertion stays in range.
bool BrowserDragDrop::reorder(StoreChanges& changes, const TClipItem* target) {
    TClipStringList& list = store_.page(page_).node(node_).list;
    const int from = list.indexOf(item_);
    const int to = list.indexOf(target);
    if (from < 0 || to < 0 || from == to)
        return false;
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    // Read before take, because afterwards index a belongs to another item or to none.
    const std::optional<std::string> label = list.insertedLabel(a);
    // The journal's replay keeps the item file of an item that is taken out and put back.
    if (changes.journal)
        changes.journal->itemRemoved(page_, node_, item_->ItemNumber);
    // Only ownership moves; the object stays where it is, so item_ still points to it.
    std::unique_ptr<TClipItem> moved = list.take(a);
    if (label)
        list.insert(b, *label, std::move(moved));
    else
        list.insert(b, std::move(moved));
    if (changes.journal)
        changes.journal->itemInserted(page_, node_, b, list.item(b));
    changes.state.IndexChanged = true;
    return true;
}

namespace {

// Compares pointers, so it gives -1 when the item is not among the rows shown.
int rowOf(const std::vector<ViewRow>& rows, const TClipItem* item) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item == item)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool BrowserDragDrop::TextListDragDrop(StoreChanges& changes, int row, DropKeys keys) {
    TClipItem* target = rowItem(TextPage, row);
    TClipItem* dragged =
        TextListDragOver(row, keys) == DragCursor::Refused ? nullptr : DraggedItem();
    if (!dragged || target == dragged) {
        EndDrag();
        return false;
    }
    // The row of the item dropped: the moved one, or the one merged into.
    TClipItem* shown = dragged;
    if (keys.ctrl || keys.shift) {
        shown = target;
        // Both ends must be text items for a merge; otherwise the drag ends with the store
        // untouched.
        auto* into = dynamic_cast<TTextClipItem*>(target);
        auto* from = dynamic_cast<TTextClipItem*>(dragged);
        if (!into || !from) {
            EndDrag();
            return false;
        }
        const int node = node_;
        // Throws before anything changed when a text cannot be read or written.
        into->Append(*from, false);
        if (changes.journal)
            changes.journal->itemChanged(TextPage, node, *into);
        changes.state.IndexChanged = true;
        // Ended before the deletion, so that item_ never points to an item DeleteClip has
        // destroyed.
        EndDrag();
        // The dragged text's whole clip goes, every format on every page.
        if (keys.shift)
            DeleteClip(changes, *from, DeleteMode::AllFormats);
    } else {
        reorder(changes, target);
        EndDrag();
    }
    // The rows are rebuilt first, as rowOf has to search the new ones for the item to select.
    views_.RefreshLists();
    views_.TextListSelectedRow = rowOf(views_.TextList, shown);
    return true;
}

bool BrowserDragDrop::GridDragDrop(StoreChanges& changes, int page, int cell) {
    const bool accepted = GridDragOver(page, cell) != DragCursor::Refused;
    // The target is looked up only once the cell has been accepted, and reorder still needs the
    // picked-up state that the next line clears.
    const bool changed = accepted && reorder(changes, views_.GridItem(page, cellOfIndex(cell)));
    EndDrag();
    return changed;
}

bool BrowserDragDrop::OthersListDragDrop(StoreChanges& changes, int row) {
    TClipItem* target = rowItem(OthersPage, row);
    const bool accepted = OthersListDragOver(row) != DragCursor::Refused;
    // Copied because EndDrag clears item_ before the new row is looked up. A drop on the item's
    // own row passes the check, but reorder then finds equal positions and returns false.
    TClipItem* moved = item_;
    const bool changed = accepted && reorder(changes, target);
    EndDrag();
    if (!changed)
        return false;
    views_.FillOthersList();
    // The moved item stands where the row's item stood: at row d of the rows shown.
    views_.OthersListSelectedRow = rowOf(views_.OthersList, moved);
    return true;
}

bool BrowserDragDrop::OutLineDragDrop(StoreChanges& changes, int node) {
    if (OutLineDragOver(node) == DragCursor::Refused) {
        EndDrag();
        return false;
    }
    const int page = page_;
    TClipStringList& source = store_.page(page).node(node_).list;
    // The check above has just found the item in its category, so indexOf cannot give -1 here.
    const auto at = static_cast<std::size_t>(source.indexOf(item_));
    if (changes.journal)
        changes.journal->itemRemoved(page, node_, item_->ItemNumber);
    std::unique_ptr<TClipItem> moved = source.take(at);
    TClipStringList& target = store_.page(page).node(node).list;
    // Taken before the append, since moved is null once it has been handed over.
    std::string label = moved->GetDisplayName();
    target.append(std::move(label), std::move(moved));
    // The size is read after the append, so it is right for the item's own category as well: of
    // three items, take leaves two, append makes three, and position 2 is journaled.
    if (changes.journal)
        changes.journal->itemInserted(page, node, target.size() - 1,
                                      target.item(target.size() - 1));
    changes.state.IndexChanged = true;
    EndDrag();
    views_.RefreshLists();
    return true;
}

}  // namespace corvanta
