/*
 * Runs FindInText over a table of texts, selections and options and compares the position it
 * finds. A search down starts where the selection ends; a search up takes a match only if it ends
 * at or before the selection start. Further tests cover empty input, a length shorter than the
 * buffer, a selection beyond the text and the set of word delimiters. Positions and lengths count
 * bytes, so an accented letter in UTF-8 takes two.
 */
#include "store/text_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

using corvanta::FindInText;
using corvanta::SearchOptions;
using corvanta::WordDelimiters;

namespace {

struct FindCase {
    const char* name;
    const char* text;
    // A length of 0 is a caret. Searching down begins at selStart + selLength, so 0 and 3 in
    // "abcabc" find the match at 3.
    int selStart, selLength;
    const char* search;
    SearchOptions options;
    int expected;  // -1 = not found
};

// The flags are, in order: search down, match case, whole word.
constexpr SearchOptions kDown{true, false, false};
constexpr SearchOptions kDownCase{true, true, false};
constexpr SearchOptions kDownWord{true, false, true};
constexpr SearchOptions kUp{false, false, false};
constexpr SearchOptions kUpWord{false, false, true};

// The whole-word rows put a false match in front of the real one: in "cats cat" the match at 0 is
// refused because an "s" follows, and 5 is taken. Case folding stops at ASCII, so the bytes C3 A9
// and C3 89 differ even without match case.
const FindCase kCases[] = {
    {"down from start", "hello world", 0, 0, "world", kDown, 6},
    {"match ending at the text end", "abcdef", 0, 0, "def", kDown, 3},
    {"match at the start position", "abcdef", 0, 0, "abc", kDown, 0},
    {"down begins after the selection", "abcabc", 0, 3, "abc", kDown, 3},
    {"down: selection covers the only match", "abcabc", 3, 3, "abc", kDown, -1},
    {"search longer than the text", "ab", 0, 0, "abc", kDown, -1},
    {"case folded", "Hello World", 0, 0, "WORLD", kDown, 6},
    {"match case refuses other case", "Hello World", 0, 0, "world", kDownCase, -1},
    {"match case finds same case", "Hello world", 0, 0, "world", kDownCase, 6},
    {"bytes from 128 are not folded", "caf\xc3\xa9", 0, 0, "CAF\xc3\x89", kDown, -1},
    {"bytes from 128 compare as they are", "caf\xc3\xa9!", 0, 0, "CAF\xc3\xa9", kDown, 0},
    {"up: match must end before the selection", "abc abc abc", 8, 3, "abc", kUp, 4},
    {"up from the caret at the end", "abc abc", 7, 0, "abc", kUp, 4},
    {"up: nothing before", "xyz abc", 3, 0, "abc", kUp, -1},
    {"up reaches position 0", "abc xyz", 7, 0, "abc", kUp, 0},
    {"whole word skips a word part", "concat cat", 0, 0, "cat", kDownWord, 7},
    {"whole word needs a delimiter after", "cats cat", 0, 0, "cat", kDownWord, 5},
    {"whole word at the text start", "cat dog", 0, 0, "cat", kDownWord, 0},
    {"whole word at the very end", "dog cat", 0, 0, "cat", kDownWord, 4},
    {"whole word: accented letters delimit", "\xc3\xa9t\xc3\xa9 t", 0, 0, "t", kDownWord, 2},
    {"whole word up", "cat dog cat", 11, 0, "cat", kUpWord, 8},
    {"whole word up lands on word start", "cat dog", 7, 0, "dog", kUpWord, 4},
};

class FindInTextCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInTextCases, FindsTheExpectedPosition) {
    const FindCase& c = GetParam();
    const int n = static_cast<int>(std::strlen(c.text));
    auto got = FindInText(c.text, n, c.selStart, c.selLength, c.search, c.options);
    // An empty result becomes -1, the table's mark for not found; 0 remains a real position.
    EXPECT_EQ(got.value_or(-1), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(TextSearch, FindInTextCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return s;
                         });

TEST(TextSearch, EmptyTextOrSearchIsNotFound) {
    EXPECT_FALSE(FindInText("", 0, 0, 0, "a", kDown));
    EXPECT_FALSE(FindInText("abc", 3, 0, 0, "", kDown));
}

TEST(TextSearch, SearchesOnlyTheGivenLength) {
    // A match beyond n is not seen even though the buffer holds it.
    EXPECT_FALSE(FindInText("abcdef", 4, 0, 0, "def", kDown));
    // The last match that fits: "bcd" at 1 ends at 1 + 3 = 4, exactly the given length.
    EXPECT_EQ(FindInText("abcdef", 4, 0, 0, "bcd", kDown).value_or(-1), 1);
}

// Counting back from the selection, 5 - 3 = 2 would be a start already past the two bytes of text.
TEST(TextSearch, UpWithSelectionBeyondTheTextDoesNotReadPastIt) {
    // The selection start may be past the end of a shortened buffer.
    EXPECT_FALSE(FindInText("ab", 2, 5, 0, "abc", kUp));
}

TEST(TextSearch, WordDelimitersAreAllButDigitsAndAsciiLetters) {
    const auto& d = WordDelimiters();
    // 10 digits and 2 * 26 letters make the 62 bytes that do not delimit.
    EXPECT_EQ(d.count(), 256u - 62u);
    // Both ends of each range, to catch a bound that is off by one.
    for (int c : std::initializer_list<int>{'0', '9', 'A', 'Z', 'a', 'z'})
        EXPECT_FALSE(d[static_cast<std::size_t>(c)]);
    // '@', '[', '`' and '{' are the direct neighbours of the letter ranges. The underscore
    // delimits too, unlike in many definitions of a word.
    for (int c :
         std::initializer_list<int>{0, ' ', '_', '-', '@', '[', '`', '{', 0x80, 0xE9, 0xFF}) {
        EXPECT_TRUE(d[static_cast<std::size_t>(c)]) << c;
    }
}

}  // namespace
