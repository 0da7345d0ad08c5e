// The HelpData payload of a form's help list, the form help file that carries it with the
// control names, and the readable source the form help files are compiled from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/form_help_file.h"
#include "help/help_data.h"

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Taking ints lets numbers and character literals such as 'a' stand in one list without a
// narrowing error. Each value is cut to its low eight bits.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes out;
    for (int value : values)
        out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

// Joins byte runs, so an expected payload can be spelled as header + text + trailer. The left
// operand is taken by value and extended, which leaves constants such as kCancelBytes unchanged.
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Gives the characters alone, with no closing zero byte. The expected payloads add that 0x00
// themselves, and the stored text length counts it.
Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// std::nullopt and an empty string are different inputs: the first means no text at all, the
// second a text of no characters, and the payload stores them with different lengths. The default
// flag 1 is also what the source parser sets.
std::unique_ptr<TVLMHelpData> record(std::optional<std::string> text, std::uint8_t flag = 1,
                                     std::int32_t context = 0, std::uint16_t reserved = 0) {
    auto data = std::make_unique<TVLMHelpData>();
    data->Reserved = reserved;
    data->Text = std::move(text);
    data->Flag = flag;
    data->HelpContext = context;
    return data;
}

// A payload carries no control names and is matched to the lines by position, so a list needs its
// names in place before read() can fill in the records.
TVLMHelpText namesOnly(std::initializer_list<const char*> names) {
    TVLMHelpText list;
    for (const char* name : names)
        list.lines.push_back({name, nullptr});
    return list;
}

void read(TVLMHelpText& list, const Bytes& payload) {
    ReadHelpData(list, payload.data(), payload.size());
}

// Thirty characters; with the closing zero byte they make the length 31 (0x1F) stored in
// kCancelBytes.
const std::string kCancelText = "Cancels the pasting operation.";

// The list of one line bCancel with its record, and its 43 bytes.
TVLMHelpText cancelList() {
    TVLMHelpText list;
    list.lines.push_back({"bCancel", record(kCancelText)});
    return list;
}
// Numbers are stored low byte first. Offsets: 0-1 line count, 2 present byte, 3-4 Reserved, 5-6
// text length, 7-36 text, 37 its zero byte, 38 Flag, 39-42 HelpContext. The cut sizes of the
// damage tests rest on these offsets. kCancelText has to stay defined above, because constants of
// one source file are initialised in the order of their definitions.
const Bytes kCancelBytes = bytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0x1F, 0x00}) +
                           textBytes(kCancelText) + bytesOf({0x00, 0x01, 0x00, 0x00, 0x00, 0x00});

TEST(HelpDataPayload, OneLineWithItsRecordIsTheFortyThreeBytes) {
    ASSERT_EQ(kCancelBytes.size(), 43u);
    EXPECT_EQ(WriteHelpData(cancelList()), kCancelBytes);

    TVLMHelpText list = namesOnly({"bCancel"});
    read(list, kCancelBytes);
    // A fatal check, since the next line dereferences the record.
    ASSERT_TRUE(list.lines[0].record);
    const TVLMHelpData& data = *list.lines[0].record;
    EXPECT_EQ(data.Reserved, 0);
    EXPECT_EQ(data.Text, kCancelText);
    EXPECT_EQ(data.Flag, 1);
    EXPECT_EQ(data.HelpContext, 0);
}

TEST(HelpDataPayload, EmptyListIsTwoZeroBytesAndReadsAsNothing) {
    EXPECT_EQ(WriteHelpData(TVLMHelpText()), bytesOf({0x00, 0x00}));
    TVLMHelpText list;
    read(list, bytesOf({0x00, 0x00}));
    EXPECT_TRUE(list.lines.empty());
}

