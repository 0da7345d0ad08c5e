// The main window's views over a clip store: the Text list, the filtered Others list and
// its format combo, the selected item of each page, the quick view's row selection, and
// the commands as the views' state enables them.
#include <gtest/gtest.h>

#include <algorithm>

#include "browser/views.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::TestEnv;

using Names = std::vector<std::string>;

class BrowserViewsTest : public ::testing::Test {
protected:
    BrowserViewsTest() { store.makeDefault(); }

    // A general item of a named format appended to node n of the Others page.
    TClipItem* addGeneral(int node, const std::string& format) {
        const std::uint32_t number = clip.registerFormat(format);
        clip.offer({{number, bytesOf("data")}});
        auto item =
            TGeneralClipItem::CreateFromClipboard(t.env, clip, number, format, "c", "p", 1.0, 0);
        TClipItem* raw = item.get();
        store.page(OthersPage).node(node).list.append(format, std::move(item));
        return raw;
    }
    TClipItem* addText(int node, const std::string& text) {
        auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", 1.0, 0);
        TClipItem* raw = item.get();
        store.page(TextPage).node(node).list.append("Text " + text, std::move(item));
        return raw;
    }
    TClipItem* addPicture(int page, int node) {
        const bool bitmap = page == BitmapsPage;
        clip.offer({{bitmap ? kFormatBitmap : kFormatMetafile, bytesOf("picture")}});
        auto item = TPictureClipItem::CreateFromClipboard(
            t.env, clip, "c", "p", 1.0, 0, bitmap ? PictureKind::Bitmap : PictureKind::Metafile);
        TClipItem* raw = item.get();
        store.page(page).node(node).list.append(std::move(item));
        return raw;
    }
    void selectFilter(const std::string& name) {
        auto it = std::find(views.OtherFormatCombo.begin(), views.OtherFormatCombo.end(), name);
        ASSERT_NE(it, views.OtherFormatCombo.end()) << name;
        views.OtherFormatComboIndex = static_cast<int>(it - views.OtherFormatCombo.begin());
    }
    std::string selectedFilter() const {
        if (views.OtherFormatComboIndex < 0)
            return "(none)";
        return views.OtherFormatCombo.at(static_cast<std::size_t>(views.OtherFormatComboIndex));
    }
    std::vector<TClipItem*> othersRows() const {
        std::vector<TClipItem*> items;
        for (const ViewRow& r : views.OthersList)
            items.push_back(r.item);
        return items;
    }

    TestEnv t;
    FakeClipboard clip;
    ClipStore store;
    BrowserViews views{store};
};

TEST_F(BrowserViewsTest, FormatComboCollectsNamesOfAllOthersCategoriesSorted) {
    const int second = store.addCategory("Work");
    const int child = store.addSubCategory(second, "Old");
    addGeneral(1, "Rich Text Format");
    addGeneral(1, "HTML Format");
    addGeneral(1, "csv");
    addGeneral(second, "Biff5");
    addGeneral(second, "HTML Format");
    addGeneral(child, "CSV");
    addGeneral(child, "1-2-3 Format");
    addGeneral(child, "_Private");

    views.RebuildFormatCombo();
    // Case-insensitive order (letters folded to lower case, so '_' comes before them and
    // '<' before '_'); "CSV" and "csv" are both kept, in byte order.
    EXPECT_EQ(views.OtherFormatCombo, (Names{"1-2-3 Format", "<All>", "_Private", "Biff5", "CSV",
                                             "csv", "HTML Format", "Rich Text Format"}));
    // Nothing was selected before: "<All>", and every item of the shown category.
    EXPECT_EQ(selectedFilter(), "<All>");
    EXPECT_EQ(views.OthersList.size(), 3u);

    // With no Others items the combo holds "<All>" alone.
    ClipStore empty;
    empty.makeDefault();
    BrowserViews other(empty);
    other.RebuildFormatCombo();
    EXPECT_EQ(other.OtherFormatCombo, Names{"<All>"});
    EXPECT_EQ(other.OtherFormatComboIndex, 0);
}

