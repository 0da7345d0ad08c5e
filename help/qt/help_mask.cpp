/*
 * Works out which window and control a screen point belongs to, and holds the grab during which
 * pointer and keyboard feed help mode. begin takes the grabs and end releases them; in between,
 * keys, left clicks and a lost focus go out through the callbacks in events_. grabbing_ marks that
 * span: outside it, moves leave the cursor alone and a lost focus is not reported.
 */
#include "help/qt/help_mask.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace corvanta {

bool helpReaches(const QWidget* topLevel) {
    if (!topLevel || !topLevel->isEnabled() || !topLevel->isVisible())
        return false;
    // A modal dialog shuts out every other window but those it owns.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return true;
    // The walk starts at the window itself, so the modal dialog is reached, and so is a message
    // box it owns; a main window behind the dialog is not.
    for (const QWidget* w = topLevel; w; w = w->parentWidget())
        if (w == modal)
            return true;
    return false;
}

QWidget* helpControlAt(QWidget* topLevel, QPoint global) {
    if (!topLevel)
        return nullptr;
    QWidget* at = topLevel;
    QPoint local = topLevel->mapFromGlobal(global);
    if (!topLevel->rect().contains(local))
        return nullptr;
    for (;;) {
        QWidget* inner = nullptr;
        const QObjectList& children = at->children();
        // The last child lies on top.
        for (auto it = children.rbegin(); it != children.rend() && !inner; ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            if (child && !child->isWindow() && !child->isHidden() &&
                child->geometry().contains(local))
                inner = child;
        }
        if (!inner)
            return at;
        // A child's geometry is relative to its parent, so the point moves along: (30, 40) with a
        // child at (10, 25) becomes (20, 15) inside that child.
        local -= inner->pos();
        at = inner;
    }
}

HelpMask::HelpMask(QWidget& form, Events events) : QWidget(&form), events_(std::move(events)) {
    setObjectName(QStringLiteral("VLMMask"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // With no area the mask covers no control, and helpControlAt does not find it among the form's
    // children.
    setGeometry(0, 0, 0, 0);
}

void HelpMask::begin(const QCursor& cursor) {
    cursor_ = cursor;
    savedActive_ = window()->focusWidget();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    grabMouse(cursor_);
    grabKeyboard();
    grabbing_ = true;
}

void HelpMask::end() {
    if (grabbing_) {
        // Cleared before the focus moves, so that the focusOutEvent end itself causes does not
        // call focusLost.
        grabbing_ = false;
        releaseKeyboard();
        releaseMouse();  // the cursor the grab set goes with it
    }
    if (savedActive_)
        savedActive_->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    hide();
    deleteLater();
}

bool HelpMask::event(QEvent* event) {
    // Every key belongs to help mode, none to a shortcut of the form.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HelpMask::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const int key = event->key() == Qt::Key_Escape ? 27 : event->key() == Qt::Key_F1 ? 112 : 0;
    if (events_.key)
        events_.key(key);
}

void HelpMask::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!grabbing_)
        return;
    // The help cursor over the windows a click can reach, the arrow elsewhere.
    const QPoint global = event->globalPosition().toPoint();
    const bool arrow = !helpReaches(QApplication::topLevelAt(global));
    // The cursor is replaced when the answer flips, not at every move.
    if (arrow != arrowShown_) {
        arrowShown_ = arrow;
        QGuiApplication::changeOverrideCursor(arrow ? QCursor(Qt::ArrowCursor) : cursor_);
    }
}

void HelpMask::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && events_.leftClick)
        events_.leftClick(event->globalPosition().toPoint());
}

void HelpMask::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (grabbing_ && events_.focusLost)
        events_.focusLost();
}

}  // namespace corvanta
