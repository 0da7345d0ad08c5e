// fMulti, the multi-capture indicator: a small window "MultiCapture Mode Is On" at the top of
// the screen, above other windows. Its show and hide start and end multi-capture mode;
// closing it (its title bar's close button, or its End button) ends the mode.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace corvanta {

class TfMulti : public QWidget {
public:
    TfMulti();

    std::function<void()> onFormShow;
    std::function<void()> onFormHide;

    // Places the window so that its frame's top left corner is at (left, top), and keeps it
    // wholly on the screen. The window manager tells the frame's size only some time after
    // the window is mapped, so the place is taken again once it is known.
    void placeFrame(int left, int top);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyPlace();

    QPoint wanted_;
    QTimer frameWatch_;
    int frameChecks_ = 0;
};

}  // namespace corvanta
