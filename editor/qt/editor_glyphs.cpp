#include "editor/qt/editor_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace corvanta {
namespace {

constexpr int kSize = 20;

void page(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 11, 15);
    for (int y = 5; y <= 14; y += 3)
        p.drawLine(6, y, 13, y);
}

void draw(QPainter& p, const QString& name) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    if (name == u"bbZoomUndo") {
        // An arrow turning back.
        QPainterPath path;
        path.moveTo(15, 15);
        path.arcTo(5, 5, 11, 10, -90, 270);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawPath(path);
        p.setBrush(QColor(0, 0, 160));
        p.drawPolygon(QPolygon({QPoint(3, 9), QPoint(9, 9), QPoint(6, 13)}));
    } else if (name == u"bbZoomTextSave") {
        p.setBrush(QColor(40, 40, 140));
        p.drawRect(3, 3, 14, 14);
        p.setBrush(Qt::white);
        p.drawRect(6, 3, 8, 5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(6, 11, 8, 6);
    } else if (name == u"bbZoomTextPrint") {
        p.setBrush(Qt::white);
        p.drawRect(6, 2, 8, 6);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(2, 8, 16, 7);
        p.setBrush(Qt::white);
        p.drawRect(5, 13, 10, 5);
    } else if (name == u"bbSelCopy") {
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 9, 11);
        p.drawRect(8, 7, 9, 11);
    } else if (name == u"bbSelCut") {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(3, 12, 5, 5);
        p.drawEllipse(12, 12, 5, 5);
        p.drawLine(7, 12, 13, 2);
        p.drawLine(13, 12, 7, 2);
    } else if (name == u"bbFind" || name == u"bbReplace") {
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(3, 3, 9, 9);
        p.drawLine(11, 11, 16, 16);
        if (name == u"bbReplace") {
            p.setPen(QPen(QColor(160, 0, 0), 2));
            p.drawLine(12, 4, 18, 4);
            p.drawLine(15, 1, 18, 4);
        }
    } else if (name == u"bbWrap") {
        p.drawLine(2, 5, 16, 5);
        p.drawArc(10, 5, 7, 7, 90 * 16, -180 * 16);
        p.drawLine(13, 12, 4, 12);
        p.drawLine(4, 12, 7, 9);
        p.drawLine(4, 12, 7, 15);
    } else if (name == u"bbFlow") {
        for (int y = 4; y <= 16; y += 4)
            p.drawLine(2, y, 18, y);
    } else if (name == u"bbTemplate") {
        page(p);
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.drawLine(14, 11, 14, 19);
        p.drawLine(10, 15, 18, 15);
    } else if (name == u"bbCancel") {
        p.setPen(QPen(QColor(180, 0, 0), 3));
        p.drawLine(4, 4, 16, 16);
        p.drawLine(16, 4, 4, 16);
    } else if (name == u"bbOK") {
        p.setPen(QPen(QColor(0, 130, 0), 3));
        p.drawLine(3, 11, 8, 16);
        p.drawLine(8, 16, 17, 4);
    } else if (name == u"bbHelp") {
        p.setPen(QPen(QColor(0, 0, 160), 1));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(16);
        p.setFont(f);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("?"));
    }
}

}  // namespace

QIcon editorGlyph(const QString& buttonName) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    draw(p, buttonName);
    p.end();
    return QIcon(pixmap);
}

}  // namespace corvanta
