// The right mouse button over a clip list or grid: the window shows the quick view while it is
// held, so its press, the moves while it is held, its release and its double-click never
// reach the item view's own handling (which would move the selection).
#pragma once

#include <QMouseEvent>

namespace corvanta {

// View is the Qt item view the clip view is built on (QListView, QTableView).
template <class View>
class RightButtonHoldView : public View {
public:
    using View::View;

protected:
    // The right button went down at the event's position; the view reports it.
    virtual void rightButtonPressed(QMouseEvent* event) = 0;
    // The right button that went down over the view came up.
    virtual void rightButtonReleased() = 0;

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            rightDown_ = true;
            rightButtonPressed(event);
            event->accept();
            return;
        }
        View::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            if (rightDown_) {
                rightDown_ = false;
                rightButtonReleased();
            }
            event->accept();
            return;
        }
        View::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // Moving with the right button held keeps what the quick view shows.
        if (event->buttons() & Qt::RightButton) {
            event->accept();
            return;
        }
        View::mouseMoveEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            mousePressEvent(event);
            return;
        }
        View::mouseDoubleClickEvent(event);
    }

private:
    bool rightDown_ = false;
};

}  // namespace corvanta
