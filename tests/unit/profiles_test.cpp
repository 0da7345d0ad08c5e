#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/app_profile.h"
#include "store/format_display.h"
#include "store/format_names.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/png_bytes.h"

namespace corvanta {
namespace {

using testing::FakeClipboard;
using testing::pngHeader;

constexpr std::uint8_t kAuto = 0, kManual = 1, kNever = 2;

TAppProfile profileOf(std::initializer_list<TClipBoardFormat> formats) {
    TAppProfile p("prog");
    p.Formats = formats;
    return p;
}

Bytes zeros(std::size_t n) {
    return Bytes(n, 0);
}

struct WantsCase {
    const char* what;
    std::vector<TClipBoardFormat> formats;
    std::uint32_t number;
    std::optional<Bytes> data;  // what the clipboard holds for the format
    const char* name;
    bool manual;
    bool expected;
    std::optional<bool> priority;  // nothing: left as it was
};

const TClipBoardFormat kDefaultText{"Text", kAuto, 32, false};

const WantsCase kWantsCases[] = {
    {"32768 bytes are within 32 K", {kDefaultText}, 1, zeros(32768), "Text", false, true, false},
    {"32769 bytes exceed 32 K", {kDefaultText}, 1, zeros(32769), "Text", false, false, {}},
    {"manual capture ignores the limit", {kDefaultText}, 1, zeros(32769), "Text", true, true, {}},
    {"manual capture needs no data", {kDefaultText}, 1, std::nullopt, "Text", true, true, {}},
    {"automatic capture skips a format without data",
     {kDefaultText},
     1,
     std::nullopt,
     "Text",
     false,
     false,
     {}},
    {"Manual mode: never automatic",
     {{"Text", kManual, 999999, false}},
     1,
     zeros(1),
     "Text",
     false,
     false,
     {}},
    {"Manual mode: taken manually",
     {{"Text", kManual, 0, false}},
     1,
     zeros(1),
     "Text",
     true,
     true,
     {}},
    {"Never mode: not automatic",
     {{"Text", kNever, 999999, false}},
     1,
     zeros(1),
     "Text",
     false,
     false,
     {}},
    {"Never mode: not manual",
     {{"Text", kNever, 999999, false}},
     1,
     zeros(1),
     "Text",
     true,
     false,
     {}},
    {"unknown stored mode is neither",
     {{"Text", 7, 999999, false}},
     1,
     zeros(1),
     "Text",
     true,
     false,
     {}},
    {"0 K takes empty data", {{"Text", kAuto, 0, false}}, 1, Bytes{}, "Text", false, true, false},
    {"0 K refuses one byte", {{"Text", kAuto, 0, false}}, 1, zeros(1), "Text", false, false, {}},
    {"negative limit refuses empty data",
     {{"Text", kAuto, -1, false}},
     1,
     Bytes{},
     "Text",
     false,
     false,
     {}},
    {"negative limit: manual still takes it",
     {{"Text", kAuto, -1, false}},
     1,
     zeros(1),
     "Text",
     true,
     true,
     {}},
    {"2097151 K is the largest limit that does not wrap",
     {{"Text", kAuto, 2097151, false}},
     1,
     zeros(1),
     "Text",
     false,
     true,
     false},
    {"2097152 K wraps to a negative limit",
     {{"Text", kAuto, 2097152, false}},
     1,
     Bytes{},
     "Text",
     false,
     false,
     {}},
    {"4194304 K wraps to a limit of 0",
     {{"Text", kAuto, 4194304, false}},
     1,
     zeros(1),
     "Text",
     false,
     false,
     {}},
    {"priority reported by automatic capture",
     {{"Text", kAuto, 32, true}},
     1,
     zeros(10),
     "Text",
     false,
     true,
     true},
    {"priority not reported by manual capture",
     {{"Text", kAuto, 32, true}},
     1,
     zeros(10),
     "Text",
     true,
     true,
     {}},
    {"a format the profile does not list",
     {kDefaultText},
     7,
     zeros(1),
     "OEM Text",
     true,
     false,
     {}},
    {"names compare with case", {{"text", kAuto, 32, false}}, 1, zeros(1), "Text", true, false, {}},
    {"a skipped entry lets a later one answer",
     {{"Text", kNever, 32, false}, {"Text", kAuto, 32, true}},
     1,
     zeros(1),
     "Text",
     false,
     true,
     true},
    {"an entry over its limit lets a later one answer",
     {{"Text", kAuto, 1, false}, {"Text", kAuto, 4, true}},
     1,
     zeros(2048),
     "Text",
     false,
     true,
     true},
    {"the first answering entry counts",
     {{"Text", kAuto, 4, false}, {"Text", kAuto, 4, true}},
     1,
     zeros(2048),
     "Text",
     false,
     true,
     false},
    // 100 x 100 at 8 bits measures 10054 bytes, whatever the size of the data.
    {"bitmap measured by its header: over 9 K",
     {{"Bitmap", kAuto, 9, false}},
     2,
     pngHeader(100, 100, 8, 0),
     "Bitmap",
     false,
     false,
     {}},
    {"bitmap measured by its header: within 10 K",
     {{"Bitmap", kAuto, 10, false}},
     2,
     pngHeader(100, 100, 8, 0),
     "Bitmap",
     false,
     true,
     false},
    // At 1 bit per pixel: 1654 bytes.
    {"1-bit bitmap over 1 K",
     {{"Bitmap", kAuto, 1, false}},
     2,
     pngHeader(100, 100, 1, 0),
     "Bitmap",
     false,
     false,
     {}},
    {"1-bit bitmap within 2 K",
     {{"Bitmap", kAuto, 2, false}},
     2,
     pngHeader(100, 100, 1, 0),
     "Bitmap",
     false,
     true,
     false},
    {"bitmap with an unreadable header is skipped",
     {{"Bitmap", kAuto, 999999, false}},
     2,
     zeros(10),
     "Bitmap",
     false,
     false,
     {}},
    {"a DIB (8) is measured by its bytes",
     {{"Bitmap", kAuto, 1, false}},
     8,
     pngHeader(1000, 1000, 8, 0),
     "Bitmap",
     false,
     true,
     false},
};

class WantsFormatCases : public ::testing::TestWithParam<WantsCase> {};

TEST_P(WantsFormatCases, AnswersAndPriority) {
    const WantsCase& c = GetParam();
    TAppProfile profile("prog");
    profile.Formats = c.formats;
    FakeClipboard clip;
    clip.offer({{c.number, c.data}});
    for (bool before : {false, true}) {
        bool priority = before;
        EXPECT_EQ(profile.WantsFormat(c.name, c.number, c.manual, priority, clip), c.expected);
        EXPECT_EQ(priority, c.priority.value_or(before));
    }
    EXPECT_FALSE(clip.isOpen());
    EXPECT_EQ(clip.closedReads, 0);
}

INSTANTIATE_TEST_SUITE_P(AppProfile, WantsFormatCases, ::testing::ValuesIn(kWantsCases),
                         [](const auto& info) {
                             std::string n;
                             for (const char* p = info.param.what; *p; ++p) {
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return n;
                         });

// What an automatic or manual capture with this profile takes: the formats in clipboard order,
// ending after a wanted format with priority.
std::vector<std::string> captureNames(const TAppProfile& profile, FakeClipboard& clip,
                                      bool manual) {
    std::vector<std::string> taken;
    for (const FormatEntry& e : enumerateFormats(clip)) {
        bool priority = false;
        if (!profile.WantsFormat(e.name, e.number, manual, priority, clip))
            continue;
        taken.push_back(e.name);
        if (priority)
            break;
    }
    return taken;
}

TEST(AppProfile, PriorityTextEndsAnAutomaticCaptureOnly) {
    const TAppProfile profile = profileOf(
        {{"Text", kAuto, 32, true}, {"OEM Text", kAuto, 32, false}, {"Locale", kAuto, 32, false}});
    FakeClipboard clip;
    clip.offer({{kFormatText, zeros(5)}, {7, zeros(5)}, {16, zeros(4)}});
    EXPECT_EQ(captureNames(profile, clip, false), std::vector<std::string>{"Text"});
    EXPECT_EQ(captureNames(profile, clip, true),
              (std::vector<std::string>{"Text", "OEM Text", "Locale"}));
}

TEST(AppProfile, ManualCaptureDoesNotReadTheData) {
    const TAppProfile profile = profileOf({kDefaultText});
    FakeClipboard clip;
    clip.offer({{kFormatText, zeros(5)}});
    bool priority = false;
    ASSERT_TRUE(profile.WantsFormat("Text", kFormatText, true, priority, clip));
    EXPECT_TRUE(clip.dataRequests.empty());
}

TEST(AppProfile, ConstructorCutsTheNameTo255BytesOnACharacterBoundary) {
    const std::string name = std::string(254, 'a') + "\xc3\xa9";
    EXPECT_EQ(TClipBoardFormat(name, kAuto, 1, false).Name, std::string(254, 'a'));
    EXPECT_EQ(TClipBoardFormat(std::nullopt, kAuto, 1, false).Name, std::nullopt);
}

struct FindCase {
    const char* what;
    std::vector<const char*> names;  // nullptr: absent name
    const char* program;
    int expected;  // index into names, -1 for none
};

const FindCase kFindCases[] = {
    {"own profile", {"<DEFAULT>", "notepad.exe"}, "notepad.exe", 1},
    {"default for others", {"<DEFAULT>", "notepad.exe"}, "xterm", 0},
    {"case-sensitive program names", {"<DEFAULT>", "notepad.exe"}, "NOTEPAD.EXE", 0},
    {"case-sensitive default name", {"<default>"}, "xterm", -1},
    {"last of the same name", {"a", "<DEFAULT>", "a", "<DEFAULT>"}, "a", 2},
    {"last default", {"<DEFAULT>", "b", "<DEFAULT>"}, "a", 2},
    {"no profile at all", {}, "a", -1},
    {"whole names only", {"<DEFAULT>", "gedit"}, "gedit-2", 0},
    {"an absent name is the empty name", {nullptr, "<DEFAULT>"}, "", 0},
};

class FindProfileCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindProfileCases, ReturnsTheProfileToUse) {
    const FindCase& c = GetParam();
    TAppList list;
    for (const char* n : c.names) {
        list.Profiles.push_back(std::make_unique<TAppProfile>(n ? OptString(n) : std::nullopt));
    }
    TAppProfile* expected = c.expected < 0 ? nullptr : list.Profiles[c.expected].get();
    EXPECT_EQ(list.FindProfile(c.program), expected);
}

INSTANTIATE_TEST_SUITE_P(AppList, FindProfileCases, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.what);
                         });

