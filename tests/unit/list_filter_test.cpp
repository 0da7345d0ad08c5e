// Type to filter: what a typed filter matches in an item, which typed text it takes, how
// typing and Backspace narrow and widen the rows, and how the views show the filtered rows,
// select in them and end the filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "browser/list_filter.h"
#include "browser/views.h"
#include "store/general_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::TestEnv;

// Long enough to live in a .txt item file.
const std::string kFiller(2000, '.');

// Says where the item's text can be read: in memory, in its file, or, with the file deleted, from
// the start the item still holds. General is an item without text, which matches by its
// description.
enum class Kind { MemoryText, FileText, MissingFileText, General };

// One row of the table below. A null nickname means the item has none, and searchFiles tells the
// match whether it may open item files.
struct MatchCase {
    const char* name;
    Kind kind;
    std::string content;  // the text, or a general item's format name
    const char* nickname;
    std::string filter;
    bool searchFiles;
    bool matches;
};

// Gives the tests readable names instead of numbers. The test framework accepts letters, digits
// and underscores there, so the names in the table must keep to those.
std::string caseName(const ::testing::TestParamInfo<MatchCase>& info) {
    return info.param.name;
}

class ItemMatchCases : public ::testing::TestWithParam<MatchCase> {
protected:
    // Builds the item through the same calls a capture uses, so that its preview, file and format
    // name are made by the store code and not by the test.
    std::unique_ptr<TClipItem> make(const MatchCase& c) {
        std::unique_ptr<TClipItem> item;
        if (c.kind == Kind::General) {
            const std::uint32_t number = clip.registerFormat(c.content);
            // The format has to be on the fake clipboard before the item is created, because
            // creation reads the data from there.
            clip.offer({{number, bytesOf("data")}});
            // The .5 in the capture time is half a day, and the GeneralCaptureTime case finds the
            // item by it as "12:00".
            item = TGeneralClipItem::CreateFromClipboard(t.env, clip, number, c.content, "Mail",
                                                         "mailer", 739000.5, 1);
        } else {
            auto text = TTextClipItem::CreateFromBlock(t.env, c.content + '\0', "Editor", "editor",
                                                       739000.5, 0);
            // The length of the content decides between memory and file. This check catches a
            // table row whose text is too short or too long for the kind it claims.
            EXPECT_EQ(text->FileName.has_value(), c.kind != Kind::MemoryText) << c.name;
            if (c.kind == Kind::MissingFileText)
                std::filesystem::remove(*text->FileName);
            // From here the test sees just the base class, as the filter does.
            item = std::move(text);
        }
        if (c.nickname)
            item->SetNickname(c.nickname);
        return item;
    }
    TestEnv t;
    FakeClipboard clip;
};

TEST_P(ItemMatchCases, MatchesAsExpected) {
    const MatchCase& c = GetParam();
    std::unique_ptr<TClipItem> item = make(c);
    EXPECT_EQ(ItemMatchesFilter(*item, c.filter, c.searchFiles), c.matches);
}

