// The main window's item and category commands: the three deletes, the category commands
// with fNewCat and their warning boxes, Find with its dialog and Find Next, Save to File and
// View Using Clipboard Viewer. The operations are the core's; these handlers collect the
// input, run them and show the result in the outlines and lists.
#include <QDesktopServices>
#include <QTreeWidgetItem>
#include <QUrl>

#include "browser/item_operations.h"
#include "browser/qt/browser_window.h"
#include "browser/qt/find_dialog.h"
#include "browser/qt/new_category_form.h"
#include "browser/qt/save_file_dialog.h"
#include "store/picture_clip_item.h"

namespace corvanta {
namespace {

// Opens the item and then its whole subtree by recursion. A null item ends the call at once, so
// callers can pass the result of a lookup unchecked.
void expandFully(QTreeWidgetItem* item) {
    if (!item)
        return;
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandFully(item->child(i));
}

}  // namespace

// Runs from the constructor, before there is a window. The controls look into the hooks at the
// moment of a click, so a hook may still be replaced later.
void BrowserUi::connectOperations() {
    platformSaveDialog_ = std::make_unique<QtSaveDialog>();
    platformStarter_ = std::make_unique<DetachedProgramStarter>();
    // The handlers go through these plain pointers; the objects behind them stay owned by the two
    // members set above.
    saveDialog_ = platformSaveDialog_.get();
    starter_ = platformStarter_.get();
    // fromLocalFile takes the text as a path, so a '#' or '%' in a file name stays part of the
    // name instead of being read as URL syntax.
    openWithAssociatedProgram = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };

    hooks.bbDeleteClick = [this] { bbDeleteItemClick(DeleteMode::AllFormats); };
    hooks.mDelThisClick = [this] { bbDeleteItemClick(DeleteMode::OnlyThisFormat); };
    hooks.mDelOtherClick = [this] { bbDeleteItemClick(DeleteMode::AllOtherFormats); };
    hooks.mAddCategoryClick = [this] { mAddCategoryClick(); };
    hooks.mAddSubCategoryClick = [this] { mAddSubCategoryClick(); };
    hooks.mDeleteCategoryClick = [this] { mDeleteCategoryClick(); };
    hooks.mClearCategoryThisClick = [this] { mClearCategoryClick(false); };
    hooks.mClearCategoryAllClick = [this] { mClearCategoryClick(true); };
    hooks.bbFindClick = [this] { bbFindClick(); };
    hooks.bbFindNextClick = [this] { bbFindNextClick(); };
    hooks.bbSaveItemClick = [this] { bbSaveItemClick(); };
    hooks.bbViewClipBoardClick = [this] { bbViewClipBoardClick(); };
}

// Builds the form at the first request. If addSecondary_ is not set yet, useSecondaryWindows
// registers the form when it gets the function. FindDialog works in the same way.
TfNewCat& BrowserUi::fNewCat() {
    if (!newCat_) {
        newCat_ = std::make_unique<TfNewCat>();
        if (addSecondary_)
            addSecondary_(SecondaryWindow::fNewCat, newCat_.get());
    }
    return *newCat_;
}

TFindDialog& BrowserUi::FindDialog() {
    if (!findDialog_) {
        findDialog_ = std::make_unique<TFindDialog>();
        // A search started in the dialog comes back through this callback, so the dialog needs to
        // know nothing of the store or the lists.
        findDialog_->onFind = [this](const std::string& text, const SearchOptions& options) {
            FindDialogFind(text, options);
        };
        if (addSecondary_)
            addSecondary_(SecondaryWindow::FindDialog, findDialog_.get());
    }
    return *findDialog_;
}

// Until this has run, changes_ and clipboard_ are empty and the delete, category and clipboard
// viewer commands do nothing.
void BrowserUi::useOperations(StoreChanges changes, OwnClipboard clipboard,
                              std::unique_ptr<StoreJournal> journal) {
    // The journal is owned by this object and changes only points to it, so the pointer is set
    // before changes is moved into place. Without a journal, the pointer the caller put there
    // stays.
    if (journal) {
        journal_ = std::move(journal);
        changes.journal = journal_.get();
    }
    changes_ = std::make_unique<StoreChanges>(std::move(changes));
    clipboard_ = std::make_unique<OwnClipboard>(clipboard);
}

void BrowserUi::listRowsChanged() {
    if (!live())
        return;
    // Nothing is filled between the two calls: the rows have already changed, and the pair only
    // makes the views read them again.
    for (ClipListView* list : {TextList, OthersList}) {
        list->rows()->beginRefill();
        list->rows()->endRefill();
    }
    updateStatusLine();
}