// The profile file of the default set, written out by hand.
// clang-format off
const Bytes kDefaultFile = {
    0x00, 0x00, 0x01, 0x00,                                      // reserved, 1 profile
    0x00, 0x00, 0x0A, 0x00,                                      // reserved, length 10
    '<', 'D', 'E', 'F', 'A', 'U', 'L', 'T', '>', 0x00,
    0x03, 0x00,                                                  // 3 formats
    0x00, 0x00, 0x05, 0x00, 'T', 'e', 'x', 't', 0x00,            // at 20: "Text"
    0x00, 0x20, 0x00, 0x00, 0x00, 0x00,                          //   Auto, 32, No
    0x00, 0x00, 0x07, 0x00, 'B', 'i', 't', 'm', 'a', 'p', 0x00,  // at 35: "Bitmap"
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                          //   Auto, 256, No
    0x00, 0x00, 0x09, 0x00, 'M', 'e', 't', 'a', 'f', 'i', 'l', 'e', 0x00,  // at 52: "Metafile"
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                          //   Auto, 256, No
};
// clang-format on

TEST(ProfileFile, DefaultSetIsThe71ByteFile) {
    ASSERT_EQ(kDefaultFile.size(), 71u);
    EXPECT_EQ(writeProfiles(defaultProfiles()), kDefaultFile);
}

