// Drag and drop in the browser's views: a left press on a row of TextList or OthersList, or
// on a filled thumbnail, picks its item up; once the mouse has moved the platform's drag
// distance with the button held, the drag runs inside the window (the view that had the
// press keeps the mouse). Over each point the cursor shows what a drop there would do (the
// platform's drag cursor, a refusal, or one of the two merge cursors drawn here); releasing
// the button drops, Esc cancels. The decisions and the store changes are the core's
// (browser/drag_drop.h).
#pragma once

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

#include "browser/drag_drop.h"
#include "shell/shell_state.h"

class QWidget;

namespace corvanta {

class BrowserUi;

// Cursor number 1 ("MergeCopyCursor"): the pointer with a page and a plus sign.
const QCursor& mergeCopyCursor();
// Cursor number 2 ("MergeMoveCURSOR"): the pointer with a page and an arrow into it.
const QCursor& mergeMoveCursor();
// The cursor shown for what a point accepts.
QCursor dragCursorFor(DragCursor cursor);

class BrowserDragHandler : public QObject {
    Q_OBJECT
public:
    // Watches the item views of the browser's pages; drops change the store through the
    // browser's store changes (without them nothing is picked up).
    explicit BrowserDragHandler(BrowserUi& ui);
    ~BrowserDragHandler() override;

    // A drag is running (the mouse moved far enough after the press).
    bool dragging() const { return started_; }
    // What the point under the mouse accepts, as the cursor shows it (Refused while no drag
    // runs).
    DragCursor cursorShown() const { return shown_; }
    const BrowserDragDrop* core() const { return core_ ? &*core_ : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a point of the screen lies: a row, a cell or a node of the current page.
    struct Target {
        enum Kind { None, TextRow, GridCell, OthersRow, OutlineNode } kind = None;
        int index = -1;  // row, cell index (row * 3 + column) or node number
    };

    bool press(int page, QWidget* viewport, QPoint pos);
    void start();
    void track(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void drop(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void finish();
    void endViewPress(QWidget* viewport);
    Target targetAt(QPoint globalPos) const;
    DragCursor accepts(const Target& target, DropKeys keys) const;
    static DropKeys keysOf(Qt::KeyboardModifiers modifiers);
    int pageOfViewport(const QObject* viewport) const;

    BrowserUi& ui_;
    std::optional<BrowserDragDrop> core_;
    QPointer<QWidget> source_;  // the viewport that had the press
    QPoint pressPos_;
    bool picked_ = false;
    bool started_ = false;
    // Esc ended the drag: the mouse moves are the drag's until the button comes up.
    bool cancelled_ = false;
    bool forwarding_ = false;
    DragCursor shown_ = DragCursor::Refused;
    QPoint lastGlobal_;
    // Captures wait with their trims while an item is dragged.
    std::unique_ptr<ItemHold> hold_;
};

}  // namespace corvanta
