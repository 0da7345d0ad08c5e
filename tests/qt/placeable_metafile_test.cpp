// Metafile item files: the header a bare metafile gets, what is kept as it is, and damage
// that is refused before anything past the bytes is read.
#include "platform/qt/placeable_metafile.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fakes/le_bytes.h"

namespace corvanta {
namespace {

using testing::concat;

// Standard header: type 2 (disk), 9 words, version 0x300, size, no objects, max record 5,
// no parameters.
const Bytes kStandardHeader = {0x02, 0x00, 0x09, 0x00, 0x00, 0x03, 0x16, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};
// SetWindowOrg(x 20, y -10) and SetWindowExt(x 400, y 300): parameters y first, then x.
const Bytes kWindowOrg = {0x05, 0x00, 0x00, 0x00, 0x0B, 0x02, 0xF6, 0xFF, 0x14, 0x00};
const Bytes kWindowExt = {0x05, 0x00, 0x00, 0x00, 0x0C, 0x02, 0x2C, 0x01, 0x90, 0x01};
// Three words long with function 0 and no parameters, the record that ends a metafile.
const Bytes kEof = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
// MoveTo(y 1, x 2), a drawing record with two parameters.
const Bytes kMoveTo = {0x05, 0x00, 0x00, 0x00, 0x14, 0x02, 0x01, 0x00, 0x02, 0x00};

// Builds a five-word record: a 32-bit size in words, the function, then y before x, all low byte
// first. Negative coordinates go through uint16_t before the shift so that the high byte comes
// from their two's complement bits: y -500 is FE0C hex and is stored as 0C FE.
Bytes windowRecord(std::uint16_t function, std::int16_t x, std::int16_t y) {
    return {0x05,
            0x00,
            0x00,
            0x00,
            static_cast<std::uint8_t>(function),
            static_cast<std::uint8_t>(function >> 8),
            static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>(static_cast<std::uint16_t>(y) >> 8),
            static_cast<std::uint8_t>(x),
            static_cast<std::uint8_t>(static_cast<std::uint16_t>(x) >> 8)};
}
Bytes org(std::int16_t x, std::int16_t y) {
    return windowRecord(0x020B, x, y);
}
Bytes ext(std::int16_t x, std::int16_t y) {
    return windowRecord(0x020C, x, y);
}

TEST(PlaceableMetafile, BareMetafileGetsHeaderWithBoxAndChecksum) {
    // These four parts make 18 + 10 + 10 + 6 = 44 bytes, the 22 words (16 hex) that the standard
    // header states.
    const Bytes bare = concat({kStandardHeader, kWindowOrg, kWindowExt, kEof});
    // Box 20,-10 .. 420,290 at 1440 per inch; checksum = XOR of the ten words = ADD5 hex.
    const Bytes header = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x14, 0x00, 0xF6, 0xFF, 0xA4,
                          0x01, 0x22, 0x01, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0xD5, 0xAD};
    // The 22 new bytes only go in front; the metafile itself must follow unchanged.
    EXPECT_EQ(toPlaceableMetafile(bare), concat({header, bare}));
}

TEST(PlaceableMetafile, BareMetafileWithoutWindowGetsDefaultBoxInPixels) {
    // MoveTo sets no window, so nothing here gives a box. The metafile is 34 bytes long although
    // its header still states 44, and that difference must not get it refused.
    const Bytes bare = concat({kStandardHeader, kMoveTo, kEof});
    // 0,0 .. 1000,1000 at 96 per inch; checksum 5771 hex.
    const Bytes header = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
                          0x03, 0xE8, 0x03, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x57};
    EXPECT_EQ(toPlaceableMetafile(bare), concat({header, bare}));
}

// The records are put behind kStandardHeader, and the other fields are the box and the units per
// inch expected from them.
struct BoundsCase {
    std::string name;
    Bytes records;
    std::int16_t left, top, right, bottom;
    std::uint16_t inch;
};

TEST(PlaceableMetafile, BoundsComeFromTheFirstWindowRecords) {
    // Right and bottom are origin plus extent, so origin -100,50 with extent 800,600 ends at
    // 700,650. A negative extent swaps the edges: height -500 from 0 gives top -500 and bottom 0.
    // Sums are limited to 16 bits, 30000 + 10000 becoming 32767 and -30000 - 10000 becoming
    // -32768. An extent with a zero side drops the origin as well and gives the default box at 96
    // per inch.
    const std::vector<BoundsCase> cases = {
        {"extent only", concat({kMoveTo, ext(800, 600), kEof}), 0, 0, 800, 600, 1440},
        {"origin after extent", concat({ext(800, 600), org(-100, 50), kEof}), -100, 50, 700, 650,
         1440},
        {"first of each wins", concat({org(1, 2), ext(10, 20), org(5, 5), ext(99, 99), kEof}), 1, 2,
         11, 22, 1440},
        {"flipped y axis", concat({ext(1000, -500), kEof}), 0, -500, 1000, 0, 1440},
        {"box clamped to 16 bits", concat({org(30000, -30000), ext(10000, -10000), kEof}), 30000,
         -32768, 32767, -30000, 1440},
        {"zero extent is no extent", concat({org(7, 7), ext(0, 300), kEof}), 0, 0, 1000, 1000, 96},
        {"records after end of file", concat({kEof, ext(800, 600)}), 0, 0, 1000, 1000, 96},
        {"no end-of-file record", concat({ext(800, 600)}), 0, 0, 800, 600, 1440},
        // A window record too short for its parameters is skipped, not read beyond.
        {"short window record", concat({Bytes{0x04, 0, 0, 0, 0x0C, 0x02, 0x10, 0x00}, kEof}), 0, 0,
         1000, 1000, 96},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaceableHeader h = boundsOfMetafile(concat({kStandardHeader, c.records}));
        EXPECT_EQ(h.left, c.left);
        EXPECT_EQ(h.top, c.top);
        EXPECT_EQ(h.right, c.right);
        EXPECT_EQ(h.bottom, c.bottom);
        EXPECT_EQ(h.inch, c.inch);
    }
}

