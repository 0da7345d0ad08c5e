/*
 * Paints a metafile through a QPainter by replaying its list of drawing operations in order. Raw
 * bytes go through readWmf first; the resulting picture is handed to a Player that lives for one
 * drawing. Operations carry indexes into the picture's tables of windows, clips, pens, brushes,
 * fonts, texts and bitmaps, so the state for an operation is looked up, not accumulated from
 * earlier ones. Window coordinates are mapped onto the target rectangle in code, leaving the
 * painter's own transform to the caller. The painter's state is saved before the first operation
 * and restored after the last.
 */
#include "platform/qt/wmf_player.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <numbers>

namespace corvanta {

namespace {

QColor toQColor(const WmfColor& c) {
    return QColor(c.red, c.green, c.blue);
}

// An entry of one of the picture's tables; the start state's for an index beyond it (a
// picture made by hand rather than by readWmf).
template <typename T>
const T& entry(const std::vector<T>& table, std::uint32_t index) {
    // Static because a reference to it is returned and must outlive the call. It serves empty
    // tables only: index 7 in a table of three gives entry 0.
    static const T fallback{};
    if (index < table.size())
        return table[index];
    return table.empty() ? fallback : table.front();
}

// Logical units of one window onto the target rectangle.
struct Mapping {
    double sx = 1;
    double sy = 1;
    double ox = 0;  // target point of the window origin
    double oy = 0;