TEST(HelpDataPayload, OnlyTheSecondOfThreeLinesHasARecord) {
    TVLMHelpText list = namesOnly({"Label1", "bOK", "Panel1"});
    list.lines[1].record = record("Keeps the changes.", 1, 1004);
    // Count 3, then a lone 0 for Label1, then the record of bOK. The length 0x13 is 19, for 18
    // characters and the zero byte; EC 03 00 00 is 0x3EC, or 1004. The last 0 is the present byte
    // of Panel1, so a line without a record costs one byte.
    const Bytes expected = bytesOf({0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x13, 0x00}) +
                           textBytes("Keeps the changes.") +
                           bytesOf({0x00, 0x01, 0xEC, 0x03, 0x00, 0x00, 0x00});
    EXPECT_EQ(WriteHelpData(list), expected);

    TVLMHelpText back = namesOnly({"Label1", "bOK", "Panel1"});
    read(back, expected);
    EXPECT_FALSE(back.lines[0].record);
    ASSERT_TRUE(back.lines[1].record);
    EXPECT_EQ(back.lines[1].record->Text, "Keeps the changes.");
    EXPECT_EQ(back.lines[1].record->HelpContext, 1004);
    EXPECT_FALSE(back.lines[2].record);
}

TEST(HelpDataPayload, AbsentTextHasLengthZeroAndEmptyTextLengthOne) {
    TVLMHelpText list = namesOnly({"absent", "empty"});
    list.lines[0].record = record(std::nullopt);
    list.lines[1].record = record(std::string());
    // The first record takes 10 bytes: length 0 is followed directly by the flag, with no zero
    // byte between. The second takes 11: length 1 covers just the zero byte. This one byte is what
    // lets the reader tell a missing text from an empty one.
    const Bytes expected = bytesOf({0x02, 0x00,                                         //
                                    0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0,    0, 0, 0,  //
                                    0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0});
    EXPECT_EQ(WriteHelpData(list), expected);

    TVLMHelpText back = namesOnly({"absent", "empty"});
    read(back, expected);
    ASSERT_TRUE(back.lines[0].record && back.lines[1].record);
    EXPECT_FALSE(back.lines[0].record->Text.has_value());
    EXPECT_EQ(back.lines[1].record->Text, "");
}