TEST_F(BrowserViewsTest, FormatComboKeepsFilterOrFallsBackToAll) {
    const int work = store.addCategory("Work");
    addGeneral(1, "HTML Format");
    addGeneral(1, "csv");
    TClipItem* biff = addGeneral(work, "Biff5");
    views.RebuildFormatCombo();

    // A new name sorted in front of the filter does not move the filter.
    selectFilter("HTML Format");
    addGeneral(1, "Aardvark");
    views.RebuildFormatCombo();
    EXPECT_EQ(views.OtherFormatCombo, (Names{"<All>", "Aardvark", "Biff5", "csv", "HTML Format"}));
    EXPECT_EQ(selectedFilter(), "HTML Format");
    ASSERT_EQ(views.OthersList.size(), 1u);
    EXPECT_EQ(views.OthersList[0].text, "HTML Format");

    // A filter whose format no longer occurs falls back to "<All>".
    selectFilter("Biff5");
    views.selectedNode[OthersPage] = work;
    views.FillOthersList();
    ASSERT_EQ(othersRows(), std::vector<TClipItem*>{biff});
    store.deleteCategory(work);
    views.selectedNode[OthersPage] = 1;
    views.RebuildFormatCombo();
    EXPECT_EQ(views.OtherFormatCombo, (Names{"<All>", "Aardvark", "csv", "HTML Format"}));
    EXPECT_EQ(selectedFilter(), "<All>");
    EXPECT_EQ(views.OthersList.size(), 3u);

    // The filter is kept only when an entry matches it exactly, letter case included.
    selectFilter("csv");
    store.page(OthersPage).node(1).list.discardAt(1);  // the "csv" item
    addGeneral(1, "CSV");
    views.RebuildFormatCombo();
    EXPECT_EQ(views.OtherFormatCombo, (Names{"<All>", "Aardvark", "CSV", "HTML Format"}));
    EXPECT_EQ(selectedFilter(), "<All>");
}

TEST_F(BrowserViewsTest, OthersListShowsMatchingItemsOfSelectedCategory) {
    const int work = store.addCategory("Work");
    TClipItem* rtf = addGeneral(1, "Rich Text Format");
    TClipItem* html1 = addGeneral(1, "HTML Format");
    TClipItem* csv = addGeneral(1, "csv");
    TClipItem* html2 = addGeneral(1, "HTML Format");
    TClipItem* html3 = addGeneral(work, "HTML Format");
    views.RebuildFormatCombo();
    EXPECT_EQ(othersRows(), (std::vector<TClipItem*>{rtf, html1, csv, html2}));

    selectFilter("HTML Format");
    views.OthersListSelectedRow = 1;
    views.FillOthersList();
    EXPECT_EQ(othersRows(), (std::vector<TClipItem*>{html1, html2}));
    EXPECT_EQ(views.OthersList[1].text, "HTML Format");
    EXPECT_EQ(views.OthersListSelectedRow, -1);

    // A category click refills with the current filter.
    views.selectedNode[OthersPage] = work;
    views.OutLineClick(OthersPage, FocusedControl::OthersOutline);
    EXPECT_EQ(othersRows(), std::vector<TClipItem*>{html3});

    // The filter compares letter case; with no entry selected it is the empty text.
    views.selectedNode[OthersPage] = 1;
    views.OtherFormatCombo.push_back("html format");
    views.OtherFormatComboIndex = static_cast<int>(views.OtherFormatCombo.size()) - 1;
    views.FillOthersList();
    EXPECT_TRUE(views.OthersList.empty());
    views.OtherFormatComboIndex = -1;
    views.FillOthersList();
    EXPECT_TRUE(views.OthersList.empty());

    // No node selected: no rows.
    views.selectedNode[OthersPage] = 0;
    selectFilter("<All>");
    views.FillOthersList();
    EXPECT_TRUE(views.OthersList.empty());
}

