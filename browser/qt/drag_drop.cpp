/*
 * Runs drags of items between the lists, grids and outlines of the browser by filtering mouse
 * events on the item views' viewports. A left press asks core_ whether there is something to pick
 * up, a move past the start distance begins the drag, and a release drops and cleans up. During a
 * drag the filter also sits on the whole application, so that keys can change or cancel it. What a
 * target accepts is decided by core_; this code finds the target, shows the matching cursor and
 * refreshes the views afterwards.
 */
#include "browser/qt/drag_drop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "browser/qt/browser_window.h"

namespace corvanta {
namespace {

constexpr int kCursorSize = 32;

// The pointer at the top left corner, a page below it to the right, and the mark that tells
// the two merges apart drawn on the page.
QCursor drawMergeCursor(bool move) {
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 19);
    arrow.lineTo(9, 18);
    arrow.lineTo(6, 11);
    arrow.lineTo(11, 11);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    const QRect page(13, 14, 14, 17);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(Qt::black, 2));
    // The page's centre is (19, 22) in whole pixels, so the mark is drawn around (20, 23): the
    // arrow runs from x 16 to 23, the plus from 16 to 24.
    const QPoint c = page.center() + QPoint(1, 1);
    if (move) {
        // An arrow into the page: the dragged clip goes into this one.
        p.drawLine(c + QPoint(-4, 0), c + QPoint(3, 0));
        p.drawLine(c + QPoint(0, -3), c + QPoint(3, 0));
        p.drawLine(c + QPoint(0, 3), c + QPoint(3, 0));
    } else {
        p.drawLine(c + QPoint(-4, 0), c + QPoint(4, 0));
        p.drawLine(c + QPoint(0, -4), c + QPoint(0, 4));
    }
    p.end();
    // The hot spot is the tip of the arrow, so the point under the tip is the one tested for a
    // target.
    return QCursor(pixmap, 0, 0);
}

}  // namespace

// Built on the first call, because a pixmap needs the running application object; later calls
// share the same cursor.
const QCursor& mergeCopyCursor() {
    static const QCursor cursor = drawMergeCursor(false);
    return cursor;
}

const QCursor& mergeMoveCursor() {
    static const QCursor cursor = drawMergeCursor(true);
    return cursor;
}

QCursor dragCursorFor(DragCursor cursor) {
    switch (cursor) {
        case DragCursor::MergeCopy:
            return mergeCopyCursor();
        case DragCursor::MergeMove:
            return mergeMoveCursor();
        case DragCursor::Drag:
            return QCursor(Qt::DragMoveCursor);
        case DragCursor::Refused:
            break;
    }
    return QCursor(Qt::ForbiddenCursor);
}

// A scroll area receives its mouse events through its viewport, so the filter goes there and not
// on the view itself.
BrowserDragHandler::BrowserDragHandler(BrowserUi& ui) : ui_(ui) {
    for (QWidget* view :
         {static_cast<QWidget*>(ui_.TextList), static_cast<QWidget*>(ui_.BitMapGrid),
          static_cast<QWidget*>(ui_.MetaFileGrid), static_cast<QWidget*>(ui_.OthersList)}) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
            area->viewport()->installEventFilter(this);
    }
}

// A drag cut short by destruction must still give back the override cursor, which Qt does not do
// by itself.
BrowserDragHandler::~BrowserDragHandler() {
    if (started_)
        finish();
}

// Returns -1 for every object that is not an item view's viewport. That matters during a drag,
// when the application-wide filter sees the events of all objects.
int BrowserDragHandler::pageOfViewport(const QObject* viewport) const {
    if (!ui_.live())
        return -1;
    for (int page = 0; page < kPageCount; ++page) {
        auto* area = qobject_cast<QAbstractScrollArea*>(ui_.itemView(page));
        if (area && area->viewport() == viewport)
            return page;
    }
    return -1;
}

DropKeys BrowserDragHandler::keysOf(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier)};
}