    Mapping(const WmfWindow& w, const QRectF& target) {
        // A zero extent would divide by zero below, so it counts as one unit. A negative extent is
        // kept and gives a negative scale, which flips that axis.
        const int width = w.width == 0 ? 1 : w.width;
        const int height = w.height == 0 ? 1 : w.height;
        sx = target.width() / width;
        sy = target.height() / height;
        // Chosen so that the window origin lands on the target's corner. With x 100 and width 200
        // on a target at left 10, 400 wide, sx is 2 and ox is -190: logical 100 maps to 10 and 300
        // maps to 410.
        ox = target.left() - w.x * sx;
        oy = target.top() - w.y * sy;
    }
    QPointF map(const WmfPoint& p) const { return QPointF(ox + p.x * sx, oy + p.y * sy); }
    // Normalized because a flipped axis or corners given in reverse would otherwise yield a
    // negative width or height.
    QRectF rect(const WmfPoint& a, const WmfPoint& b) const {
        return QRectF(map(a), map(b)).normalized();
    }
    // A pen has one width but the axes may scale differently, so it gets the mean of both: scales
    // of 2 and -4 give 3.
    double lineScale() const { return (std::abs(sx) + std::abs(sy)) / 2; }
};

// The Qt composition mode of a raster operation that reads the source bitmap.
QPainter::CompositionMode sourceMode(std::uint32_t rop) {
    // The operation is told by bits 16 to 23 alone: 0x00660046 gives 0x66, the exclusive or, and
    // the low word is ignored.
    switch ((rop >> 16) & 0xFF) {
        case 0x88:
            return QPainter::RasterOp_SourceAndDestination;
        case 0xEE:
            return QPainter::RasterOp_SourceOrDestination;
        case 0x66:
            return QPainter::RasterOp_SourceXorDestination;
        case 0x33:
            return QPainter::RasterOp_NotSource;
        case 0x44:
            return QPainter::RasterOp_SourceAndNotDestination;
        case 0x11:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case 0xBB:
            return QPainter::RasterOp_NotSourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;  // copy, and what has no match
    }
}

QImage dibImage(const Bytes& dib) {
    const Bytes bmp = bmpFileOfDib(dib);
    QImage image;
    // The size is checked before the cast to int, which could not hold more. A null image is the
    // sign of failure: brush then falls back to its plain colour and drawBitmap draws nothing.
    if (bmp.empty() || bmp.size() > static_cast<std::size_t>(INT_MAX) ||
        !image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP"))
        return QImage();
    return image;
}

// Replays one picture on one painter. It keeps references to both, so neither may go away before
// run returns. The constructor finds out what the paint device and the application can do; run
// then sets the clips and passes the operations to draw.
class Player {
public:
    Player(QPainter& painter, const QRectF& target, const WmfPicture& pic)
        : p_(painter), target_(target), pic_(pic) {
        const QPaintEngine* engine = painter.paintEngine();
        // Qt refuses the RasterOp modes on engines without this feature, so the drawing methods
        // ask this flag before setting one and otherwise do a plain copy or skip the step.
        rasterOps_ = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
        // Qt's fonts need a QGuiApplication. With none, or with a bare QCoreApplication, the cast
        // gives null and text is left out, while everything else is still drawn.
        fonts_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    }

    void run() {
        p_.save();
        // A clip set by the caller stays in force and is narrowed to the target. Without one there
        // is nothing to intersect with, so the target becomes the clip.
        p_.setClipRect(target_, p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p_.save();  // the level a clip of the metafile is set on
        // Index 0 counts as already in force, so its entry is not applied at the start. This
        // relies on entry 0, the start state, setting no limit.
        std::uint32_t clip = 0;
        for (const WmfOperation& op : pic_.operations) {
            if (op.clip != clip) {
                clip = op.clip;
                // applyClip can only narrow the current clip, so the inner level is dropped to get
                // back to the target's clip before the new one is set. Pen and brush fall back
                // with it, which does no harm because draw sets them again where they are used.
                p_.restore();
                p_.save();
                applyClip(entry(pic_.clips, clip));
            }
            draw(op);
        }
        p_.restore();
        p_.restore();
    }

private:
    QRectF frameRect(const WmfFrameRect& f) const {
        const double x = target_.left(), y = target_.top();
        const double w = target_.width(), h = target_.height();
        // Clip edges are fractions of the target, not window units: left 0.25 on a target at x 10,
        // 400 wide, gives 110. A clip therefore stays put when operations use different windows.
        return QRectF(QPointF(x + f.left * w, y + f.top * h),
                      QPointF(x + f.right * w, y + f.bottom * h));
    }

    void applyClip(const WmfClip& clip) {
        if (!clip.limited && clip.exclude.empty())
            return;
        QPainterPath path;
        // Holes need an area to be cut from, so a clip that has only exclusions starts from the
        // whole target.
        path.addRect(clip.limited ? frameRect(clip.include) : target_);
        for (const WmfFrameRect& hole : clip.exclude) {
            QPainterPath cut;
            cut.addRect(frameRect(hole));
            path = path.subtracted(cut);
        }
        p_.setClipPath(path, Qt::IntersectClip);
    }

    QPen pen(const WmfOperation& op, const Mapping& m) const {
        const WmfPen& pen = entry(pic_.pens, op.pen);
        if (pen.style == WmfPenStyle::None)
            return QPen(Qt::NoPen);
        QPen q(toQColor(pen.color));
        // The width is tested after scaling: 3 units at a scale of 0.2 are 0.6, which becomes a
        // one-pixel line instead of fading out.
        const double width = pen.width * m.lineScale();
        q.setWidthF(width > 1 ? width : 0);  // 0: one device pixel
        // Dashes are for thin pens only; wider ones draw solid.
        Qt::PenStyle style = Qt::SolidLine;
        // This tests the recorded width, not the scaled one, so a pen of width 1 keeps its dashes
        // however much the picture is enlarged.
        if (pen.width <= 1) {
            switch (pen.style) {
                case WmfPenStyle::Dash:
                    style = Qt::DashLine;
                    break;
                case WmfPenStyle::Dot:
                    style = Qt::DotLine;
                    break;
                case WmfPenStyle::DashDot:
                    style = Qt::DashDotLine;
                    break;
                case WmfPenStyle::DashDotDot:
                    style = Qt::DashDotDotLine;
                    break;
                default:
                    break;
            }
        }
        q.setStyle(style);
        switch (pen.cap) {
            case WmfLineCap::Round:
                q.setCapStyle(Qt::RoundCap);
                break;
            case WmfLineCap::Square:
                q.setCapStyle(Qt::SquareCap);
                break;
            case WmfLineCap::Flat:
                q.setCapStyle(Qt::FlatCap);
                break;
        }
        switch (pen.join) {
            case WmfLineJoin::Round:
                q.setJoinStyle(Qt::RoundJoin);
                break;
            case WmfLineJoin::Bevel:
                q.setJoinStyle(Qt::BevelJoin);
                break;
            case WmfLineJoin::Miter:
                q.setJoinStyle(Qt::MiterJoin);
                break;
        }
        return q;
    }

    QBrush brush(std::uint32_t index) {
        const WmfBrush& b = entry(pic_.brushes, index);
        const QColor color = toQColor(b.color);
        switch (b.style) {
            case WmfBrushStyle::None:
                return QBrush(Qt::NoBrush);
            case WmfBrushStyle::Solid:
                return QBrush(color);
            case WmfBrushStyle::Hatched: {
                static constexpr Qt::BrushStyle kHatches[] = {
                    Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
                // The hatch value is the index, so the table's order must match the order of those
                // values. The remainder keeps an odd value inside the six entries: 7 gives entry
                // 1.
                return QBrush(color, kHatches[static_cast<std::size_t>(b.hatch) % 6]);
            }
            case WmfBrushStyle::Pattern:
                break;
        }
        if (b.pattern.empty())
            return QBrush(color);
        // Tiles are decoded once for each brush index. A failed decode is stored too, as a null
        // image, so a damaged pattern is not tried again at each use and paints in the brush's
        // colour.
        auto found = patterns_.find(index);
        if (found == patterns_.end())
            found = patterns_.emplace(index, dibImage(b.pattern)).first;
        return found->second.isNull() ? QBrush(color) : QBrush(found->second);
    }

    void setBackground(const WmfOperation& op) {
        // In opaque mode Qt fills the gaps of hatches and dashed lines with the background colour;
        // in transparent mode what lies beneath shows through.
        p_.setBackgroundMode(op.bkMode == WmfBkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        p_.setBackground(QBrush(toQColor(op.bkColor)));
    }

    static bool hasPoints(const WmfOperation& op, std::size_t n) { return op.points.size() >= n; }

    QPolygonF polygon(const std::vector<WmfPoint>& points, std::size_t from, std::size_t count,
                      const Mapping& m) const {
        // There is no range check here: callers must ensure that from + count does not exceed
        // points.size().
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = from; i < from + count; ++i)
            poly << m.map(points[i]);
        return poly;
    }

    void draw(const WmfOperation& op) {
        // The mapping is rebuilt for each operation, since neighbouring operations may refer to
        // different windows.
        const Mapping m(entry(pic_.windows, op.window), target_);
        // An earlier bitmap or pattern fill may have left a raster operation set, which would
        // otherwise spoil this drawing.
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // These kinds take no pen and return here. The outlined and filled shapes go on to share
        // the pen, brush and background set below.
        switch (op.kind) {
            case WmfOpKind::Text:
                drawText(op, m);
                return;
            case WmfOpKind::Bitmap:
                drawBitmap(op, m);
                return;
            case WmfOpKind::PatternFill:
                patternFill(op, m);
                return;
            case WmfOpKind::Pixel:
                if (hasPoints(op, 1)) {
                    // A pixel stays one painter unit in size at any scale. A point mapped to 10.7,
                    // 3.2 fills the square from 10, 3 to 11, 4.
                    const QPointF at = m.map(op.points[0]);
                    p_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1),
                                toQColor(op.color));
                }
                return;
            default:
                break;
        }
        p_.setPen(pen(op, m));
        p_.setBrush(brush(op.brush));
        setBackground(op);
        const Qt::FillRule rule =
            op.fillMode == WmfFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
        const std::vector<WmfPoint>& pts = op.points;
        switch (op.kind) {
            case WmfOpKind::Line:
                if (hasPoints(op, 2))
                    p_.drawLine(m.map(pts[0]), m.map(pts[1]));
                break;
            case WmfOpKind::Polyline:
                p_.drawPolyline(polygon(pts, 0, pts.size(), m));
                break;
            case WmfOpKind::Polygon:
                p_.drawPolygon(polygon(pts, 0, pts.size(), m), rule);
                break;
            case WmfOpKind::PolyPolygon: {
                // The polygons go into one path so that the fill rule works across them and an
                // inner one can cut a hole; drawn singly they would just cover each other.
                QPainterPath path;
                path.setFillRule(rule);
                std::size_t from = 0;
                for (const std::uint16_t size : op.polygonSizes) {
                    // from never exceeds pts.size(), so the subtraction cannot wrap. Sizes 4 and 3
                    // with seven points take points 0 to 3 and 4 to 6; a size that asks for more
                    // than is left ends the list, and the polygons before it are still drawn.
                    if (size > pts.size() - from)
                        break;
                    path.addPolygon(polygon(pts, from, size, m));
                    path.closeSubpath();
                    from += size;
                }
                p_.drawPath(path);
                break;
            }
            case WmfOpKind::Rectangle:
                if (hasPoints(op, 2))
                    p_.drawRect(m.rect(pts[0], pts[1]));
                break;
            case WmfOpKind::RoundRect:
                // The third point is a size, not a position: the full width and height of the
                // corner ellipse. It is scaled without the origin and halved because Qt wants
                // radii, so 20 units at a scale of 2 give a radius of 20.
                if (hasPoints(op, 3))
                    p_.drawRoundedRect(m.rect(pts[0], pts[1]), std::abs(pts[2].x * m.sx) / 2,
                                       std::abs(pts[2].y * m.sy) / 2);
                break;
            case WmfOpKind::Ellipse:
                if (hasPoints(op, 2))
                    p_.drawEllipse(m.rect(pts[0], pts[1]));
                break;
            case WmfOpKind::Arc:
            case WmfOpKind::Pie:
            case WmfOpKind::Chord:
                if (hasPoints(op, 4))
                    drawArc(op.kind, m.rect(pts[0], pts[1]), m.map(pts[2]), m.map(pts[3]));
                break;
            default:
                break;
        }
    }

    // From the radial through start to the radial through end, counter-clockwise on the
    // target; the same start and end give the whole ellipse.
    void drawArc(WmfOpKind kind, const QRectF& r, const QPointF& start, const QPointF& end) {
        const double rx = r.width() / 2, ry = r.height() / 2;
        // A flat box has no curve to draw, and its zero radius would be a divisor in the angle
        // below.
        if (rx <= 0 || ry <= 0)
            return;
        const QPointF c = r.center();
        // Angles on the ellipse's own circle, so that a radial meets the curve where it should.
        auto angle = [&](const QPointF& q) {
            // Dividing by the radii undoes the stretch of the ellipse, and y is negated because it
            // grows downwards while Qt's angles run counter-clockwise. In a box 200 by 100, a
            // point 100 right of and 50 above the centre gives 45 degrees.
            return std::atan2(-(q.y() - c.y()) / ry, (q.x() - c.x()) / rx) * 180 / std::numbers::pi;
        };
        const double a0 = angle(start);
        double span = angle(end) - a0;
        // The difference may be negative or zero, but the sweep must be positive. From 90 to 0
        // degrees it is -90, which becomes 270; equal angles become 360.
        if (span <= 0)
            span += 360;
        // Qt takes arc angles in sixteenths of a degree, so 270 degrees are passed as 4320.
        const int a = static_cast<int>(std::lround(a0 * 16));
        const int s = static_cast<int>(std::lround(span * 16));
        if (kind == WmfOpKind::Arc)
            p_.drawArc(r, a, s);
        else if (kind == WmfOpKind::Pie)
            p_.drawPie(r, a, s);
        else
            p_.drawChord(r, a, s);
    }

    void patternFill(const WmfOperation& op, const Mapping& m) {
        if (!hasPoints(op, 2))
            return;
        const QRectF r = m.rect(op.points[0], op.points[1]);
        // draw returns to its caller without setting the background for this kind, so it is set
        // here for the gaps of a hatched brush.
        setBackground(op);
        switch ((op.rop >> 16) & 0xFF) {
            case 0x00:
                p_.fillRect(r, Qt::black);
                return;
            case 0xFF:
                p_.fillRect(r, Qt::white);
                return;
            case 0xAA:
                return;  // the destination as it is
            case 0x55:
                if (rasterOps_) {
                    p_.setCompositionMode(QPainter::RasterOp_NotDestination);
                    // The mode inverts what is already there and ignores the source, so the colour
                    // given here has no effect.
                    p_.fillRect(r, Qt::black);
                }
                return;
            case 0x5A:
                if (rasterOps_)
                    p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                break;
            default:
                break;  // the brush, as a copy
        }
        p_.fillRect(r, brush(op.brush));
    }

    void drawBitmap(const WmfOperation& op, const Mapping& m) {
        const WmfBitmap& b = entry(pic_.bitmaps, op.item);
        const QImage image = dibImage(b.dib);
        if (image.isNull())
            return;
        // The source corners may come in either order, so they are sorted first. The intersection
        // then keeps the copy within the image's real pixels; a source wholly outside it draws
        // nothing.
        const int sx0 = std::min(b.source.left, b.source.right);
        const int sy0 = std::min(b.source.top, b.source.bottom);
        const QRect source = QRect(sx0, sy0, std::max(b.source.left, b.source.right) - sx0,
                                   std::max(b.source.top, b.source.bottom) - sy0) &
                             image.rect();
        if (source.isEmpty())
            return;
        const QPointF d0 = m.map(WmfPoint{b.dest.left, b.dest.top});
        const QPointF d1 = m.map(WmfPoint{b.dest.right, b.dest.bottom});
        // A destination that runs the other way than the source mirrors the image.
        const bool flipX = (d1.x() < d0.x()) != (b.source.right < b.source.left);
        // The comparison uses mapped points, so a flipped window axis counts as well. When source
        // and destination both run backwards the two cancel and nothing is mirrored.
        const bool flipY = (d1.y() < d0.y()) != (b.source.bottom < b.source.top);
        QImage part = image.copy(source);
        if (flipX || flipY)
            part = part.mirrored(flipX, flipY);
        if (rasterOps_)
            p_.setCompositionMode(sourceMode(b.rop));
        // The mirroring is already in the copied pixels, so the destination is passed as an
        // upright rectangle.
        p_.drawImage(QRectF(d0, d1).normalized(), part);
    }

    QFont font(const WmfFont& f, const Mapping& m) const {
        QFont q;
        if (!f.face.empty())
            q.setFamily(QString::fromStdString(f.face));
        // Only the height follows the mapping; 0 asks for the device's default size.
        const double height = f.height == 0 ? 16 : std::abs(f.height * m.sy);
        q.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
        // A negative height is the em size itself and is used as it stands. For a positive one the
        // font is measured at that size and reduced: a height of 20 that measures 25 gives 20 * 20
        // / 25 = 16 pixels.
        if (f.height > 0) {
            // A cell height: ascent and descent together, the em a little smaller.
            const QFontMetricsF metrics(q, p_.device());
            if (metrics.height() > 0)
                q.setPixelSize(
                    std::max(1, static_cast<int>(std::lround(height * height / metrics.height()))));
        }
        if (f.weight > 0)
            q.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 1, 1000)));
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        q.setStrikeOut(f.strikeOut);
        if (f.width != 0) {
            // Measured after weight and slant are set, because they can change the average width.
            // The stretch is a percentage: 6 wanted against an average of 8 gives 75.
            const QFontMetricsF metrics(q, p_.device());
            if (metrics.averageCharWidth() > 0) {
                const double wanted = std::abs(f.width * m.sx);
                q.setStretch(std::clamp(
                    static_cast<int>(std::lround(100 * wanted / metrics.averageCharWidth())), 1,
                    4000));
            }
        }
        return q;
    }