TEST(ProfileFile, ReadsTheDefaultFile) {
    TAppList list;
    ASSERT_EQ(readProfiles(kDefaultFile, list), std::nullopt);
    ASSERT_EQ(list.Profiles.size(), 1u);
    const TAppProfile& p = *list.Profiles[0];
    EXPECT_EQ(p.AppName, "<DEFAULT>");
    ASSERT_EQ(p.Formats.size(), 3u);
    EXPECT_EQ(p.Formats[1].Name, "Bitmap");
    EXPECT_EQ(p.Formats[1].Mode, kAuto);
    EXPECT_EQ(p.Formats[1].LimitK, 256);
    EXPECT_EQ(p.Formats[1].Priority, 0);
}

// Reserved words, an absent and an empty name, an unknown mode, a negative limit and a
// priority flag all come back as stored.
const Bytes kOddFile = {
    0x34, 0x12, 0x02, 0x00,              // reserved 0x1234, 2 profiles
    0x01, 0x00, 0x00, 0x00,              // reserved 1, absent name
    0x01, 0x00,                          // 1 format
    0x02, 0x00, 0x01, 0x00, 0x00,        // reserved 2, empty name
    0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,  // mode 7, -1 K, priority
    0x00, 0x00, 0x02, 0x00, 'x',  0x00,  // "x"
    0x00, 0x00,                          // no formats
};