// The last two columns are searchFiles and the expected result. Letter case is ignored for ASCII
// alone: "CAF\xC3\xA9" finds the text since the last letter has the same bytes, while \xC3\x89 and
// \xC3\xA9 stay different. In the file cases "needle" stands after 2000 filler characters, so it
// is found only when the file may be read, whereas "report" is in the start held by the item.
const MatchCase kMatchCases[] = {
    {"EmptyFilterMatchesAll", Kind::MemoryText, "anything", nullptr, "", false, true},
    {"TextInMemory", Kind::MemoryText, "The quick brown fox", nullptr, "brown", false, true},
    {"TextBeyondThePreview", Kind::MemoryText, std::string(70, 'a') + " hidden word", nullptr,
     "hidden", false, true},
    {"NoMatch", Kind::MemoryText, "The quick brown fox", nullptr, "dog", false, false},
    {"FilterUpperTextLower", Kind::MemoryText, "shopping list", nullptr, "SHOP", false, true},
    {"FilterLowerTextUpper", Kind::MemoryText, "SHOPPING LIST", nullptr, "ping l", false, true},
    {"AcrossALineBreak", Kind::MemoryText, "line one\nline two", nullptr, "one\nline", false, true},
    {"Utf8SameBytes", Kind::MemoryText, "Caf\xC3\xA9 cr\xC3\xA8me", nullptr, "CAF\xC3\xA9", false,
     true},
    {"Utf8NotFolded", Kind::MemoryText, "caf\xC3\xA9", nullptr, "CAF\xC3\x89", false, false},
    {"Utf8Inside", Kind::MemoryText, "Caf\xC3\xA9 cr\xC3\xA8me", nullptr, "\xC3\xA8m", false, true},
    {"Nickname", Kind::MemoryText, "12 eggs, milk", "Groceries", "grocer", false, true},
    {"TextUnderANickname", Kind::MemoryText, "12 eggs, milk", "Groceries", "milk", false, true},
    {"FileTextStart", Kind::FileText, "Report start " + kFiller + " needle", nullptr, "report",
     false, true},
    {"FileTextSearched", Kind::FileText, "Report start " + kFiller + " needle", nullptr, "NEEDLE",
     true, true},
    {"FileTextNotSearched", Kind::FileText, "Report start " + kFiller + " needle", nullptr,
     "needle", false, false},
    {"FileTextStartUnderANickname", Kind::FileText, "Report start " + kFiller, "Q3", "report",
     false, true},
    {"FileTextNicknameSearched", Kind::FileText, "Report start " + kFiller, "Quarter three",
     "quarter", true, true},
    {"MissingFileMatchesByItsStart", Kind::MissingFileText, "Report start " + kFiller + " needle",
     nullptr, "start", true, true},
    {"MissingFileRestMatchesNothing", Kind::MissingFileText, "Report start " + kFiller + " needle",
     nullptr, "needle", true, false},
    {"GeneralFormatName", Kind::General, "HTML Format", nullptr, "html", false, true},
    {"GeneralProgram", Kind::General, "HTML Format", nullptr, "MAILER", false, true},
    {"GeneralCaptureTime", Kind::General, "HTML Format", nullptr, "12:00", false, true},
    {"GeneralNickname", Kind::General, "HTML Format", "Logo", "logo", false, true},
    {"GeneralNoMatch", Kind::General, "HTML Format", nullptr, "rtf", false, false},
};
INSTANTIATE_TEST_SUITE_P(ListFilter, ItemMatchCases, ::testing::ValuesIn(kMatchCases), caseName);

// A row shows the preview it was given; a text changed since still matches by what it shows.
TEST(ListFilterRow, MatchesThePreviewOfAChangedText) {
    TestEnv t;
    auto item = TTextClipItem::CreateFromBlock(t.env, std::string("old words") + '\0', "Editor",
                                               "editor", 739000.5, 0);
    // Changes the text but not the preview made at creation, which is why "old" goes on matching.
    item->SetText("new text");
    EXPECT_TRUE(ItemMatchesFilter(*item, "old", false));
    EXPECT_TRUE(ItemMatchesFilter(*item, "new", false));
    // Preview and text are searched separately. If they were joined into "old words new text",
    // this filter would match across the seam, something no row or text contains.
    EXPECT_FALSE(ItemMatchesFilter(*item, "words new", false));
}

// One typed input and whether a filter may take it. The input is what a key press delivers, which
// can be several bytes for one character.
struct AcceptCase {
    const char* name;
    std::string typed;
    bool accepted;
};

class FilterAcceptCases : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(FilterAcceptCases, AcceptsPrintableTextOnly) {
    EXPECT_EQ(FilterAccepts(GetParam().typed), GetParam().accepted);
}

