/*
 * Keeps the rows, selections and typed filter behind the pages and derives the command states from
 * them. A refill builds rows from the selected category: without a filter on that page they become
 * the shown list, otherwise they go into unfiltered_ and showMatches() copies the matching ones
 * across. filterPage_ tells which list is filtered, and ClearFilter() moves unfiltered_ back into
 * it. Rows point at items owned by the store, so a list must be refilled after items leave its
 * category and before its rows are used again.
 */
#include "browser/views.h"

#include <algorithm>
#include <string_view>

#include "store/ascii.h"

namespace corvanta {
namespace {

// Case-insensitive order; names that differ only in case keep a fixed order by their bytes.
bool comboOrder(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached only by names equal but for case: "BMP" comes before "bmp", as 'B' is 66 and 'b' is
    // 98.
    return a < b;
}

// Tests the sign before the cast, which would turn -1, the mark for no row, into a huge number.
bool validRow(int row, std::size_t count) {
    return row >= 0 && static_cast<std::size_t>(row) < count;
}

}  // namespace

int outlinePage(FocusedControl control) {
    switch (control) {
        case FocusedControl::TextOutLine:
            return TextPage;
        case FocusedControl::BitMapOutLine:
            return BitmapsPage;
        case FocusedControl::MetaFileOutLine:
            return MetafilesPage;
        case FocusedControl::OthersOutline:
            return OthersPage;
        default:
            return -1;
    }
}

TClipStringList* BrowserViews::selectedList(int page) const {
    if (page < 0 || page >= kPageCount)
        return nullptr;
    CategoryTree& tree = store_.page(page);
    const int node = selectedNode[static_cast<std::size_t>(page)];
    // Nodes count from 1, so both 0 (none selected) and a number past the last node give no list.
    if (node < 1 || node > tree.count())
        return nullptr;
    return &tree.node(node).list;
}

void BrowserViews::FillTextList() {
    std::vector<ViewRow> rows;
    TextListSelectedRow = -1;
    if (const TClipStringList* list = selectedList(TextPage)) {
        rows.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i)
            rows.push_back({list->label(i), &list->item(i)});
    }
    if (filterPage_ == TextPage) {
        unfiltered_ = std::move(rows);
        // The matches are positions in unfiltered_, so new rows make the old ones meaningless
        // until they are computed again.
        filter_.Refilter(unfiltered_);
        showMatches(false);
    } else {
        TextList = std::move(rows);
    }
}

void BrowserViews::FillOthersList() {
    std::vector<ViewRow> rows;
    OthersListSelectedRow = -1;
    const std::string filter =
        validRow(OtherFormatComboIndex, OtherFormatCombo.size())
            ? OtherFormatCombo[static_cast<std::size_t>(OtherFormatComboIndex)]
            : std::string();
    // Items of other formats are left out, so a row number here can differ from the item's place
    // in the category; CategoryPosition() translates it back.
    if (const TClipStringList* list = selectedList(OthersPage)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            TClipItem& item = list->item(i);
            std::string type = item.GetTypeName();
            if (filter == kAllFormats || type == filter)
                rows.push_back({std::move(type), &item});
        }
    }
    if (filterPage_ == OthersPage) {
        unfiltered_ = std::move(rows);
        filter_.Refilter(unfiltered_);
        showMatches(false);
    } else {
        OthersList = std::move(rows);
    }
}

// Null for the grid pages, which have no rows; FilterType() relies on this to refuse them.
std::vector<ViewRow>* BrowserViews::listRows(int page) {
    if (page == TextPage)
        return &TextList;
    if (page == OthersPage)
        return &OthersList;
    return nullptr;
}

int* BrowserViews::listSelection(int page) {
    if (page == TextPage)
        return &TextListSelectedRow;
    if (page == OthersPage)
        return &OthersListSelectedRow;
    return nullptr;
}

// Needs filterPage_ to name a list page, since both pointers are used without a test.
void BrowserViews::showMatches(bool selectFirst) {
    std::vector<ViewRow>& rows = *listRows(filterPage_);
    rows.clear();
    // Positions in unfiltered_. The rows are copied, not moved, so that a later Backspace can
    // still bring back every row.
    const std::vector<std::size_t>& matches = filter_.matches();
    rows.reserve(matches.size());
    for (std::size_t i : matches)
        rows.push_back(unfiltered_[i]);
    *listSelection(filterPage_) = selectFirst && !rows.empty() ? 0 : -1;
}