    void drawText(const WmfOperation& op, const Mapping& m) {
        const WmfText& t = entry(pic_.texts, op.item);
        // The rectangle is filled before the checks below, so an operation without characters, or
        // one drawn without fonts, still paints its background.
        if (t.opaque)
            p_.fillRect(
                m.rect(WmfPoint{t.rect.left, t.rect.top}, WmfPoint{t.rect.right, t.rect.bottom}),
                toQColor(op.bkColor));
        if (t.text.empty() || !fonts_ || !hasPoints(op, 1))
            return;
        const WmfFont& f = entry(pic_.fonts, op.font);
        const QFont qfont = font(f, m);
        const QFontMetricsF metrics(qfont, p_.device());
        const QString text = QString::fromStdString(t.text);

        // Where each character starts: from the recorded advances, else from the font.
        std::vector<double> starts;
        double width = 0;
        if (!t.dx.empty()) {
            const double scale = std::abs(m.sx);
            for (qsizetype i = 0; i < text.size(); ++i) {
                // Advances count whole characters while QString counts UTF-16 units, so the second
                // half of a pair gets no start. A letter, a pair and a letter with advances 10, 12
                // and 8 at scale 2 start at 0, 20 and 44, with a total width of 60.
                if (text[i].isLowSurrogate())
                    continue;
                starts.push_back(width);
                const std::size_t n = starts.size() - 1;
                width +=
                    n < t.dx.size() ? t.dx[n] * scale : metrics.horizontalAdvance(text.mid(i, 1));
            }
        } else {
            width = metrics.horizontalAdvance(text);
        }
        // x and baseline are offsets from the reference point, which becomes the painter's origin
        // below. A width of 60 starts at -30 when centred and at -60 when right-aligned.
        double x = 0;
        const std::uint16_t h = op.textAlign & kWmfAlignHorizontalMask;
        if (h == kWmfAlignCenter)
            x = -width / 2;
        else if (h == kWmfAlignRight)
            x = -width;
        // With top alignment the point marks the top of the text, so the baseline lies one ascent
        // below it.
        double baseline = metrics.ascent();
        const std::uint16_t v = op.textAlign & kWmfAlignVerticalMask;
        if (v == kWmfAlignBaseline)
            baseline = 0;
        else if (v == kWmfAlignBottom)
            baseline = -metrics.descent();

        p_.save();
        // The clip comes before the translation and rotation: its rectangle is in target
        // coordinates and must not turn with the text.
        if (t.clipped)
            p_.setClipRect(
                m.rect(WmfPoint{t.rect.left, t.rect.top}, WmfPoint{t.rect.right, t.rect.bottom}),
                Qt::IntersectClip);
        p_.translate(m.map(op.points[0]));
        // The escapement is in tenths of a degree counter-clockwise, and Qt rotates clockwise,
        // hence the sign: 900 becomes -90. Rotating after the translation turns the text about its
        // reference point.
        if (f.escapement != 0)
            p_.rotate(-f.escapement / 10.0);
        if (op.bkMode == WmfBkMode::Opaque)
            p_.fillRect(
                QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                toQColor(op.bkColor));
        // The strip behind the text is already painted if it was wanted. A mode left opaque by an
        // earlier operation would make drawText paint a background of its own.
        p_.setBackgroundMode(Qt::TransparentMode);
        p_.setFont(qfont);
        p_.setPen(toQColor(op.textColor));
        if (starts.empty()) {
            p_.drawText(QPointF(x, baseline), text);
        } else {
            std::size_t n = 0;
            // This loop must step through the characters just as the one that filled starts did,
            // or they would land on each other's places. A surrogate pair is drawn as one piece
            // and counted once.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
                if (n < starts.size())
                    p_.drawText(QPointF(x + starts[n], baseline), text.mid(i, len));
                ++n;
                i += len - 1;
            }
        }
        p_.restore();
    }

    QPainter& p_;
    QRectF target_;
    const WmfPicture& pic_;
    bool rasterOps_ = false;
    bool fonts_ = false;
    // The keys are brush indexes, which mean something for this one picture only.
    std::map<std::uint32_t, QImage> patterns_;  // decoded tiles of pattern brushes
};

}  // namespace