// The accepted multi-byte rows are well-formed UTF-8 of two, three and four bytes. The refused
// ones include control characters, a space on its own and malformed bytes: \xED\xA0\x80 would be
// the surrogate U+D800, and \xF4\x90\x80\x80 is U+110000, one past the last code point. "a\n"
// shows that one bad character refuses the whole input.
const AcceptCase kAcceptCases[] = {
    {"Letter", "a", true},
    {"Digits", "42", true},
    {"Punctuation", "#", true},
    {"TwoByteLetter", "\xC3\xA9", true},
    {"ThreeByteEuro", "\xE2\x82\xAC", true},
    {"FourByteEmoji", "\xF0\x9F\x98\x80", true},
    {"Nothing", "", false},
    {"Space", " ", false},
    {"Tab", "\t", false},
    {"Return", "\r", false},
    {"Backspace", "\b", false},
    {"Delete", "\x7F", false},
    {"Escape", "\x1B", false},
    {"C1Control", "\xC2\x85", false},
    {"NoBreakSpace", "\xC2\xA0", false},
    {"TruncatedSequence", "\xC3", false},
    {"OverlongZero", "\xC0\x80", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"BeyondUnicode", "\xF4\x90\x80\x80", false},
    {"LoneContinuation", "\x80", false},
    {"LetterThenControl", "a\n", false},
};
INSTANTIATE_TEST_SUITE_P(ListFilter, FilterAcceptCases, ::testing::ValuesIn(kAcceptCases),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) {
                             return std::string(info.param.name);
                         });

// Rows over text items kept by the test.
class ListFilterTest : public ::testing::Test {
protected:
    // Adds an item and its row. A filter that is already active does not notice new rows until
    // Refilter or the next key.
    TTextClipItem* add(const std::string& text, const char* nickname = nullptr) {
        items.push_back(
            TTextClipItem::CreateFromBlock(t.env, text + '\0', "Editor", "editor", 739000.5, 0));
        if (nickname)
            items.back()->SetNickname(nickname);
        // The row points to the item without owning it. Growing `items` moves the owning pointers
        // but not the items, so earlier rows stay valid.
        rows.push_back({text, items.back().get()});
        return items.back().get();
    }
    // The matches are indexes into the rows the filter last saw, so they mean something just as
    // long as `rows` has not been rearranged since.
    std::vector<std::string> shown(const ListFilter& f) const {
        std::vector<std::string> names;
        for (std::size_t i : f.matches())
            names.push_back(rows[i].text);
        return names;
    }
    using Names = std::vector<std::string>;

    TestEnv t;
    std::vector<std::unique_ptr<TTextClipItem>> items;
    std::vector<ViewRow> rows;
};

// Rows are passed to each call because widening has to bring back rows that an earlier key
// dropped.
TEST_F(ListFilterTest, TypingNarrowsAndBackspaceWidens) {
    add("alpha");
    add("alphabet");
    add("beta");
    add("Gamma Alps");
    ListFilter f;
    EXPECT_FALSE(f.active());

    ASSERT_TRUE(f.Type("a", rows));
    EXPECT_EQ(shown(f), (Names{"alpha", "alphabet", "beta", "Gamma Alps"}));
    // "beta" has no "al" and drops out; "Gamma Alps" stays because the case of A does not count.
    ASSERT_TRUE(f.Type("l", rows));
    EXPECT_EQ(shown(f), (Names{"alpha", "alphabet", "Gamma Alps"}));
    // Several characters may come in one call. They are appended as a whole, so two Backspaces
    // afterwards take "alpha" back to "alp".
    ASSERT_TRUE(f.Type("pha", rows));
    EXPECT_EQ(f.text(), "alpha");
    EXPECT_EQ(shown(f), (Names{"alpha", "alphabet"}));

    ASSERT_TRUE(f.Backspace(rows));
    ASSERT_TRUE(f.Backspace(rows));
    EXPECT_EQ(f.text(), "alp");
    EXPECT_EQ(shown(f), (Names{"alpha", "alphabet", "Gamma Alps"}));
    ASSERT_TRUE(f.Backspace(rows));
    ASSERT_TRUE(f.Backspace(rows));
    EXPECT_EQ(f.text(), "a");
    EXPECT_EQ(shown(f), (Names{"alpha", "alphabet", "beta", "Gamma Alps"}));
    // The last character removed ends the filter; one more Backspace has nothing to do.
    ASSERT_TRUE(f.Backspace(rows));
    EXPECT_FALSE(f.active());
    EXPECT_TRUE(f.matches().empty());
    EXPECT_FALSE(f.Backspace(rows));
}

