// The hex dump of data the program cannot show: line layout, the 320-byte limit, which
// bytes stand for themselves, and dumps of items held in memory or in a file.
#include <gtest/gtest.h>

#include <numeric>

#include "store/hex_dump.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::TestEnv;

using Lines = std::vector<std::string>;

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i & 0xFF);
    return b;
}

const std::string kFullLetters =
    "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP";

TEST(HexDump, LineLayoutByLength) {
    struct Case {
        const char* name;
        Bytes data;
        Lines lines;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", bytesOf("A"), {"41   A"}},
        {"16 bytes: one full line", bytesOf("ABCDEFGHIJKLMNOP"), {kFullLetters}},
        // The short last line is not padded: its character right after "51 " and two blanks.
        {"17 bytes", bytesOf("ABCDEFGHIJKLMNOPQ"), {kFullLetters, "51   Q"}},
        {"32 bytes: two full lines",
         bytesOf("ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP"),
         {kFullLetters, kFullLetters}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildHexDump(c.data), c.lines) << c.name;
    }
}

TEST(HexDump, ShowsAtMostTwentyLinesOf320Bytes) {
    for (std::size_t n : {320u, 321u, 1000u}) {
        const Lines lines = BuildHexDump(counting(n));
        ASSERT_EQ(lines.size(), 20u) << n;
        for (const std::string& line : lines)
            EXPECT_EQ(line.size(), 66u) << n;
        EXPECT_EQ(lines.front(),
                  "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   ................")
            << n;
        // Bytes 304 to 319 are 0x30 to 0x3F.
        EXPECT_EQ(lines.back(),
                  "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F   0123456789:;<=>?")
            << n;
    }
    // 319 bytes: the twentieth line holds 15.
    const Lines lines = BuildHexDump(counting(319));
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.back(), "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E   0123456789:;<=>");
}

TEST(HexDump, PrintableBytesStandForThemselvesAndDelIsADot) {
    struct Case {
        std::uint8_t byte;
        std::string line;
    };
    const Case cases[] = {
        {0x00, "00   ."}, {0x1F, "1F   ."},    {0x20, "20    "}, {0x41, "41   A"}, {0x7E, "7E   ~"},
        {0x7F, "7F   ."}, {0x80, "80   \x80"}, {0x81, "81   ."}, {0xAB, "AB   ."}, {0xFF, "FF   ."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildHexDump(Bytes{c.byte}), Lines{c.line}) << int(c.byte);
    }
}

TEST(HexDump, DumpsAnItemFromMemoryOrItsFile) {
    TestEnv t;
    FakeClipboard clip;
    const std::uint32_t format = clip.registerFormat("Private Format");

    clip.offer({{format, bytesOf("ABCDEFGHIJKLMNOPQ")}});
    auto small = TGeneralClipItem::CreateFromClipboard(t.env, clip, format, "Private Format", "c",
                                                       "p", 1.0, 0);
    ASSERT_FALSE(small->FileName);
    EXPECT_EQ(BuildHexDump(*small), (Lines{kFullLetters, "51   Q"}));

    clip.offer({{format, counting(1000)}});
    auto large = TGeneralClipItem::CreateFromClipboard(t.env, clip, format, "Private Format", "c",
                                                       "p", 1.0, 0);
    ASSERT_TRUE(large->FileName);
    const Lines lines = BuildHexDump(*large);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[2], "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    !\"#$%&'()*+,-./");

    // A lost item file ends the dump with the file error.
    t.files.removeFile(*large->FileName);
    EXPECT_THROW(BuildHexDump(*large), FileError);
}

}  // namespace
}  // namespace corvanta