TEST_F(BrowserViewsTest, SelectedItemOfFilteredOthersListIsTheRowsItem) {
    addGeneral(1, "Rich Text Format");
    addGeneral(1, "csv");
    TClipItem* html1 = addGeneral(1, "HTML Format");
    addGeneral(1, "Rich Text Format");
    TClipItem* html2 = addGeneral(1, "HTML Format");
    TClipItem* html3 = addGeneral(1, "HTML Format");
    views.RebuildFormatCombo();
    selectFilter("HTML Format");
    views.FillOthersList();
    views.currentPage = OthersPage;

    // The third visible row is the third HTML item, not the category's third item.
    views.OthersListSelectedRow = 2;
    EXPECT_EQ(views.SelectedItem(), html3);
    EXPECT_NE(views.SelectedItem(), &store.page(OthersPage).node(1).list.item(2));
    views.OthersListSelectedRow = 0;
    EXPECT_EQ(views.SelectedItem(), html1);
    views.OthersListSelectedRow = 3;
    EXPECT_EQ(views.SelectedItem(), nullptr);
    views.OthersListSelectedRow = -1;
    EXPECT_EQ(views.SelectedItem(), nullptr);

    // A right press selects the row under the mouse and shows its item.
    EXPECT_EQ(views.SelectRowForQuickView(OthersPage, 1), html2);
    EXPECT_EQ(views.OthersListSelectedRow, 1);
    EXPECT_EQ(views.SelectRowForQuickView(OthersPage, 3), nullptr);
    EXPECT_EQ(views.OthersListSelectedRow, -1);
}

TEST_F(BrowserViewsTest, TextListMirrorsSelectedCategory) {
    const int notes = store.addCategory("Notes");
    TClipItem* a = addText(1, "alpha");
    TClipItem* b = addText(1, "beta");
    TClipItem* c = addText(notes, "gamma");
    views.FillTextList();
    ASSERT_EQ(views.TextList.size(), 2u);
    EXPECT_EQ(views.TextList[0].text, "Text alpha");
    EXPECT_EQ(views.TextList[0].item, a);
    EXPECT_EQ(views.TextList[1].item, b);

    views.currentPage = TextPage;
    views.TextListSelectedRow = 1;
    EXPECT_EQ(views.SelectedItem(), b);
    views.TextListSelectedRow = 2;
    EXPECT_EQ(views.SelectedItem(), nullptr);

    views.selectedNode[TextPage] = notes;
    views.OutLineClick(TextPage, FocusedControl::TextOutLine);
    EXPECT_EQ(views.TextListSelectedRow, -1);
    ASSERT_EQ(views.TextList.size(), 1u);
    EXPECT_EQ(views.TextList[0].item, c);

    // A right press on a row selects it and keeps it selected; off the rows, nothing.
    EXPECT_EQ(views.SelectRowForQuickView(TextPage, 0), c);
    EXPECT_EQ(views.TextListSelectedRow, 0);
    EXPECT_EQ(views.SelectedItem(), c);
    EXPECT_EQ(views.SelectRowForQuickView(TextPage, -1), nullptr);
    EXPECT_EQ(views.TextListSelectedRow, -1);

    views.selectedNode[TextPage] = 0;
    views.FillTextList();
    EXPECT_TRUE(views.TextList.empty());
}