TEST_F(ListFilterTest, BackspaceRemovesAWholeUtf8Character) {
    add("caf\xC3\xA9");
    add("cafe");
    ListFilter f;
    ASSERT_TRUE(f.Type("caf", rows));
    ASSERT_TRUE(f.Type("\xC3\xA9", rows));
    EXPECT_EQ(shown(f), Names{"caf\xC3\xA9"});
    // One press must remove both bytes of the last letter. Removing one would leave "caf\xC3",
    // which is not valid UTF-8 and would not match "cafe".
    ASSERT_TRUE(f.Backspace(rows));
    EXPECT_EQ(f.text(), "caf");
    EXPECT_EQ(shown(f), (Names{"caf\xC3\xA9", "cafe"}));
}

TEST_F(ListFilterTest, RefusedTextChangesNothing) {
    add("alpha");
    add("beta");
    ListFilter f;
    EXPECT_FALSE(f.Type(" ", rows));
    EXPECT_FALSE(f.active());
    ASSERT_TRUE(f.Type("b", rows));
    EXPECT_FALSE(f.Type("\t", rows));
    // Together with the "b" already typed this is one byte over the limit. The input is refused as
    // a whole, not cut to fit, so the filter keeps its text and rows.
    EXPECT_FALSE(f.Type(std::string(kFilterMaxBytes, 'e'), rows));
    EXPECT_EQ(f.text(), "b");
    EXPECT_EQ(shown(f), Names{"beta"});
}

TEST_F(ListFilterTest, RefilterMatchesChangedRowsAndBackspaceStillWidens) {
    add("red apple");
    ListFilter f;
    ASSERT_TRUE(f.Type("ap", rows));
    // "grape" contains "ap" and "plum" does not, so after the refill one of the two new rows
    // appears.
    add("grape");
    add("plum");
    f.Refilter(rows);
    EXPECT_EQ(shown(f), (Names{"red apple", "grape"}));
    // The filter is now "a", and the rows are matched anew: "grape" remains although it was not
    // there when "a" was first typed. Adding "pp" gives "app", which is in "red apple" alone.
    ASSERT_TRUE(f.Backspace(rows));
    EXPECT_EQ(shown(f), (Names{"red apple", "grape"}));
    ASSERT_TRUE(f.Type("pp", rows));
    EXPECT_EQ(shown(f), Names{"red apple"});
}

TEST_F(ListFilterTest, FileTextsAreSearchedInListsWithFewOfThem) {
    // "tail" comes after the filler, so finding it proves that the file was read.
    add("first line " + kFiller + " tail word");
    ListFilter f;
    ASSERT_TRUE(f.Type("tail", rows));
    EXPECT_TRUE(f.searchesFiles());
    EXPECT_EQ(shown(f).size(), 1u);

    // Past the number of file texts a keystroke may read, the files are left alone and the
    // texts in them match by their start only; the status line says so.
    while (rows.size() <= kFilterFileTexts)
        add("more " + kFiller);
    // The loop above left one file text more than the limit allows. This row has its whole text in
    // memory, so it is found even with the files left alone, while the first row's "tail" no
    // longer is.
    add("in memory tail");
    f.Refilter(rows);
    EXPECT_FALSE(f.searchesFiles());
    EXPECT_EQ(shown(f), Names{"in memory tail"});
    EXPECT_NE(f.Status(rows.size()).find("start only"), std::string::npos);
    // Starting again with a word from the start of the first row shows that file texts still match
    // by the part the item holds.
    f.Clear();
    ASSERT_TRUE(f.Type("first", rows));
    EXPECT_EQ(shown(f).size(), 1u);
}

TEST_F(ListFilterTest, FileTextsBeyondTheByteBudgetAreNotSearched) {
    // A single text larger than the byte budget is enough to turn the file search off, however few
    // file texts there are.
    add("big " + std::string(kFilterFileBytes, 'x') + " needle");
    EXPECT_FALSE(FilterSearchesFiles(rows));
    // Drops the rows alone; the big item stays in `items` but no longer counts, since the decision
    // is made from the rows.
    rows.clear();
    add("small " + kFiller + " needle");
    EXPECT_TRUE(FilterSearchesFiles(rows));
}