void BrowserUi::bbDeleteItemClick(DeleteMode mode) {
    if (!changes_)
        return;
    // The namespace must be written out: inside the class the bare name finds this member, not the
    // core's function.
    corvanta::bbDeleteItemClick(*changes_, views_, focusedControl(), mode);
    listRowsChanged();
    RepaintGrids();
    UpdateCommands();
}

void BrowserUi::categoryDone(const CategoryOutcome& out) {
    // The outlines come first, because expand names a node of the changed tree and its outline
    // item exists only after the rebuild. An expand of 0 means that nothing is to be opened.
    if (out.changed)
        rebuildOutlines();
    if (out.expand > 0) {
        if (CategoryOutline* o = live() ? outline(views_.currentPage) : nullptr)
            expandFully(o->itemOfNode(out.expand));
    }
    if (out.refresh) {
        RefreshLists();
        UpdateCommands();
    }
}

void BrowserUi::mAddCategoryClick() {
    // fNewCat() is reached only when changes_ is set, so the form is not built for a command that
    // could do nothing.
    if (changes_)
        categoryDone(corvanta::mAddCategoryClick(*changes_, views_, fNewCat()));
}

void BrowserUi::mAddSubCategoryClick() {
    if (changes_)
        categoryDone(corvanta::mAddSubCategoryClick(*changes_, views_, fNewCat()));
}

void BrowserUi::mDeleteCategoryClick() {
    if (changes_)
        categoryDone(
            corvanta::mDeleteCategoryClick(*changes_, views_, messages_, focusedControl()));
}

void BrowserUi::mClearCategoryClick(bool allFormats) {
    if (changes_)
        categoryDone(corvanta::mClearCategoryClick(*changes_, views_, messages_, focusedControl(),
                                                   allFormats));
}

void BrowserUi::bbFindClick() {
    FindDialog().execute();
}

void BrowserUi::FindDialogFind(const std::string& text, const SearchOptions& options) {
    UpdatePageCommands(TextPage);
    showFound(corvanta::FindDialogFind(views_, store_, messages_, text, options));
}

void BrowserUi::bbFindNextClick() {
    // Ends a typed filter before searching, so that the row found belongs to the full list.
    endFilter();
    showFound(corvanta::bbFindNextClick(views_, store_, messages_));
}

void BrowserUi::showFound(const FindOutcome& out) {
    // A search that did not take place changes nothing at all; one without a hit still updates the
    // commands at the end.
    if (!out.searched)
        return;
    if (out.hit && live()) {
        // The found category's whole branch opens, and the category and row are selected.
        const CategoryTree& tree = store_.page(TextPage);
        // Climbs until the parent is 0: for a hit in node 7 with parent 4, whose parent 1 has
        // parent 0, top goes 7, 4, 1 and the branch of node 1 is opened.
        int top = out.hit->node;
        while (tree.parentOf(top) != 0)
            top = tree.parentOf(top);
        expandFully(TextOutLine->itemOfNode(top));
        expandFully(TextOutLine->itemOfNode(out.hit->node));
        TextOutLine->selectNode(out.hit->node);
        // Read before the refill, because the reset can mark another row; showRow then goes back
        // to the one found.
        const int row = views_.TextListSelectedRow;
        TextList->rows()->beginRefill();
        TextList->rows()->endRefill();
        TextList->showRow(row);
        updateStatusLine();
    }
    UpdatePageCommands(TextPage);
}

void BrowserUi::bbSaveItemClick() {
    if (saveDialog_)
        corvanta::bbSaveItemClick(SelectedItem(), views_.currentPage, *saveDialog_, *holds_,
                                  messages_);
}

void BrowserUi::bbViewClipBoardClick() {
    if (clipboard_ && starter_)
        corvanta::bbViewClipBoardClick(SelectedItem(), *clipboard_, *starter_, messages_);
}

// The result tells whether the item was a picture, not whether it opened: after a failure the box
// has already informed the user, so the answer is still true.
bool BrowserUi::openSelectedPicture() {
    auto* picture = dynamic_cast<TPictureClipItem*>(SelectedItem());
    if (!picture)
        return false;
    const std::optional<std::string> path = picture->FilePath();
    // No path, no opener and a refusing opener share one box. The order of the tests keeps *path
    // from being read when there is none, and the message then has an empty name.
    if (!path || !openWithAssociatedProgram || !openWithAssociatedProgram(*path)) {
        messages_.show("Corvanta could not open the picture's file " + path.value_or("") +
                           " with the program the desktop associates with it.",
                       MessageType::Error, MessageButtons::Ok);
    }
    return true;
}

}  // namespace corvanta
