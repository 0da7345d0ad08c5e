#include "shell/qt/multi_form.h"

#include <QShowEvent>

#include "shell/program.h"

namespace corvanta {

TfMulti::TfMulti()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fMulti"));
    setWindowTitle(QString::fromUtf8(kMultiCaption));
    // The smallest client area X11 allows: one pixel high.
    setFixedSize(kMultiWidth, 1);
}

void TfMulti::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && onFormShow)
        onFormShow();
}

void TfMulti::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && onFormHide)
        onFormHide();
}

}  // namespace corvanta
