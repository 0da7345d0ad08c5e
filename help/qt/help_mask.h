// The mask of help mode: an invisible child of the form that holds the pointer (with the help
// cursor) and the keyboard until the next click, Esc or the loss of the focus.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvanta {

// Whether help mode reaches the program's window topLevel: it is enabled and not shut out by a
// modal dialog. Null (another program's window, or none) is not reached.
bool helpReaches(const QWidget* topLevel);

// The control of topLevel under the screen point, disabled controls included: the deepest
// visible child that holds the point, or topLevel itself when no child does.
QWidget* helpControlAt(QWidget* topLevel, QPoint global);

class HelpMask : public QWidget {
public:
    struct Events {
        std::function<void(int key)> key;  // 27: Esc, 112: F1, 0: any other key
        std::function<void(QPoint global)> leftClick;
        std::function<void()> focusLost;
    };

    HelpMask(QWidget& form, Events events);

    // Takes the pointer with cursor and the keyboard; the form's focused control is kept.
    void begin(const QCursor& cursor);
    // Gives them back and the focus to the control that had it; the mask is deleted later.
    void end();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    Events events_;
    QPointer<QWidget> savedActive_;
    QCursor cursor_;
    bool grabbing_ = false;
    bool arrowShown_ = false;
};

}  // namespace corvanta
