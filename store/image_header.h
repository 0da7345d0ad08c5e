// The few facts of a raster image that the bitmap size measure needs, read from the image's
// header only: width, height, colour planes and bits per pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace corvanta {

struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // always positive; a top-down DIB's negative height is turned
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 0;
};

// Reads the header of a PNG (IHDR), a BMP file ("BM"), a GIF, a JPEG (its first frame
// header) or a bare DIB (BITMAPINFOHEADER or one of its successors, or BITMAPCOREHEADER).
// Nothing when the bytes are none of these or their header is cut short or inconsistent.
std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> data);

// The size in bytes of a device-independent bitmap file without colour table for an image
// of these dimensions: planes x bits gives 1, 4, 8 or 24 bits per pixel, each row is
// rounded up to a multiple of 32 bits, and the 54 bytes of the file and info headers are
// added. Saturates at the largest int64 value instead of overflowing.
std::int64_t bitmapMeasure(std::uint32_t width, std::uint32_t height, std::uint16_t planes,
                           std::uint16_t bitsPerPixel);

// The measure of an image's header, or nothing when the header cannot be read.
std::optional<std::int64_t> bitmapMeasure(std::span<const std::uint8_t> data);

}  // namespace corvanta
