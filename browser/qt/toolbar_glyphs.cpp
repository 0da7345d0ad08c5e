/*
 * Draws the toolbar pictures with QPainter on a 20 by 20 transparent image and wraps them in
 * icons. Small helpers draw the shared motifs, the draw functions combine them from back to front,
 * and a table maps button names to those functions. The disabled look is computed from the pixels
 * of the enabled one, so a change to a picture or its colours changes both. An icon holds just the
 * button name until it is first painted, when its engine makes both looks and keeps them.
 */
#include "browser/qt/toolbar_glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace corvanta {
namespace {

// The brightness of these colours decides what is left in the disabled look: paper white is
// dropped there, while the other six are dark enough to stay.
const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(0, 64, 192);
const QColor kGreen(0, 150, 0);
const QColor kRed(210, 0, 0);
const QColor kBoard(170, 110, 50);
const QColor kMetal(150, 150, 160);

// With antialiasing, a line one pixel wide is crisp when its centre lies on a half coordinate: at
// 1.5 it covers exactly the pixel from 1 to 2. That is why most outlines below sit on .5 values.
// The brush is left as it was, so callers set it themselves.
void pen(QPainter& p, const QColor& c, double width = 1.0) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet of paper with a folded top right corner.
void sheet(QPainter& p, const QRectF& r) {
    const double f = 3.5;
    QPolygonF shape;
    // The top right corner is cut off here and the fold is laid into the gap. For a sheet at (1.5,
    // 1.5) sized 12 by 16, the cut runs from (10, 1.5) to (13.5, 5).
    shape << r.topLeft() << QPointF(r.right() - f, r.top()) << QPointF(r.right(), r.top() + f)
          << r.bottomRight() << r.bottomLeft();
    pen(p, kOutline);
    p.setBrush(kPaper);
    p.drawPolygon(shape);
    QPolygonF fold;
    fold << QPointF(r.right() - f, r.top()) << QPointF(r.right() - f, r.top() + f)
         << QPointF(r.right(), r.top() + f);
    p.setBrush(QColor(200, 200, 200));
    p.drawPolygon(fold);
}

// Lines of text on a sheet.
void textLines(QPainter& p, const QRectF& r, int count) {
    pen(p, QColor(90, 90, 90));
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + 3.5 + i * 2.5;
        // The count is an upper limit, and lines too near the bottom edge are left out. In
        // drawPrint the area runs from 12.5 to 18.5, so the line at 16 is drawn and the one at
        // 18.5 is not.
        if (y > r.bottom() - 1.5)
            break;
        // Odd lines end 1.5 pixels earlier than even ones, which gives the text a ragged right
        // edge.
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - (i % 2 ? 4 : 2.5), y));
    }
}

// A clipboard: a board with a sheet and a metal clip at its top.
void clipboard(QPainter& p, const QRectF& r) {
    pen(p, kOutline);
    p.setBrush(kBoard);
    p.drawRoundedRect(r, 1.5, 1.5);
    // The larger inset at the top leaves room for the clip. A board of 14 by 16 gets a paper of 10
    // by 11.
    const QRectF paper = r.adjusted(2, 3, -2, -2);
    p.setBrush(kPaper);
    p.drawRect(paper);
    textLines(p, paper.adjusted(0, 0, 0, 0), 4);
    pen(p, kOutline);
    p.setBrush(kMetal);
    // Drawn last to lie over board and paper. It starts one pixel above the rectangle passed in,
    // so a caller has to leave that room; the smallest top used here is 1.5.
    p.drawRoundedRect(QRectF(r.center().x() - 3, r.top() - 1, 6, 3.5), 1, 1);
}

// A window with a blue title bar.
void window(QPainter& p, const QRectF& r) {
    pen(p, kOutline);
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Inset by half a pixel so that the bar does not cover the middle of the outline. The pen
    // stays switched off afterwards, and the next shape has to set its own.
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3));
}

// A thick arrow from a to b.
void arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double width = 2.5) {
    // atan2 also handles vertical arrows, where the x difference is 0. From (12, 8) to (12, 18.5)
    // the angle is a quarter turn, the head starts at (12, 14) and its corners lie 3.375 to either
    // side.
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    const double head = 4.5;
    const QPointF back(b.x() - head * std::cos(angle), b.y() - head * std::sin(angle));
    pen(p, c, width);
    // The shaft ends at the base of the head; drawn up to b, its thick round end would stick out
    // past the point.
    p.drawLine(a, back);
    QPolygonF tip;
    tip << b
        << QPointF(back.x() + head * 0.75 * std::sin(angle),
                   back.y() - head * 0.75 * std::cos(angle))
        << QPointF(back.x() - head * 0.75 * std::sin(angle),
                   back.y() + head * 0.75 * std::cos(angle));
    pen(p, c, 1);
    p.setBrush(c);
    p.drawPolygon(tip);
}

