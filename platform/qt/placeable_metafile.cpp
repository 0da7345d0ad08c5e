#include "platform/qt/placeable_metafile.h"

#include <algorithm>
#include <optional>

namespace corvanta {

namespace {

constexpr std::uint16_t kRecordEof = 0x0000;
constexpr std::uint16_t kRecordSetWindowOrg = 0x020B;
constexpr std::uint16_t kRecordSetWindowExt = 0x020C;
constexpr std::size_t kRecordHeaderSize = 6;  // 32-bit size in words, 16-bit function

std::uint16_t u16At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

std::int16_t i16At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int16_t>(u16At(d, at));
}

std::uint32_t u32At(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(u16At(d, at)) |
           (static_cast<std::uint32_t>(u16At(d, at + 2)) << 16);
}

struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct WindowRecords {
    std::optional<Point> origin;
    std::optional<Point> extent;
};

// Checks the standard header at `start` and walks the records up to the end-of-file record
// (or the end of the bytes when it is missing), remembering the first window origin and
// extent. Every size is checked against the bytes before anything is read.
WindowRecords walkMetafile(std::span<const std::uint8_t> d, std::size_t start) {
    if (d.size() < start || d.size() - start < kMetafileHeaderSize)
        throw FormatError(d.size(), "metafile header cut short");
    const std::uint16_t type = u16At(d, start);
    if (type != 1 && type != 2)
        throw FormatError(start, "unknown metafile type");
    if (u16At(d, start + 2) != kMetafileHeaderSize / 2)
        throw FormatError(start + 2, "wrong metafile header size");
    const std::uint16_t version = u16At(d, start + 4);
    if (version != 0x0100 && version != 0x0300)
        throw FormatError(start + 4, "unknown metafile version");

    WindowRecords found;
    std::size_t pos = start + kMetafileHeaderSize;
    while (pos != d.size()) {
        const std::size_t left = d.size() - pos;
        if (left < kRecordHeaderSize)
            throw FormatError(pos, "metafile record cut short");
        const std::uint32_t words = u32At(d, pos);
        if (words < kRecordHeaderSize / 2)
            throw FormatError(pos, "metafile record too small");
        if (words > left / 2)
            throw FormatError(pos, "metafile record runs past the end");
        const std::uint16_t function = u16At(d, pos + 4);
        if (function == kRecordEof)
            break;
        // Both records hold y, then x; a record too short for them is only skipped here.
        const bool twoParams = words >= 5;
        if (function == kRecordSetWindowOrg && twoParams && !found.origin)
            found.origin = Point{i16At(d, pos + 8), i16At(d, pos + 6)};
        if (function == kRecordSetWindowExt && twoParams && !found.extent)
            found.extent = Point{i16At(d, pos + 8), i16At(d, pos + 6)};
        pos += static_cast<std::size_t>(words) * 2;
    }
    return found;
}

std::int16_t clampToInt16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

}  // namespace

bool hasPlaceableKey(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && u32At(data, 0) == kPlaceableKey;
}

Bytes placeableHeaderBytes(const PlaceableHeader& h) {
    const std::uint16_t words[10] = {
        static_cast<std::uint16_t>(kPlaceableKey & 0xFFFF),
        static_cast<std::uint16_t>(kPlaceableKey >> 16),
        0,  // handle, always 0 in a file
        static_cast<std::uint16_t>(h.left),
        static_cast<std::uint16_t>(h.top),
        static_cast<std::uint16_t>(h.right),
        static_cast<std::uint16_t>(h.bottom),
        h.inch,
        0,  // reserved, 32 bits
        0,
    };
    std::uint16_t checksum = 0;
    ByteWriter out;
    for (std::uint16_t w : words) {
        checksum ^= w;
        out.u16(w);
    }
    out.u16(checksum);
    return out.take();
}

PlaceableHeader readPlaceableHeader(std::span<const std::uint8_t> d) {
    if (d.size() < kPlaceableHeaderSize)
        throw FormatError(d.size(), "placeable header cut short");
    if (!hasPlaceableKey(d))
        throw FormatError(0, "not a placeable metafile");
    PlaceableHeader h;
    h.left = i16At(d, 6);
    h.top = i16At(d, 8);
    h.right = i16At(d, 10);
    h.bottom = i16At(d, 12);
    h.inch = u16At(d, 14);
    return h;
}

PlaceableHeader boundsOfMetafile(std::span<const std::uint8_t> metafile) {
    const WindowRecords window = walkMetafile(metafile, 0);
    PlaceableHeader h;
    const Point origin = window.origin.value_or(Point{});
    if (window.extent && window.extent->x != 0 && window.extent->y != 0) {
        // A window extent is in the logical units of a mapped drawing: twips, as Windows
        // programs write their placeable metafiles. A negative extent (a flipped axis)
        // still gives a box from its smaller to its larger corner.
        const std::int32_t x0 = origin.x, x1 = origin.x + window.extent->x;
        const std::int32_t y0 = origin.y, y1 = origin.y + window.extent->y;
        h.left = clampToInt16(std::min(x0, x1));
        h.right = clampToInt16(std::max(x0, x1));
        h.top = clampToInt16(std::min(y0, y1));
        h.bottom = clampToInt16(std::max(y0, y1));
        h.inch = 1440;
    } else {
        // Without an extent the records draw in device units: screen pixels.
        h.left = 0;
        h.top = 0;
        h.right = 1000;
        h.bottom = 1000;
        h.inch = 96;
    }
    return h;
}

Bytes toPlaceableMetafile(std::span<const std::uint8_t> data) {
    if (hasPlaceableKey(data)) {
        checkPlaceableMetafile(data);
        return Bytes(data.begin(), data.end());
    }
    Bytes out = placeableHeaderBytes(boundsOfMetafile(data));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void checkPlaceableMetafile(std::span<const std::uint8_t> data) {
    readPlaceableHeader(data);
    walkMetafile(data, kPlaceableHeaderSize);
}

}  // namespace corvanta