TEST(ProfileFile, KeepsEveryStoredValue) {
    TAppList list;
    ASSERT_EQ(readProfiles(kOddFile, list), std::nullopt);
    EXPECT_EQ(list.reserved, 0x1234);
    ASSERT_EQ(list.Profiles.size(), 2u);
    const TAppProfile& p = *list.Profiles[0];
    EXPECT_EQ(p.reserved, 1);
    EXPECT_EQ(p.AppName, std::nullopt);
    ASSERT_EQ(p.Formats.size(), 1u);
    const TClipBoardFormat& f = p.Formats[0];
    EXPECT_EQ(f.reserved, 2);
    EXPECT_EQ(f.Name, "");
    EXPECT_EQ(f.Mode, 7);
    EXPECT_EQ(f.LimitK, -1);
    EXPECT_EQ(f.Priority, 1);
    EXPECT_EQ(list.Profiles[1]->AppName, "x");
    EXPECT_TRUE(list.Profiles[1]->Formats.empty());
    EXPECT_EQ(writeProfiles(list), kOddFile);
}

struct CutCase {
    std::size_t length;  // bytes of the default file that remain
    std::size_t damageAt;
    std::vector<std::string> formatsKept;  // empty: no profile kept
};

const CutCase kCuts[] = {
    {0, 0, {}},                    // nothing at all
    {3, 2, {}},                    // inside the profile count
    {10, 6, {}},                   // inside the profile's name
    {20, 20, {}},                  // before the first format: profile dropped
    {34, 34, {}},                  // inside the first format's priority
    {35, 35, {"Text"}},            // after the first format
    {60, 54, {"Text", "Bitmap"}},  // inside the third format's name
    {70, 70, {"Text", "Bitmap"}},  // the last byte missing
};

class ProfileFileCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(ProfileFileCuts, KeepWhatWasReadCompletely) {
    const CutCase& c = GetParam();
    const Bytes cut(kDefaultFile.begin(), kDefaultFile.begin() + c.length);
    TAppList list;
    list.Profiles.push_back(std::make_unique<TAppProfile>("left over"));
    const std::optional<FileDamage> damage = readProfiles(cut, list);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->offset, c.damageAt);
    EXPECT_FALSE(damage->what.empty());
    if (c.formatsKept.empty()) {
        EXPECT_TRUE(list.Profiles.empty());
        return;
    }
    ASSERT_EQ(list.Profiles.size(), 1u);
    std::vector<std::string> kept;
    for (const auto& f : list.Profiles[0]->Formats)
        kept.push_back(f.Name.value_or("?"));
    EXPECT_EQ(kept, c.formatsKept);
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, ProfileFileCuts, ::testing::ValuesIn(kCuts),
                         [](const auto& info) {
                             return testing::caseName(
                                 info.index, "cut_at_" + std::to_string(info.param.length));
                         });