TEST(HelpDataPayload, ReaderKeepsTheTextUpToItsFirstZeroByte) {
    TVLMHelpText list = namesOnly({"x"});
    // The stored length 5 covers 'a', 'b', 0, 'c', 0. The text is cut to "ab", yet the reader
    // still moves on by all five bytes; if it stopped at the first zero it would take 'c' for the
    // flag instead of 7. Four 0xFF bytes read as the signed context -1.
    read(list, bytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 'a', 'b', 0x00, 'c', 0x00, 0x07,
                        0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(list.lines[0].record);
    EXPECT_EQ(list.lines[0].record->Text, "ab");
    EXPECT_EQ(list.lines[0].record->Flag, 7);
    EXPECT_EQ(list.lines[0].record->HelpContext, -1);
}

TEST(HelpDataPayload, AnyNonzeroPresentByteMeansARecordFollows) {
    TVLMHelpText list = namesOnly({"x"});
    // The present byte is 2 here, and a whole record without text follows it.
    read(list, bytesOf({0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(list.lines[0].record);
}

TEST(HelpDataPayload, ACountBelowTheLinesLeavesTheLastLinesWithoutRecords) {
    TVLMHelpText list = namesOnly({"bCancel", "bOK"});
    // The payload counts one line while the list has two. A short count is accepted and the
    // surplus lines keep null records; a count above the number of lines is an error, as
    // CountBeyondTheLines shows.
    read(list, kCancelBytes);
    EXPECT_TRUE(list.lines[0].record);
    EXPECT_FALSE(list.lines[1].record);
}

TEST(HelpDataPayload, WrittenAndReadBackGivesTheSameRecords) {
    TVLMHelpText list;
    list.lines.push_back({"TextList", record("Line one\r\nLine two", 1, 1001, 0)});
    list.lines.push_back({"BitMapGrid", record("->TextList", 1, 0, 0)});
    // The smallest 32-bit value is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int. With 2147483647 below, both ends of the context range are covered.
    list.lines.push_back({"Odd", record(std::nullopt, 0xAB, -2147483647 - 1, 0xBEEF)});
    list.lines.push_back({"None", nullptr});
    // The stored length 3001 (0x0BB9) needs both bytes of the length field.
    list.lines.push_back({"Wide", record(std::string(3000, 'w'), 1, 2147483647, 0xFFFF)});

    TVLMHelpText back = namesOnly({"TextList", "BitMapGrid", "Odd", "None", "Wide"});
    const Bytes payload = WriteHelpData(list);
    read(back, payload);
    ASSERT_EQ(back.lines.size(), list.lines.size());
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        SCOPED_TRACE(list.lines[i].name);
        // Negating both pointers compares whether a record is present, not where it lives in
        // memory.
        ASSERT_EQ(!back.lines[i].record, !list.lines[i].record);
        if (!list.lines[i].record)
            continue;
        EXPECT_EQ(back.lines[i].record->Reserved, list.lines[i].record->Reserved);
        EXPECT_EQ(back.lines[i].record->Text, list.lines[i].record->Text);
        EXPECT_EQ(back.lines[i].record->Flag, list.lines[i].record->Flag);
        EXPECT_EQ(back.lines[i].record->HelpContext, list.lines[i].record->HelpContext);
    }
    // Writing the list that was read must give the same bytes, so nothing in the payload, Reserved
    // included, is lost on the way through memory.
    EXPECT_EQ(WriteHelpData(back), payload);
}

TEST(HelpDataPayload, WriterRefusesATextItCouldNotReadBack) {
    TVLMHelpText zero;
    // The explicit length 3 is needed, as building a string from a plain literal stops at the
    // first zero. Once written, such a text would come back as "a", so the writer throws instead.
    zero.lines.push_back({"x", record(std::string("a\0b", 3))});
    EXPECT_THROW(WriteHelpData(zero), HelpDataError);
    TVLMHelpText longText;
    // With its zero byte this text needs the length 65536, one more than the 16-bit field can
    // hold.
    longText.lines.push_back({"x", record(std::string(65535, 'a'))});
    EXPECT_THROW(WriteHelpData(longText), HelpDataError);
}

// Covers the copy constructor and copy assignment together. Copying differs from writing and
// reading back: Flag, HelpContext and Text carry over, while Reserved becomes 0 whatever the
// source held.
TEST(HelpTextCopy, CopiesEveryRecordWithReservedZero) {
    TVLMHelpText list;
    list.lines.push_back({"a", record("help of a", 9, 1006, 0x1234)});
    list.lines.push_back({"b", nullptr});
    list.lines.push_back({"c", record(std::nullopt, 1, 1007, 5)});

    TVLMHelpText copy(list);
    // Starts with a line of its own, so the check for three lines also proves that assignment
    // replaces the old content and does not append to it.
    TVLMHelpText assigned = namesOnly({"old"});
    assigned = list;
    for (const TVLMHelpText* target : {&copy, &assigned}) {
        ASSERT_EQ(target->lines.size(), 3u);
        EXPECT_EQ(target->lines[0].name, "a");
        ASSERT_TRUE(target->lines[0].record);
        // Different addresses mean each list owns its own record.
        EXPECT_NE(target->lines[0].record.get(), list.lines[0].record.get());
        EXPECT_EQ(target->lines[0].record->Text, "help of a");
        EXPECT_EQ(target->lines[0].record->Flag, 9);
        EXPECT_EQ(target->lines[0].record->HelpContext, 1006);
        EXPECT_EQ(target->lines[0].record->Reserved, 0);
        EXPECT_FALSE(target->lines[1].record);
        ASSERT_TRUE(target->lines[2].record);
        EXPECT_FALSE(target->lines[2].record->Text.has_value());
        EXPECT_EQ(target->lines[2].record->Reserved, 0);
    }
    // The copy is independent: changing the original leaves it as it was.
    list.lines[0].record->Text = "changed";
    list.lines[0].record->HelpContext = 1;
    EXPECT_EQ(copy.lines[0].record->Text, "help of a");
    EXPECT_EQ(copy.lines[0].record->HelpContext, 1006);
}

TEST(HelpTextCopy, SelfAssignmentKeepsTheRecords) {
    TVLMHelpText list = cancelList();
    // The reference makes both sides of the assignment the same object. An operator that cleared
    // its lines before copying would destroy its own source here.
    const TVLMHelpText& same = list;
    list = same;
    ASSERT_TRUE(list.lines[0].record);
    EXPECT_EQ(list.lines[0].record->Text, kCancelText);
}

struct DamagedPayload {
    std::string name;
    int lines;  // names read before the payload
    Bytes payload;
};

// googletest finds this overload through the argument's type and prints the case name; otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const DamagedPayload& c, std::ostream* out) {
    *out << c.name;
}

class HelpDataDamage : public testing::TestWithParam<DamagedPayload> {};

// A failed read must leave no half-filled record behind, so the lines are checked after the
// exception as well.
TEST_P(HelpDataDamage, IsAnErrorAndLeavesTheListWithoutRecords) {
    const DamagedPayload& c = GetParam();
    TVLMHelpText list;
    for (int i = 0; i < c.lines; ++i)
        list.lines.push_back({"line" + std::to_string(i), nullptr});
    EXPECT_THROW(read(list, c.payload), HelpDataError);
    for (const auto& line : list.lines)
        EXPECT_FALSE(line.record) << line.name;
}

// Keeps the first size bytes, which may be at most 43. By the offsets of kCancelBytes, 4 ends
// halfway through Reserved, 6 halfway through the text length, 37 just before the zero byte, 38
// just before the flag and 41 after two of the four context bytes.
Bytes cancelCut(std::size_t size) {
    return Bytes(kCancelBytes.begin(), kCancelBytes.begin() + size);
}

// Besides the cuts, some payloads contradict themselves: FF 7F claims 32767 lines for an empty
// list, and a text length of 65535 is followed by a handful of bytes. The lambda turns each name
// into part of the test name, so names must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Payloads, HelpDataDamage,
    testing::Values(DamagedPayload{"NoBytes", 1, {}},                  //
                    DamagedPayload{"HalfACount", 1, bytesOf({0x01})},  //
                    DamagedPayload{"CountBeyondTheLines", 1, bytesOf({0x02, 0x00, 0, 0})},
                    DamagedPayload{"CountOfTheLargestLengthWithoutLines", 0, bytesOf({0xFF, 0x7F})},
                    DamagedPayload{"NoPresentByte", 1, cancelCut(2)},
                    DamagedPayload{"ShortReserved", 1, cancelCut(4)},
                    DamagedPayload{"ShortTextLength", 1, cancelCut(6)},
                    DamagedPayload{"ShortText", 1, cancelCut(20)},
                    DamagedPayload{"TextWithoutItsZeroByte", 1, cancelCut(37)},
                    DamagedPayload{"NoFlag", 1, cancelCut(38)},
                    DamagedPayload{"ShortHelpContext", 1, cancelCut(41)},
                    DamagedPayload{"TextLengthBeyondTheData", 1,
                                   bytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 'a', 0x00,
                                            0x01, 0, 0, 0, 0})},
                    DamagedPayload{"SecondRecordMissing", 2, bytesOf({0x02, 0x00, 0x00})}),
    [](const testing::TestParamInfo<DamagedPayload>& info) { return info.param.name; });