TEST(PlaceableMetafile, PlaceableMetafileIsKeptByteForByte) {
    // Box 0,0 .. 2000,1000 at 1440 per inch, a checksum that does not match (not enforced),
    // and a trailing byte after the end-of-file record.
    const Bytes placeable =
        concat({Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0,
                      0x07, 0xE8, 0x03, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34},
                kStandardHeader, kWindowExt, kEof, Bytes{0xAB}});
    // Nothing is put in front a second time, nothing is recomputed and the trailing byte stays.
    EXPECT_EQ(toPlaceableMetafile(placeable), placeable);
    // The box comes from the existing header, even though the window record inside says 400 x 300.
    const PlaceableHeader h = readPlaceableHeader(placeable);
    EXPECT_EQ(h.right, 2000);
    EXPECT_EQ(h.bottom, 1000);
    EXPECT_EQ(h.inch, 1440);
}

// Offsets count from the first byte of the input, so behind a placeable header they are 22 higher:
// the version field moves from 4 to 26.
struct DamageCase {
    std::string name;
    Bytes data;
    std::size_t offset;  // where the damage is reported
};

TEST(PlaceableMetafile, DamagedMetafilesAreRefusedWithTheirOffset) {
    // A complete placeable header with the default box and a matching checksum, so that in the
    // cases using it whole the damage lies in what follows.
    const Bytes key = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
                       0x03, 0xE8, 0x03, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x57};
    // Each copy differs from the good header in one byte, so only the check of that field can
    // refuse it. Byte 5 is the high byte of the version, which turns 300 hex into 200 hex.
    Bytes type3 = kStandardHeader;
    type3[0] = 3;
    Bytes headerSize8 = kStandardHeader;
    headerSize8[2] = 8;
    Bytes version200 = kStandardHeader;
    version200[5] = 2;
    // A part cut short inside a header is reported where the data ends (10 or 12), a wrong field
    // where the field starts, and a bad record where the record starts: 18 for the first, 18 + 10
    // = 28 after a MoveTo, 22 + 18 = 40 behind a placeable header. A size of FFFFFFFF hex words
    // needs more than 32 bits when doubled to bytes, and a size of 0 would keep a walk over the
    // records on the same spot.
    const std::vector<DamageCase> cases = {
        {"empty", {}, 0},
        {"header cut short", Bytes(kStandardHeader.begin(), kStandardHeader.begin() + 10), 10},
        {"type 3", concat({type3, kEof}), 0},
        {"header size 8", concat({headerSize8, kEof}), 2},
        {"version 0x200", concat({version200, kEof}), 4},
        {"record runs past the end",
         concat({kStandardHeader, kMoveTo, Bytes{0x00, 0x01, 0x00, 0x00, 0x14, 0x02}}), 28},
        {"record of 4 GB words",
         concat({kStandardHeader, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x02}}), 18},
        {"record one word too long",
         concat({kStandardHeader, Bytes{0x06, 0, 0, 0, 0x0C, 0x02, 0x2C, 0x01, 0x90, 0x01}}), 18},
        {"record of size 0", concat({kStandardHeader, Bytes{0, 0, 0, 0, 0x14, 0x02}, kEof}), 18},
        {"record header cut short", concat({kStandardHeader, kMoveTo, Bytes{0x03, 0x00, 0x00}}),
         28},
        {"placeable header cut short", Bytes(key.begin(), key.begin() + 12), 12},
        {"placeable with damaged metafile", concat({key, version200, kEof}), 26},
        {"placeable with record past the end",
         concat({key, kStandardHeader, Bytes{0x09, 0, 0, 0, 0x14, 0x02, 0, 0}}), 40},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly sized copies, so that a read past the end shows under AddressSanitizer.
        const std::vector<std::uint8_t> exact(c.data);
        // Reaching the line after the call means that the damage was accepted. ADD_FAILURE does
        // not end the test, so the remaining cases still run.
        try {
            toPlaceableMetafile(exact);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.offset(), c.offset) << e.what();
        }
    }
}

// A bare metafile is good input for toPlaceableMetafile, which adds the header, but
// checkPlaceableMetafile must refuse the same bytes until the header is there.
TEST(PlaceableMetafile, ItemFileNeedsTheKey) {
    const Bytes bare = concat({kStandardHeader, kEof});
    EXPECT_THROW(checkPlaceableMetafile(bare), FormatError);
    EXPECT_NO_THROW(checkPlaceableMetafile(toPlaceableMetafile(bare)));
}

}  // namespace
}  // namespace corvanta