TEST(ProfileFile, EveryCutIsReportedAndWritesBackCleanly) {
    for (std::size_t n = 0; n < kDefaultFile.size(); ++n) {
        SCOPED_TRACE(n);
        TAppList list;
        const auto damage =
            readProfiles(Bytes(kDefaultFile.begin(), kDefaultFile.begin() + n), list);
        ASSERT_TRUE(damage.has_value());
        EXPECT_LE(damage->offset, n);
        TAppList again;
        EXPECT_EQ(readProfiles(writeProfiles(list), again), std::nullopt);
    }
}

TEST(ProfileFile, CountsBeyondTheDataAreDamage) {
    Bytes manyProfiles = kDefaultFile;
    manyProfiles[2] = manyProfiles[3] = 0xFF;
    TAppList list;
    auto damage = readProfiles(manyProfiles, list);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->offset, 71u);
    EXPECT_EQ(list.Profiles.size(), 1u);

    Bytes manyFormats = kDefaultFile;
    manyFormats[18] = manyFormats[19] = 0xFF;
    damage = readProfiles(manyFormats, list);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->offset, 71u);
    ASSERT_EQ(list.Profiles.size(), 1u);
    EXPECT_EQ(list.Profiles[0]->Formats.size(), 3u);
    // Memory follows the records read, not the count.
    EXPECT_LT(list.Profiles[0]->Formats.capacity(), 1000u);
}

TEST(ProfileFile, OtherDamage) {
    TAppList list;
    Bytes trailing = kDefaultFile;
    trailing.push_back(0);
    auto damage = readProfiles(trailing, list);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->offset, 71u);
    ASSERT_EQ(list.Profiles.size(), 1u);
    EXPECT_EQ(list.Profiles[0]->Formats.size(), 3u);

    Bytes unterminated = kDefaultFile;
    unterminated[17] = 'X';  // the zero after "<DEFAULT>"
    damage = readProfiles(unterminated, list);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->offset, 6u);
    EXPECT_TRUE(list.Profiles.empty());
}

TEST(ProfileFile, WriterRefusesMoreFormatsThanTheCountHolds) {
    TAppList list;
    list.Profiles.push_back(std::make_unique<TAppProfile>("p"));
    list.Profiles[0]->Formats.assign(65536, TClipBoardFormat("f", kAuto, 1, false));
    EXPECT_THROW(writeProfiles(list), std::length_error);
}

TEST(FormatDisplay, ColumnTexts) {
    EXPECT_EQ(nameText(std::nullopt), "");
    EXPECT_EQ(nameText(OptString("Text")), "Text");
    const std::pair<std::uint8_t, const char*> modes[] = {
        {0, "Auto"}, {1, "Manual"}, {2, "Never"}, {3, ""}, {255, ""}};
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(modeText(mode), text) << int(mode);
    const std::pair<std::int32_t, const char*> limits[] = {
        {32, "000032"},       {0, "000000"},   {999999, "999999"},
        {1234567, "1234567"}, {-5, "-000005"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& [limit, text] : limits)
        EXPECT_EQ(limitText(limit), text) << limit;
    EXPECT_EQ(priorityText(1), "Yes");
    EXPECT_EQ(priorityText(0), "No");
    EXPECT_EQ(priorityText(2), "Yes");
}

struct LimitCase {
    const char* text;
    std::optional<std::int32_t> result;  // nothing: refused
};

const LimitCase kLimitCases[] = {
    {"64", 64},
    {"0", 0},
    {"-1", -1},
    {"+7", 7},
    {"  12  ", 12},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", {}},
    {"-2147483649", {}},
    {"99999999999999999999", {}},
    {"12a", {}},
    {"$20", {}},
    {"0x20", {}},
    {"1.5", {}},
    {"1 2", {}},
    {"-", {}},
    {"+-1", {}},
    {"   ", {}},
    {"\xef\xbc\x91", {}},  // a full-width digit
};

class LimitFromText : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitFromText, SetsOrRefuses) {
    const LimitCase& c = GetParam();
    TClipBoardFormat f("Text", kAuto, 32, false);
    if (c.result) {
        setLimitFromText(f, c.text);
        EXPECT_EQ(f.LimitK, *c.result);
        return;
    }
    try {
        setLimitFromText(f, c.text);
        ADD_FAILURE() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("'") + c.text + "' is not a valid integer value");
    }
    EXPECT_EQ(f.LimitK, 32);
}

