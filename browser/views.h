// The state and the rules behind the main window's views: the selected category of each
// page's outline, the rows of TextList and of the filtered OthersList, the entries of
// OtherFormatCombo, the grids' focused cells, and what is selected and enabled. The window's
// widgets mirror this state: they report selections, focus and page changes into it and
// draw what it holds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "browser/commands.h"
#include "browser/list_filter.h"
#include "browser/thumbnail_grid.h"
#include "store/clip_store.h"
#include "store/search_options.h"

namespace corvanta {

// The filter entry that shows every format.
inline constexpr const char* kAllFormats = "<All>";

// The control that has the window's focus, as far as the commands care.
enum class FocusedControl {
    Other,
    TextOutLine,
    BitMapOutLine,
    MetaFileOutLine,
    OthersOutline,
    TextList,
    BitMapGrid,
    MetaFileGrid,
    OthersList,
};

// The page of an outline, or -1 for any other control.
int outlinePage(FocusedControl control);

class BrowserViews {
public:
    explicit BrowserViews(ClipStore& store) : store_(store) {}

    // The page index of MainNoteBook.
    int currentPage = TextPage;
    // The selected node of each page's outline, 0 = none. The window starts with the Active
    // List selected on every page.
    std::array<int, kPageCount> selectedNode{1, 1, 1, 1};
    // The focused cells of BitMapGrid and MetaFileGrid; they stay across repaints.
    GridCell BitMapGridFocus;
    GridCell MetaFileGridFocus;
    // The text of the last Find (at most 255 characters), empty before the first.
    std::string LastFindText;
    // The find dialog's options at the last Find (match case, whole word).
    SearchOptions LastFindOptions;

    // The rows shown (all of the category's, or those a typed filter matches). A selected
    // row names its item through the row; its number indexes the shown rows only.
    std::vector<ViewRow> TextList;
    int TextListSelectedRow = -1;  // -1 none
    std::vector<ViewRow> OthersList;
    int OthersListSelectedRow = -1;             // -1 none
    std::vector<std::string> OtherFormatCombo;  // sorted, "<All>" among them
    int OtherFormatComboIndex = -1;             // selected entry, -1 none

    // The list of the selected node of a page's outline; none when no node is selected.
    TClipStringList* selectedList(int page) const;

    // TextList := the entries of the selected Text category, in list order; no row selected.
    void FillTextList();
    // OthersList := the items of the selected Others category whose type name equals the
    // selected filter entry exactly, or all of them for "<All>"; no row selected. With no
    // entry selected the filter is the empty text.
    void FillOthersList();
    // Collects the format names of every Others category with "<All>" into the combo,
    // sorted without regard to case (ASCII letters; names equal but for case in byte
    // order), keeps the selected filter when it still occurs, else selects "<All>"; then
    // FillOthersList().
    void RebuildFormatCombo();
    // With a filter typed into the list, the refills show the rows that match it.
    // FillTextList() and FillOthersList(); the grids repaint with GridRowCount().
    void RefreshLists();
    // The row count of the grid of page 1 or 2 for the list it shows.
    int GridRowCount(int page) const;

    // The item selected on the current page, or on the given page; none when nothing is.
    TClipItem* SelectedItem() const { return SelectedItem(currentPage); }
    TClipItem* SelectedItem(int page) const;
    // The item in a cell of the grid of page 1 or 2, none for an empty cell.
    TClipItem* GridItem(int page, GridCell cell) const;

    // A right button press on TextList (page 0) or OthersList (page 3) at row (-1 or any
    // row that does not exist: no row): the row becomes the selected one (none clears the
    // selection). Returns the item to show in the quick view, none when nothing is shown.
    TClipItem* SelectRowForQuickView(int page, int row);

    // A click on the outline of a page (after its selection changed): ends a filter, refills
    // that page's list (the grids just repaint), then the commands for that page.
    CommandStates OutLineClick(int page, FocusedControl focus);

    // Type to filter on TextList (page 0) or OthersList (page 3): the list shows only the
    // rows of its category (after the format filter on OthersList) whose item matches the
    // typed text (list_filter.h). Only one list has a filter at a time.
    // Typed text on a page's list: its rows narrow and the first match is selected (no row
    // when nothing matches). False when refused; nothing changes then.
    bool FilterType(int page, std::string_view typed);
    // Whether FilterType would take the text, without changing anything.
    bool FilterTakes(int page, std::string_view typed) const;
    // Backspace on a page's list: one character less, the rows widen; the last one removed
    // ends the filter. False when that list has no filter.
    bool FilterBackspace(int page);
    // Ends the filter: the list shows all its rows again, with the selected item still
    // selected. Returns the page whose list changed, -1 when no list had a filter.
    int ClearFilter();
    // The page whose list has a filter, -1 for none.
    int FilterPage() const { return filterPage_; }
    const ListFilter& Filter() const { return filter_; }
    // MainNoteBook shows another page: the filter ends.
    void PageChanged(int page);
    // The window was hidden: the filter ends.
    void WindowHidden() { ClearFilter(); }
    // The window's status line: the filter while one is typed, else otherLine.
    std::string StatusLine(const std::string& otherLine) const;
    // The position in the category list of the item shown in a row of TextList (page 0) or
    // OthersList (page 3), -1 for no row. Moves and drops work on these positions, never on
    // the row numbers of a filtered list.
    int CategoryPosition(int page, int row) const;

    CommandInputs commandInputs(FocusedControl focus) const;
    CommandStates UpdatePageCommands(int page, FocusedControl focus) const;
    CommandStates UpdateCommands(FocusedControl focus) const {
        return UpdatePageCommands(currentPage, focus);
    }

private:
    std::vector<ViewRow>* listRows(int page);
    int* listSelection(int page);
    // The page's list shows the rows of the filter's matches among unfiltered_, the first
    // one selected when selectFirst is set, else none.
    void showMatches(bool selectFirst);

    ClipStore& store_;
    ListFilter filter_;
    int filterPage_ = -1;
    // All rows of the filtered list while a filter lasts.
    std::vector<ViewRow> unfiltered_;
};

}  // namespace corvanta