TEST_F(ListFilterTest, StatusShowsTheFilterAndTheCount) {
    add("alpha");
    add("beta");
    add("alps");
    ListFilter f;
    EXPECT_EQ(f.Status(rows.size()), "");
    ASSERT_TRUE(f.Type("al", rows));
    // The text as typed, then the matches out of the total the caller passes in: alpha and alps
    // contain "al", beta does not.
    EXPECT_EQ(f.Status(rows.size()), "Filter: al  (2 of 3)");
}

// The views with a filter typed into TextList or OthersList.
class FilteredViewsTest : public ::testing::Test {
protected:
    // The items go into the store first and the views are filled afterwards, because a view shows
    // what the store held when it was last filled.
    FilteredViewsTest() {
        store.makeDefault();
        for (const char* text : {"apple pie", "banana", "apple juice", "cherry", "pineapple"})
            addText(1, text);
        views.FillTextList();
        views.RebuildFormatCombo();
    }
    // Appends at the end of the category, so positions follow the order of the calls. The returned
    // pointer is for comparing; the store owns the item.
    TClipItem* addText(int node, const std::string& text) {
        auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", 1.0, 0);
        TClipItem* raw = item.get();
        store.page(TextPage).node(node).list.append(std::move(item));
        return raw;
    }
    TClipItem* addGeneral(int node, const std::string& format, const char* nickname) {
        const std::uint32_t number = clip.registerFormat(format);
        clip.offer({{number, bytesOf("data")}});
        auto item =
            TGeneralClipItem::CreateFromClipboard(t.env, clip, number, format, "c", "p", 1.0, 0);
        item->SetNickname(nickname);
        TClipItem* raw = item.get();
        store.page(OthersPage).node(node).list.append(std::move(item));
        return raw;
    }
    TClipItem* listItem(int page, std::size_t i) { return &store.page(page).node(1).list.item(i); }
    // Reads the rows as the view holds them, so a change in the store does not show here before
    // the list is filled again.
    std::vector<std::string> textRows() const {
        std::vector<std::string> names;
        for (const ViewRow& r : views.TextList)
            names.push_back(r.item->GetDisplayName());
        return names;
    }
    using Names = std::vector<std::string>;

    TestEnv t;
    FakeClipboard clip;
    ClipStore store;
    // Declared after the store it is built on, so it is destroyed before it.
    BrowserViews views{store};
};

TEST_F(FilteredViewsTest, FilteredRowsSelectTheirFirstMatchAndNameTheirItems) {
    ASSERT_TRUE(views.FilterType(TextPage, "a"));
    // The case is kept in the filter's text and ignored in the match: "aPP" finds "apple pie",
    // "apple juice" and "pineapple", the category's items 0, 2 and 4.
    ASSERT_TRUE(views.FilterType(TextPage, "PP"));
    EXPECT_EQ(textRows(), (Names{"apple pie", "apple juice", "pineapple"}));
    EXPECT_EQ(views.FilterPage(), TextPage);
    EXPECT_EQ(views.Filter().text(), "aPP");
    // The first match is selected, so Enter pastes it.
    EXPECT_EQ(views.TextListSelectedRow, 0);
    EXPECT_EQ(views.SelectedItem(), listItem(TextPage, 0));
    // Rows 1 and 2 show the category's items 2 and 4: selection, moves and drops go by the
    // item, never by the row number.
    views.TextListSelectedRow = 1;
    EXPECT_EQ(views.SelectedItem(), listItem(TextPage, 2));
    EXPECT_EQ(views.CategoryPosition(TextPage, 1), 2);
    EXPECT_EQ(views.CategoryPosition(TextPage, 2), 4);
    // There are three filtered rows, so row 3 has no item, although the category has an item at
    // position 3.
    EXPECT_EQ(views.CategoryPosition(TextPage, 3), -1);
    EXPECT_EQ(views.SelectRowForQuickView(TextPage, 2), listItem(TextPage, 4));
    EXPECT_TRUE(views.UpdateCommands(FocusedControl::TextList).bbPasteAllToApp);

    // Nothing matches: no row, and the item commands are off.
    ASSERT_TRUE(views.FilterType(TextPage, "x"));
    EXPECT_TRUE(views.TextList.empty());
    EXPECT_EQ(views.TextListSelectedRow, -1);
    EXPECT_EQ(views.SelectedItem(), nullptr);
    EXPECT_FALSE(views.UpdateCommands(FocusedControl::TextList).bbPasteAllToApp);

    // Backspace widens and selects the first match again.
    ASSERT_TRUE(views.FilterBackspace(TextPage));
    EXPECT_EQ(textRows().size(), 3u);
    EXPECT_EQ(views.TextListSelectedRow, 0);
    // Three presses remove "P", "p" and "a" of what is left. The last one ends the filter and
    // still returns true; the fourth finds no filter and returns false, so the key can be used
    // otherwise.
    ASSERT_TRUE(views.FilterBackspace(TextPage));
    ASSERT_TRUE(views.FilterBackspace(TextPage));
    EXPECT_TRUE(views.FilterBackspace(TextPage));
    EXPECT_EQ(views.FilterPage(), -1);
    EXPECT_EQ(textRows().size(), 5u);
    EXPECT_EQ(views.TextListSelectedRow, 0);
    EXPECT_FALSE(views.FilterBackspace(TextPage));
}

