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
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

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
    if (node < 1 || node > tree.count())
        return nullptr;
    return &tree.node(node).list;
}

void BrowserViews::FillTextList() {
    TextList.clear();
    TextListSelectedRow = -1;
    const TClipStringList* list = selectedList(TextPage);
    if (!list)
        return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        TextList.push_back({list->label(i), &list->item(i)});
    }
}

void BrowserViews::FillOthersList() {
    OthersList.clear();
    OthersListSelectedRow = -1;
    const std::string filter =
        validRow(OtherFormatComboIndex, OtherFormatCombo.size())
            ? OtherFormatCombo[static_cast<std::size_t>(OtherFormatComboIndex)]
            : std::string();
    const TClipStringList* list = selectedList(OthersPage);
    if (!list)
        return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        TClipItem& item = list->item(i);
        std::string type = item.GetTypeName();
        if (filter == kAllFormats || type == filter)
            OthersList.push_back({std::move(type), &item});
    }
}

void BrowserViews::RebuildFormatCombo() {
    std::string remembered = kAllFormats;
    if (validRow(OtherFormatComboIndex, OtherFormatCombo.size())) {
        remembered = OtherFormatCombo[static_cast<std::size_t>(OtherFormatComboIndex)];
    }

    std::vector<std::string> names{kAllFormats};
    const CategoryTree& tree = store_.page(OthersPage);
    for (int n = 1; n <= tree.count(); ++n)
        tree.node(n).list.AddFormatNames(names);
    std::stable_sort(names.begin(), names.end(), comboOrder);
    OtherFormatCombo = std::move(names);

    auto found = std::find(OtherFormatCombo.begin(), OtherFormatCombo.end(), remembered);
    if (found == OtherFormatCombo.end()) {
        found = std::find(OtherFormatCombo.begin(), OtherFormatCombo.end(), kAllFormats);
    }
    OtherFormatComboIndex = static_cast<int>(found - OtherFormatCombo.begin());
    FillOthersList();
}

void BrowserViews::RefreshLists() {
    FillTextList();
    FillOthersList();
}

int BrowserViews::GridRowCount(int page) const {
    const TClipStringList* list = selectedList(page);
    return gridRowCount(list ? list->size() : 0);
}

TClipItem* BrowserViews::SelectedItem(int page) const {
    switch (page) {
        case TextPage: {
            // TextList mirrors the category's list entry for entry.
            const TClipStringList* list = selectedList(TextPage);
            if (!list || !validRow(TextListSelectedRow, list->size()))
                return nullptr;
            return &list->item(static_cast<std::size_t>(TextListSelectedRow));
        }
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
    if (page == TextPage)
        FillTextList();
    if (page == OthersPage)
        FillOthersList();
    return UpdatePageCommands(page, focus);
}

CommandInputs BrowserViews::commandInputs(FocusedControl focus) const {
    CommandInputs in;
    in.TextListHasSelection = validRow(TextListSelectedRow, TextList.size());
    in.LastFindText = LastFindText;
    const TClipStringList* bitmaps = selectedList(BitmapsPage);
    in.BitMapGrid = {cellIndex(BitMapGridFocus), bitmaps ? bitmaps->size() : 0};
    const TClipStringList* metafiles = selectedList(MetafilesPage);
    in.MetaFileGrid = {cellIndex(MetaFileGridFocus), metafiles ? metafiles->size() : 0};
    in.OthersListHasSelection = validRow(OthersListSelectedRow, OthersList.size());
    const int outline = outlinePage(focus);
    in.OutlineFocused = outline >= 0;
    if (in.OutlineFocused)
        in.OutlineSelectedNode = selectedNode[static_cast<std::size_t>(outline)];
    return in;
}

CommandStates BrowserViews::UpdatePageCommands(int page, FocusedControl focus) const {
    return corvanta::UpdatePageCommands(page, commandInputs(focus));
}

}  // namespace corvanta
