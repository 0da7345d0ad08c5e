#include "store/image_header.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace corvanta {
namespace {

using Span = std::span<const std::uint8_t>;

std::uint16_t le16(Span d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t le32(Span d, std::size_t at) {
    return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) |
           (std::uint32_t(d[at + 2]) << 16) | (std::uint32_t(d[at + 3]) << 24);
}

std::uint16_t be16(Span d, std::size_t at) {
    return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

std::uint32_t be32(Span d, std::size_t at) {
    return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) |
           (std::uint32_t(d[at + 2]) << 8) | std::uint32_t(d[at + 3]);
}

bool startsWith(Span d, const char* magic, std::size_t n) {
    return d.size() >= n && std::memcmp(d.data(), magic, n) == 0;
}

std::optional<ImageHeader> checked(ImageHeader h) {
    if (h.width == 0 || h.height == 0)
        return std::nullopt;
    return h;
}

// Signature, then the IHDR chunk, which must come first: width, height (big-endian, at most
// 2^31 - 1), bit depth, colour type. Bits per pixel = bit depth x samples per pixel.
std::optional<ImageHeader> readPng(Span d) {
    if (d.size() < 8 + 8 + 13)
        return std::nullopt;
    if (be32(d, 8) != 13 || std::memcmp(d.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t w = be32(d, 16), h = be32(d, 20);
    const std::uint8_t depth = d[24], colourType = d[25];
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        return std::nullopt;
    int channels = 0;
    bool depthOk = false;
    switch (colourType) {
        case 0:  // greyscale
            channels = 1;
            depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 2:  // RGB
            channels = 3;
            depthOk = depth == 8 || depth == 16;
            break;
        case 3:  // palette indices
            channels = 1;
            depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 4:  // greyscale and alpha
            channels = 2;
            depthOk = depth == 8 || depth == 16;
            break;
        case 6:  // RGB and alpha
            channels = 4;
            depthOk = depth == 8 || depth == 16;
            break;
        default:
            return std::nullopt;
    }
    if (!depthOk)
        return std::nullopt;
    return checked({w, h, 1, static_cast<std::uint16_t>(depth * channels)});
}

// A DIB header at the start of d: BITMAPCOREHEADER (12 bytes, 16-bit unsigned width and
// height) or a header with 32-bit signed width and height (the OS/2 2.x header of 16 or 64
// bytes, BITMAPINFOHEADER and its successors of 52, 56, 108 and 124 bytes). The whole
// declared header must be present.
std::optional<ImageHeader> readDib(Span d) {
    if (d.size() < 4)
        return std::nullopt;
    const std::uint32_t size = le32(d, 0);
    if (d.size() < size)
        return std::nullopt;
    if (size == 12)
        return checked({le16(d, 4), le16(d, 6), le16(d, 8), le16(d, 10)});
    static constexpr std::uint32_t kInfoSizes[] = {16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), size) == std::end(kInfoSizes)) {
        return std::nullopt;
    }
    const auto w = static_cast<std::int32_t>(le32(d, 4));
    const auto h = static_cast<std::int32_t>(le32(d, 8));
    if (w < 0)
        return std::nullopt;
    // A negative height marks a top-down bitmap; its magnitude is the height.
    const std::int64_t absH = h < 0 ? -std::int64_t(h) : std::int64_t(h);
    return checked({static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(absH), le16(d, 12),
                    le16(d, 14)});
}

// "BM", the rest of the 14-byte file header, then the DIB header.
std::optional<ImageHeader> readBmp(Span d) {
    if (d.size() < 14)
        return std::nullopt;
    return readDib(d.subspan(14));
}

// Logical screen width and height; bits per pixel from the size of the global colour table,
// or from the colour resolution when there is none.
std::optional<ImageHeader> readGif(Span d) {
    if (d.size() < 13)
        return std::nullopt;
    const std::uint8_t packed = d[10];
    const bool globalTable = (packed & 0x80) != 0;
    const int bits = globalTable ? (packed & 0x07) + 1 : ((packed >> 4) & 0x07) + 1;
    return checked({le16(d, 6), le16(d, 8), 1, static_cast<std::uint16_t>(bits)});
}

bool isStartOfFrame(std::uint8_t marker) {
    // C0..CF except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments up to the first frame header: precision, height, width and the
// number of components; bits per pixel = precision x components. A scan or the end of the
// image before any frame header, or a height left to a later DNL segment, is unreadable.
std::optional<ImageHeader> readJpeg(Span d) {
    std::size_t pos = 2;
    while (pos < d.size()) {
        if (d[pos] != 0xFF)
            return std::nullopt;
        while (pos < d.size() && d[pos] == 0xFF)
            ++pos;  // fill bytes
        if (pos >= d.size())
            return std::nullopt;
        const std::uint8_t marker = d[pos++];
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        if (d.size() - pos < 2)
            return std::nullopt;
        const std::uint16_t length = be16(d, pos);
        if (length < 2 || d.size() - pos < length)
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (length < 8)
                return std::nullopt;
            const std::uint8_t precision = d[pos + 2];
            const std::uint16_t h = be16(d, pos + 3), w = be16(d, pos + 5);
            const std::uint8_t components = d[pos + 7];
            return checked({w, h, 1, static_cast<std::uint16_t>(precision * components)});
        }
        pos += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> data) {
    if (startsWith(data, "\x89PNG\r\n\x1a\n", 8))
        return readPng(data);
    if (startsWith(data, "BM", 2))
        return readBmp(data);
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6))
        return readGif(data);
    if (startsWith(data, "\xFF\xD8", 2))
        return readJpeg(data);
    return readDib(data);
}

std::int64_t bitmapMeasure(std::uint32_t width, std::uint32_t height, std::uint16_t planes,
                           std::uint16_t bitsPerPixel) {
    const std::uint32_t depth = std::uint32_t(planes) * bitsPerPixel;
    const std::int64_t bpp = depth == 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
    const std::int64_t rowBits = (std::int64_t(width) * bpp + 31) / 32 * 32;
    const std::int64_t rowBytes = rowBits / 8;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (height != 0 && rowBytes > (kMax - 54) / height)
        return kMax;
    return rowBytes * height + 54;
}

std::optional<std::int64_t> bitmapMeasure(std::span<const std::uint8_t> data) {
    const auto h = readImageHeader(data);
    if (!h)
        return std::nullopt;
    return bitmapMeasure(h->width, h->height, h->planes, h->bitsPerPixel);
}

}  // namespace corvanta
