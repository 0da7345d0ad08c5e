/*
 * Draws a clip item into a grid cell and supplies the fonts, screen resolution and picture sizes
 * used for drawing. DrawCell settles on the first case that fits: a nickname, a thumbnail from the
 * cache, or the picture loaded for this call, with an error text if loading fails. A cache hit
 * therefore costs one file check and no decoding. ThumbnailCache keeps a map of entries and a list
 * of the same keys in order of use; each map slot holds an iterator to its list node, so both must
 * change together.
 */
#include "browser/qt/item_rendering.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <filesystem>

#include "browser/cell_geometry.h"
#include "platform/qt/qt_picture_io.h"
#include "platform/qt/wmf_player.h"

namespace corvanta {

QFont browserFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QFont quickViewFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return font;
}

int fontHeightValue(const QFont& font) {
    // QFontInfo describes the font the system really matched, so the height stays right when the
    // named family is not installed.
    return -QFontInfo(font).pixelSize();
}

namespace {

int screenDpi(bool horizontal) {
    // With no application object, or one that is only a QCoreApplication, the cast gives null and
    // no screen is asked for.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return 96;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // Rounded, not cut off: 95.6 gives 96. A resolution of zero or less also falls back to 96.
    return dpi > 0 ? static_cast<int>(std::lround(dpi)) : 96;
}

}  // namespace

int screenDpiX() {
    return screenDpi(true);
}
int screenDpiY() {
    return screenDpi(false);
}

Extent pictureExtent(const Picture& picture) {
    // The bitmap is tried before the metafile, the same order as in drawPicture, so the size and
    // the drawing refer to the same form of the picture.
    if (std::optional<QImage> image = pictureImage(picture))
        return {image->width(), image->height()};
    if (std::optional<Bytes> metafile = pictureMetafile(picture)) {
        const QSizeF size = metafileSize(*metafile);
        if (!size.isValid())
            return {};
        return {static_cast<int>(std::lround(size.width())),
                static_cast<int>(std::lround(size.height()))};
    }
    return {};
}

void drawPicture(QPainter& painter, const QRectF& target, const Picture& picture) {
    if (std::optional<QImage> image = pictureImage(picture)) {
        // At equal size the image is drawn at a point, without resampling. Otherwise smoothing is
        // switched on between save and restore, so that the hint does not stay set on the caller's
        // painter.
        if (target.size() == QSizeF(image->size())) {
            painter.drawImage(target.topLeft(), *image);
        } else {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, *image);
            painter.restore();
        }
        return;
    }
    if (std::optional<Bytes> metafile = pictureMetafile(picture))
        drawMetafile(painter, target, *metafile);
}

std::optional<ThumbnailCache::Key> ThumbnailCache::keyOf(const std::string& path, QSize cell) {
    // The error_code overloads report a missing or unreadable file without throwing; DrawCell then
    // carries on with no key and leaves the cache alone.
    std::error_code error;
    const std::filesystem::path file(path);
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return Key{path, size, static_cast<std::int64_t>(modified.time_since_epoch().count()),
               cell.width(), cell.height()};
}

const ThumbnailCache::Entry* ThumbnailCache::find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end())
        return nullptr;
    // splice relinks the node at the front without copying the key, and the iterator kept in the
    // slot stays valid. The pointer returned below lasts until put or clear removes or replaces
    // the entry.
    order_.splice(order_.begin(), order_, it->second.use);
    return &it->second.entry;
}

void ThumbnailCache::put(const Key& key, Entry entry) {
    // With a capacity of 0 the eviction loop below would find size() >= 0 true even for an empty
    // map and call back() on an empty list.
    if (capacity_ == 0)
        return;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.entry = std::move(entry);
        order_.splice(order_.begin(), order_, it->second.use);
        return;
    }
    // Makes room before inserting: with capacity 600 and 600 entries, the least recently used one
    // goes and the new one makes 600 again. The map entry is erased first because its key is read
    // from the list node that pop_back destroys.
    while (entries_.size() >= capacity_) {
        entries_.erase(order_.back());
        order_.pop_back();
    }
    // The list node must exist before the slot is built, since the slot stores begin() as its
    // place in the order.
    order_.push_front(key);
    entries_.emplace(key, Slot{std::move(entry), order_.begin()});
}

void ThumbnailCache::clear() {
    entries_.clear();
    order_.clear();
}

namespace {

// A text at a point whose y is the top of the text, as the cell layout places it.
void drawTextAtTop(QPainter& painter, Point origin, const QString& text) {
    // drawText takes the baseline, so the ascent is added: a top of 10 with an ascent of 9 draws
    // at y 19.
    painter.drawText(QPoint(origin.x, origin.y + painter.fontMetrics().ascent()), text);
}

// The picture as it is drawn into a rectangle of the target's size: a large picture is
// scaled down once with smoothing.
QImage thumbnailImage(const Picture& picture, QSize size) {
    if (std::optional<QImage> image = pictureImage(picture)) {
        if (image->size() == size)
            return *image;
        // The placement has already settled the proportions, so the image is forced to exactly
        // this size and can then be drawn at a point without further scaling.
        return image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the transparent fill lets the cell's background show
    // wherever the metafile paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawPicture(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture);
    return image;
}

}  // namespace

void DrawCell(QPainter& painter, const QRect& cell, TPictureClipItem& item, ThumbnailCache* cache) {
    const Rect rect = toRect(cell);
    const int h = fontHeightValue(painter.font());
    if (item.HasNickname()) {
        painter.save();
        QFont bold = painter.font();
        bold.setBold(true);
        // The bold font is set before measuring, as the text's width is taken from the painter's
        // current font.
        painter.setFont(bold);
        const QString name = QString::fromStdString(item.GetDisplayName());
        const int w = painter.fontMetrics().horizontalAdvance(name);
        drawTextAtTop(painter, nicknameTextOrigin(rect, w, fontHeightValue(bold)), name);
        painter.restore();
        return;
    }

    std::optional<ThumbnailCache::Key> key;
    // The cache is used only for an item with a file, no earlier failure and no picture in memory.
    // Otherwise key stays empty, and the picture is neither looked up nor stored.
    if (cache && item.FileName && !item.LoadFailed && !item.picture) {
        key = ThumbnailCache::keyOf(*item.FileName, cell.size());
        if (key) {
            if (const ThumbnailCache::Entry* hit = cache->find(*key)) {
                painter.drawImage(hit->target.topLeft() + cell.topLeft(), hit->image);
                return;
            }
        }
    }

    item.LoadPicture();
    if (item.LoadFailed || !item.picture) {
        painter.save();
        painter.setPen(Qt::red);
        drawTextAtTop(painter, fileErrorTextOrigin(rect, h), QString::fromLatin1(kFileErrorText));
        painter.restore();
        return;
    }
    const PicturePlacement placement = placePicture(rect, pictureExtent(*item.picture));
    const QRect target = toQRect(placement.target);
    // An empty target draws and caches nothing, but the picture is still freed below.
    if (target.width() > 0 && target.height() > 0) {
        if (key) {
            // The target is stored relative to the cell: 105,203 in a cell at 100,200 becomes 5,3,
            // so the thumbnail fits an equal-sized cell anywhere in the grid. It is drawn before
            // put, which takes the image over by move.
            ThumbnailCache::Entry entry{target.translated(-cell.topLeft()),
                                        thumbnailImage(*item.picture, target.size())};
            painter.drawImage(target.topLeft(), entry.image);
            cache->put(*key, std::move(entry));
        } else {
            drawPicture(painter, QRectF(target), *item.picture);
        }
    }
    item.FreePicture();
}

}  // namespace corvanta
