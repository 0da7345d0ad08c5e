// Pixel geometry shared by the browser's views: points, extents and rectangles whose right
// and bottom edges lie just outside them, as the drawing surfaces take them.
#pragma once

namespace corvanta {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Extent {
    int width = 0;
    int height = 0;
    bool operator==(const Extent&) const = default;
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

}  // namespace corvanta