bool BrowserViews::FilterType(int page, std::string_view typed) {
    std::vector<ViewRow>* rows = listRows(page);
    if (!rows || !FilterAccepts(typed))
        return false;
    if (filterPage_ != page) {
        // filter_ and unfiltered_ serve one list at a time, so another list's filter must give its
        // rows back before they are reused.
        ClearFilter();
        unfiltered_ = std::move(*rows);
        if (!filter_.Type(typed, unfiltered_)) {
            *rows = std::move(unfiltered_);
            // A moved-from vector has no promised content; clearing makes it surely empty.
            unfiltered_.clear();
            return false;
        }
        // Set only once the text was accepted, and before showMatches(), which reads it.
        filterPage_ = page;
    } else if (!filter_.Type(typed, unfiltered_)) {
        return false;
    }
    // The first match is selected, so that Enter pastes it.
    showMatches(true);
    return true;
}

bool BrowserViews::FilterTakes(int page, std::string_view typed) const {
    if ((page != TextPage && page != OthersPage) || !FilterAccepts(typed))
        return false;
    // Text typed on another page does not count, because FilterType() would end that filter and
    // start afresh here.
    const std::size_t typedBefore = filterPage_ == page ? filter_.text().size() : 0;
    return typedBefore + typed.size() <= kFilterMaxBytes;
}

bool BrowserViews::FilterBackspace(int page) {
    // The test for below 0 keeps a page of -1 from matching the value that means no filter.
    if (filterPage_ < 0 || filterPage_ != page)
        return false;
    // Matches against all rows, not the shown ones, so rows dropped earlier can return.
    filter_.Backspace(unfiltered_);
    if (!filter_.active()) {
        // The last character went: every row again, the first one selected as while typing.
        ClearFilter();
        *listSelection(page) = listRows(page)->empty() ? -1 : 0;
        return true;
    }
    // The first match is selected, so that Enter pastes it.
    showMatches(true);
    return true;
}

int BrowserViews::ClearFilter() {
    const int page = filterPage_;
    if (page < 0)
        return -1;
    std::vector<ViewRow>& rows = *listRows(page);
    int& selected = *listSelection(page);
    // Taken before the rows are replaced, as the selected number fits only the filtered rows:
    // shown row 0 may be row 7 of the full list.
    const TClipItem* item =
        validRow(selected, rows.size()) ? rows[static_cast<std::size_t>(selected)].item : nullptr;
    rows = std::move(unfiltered_);
    unfiltered_.clear();
    selected = -1;
    // With nothing selected item is null, so the loop ends at once and the selection stays -1.
    for (std::size_t i = 0; item && i < rows.size(); ++i) {
        if (rows[i].item == item) {
            selected = static_cast<int>(i);
            break;
        }
    }
    filter_.Clear();
    filterPage_ = -1;
    return page;
}

void BrowserViews::PageChanged(int page) {
    ClearFilter();
    currentPage = page;
}

std::string BrowserViews::StatusLine(const std::string& otherLine) const {
    if (filterPage_ < 0)
        return otherLine;
    // Passes the number of rows before filtering, not the number shown.
    return filter_.Status(unfiltered_.size());
}

int BrowserViews::CategoryPosition(int page, int row) const {
    // listRows() is not const, so this const method makes the same choice itself.
    const std::vector<ViewRow>* rows = page == TextPage     ? &TextList
                                       : page == OthersPage ? &OthersList
                                                            : nullptr;
    const TClipStringList* list = selectedList(page);
    if (!rows || !list || !validRow(row, rows->size()))
        return -1;
    // Looked up by item: if a filter shows only the items at positions 5 and 9, row 1 gives 9.
    return list->indexOf((*rows)[static_cast<std::size_t>(row)].item);
}

void BrowserViews::RebuildFormatCombo() {
    // Remembered by name, because collecting and sorting anew can move the entry to another index.
    std::string remembered = kAllFormats;
    if (validRow(OtherFormatComboIndex, OtherFormatCombo.size())) {
        remembered = OtherFormatCombo[static_cast<std::size_t>(OtherFormatComboIndex)];
    }

    std::vector<std::string> names{kAllFormats};
    const CategoryTree& tree = store_.page(OthersPage);
    for (int n = 1; n <= tree.count(); ++n)
        tree.node(n).list.AddFormatNames(names);
    // '<' sorts before letters but after digits, so "<All>" need not come first and is searched
    // for below.
    std::stable_sort(names.begin(), names.end(), comboOrder);
    OtherFormatCombo = std::move(names);

    auto found = std::find(OtherFormatCombo.begin(), OtherFormatCombo.end(), remembered);
    if (found == OtherFormatCombo.end()) {
        found = std::find(OtherFormatCombo.begin(), OtherFormatCombo.end(), kAllFormats);
    }
    OtherFormatComboIndex = static_cast<int>(found - OtherFormatCombo.begin());
    // Comes last because it filters by the entry just selected.
    FillOthersList();
}

