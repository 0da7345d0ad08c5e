// The target table and the text conversions, without a display.
#include <gtest/gtest.h>

#include <string>

#include "platform/x11/x11_targets.h"

namespace corvanta::x11 {
namespace {

// One row of the table: a target's name as a client may spell it, with the kind and number
// expected for it. Each row that is not Standard expects 0, so a number left over from a near
// match fails.
struct ClassCase {
    const char* target;
    TargetKind kind;
    std::uint32_t number;
};

TEST(X11Targets, EachTargetHasItsKindAndNumber) {
    const ClassCase cases[] = {
        {"UTF8_STRING", TargetKind::Standard, 1},
        {"text/plain;charset=UTF-8", TargetKind::Standard, 1},
        {"text/plain", TargetKind::Standard, 1},
        {"COMPOUND_TEXT", TargetKind::Standard, 1},
        {"utf8_string", TargetKind::Registered, 0},  // atom names are exact
        {"text/plain;charset=utf-16", TargetKind::Registered, 0},
        {"image/PNG", TargetKind::Standard, 2},  // MIME types are not
        {"image/x-MS-bmp", TargetKind::Standard, 2},
        {"image/svg+xml", TargetKind::Registered, 0},
        {"image/tiff", TargetKind::Standard, 6},
        {"application/x-openoffice-wmf;windowsformatname=\"Image WMF\"", TargetKind::Standard, 3},
        {"application/x-openoffice-wmfx", TargetKind::Registered, 0},
        {"application/x-openoffice-emf;windowsformatname=\"Image EMF\"", TargetKind::Standard, 14},
        {"audio/wav", TargetKind::Standard, 12},
        {"text/uri-list", TargetKind::Standard, 15},
        {"INSERT_SELECTION", TargetKind::NotFormat, 0},
        {"SAVE_TARGETS", TargetKind::NotFormat, 0},
        {"DELETE", TargetKind::NotFormat, 0},
        {"targets", TargetKind::Registered, 0},
        {"", TargetKind::NotFormat, 0},
    };
    for (const auto& c : cases) {
        // Neither expectation below prints the target, so the trace names the row that failed.
        SCOPED_TRACE(c.target);
        const TargetClass got = classifyTarget(c.target);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.number, c.number);
    }
}

TEST(X11Targets, PreferredTargetsRankFirst) {
    const char* text[] = {
        "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain"};
    // A smaller rank is preferred. Comparing neighbours is enough because less-than carries over:
    // i = 1 checks UTF8_STRING against text/plain;charset=utf-8, and the five steps together order
    // the six names.
    for (std::size_t i = 1; i < std::size(text); ++i)
        EXPECT_LT(classifyTarget(text[i - 1]).rank, classifyTarget(text[i]).rank) << text[i];
    EXPECT_LT(classifyTarget("image/png").rank, classifyTarget("image/bmp").rank);
    EXPECT_LT(classifyTarget("image/bmp").rank, classifyTarget("image/jpeg").rank);
    EXPECT_LT(classifyTarget("image/x-wmf").rank, classifyTarget("image/wmf").rank);
    EXPECT_LT(classifyTarget("image/wmf").rank,
              classifyTarget("application/x-openoffice-wmf;a=b").rank);
}

// For number 2 the first bytes choose the MIME type, and empty data, which has no signature, falls
// back to image/png. Number 3 gets its target from the number though the data is a bare "x", and
// number 8 gives an empty name.
TEST(X11Targets, PicturesAreOfferedAsTheirSignatureSays) {
    auto b = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    EXPECT_EQ(offerTargetFor(2, b("\x89PNG\r\n\x1a\n")), "image/png");
    EXPECT_EQ(offerTargetFor(2, b("BM\x10\0")), "image/bmp");
    EXPECT_EQ(offerTargetFor(2, b("\xFF\xD8\xFF\xE0")), "image/jpeg");
    EXPECT_EQ(offerTargetFor(2, b("GIF89a")), "image/gif");
    EXPECT_EQ(offerTargetFor(2, b("")), "image/png");
    EXPECT_EQ(offerTargetFor(3, b("x")), "image/x-wmf");
    EXPECT_EQ(offerTargetFor(8, b("x")), "");
}

struct Utf8Case {
    std::string bytes;
    bool valid;
};

// The rejected rows break different rules. C0 AF would decode to 2F, which fits in one byte; ED A0
// 80 gives D800; F4 90 80 80 gives 110000, one past the last code point; a lone 80 continues
// nothing.
TEST(X11Targets, Utf8ValidityFollowsTheEncodingRules) {
    const Utf8Case cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x9C\x93", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xE9", false},              // Latin-1
        {"\xC3", false},              // cut sequence
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(X11Targets, Latin1ConvertsBothWays) {
    // FC splits into its top two bits, 3, and its low six, 3C: C0 + 3 is C3 and 80 + 3C is BC.
    EXPECT_EQ(latin1ToUtf8("Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(latin1ToUtf8("\xFF"), "\xC3\xBF");
    EXPECT_EQ(utf8ToLatin1("Gr\xC3\xBC\xC3\x9F"), "Gr\xFC\xDF");
    EXPECT_EQ(utf8ToLatin1("\xC3\xBF"), "\xFF");
    // The three bytes are one character, U+2713, so they become one question mark and the z after
    // them is kept.
    EXPECT_EQ(utf8ToLatin1("a\xE2\x9C\x93z"), "a?z");  // outside Latin-1
    EXPECT_EQ(utf8ToLatin1("a\xC3"), "a?");            // cut sequence
    // C5 81 decodes to 5 * 64 + 1 = 321, above the 255 that Latin-1 can hold.
    EXPECT_EQ(utf8ToLatin1("\xC5\x81"), "?");          // two bytes, still outside Latin-1
}

}  // namespace
}  // namespace corvanta::x11
