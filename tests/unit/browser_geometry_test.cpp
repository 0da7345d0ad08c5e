// Geometry of the browser's views: where a thumbnail cell draws its picture or text, where
// the quick view popup goes on the screen, and the thumbnail grids' rows, cells and size.
// Expected values are worked out by hand from the layout rules.
#include <gtest/gtest.h>

#include <limits>

#include "browser/cell_geometry.h"
#include "browser/quick_view_geometry.h"
#include "browser/thumbnail_grid.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

constexpr Rect kCell{0, 0, 92, 92};  // the initial cell: an 80 by 80 inner cell

TEST(BrowserCellGeometry, PlacesPictureInCell) {
    struct Case {
        const char* name;
        Rect cell;
        Extent picture;
        Rect target;
        bool stretched;
    };
    const Case cases[] = {
        // Fits: centred at (6 + 20, 6 + 25).
        {"40x30 unscaled", kCell, {40, 30}, {26, 31, 66, 61}, false},
        // Odd leftovers: 6 + (80 - 39 + 1) div 2 = 27, 6 + (80 - 29 + 1) div 2 = 32.
        {"39x29 unscaled", kCell, {39, 29}, {27, 32, 66, 61}, false},
        {"80x80 fills inner cell", kCell, {80, 80}, {6, 6, 86, 86}, false},
        // Ratio 2: newH = 40 at 6 + (80 - 40 + 1) div 2 = 26.
        {"160x80 wide", kCell, {160, 80}, {6, 26, 86, 66}, true},
        // Ratio 0.5: newW = 40.
        {"80x160 tall", kCell, {80, 160}, {26, 6, 66, 86}, true},
        // Ratio 1 is not wide: the width is W x 1.
        {"81x81 square", kCell, {81, 81}, {6, 6, 86, 86}, true},
        // Ratio 1.5: 80 / 1.5 = 53.33 gives 53, top 6 + 28 div 2 = 20.
        {"300x200 rounds down", kCell, {300, 200}, {6, 20, 86, 73}, true},
        // Ratio 160: 80 / 160 = 0.5 rounds away from zero to 1; top 6 + 80 div 2.
        {"160x1 half rounds up", kCell, {160, 1}, {6, 46, 86, 47}, true},
        // 65 by 65 cell (53 inner), ratio 2: 26.5 gives 27, top 6 + 27 div 2 = 19.
        {"106x53 in small cell", {0, 0, 65, 65}, {106, 53}, {6, 19, 59, 46}, true},
        // Any cell position: the third row's second cell of a grid with 93-pixel pitch.
        {"40x30 in another cell", {93, 186, 185, 278}, {40, 30}, {119, 217, 159, 247}, false},
        {"160x80 in another cell", {93, 186, 185, 278}, {160, 80}, {99, 212, 179, 252}, true},
        // A cell that is not square: the new height comes from the inner cell's height
        // (50 / 2 = 25) and the width stays the inner cell's.
        {"200x100 in a flat cell", {0, 0, 92, 62}, {200, 100}, {6, 19, 86, 44}, true},
        // A picture without height divides by nothing: drawn as a line of no height.
        {"200x0", kCell, {200, 0}, {6, 46, 86, 46}, true},
        {"0x200", kCell, {0, 200}, {46, 6, 46, 86}, true},
    };
    for (const Case& c : cases) {
        const PicturePlacement p = placePicture(c.cell, c.picture);
        EXPECT_EQ(p.target, c.target) << c.name;
        EXPECT_EQ(p.stretched, c.stretched) << c.name;
    }
}

TEST(BrowserCellGeometry, PlacesNicknameAndFileErrorText) {
    struct Case {
        const char* name;
        Rect cell;
        int textWidth;
        int fontHeight;
        Point nickname;
        Point fileError;
    };
    const Case cases[] = {
        // x = (92 - 40) div 2; y = 46 + (-13) div 2 = 46 - 6. File Error: inner left 6,
        // y = 6 + 80 div 2 - 6.
        {"centred", kCell, 40, -13, {26, 40}, {6, 40}},
        {"odd width", kCell, 41, -14, {25, 39}, {6, 39}},
        {"one pixel narrower than the cell", kCell, 91, -13, {0, 40}, {6, 40}},
        // A text as wide as the cell or wider starts at its left edge.
        {"as wide as the cell", kCell, 92, -13, {0, 40}, {6, 40}},
        {"wider than the cell", kCell, 150, -13, {0, 40}, {6, 40}},
        // A positive height value moves the text down instead.
        {"positive height value", kCell, 40, 13, {26, 52}, {6, 52}},
        {"another cell", {93, 93, 185, 185}, 40, -13, {119, 133}, {99, 133}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nicknameTextOrigin(c.cell, c.textWidth, c.fontHeight), c.nickname) << c.name;
        EXPECT_EQ(fileErrorTextOrigin(c.cell, c.fontHeight), c.fileError) << c.name;
    }
    EXPECT_EQ(innerCell(kCell), (Rect{6, 6, 86, 86}));
}

constexpr Extent kScreen{1024, 768};

