/*
 * Converts between list positions and the cells of a three-column grid, and works out that grid's
 * size.
 */
#include "browser/thumbnail_grid.h"

#include <algorithm>
#include <limits>

namespace corvanta {

int gridRowCount(std::size_t itemCount) {
    // Counts beyond what a grid can hold rows for keep to the largest row count.
    constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<int>::max()) - 2;
    // The cap leaves room for the + 2 below, so the result still fits an int.
    const std::size_t count = std::min(itemCount, kMaxCount);
    // Adding 2 rounds up: 16 items give 18 / 3 = 6 rows, while 4 items give 2, raised to 5.
    return std::max(static_cast<int>((count + 2) / kGridColumns), kGridMinRows);
}

GridCellSize ResizeThumbnailGrids(int clientWidth) {
    const int width = std::max(clientWidth / kGridColumns - 1, 0);
    return {width, width};
}

GridCell cellOfIndex(int index) {
    return {index / kGridColumns, index % kGridColumns};
}

bool cellHoldsItem(int index, std::size_t itemCount) {
    return index >= 0 && static_cast<std::size_t>(index) < itemCount;
}

TClipItem* itemInCell(const TClipStringList& list, GridCell cell) {
    if (cell.row < 0 || cell.column < 0 || cell.column >= kGridColumns)
        return nullptr;
    // Turns away rows whose index would overflow an int, so it has to come before cellIndex.
    if (cell.row > (std::numeric_limits<int>::max() - cell.column) / kGridColumns)
        return nullptr;
    const int index = cellIndex(cell);
    return cellHoldsItem(index, list.size()) ? &list.item(static_cast<std::size_t>(index))
                                             : nullptr;
}

}  // namespace corvanta
