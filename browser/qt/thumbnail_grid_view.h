// BitMapGrid and MetaFileGrid: three square cells a row with grid lines between them,
// scrolled vertically only, the focused cell drawn selected. Cells are drawn on demand from
// the items of the list the grid shows; an empty cell is left blank.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

#include "browser/qt/item_rendering.h"
#include "browser/qt/right_button_hold.h"
#include "browser/thumbnail_grid.h"

namespace corvanta {

// Rows and columns of a grid; the rows are set before each repaint.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setRows(int rows);

private:
    int rows_ = kGridMinRows;
};

class ThumbnailGridView;

// A cell: the item's thumbnail (DrawCell) on the window colour, on the selection colour for
// the focused cell; an empty cell is filled with the grid's background.
class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ThumbnailDelegate(ThumbnailGridView& grid, ThumbnailCache& cache)
        : QStyledItemDelegate(nullptr), grid_(grid), cache_(cache) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    ThumbnailGridView& grid_;
    ThumbnailCache& cache_;
};

class ThumbnailGridView : public RightButtonHoldView<QTableView> {
    Q_OBJECT
public:
    ThumbnailGridView(ThumbnailCache& cache, QWidget* parent = nullptr);

    // The item shown in a cell, none for an empty one (set by the window).
    std::function<TClipItem*(GridCell)> itemInCell;

    GridModel* grid() const { return model_; }
    // Sets the row count and repaints every cell.
    void repaintWithRows(int rows);
    // The cell size (without the grid line after it).
    void setCellSize(GridCellSize size);
    GridCellSize cellSize() const { return size_; }
    // The rectangle a cell is drawn in, in viewport coordinates (grid lines excluded).
    QRect cellRect(GridCell cell) const;
    GridCell focusedCell() const;
    // Moves the focus to a cell without reporting it.
    void focusCell(GridCell cell);

signals:
    // The focused cell moved (mouse or arrow keys).
    void cellFocused(GridCell cell);
    // The right button went down over a cell (row -1: outside every cell).
    void rightButtonDown(GridCell cell, bool onCell, QPoint globalPos);
    void rightButtonUp();

protected:
    void rightButtonPressed(QMouseEvent* event) override;
    void rightButtonReleased() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    GridModel* model_;
    ThumbnailDelegate* delegate_;
    GridCellSize size_{kInitialCellSize, kInitialCellSize};
    bool quiet_ = false;
};

}  // namespace corvanta