// The count is a signed 16-bit number: 00 80 is -32768 and FF FF is -1. Neither raises an error,
// and the 0x01 after the second is not taken for a present byte.
TEST(HelpDataPayload, NegativeCountMeansNothingFollows) {
    TVLMHelpText list = namesOnly({"x"});
    read(list, bytesOf({0x00, 0x80}));
    read(list, bytesOf({0xFF, 0xFF, 0x01}));
    EXPECT_FALSE(list.lines[0].record);
}

// Form help files: the names, then the payload.

const Bytes kCancelFile = textBytes("CVHF") + bytesOf({0x01, 0x00, 0x07, 0x00}) +
                          textBytes("bCancel") + bytesOf({43, 0, 0, 0}) + kCancelBytes;

// The file layout is the four signature characters, a 2-byte name count, each name as a 2-byte
// length and its characters without a zero byte, a 4-byte payload length, then the payload. For
// one bCancel line that is 4 + 2 + 2 + 7 + 4 + 43 = 62 bytes.
TEST(FormHelpFile, HoldsTheNamesThenTheLengthAndThePayload) {
    EXPECT_EQ(WriteFormHelpFile(cancelList()), kCancelFile);
    const TVLMHelpText list = ReadFormHelpFile(kCancelFile.data(), kCancelFile.size());
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].name, "bCancel");
    ASSERT_TRUE(list.lines[0].record);
    EXPECT_EQ(list.lines[0].record->Text, kCancelText);
}

