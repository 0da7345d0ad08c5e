// The settings file's text: reading with first-match, case-blind lookup, and writes that
// change one line and leave the rest of the file byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/ini_file.h"

namespace corvanta {
namespace {

// Drives IniFile with text literals: parse takes a whole file as one string, get looks a value up,
// set changes a line and serialize gives the text back. Two tables feed parameterized tests, one
// row for each lookup or write. A row's name becomes part of the gtest name, so it has to be
// unique in its table and made of letters, digits or underscores. The single tests at the end
// cover unchanged text, refused arguments and the listing of key names.
struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    // nullopt means that no such key may be found, which differs from an empty value: the
    // EmptyValue row has "DayTips=" in its text and expects "".
    std::optional<std::string> expected;
};

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileRead, FindsTheValue) {
    const ReadCase& c = GetParam();
    IniFile ini = IniFile::parse(c.text);
    EXPECT_EQ(ini.get(c.section, c.key), c.expected) << c.text;
}

// A key ends at the first equals sign, so "k= x = y " gives k the value "x = y". Blanks are
// trimmed before a matching pair of quotes is removed, which is why those inside the quotes
// survive. Case is folded for ASCII letters only: the two-byte UTF-8 forms of a capital and a
// small a-umlaut stay different names.
const ReadCase kReadCases[] = {
    {"Plain", "[General]\nToolTips=1\n", "General", "ToolTips", "1"},
    {"SectionCaseBlind", "[GENERAL]\nToolTips=1\n", "general", "ToolTips", "1"},
    {"KeyCaseBlind", "[General]\ntooltips=0\n", "General", "TOOLTIPS", "0"},
    {"BlanksTrimmed", "  [ General ]  \n \t ToolTips \t=  7 \t\n", "General", "ToolTips", "7"},
    {"CrLfEndings", "[General]\r\nToolTips=1\r\nDayTips=0\r\n", "General", "ToolTips", "1"},
    {"LastLineWithoutBreak", "[General]\nDayTips=0", "General", "DayTips", "0"},
    {"EmptyValue", "[General]\nDayTips=\n", "General", "DayTips", ""},
    {"ValueKeepsInnerBlanksAndEquals", "[a]\nk= x = y \n", "a", "k", "x = y"},
    {"KeyWithInnerBlanks", "[Extensions Default]\nRiff Wave Format=corvwave.so\n",
     "Extensions Default", "riff wave format", "corvwave.so"},
    {"DoubleQuotesRemoved", "[a]\nk=\" spaced \"\n", "a", "k", " spaced "},
    {"SingleQuotesRemoved", "[a]\nk='x'\n", "a", "k", "x"},
    {"UnmatchedQuoteKept", "[a]\nk=\"x'\n", "a", "k", "\"x'"},
    {"FirstKeyWins", "[a]\nk=1\nk=2\n", "a", "k", "1"},
    {"FirstSectionWins", "[a]\nk=1\n[A]\nk=2\nother=3\n", "a", "k", "1"},
    // A later section of the same name is not searched at all.
    {"KeysOfLaterDuplicateSectionHidden", "[a]\nk=1\n[A]\nother=3\n", "a", "other", std::nullopt},
    {"KeyOfOtherSection", "[a]\nk=1\n[b]\nj=2\n", "a", "j", std::nullopt},
    {"MissingSection", "[a]\nk=1\n", "b", "k", std::nullopt},
    {"KeyBeforeAnySection", "k=1\n[a]\nj=2\n", "a", "k", std::nullopt},
    {"CommentIsNoKey", "[a]\n;k=1\n", "a", "k", std::nullopt},
    {"IndentedComment", "[a]\n  ; k=1\nk=2\n", "a", "k", "2"},
    {"LineWithoutEquals", "[a]\nk\n", "a", "k", std::nullopt},
    {"EmptyKeyIgnored", "[a]\n=5\n", "a", "", std::nullopt},
    {"TextAfterBracketIgnored", "[a] junk\nk=1\n", "a", "k", "1"},
    {"HeaderWithoutClosingBracket", "[General\nk=1\n", "General", "k", "1"},
    {"SectionNameTrimmedOnLookup", "[Extensions]\nk=1\n", "Extensions ", "k", "1"},
    {"ByteOrderMark", "\xEF\xBB\xBF[General]\nk=1\n", "General", "k", "1"},
    {"NonAsciiNotFolded", "[\xC3\x84]\nk=1\n", "\xC3\xA4", "k", std::nullopt},
    {"EmptyFile", "", "a", "k", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniFileWrite, ChangesOnlyTheKeyLine) {
    const WriteCase& c = GetParam();
    IniFile ini = IniFile::parse(c.before);
    ini.set(c.section, c.key, c.value);
    EXPECT_EQ(ini.serialize(), c.after);
    // A key appended to a later section of the same name would be in the text but hidden from get,
    // so the written text is also parsed afresh and looked up.
    EXPECT_EQ(IniFile::parse(ini.serialize()).get(c.section, c.key), std::string(c.value));
}

// A replaced line loses its blanks but keeps the file's spelling of the key: "  KEY = old  "
// becomes "KEY=v". A new key goes right behind the section's last key line, ahead of comments and
// blank lines, or below the header if there is none. A new section gets one blank line before it
// unless the text is empty or already ends in one.
const WriteCase kWriteCases[] = {
    {"ReplaceInPlace", "; top\n[a]\nx=1\nk=old\ny=2\n\n[b]\nk=9\n", "a", "k", "new",
     "; top\n[a]\nx=1\nk=new\ny=2\n\n[b]\nk=9\n"},
    {"ReplaceKeepsSpellingOfFile", "[A]\n  KEY = old  \n", "a", "key", "v", "[A]\nKEY=v\n"},
    {"ReplaceKeepsCrLf", "[a]\r\nk=1\r\nj=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\nj=2\r\n"},
    {"ReplaceFirstOfDuplicates", "[a]\nk=1\nk=2\n[a]\nk=3\n", "a", "k", "9",
     "[a]\nk=9\nk=2\n[a]\nk=3\n"},
    {"AppendAfterLastKeyOfSection", "[a]\nx=1\n; note\n\n[b]\ny=2\n", "a", "k", "5",
     "[a]\nx=1\nk=5\n; note\n\n[b]\ny=2\n"},
    {"AppendToFirstOfDuplicateSections", "[a]\nx=1\n[A]\ny=2\n", "a", "k", "5",
     "[a]\nx=1\nk=5\n[A]\ny=2\n"},
    {"AppendToSectionWithoutKeys", "[a]\n; only a comment\n[b]\n", "a", "k", "5",
     "[a]\nk=5\n; only a comment\n[b]\n"},
    {"AppendUsesCrLfOfFile", "[a]\r\nx=1\r\n", "a", "k", "5", "[a]\r\nx=1\r\nk=5\r\n"},
    {"AppendAfterLastLineWithoutBreak", "[a]\r\nx=1", "a", "k", "5", "[a]\r\nx=1\r\nk=5\r\n"},
    {"NewSectionAtEnd", "[a]\nx=1\n", "General", "DayTips", "0",
     "[a]\nx=1\n\n[General]\nDayTips=0\n"},
    {"NewSectionAfterBlankLine", "[a]\r\nx=1\r\n\r\n", "b", "k", "1",
     "[a]\r\nx=1\r\n\r\n[b]\r\nk=1\r\n"},
    {"NewSectionAfterLastLineWithoutBreak", "; c", "b", "k", "1", "; c\n\n[b]\nk=1\n"},
    {"NewFile", "", "General", "ToolTips", "1", "[General]\nToolTips=1\n"},
    {"KeysBeforeFirstSectionUntouched", "k=0\n", "a", "k", "1", "k=0\n\n[a]\nk=1\n"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[a]\nk=2\n"},
    {"EmptyValue", "[a]\nk=1\n", "a", "k", "", "[a]\nk=\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, UnchangedTextComesBackByteForByte) {
    // Mixed line endings, an unclosed header, an empty key and a lone carriage return at the end:
    // none of it may be normalised when nothing was set.
    const std::string text =
        "\xEF\xBB\xBF; Corvanta\r\n[General]\r\nToolTips = 1\n\n  junk line\r\n[a\r\n=x\r\n\r";
    EXPECT_EQ(IniFile::parse(text).serialize(), text);
}

// Written out, each of these would read back as something else: "k=j" as key k with the value
// "j=1", "[k" as a header, ";k" as a comment, and the value with a line break as the start of
// section b.
TEST(IniFile, RefusesWritesThatWouldNotReadBack) {
    IniFile ini;
    EXPECT_THROW(ini.set("a]b", "k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a\nb", "k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a", "", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a", "k=j", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a", "[k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a", ";k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.set("a", "k", "1\r\n[b]"), std::invalid_argument);
    // A refused call leaves no trace, not even the new section's header.
    EXPECT_EQ(ini.serialize(), "");
}

TEST(IniFile, KeyNamesListKeyLinesOfSections) {
    IniFile ini = IniFile::parse("k=0\n[a]\nx=1\n;c=2\n[B]\ny=3\nx=4\n");
    using P = std::pair<std::string, std::string>;
    // File order and spelling are kept; the key before the first section and the commented one are
    // left out.
    EXPECT_EQ(ini.keyNames(), (std::vector<P>{{"a", "x"}, {"B", "y"}, {"B", "x"}}));
}

}  // namespace
}  // namespace corvanta