INSTANTIATE_TEST_SUITE_P(FormatDisplay, LimitFromText, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.text);
                         });

TEST(FormatDisplay, EmptyLimitTextLeavesTheLimit) {
    TClipBoardFormat f("Text", kAuto, 32, false);
    setLimitFromText(f, "");
    EXPECT_EQ(f.LimitK, 32);
}

std::vector<std::string> formatRows(const TAppProfile& p) {
    std::vector<std::string> out;
    for (const auto& f : p.Formats) {
        out.push_back(nameText(f.Name) + "/" + modeText(f.Mode) + "/" + limitText(f.LimitK) + "/" +
                      priorityText(f.Priority));
    }
    return out;
}

TEST(SourceProgramProfile, NewProgramGetsEveryFormatAsNever) {
    TAppList list = defaultProfiles();
    TAppProfile* p =
        addSourceProgramProfile(list, "gimp", {{"Bitmap", 2}, {"image/x-xcf", 0xC000}});
    ASSERT_EQ(list.Profiles.size(), 2u);
    ASSERT_EQ(p, list.Profiles[1].get());
    EXPECT_EQ(p->AppName, "gimp");
    EXPECT_EQ(formatRows(*p),
              (std::vector<std::string>{"Bitmap/Never/999999/No", "image/x-xcf/Never/999999/No"}));
    EXPECT_EQ(list.Profiles[0]->Formats.size(), 3u);
}

TEST(SourceProgramProfile, KnownProgramGetsOnlyTheNewFormats) {
    TAppList list = defaultProfiles();
    list.Profiles.push_back(std::make_unique<TAppProfile>("xterm"));
    list.Profiles[1]->Formats.emplace_back("Text", kAuto, 64, true);
    TAppProfile* p = addSourceProgramProfile(list, "xterm", {{"Text", 1}, {"Locale", 16}});
    ASSERT_EQ(p, list.Profiles[1].get());
    EXPECT_EQ(list.Profiles.size(), 2u);
    EXPECT_EQ(formatRows(*p),
              (std::vector<std::string>{"Text/Auto/000064/Yes", "Locale/Never/999999/No"}));
}

TEST(SourceProgramProfile, NamesCompareWithCase) {
    TAppList list;
    list.Profiles.push_back(std::make_unique<TAppProfile>("notepad.exe"));
    TAppProfile* p = addSourceProgramProfile(list, "NOTEPAD.EXE", {{"Text", 1}});
    ASSERT_EQ(list.Profiles.size(), 2u);
    EXPECT_EQ(p->AppName, "NOTEPAD.EXE");
    EXPECT_TRUE(list.Profiles[0]->Formats.empty());
}

TEST(SourceProgramProfile, NothingWithoutProgramOrFormats) {
    TAppList list = defaultProfiles();
    EXPECT_EQ(addSourceProgramProfile(list, "", {{"Text", 1}}), nullptr);
    EXPECT_EQ(addSourceProgramProfile(list, "gimp", {}), nullptr);
    EXPECT_EQ(writeProfiles(list), kDefaultFile);
}

TEST(SourceProgramProfile, FileImageRestoresTheListOnCancel) {
    TAppList list = defaultProfiles();
    const Bytes before = writeProfiles(list);
    addSourceProgramProfile(list, "gimp", {{"Bitmap", 2}});
    ASSERT_EQ(readProfiles(before, list), std::nullopt);
    EXPECT_EQ(writeProfiles(list), kDefaultFile);
}

}  // namespace
}  // namespace corvanta