TEST_F(FilteredViewsTest, StatusLineShowsTheFilterElseTheOtherLine) {
    const std::string capture = "Cannot create file: No space left on device";
    EXPECT_EQ(views.StatusLine(capture), capture);
    EXPECT_EQ(views.StatusLine(""), "");
    ASSERT_TRUE(views.FilterType(TextPage, "apple"));
    // A filter takes the place of the other message while it is active. The message is the
    // caller's, so it shows again as soon as the filter ends.
    EXPECT_EQ(views.StatusLine(capture), "Filter: apple  (3 of 5)");
    views.ClearFilter();
    EXPECT_EQ(views.StatusLine(capture), capture);
}

TEST_F(FilteredViewsTest, OthersFilterWorksOnTheFormatFilteredRows) {
    TClipItem* logo = addGeneral(1, "HTML Format", "Logo page");
    addGeneral(1, "Rich Text Format", "Logo letter");
    TClipItem* menu = addGeneral(1, "HTML Format", "Menu");
    // The combo is built from the formats in the category, so it has to be rebuilt after the items
    // are added and before "HTML Format" is looked up.
    views.RebuildFormatCombo();
    const auto html = std::find(views.OtherFormatCombo.begin(), views.OtherFormatCombo.end(),
                                std::string("HTML Format"));
    ASSERT_NE(html, views.OtherFormatCombo.end());
    views.OtherFormatComboIndex = static_cast<int>(html - views.OtherFormatCombo.begin());
    views.FillOthersList();
    views.currentPage = OthersPage;

    ASSERT_TRUE(views.FilterType(OthersPage, "logo"));
    // "Logo letter" matches the typed text too, but the format chosen in the combo had already
    // left it out.
    ASSERT_EQ(views.OthersList.size(), 1u);
    EXPECT_EQ(views.SelectedItem(), logo);
    // The format column counts too.
    views.ClearFilter();
    ASSERT_TRUE(views.FilterType(OthersPage, "html"));
    EXPECT_EQ(views.OthersList.size(), 2u);
    // Row 1 is "Menu", which stands at position 2 because the hidden rich text item lies between
    // the two. The position takes both the combo and the typed filter into account.
    EXPECT_EQ(views.CategoryPosition(OthersPage, 1), 2);
    EXPECT_EQ(views.OthersList[1].item, menu);
    // A filter on one list ends the other list's.
    views.currentPage = TextPage;
    ASSERT_TRUE(views.FilterType(TextPage, "cherry"));
    EXPECT_EQ(views.FilterPage(), TextPage);
    // The Others list is back to the rows of the chosen format: ending the typed filter does not
    // reset the combo.
    EXPECT_EQ(views.OthersList.size(), 2u);
}