void BrowserViews::RefreshLists() {
    FillTextList();
    FillOthersList();
}

int BrowserViews::GridRowCount(int page) const {
    const TClipStringList* list = selectedList(page);
    // Without a selected node the count is 0, which still gives the grid its smallest number of
    // rows.
    return gridRowCount(list ? list->size() : 0);
}

TClipItem* BrowserViews::SelectedItem(int page) const {
    switch (page) {
        case TextPage:
            // A filter leaves out rows: the item comes from the row, not from the list.
            if (!validRow(TextListSelectedRow, TextList.size()))
                return nullptr;
            return TextList[static_cast<std::size_t>(TextListSelectedRow)].item;
        case BitmapsPage:
            return GridItem(page, BitMapGridFocus);
        case MetafilesPage:
            return GridItem(page, MetaFileGridFocus);
        case OthersPage:
            // The rows are filtered: the item comes from the row, not from the list.
            if (!validRow(OthersListSelectedRow, OthersList.size()))
                return nullptr;
            return OthersList[static_cast<std::size_t>(OthersListSelectedRow)].item;
        default:
            return nullptr;
    }
}

TClipItem* BrowserViews::GridItem(int page, GridCell cell) const {
    if (page != BitmapsPage && page != MetafilesPage)
        return nullptr;
    const TClipStringList* list = selectedList(page);
    // A focused cell can lie past the last item, since short lists show blank cells; itemInCell
    // then gives null.
    return list ? itemInCell(*list, cell) : nullptr;
}

TClipItem* BrowserViews::SelectRowForQuickView(int page, int row) {
    if (page == TextPage) {
        TextListSelectedRow = validRow(row, TextList.size()) ? row : -1;
        return TextListSelectedRow < 0 ? nullptr : SelectedItem(TextPage);
    }
    if (page == OthersPage) {
        OthersListSelectedRow = validRow(row, OthersList.size()) ? row : -1;
        return OthersListSelectedRow < 0 ? nullptr : SelectedItem(OthersPage);
    }
    return nullptr;
}

CommandStates BrowserViews::OutLineClick(int page, FocusedControl focus) {
    // Ending the filter first makes the refill below go straight into the shown list, replacing
    // the rows put back here.
    ClearFilter();
    if (page == TextPage)
        FillTextList();
    if (page == OthersPage)
        FillOthersList();
    // Worked out after the refill, which clears the list's selection that the commands depend on.
    return UpdatePageCommands(page, focus);
}

CommandInputs BrowserViews::commandInputs(FocusedControl focus) const {
    CommandInputs in;
    in.TextListHasSelection = validRow(TextListSelectedRow, TextList.size());
    in.LastFindText = LastFindText;
    const TClipStringList* bitmaps = selectedList(BitmapsPage);
    // Pairs the focused cell's index with the item count; without a selected node the count is 0.
    in.BitMapGrid = {cellIndex(BitMapGridFocus), bitmaps ? bitmaps->size() : 0};
    const TClipStringList* metafiles = selectedList(MetafilesPage);
    in.MetaFileGrid = {cellIndex(MetaFileGridFocus), metafiles ? metafiles->size() : 0};
    in.OthersListHasSelection = validRow(OthersListSelectedRow, OthersList.size());
    const int outline = outlinePage(focus);
    in.OutlineFocused = outline >= 0;
    // outline is -1 when no outline has the focus and must not index the array.
    if (in.OutlineFocused)
        in.OutlineSelectedNode = selectedNode[static_cast<std::size_t>(outline)];
    return in;
}

CommandStates BrowserViews::UpdatePageCommands(int page, FocusedControl focus) const {
    // The namespace is written out to reach the free function; the bare name would find this
    // member instead.
    return corvanta::UpdatePageCommands(page, commandInputs(focus));
}

}  // namespace corvanta