void magnifier(QPainter& p, QPointF centre, double radius) {
    // At 0.72 of the radius on both axes the handle starts about on the rim (0.72 times the root
    // of 2 is 1.02). It is drawn before the lens, which then covers its round end.
    const double d = radius * 0.72;
    pen(p, QColor(120, 70, 20), 3.2);
    p.drawLine(QPointF(centre.x() + d, centre.y() + d),
               QPointF(centre.x() + radius * 1.75, centre.y() + radius * 1.75));
    pen(p, kOutline, 1.8);
    p.setBrush(QColor(190, 225, 255));
    p.drawEllipse(centre, radius, radius);
    pen(p, QColor(255, 255, 255), 1.2);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this
    // highlight runs from 100 to 170 degrees, at the upper left of the lens.
    p.drawArc(
        QRectF(centre.x() - radius * 0.6, centre.y() - radius * 0.6, radius * 1.2, radius * 1.2),
        100 * 16, 70 * 16);
}

void gear(QPainter& p, QPointF c, double r) {
    pen(p, kOutline, 1);
    p.setBrush(QColor(110, 110, 120));
    QPainterPath path;
    // Sixteen points an eighth of pi apart alternate between the full radius and 0.72 of it,
    // making eight teeth. With a radius of 5 they lie at 5 and 3.6.
    for (int i = 0; i < 16; ++i) {
        const double a = i * std::numbers::pi / 8;
        const double rr = (i % 2 == 0) ? r : r * 0.72;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(kPaper);
    p.drawEllipse(c, r * 0.3, r * 0.3);
}

void drawApps(QPainter& p) {
    window(p, QRectF(1.5, 2.5, 14, 12));
    // The area starts below the window's top so that the first line, at 8, clears the title bar,
    // which ends at 6.
    textLines(p, QRectF(1.5, 4.5, 12, 10), 3);
    gear(p, QPointF(14, 14), 5);
}

void drawHide(QPainter& p) {
    window(p, QRectF(1.5, 1.5, 15, 11));
    arrow(p, QPointF(12, 8), QPointF(12, 18.5), kBlue, 3);
    pen(p, kOutline, 2);
    p.drawLine(QPointF(2, 18), QPointF(8, 18));
}

void drawFind(QPainter& p) {
    magnifier(p, QPointF(8, 8), 5.5);
}

void drawFindNext(QPainter& p) {
    magnifier(p, QPointF(7, 6.5), 4.5);
    arrow(p, QPointF(7, 16.5), QPointF(19, 16.5), kGreen, 2.5);
}

void drawDelete(QPainter& p) {
    // Both dark strokes come before the red ones; otherwise the second dark stroke would cut
    // across the first red one. The difference in width leaves a dark rim of 0.85 pixels.
    pen(p, QColor(120, 0, 0), 4.5);
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 4), QPointF(4, 16));
    pen(p, kRed, 2.8);
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 4), QPointF(4, 16));
}

void drawSave(QPainter& p) {
    pen(p, kOutline);
    p.setBrush(QColor(30, 60, 150));
    QPolygonF body;
    body << QPointF(2.5, 2.5) << QPointF(15.5, 2.5) << QPointF(17.5, 4.5) << QPointF(17.5, 17.5)
         << QPointF(2.5, 17.5);
    p.drawPolygon(body);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 2.5, 10, 6));
    p.setBrush(kMetal);
    p.drawRect(QRectF(6, 12, 8, 5.5));
    p.setBrush(QColor(30, 60, 150));
    p.drawRect(QRectF(7.5, 13, 2, 3.5));
}

void drawPrint(QPainter& p) {
    sheet(p, QRectF(5.5, 1.5, 9, 8));
    pen(p, kOutline);
    p.setBrush(QColor(175, 175, 180));
    // The body covers the lower end of the sheet, which then seems to stick out of the printer.
    p.drawRoundedRect(QRectF(1.5, 8.5, 17, 7), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 13.5, 11, 5));
    textLines(p, QRectF(4.5, 12.5, 11, 6), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(15.5, 10.5), 1, 1);
}

