// The help popup's layout: the text's width (its own on one line, the limit when wrapped), the
// more line, the shadow, and the popup kept on the screen at every edge.
#include "help/help_popup_geometry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fakes/case_names.h"

namespace corvanta {

// gtest prints a failed comparison through a PrintTo found by the type's namespace. That is why
// both overloads stand in corvanta itself and not in the unnamed namespace below, where that
// search wouldn't see them.
void PrintTo(const HelpRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
void PrintTo(const HelpSize& s, std::ostream* os) {
    *os << s.width << " by " << s.height;
}

namespace {

// Holds for spaces too, so a width is the number of characters times 6.
constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;

// Every character 6 pixels wide, lines 13 high; words wrap at the width, CR LF breaks a line.
WrappedTextSize measureFixed(const std::string& text, int maxWidth) {
    std::vector<std::string> paragraphs;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type at = text.find("\r\n", from);
        // Without a further break the count is npos, which takes the rest of the text. A text
        // without any break thus gives one paragraph, and one ending in CR LF gives an empty last
        // paragraph.
        paragraphs.push_back(text.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    int lines = 0;
    int widest = 0;
    for (const std::string& p : paragraphs) {
        std::istringstream words(p);
        std::string word;
        int line = 0;
        // Counted before any word is read, so an empty paragraph still takes a line of 13 pixels.
        ++lines;
        while (words >> word) {
            const int w = static_cast<int>(word.size()) * kCharWidth;
            // The space before the word counts towards the limit, and an exact fit stays: at 300,
            // a line of 50 characters is kept and one of 51 wraps. A word at the start of a line
            // is never wrapped, so one longer than the limit sticks out beyond it.
            if (line > 0 && line + kCharWidth + w > maxWidth) {
                widest = std::max(widest, line);
                ++lines;
                line = w;
            } else {
                line += (line > 0 ? kCharWidth : 0) + w;
            }
        }
        widest = std::max(widest, line);
    }
    // Gives the widest line really used, not the limit; it is the layout that widens a wrapped
    // text to the limit.
    return {widest, lines * kLineHeight, lines};
}

const std::string kOneLine = "Shows the size.";  // 15 characters: 90 pixels
// At 300 this breaks into lines of 48, 48 and 27 characters. The widest is 288 pixels, yet the
// popup is laid out for the full 300.
const std::string kLong =
    "Type the number of clips that the Active List of each page keeps; older clips are removed "
    "from it when a new one is captured.";
const HelpSize kScreen{1024, 768};
const HelpSize kMore{80, 13};

struct PlacementCase {
    std::string what;
    std::string text;
    bool hasMore;
    HelpRect control;
    HelpRect window;
};

class HelpPopupPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Traced for the first case: the box is 106 wide, so the left edge is 200 - 53 = 147, and the top
// is 100 + 8 = 108. With the control at 1000 the popup would reach 947 + 112 = 1059, beyond 1024,
// so it is moved to end at 1014. The 10-pixel gap applies only once the edge is passed: from 965
// the popup ends at exactly 1024 and stays.
TEST_P(HelpPopupPlacement, PlacesThePopupAtItsControlInsideTheScreen) {
    const PlacementCase& c = GetParam();
    const HelpPopupLayout l =
        LayoutHelpPopup(c.text, 300, c.hasMore, kMore, c.control, kScreen, measureFixed);
    EXPECT_EQ(l.window, c.window);
}

// One line: text box 90 + 16 = 106 by 13 + 10 = 23, window 112 by 29; the more line adds
// 13 + 3. Wrapped at 300: 316 wide, three lines 39 + 10 = 49 high, window 322 by 55.
const PlacementCase kPlacementCases[] = {
    {"one line, half the box left of the control, 8 below its top",
     kOneLine,
     false,
     {200, 100, 260, 120},
     {147, 108, 259, 137}},
    {"wrapped text keeps the width limit",
     kLong,
     false,
     {400, 100, 460, 120},
     {242, 108, 564, 163}},
    {"a more line makes the popup taller",
     kOneLine,
     true,
     {200, 100, 260, 120},
     {147, 108, 259, 153}},
    {"near the left edge the popup starts at 0",
     kOneLine,
     false,
     {20, 100, 80, 120},
     {0, 108, 112, 137}},
    {"at the left edge a wrapped popup starts at 0", kLong, false, {0, 0, 60, 20}, {0, 8, 322, 63}},
    {"near the right edge the popup ends 10 inside the screen",
     kOneLine,
     false,
     {1000, 100, 1020, 120},
     {902, 108, 1014, 137}},
    {"wrapped, near the right edge", kLong, false, {900, 100, 1000, 120}, {692, 108, 1014, 163}},
    {"near the bottom the popup ends 10 above the screen's edge",
     kOneLine,
     false,
     {200, 750, 260, 768},
     {147, 729, 259, 758}},
    {"in the bottom right corner", kLong, true, {1010, 760, 1024, 768}, {692, 687, 1014, 758}},
    {"exactly fitting at the right edge stays",
     kOneLine,
     false,
     {965, 0, 1000, 20},
     {912, 8, 1024, 37}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPopupPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.what);
                         });

TEST(HelpPopupLayout, OneLineTextIsAsWideAsItselfPlusMarginsAndShadow) {
    const HelpPopupLayout l =
        LayoutHelpPopup(kOneLine, 300, false, kMore, {200, 100, 260, 120}, kScreen, measureFixed);
    // This and the other inner rectangles count from the popup's own top left corner; only
    // l.window is in screen coordinates.
    EXPECT_EQ(l.textRect, (HelpRect{0, 0, 106, 23}));
    EXPECT_EQ(l.paintBox, (HelpSize{106, 23}));
    EXPECT_EQ(l.window.width(), 90 + 16 + 6);
    EXPECT_EQ(l.box, (HelpRect{0, 0, 106, 23}));
    EXPECT_EQ(l.text, (HelpRect{8, 4, 98, 33}));
    EXPECT_FALSE(l.hasMore);
    EXPECT_EQ(l.moreHit, HelpRect{});
    // The shadow's checkerboard covers the window's area moved 6 right and down: beside the
    // box it shows as the 6-pixel strips right of and below it.
    EXPECT_EQ(l.shadow, (HelpRect{6, 6, 118, 35}));
}

TEST(HelpPopupLayout, LineBreaksInTheTextMakeItAsWideAsTheLimit) {
    const HelpPopupLayout l = LayoutHelpPopup("Short.\r\nAlso short.", 300, false, kMore,
                                              {200, 100, 260, 120}, kScreen, measureFixed);
    // The longer line is 11 characters, 66 pixels, but the width is 300 + 16: a text keeps its own
    // width only if it measures as a single line.
    EXPECT_EQ(l.textRect, (HelpRect{0, 0, 316, 2 * kLineHeight + 10}));
}

TEST(HelpPopupLayout, TheWidthLimitIsTheComponentsMaxWidth) {
    const HelpPopupLayout l =
        LayoutHelpPopup(kLong, 200, false, kMore, {400, 100, 460, 120}, kScreen, measureFixed);
    EXPECT_EQ(l.textRect.right, 216);
    // The height is taken from the same measuring function, so the check holds however many lines
    // the text needs at 200.
    EXPECT_EQ(l.textRect.bottom, measureFixed(kLong, 200).height + 10);
}

TEST(HelpPopupLayout, TheMoreLineSitsAtTheBoxsBottomRightAndIsWhereAClickOpensTheTopic) {
    const HelpPopupLayout l =
        LayoutHelpPopup(kLong, 300, true, kMore, {400, 100, 460, 120}, kScreen, measureFixed);
    ASSERT_TRUE(l.hasMore);
    // The paint box is 3 higher than the box, and the window follows the paint box: 65 + 6 gives
    // the 71 pixels of the bottom right corner case.
    EXPECT_EQ(l.paintBox, (HelpSize{316, 49 + 13 + 3}));
    EXPECT_EQ(l.box, (HelpRect{0, 0, 316, 49 + 13}));
    // Drawn ending at the text's right margin, 2 above the box's bottom edge.
    EXPECT_EQ(l.moreLine, (HelpRect{0, 0, 308, 60}));
    // Worked back from the corner of moreLine: 308 - 80 = 228 and 60 - 13 = 47. The right edge
    // itself is outside, as the check at 308 shows.
    EXPECT_EQ(l.moreHit, (HelpRect{228, 47, 308, 60}));
    EXPECT_TRUE(l.moreHit.contains(250, 50));
    EXPECT_FALSE(l.moreHit.contains(100, 20));  // on the text
    EXPECT_FALSE(l.moreHit.contains(308, 50));  // right of the line
}

TEST(HelpPopupLayout, AMoreLineWiderThanAShortTextWidensTheBox) {
    const HelpPopupLayout l = LayoutHelpPopup("Cancels.", 300, true, {190, 13},
                                              {200, 100, 260, 120}, kScreen, measureFixed);
    // The text alone needs 48 + 16 = 64. In a box that narrow the line would start at 64 - 8 - 190
    // = -134, outside the popup; widened to 206 it starts at 8.
    EXPECT_EQ(l.textRect.right, 190 + 16);
    EXPECT_GE(l.moreHit.left, l.box.left);
}

}  // namespace
}  // namespace corvanta
