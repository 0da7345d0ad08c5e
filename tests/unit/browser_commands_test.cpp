// Which commands the main window enables, page by page: the item commands follow the
// page's selection, Find works on the Text page only, the Others page cannot edit, print or
// view, and the category commands need a focused outline.
#include <gtest/gtest.h>

#include <algorithm>

#include "browser/commands.h"

namespace corvanta {
namespace {

using Names = std::vector<std::string>;

// Turns the flags into a sorted list of the names that are on, so a failed comparison prints
// command names instead of a row of booleans. The table is kept by hand: a flag of CommandStates
// that is not listed here goes unnoticed by both tests.
Names enabled(const CommandStates& s) {
    const std::pair<const char*, bool> all[] = {
        {"bbZoom", s.bbZoom},
        {"bbPrint", s.bbPrint},
        {"bbInfo", s.bbInfo},
        {"bbNickname", s.bbNickname},
        {"bbViewClipBoard", s.bbViewClipBoard},
        {"bbPasteAllToApp", s.bbPasteAllToApp},
        {"bbPasteOnly", s.bbPasteOnly},
        {"bbSaveItem", s.bbSaveItem},
        {"bbDelete", s.bbDelete},
        {"bbFind", s.bbFind},
        {"bbFindNext", s.bbFindNext},
        {"mNickname", s.mNickname},
        {"mEditItem", s.mEditItem},
        {"mViewClipboard", s.mViewClipboard},
        {"mPasteAllToApp", s.mPasteAllToApp},
        {"mPasteOnly", s.mPasteOnly},
        {"mDelete", s.mDelete},
        {"mDelThis", s.mDelThis},
        {"mDelOther", s.mDelOther},
        {"mSaveItem", s.mSaveItem},
        {"mPrint", s.mPrint},
        {"mInfo", s.mInfo},
        {"mFind", s.mFind},
        {"mFindNext", s.mFindNext},
        {"mClearCategoryThis", s.mClearCategoryThis},
        {"mClearCategoryAll", s.mClearCategoryAll},
        {"mDeleteCategory", s.mDeleteCategory},
    };
    Names names;
    for (const auto& [name, on] : all) {
        if (on)
            names.push_back(name);
    }
    // The table order differs from the order of the expected lists, so both sides are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Merges the groups and sorts the result to match enabled(). Duplicates are kept, so groups that
// share a name would list it twice and could not equal the enabled set, which holds each name
// once. Called with one group it only sorts.
Names join(std::initializer_list<Names> groups) {
    Names all;
    for (const Names& g : groups)
        all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    return all;
}

// The item commands with the menu items that follow them.
const Names kItem = {"bbZoom",          "bbPrint",         "bbInfo",      "bbNickname",
                     "bbViewClipBoard", "bbPasteAllToApp", "bbPasteOnly", "bbSaveItem",
                     "bbDelete",        "mNickname",       "mEditItem",   "mViewClipboard",
                     "mPasteAllToApp",  "mPasteOnly",      "mDelete",     "mDelThis",
                     "mDelOther",       "mSaveItem",       "mPrint",      "mInfo"};
// The same without edit, print and the clipboard viewer.
const Names kGeneralItem = {"bbInfo",     "bbNickname", "bbPasteAllToApp", "bbPasteOnly",
                            "bbSaveItem", "bbDelete",   "mNickname",       "mPasteAllToApp",
                            "mPasteOnly", "mDelete",    "mDelThis",        "mDelOther",
                            "mSaveItem",  "mInfo"};
// Toolbar button and menu item are separate flags, so both names are expected wherever Find is on.
const Names kFind = {"bbFind", "mFind"};
const Names kFindNext = {"bbFindNext", "mFindNext"};
const Names kClear = {"mClearCategoryThis", "mClearCategoryAll"};
const Names kDeleteCategory = {"mDeleteCategory"};

// Starts from default inputs and lets the case change only what matters to it. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
CommandInputs with(void (*set)(CommandInputs&)) {
    CommandInputs in;
    set(in);
    return in;
}

// Each case compares the complete set of enabled names, so a command that is wrongly on fails the
// test just as one that is missing does.
TEST(BrowserCommands, EnablingByPage) {
    struct Case {
        const char* name;
        int page;
        CommandInputs in;
        // May be written in any order, because the loop below sorts it through join().
        Names on;
    };
    const Case cases[] = {
        {"text: nothing selected, no Find yet", 0, {}, kFind},
        {"text: Find Next after a Find", 0, with([](CommandInputs& in) { in.LastFindText = "x"; }),
         join({kFind, kFindNext})},
        {"text: a row selected", 0, with([](CommandInputs& in) { in.TextListHasSelection = true; }),
         join({kItem, kFind})},
        {"text: a row selected after a Find", 0, with([](CommandInputs& in) {
             in.TextListHasSelection = true;
             in.LastFindText = "x";
         }),
         join({kItem, kFind, kFindNext})},
        // Bitmaps and Metafiles: the focused cell must hold an item; never Find.
        {"bitmaps: last cell holding an item", 1, with([](CommandInputs& in) {
             // The pair is the focused cell's index and the number of items. Index 4 of 5 items is
             // the last filled cell, so the item commands are on.
             in.BitMapGrid = {4, 5};
             // On the Text page this text and the selection below would turn on Find, Find Next
             // and the item commands. Here the cell alone decides, and Find stays off.
             in.LastFindText = "x";
             in.TextListHasSelection = true;
         }),
         kItem},
        {"bitmaps: cell after the last item",
         1,
         with([](CommandInputs& in) {
             // Indexes start at 0, so with 5 items index 5 is the first cell without one.
             in.BitMapGrid = {5, 5};
         }),
         {}},
        {"bitmaps: empty category",
         1,
         with([](CommandInputs& in) {
             // A grid without items still has a focused cell 0, which must not count as a
             // selection.
             in.BitMapGrid = {0, 0};
         }),
         {}},
        {"bitmaps: the metafile grid does not count",
         1,
         with([](CommandInputs& in) {
             in.BitMapGrid = {3, 2};
             // Cell 0 of 9 items would enable the item commands if page 1 read this grid. Its own
             // grid has index 3 with 2 items, so nothing is on.
             in.MetaFileGrid = {0, 9};
         }),
         {}},
        {"metafiles: first cell holding an item", 2, with([](CommandInputs& in) {
             in.MetaFileGrid = {0, 1};
             // The reverse check: this grid has no items, so the commands expected here can only
             // come from the metafile grid.
             in.BitMapGrid = {7, 0};
         }),
         kItem},
        {"metafiles: focused cell empty",
         2,
         with([](CommandInputs& in) {
             in.MetaFileGrid = {3, 3};
             in.BitMapGrid = {0, 9};
         }),
         {}},
        // Others: no edit, print, viewer or Find, whatever else is selected.
        {"others: a row selected", 3, with([](CommandInputs& in) {
             in.OthersListHasSelection = true;
             in.LastFindText = "x";
         }),
         kGeneralItem},
        {"others: nothing selected",
         3,
         with([](CommandInputs& in) {
             // A selection left on the Text page must not enable anything on page 3, which follows
             // OthersListHasSelection.
             in.TextListHasSelection = true;
             in.LastFindText = "x";
         }),
         {}},
        {"no such page",
         4,
         with([](CommandInputs& in) {
             // Both list selections and a search text are set, so an unknown page that fell
             // through to another page's rule would show up.
             in.TextListHasSelection = true;
             in.OthersListHasSelection = true;
             in.LastFindText = "x";
         }),
         {}},
        {"negative page", -1, with([](CommandInputs& in) { in.TextListHasSelection = true; }), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabled(UpdatePageCommands(c.page, c.in)), join({c.on})) << c.name;
    }
}

TEST(BrowserCommands, CategoryCommandsNeedAFocusedOutline) {
    struct Case {
        const char* name;
        bool focused;
        // 0 means no node, 1 is the Active List, and 2 and above are categories.
        int node;
        Names on;
    };
    const Case cases[] = {
        {"no node selected", true, 0, {}},
        // The Active List can be cleared but not deleted.
        {"Active List", true, 1, kClear},
        {"a category", true, 2, join({kClear, kDeleteCategory})},
        {"a later category", true, 7, join({kClear, kDeleteCategory})},
        {"focus elsewhere", false, 3, {}},
    };
    for (const Case& c : cases) {
        // The outline rule must hold on all four pages, so each case runs once per page.
        for (int page = 0; page < 4; ++page) {
            CommandInputs in;
            in.OutlineFocused = c.focused;
            in.OutlineSelectedNode = c.node;
            // The inputs select no item, so the page itself adds nothing except Find on page 0,
            // which needs no selection.
            const Names pageOnly = page == 0 ? kFind : Names{};
            EXPECT_EQ(enabled(UpdatePageCommands(page, in)), join({pageOnly, c.on}))
                << c.name << " on page " << page;
        }
    }
}

}  // namespace
}  // namespace corvanta
