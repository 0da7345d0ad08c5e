// The start of a PNG file written by hand: what the picture readers look at to size a bitmap.
#pragma once

#include <cstdint>

#include "store/byte_stream.h"

namespace corvanta::testing {

// PNG signature and IHDR chunk: width and height (big-endian), sample depth, colour type
// (0 grey, 2 RGB), then compression, filter, interlace and a CRC the readers do not check.
inline Bytes pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                       std::uint8_t colourType) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> s));
    }
    b.insert(b.end(), {depth, colourType, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

}  // namespace corvanta::testing