TEST_F(BrowserViewsTest, SelectedItemOfGridsIsTheFocusedCell) {
    std::vector<TClipItem*> bitmaps;
    for (int i = 0; i < 7; ++i)
        bitmaps.push_back(addPicture(BitmapsPage, 1));
    TClipItem* metafile = addPicture(MetafilesPage, 1);

    views.currentPage = BitmapsPage;
    views.BitMapGridFocus = {2, 0};  // index 6, the last picture
    EXPECT_EQ(views.SelectedItem(), bitmaps[6]);
    views.BitMapGridFocus = {1, 2};
    EXPECT_EQ(views.SelectedItem(), bitmaps[5]);
    views.BitMapGridFocus = {2, 1};  // index 7: empty
    EXPECT_EQ(views.SelectedItem(), nullptr);

    views.currentPage = MetafilesPage;
    views.MetaFileGridFocus = {0, 0};
    EXPECT_EQ(views.SelectedItem(), metafile);
    views.MetaFileGridFocus = {0, 1};
    EXPECT_EQ(views.SelectedItem(), nullptr);
    EXPECT_EQ(views.GridItem(MetafilesPage, {0, 0}), metafile);
    EXPECT_EQ(views.GridItem(BitmapsPage, {0, 2}), bitmaps[2]);
    EXPECT_EQ(views.GridItem(TextPage, {0, 0}), nullptr);

    views.currentPage = 4;
    EXPECT_EQ(views.SelectedItem(), nullptr);

    // The grid shows 5 rows for up to 15 pictures, then as many as the pictures need.
    EXPECT_EQ(views.GridRowCount(BitmapsPage), 5);
    for (int i = 7; i < 16; ++i)
        addPicture(BitmapsPage, 1);
    EXPECT_EQ(views.GridRowCount(BitmapsPage), 6);
    views.BitMapGridFocus = {5, 0};  // index 15, the sixteenth picture
    EXPECT_EQ(views.SelectedItem(BitmapsPage), &store.page(BitmapsPage).node(1).list.item(15));
}

TEST_F(BrowserViewsTest, CommandsFollowTheViews) {
    const int work = store.addCategory("Work");
    addText(1, "alpha");
    addPicture(BitmapsPage, 1);
    views.FillTextList();

    // Find Next only after a Find; the item commands with a selected row.
    CommandStates s = views.UpdatePageCommands(TextPage, FocusedControl::TextList);
    EXPECT_TRUE(s.bbFind);
    EXPECT_FALSE(s.bbFindNext);
    EXPECT_FALSE(s.bbDelete);
    views.TextListSelectedRow = 0;
    views.LastFindText = "alpha";
    s = views.UpdatePageCommands(TextPage, FocusedControl::TextList);
    EXPECT_TRUE(s.bbFindNext);
    EXPECT_TRUE(s.mFindNext);
    EXPECT_TRUE(s.bbDelete);

    // The grid's focused cell against the list of the grid's selected category.
    views.BitMapGridFocus = {0, 0};
    EXPECT_TRUE(views.UpdatePageCommands(BitmapsPage, FocusedControl::BitMapGrid).bbZoom);
    EXPECT_FALSE(views.UpdatePageCommands(BitmapsPage, FocusedControl::BitMapGrid).bbFindNext);
    views.selectedNode[BitmapsPage] = work;
    EXPECT_FALSE(views.UpdatePageCommands(BitmapsPage, FocusedControl::BitMapGrid).bbZoom);

    // The focused outline's own selected node decides the category commands.
    views.selectedNode[TextPage] = work;
    views.selectedNode[MetafilesPage] = 1;
    s = views.UpdatePageCommands(TextPage, FocusedControl::TextOutLine);
    EXPECT_TRUE(s.mDeleteCategory);
    EXPECT_TRUE(s.mClearCategoryAll);
    s = views.UpdatePageCommands(TextPage, FocusedControl::MetaFileOutLine);
    EXPECT_FALSE(s.mDeleteCategory);
    EXPECT_TRUE(s.mClearCategoryThis);
    s = views.UpdatePageCommands(TextPage, FocusedControl::TextList);
    EXPECT_FALSE(s.mClearCategoryThis);
    EXPECT_FALSE(s.mDeleteCategory);

    // UpdateCommands is the current page's.
    views.currentPage = OthersPage;
    EXPECT_EQ(views.UpdateCommands(FocusedControl::Other),
              views.UpdatePageCommands(OthersPage, FocusedControl::Other));
    EXPECT_FALSE(views.UpdateCommands(FocusedControl::Other).bbFind);
}

}  // namespace
}  // namespace corvanta
