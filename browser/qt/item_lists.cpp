/*
 * Shows the core's rows without copying them: the model reads the views' vector by reference, and
 * the delegates fetch each row's item through it and paint from that. ClipListView adds the
 * selection rules, typing handlers and right button signals. A refill resets the model, which
 * drops the selection; a focused list then takes a row again at once, an unfocused one when it
 * next gains the focus. Selection changes reach the window through selectionChanged unless quiet_
 * is set.
 */
#include "browser/qt/item_lists.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "browser/row_text.h"

namespace corvanta {

int ViewRowModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ViewRowModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    const TClipItem* item = itemAt(index.row());
    return item ? QString::fromStdString(rowText(item->GetDisplayName())) : QVariant();
}

// Gives null for a row outside the vector, -1 included, so callers test the result. The item is
// borrowed, not owned.
TClipItem* ViewRowModel::itemAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return nullptr;
    return rows_[static_cast<std::size_t>(row)].item;
}

namespace {

// Null for an invalid index or one that belongs to another kind of model.
const ViewRowModel* rowModel(const QModelIndex& index) {
    return qobject_cast<const ViewRowModel*>(index.model());
}

// Background and text colour of a row: the selection colours for the selected row, the
// window colours otherwise.
void beginRow(QPainter& painter, const QStyleOptionViewItem& option) {
    const bool selected = option.state & QStyle::State_Selected;
    painter.fillRect(option.rect,
                     option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

// drawText takes the baseline, so the ascent is added to the top: with an ascent of 12, a row at
// 32 is drawn at 44.
void drawAtTop(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

QFont rowFont(const QStyleOptionViewItem& option, const TClipItem& item) {
    QFont font = option.font;
    font.setBold(item.HasNickname());
    return font;
}

// Paints a row's background and its item's display name at the top left corner, within the
// row's rectangle; the item, or null for a row without one.
const TClipItem* paintNameRow(QPainter& painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    const TClipItem* item = rowModel(index) ? rowModel(index)->itemAt(index.row()) : nullptr;
    // The clip, pen and font set here stay on the painter, so callers wrap this function in save()
    // and restore().
    painter.setClipRect(option.rect);
    beginRow(painter, option);
    if (item) {
        painter.setFont(rowFont(option, *item));
        drawAtTop(painter, option.rect.left(), option.rect.top(),
                  QString::fromStdString(rowText(item->GetDisplayName())));
    }
    return item;
}

}  // namespace

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    painter->save();
    paintNameRow(*painter, option, index);
    painter->restore();
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The height is what counts; the list stretches its rows to the width of the viewport.
    return {1, kListRowHeight};
}

void OthersRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    if (const TClipItem* item = paintNameRow(*painter, option, index)) {
        // The name may have left a bold font set; the type name goes back to the plain one. The
        // section width is read at each paint, so a first section of 120 puts the text 120 pixels
        // from the row's left edge.
        painter->setFont(option.font);
        drawAtTop(*painter, option.rect.left() + header_.sectionSize(0), option.rect.top(),
                  QString::fromStdString(item->GetTypeName()));
    }
    painter->restore();
}

QSize OthersRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {1, kListRowHeight};
}

ClipListView::ClipListView(QWidget* parent) : RightButtonHoldView<QListView>(parent) {
    // The row delegates give one fixed height, so the list can measure a single row and use that
    // for all.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutMode(QListView::SinglePass);
}

void ClipListView::setModel(QAbstractItemModel* model) {
    // The base class connects its own reset handling first, so by the time the lambda below runs
    // the old selection is gone and a new row can be chosen.
    QListView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (hasFocus())
                keepACurrentRow();
        });
}

void ClipListView::keepACurrentRow() {
    if (!model() || !selectionModel() || model()->rowCount() == 0)
        return;
    // A valid current row is kept and only selected again if it lost its mark; the first row is
    // taken only when there is no current one.
    if (currentIndex().isValid()) {
        if (!selectionModel()->isSelected(currentIndex()))
            selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

void ClipListView::selectNewestRow() {
    if (!model() || !selectionModel() || model()->rowCount() == 0)
        return;
    const QModelIndex first = model()->index(0, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    scrollTo(first);
}

void ClipListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    keepACurrentRow();
}

int ClipListView::selectedRow() const {
    if (!selectionModel())
        return -1;
    // Single selection mode leaves at most one index here.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ClipListView::selectRow(int row) {
    // selectionChanged runs inside the calls below and checks this flag, so it must stay set until
    // they return. A model must already be set.
    quiet_ = true;
    if (row >= 0 && row < model()->rowCount()) {
        const QModelIndex index = model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // This clears the mark but not the current index, so keepACurrentRow selects that same row
        // again when the list next gains the focus.
        selectionModel()->clearSelection();
    }
    quiet_ = false;
}

void ClipListView::showRow(int row) {
    if (!model() || !selectionModel())
        return;
    // quiet_ is left alone here, so rowSelected goes out through selectionChanged; a row that is
    // already the selected one changes nothing and emits nothing.
    if (row >= 0 && row < model()->rowCount()) {
        const QModelIndex index = model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clearSelection();
    }
}

void ClipListView::keyPressEvent(QKeyEvent* event) {
    // Shift makes capitals and AltGr other letters; with Ctrl, Alt or Meta a key is a command.
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // A handler runs only if it is set and the key is plain. Backspace and Escape can carry text
    // too, so onTyped may be offered them and must return false for what it does not take.
    if (plain && event->key() == Qt::Key_Backspace && onBackspace && onBackspace()) {
        event->accept();
        return;
    }
    if (plain && !event->text().isEmpty() && onTyped && onTyped(event->text().toStdString())) {
        event->accept();
        return;
    }
    RightButtonHoldView<QListView>::keyPressEvent(event);
}

void ClipListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    // The base class goes first to update the display; selectedRow() then reads the new state.
    QListView::selectionChanged(selected, deselected);
    if (!quiet_)
        emit rowSelected(selectedRow());
}

void ClipListView::rightButtonPressed(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    emit rightButtonDown(index.isValid() ? index.row() : -1, event->globalPosition().toPoint());
}

void ClipListView::rightButtonReleased() {
    emit rightButtonUp();
}

}  // namespace corvanta