void drawNickname(QPainter& p) {
    QPolygonF tag;
    tag << QPointF(1.5, 5.5) << QPointF(12.5, 5.5) << QPointF(18.5, 10) << QPointF(12.5, 14.5)
        << QPointF(1.5, 14.5);
    pen(p, kOutline);
    p.setBrush(QColor(255, 220, 60));
    p.drawPolygon(tag);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(13.5, 10), 1.4, 1.4);
    QFont f(QStringLiteral("Sans Serif"));
    // A size in pixels keeps the letters the same whatever the resolution of the paint device.
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kOutline);
    p.drawText(QRectF(2, 5.5, 10, 9), Qt::AlignCenter, QStringLiteral("Ab"));
}

void drawEdit(QPainter& p) {
    sheet(p, QRectF(1.5, 1.5, 12, 16));
    textLines(p, QRectF(1.5, 1.5, 12, 16), 5);
    p.save();
    // The pencil is drawn upright around its own origin and turned by 45 degrees, so its point at
    // (0, 7) lands near (8, 16) on the sheet. The save and restore around it keep the rotation
    // from reaching later drawing.
    p.translate(13, 11);
    p.rotate(45);
    pen(p, kOutline);
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(-1.8, -8, 3.6, 11));
    p.setBrush(QColor(240, 150, 160));
    p.drawRect(QRectF(-1.8, -10, 3.6, 2));
    QPolygonF tip;
    tip << QPointF(-1.8, 3) << QPointF(1.8, 3) << QPointF(0, 7);
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(tip);
    p.restore();
}

void drawViewClipboard(QPainter& p) {
    clipboard(p, QRectF(2.5, 2.5, 14, 16));
    pen(p, kOutline, 1);
    p.setBrush(kPaper);
    QPainterPath eye;
    eye.moveTo(5, 12);
    // The control points lie twice as far out as the curve gets: the lids reach 9.25 and 14.75,
    // not 6.5 and 17.5.
    eye.quadTo(9.5, 6.5, 14, 12);
    eye.quadTo(9.5, 17.5, 5, 12);
    p.drawPath(eye);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(9.5, 12), 2, 2);
}

void drawInfo(QPainter& p) {
    pen(p, QColor(0, 40, 130));
    p.setBrush(QColor(30, 90, 220));
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(10, 5.5), 1.6, 1.6);
    p.drawRect(QRectF(8.5, 8.5, 3, 7.5));
    p.drawRect(QRectF(7.5, 14.5, 5, 1.5));
}

void drawManualCapture(QPainter& p) {
    clipboard(p, QRectF(1.5, 3.5, 13, 15));
    arrow(p, QPointF(16, 1), QPointF(16, 13), kGreen, 3);
}

void drawMultiCapture(QPainter& p) {
    clipboard(p, QRectF(5.5, 1.5, 12, 14));
    clipboard(p, QRectF(1.5, 5.5, 12, 14));
    pen(p, kGreen, 2.5);
    p.drawLine(QPointF(15.5, 13), QPointF(15.5, 19));
    p.drawLine(QPointF(12.5, 16), QPointF(18.5, 16));
}

void drawPasteOnly(QPainter& p) {
    sheet(p, QRectF(1.5, 3.5, 9, 12));
    textLines(p, QRectF(1.5, 3.5, 9, 12), 4);
    arrow(p, QPointF(9, 10), QPointF(19, 10), kBlue, 3);
}

void drawPasteAll(QPainter& p) {
    // The sheets go from back to front, each covering part of the one before, so text is needed
    // just on the last.
    sheet(p, QRectF(5.5, 1.5, 8, 10));
    sheet(p, QRectF(3.5, 4.5, 8, 10));
    sheet(p, QRectF(1.5, 7.5, 8, 10));
    textLines(p, QRectF(1.5, 7.5, 8, 10), 3);
    arrow(p, QPointF(9, 12), QPointF(19, 12), kBlue, 3);
}

void drawHelp(QPainter& p) {
    QPolygonF cursor;
    cursor << QPointF(2, 1.5) << QPointF(2, 15) << QPointF(5.2, 12) << QPointF(7.5, 17.5)
           << QPointF(9.5, 16.6) << QPointF(7.3, 11.3) << QPointF(11.5, 11.3);
    pen(p, QColor(0, 0, 0));
    p.setBrush(kPaper);
    p.drawPolygon(cursor);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRectF(10, 2, 10, 16), Qt::AlignCenter, QStringLiteral("?"));
}