bool BrowserDragHandler::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && started_) {
        // No command runs while an item is dragged (a delete would take it from under the
        // mouse): the keys come here as key presses.
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Only while a drag runs (the filter on the application is installed for it).
        if (!started_)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            // finish leaves cancelled_ alone. The button is still down at this point, so the flag
            // swallows the remaining moves until the release clears it.
            finish();
            cancelled_ = true;
            return true;
        }
        // A modifier's own event may not count it yet: the key says what changed.
        Qt::KeyboardModifiers modifiers = key->modifiers();
        // Pressing Ctrl may arrive with modifiers that lack Ctrl, and releasing it with modifiers
        // that still have it; the flag is set from the event's type in both cases.
        const bool down = type == QEvent::KeyPress;
        if (key->key() == Qt::Key_Control)
            modifiers.setFlag(Qt::ControlModifier, down);
        if (key->key() == Qt::Key_Shift)
            modifiers.setFlag(Qt::ShiftModifier, down);
        // The mouse has not moved, so the target is judged again at its last position with the new
        // keys.
        track(lastGlobal_, modifiers);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const int page = pageOfViewport(watched);
    if (page < 0)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton && !started_) {
                cancelled_ = false;
                // The press itself still goes on to the view, which selects as usual.
                picked_ = press(page, static_cast<QWidget*>(watched), mouse->position().toPoint());
            }
            return false;
        case QEvent::MouseMove:
            if (!(mouse->buttons() & Qt::LeftButton) || watched != source_)
                return false;
            if (cancelled_)
                return true;
            if (picked_ && !started_) {
                // With a start distance of 10, a move of 5 and 4 pixels stays a click, while 6 and
                // 4 begins the drag.
                if ((mouse->position().toPoint() - pressPos_).manhattanLength() <
                    QApplication::startDragDistance())
                    return false;
                start();
            }
            if (!started_)
                return false;
            track(global, mouse->modifiers());
            return true;
        default:  // release
            // The release sent by endViewPress passes through this filter too and must reach the
            // view; without this test it would be taken for another end of the drag.
            if (mouse->button() != Qt::LeftButton || forwarding_)
                return false;
            if (started_ || cancelled_) {
                // A cancelled drag needs this as well, because the view still believes its button
                // is down. The real release is swallowed below.
                endViewPress(static_cast<QWidget*>(watched));
                // The drop comes before finish, which ends the drag in core_ and lets go of the
                // hold.
                if (started_)
                    drop(global, mouse->modifiers());
                finish();
                cancelled_ = false;
                return true;
            }
            // A press that never became a drag is ended here, and the view gets its normal
            // release.
            if (picked_ && core_)
                core_->EndDrag();
            picked_ = false;
            return false;
    }
}

void BrowserDragHandler::endViewPress(QWidget* viewport) {
    // Before the drop, the view ends its press with a release of no key where the press was:
    // the keys of the drop would otherwise change its selection as a Ctrl click does.
    const QPointF at(pressPos_);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    forwarding_ = true;
    // sendEvent delivers before it returns, so the event can live on the stack and the flag covers
    // exactly this one delivery.
    QApplication::sendEvent(viewport, &release);
    forwarding_ = false;
}

// Returns whether core_ picked up an item. A press on empty space is passed on as row or cell -1,
// and without store changes nothing is picked up.
bool BrowserDragHandler::press(int page, QWidget* viewport, QPoint pos) {
    StoreChanges* changes = ui_.storeChanges();
    if (!changes)
        return false;
    if (!core_)
        core_.emplace(changes->store, ui_.views());
    source_ = viewport;
    pressPos_ = pos;
    auto* view = qobject_cast<QAbstractItemView*>(ui_.itemView(page));
    const QModelIndex index = view ? view->indexAt(pos) : QModelIndex();
    switch (page) {
        case TextPage:
            return core_->TextListMouseDown(index.isValid() ? index.row() : -1);
        case OthersPage:
            return core_->OthersListMouseDown(index.isValid() ? index.row() : -1);
        default:
            return core_->GridMouseDown(
                page, index.isValid() ? cellIndex({index.row(), index.column()}) : -1);
    }
}

// Sets up what finish undoes: the item hold, the application-wide filter and one override cursor.
// The cursor starts as refused, and the same mouse move then goes on to track, which corrects it.
void BrowserDragHandler::start() {
    started_ = true;
    hold_ = std::make_unique<ItemHold>(*ui_.holds_);
    qApp->installEventFilter(this);
    shown_ = DragCursor::Refused;
    QApplication::setOverrideCursor(dragCursorFor(shown_));
}

void BrowserDragHandler::track(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
    lastGlobal_ = globalPos;
    const DragCursor now = accepts(targetAt(globalPos), keysOf(modifiers));
    if (now != shown_) {
        shown_ = now;
        // Replaces the top override cursor instead of stacking another, so the single restore in
        // finish is enough.
        QApplication::changeOverrideCursor(dragCursorFor(now));
    }
}

// Can be called when no drag runs, as after Escape followed by the release: the test on started_
// keeps the cursor restored only once, and the remaining steps just repeat the reset.
void BrowserDragHandler::finish() {
    if (started_) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    started_ = false;
    picked_ = false;
    shown_ = DragCursor::Refused;
    if (core_)
        core_->EndDrag();
    // Trims held back while dragging run now.
    hold_.reset();
}

