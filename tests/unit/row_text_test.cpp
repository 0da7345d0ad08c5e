/*
 * Runs rowText over a table of names and compares the whole result, so the text around the line
 * breaks is checked along with the marks that replace them. Each row becomes a test of its own,
 * named by its first field.
 */
#include "browser/row_text.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

struct RowTextCase {
    // Becomes part of the test's name, so it must be unique here and hold only letters, digits and
    // underscores.
    const char* name;
    std::string displayName;
    std::string shown;
};

class RowText : public ::testing::TestWithParam<RowTextCase> {};

TEST_P(RowText, ShowsEachLineBreakAsOneMark) {
    EXPECT_EQ(rowText(GetParam().displayName), GetParam().shown);
}

// A std::string, because two plain literals cannot be joined with +.
const std::string M(kLineBreakMark);

INSTANTIATE_TEST_SUITE_P(
    Breaks, RowText,
    ::testing::Values(RowTextCase{"NoBreak", "plain text", "plain text"},
                      RowTextCase{"Lf", "Line one\nLine two", "Line one" + M + "Line two"},
                      RowTextCase{"CrLfIsOneBreak", "a\r\nb", "a" + M + "b"},
                      RowTextCase{"LoneCr", "a\rb", "a" + M + "b"},
                      RowTextCase{"LfCrIsTwoBreaks", "a\n\rb", "a" + M + M + "b"},
                      RowTextCase{"BlankLine", "a\n\nb", "a" + M + M + "b"},
                      RowTextCase{"TrailingBreak", "end\r\n", "end" + M},
                      RowTextCase{"Utf8Kept", "caf\xC3\xA9\n\xE2\x82\xAC",
                                  "caf\xC3\xA9" + M + "\xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<RowTextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta
