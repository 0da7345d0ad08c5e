#include "shell/qt/multi_form.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

#include "shell/program.h"

namespace corvanta {
namespace {

constexpr int kFrameCheckMs = 50;
constexpr int kFrameChecks = 60;  // the frame is looked for during three seconds
// Room a title bar takes besides its caption: the window icon and three buttons.
constexpr int kTitleBarExtras = 140;

}  // namespace

TfMulti::TfMulti()
    // A dialog to the window manager: a caption with a close button only, no minimise or
    // maximise button (openbox takes these from the window's type and fixed size).
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fMulti"));
    setWindowTitle(QString::fromUtf8(kMultiCaption));
    // The caption bar alone would be all the user sees of the mode under a window manager,
    // and nothing at all without one: the client area says what is on and how to end it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    auto* label = new QLabel(QStringLiteral("Merging copied texts"), this);
    label->setObjectName(QStringLiteral("lMultiCaption"));
    auto* end = new QPushButton(QStringLiteral("&End"), this);
    end->setObjectName(QStringLiteral("bMultiEnd"));
    end->setToolTip(QStringLiteral("End MultiCapture mode"));
    end->setFocusPolicy(Qt::NoFocus);
    connect(end, &QPushButton::clicked, this, [this] { hide(); });
    row->addWidget(label, 1);
    row->addWidget(end);
    // Wide enough for the whole caption beside a window manager's icon and buttons, which
    // the designed width leaves cut.
    QFont titleFont = font();  // title bars draw their captions bold
    titleFont.setBold(true);
    const int captionWidth =
        QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    setFixedSize(std::max({kMultiWidth, captionWidth, sizeHint().width()}), sizeHint().height());

    frameWatch_.setInterval(kFrameCheckMs);
    connect(&frameWatch_, &QTimer::timeout, this, [this] {
        const bool framed = windowHandle() && windowHandle()->frameMargins().top() > 0;
        if (framed || ++frameChecks_ >= kFrameChecks) {
            frameWatch_.stop();
            applyPlace();
        }
    });
}

void TfMulti::placeFrame(int left, int top) {
    wanted_ = QPoint(left, top);
    applyPlace();
    frameChecks_ = 0;
    frameWatch_.start();
}

void TfMulti::applyPlace() {
    QPoint p = wanted_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The whole frame on the screen: move() places the frame's corner once its size is
        // known, the client area's before.
        const QRect area = screen->geometry();
        const QSize frame = frameGeometry().size();
        p.setX(std::clamp(p.x(), area.left(),
                          std::max(area.left(), area.right() + 1 - frame.width())));
        p.setY(std::clamp(p.y(), area.top(),
                          std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    move(p);
}

void TfMulti::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && onFormShow)
        onFormShow();
}

void TfMulti::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    frameWatch_.stop();
    if (!event->spontaneous() && onFormHide)
        onFormHide();
}

}  // namespace corvanta
