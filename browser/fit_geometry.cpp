/*
 * Shrinks a size to fit an area with one scale for both sides.
 */
#include "browser/fit_geometry.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

Extent fitWithin(Extent picture, Extent area) {
    if (area.width <= 0 || area.height <= 0)
        return {0, 0};
    if (picture.width <= area.width && picture.height <= area.height)
        return picture;
    // The smaller ratio wins: 800 by 200 in 400 by 400 gives min(0.5, 2), so 400 by 100.
    const double scale = std::min(static_cast<double>(area.width) / picture.width,
                                  static_cast<double>(area.height) / picture.height);
    const auto side = [scale](int length, int limit) {
        // Keeps thin sides visible: 1000 by 1 in 100 by 100 rounds to height 0, raised to 1.
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit);
    };
    return {side(picture.width, area.width), side(picture.height, area.height)};
}

}  // namespace corvanta