// Something that happens to the views while a filter is active, and whether the filter is over
// afterwards.
struct EndCase {
    const char* name;
    std::function<void(BrowserViews&)> event;
    bool ends;
};

// Takes the parameter through the interface class because FilteredViewsTest is already a test
// fixture; TestWithParam would bring in a second one.
class FilterEndCases : public FilteredViewsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FilterEndCases, EndsTheFilterOrKeepsIt) {
    const EndCase& c = GetParam();
    ASSERT_TRUE(views.FilterType(TextPage, "apple"));
    views.TextListSelectedRow = 1;  // "apple juice"
    c.event(views);
    if (c.ends) {
        EXPECT_EQ(views.FilterPage(), -1);
        EXPECT_FALSE(views.Filter().active());
        // The list must be filled again with all five rows, not merely marked as unfiltered.
        EXPECT_EQ(views.TextList.size(), 5u);
    } else {
        EXPECT_EQ(views.FilterPage(), TextPage);
        EXPECT_EQ(views.Filter().text(), "apple");
        EXPECT_EQ(textRows(), (Names{"apple pie", "apple juice", "pineapple"}));
    }
}

// Going elsewhere ends the filter: a category click on either page, a page change, a hidden
// window. Refilling the same list keeps it, as do a refused key and a key meant for a page that
// has no filter.
const EndCase kEndCases[] = {
    {"CategoryClick",
     [](BrowserViews& v) { v.OutLineClick(TextPage, FocusedControl::TextOutLine); }, true},
    {"OtherPagesCategoryClick",
     [](BrowserViews& v) { v.OutLineClick(BitmapsPage, FocusedControl::BitMapOutLine); }, true},
    {"PageChange", [](BrowserViews& v) { v.PageChanged(OthersPage); }, true},
    {"WindowHidden", [](BrowserViews& v) { v.WindowHidden(); }, true},
    {"CaptureRefill", [](BrowserViews& v) { v.FillTextList(); }, false},
    {"RefreshAfterAnOperation", [](BrowserViews& v) { v.RefreshLists(); }, false},
    {"FormatComboRebuilt", [](BrowserViews& v) { v.RebuildFormatCombo(); }, false},
    {"RefusedKey", [](BrowserViews& v) { v.FilterType(TextPage, " "); }, false},
    {"KeyOnAGrid", [](BrowserViews& v) { v.FilterType(BitmapsPage, "a"); }, false},
};
INSTANTIATE_TEST_SUITE_P(ListFilter, FilterEndCases, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FilteredViewsTest, EndingTheFilterKeepsTheSelectedItem) {
    ASSERT_TRUE(views.FilterType(TextPage, "apple"));
    views.TextListSelectedRow = 2;  // "pineapple", the category's fifth item
    // Returns the page whose filter it ended, or -1 when none was active, as the second call
    // shows. The selection follows the item: filtered row 2 is the category's item 4, so the
    // selected row becomes 4.
    EXPECT_EQ(views.ClearFilter(), TextPage);
    EXPECT_EQ(views.TextListSelectedRow, 4);
    EXPECT_EQ(views.SelectedItem(), listItem(TextPage, 4));
    EXPECT_EQ(views.ClearFilter(), -1);
}

TEST_F(FilteredViewsTest, RefillUnderAFilterShowsNewMatches) {
    ASSERT_TRUE(views.FilterType(TextPage, "apple"));
    // Goes to the end of the category, so after the refill it is the fourth matching row, behind
    // the three that were there.
    TClipItem* fresh = addText(1, "apple tart");
    views.FillTextList();
    EXPECT_EQ(textRows(), (Names{"apple pie", "apple juice", "pineapple", "apple tart"}));
    // A refill leaves no row selected, as without a filter.
    EXPECT_EQ(views.TextListSelectedRow, -1);
    // Selecting the new row checks that the rows were tied to their items again by the refill.
    views.TextListSelectedRow = 3;
    EXPECT_EQ(views.SelectedItem(), fresh);
}

}  // namespace
}  // namespace corvanta
