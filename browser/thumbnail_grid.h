// The thumbnail grids of the Bitmaps and Metafiles pages: three square cells a row, filled
// row by row in list order, scrolled vertically only.
#pragma once

#include <cstddef>

#include "store/clip_string_list.h"

namespace corvanta {

inline constexpr int kGridColumns = 3;
// A grid never has fewer rows than this, so an empty or short list shows blank cells.
inline constexpr int kGridMinRows = 5;
// The cell size the grids start with, before the first resize.
inline constexpr int kInitialCellSize = 92;

struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell&) const = default;
};

// Rows needed for itemCount pictures, (count + 2) div 3, but at least kGridMinRows.
int gridRowCount(std::size_t itemCount);

struct GridCellSize {
    int columnWidth = 0;
    int rowHeight = 0;
    bool operator==(const GridCellSize&) const = default;
};

// The cell size for a grid's client width: (width div 3) - 1, square, so three columns and
// their grid lines fill the width. A width too small for that gives 0.
GridCellSize ResizeThumbnailGrids(int clientWidth);

// Cell index = row * 3 + column; the cell of an index.
inline int cellIndex(GridCell cell) {
    return cell.row * kGridColumns + cell.column;
}
GridCell cellOfIndex(int index);

// Whether a cell index shows an item of a list of itemCount items (0 <= index <= count - 1).
bool cellHoldsItem(int index, std::size_t itemCount);

// The item shown in a cell of a grid showing list, or none for an empty cell.
TClipItem* itemInCell(const TClipStringList& list, GridCell cell);

// After the grid's top-left cell changed: the leftmost visible column the grid must show.
// Columns are never scrolled, so this is always 0; the top row is kept.
inline int leftColumnAfterScroll(int /*leftColumn*/) {
    return 0;
}

}  // namespace corvanta
