// Drag and drop in the main window: a left press on a row of TextList or OthersList, or on a
// filled cell of a thumbnail grid, picks its item up; a drop reorders the category (TextList,
// the grids, OthersList), merges texts (TextList with Ctrl: append; with Shift: append, then
// the dragged clip is deleted), or moves the item to the end of another category (a node of
// the page's outline). A drop that is not accepted changes nothing.
//
// Rows of TextList and OthersList are the views' rows (a typed filter or the format filter
// may hide some), so every drop finds its items by identity, never by a row number taken as
// a position in the category.
#pragma once

#include "browser/store_changes.h"
#include "browser/views.h"

namespace corvanta {

// The cursor a drag shows over a point: refused, the platform's drag cursor, or one of the
// two merge cursors the window draws itself.
enum class DragCursor { Refused, Drag, MergeCopy, MergeMove };

// The window's numbers of its drag cursors (the platform's own drag cursor is -12).
inline constexpr int kMergeCopyCursor = 1;
inline constexpr int kMergeMoveCursor = 2;
inline constexpr int kPlatformDragCursor = -12;
// The number of a cursor a drag shows; 0 for the refusal.
int cursorNumber(DragCursor cursor);

// The modifier keys held over a point or at the drop.
struct DropKeys {
    bool ctrl = false;
    bool shift = false;
};

class BrowserDragDrop {
public:
    BrowserDragDrop(ClipStore& store, BrowserViews& views) : store_(store), views_(views) {}

    // The row or cell picked up by a left press, -1 for nothing.
    int TextDragIndex = -1;
    int GridDragIndex = -1;
    int OthersDragIndex = -1;

    // A left press on TextList (page 0) or OthersList (page 3) at a row (-1: no row), or on a
    // cell of the grid of page 1 or 2 (cell index row * 3 + column, -1: outside every cell).
    // True when an item was picked up, so that a drag may begin.
    bool TextListMouseDown(int row);
    bool OthersListMouseDown(int row);
    bool GridMouseDown(int page, int cell);
    // The drag ended, dropped or not: nothing is picked up any more.
    void EndDrag();
    // The item picked up, none when nothing is (or it is no longer in the category it was
    // picked up from).
    TClipItem* DraggedItem() const;
    int DragPage() const { return page_; }

    // What the point under the mouse accepts while dragging (Refused: a drop there is not
    // accepted and changes nothing).
    DragCursor TextListDragOver(int row, DropKeys keys) const;
    DragCursor GridDragOver(int page, int cell) const;
    DragCursor OthersListDragOver(int row) const;
    // A node of the outline of the page the item was picked up on (0: no node).
    DragCursor OutLineDragOver(int node) const;

    // The drops. Each one returns true when the store changed (the views are then refilled,
    // the index has changed and every change is journaled); a drop that is not accepted, or
    // on the row picked up, returns false and changes nothing.
    //
    // TextList, row d: with Ctrl or Shift, the text picked up is appended to the text of row
    // d (which gets the current time); with Shift its whole clip is then deleted on every page
    // and in every category. Without them, the item picked up moves to where row d's item
    // was. Afterwards the row showing the item dropped on (the moved one, or the merged one)
    // is selected. Throws FileError when a text to merge cannot be read or written; nothing
    // has changed then.
    bool TextListDragDrop(StoreChanges& changes, int row, DropKeys keys);
    // A grid, on a filled cell: the item picked up moves to that cell's position. The focused
    // cell stays.
    bool GridDragDrop(StoreChanges& changes, int page, int cell);
    // OthersList, row d: the item picked up moves to where row d's item was; row d is then
    // selected.
    bool OthersListDragDrop(StoreChanges& changes, int row);
    // A node of the page's outline: the item picked up goes to the end of that category (of
    // its own category too) and leaves the one it was in. The selected node stays.
    bool OutLineDragDrop(StoreChanges& changes, int node);

private:
    bool pickUp(int page, TClipItem* item, int& field, int index);
    // The item of a row of TextList or OthersList, none for no row.
    TClipItem* rowItem(int page, int row) const;
    // Moves the item picked up within its category to the position of target.
    bool reorder(StoreChanges& changes, const TClipItem* target);

    ClipStore& store_;
    BrowserViews& views_;
    TClipItem* item_ = nullptr;
    int page_ = -1;
    int node_ = 0;  // the category it was picked up from
};

}  // namespace corvanta
