#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "store/image_header.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/le_bytes.h"

namespace corvanta {
namespace {

using B = std::vector<std::uint8_t>;

B prefix(const B& b, std::size_t n) {
    return B(b.begin(), b.begin() + n);
}

using testing::concat;

const B kPngSig = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const B kIhdr = {0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'};

// IHDR data: width, height (big-endian), depth, colour type, compression, filter,
// interlace, then a CRC the reader does not check.
B png(std::uint8_t depth, std::uint8_t colourType) {
    return concat({kPngSig,
                   kIhdr,
                   {0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x00, 0xC8, depth, colourType, 0, 0, 0},
                   {0xDE, 0xAD, 0xBE, 0xEF}});
}

// BITMAPINFOHEADER: size 40, width 300, height -200 (top-down), 1 plane, 24 bits, rest 0.
const B kInfoHeader =
    concat({{0x28, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x38, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0}, B(24, 0)});
// BITMAPCOREHEADER: size 12, width 300, height 200, 1 plane, 8 bits.
const B kCoreHeader = {0x0C, 0, 0, 0, 0x2C, 0x01, 0xC8, 0x00, 1, 0, 8, 0};
const B kFileHeader = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};

// JPEG: SOI, an APP0 segment, a DHT segment, fill bytes, SOF0 with 8-bit samples, height 200,
// width 300, 3 components.
const B kApp0 = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
const B kDht = {0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00};
const B kSof0 = {0xFF, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xC8, 0x01, 0x2C,
                 0x03, 1,    0x22, 0,    2,    0x11, 1,    3,    0x11, 1};
const B kSos = {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 0x3F, 0};

struct HeaderCase {
    const char* what;
    B bytes;
    std::optional<ImageHeader> expected;
};

ImageHeader k300x200(std::uint16_t bits, std::uint16_t planes = 1) {
    return {300, 200, planes, bits};
}

const HeaderCase kHeaderCases[] = {
    {"PNG grey 8", png(8, 0), k300x200(8)},
    {"PNG grey 1", png(1, 0), k300x200(1)},
    {"PNG RGB 8", png(8, 2), k300x200(24)},
    {"PNG RGB 16", png(16, 2), k300x200(48)},
    {"PNG palette 4", png(4, 3), k300x200(4)},
    {"PNG grey and alpha 8", png(8, 4), k300x200(16)},
    {"PNG RGBA 8", png(8, 6), k300x200(32)},
    {"PNG RGB at 4 bits is invalid", png(4, 2), {}},
    {"PNG palette at 16 bits is invalid", png(16, 3), {}},
    {"PNG colour type 5", png(8, 5), {}},
    {"PNG cut inside IHDR", prefix(png(8, 0), 25), {}},
    {"PNG whose first chunk is not IHDR",
     concat({kPngSig, {0, 0, 0, 0x0D, 'g', 'A', 'M', 'A'}, B(17, 0)}),
     {}},
    {"PNG width 0", concat({kPngSig, kIhdr, {0, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0}}), {}},
    {"PNG width over 2^31 - 1",
     concat({kPngSig, kIhdr, {0x80, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0}}),
     {}},
    {"BMP file, top-down", concat({kFileHeader, kInfoHeader}), k300x200(24)},
    {"BMP file with core header", concat({kFileHeader, kCoreHeader}), k300x200(8)},
    {"BMP file cut in its info header", concat({kFileHeader, prefix(kInfoHeader, 30)}), {}},
    {"bare DIB", kInfoHeader, k300x200(24)},
    {"bare DIB with core header", kCoreHeader, k300x200(8)},
    {"bare DIB with 4 planes of 1 bit",
     concat({{0x28, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xC8, 0, 0, 0, 4, 0, 1, 0}, B(24, 0)}),
     k300x200(1, 4)},
    {"bare DIB with a V5 header",
     concat({{0x7C, 0, 0, 0}, B(kInfoHeader.begin() + 4, kInfoHeader.end()), B(84, 0)}),
     k300x200(24)},
    {"bare DIB with an unknown header size",
     concat({{0x20, 0, 0, 0}, B(kInfoHeader.begin() + 4, kInfoHeader.begin() + 32)}),
     {}},
    {"bare DIB with a negative width",
     concat({{0x28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 8, 0}, B(24, 0)}),
     {}},
    {"GIF with a 256-colour global table",
     {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00, 0xF7, 0, 0},
     k300x200(8)},
    {"GIF without global table, 4-bit colour resolution",
     {'G', 'I', 'F', '8', '7', 'a', 0x2C, 0x01, 0xC8, 0x00, 0x30, 0, 0},
     k300x200(4)},
    {"GIF cut short", {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8}, {}},
    {"JPEG", concat({{0xFF, 0xD8}, kApp0, kDht, kSof0, kSos}), k300x200(24)},
    {"progressive JPEG, grey",
     concat(
         {{0xFF, 0xD8}, {0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0xC8, 0x01, 0x2C, 0x01, 1, 0x11, 0}}),
     k300x200(8)},
    {"JPEG with its scan before a frame header", concat({{0xFF, 0xD8}, kApp0, kSos, kSof0}), {}},
    {"JPEG cut inside a segment", concat({{0xFF, 0xD8}, prefix(kApp0, 10)}), {}},
    {"JPEG with a segment length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}, {}},
    {"JPEG with its height left to a DNL segment",
     {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x00, 0x01, 0x2C, 0x01, 1, 0x11, 0},
     {}},
    {"random bytes", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, {}},
    {"nothing", {}, {}},
};

class ImageHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaders, ReadsDimensionsAndDepth) {
    const HeaderCase& c = GetParam();
    const std::optional<ImageHeader> h = readImageHeader(c.bytes);
    ASSERT_EQ(h.has_value(), c.expected.has_value());
    if (!h)
        return;
    EXPECT_EQ(h->width, c.expected->width);
    EXPECT_EQ(h->height, c.expected->height);
    EXPECT_EQ(h->planes, c.expected->planes);
    EXPECT_EQ(h->bitsPerPixel, c.expected->bitsPerPixel);
}

INSTANTIATE_TEST_SUITE_P(ImageHeader, ImageHeaders, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.what);
                         });

