// Windows metafiles as item files: a metafile item is a placeable metafile (22-byte header
// with the key 9AC6CDD7 hex, bounding box and units per inch, then the standard metafile).
// Clipboard owners offer metafiles with or without that header; one without gets a header
// here. Nothing is trusted: the standard header is checked and every record is walked
// within the bytes, and any damage throws FormatError with the offset.
// Plain C++: the Qt picture adapter uses it, the metafile player may too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "store/byte_stream.h"

namespace corvanta {

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
inline constexpr std::size_t kPlaceableHeaderSize = 22;
inline constexpr std::size_t kMetafileHeaderSize = 18;  // the standard header, 9 words

struct PlaceableHeader {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::uint16_t inch = 0;  // metafile units per inch
};

// Whether the bytes begin with the placeable key.
bool hasPlaceableKey(std::span<const std::uint8_t> data);

// The 22 bytes of a placeable header: key, handle 0, box, inch, reserved 0, and the
// checksum (XOR of the ten 16-bit words before it).
Bytes placeableHeaderBytes(const PlaceableHeader& header);

// The fields of the placeable header at the start of data; throws FormatError when the
// bytes are too short or lack the key. The checksum is not enforced: players do not need it
// and some writers get it wrong.
PlaceableHeader readPlaceableHeader(std::span<const std::uint8_t> data);

// The header a bare metafile gets: the box of its first SetWindowOrg and SetWindowExt
// records at 1440 units per inch, or, without a usable window extent, 0,0,1000,1000 in
// device pixels at 96 per inch. Throws FormatError when the metafile is damaged.
PlaceableHeader boundsOfMetafile(std::span<const std::uint8_t> metafile);

// Clipboard bytes as a placeable metafile: with the key they are checked and kept byte for
// byte; without it they are checked as a bare metafile and get a header in front.
Bytes toPlaceableMetafile(std::span<const std::uint8_t> data);

// Checks an item file: the key, the standard header and every record.
void checkPlaceableMetafile(std::span<const std::uint8_t> data);

}  // namespace corvanta
