// Template fields: the built-in names, the user's fields and their values, and the paste of
// a text item that holds them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "editor/templates.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, so
// each other byte becomes one underscore: "a=b" turns into "a_b". The argument is a copy, so the
// table's own text stays as it is.
std::string caseName(std::string s) {
    for (char& ch : s) {
        // The cast matters because isalnum is undefined for a negative char, which a byte from 128
        // up can be.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return s;
}

// Field text: start byte, name, end byte.
std::string F(const std::string& name) {
    return std::string(1, kTemplateStart) + name + kTemplateEnd;
}

// Tuesday 22 December 2026, 14:05:09.
const CivilDateTime kNow{2026, 12, 22, 14, 5, 9, 0};

// Answers with the values it was given (row by row) and records what it was asked.
struct ScriptedEntry : TemplateEntryPort {
    std::vector<std::string> answers;
    bool confirm = true;
    // Counts the dialogs. Names are kept from the last call alone, so a test that needs the names
    // of one dialog also checks this count.
    int shown = 0;
    std::vector<std::string> askedNames;
    bool askValues(const std::vector<std::string>& names,
                   std::vector<std::string>& values) override {
        // Counted and recorded even when the answer will be a cancel.
        ++shown;
        askedNames = names;
        // The shorter of the two lists ends the loop: a row without an answer keeps the value the
        // caller put there, and surplus answers are dropped.
        for (std::size_t i = 0; i < values.size() && i < answers.size(); ++i)
            values[i] = answers[i];
        // The values are filled in even on a cancel, so the caller has to go by this result and
        // not by the values.
        return confirm;
    }
};

struct BuiltInCase {
    const char* name;
    std::string expected;
};

// The first ten rows are the built-in names. The last four show that a name has to match exactly:
// another case, an empty name or a trailing blank gives an empty string.
const BuiltInCase kBuiltIns[] = {
    {"ShortDate", "22/12/2026"},
    {"LongDate", "Tuesday, 22 December 2026"},
    {"ShortTime", "14:05"},
    {"LongTime", "14:05:09"},
    {"ShortDayName", "Tue"},
    {"LongDayName", "Tuesday"},
    {"ShortMonthName", "Dec"},
    {"LongMonthName", "December"},
    {"ShortYear", "26"},
    {"LongYear", "2026"},
    {"shortdate", ""},
    {"LONGYEAR", ""},
    {"", ""},
    {"ShortDate ", ""},
};

class BuiltInCases : public ::testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInCases, ExpandWithTheSystemFormats) {
    // The clock takes an encoded clip time, so LongTime gives "14:05:09" only if the seconds
    // survive the encoding.
    FixedClock clock(encodeClipTime(kNow));
    FixedLocale locale;
    EXPECT_EQ(ExpandBuiltIn(GetParam().name, clock, locale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, BuiltInCases, ::testing::ValuesIn(kBuiltIns),
                         [](const auto& info) {
                             // The index keeps the names distinct and not empty: the row with the
                             // empty name becomes "n12_", and "ShortDate " becomes
                             // "n13_ShortDate_".
                             return "n" + std::to_string(info.index) + "_" +
                                    caseName(info.param.name);
                         });

TEST(Templates, TheTenBuiltInNamesInTableOrder) {
    std::vector<std::string> names;
    for (const BuiltInTemplate& b : BuiltInTemplates())
        names.emplace_back(b.name);
    // Vectors compare position by position, so a name that is moved, added or dropped fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"ShortDate", "LongDate", "ShortTime", "LongTime",
                                               "ShortDayName", "LongDayName", "ShortMonthName",
                                               "LongMonthName", "ShortYear", "LongYear"}));
    FixedLocale locale;
    // Short and long years are padded with zeros: 2005 gives "05", and 987 gives four digits,
    // "0987".
    EXPECT_EQ(FormatDateTime("yy", CivilDateTime{2005, 1, 1}, locale), "05");
    EXPECT_EQ(FormatDateTime("yyyy", CivilDateTime{987, 1, 1}, locale), "0987");
}

struct ExpandCase {
    const char* name;
    std::string source;
    // One answer for each row of the dialog, not for each field in the text: "Ann" fills both
    // F("Name") and F("name").
    std::vector<std::string> answers;
    std::string expected;
    std::vector<std::string> askedNames;  // empty: no dialog
};

