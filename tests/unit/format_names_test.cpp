/*
 * Checks how clipboard format numbers get their names and how the formats on a clipboard are
 * listed. Standard numbers are named from a fixed table and others by the name they were
 * registered under, so the tests register names on the FakeClipboard before offering the numbers.
 * Most listings go through offerAndEnumerate, which fills the clipboard and lists it in one step.
 * The listing keeps clipboard order, drops nameless formats and repeats, and must leave the
 * clipboard open or closed as it found it, even when it fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "store/format_names.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/fake_clipboard.h"

namespace corvanta {
namespace {

using testing::FakeClipboard;

TEST(FormatNames, StandardTable) {
    const std::pair<std::uint32_t, const char*> table[] = {
        {1, "Text"},
        {2, "Bitmap"},
        {3, "Metafile"},
        {4, "Symbolic Link Format"},
        {5, "Data Interchange Format"},
        {6, "Tag Image File Format"},
        {7, "OEM Text"},
        {8, "Bitmap"},
        {9, "Color Palette"},
        {10, "Windows Pen Extensions Data"},
        {11, "Resource Interchange File Format"},
        {12, "Riff Wave Format"},
        {13, "Unicode Text"},
        {14, "Enhanced MetaFile"},
        {15, "File List Handle"},
        {16, "Locale"},
        {128, "Owner Display Format"},
        {129, "Private Format in Textual Representation"},
        {130, "Private Format in Bitmap Representation"},
        {131, "Private Format in MetaFile Representation"},
    };
    for (const auto& [number, name] : table) {
        EXPECT_EQ(standardFormatName(number), name) << number;
    }
    // These lie just outside the two runs of the table, 1 to 16 and 128 to 131, or far beyond
    // them. The answer is no value at all, not an empty name.
    for (std::uint32_t number : {0u, 17u, 127u, 132u, 0x200u, 0xC000u}) {
        EXPECT_EQ(standardFormatName(number), std::nullopt) << number;
    }
}

// Gives every number the same single byte of data, since only the numbers and their order matter
// to the listing.
std::vector<FormatEntry> offerAndEnumerate(FakeClipboard& clip,
                                           const std::vector<std::uint32_t>& numbers) {
    std::vector<testing::FakeFormat> formats;
    for (std::uint32_t n : numbers)
        formats.push_back({n, Bytes{1}});
    clip.offer(formats);
    return enumerateFormats(clip);
}

struct EnumCase {
    const char* what;
    std::vector<std::uint32_t> numbers;
    std::vector<FormatEntry> expected;
};

// 0xC000 is registered as "HTML Format", 0xC001 as "image/x-xcf"; 0xC002 is not registered.
const EnumCase kEnumCases[] = {
    {"bitmap then DIB: one Bitmap", {2, 8}, {{"Bitmap", 2}}},
    {"DIB then bitmap: the DIB", {8, 2}, {{"Bitmap", 8}}},
    {"a later DIB after other formats left out", {8, 1, 2}, {{"Bitmap", 8}, {"Text", 1}}},
    {"clipboard order kept",
     {0xC001, 16, 1, 7},
     {{"image/x-xcf", 0xC001}, {"Locale", 16}, {"Text", 1}, {"OEM Text", 7}}},
    {"nameless formats left out",
     {0xC002, 1, 17, 0x0200, 0x03E0, 0xC000},
     {{"Text", 1}, {"HTML Format", 0xC000}}},
    {"a number listed twice counts once", {1, 1}, {{"Text", 1}}},
    {"empty clipboard", {}, {}},
};

class EnumerateFormats : public ::testing::TestWithParam<EnumCase> {};

TEST_P(EnumerateFormats, ListsNamedFormatsInOrder) {
    FakeClipboard clip;
    // The order of these two calls decides the numbers: the table expects "HTML Format" at 0xC000
    // and "image/x-xcf" at 0xC001.
    clip.registerFormat("HTML Format");
    clip.registerFormat("image/x-xcf");
    EXPECT_EQ(offerAndEnumerate(clip, GetParam().numbers), GetParam().expected);
    EXPECT_FALSE(clip.isOpen());
    // A closed clipboard at the end is not enough; no read may have happened while it was closed
    // either.
    EXPECT_EQ(clip.closedReads, 0);
}

INSTANTIATE_TEST_SUITE_P(FormatNames, EnumerateFormats, ::testing::ValuesIn(kEnumCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.what);
                         });

TEST(FormatNames, RegisteredNamesAreCutTo255BytesOnACharacterBoundary) {
    FakeClipboard clip;
    // The 254 letters are followed by a two-byte character, so a cut at 255 would keep half of it.
    // The whole character goes and 254 bytes remain.
    const std::uint32_t n = clip.registerFormat(std::string(254, 'x') + "\xc3\xa9" + "tail");
    // Registered, but with an empty name, so it is left out like a nameless format.
    const std::uint32_t empty = clip.registerFormat("");
    EXPECT_EQ(offerAndEnumerate(clip, {n, empty}),
              (std::vector<FormatEntry>{{std::string(254, 'x'), n}}));
}

TEST(FormatNames, ClipboardClosedWhenEnumerationFails) {
    FakeClipboard clip;
    clip.offer({{1, Bytes{1}}});
    // The failure comes during the listing. The exception has to reach the caller, and the
    // clipboard must be closed on the way out.
    clip.failFormats = true;
    EXPECT_THROW(enumerateFormats(clip), std::runtime_error);
    EXPECT_FALSE(clip.isOpen());
}

TEST(FormatNames, EnumerationInsideAnOpenClipboardLeavesItOpen) {
    FakeClipboard clip;
    clip.offer({{1, Bytes{1}}});
    // Holds the clipboard open until the test ends, so the listing runs inside a session it did
    // not start and must not close.
    ClipboardSession session(clip);
    EXPECT_EQ(enumerateFormats(clip), (std::vector<FormatEntry>{{"Text", 1}}));
    EXPECT_TRUE(clip.isOpen());
}

}  // namespace
}  // namespace corvanta