void drawMetafile(QPainter& painter, const QRectF& target, const WmfPicture& picture) {
    // QRectF counts a zero or negative width or height as empty, so no mapping is built with a
    // zero scale.
    if (!painter.isActive() || target.isEmpty())
        return;
    Player(painter, target, picture).run();
}

bool drawMetafile(QPainter& painter, const QRectF& target, const Bytes& wmf) {
    WmfPicture picture;
    try {
        // Reading finishes before the painter is touched, so damaged bytes return false with
        // nothing drawn. True tells that the bytes were read, even if the target was empty.
        picture = readWmf(wmf);
    } catch (const std::exception&) {
        return false;
    }
    drawMetafile(painter, target, picture);
    return true;
}

QSizeF metafileSize(const WmfPicture& picture) {
    // The result is in pixels at 96 per inch: a frame 2880 units wide at 1440 units per inch gives
    // 192. An inch of 0 would divide by zero and is taken as 1440.
    const double inch = picture.inch == 0 ? 1440 : picture.inch;
    return QSizeF(std::abs(picture.frame.right - picture.frame.left) * 96.0 / inch,
                  std::abs(picture.frame.bottom - picture.frame.top) * 96.0 / inch);
}

QSizeF metafileSize(const Bytes& wmf) {
    try {
        return metafileSize(readWmf(wmf));
    } catch (const std::exception&) {
        // A default QSizeF is invalid, so isValid() tells unreadable bytes from a picture whose
        // frame is merely empty, which gives 0 by 0.
        return QSizeF();
    }
}

}  // namespace corvanta
