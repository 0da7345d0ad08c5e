/*
 * Carries out the category commands on the store and keeps the views' selected node numbers
 * pointing at the same categories. A command asks the user first, and nothing in the store changes
 * until the answer is in. Adding and deleting renumber nodes, so both then shift the selections of
 * all pages and call shapeChanged; clearing leaves the numbers alone and skips those steps. The
 * returned CategoryOutcome tells the window what is left to do.
 */
#include "browser/category_operations.h"

namespace corvanta {
namespace {

// A node was inserted with number at: the selections at or after it move down by one.
void nodeInserted(BrowserViews& views, int at) {
    // With at = 4, selections 3, 4 and 6 become 3, 5 and 7.
    for (int& selected : views.selectedNode) {
        if (selected >= at)
            ++selected;
    }
}

// Nodes first to last went: a selection inside them goes to the node before them, one after
// them moves up.
void nodesRemoved(BrowserViews& views, int first, int last) {
    // With nodes 3 to 5 gone, selection 7 becomes 4, selection 4 becomes 2, and 2 stays. The
    // delete command passes first >= 2, so a selection moved off a removed node lands on node 1 or
    // later.
    for (int& selected : views.selectedNode) {
        if (selected > last)
            selected -= last - first + 1;
        else if (selected >= first)
            selected = first - 1;
    }
}

void shapeChanged(StoreChanges& changes) {
    // Set before the optional callback, so the change is marked even when no SaveIndex is
    // installed.
    changes.state.IndexChanged = true;
    // Journal records name categories by number: the index is written whole at once.
    if (changes.SaveIndex)
        changes.SaveIndex();
}

int currentNode(const BrowserViews& views) {
    // An invalid page yields 0, which the commands below treat as no selection.
    if (views.currentPage < 0 || views.currentPage >= kPageCount)
        return 0;
    return views.selectedNode[static_cast<std::size_t>(views.currentPage)];
}

}  // namespace

CategoryOutcome mAddCategoryClick(StoreChanges& changes, BrowserViews& views,
                                  NewCategoryForm& form) {
    CategoryOutcome out;
    std::string name;
    {
        // The hold lives only as long as the form is open; its scope ends before the store is
        // changed.
        ItemHold hold(changes.state.Holds);
        if (!form.execute(kAddCategoryCaption, name) || name.empty())
            return out;
    }
    out.added = changes.store.addCategory(name);
    nodeInserted(views, out.added);
    out.changed = true;
    shapeChanged(changes);
    return out;
}

CategoryOutcome mAddSubCategoryClick(StoreChanges& changes, BrowserViews& views,
                                     NewCategoryForm& form) {
    CategoryOutcome out;
    const int k = currentNode(views);
    // The text page's count serves for every page because the four trees have the same shape.
    if (k < 1 || k > changes.store.page(TextPage).count())
        return out;
    std::string name;
    bool ok = false;
    {
        ItemHold hold(changes.state.Holds);
        ok = form.execute(kAddSubCategoryCaption, name);
    }
    // Set ahead of the Cancel check, so k is expanded even when nothing is added. The new child
    // comes after k, so this number stays right.
    out.expand = k;
    if (!ok || name.empty())
        return out;
    out.added = changes.store.addSubCategory(k, name);
    nodeInserted(views, out.added);
    out.changed = true;
    shapeChanged(changes);
    return out;
}

CategoryOutcome mDeleteCategoryClick(StoreChanges& changes, BrowserViews& views,
                                     MessagePort& messages, FocusedControl focus) {
    CategoryOutcome out;
    const int k = currentNode(views);
    if (k < 2 || k > changes.store.page(TextPage).count())
        return out;
    // Set before the focus check: without a focused outline the window still refreshes, though
    // nothing is deleted. Cancel takes it back.
    out.refresh = true;
    if (outlinePage(focus) < 0)
        return out;
    if (messages.show(kDeleteCategoryWarning, MessageType::Warning, MessageButtons::OkCancel) !=
        MessageAnswer::Ok) {
        out.refresh = false;
        return out;
    }
    // The views show no rows of the lists that go.
    views.ClearFilter();
    views.TextList.clear();
    views.OthersList.clear();
    views.TextListSelectedRow = -1;
    views.OthersListSelectedRow = -1;
    // Read while the subtree still exists; both the discarding and the later shift of selections
    // need it. For k = 3 with two descendants it is 5.
    const int last = changes.store.page(TextPage).lastDescendant(k);
    for (int page = 0; page < kPageCount; ++page) {
        for (int node = k; node <= last; ++node)
            changes.discardAll(page, node);
    }
    // Comes after the items are discarded, because k to last name the doomed lists only until the
    // nodes go.
    changes.store.deleteCategory(k);
    nodesRemoved(views, k, last);
    out.changed = true;
    shapeChanged(changes);
    if (changes.RebuildShortcutTable)
        changes.RebuildShortcutTable();
    return out;
}

CategoryOutcome mClearCategoryClick(StoreChanges& changes, BrowserViews& views,
                                    MessagePort& messages, FocusedControl focus, bool allFormats) {
    CategoryOutcome out;
    const int k = currentNode(views);
    // Unlike deletion, clearing accepts node 1, as it removes items and not the node.
    if (k < 1 || k > changes.store.page(TextPage).count())
        return out;
    out.refresh = true;
    if (outlinePage(focus) < 0)
        return out;
    const char* warning = allFormats ? kClearAllFormatsWarning : kClearThisFormatWarning;
    if (messages.show(warning, MessageType::Warning, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return out;
    const int current = views.currentPage;
    views.ClearFilter();
    views.TextList.clear();
    views.OthersList.clear();
    views.TextListSelectedRow = -1;
    views.OthersListSelectedRow = -1;
    for (int page = 0; page < kPageCount; ++page) {
        // Only k itself is passed, never its descendants, so their lists are kept.
        if (allFormats || page == current)
            changes.discardAll(page, k);
    }
    out.changed = true;
    // The index is only marked here, not written at once, since no category number has changed.
    changes.state.IndexChanged = true;
    if (changes.RebuildShortcutTable)
        changes.RebuildShortcutTable();
    return out;
}

}  // namespace corvanta