const std::map<QString, std::function<void(QPainter&)>>& painters() {
    // Built on the first call and kept for the rest of the run. Names have to match exactly,
    // including case, and need not resemble the picture: bbZoom gets the sheet with the pencil.
    static const std::map<QString, std::function<void(QPainter&)>> table{
        {QStringLiteral("bbApps"), drawApps},
        {QStringLiteral("bbHide"), drawHide},
        {QStringLiteral("bbFind"), drawFind},
        {QStringLiteral("bbFindNext"), drawFindNext},
        {QStringLiteral("bbDelete"), drawDelete},
        {QStringLiteral("bbSaveItem"), drawSave},
        {QStringLiteral("bbPrint"), drawPrint},
        {QStringLiteral("bbNickname"), drawNickname},
        {QStringLiteral("bbZoom"), drawEdit},
        {QStringLiteral("bbViewClipBoard"), drawViewClipboard},
        {QStringLiteral("bbInfo"), drawInfo},
        {QStringLiteral("bbManCapture"), drawManualCapture},
        {QStringLiteral("bbMultiCapture"), drawMultiCapture},
        {QStringLiteral("bbPasteOnly"), drawPasteOnly},
        {QStringLiteral("bbPasteAllToApp"), drawPasteAll},
        {QStringLiteral("bHelp"), drawHelp},
    };
    return table;
}

}  // namespace

QImage enabledGlyph(const QString& buttonName) {
    QImage image(kGlyphSize, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared even when no picture follows.
    image.fill(Qt::transparent);
    const auto& table = painters();
    auto it = table.find(buttonName);
    if (it != table.end()) {
        // The painter lives in this block so that it has finished with the image before the image
        // is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        it->second(p);
    }
    return image;
}

QImage disabledGlyph(const QImage& enabled) {
    // The dark parts of the picture become a grey shape with a white one behind it, one pixel
    // down and right: the etched look of a disabled button.
    QImage shape(enabled.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QImage light = shape;
    for (int y = 0; y < enabled.height(); ++y) {
        for (int x = 0; x < enabled.width(); ++x) {
            const QColor c = enabled.pixelColor(x, y);
            // Faint pixels and light ones are skipped. White paper has grey value 255 and drops
            // out, as does the yellow name tag at 207, while the printer body at 175 just stays
            // in.
            if (c.alpha() < 96 || qGray(c.rgb()) > 176)
                continue;
            const int a = c.alpha();
            shape.setPixelColor(x, y, QColor(128, 128, 128, a));
            // The shifted copy of a pixel in the last row or column would fall outside the image.
            if (x + 1 < enabled.width() && y + 1 < enabled.height())
                light.setPixelColor(x + 1, y + 1, QColor(255, 255, 255, a));
        }
    }
    QImage result(enabled.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    // The white copy goes first, so it shows just where the grey shape does not cover it.
    p.drawImage(0, 0, light);
    p.drawImage(0, 0, shape);
    return result;
}

namespace {

// A button's icon whose two looks are drawn the first time the button is painted rather than
// when the toolbar is built: the window is built at start, its first paint comes later.
class GlyphIconEngine : public QIconEngine {
public:
    explicit GlyphIconEngine(QString buttonName) : name_(std::move(buttonName)) {}

    // The copy takes over pictures already drawn; one made earlier draws its own when first
    // needed.
    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }
    // The engine can deliver a picture even before drawing one; answering true would make Qt treat
    // the icon as empty.
    bool isNull() override { return false; }
    // The size a 20 by 20 picture is drawn at: its own, or smaller to fit.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual(kGlyphSize, kGlyphSize);
        // A request for 32 by 32 gives 20 by 20, and one for 16 by 24 gives 16 by 16.
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kGlyphSize, kGlyphSize)};
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return drawn().pixmap(size, scale, mode, state);
    }

private:
    // Painting and pixmap requests both come through here. An empty icon_ means not drawn yet, and
    // after the first call the stored pictures are reused.
    const QIcon& drawn() {
        if (icon_.isNull()) {
            const QImage enabled = enabledGlyph(name_);
            icon_.addPixmap(QPixmap::fromImage(enabled), QIcon::Normal);
            icon_.addPixmap(QPixmap::fromImage(disabledGlyph(enabled)), QIcon::Disabled);
        }
        return icon_;
    }

    QString name_;
    QIcon icon_;
};

}  // namespace

QIcon speedButtonIcon(const QString& buttonName) {
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new GlyphIconEngine(buttonName));
}

}  // namespace corvanta
