// Metafile records written by hand, for the tests of the metafile reader and player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "tests/fakes/le_bytes.h"

namespace corvanta::testing {

// A record: size in words (32 bits), function, then the parameter bytes (an even count).
inline Bytes record(std::uint16_t function, const Bytes& params) {
    const std::size_t size = 3 + params.size() / 2;
    return concat(
        {words({static_cast<int>(size & 0xFFFF), static_cast<int>(size >> 16), function}), params});
}
inline Bytes record(std::uint16_t function, std::initializer_list<int> params) {
    return record(function, words(params));
}

// Records used by several tests; parameters are written in the order the file holds them.
inline Bytes solidBrush(int r, int g, int b) {
    return record(0x02FC, {0, r | (g << 8), b, 0});  // CreateBrushIndirect
}
inline Bytes selectObject(int index) {
    return record(0x012D, {index});
}
inline Bytes rectangle(int left, int top, int right, int bottom) {
    return record(0x041B, {bottom, right, top, left});
}

}  // namespace corvanta::testing