TEST(FormHelpFile, EmptyListIsSignatureNoNamesAndTheEmptyPayload) {
    // Name count 0, payload length 2, then the two zero bytes that WriteHelpData gives for an
    // empty list.
    const Bytes expected = textBytes("CVHF") + bytesOf({0, 0, 2, 0, 0, 0, 0, 0});
    EXPECT_EQ(WriteFormHelpFile(TVLMHelpText()), expected);
    EXPECT_TRUE(ReadFormHelpFile(expected.data(), expected.size()).lines.empty());
}

struct DamagedFile {
    std::string name;
    Bytes file;
};

void PrintTo(const DamagedFile& c, std::ostream* out) {
    *out << c.name;
}

class FormHelpFileDamage : public testing::TestWithParam<DamagedFile> {};

TEST_P(FormHelpFileDamage, IsAnError) {
    const Bytes& file = GetParam().file;
    EXPECT_THROW(ReadFormHelpFile(file.data(), file.size()), HelpDataError);
}

// In kCancelFile, size 5 ends inside the name count, 7 inside the name length, 10 after two
// characters of the name, and 15 right after the name, before its payload length. The size must
// not exceed the file's own.
Bytes fileCut(std::size_t size) {
    return Bytes(kCancelFile.begin(), kCancelFile.begin() + size);
}

