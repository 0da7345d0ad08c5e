/*
 * Shows picture items in a table view whose model holds nothing but a row count. When a cell is
 * painted, the delegate asks the grid's itemInCell callback for the item and draws it through the
 * thumbnail cache it was given. The focus is the table's current index: a move by mouse or key is
 * reported with cellFocused, while a move through focusCell is kept silent by quiet_. After the
 * list changes, repaintWithRows brings the row count in line and has the cells painted again.
 */
#include "browser/qt/thumbnail_grid_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace corvanta {
namespace {

// The grid line after each cell belongs to the cell's section.
constexpr int kGridLine = 1;

}  // namespace

// A valid parent is a cell, and cells of a table have no children.
int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant GridModel::data(const QModelIndex&, int) const {
    return {};
}

// Changes are announced as rows added or removed at the end, so the view can keep its state for
// the rows that stay. Going from 3 to 5 rows inserts rows 3 to 4, and going back removes the same
// two; an equal count announces nothing.
void GridModel::setRows(int rows) {
    rows = std::max(rows, 0);
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const GridCell cell{index.row(), index.column()};
    TClipItem* item = grid_.itemInCell ? grid_.itemInCell(cell) : nullptr;
    painter->save();
    painter->setClipRect(option.rect);
    // The kind test also guards the static_cast to TPictureClipItem below.
    if (!item || item->kind() != ItemKind::Picture) {
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        painter->restore();
        return;
    }
    const bool focused = grid_.focusedCell() == cell;
    painter->fillRect(option.rect,
                      option.palette.brush(focused ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(focused ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    DrawCell(*painter, option.rect, static_cast<TPictureClipItem&>(*item), &cache_);
    painter->restore();
}

ThumbnailGridView::ThumbnailGridView(ThumbnailCache& cache, QWidget* parent)
    : RightButtonHoldView<QTableView>(parent),
      model_(new GridModel(this)),
      delegate_(new ThumbnailDelegate(*this, cache)) {
    delegate_->setParent(this);
    setModel(model_);
    setItemDelegate(delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // The style's own minimum could otherwise make very small cells wider than asked.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy Qt delivers right clicks as plain mouse events instead of context menu
    // events.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoScroll(false);
    verticalScrollBar()->setTracking(true);
    // Only vertical scrolling happens: whatever moves the leftmost column, column 0 comes
    // back into view and the top row stays.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Setting the bar back emits valueChanged again; the nested call does nothing more once
        // the value equals left.
        const int left = leftColumnAfterScroll(value);
        if (value != left)
            horizontalScrollBar()->setValue(left);
    });
    // Both calls need the model set above, which supplies the sections to resize and the cell to
    // focus.
    setCellSize(size_);
    focusCell({0, 0});
}

void ThumbnailGridView::repaintWithRows(int rows) {
    // Read before the model changes, because removing rows can move the current index.
    const GridCell keep = focusedCell();
    model_->setRows(rows);
    verticalHeader()->setDefaultSectionSize(size_.rowHeight + kGridLine);
    // The scroll range covers the new rows at once, so that every cell can be scrolled to.
    updateGeometries();
    if (keep.row < rows)
        focusCell(keep);
    viewport()->update();
}

void ThumbnailGridView::setCellSize(GridCellSize size) {
    size_ = size;
    // A section is one pixel larger than its cell: a cell 64 wide gets a section of 65.
    horizontalHeader()->setDefaultSectionSize(size.columnWidth + kGridLine);
    verticalHeader()->setDefaultSectionSize(size.rowHeight + kGridLine);
    for (int c = 0; c < kGridColumns; ++c)
        horizontalHeader()->resizeSection(c, size.columnWidth + kGridLine);
    viewport()->update();
}

QRect ThumbnailGridView::cellRect(GridCell cell) const {
    // The view's rectangle of an index leaves out the grid line.
    return visualRect(model_->index(cell.row, cell.column));
}

GridCell ThumbnailGridView::focusedCell() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    return {current.row(), current.column()};
}

void ThumbnailGridView::focusCell(GridCell cell) {
    const QModelIndex index = model_->index(cell.row, cell.column);
    if (!index.isValid())
        return;
    // The selection model calls currentChanged before setCurrentIndex returns, so the flag needs
    // to be up just for this call.
    quiet_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    quiet_ = false;
}

void ThumbnailGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The old and new focused cells change their look.
    if (previous.isValid())
        viewport()->update(visualRect(previous));
    if (current.isValid())
        viewport()->update(visualRect(current));
    if (!quiet_ && current.isValid())
        emit cellFocused({current.row(), current.column()});
}

void ThumbnailGridView::rightButtonPressed(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Outside the cells the index is invalid, and its row and column are both -1.
    emit rightButtonDown({index.row(), index.column()}, index.isValid(),
                         event->globalPosition().toPoint());
}

void ThumbnailGridView::rightButtonReleased() {
    emit rightButtonUp();
}

}  // namespace corvanta