// Looks only at the current page, first its item view and then its outline. Blank space inside a
// view is still a target, with index -1 for rows and cells and 0 for outline nodes.
BrowserDragHandler::Target BrowserDragHandler::targetAt(QPoint globalPos) const {
    if (!ui_.live())
        return {};
    const int page = ui_.views().currentPage;
    if (auto* view = qobject_cast<QAbstractItemView*>(ui_.itemView(page))) {
        const QPoint local = view->viewport()->mapFromGlobal(globalPos);
        if (view->viewport()->isVisible() && view->viewport()->rect().contains(local)) {
            const QModelIndex index = view->indexAt(local);
            if (page == TextPage || page == OthersPage)
                return {page == TextPage ? Target::TextRow : Target::OthersRow,
                        index.isValid() ? index.row() : -1};
            return {Target::GridCell,
                    index.isValid() ? cellIndex({index.row(), index.column()}) : -1};
        }
    }
    if (CategoryOutline* outline = ui_.outline(page)) {
        const QPoint local = outline->viewport()->mapFromGlobal(globalPos);
        if (outline->viewport()->isVisible() && outline->viewport()->rect().contains(local))
            return {Target::OutlineNode, outline->numberOf(outline->itemAt(local))};
    }
    return {};
}

// Used both for the cursor and just before a drop, so both follow the same rule. The keys matter
// only over the text list.
DragCursor BrowserDragHandler::accepts(const Target& target, DropKeys keys) const {
    if (!core_)
        return DragCursor::Refused;
    switch (target.kind) {
        case Target::TextRow:
            return core_->TextListDragOver(target.index, keys);
        case Target::GridCell:
            return core_->GridDragOver(ui_.views().currentPage, target.index);
        case Target::OthersRow:
            return core_->OthersListDragOver(target.index);
        case Target::OutlineNode:
            return core_->OutLineDragOver(target.index);
        case Target::None:
            break;
    }
    return DragCursor::Refused;
}

void BrowserDragHandler::drop(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
    // Target and keys are taken afresh from the release, since either may differ from the last
    // move.
    const Target target = targetAt(globalPos);
    const DropKeys keys = keysOf(modifiers);
    StoreChanges* changes = ui_.storeChanges();
    if (!core_ || !changes || accepts(target, keys) == DragCursor::Refused)
        return;
    BrowserViews& views = ui_.views();
    const int page = views.currentPage;
    if (target.kind == Target::GridCell) {
        // Grid drops leave here, before the lists' refill begins, and repaint only when something
        // changed.
        if (core_->GridDragDrop(*changes, page, target.index))
            ui_.repaintGrid(page);
        return;
    }
    // The drop refills the views' rows: the lists show them afresh.
    for (ClipListView* list : {ui_.TextList, ui_.OthersList})
        list->rows()->beginRefill();
    bool changed = false;
    try {
        switch (target.kind) {
            case Target::TextRow:
                changed = core_->TextListDragDrop(*changes, target.index, keys);
                break;
            case Target::OthersRow:
                changed = core_->OthersListDragDrop(*changes, target.index);
                break;
            // Only an outline node can get here: grid cells have returned above and a target of no
            // kind was refused.
            default:
                changed = core_->OutLineDragDrop(*changes, target.index);
                break;
        }
    } catch (const FileError& error) {
        ui_.reportFileError(error);
    }
    // The row the drop selects, read before the lists' reset, which marks the first row of a
    // focused list (as after any refill).
    const bool onText = target.kind == Target::TextRow;
    ClipListView* droppedOn = onText                             ? ui_.TextList
                              : target.kind == Target::OthersRow ? ui_.OthersList
                                                                 : nullptr;
    int& selected = onText ? views.TextListSelectedRow : views.OthersListSelectedRow;
    // A copy is needed because selected refers to the field in views itself. If the drop leaves
    // row 4 and the reset marks row 0, the copy still says 4, and both the list and the field are
    // set back to it. A drop on the outline restores neither.
    const int row = selected;
    for (ClipListView* list : {ui_.TextList, ui_.OthersList})
        list->rows()->endRefill();
    if (droppedOn) {
        droppedOn->selectRow(row);
        selected = row;
    }
    if (changed)
        ui_.RepaintGrids();
    // The status line and commands are brought up to date even when nothing changed or the drop
    // failed with a file error.
    ui_.updateStatusLine();
    ui_.UpdatePageCommands(page);
}

}  // namespace corvanta
