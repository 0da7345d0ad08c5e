/*
 * Measures, places and paints the help box, and turns input into callbacks without closing itself.
 * showHelp stores the content, has LayoutHelpPopup compute the rectangles, grabs the screen behind
 * them and then shows the window. paintEvent draws from that stored content, layout and picture,
 * so they have to match each other. Keys, clicks, a lost activation and hiding are passed to the
 * owner through events_.
 */
#include "help/qt/help_popup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace corvanta {
namespace {

QString drawnText(const QString& text) {
    QString s = text;
    // The pair goes first: replacing single CRs first would turn one CR LF into two line breaks
    // and leave an empty line in the text.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QFont moreLineFont(QFont font) {
    // The weight is flipped rather than set, so the more line stands out from a bold help font
    // too. Measuring and painting both go through here, which keeps the reserved width right.
    font.setBold(!font.bold());
    return font;
}

QRect toQRect(const HelpRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

}  // namespace

QBrush checkerboardShadowBrush() {
    QImage pattern(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        // Rows alternate between AA and 55 hexadecimal; a set bit keeps what lies beneath.
        const unsigned row = (y % 2 == 0) ? 0xAAu : 0x55u;
        for (int x = 0; x < 8; ++x) {
            // The highest bit is the leftmost pixel. Row 0 is AA, binary 10101010, so x = 0 stays
            // transparent and x = 1 is black; row 1 is 55, which swaps them.
            const bool keep = (row >> (7 - x)) & 1u;
            pattern.setPixel(x, y, keep ? 0x00000000u : 0xFF000000u);
        }
    }
    return QBrush(pattern);
}

HelpPopup::HelpPopup(Events events)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      events_(std::move(events)) {
    setObjectName(QStringLiteral("VLMHelpPopup"));
    setWindowTitle(QStringLiteral("Context Help"));  // never shown: the popup has no frame
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void HelpPopup::showHelp(const HelpPopupContent& content) {
    content_ = content;
    const QString text = drawnText(content.text);
    const QFontMetrics metrics(content.font);
    // The string handed in is ignored in favour of the text with its line breaks normalised, so
    // the measured text is the one paintEvent draws, with the same wrapping flags.
    const MeasureWrappedText measure = [&](const std::string&, int maxWidth) {
        const QRect r = metrics.boundingRect(QRect(0, 0, maxWidth, 10),
                                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        const bool oneLine =
            !text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= maxWidth;
        // The line count only tells one line from several: 2 stands for two or more.
        return WrappedTextSize{r.width(), r.height(), oneLine ? 1 : 2};
    };
    HelpSize more;
    if (content.hasMore) {
        const QFontMetrics bold(moreLineFont(content.font));
        more = {bold.horizontalAdvance(content.moreText), bold.height()};
    }
    QScreen* screen = QGuiApplication::screenAt(content.control.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    // The layout works in coordinates that start at the screen's corner. On a screen starting at x
    // = 1920, a control at 2000 is passed as 80, and the result is moved back by 1920. The right
    // edge is left plus width, because QRect::right() is one less.
    const QRect c = content.control.translated(-area.topLeft());
    layout_ = LayoutHelpPopup(content.text.toStdString(), content.maxWidth, content.hasMore, more,
                              {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()},
                              {area.width(), area.height()}, measure);
    const QRect placed = toQRect(layout_.window).translated(area.topLeft());
    // The window draws no background: what lies behind it shows around the box and through
    // the shadow.
    beneath_ = screen ? screen->grabWindow(0, placed.x() - area.x(), placed.y() - area.y(),
                                           placed.width(), placed.height())
                      : QPixmap();
    // Showing has to wait until the screen is grabbed, or the popup would be in its own background
    // picture.
    setGeometry(placed);
    show();
    raise();
    activateWindow();
}

void HelpPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!beneath_.isNull())
        p.drawPixmap(0, 0, beneath_);
    else
        p.fillRect(rect(), palette().brush(QPalette::Window));
    p.setBrushOrigin(0, 0);
    // The shadow is painted before the box, so the box covers it wherever the two overlap.
    p.fillRect(toQRect(layout_.shadow), checkerboardShadowBrush());

    const QRect box = toQRect(layout_.box);
    p.fillRect(box, content_.color);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the width and height, so the rectangle
    // shrinks by one to keep the border inside the box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(content_.font);
    p.drawText(toQRect(layout_.text), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               drawnText(content_.text));
    if (layout_.hasMore) {
        p.setFont(moreLineFont(content_.font));
        p.drawText(toQRect(layout_.moreLine), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                   content_.moreText);
    }
}

bool HelpPopup::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();  // every key closes the popup; none is a shortcut
            return true;
        case QEvent::WindowDeactivate:
            if (isVisible()) {
                QWidget* now = QApplication::activeWindow();
                // Another active window of the program means deactivated; no active window means
                // that the activation left the program.
                if (now && now != this) {
                    if (events_.deactivated)
                        events_.deactivated();
                } else if (events_.appDeactivated) {
                    events_.appDeactivated();
                }
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void HelpPopup::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const HelpMouseButton button = event->button() == Qt::LeftButton    ? HelpMouseButton::Left
                                   : event->button() == Qt::RightButton ? HelpMouseButton::Right
                                                                        : HelpMouseButton::Middle;
    const QPoint at = event->position().toPoint();
    if (events_.mouseDown)
        events_.mouseDown(button, layout_.moreHit.contains(at.x(), at.y()));
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A key that is still held down when the popup opens repeats, and those repeats must not count
    // as a new key press.
    if (event->isAutoRepeat())
        return;
    if (events_.key)
        events_.key(event->key() == Qt::Key_F1 ? 112 : 0);
}

void HelpPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The picture fits just this placement; the next showHelp grabs a new one.
    beneath_ = QPixmap();
    if (events_.hidden)
        events_.hidden();
}

}  // namespace corvanta
