// How text and picture items draw themselves with QPainter: the thumbnail of a grid cell,
// pictures at their screen size, and the fonts the browser's views use. The arithmetic of
// the cell layout comes from browser/cell_geometry.h.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>

#include "browser/geometry.h"
#include "store/picture_clip_item.h"

namespace corvanta {

inline Rect toRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QRect toQRect(const Rect& r) {
    return {r.Left, r.Top, r.width(), r.height()};
}

// The font of the main window's views ("MS Sans Serif" 8 point, or the closest sans font).
QFont browserFont();
// The font of the quick view popup and its hex dump ("Courier New" 10 point, or the
// closest fixed-pitch font).
QFont quickViewFont();

// A font's height value as the drawing code takes it: minus the character height in
// pixels, so that half of it moves a text up by half its height.
int fontHeightValue(const QFont& font);

// The screen's resolution, 96 when there is no screen.
int screenDpiX();
int screenDpiY();

// The size a picture of the Qt picture adapter has on the screen: a bitmap's pixels, a
// metafile's box at 96 pixels per inch. Empty for anything else.
Extent pictureExtent(const Picture& picture);
// Draws a picture of the Qt picture adapter into target, stretched to fill it.
void drawPicture(QPainter& painter, const QRectF& target, const Picture& picture);

// Thumbnails already drawn, by item file (path, size and modification time, so that a
// changed file is drawn anew and a missing one is loaded, and fails, as without the cache)
// and cell size. Keeps the most recently used ones.
class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t capacity = 600) : capacity_(capacity) {}

    struct Key {
        std::string path;
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        QRect target;  // relative to the cell's top left corner
        QImage image;  // the picture as drawn into target
    };

    // The key of an item file as it is now; nothing when the file cannot be examined.
    static std::optional<Key> keyOf(const std::string& path, QSize cell);
    const Entry* find(const Key& key);
    void put(const Key& key, Entry entry);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    using Order = std::list<Key>;
    struct Slot {
        Entry entry;
        Order::iterator use;
    };
    std::size_t capacity_;
    std::map<Key, Slot> entries_;
    Order order_;  // most recent first
};

// A picture item's grid cell: the nickname in bold, centred, when it has one (the picture
// is not loaded); else the picture placed in the cell, or "File Error" in red when it
// cannot be loaded. The painter's pen colour is the text colour; the background is
// already drawn. The picture is loaded for the call and freed again.
void DrawCell(QPainter& painter, const QRect& cell, TPictureClipItem& item,
              ThumbnailCache* cache = nullptr);

}  // namespace corvanta
