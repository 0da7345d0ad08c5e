// fMulti, the multi-capture indicator: a caption bar "MultiCapture Mode Is On" at the top of
// the screen, above other windows. Its show and hide start and end multi-capture mode.
#pragma once

#include <QWidget>

#include <functional>

namespace corvanta {

class TfMulti : public QWidget {
public:
    TfMulti();

    std::function<void()> onFormShow;
    std::function<void()> onFormHide;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace corvanta