TEST(BrowserQuickViewGeometry, KeepsPopupOnScreen) {
    struct Case {
        const char* name;
        Point pointer;
        Extent panel;
        Rect popup;
    };
    // A text panel of 300 by 160 gives a popup of 316 by 176.
    const Case cases[] = {
        {"room enough", {100, 100}, {300, 160}, {115, 115, 431, 291}},
        {"near the bottom right corner", {1000, 750}, {300, 160}, {708, 592, 1024, 768}},
        {"at the right edge", {900, 100}, {300, 160}, {708, 115, 1024, 291}},
        {"at the bottom edge", {100, 700}, {300, 160}, {115, 592, 431, 768}},
        // Ending exactly at the edge is not passing it; one pixel more is.
        {"ends at the right edge", {693, 577}, {300, 160}, {708, 592, 1024, 768}},
        {"one pixel past both edges", {694, 578}, {300, 160}, {708, 592, 1024, 768}},
        {"pointer at the origin", {0, 0}, {300, 160}, {15, 15, 331, 191}},
        // Larger than the screen: aligned to the right and bottom edges, off the others.
        {"larger than the screen", {10, 10}, {1100, 800}, {-92, -48, 1024, 768}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeQuickView(c.pointer, c.panel, kScreen), c.popup) << c.name;
    }
}

TEST(BrowserQuickViewGeometry, PanelsAndShadow) {
    EXPECT_EQ(kTextQuickViewPanel, (Extent{300, 160}));
    EXPECT_EQ(pictureQuickViewPanel({640, 480}, {1024, 768}), (Extent{640, 480}));
    // A picture larger than the screen is scaled down, keeping its aspect, so that the popup
    // and its shadow fit: 2000 x 1000 on a 1016 x 760 screen leaves 1000 x 744 for the panel.
    EXPECT_EQ(pictureQuickViewPanel({2000, 1000}, {1016, 760}), (Extent{1000, 500}));
    EXPECT_EQ(pictureQuickViewPanel({800, 1600}, {1016, 760}), (Extent{372, 744}));
    EXPECT_EQ(pictureQuickViewPanel({1008, 744}, {1024, 760}), (Extent{1008, 744}));
    EXPECT_EQ(hexDumpQuickViewPanel(528), (Extent{534, 200}));
    EXPECT_EQ(hexDumpQuickViewPanel(0), (Extent{6, 200}));
    // A hex dump popup near the bottom right corner: 550 by 216.
    EXPECT_EQ(placeQuickView({1000, 700}, hexDumpQuickViewPanel(528), kScreen),
              (Rect{474, 552, 1024, 768}));
    EXPECT_EQ(quickViewShadowRect({316, 176}), (Rect{16, 16, 332, 192}));
}

TEST(BrowserQuickViewGeometry, TextIsCutAt2047BytesOrAZero) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const std::string e = "\xC3\xA9";  // two bytes
    const Case cases[] = {
        {"short", "hello", "hello"},
        {"5000 characters", std::string(5000, 'a'), std::string(2047, 'a')},
        {"2047 exactly", std::string(2047, 'b'), std::string(2047, 'b')},
        {"zero byte first", std::string("abc\0def", 7), "abc"},
        {"leading zero", std::string("\0abc", 4), ""},
        // The cut at 2047 would split the last character: it is left out.
        {"no split sequence", std::string(2046, 'a') + e + "zz", std::string(2046, 'a')},
        {"sequence that fits", std::string(2045, 'a') + e + "zz", std::string(2045, 'a') + e},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quickViewText(c.text), c.shown) << c.name;
    }
}

TEST(BrowserThumbnailGrid, RowCountHasAtLeastFiveRows) {
    struct Case {
        std::size_t count;
        int rows;
    };
    const Case cases[] = {{0, 5},  {1, 5},  {13, 5}, {14, 5}, {15, 5},   {16, 6},
                          {17, 6}, {18, 6}, {19, 7}, {22, 8}, {300, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(gridRowCount(c.count), c.rows) << c.count;
    }
    EXPECT_GT(gridRowCount(std::numeric_limits<std::size_t>::max()), 0);
}

TEST(BrowserThumbnailGrid, CellSizeFromClientWidth) {
    struct Case {
        int width;
        int cell;
    };
    // (width div 3) - 1; 279 gives the initial 92.
    const Case cases[] = {{200, 65}, {279, 92}, {278, 91}, {300, 99},
                          {6, 1},    {3, 0},    {0, 0},    {-10, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ResizeThumbnailGrids(c.width), (GridCellSize{c.cell, c.cell})) << c.width;
    }
}

TEST(BrowserThumbnailGrid, CellsAndItems) {
    struct Case {
        GridCell cell;
        int index;
    };
    const Case cases[] = {{{0, 0}, 0}, {{0, 2}, 2}, {{1, 0}, 3}, {{5, 1}, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(cellIndex(c.cell), c.index);
        EXPECT_EQ(cellOfIndex(c.index), c.cell);
    }

    EXPECT_FALSE(cellHoldsItem(-1, 5));
    EXPECT_FALSE(cellHoldsItem(0, 0));
    EXPECT_TRUE(cellHoldsItem(0, 1));
    EXPECT_TRUE(cellHoldsItem(4, 5));
    EXPECT_FALSE(cellHoldsItem(5, 5));

    testing::TestEnv t;
    TClipStringList list;
    for (int i = 0; i < 5; ++i) {
        list.append(TTextClipItem::CreateFromBlock(t.env, std::string(1, char('a' + i)) + '\0', "c",
                                                   "p", 1.0, 0));
    }
    EXPECT_EQ(itemInCell(list, {0, 0}), &list.item(0));
    EXPECT_EQ(itemInCell(list, {1, 1}), &list.item(4));
    EXPECT_EQ(itemInCell(list, {1, 2}), nullptr);
    EXPECT_EQ(itemInCell(list, {0, 3}), nullptr);
    EXPECT_EQ(itemInCell(list, {-1, 2}), nullptr);
    EXPECT_EQ(itemInCell(list, {std::numeric_limits<int>::max(), 2}), nullptr);
    EXPECT_EQ(leftColumnAfterScroll(2), 0);
}

}  // namespace
}  // namespace corvanta
