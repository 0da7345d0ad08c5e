// TextList and OthersList: lists with fixed 16-pixel rows that mirror the rows the core's
// views hold (browser/views.h) and draw each row from its item. The right mouse button is
// reported to the window (quick view) instead of moving the selection.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

#include "browser/qt/right_button_hold.h"
#include "browser/views.h"

class QHeaderView;

namespace corvanta {

inline constexpr int kListRowHeight = 16;

// The rows of one of the views' lists. The views refill the rows between beginRefill and
// endRefill; the list then has no selected row.
class ViewRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    ViewRowModel(const std::vector<ViewRow>& rows, QObject* parent)
        : QAbstractListModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The item's display name (the view draws from the item itself).
    QVariant data(const QModelIndex& index, int role) const override;
    TClipItem* itemAt(int row) const;

    void beginRefill() { beginResetModel(); }
    void endRefill() { endResetModel(); }

private:
    const std::vector<ViewRow>& rows_;
};

// A row of TextList: the item's display name at the row's top left corner, bold when the
// item has a nickname, in the selection colours when selected.
class TextRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A row of OthersList: "Detail" (the display name, bold with a nickname) at the row's left
// edge, "Format" (the type name) at the left edge plus the width of the header's first
// section, so that the column follows the header.
class OthersRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    OthersRowDelegate(const QHeaderView& header, QObject* parent)
        : QStyledItemDelegate(parent), header_(header) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QHeaderView& header_;
};

class ClipListView : public RightButtonHoldView<QListView> {
    Q_OBJECT
public:
    explicit ClipListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // A focused list with rows always has a current row (the first after a refill), and the
    // current row is the selected one, so that the keys and the item commands act on the row
    // the user sees marked.
    void keepACurrentRow();
    // Selects the first row (the newest clip), the list's current row, and shows it.
    void selectNewestRow();

    ViewRowModel* rows() const { return static_cast<ViewRowModel*>(model()); }
    // The selected row, -1 for none.
    int selectedRow() const;
    // Selects a row (-1: none) without reporting a change.
    void selectRow(int row);
    // Makes a row (-1: none) the current and selected one, shows it, and reports it.
    void showRow(int row);

    // Type to filter: printable text typed into the list (UTF-8) and Backspace go here
    // first; a handler that takes the key returns true, else the list handles it as usual
    // (Space selects, the arrows move).
    std::function<bool(const std::string&)> onTyped;
    std::function<bool()> onBackspace;

signals:
    // The user selected a row (mouse or keyboard); -1 when the selection was cleared.
    void rowSelected(int row);
    // The right button went down over the list: the row under the pointer, -1 for none,
    // and the pointer's screen position.
    void rightButtonDown(int row, QPoint globalPos);
    void rightButtonUp();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typed text filters the rows instead of jumping to a row that starts with it.
    void keyboardSearch(const QString&) override {}
    void rightButtonPressed(QMouseEvent* event) override;
    void rightButtonReleased() override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    bool quiet_ = false;
};

}  // namespace corvanta