// The literals with a raw marker byte are split because a hex escape takes in every hex digit
// after it: "\x01b" would be the single byte 0x1B. The row with a typed F("LongYear") shows that a
// value is not searched for fields again, or it would come out as "2026".
const ExpandCase kExpandCases[] = {
    {"short date twice and no dialog",
     F("ShortDate") + " and " + F("ShortDate"),
     {},
     "22/12/2026 and 22/12/2026",
     {}},
    {"names without case give one row",
     "Dear " + F("Name") + " (" + F("name") + ") of " + F("Company"),
     {"Ann", "ACME"},
     "Dear Ann (Ann) of ACME",
     {"Name", "Company"}},
    {"shortdate is a user field", F("shortdate"), {"soon"}, "soon", {"shortdate"}},
    {"an empty field is a user field", "a" + F("") + "b", {"-"}, "a-b", {""}},
    {"an empty value removes the field", "x" + F("gone") + "y", {""}, "xy", {"gone"}},
    {"a start byte without an end stays",
     "a\x01"
     "b",
     {},
     "a\x01"
     "b",
     {}},
    {"an end byte without a start stays",
     "a\x02"
     "b" +
         F("LongYear"),
     {},
     "a\x02"
     "b2026",
     {}},
    {"a text without fields unchanged", "plain text\r\n", {}, "plain text\r\n", {}},
    {"built-in and user fields together",
     F("LongYear") + ": " + F("Who"),
     {"me"},
     "2026: me",
     {"Who"}},
    {"a typed value is pasted as typed", F("v"), {F("LongYear")}, F("LongYear"), {"v"}},
    {"a value holding the equals sign", F("eq"), {"a=b"}, "a=b", {"eq"}},
    {"a name holding the equals sign", F("a=b"), {"v"}, "v", {"a=b"}},
    {"a name longer than 16 characters",
     F(std::string(40, 'n')),
     {"short"},
     "short",
     {std::string(40, 'n')}},
};

class ExpandCases : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandCases, FillInTheFields) {
    const ExpandCase& c = GetParam();
    FixedClock clock(encodeClipTime(kNow));
    FixedLocale locale;
    ScriptedEntry entry;
    entry.answers = c.answers;
    // The size passed here counts a terminating zero after the text, as the blocks in the paste
    // tests have one. The source itself comes without it.
    std::optional<std::string> got = ExpandTemplates(static_cast<std::int32_t>(c.source.size() + 1),
                                                     c.source, clock, locale, entry);
    // An assertion that stops the test, since reading an empty optional below would be undefined.
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.expected);
    // However many user fields the text has, they share one dialog; a text with built-in fields
    // alone opens none.
    EXPECT_EQ(entry.shown, c.askedNames.empty() ? 0 : 1);
    // Rows come in the order of first appearance and keep the first spelling, so "Name" then
    // "name" is asked as "Name".
    EXPECT_EQ(entry.askedNames, c.askedNames);
}

INSTANTIATE_TEST_SUITE_P(Templates, ExpandCases, ::testing::ValuesIn(kExpandCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Templates, CancellingTheEntryDialogGivesNothing) {
    FixedClock clock(encodeClipTime(kNow));
    FixedLocale locale;
    ScriptedEntry entry;
    // The refusal must give an empty optional, which a caller can tell from a text that expanded
    // to nothing.
    entry.confirm = false;
    EXPECT_FALSE(ExpandTemplates(10, F("Name"), clock, locale, entry));
}

TEST(Templates, ALongResultIsWhole) {
    // Values can make the text far longer than any fixed buffer would hold; nothing is cut.
    FixedClock clock(encodeClipTime(kNow));
    FixedLocale locale;
    ScriptedEntry entry;
    // One answer serves both "Big" fields, so the result has 2 * 50000 + 2 * 25 = 100050 bytes.
    entry.answers = {std::string(50000, 'v')};
    std::string source;
    for (int i = 0; i < 2; ++i)
        source += F("Big") + F("LongDate");
    std::optional<std::string> got = ExpandTemplates(100, source, clock, locale, entry);
    ASSERT_TRUE(got);
    const std::string date = "Tuesday, 22 December 2026";
    EXPECT_EQ(*got, std::string(50000, 'v') + date + std::string(50000, 'v') + date);
}

// These limits belong to inserting a field. Expansion is more lenient: the table above fills in a
// field named "a=b" and one of 40 characters.
TEST(Templates, InsertionNamesRefuseSpacesAndEquals) {
    EXPECT_FALSE(IsAcceptableTemplateName("My Name"));
    EXPECT_FALSE(IsAcceptableTemplateName("a=b"));
    EXPECT_TRUE(IsAcceptableTemplateName(std::string(16, 'x')));
    EXPECT_TRUE(IsAcceptableTemplateName(""));
}

// A text item's paste fills in its fields; a cancel puts nothing on the clipboard.
struct RecordingClipboard : Clipboard {
    // Format and bytes in the order they were added. Emptying the clipboard is counted but does
    // not clear this list.
    std::vector<std::pair<std::uint32_t, Bytes>> sets;
    int empties = 0;
    std::vector<std::uint32_t> formats() override { return {}; }
    std::optional<Bytes> data(std::uint32_t) override { return std::nullopt; }
    std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
    std::uint32_t registerFormat(const std::string&) override { return 0xC005; }
    void emptyClipboard() override { ++empties; }
    void addFormat(std::uint32_t f, Bytes b) override { sets.emplace_back(f, std::move(b)); }
};

struct PasteCase {
    const char* name;
    // The two fields add 20 bytes to this, which is why the rows at the limit subtract 2 * 10.
    std::size_t padding;  // bytes of text in front of the fields
    bool expanded;
};

// The limit is met from both sides: 32739 + 20 = 32759 bytes are expanded, while one byte more,
// 32740 + 20 = 32760, leaves the markers in the pasted text. The zero at the end of the block is
// not part of these numbers.
const PasteCase kPasteCases[] = {
    {"a short text is expanded", 0, true},
    {"a file-based text below the limit is expanded", 32000, true},
    {"a text of 32759 bytes is expanded", 32759 - 2 * 10, true},
    {"a text of 32760 bytes is pasted as stored", 32760 - 2 * 10, false},
};

class TextPasteCases : public ::testing::TestWithParam<PasteCase> {};

TEST_P(TextPasteCases, FillInTheFieldsBelowTheLimit) {
    const PasteCase& c = GetParam();
    TestEnv t;
    t.clock.set(encodeClipTime(kNow));
    ScriptedEntry entry;
    entry.answers = {"Bob"};
    TemplateExpander expander(t.clock, t.locale, entry);
    // The environment holds just the address, so the expander has to live until the last paste of
    // the test.
    t.env.textExpansion = &expander;
    // Two fields of ten bytes each ("LongYear" and "Whoever_" with their start and end bytes).
    const std::string text = std::string(c.padding, 'p') + F("LongYear") + F("Whoever_");
    // The stored block includes the terminating zero, and the expected bytes end with exactly one
    // zero whether or not the fields were filled in.
    auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "cap", "prog", 1.0, 0);
    RecordingClipboard clip;
    item->PutOnClipboard(clip);
    ASSERT_EQ(clip.sets.size(), 1u);
    const std::string expected =
        c.expanded ? std::string(c.padding, 'p') + "2026Bob" + '\0' : text + '\0';
    EXPECT_EQ(stringOf(clip.sets[0].second), expected);
    EXPECT_EQ(entry.shown, c.expanded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Templates, TextPasteCases, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Templates, ACancelledPastePutsNothingOnTheClipboard) {
    TestEnv t;
    ScriptedEntry entry;
    entry.confirm = false;
    TemplateExpander expander(t.clock, t.locale, entry);
    t.env.textExpansion = &expander;
    auto item =
        TTextClipItem::CreateFromBlock(t.env, "Hello " + F("Name") + '\0', "cap", "prog", 1.0, 0);
    RecordingClipboard clip;
    // The cancel leaves as an exception, before the clipboard is emptied, so what the user had on
    // it stays.
    EXPECT_THROW(item->PutOnClipboard(clip), PasteCancelled);
    EXPECT_TRUE(clip.sets.empty());
    EXPECT_EQ(clip.empties, 0);
}

TEST(Templates, AClipPutBackAsCopiedKeepsItsFields) {
    // The clipboard keeper offers a clip again for a program that left: no dialog, no date.
    TestEnv t;
    ScriptedEntry entry;
    bool keeping = true;
    // The callback captures the flag by reference, so changing it below alters what the same
    // expander does at the next paste.
    TemplateExpander expander(t.clock, t.locale, entry, [&keeping] { return keeping; });
    t.env.textExpansion = &expander;
    const std::string text = F("LongYear") + F("Name");
    auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "cap", "prog", 1.0, 0);
    RecordingClipboard clip;
    item->PutOnClipboard(clip);
    ASSERT_EQ(clip.sets.size(), 1u);
    EXPECT_EQ(stringOf(clip.sets[0].second), text + '\0');
    EXPECT_EQ(entry.shown, 0);
    keeping = false;
    clip.sets.clear();
    // Pasting the same item again opens the dialog, which shows that the earlier paste left the
    // fields in the stored text.
    item->PutOnClipboard(clip);
    EXPECT_EQ(entry.shown, 1);
}

}  // namespace