struct MeasureCase {
    std::uint32_t w, h;
    std::uint16_t planes, bits;
    std::int64_t expected;
};

const MeasureCase kMeasureCases[] = {
    {100, 100, 1, 8, 10054},  // row of 800 bits is already a multiple of 32
    {100, 100, 1, 1, 1654},   // row of 100 bits raised to 128
    {100, 100, 1, 24, 30054},
    {100, 100, 1, 32, 30054},  // more than 8 bits counts as 24
    {100, 100, 1, 2, 5254},    // up to 4 bits counts as 4
    {100, 100, 4, 1, 5254},    // planes x bits
    {100, 100, 2, 4, 10054},
    {32, 1, 1, 1, 58},
    {33, 1, 1, 1, 62},
    {0, 0, 1, 8, 54},
    {0xFFFFFFFF, 0xFFFFFFFF, 1, 32, std::numeric_limits<std::int64_t>::max()},
};

TEST(ImageHeader, BitmapMeasure) {
    for (const MeasureCase& c : kMeasureCases) {
        EXPECT_EQ(bitmapMeasure(c.w, c.h, c.planes, c.bits), c.expected)
            << c.w << "x" << c.h << " " << c.planes << "x" << c.bits;
    }
}

TEST(ImageHeader, MeasureOfImageBytes) {
    // 300 x 200 x 24: row 7200 bits = 900 bytes.
    EXPECT_EQ(bitmapMeasure(std::span<const std::uint8_t>(kInfoHeader)), 900 * 200 + 54);
    EXPECT_EQ(bitmapMeasure(std::span<const std::uint8_t>(kApp0)), std::nullopt);
}

}  // namespace
}  // namespace corvanta
