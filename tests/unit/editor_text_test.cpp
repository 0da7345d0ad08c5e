// The editor's flow, find and replace over its text and selection.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "editor/flow.h"
#include "editor/replace.h"

using namespace corvanta;

namespace {

// GoogleTest allows only letters, digits and underscores in a parameter's name, so "a-b c" would
// become "a_b_c". Two names that differ only in punctuation would collide. The cast is needed
// because isalnum is undefined for negative values, which a plain char above 127 can have.
std::string caseName(std::string s) {
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return s;
}

struct FlowCase {
    const char* name;
    std::string text;
    std::string expected;
};

// A single line end becomes one space, while two or more in a row stay byte for byte. CR LF counts
// as one end, a lone CR or LF as one each, so "\r\n\n" is two ends and is kept. Existing spaces
// are not merged: "word \r\nnext" ends up with two.
const FlowCase kFlowCases[] = {
    {"paragraph lines join", "line one\r\nline two\r\n\r\nnext", "line one line two\r\n\r\nnext"},
    {"three line ends stay", "a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb"},
    {"a final line end becomes a space", "text\r\n", "text "},
    {"spaces at line ends stay", "word \r\nnext", "word  next"},
    {"no line end unchanged", "just words", "just words"},
    {"empty text", "", ""},
    {"lone LF joins like CR LF", "line one\nline two\n\nnext", "line one line two\n\nnext"},
    {"lone CR joins like CR LF", "one\rtwo\r\rthree", "one two\r\rthree"},
    {"mixed line ends make an empty line", "a\r\n\nb", "a\r\n\nb"},
    {"CR then CR LF is two line ends", "a\r\r\nb", "a\r\r\nb"},
    {"a leading line end becomes a space", "\r\nword", " word"},
    {"control bytes and high bytes untouched", "\x01name\x02\r\n\xc3\xa9t\xc3\xa9",
     "\x01name\x02 \xc3\xa9t\xc3\xa9"},
};

class FlowCases : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowCases, JoinsTheLinesOfEachParagraph) {
    EXPECT_EQ(FlowText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowCases, ::testing::ValuesIn(kFlowCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Flow, TextBeyondTheWorkingBufferFollowsUnchanged) {
    // The working buffer holds kFlowBufferChars bytes; the rest is kept as it was, not lost.
    std::string head(kFlowBufferChars - 4, 'a');
    head += "x\r\ny";  // exactly the buffer
    // Both line ends here are single and would become spaces inside the buffer, so finding them
    // unchanged shows that flowing stopped at its edge.
    const std::string tail = "\r\nz\r\nw";
    const std::string flowed = FlowText(head + tail);
    // Only one byte is lost: the CR LF inside head turns into one space.
    EXPECT_EQ(flowed.size(), head.size() + tail.size() - 1);
    EXPECT_EQ(flowed.substr(flowed.size() - tail.size()), tail);
    EXPECT_EQ(flowed.substr(kFlowBufferChars - 4, 3), "x y");
}

TEST(Flow, ACrLfPairAtTheBufferEdgeIsNotSplit) {
    // With one byte less than the buffer in front, the CR would be its last byte and the LF the
    // first one outside. Since a lone CR is a line end of its own, cutting there would turn it
    // into a space and leave a stray LF.
    std::string text(kFlowBufferChars - 1, 'a');
    text += "\r\nb";
    const std::string flowed = FlowText(text);
    // The pair stays whole in the unflowed rest: no lone CR or LF appears.
    EXPECT_EQ(flowed, text);
}

// Text and selection before the command, the command itself, then text, selection and message
// after it. A selection length of 0 is a bare caret.
struct ReplaceCase {
    const char* name;
    std::string text;
    int selStart, selLength;
    std::string find, replacement;
    SearchOptions options;
    ReplaceCommand command;
    std::string expectedText;
    int expectedSelStart, expectedSelLength;
    std::string expectedMessage;
};

// The first flag searches down, the second matches case, and the third is off in all four.
constexpr SearchOptions kDown{true, false, false};
constexpr SearchOptions kDownCase{true, true, false};
constexpr SearchOptions kUp{false, false, false};
constexpr SearchOptions kUpCase{false, true, false};
constexpr auto kOne = ReplaceCommand::Replace;
constexpr auto kAll = ReplaceCommand::ReplaceAll;

// Replace first swaps the selection if it equals the find text, ignoring case, then selects the
// next match: "cat cat" with 0,3 selected becomes "dog cat" with 4,3. Replace All leaves a caret
// after the last replacement going down (19 in the three-cat text) and at the start of the last
// one going up. The search resumes beyond the inserted text, so "cat" to "catcat" ends. Only the
// single Replace reports a missing match.
const ReplaceCase kReplaceCases[] = {
    {"replace selects the next match", "cat cat", 0, 0, "cat", "dog", kDown, kOne, "cat cat", 0, 3,
     ""},
    {"replace replaces the selection then selects the next", "cat cat", 0, 3, "cat", "dog", kDown,
     kOne, "dog cat", 4, 3, ""},
    {"selection compared without case even with match case", "ABC abc", 0, 3, "abc", "x", kDownCase,
     kOne, "x abc", 2, 3, ""},
    {"match case search after the replace", "ABC ABC abc", 0, 3, "abc", "x", kDownCase, kOne,
     "x ABC abc", 6, 3, ""},
    {"replace with no further match says so", "cat dog", 0, 3, "cat", "cow", kDown, kOne, "cow dog",
     3, 0, "Cannot find \"cat\"."},
    {"replace finding nothing says so", "dog", 0, 0, "cat", "cow", kDown, kOne, "dog", 0, 0,
     "Cannot find \"cat\"."},
    {"replace all replaces every match", "a cat, a cat, a cat", 0, 0, "cat", "dog", kDown, kAll,
     "a dog, a dog, a dog", 19, 0, ""},
    {"replace all with no match shows no message", "dog", 0, 0, "cat", "cow", kDown, kAll, "dog", 0,
     0, ""},
    {"replace all down with the find text in the replacement ends", "cat cat", 0, 0, "cat",
     "catcat", kDown, kAll, "catcat catcat", 13, 0, ""},
    {"replace all up with the find text in the replacement ends", "cat cat", 7, 0, "cat", "catcat",
     kUp, kAll, "catcat catcat", 0, 0, ""},
    {"replace all up replaces before the caret only", "cat cat cat", 7, 0, "cat", "x", kUp, kAll,
     "x x cat", 0, 0, ""},
    {"replace all up with match case", "Cat cat CAT", 11, 0, "cat", "dog", kUpCase, kAll,
     "Cat dog CAT", 4, 0, ""},
    {"replace all by an empty text", "a-b-c", 0, 0, "-", "", kDown, kAll, "abc", 2, 0, ""},
};

class ReplaceCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceCases, ChangeTheTextAndSelection) {
    const ReplaceCase& c = GetParam();
    // The command edits this object in place; its return value is only the message, empty when
    // there is nothing to tell.
    EditorText e{c.text, c.selStart, c.selLength};
    const std::string message = ReplaceInEditor(e, c.find, c.replacement, c.options, c.command);
    EXPECT_EQ(e.text, c.expectedText);
    EXPECT_EQ(e.selStart, c.expectedSelStart);
    EXPECT_EQ(e.selLength, c.expectedSelLength);
    EXPECT_EQ(message, c.expectedMessage);
}

INSTANTIATE_TEST_SUITE_P(Replace, ReplaceCases, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(FindInEditor, SelectsTheMatchOrLeavesTheSelection) {
    // The first "one" is already selected, so the search has to start behind the selection and
    // find the match at 8. The second call finds nothing after that one and does not wrap round to
    // the start.
    EditorText e{"one two one", 0, 3};
    EXPECT_TRUE(FindInEditor(e, "one", kDown));
    EXPECT_EQ(e.selStart, 8);
    EXPECT_EQ(e.selLength, 3);
    EXPECT_FALSE(FindInEditor(e, "one", kDown));
    EXPECT_EQ(e.selStart, 8);  // not found: the selection stays where it was
    // An empty find text counts as not found, so it cannot match at the caret.
    EXPECT_FALSE(FindInEditor(e, "", kDown));
    EditorText empty{"", 0, 0};
    EXPECT_FALSE(FindInEditor(empty, "a", kDown));
}

TEST(FindInEditor, TakesAFindTextOfTheLongestLength) {
    const std::string search(kFindTextLimit, 'q');
    // The leading "x" puts the match at 1, which tells a real find from a selection that was never
    // moved from 0.
    EditorText e{"x" + search, 0, 0};
    EXPECT_TRUE(FindInEditor(e, search, kDown));
    EXPECT_EQ(e.selStart, 1);
}

TEST(Replace, NotFoundMessageQuotesTheText) {
    EXPECT_EQ(NotFoundMessage("a b"), "Cannot find \"a b\".");
}

}  // namespace