// A file must be used up exactly: one byte too few and one too many are both errors. The name
// count 0x8000 is refused even with 65536 zero bytes behind it, enough for the lengths of 32768
// empty names. A payload of one line is refused when the file names none.
INSTANTIATE_TEST_SUITE_P(
    Files, FormHelpFileDamage,
    testing::Values(
        DamagedFile{"Empty", {}}, DamagedFile{"WrongSignature", textBytes("CVHG") + Bytes(8, 0)},
        DamagedFile{"ShortNameCount", fileCut(5)}, DamagedFile{"ShortNameLength", fileCut(7)},
        DamagedFile{"ShortName", fileCut(10)}, DamagedFile{"ShortPayloadLength", fileCut(15)},
        DamagedFile{"PayloadShorterThanItsLength", fileCut(kCancelFile.size() - 1)},
        DamagedFile{"BytesAfterThePayload", kCancelFile + bytesOf({0})},
        DamagedFile{"NameCountBeyondTheFile", textBytes("CVHF") + bytesOf({0xFF, 0x7F, 0, 0})},
        DamagedFile{"NameCountAboveTheLargestList",
                    textBytes("CVHF") + bytesOf({0x00, 0x80}) + Bytes(0x10000, 0)},
        DamagedFile{"PayloadCountBeyondTheNames",
                    textBytes("CVHF") + bytesOf({0, 0, 43, 0, 0, 0}) + kCancelBytes},
        DamagedFile{"NameLengthBeyondTheFile",
                    textBytes("CVHF") + bytesOf({0x01, 0x00, 0xFF, 0xFF, 'a', 2, 0, 0, 0, 0, 0})}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

// Sources of the form help files.

TEST(FormHelpSource, BlocksBecomeLinesWithFlagOneAndTheirContext) {
    // Lines of a paragraph are joined by one space after their indent is dropped, and a run of
    // blank lines becomes a single "\r\n". Blank lines at the end of a block add nothing, lines
    // starting with # are left out, and both kinds of line ending are accepted.
    const TVLMHelpText list = ParseFormHelpSource(
        "# the new-category dialog\n"
        "[Edit1] 1001\n"
        "\n"
        "The name of the new category,\n"
        "  up to 255 characters.\r\n"
        "\n"
        "\n"
        "Press Enter to add it.\r\n"
        "\n"
        "# between blocks\n"
        "[SizeLabel]\n"
        "->lSize\n"
        "[Bevel1]\n"
        "\n");
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0].name, "Edit1");
    ASSERT_TRUE(list.lines[0].record);
    EXPECT_EQ(list.lines[0].record->Text,
              "The name of the new category, up to 255 characters.\r\nPress Enter to add it.");
    EXPECT_EQ(list.lines[0].record->HelpContext, 1001);
    EXPECT_EQ(list.lines[0].record->Flag, 1);
    EXPECT_EQ(list.lines[0].record->Reserved, 0);
    EXPECT_EQ(list.lines[1].name, "SizeLabel");
    EXPECT_EQ(list.lines[1].record->Text, "->lSize");
    EXPECT_EQ(list.lines[1].record->HelpContext, 0);
    EXPECT_EQ(list.lines[2].name, "Bevel1");
    // A header without text still creates a record, whose Text is absent, not empty.
    ASSERT_TRUE(list.lines[2].record);
    EXPECT_FALSE(list.lines[2].record->Text.has_value());
    // SizeLabel and Bevel1 have context 0, which means none, so they add nothing to the list.
    EXPECT_EQ(HelpContextsUsed(list), std::vector<std::int32_t>{1001});
}

struct BadSource {
    std::string name;
    std::string source;
    std::string line;  // the "line N" the message names
};

void PrintTo(const BadSource& c, std::ostream* out) {
    *out << c.name;
}

class FormHelpSourceFault : public testing::TestWithParam<BadSource> {};

TEST_P(FormHelpSourceFault, NamesTheLine) {
    const BadSource& c = GetParam();
    try {
        ParseFormHelpSource(c.source);
        // FAIL records the failure and returns from the test, so a source that parses cannot pass
        // unnoticed.
        FAIL() << "accepted";
    } catch (const HelpDataError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(c.line + ":", 0), 0u) << error.what();
    }
}

// Lines count from 1, blank ones included, and a repeated name is reported at its second header.
// An omitted context gives 0, but a written 0 is an error. The ZeroByte source passes its length,
// 8, so that the text behind the zero stays in the string.
INSTANTIATE_TEST_SUITE_P(
    Sources, FormHelpSourceFault,
    testing::Values(BadSource{"TextBeforeTheFirstHeader", "\nstray\n[a]\n", "line 2"},
                    BadSource{"UnclosedHeader", "[a]\ntext\n[b\n", "line 3"},
                    BadSource{"EmptyName", "[]\n", "line 1"},
                    BadSource{"NameWithASpace", "[a b]\n", "line 1"},
                    BadSource{"ContextNotANumber", "[a] ten\n", "line 1"},
                    BadSource{"ContextZero", "[a] 0\n", "line 1"},
                    BadSource{"ContextNegative", "[a] -1001\n", "line 1"},
                    BadSource{"ContextTooLarge", "[a] 2147483648\n", "line 1"},
                    BadSource{"ContextWithTrailingText", "[a] 1001x\n", "line 1"},
                    BadSource{"NameTwice", "[a]\none\n[b]\n[a]\n", "line 4"},
                    BadSource{"ZeroByte", std::string("[a]\nx\0y\n", 8), "line 2"}),
    [](const testing::TestParamInfo<BadSource>& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta
