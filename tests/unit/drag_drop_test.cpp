// Drag and drop in the browser over a store of real item files: reorders of TextList, the
// grids and a filtered OthersList, Ctrl and Shift merges, moves onto a category node, and the
// drops that are refused; each change journaled, the index marked changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browser/drag_drop.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;

constexpr double kNow = 739100.5;  // the clock: later than every capture below

// Texts a, b, c in the Active List (a also captured as the bitmap A), bitmaps A, p, q, and
// other formats g1 (RTF), h1 (HTML), g2 (RTF); a category "Work" on every page.
struct DropFixture {
    testing::TestEnv t;
    testing::FakeClipboard clip;
    // Members are built in the order they are declared, and views, changes and drag are handed
    // references to the ones above them. Keep store, views, state and journal ahead of their users
    // when adding a member.
    ClipStore store;
    BrowserViews views{store};
    ShellState state;
    testing::RecordingJournal journal;
    int shortcutRebuilds = 0;
    // The first callback only counts its calls, which lets the merge tests tell whether a change
    // made the shortcuts be rebuilt.
    StoreChanges changes{store, state, &journal, [this] { ++shortcutRebuilds; }, [] {}};
    BrowserDragDrop drag{store, views};
    // Two keys for one tag: the pointer names items still in the store, while the number names
    // items in journal records, which may have been deleted by the time the record is read.
    std::map<const TClipItem*, std::string> tagOf;
    std::map<std::int32_t, std::string> tagOfNumber;

    // Text a and bitmap A share the capture time 739000.1, and the Shift merge cases depend on
    // that; the other times all differ. The order of the calls is the order of the items in each
    // list.
    DropFixture() {
        t.clock.set(kNow);
        store.makeDefault();
        store.addCategory("Work");
        addText("a", "red apple", 739000.1);
        addText("b", "blue", 739000.2);
        addText("c", "green apple", 739000.3);
        addPicture("A", 739000.1);
        addPicture("p", 739000.4);
        addPicture("q", 739000.5);
        addGeneral("g1", "Rich Text Format", 739000.6);
        addGeneral("h1", "HTML Format", 739000.7);
        addGeneral("g2", "Rich Text Format", 739000.8);
        // The views are filled once, after the items are in. A test that adds an item later has to
        // fill its list again before it can address the new row.
        views.RebuildFormatCombo();
        views.RefreshLists();
    }

    // Both tags are noted before the move, since item is null afterwards. The item goes to the end
    // of node 1, the Active List of its page.
    void keep(int page, const std::string& tag, std::unique_ptr<TClipItem> item) {
        tagOf[item.get()] = tag;
        tagOfNumber[item->ItemNumber] = tag;
        store.page(page).node(1).list.append(std::move(item));
    }
    // The block handed over ends in a zero byte, which is not part of the text that textOf later
    // reads back.
    void addText(const std::string& tag, const std::string& text, double time) {
        keep(TextPage, tag, TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", time, 0));
    }
    // The picture is captured through the fake clipboard, and the tag in its bytes makes each
    // picture's content different.
    void addPicture(const std::string& tag, double time) {
        clip.offer({{kFormatBitmap, bytesOf("picture " + tag)}});
        keep(BitmapsPage, tag,
             TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", time, 1,
                                                   PictureKind::Bitmap));
    }
    void addGeneral(const std::string& tag, const std::string& format, double time) {
        const std::uint32_t number = clip.registerFormat(format);
        clip.offer({{number, bytesOf("data " + tag)}});
        keep(OthersPage, tag,
             TGeneralClipItem::CreateFromClipboard(t.env, clip, number, format, "c", "p", time, 2));
    }
    // Selects the format by its name and refills the list, after which rows and list positions
    // differ: with "Rich Text Format" the rows are g1, g2 while the list holds g1, h1, g2. A name
    // not in the combo leaves the previous choice in force.
    void filterOthers(const std::string& format) {
        for (std::size_t i = 0; i < views.OtherFormatCombo.size(); ++i) {
            if (views.OtherFormatCombo[i] == format)
                views.OtherFormatComboIndex = static_cast<int>(i);
        }
        views.FillOthersList();
    }

    // Every item as "page/node:tag tag", in page and node order.
    std::string everything() const {
        // Empty lists are left out, so "Work" appears only once something has been dropped there:
        // moving b to it turns "0/1:a,b,c" into "0/1:a,c 0/2:b". An item without a tag makes at()
        // throw.
        std::string s;
        for (int page = 0; page < kPageCount; ++page) {
            for (int node = 1; node <= store.page(page).count(); ++node) {
                const TClipStringList& list = store.page(page).node(node).list;
                if (list.empty())
                    continue;
                s += (s.empty() ? "" : " ") + std::to_string(page) + "/" + std::to_string(node) +
                     ":";
                for (std::size_t i = 0; i < list.size(); ++i)
                    s += (i ? "," : "") + tagOf.at(&list.item(i));
            }
        }
        return s;
    }
    // The journal's records with item numbers shown as tags.
    std::vector<std::string> records() const {
        // Keeps each record up to and including the '#' and swaps the number after it for its tag,
        // so "removed 0/1 #" followed by a's number reads "removed 0/1 #a". Expected records then
        // do not depend on how items are numbered.
        std::vector<std::string> out;
        for (const std::string& r : journal.records) {
            const std::size_t hash = r.find('#');
            out.push_back(r.substr(0, hash + 1) + tagOfNumber.at(std::stoi(r.substr(hash + 1))));
        }
        return out;
    }
    // Searches by tag because the map is keyed by item. The cast away from const is there because
    // the map holds const pointers and GetText is called through a non-const one. An unknown tag
    // gives "?".
    std::string textOf(const std::string& tag) {
        for (auto& [item, name] : tagOf) {
            if (name == tag)
                return const_cast<TTextClipItem*>(dynamic_cast<const TTextClipItem*>(item))
                    ->GetText()
                    .c_str();
        }
        return "?";
    }
    // The tags of the rows shown on a list page.
    std::string rows(int page) const {
        // Reads the view's rows and not the store, so an active filter shows here: after typing
        // "apple" the text rows are a,c. Any page other than TextPage is read from OthersList.
        std::string s;
        for (const ViewRow& r : page == TextPage ? views.TextList : views.OthersList)
            s += (s.empty() ? "" : ",") + tagOf.at(r.item);
        return s;
    }
};

// The starting store as everything() prints it, and what a refused drop must leave behind.
constexpr const char* kUnchanged = "0/1:a,b,c 1/1:A,p,q 3/1:g1,h1,g2";

// One drag from press to drop with its full outcome. An empty records list marks a refused drop,
// and the test derives the expected return value and index flag from it.
struct DropCase {
    const char* name;
    // Picks up and drops; returns what the drop returned.
    std::function<bool(DropFixture&)> drop;
    const char* store;  // everything() afterwards
    std::vector<std::string> records;
    int selectedRow = -1;    // on the page dropped on: TextList or OthersList, -1 none expected
    const char* shown = "";  // the rows of that list afterwards ("": not checked)
};

class Drops : public ::testing::TestWithParam<DropCase> {};

// Return value, journal and index mark have to agree: a refused drop returns false, writes no
// record and leaves the index unmarked, while an accepted one does all three.
TEST_P(Drops, ChangeTheStoreAsTheDropSays) {
    const DropCase& c = GetParam();
    DropFixture f;
    const bool changed = c.drop(f);
    EXPECT_EQ(f.everything(), c.store);
    EXPECT_EQ(f.records(), c.records);
    EXPECT_EQ(changed, !c.records.empty());
    EXPECT_EQ(f.state.IndexChanged, changed);
    const int page = f.views.currentPage;
    // Selection is compared only after a change on the text or others page. The default -1 is
    // compared too, so a move from these pages onto a category node must leave no row selected,
    // while the grid cases have no selection checked.
    if (changed && (page == TextPage || page == OthersPage)) {
        EXPECT_EQ(page == TextPage ? f.views.TextListSelectedRow : f.views.OthersListSelectedRow,
                  c.selectedRow);
        if (*c.shown) {
            EXPECT_EQ(f.rows(page), c.shown);
        }
    }
    // The drop ended the drag.
    EXPECT_EQ(f.drag.TextDragIndex, -1);
    // All three indexes are checked whichever list the drag began in, so a drop cannot leave
    // another list's drag behind.
    EXPECT_EQ(f.drag.GridDragIndex, -1);
    EXPECT_EQ(f.drag.OthersDragIndex, -1);
}

DropKeys plain() {
    return {};
}
// The first flag is Ctrl and the second is Shift, so {true, true} in the cases below holds both
// keys.
DropKeys ctrl() {
    return {true, false};
}
DropKeys shift() {
    return {false, true};
}

// A press that picks nothing up ends the chain here with false and the drop is not tried, which is
// how pressing on row 5 of three becomes a refusal.
bool textDrop(DropFixture& f, int from, int onto, DropKeys keys) {
    f.views.currentPage = TextPage;
    return f.drag.TextListMouseDown(from) && f.drag.TextListDragDrop(f.changes, onto, keys);
}
bool gridDrop(DropFixture& f, int from, int onto) {
    f.views.currentPage = BitmapsPage;
    return f.drag.GridMouseDown(BitmapsPage, from) &&
           f.drag.GridDragDrop(f.changes, BitmapsPage, onto);
}
// Both positions are rows of the filtered list, not places in the store: row 1 is g2, which stands
// at index 2 of its list. The filter has to be set before the press for that reason.
bool othersDrop(DropFixture& f, int from, int onto) {
    f.views.currentPage = OthersPage;
    f.filterOthers("Rich Text Format");
    return f.drag.OthersListMouseDown(from) && f.drag.OthersListDragDrop(f.changes, onto);
}
// Here from is a row or cell of the given page, and node counts from 1, as in everything(): 1 is
// the Active List, 2 is "Work" and 3 is already past the end.
bool outlineDrop(DropFixture& f, int page, int from, int node) {
    f.views.currentPage = page;
    bool picked = false;
    // Each kind of list has its own press method, but all of them end in the same drop on the
    // outline. On the others page the comma expression sets the filter first and yields the result
    // of the press.
    if (page == TextPage)
        picked = f.drag.TextListMouseDown(from);
    else if (page == OthersPage)
        picked = (f.filterOthers("Rich Text Format"), f.drag.OthersListMouseDown(from));
    else
        picked = f.drag.GridMouseDown(page, from);
    return picked && f.drag.OutLineDragDrop(f.changes, node);
}

std::vector<DropCase> dropCases() {
    // A reorder is journaled as a removal and an insertion, with the index counted after the
    // removal: taking a out of a,b,c leaves b,c, and inserting at 2 gives b,c,a. A merge journals
    // the target as changed. With Shift the dragged text and the bitmap captured with it are
    // removed as well, so target c moves up from row 2 to row 1 and is selected there.
    return {
        {"PlainReorderZeroOntoTwo",
         [](DropFixture& f) { return textDrop(f, 0, 2, plain()); },
         "0/1:b,c,a 1/1:A,p,q 3/1:g1,h1,g2",
         {"removed 0/1 #a", "inserted 0/1@2 #a"},
         2,
         "b,c,a"},
        {"PlainReorderTwoOntoZero",
         [](DropFixture& f) { return textDrop(f, 2, 0, plain()); },
         "0/1:c,a,b 1/1:A,p,q 3/1:g1,h1,g2",
         {"removed 0/1 #c", "inserted 0/1@0 #c"},
         0},
        {"CtrlMergeAppendsAndKeepsTheDraggedText",
         [](DropFixture& f) { return textDrop(f, 0, 2, ctrl()); },
         kUnchanged,
         {"changed 0/1 #c"},
         2},
        {"ShiftMergeDeletesTheDraggedClipOnEveryPage",
         [](DropFixture& f) { return textDrop(f, 0, 2, shift()); },
         "0/1:b,c 1/1:p,q 3/1:g1,h1,g2",
         {"changed 0/1 #c", "removed 0/1 #a", "removed 1/1 #A"},
         1},
        {"CtrlShiftMergeIsAShiftMerge",
         [](DropFixture& f) {
             // Dragging c onto b with both keys removes c, just as Shift alone would; Ctrl does
             // not save the dragged clip.
             return textDrop(f, 2, 1, {true, true});
         },
         "0/1:a,b 1/1:A,p,q 3/1:g1,h1,g2",
         {"changed 0/1 #b", "removed 0/1 #c"},
         1},
        {"TextOnThePickedRowIsRefused",
         [](DropFixture& f) { return textDrop(f, 1, 1, ctrl()); },
         kUnchanged,
         {}},
        {"TextOutsideTheRowsIsRefused",
         [](DropFixture& f) { return textDrop(f, 0, -1, plain()); },
         kUnchanged,
         {}},
        {"TextPressOnNoRowPicksNothingUp",
         [](DropFixture& f) { return textDrop(f, 5, 0, plain()); },
         kUnchanged,
         {}},
        {"TypedFilterReordersByIdentity",
         [](DropFixture& f) {
             f.views.currentPage = TextPage;
             // The filter matches "red apple" and "green apple" and hides b, so row 1 is no longer
             // index 1 of the list.
             f.views.FilterType(TextPage, "apple");  // rows a, c
             // Row 0 onto row 1 is a onto c. Since c stands at index 2, a is inserted at 2 and the
             // list becomes b,c,a, shown as c,a with row 1 selected. Taking the row number for a
             // list index would have landed on b.
             return textDrop(f, 0, 1, plain());
         },
         "0/1:b,c,a 1/1:A,p,q 3/1:g1,h1,g2",
         {"removed 0/1 #a", "inserted 0/1@2 #a"},
         1,
         "c,a"},
        {"GridReorder",
         [](DropFixture& f) { return gridDrop(f, 0, 2); },
         "0/1:a,b,c 1/1:p,q,A 3/1:g1,h1,g2",
         {"removed 1/1 #A", "inserted 1/1@2 #A"}},
        {"GridOntoAnEmptyCellIsRefused",
         [](DropFixture& f) { return gridDrop(f, 0, 4); },
         kUnchanged,
         {}},
        {"GridOutsideEveryCellIsRefused",
         [](DropFixture& f) { return gridDrop(f, 1, -1); },
         kUnchanged,
         {}},
        {"GridOntoThePickedCellIsRefused",
         [](DropFixture& f) { return gridDrop(f, 1, 1); },
         kUnchanged,
         {}},
        {"GridPressOnAnEmptyCellPicksNothingUp",
         [](DropFixture& f) { return gridDrop(f, 3, 0); },
         kUnchanged,
         {}},
        {"FilteredOthersReorderLandsWhereTheOtherItemWas",
         [](DropFixture& f) { return othersDrop(f, 0, 1); },
         "0/1:a,b,c 1/1:A,p,q 3/1:h1,g2,g1",
         {"removed 3/1 #g1", "inserted 3/1@2 #g1"},
         1,
         "g2,g1"},
        {"FilteredOthersOntoThePickedRowIsRefused",
         [](DropFixture& f) { return othersDrop(f, 1, 1); },
         kUnchanged,
         {}},
        {"FilteredOthersOntoACategoryMovesThatItem",
         [](DropFixture& f) { return outlineDrop(f, OthersPage, 1, 2); },
         "0/1:a,b,c 1/1:A,p,q 3/1:g1,h1 3/2:g2",
         {"removed 3/1 #g2", "inserted 3/2@0 #g2"}},
        {"TextOntoACategory",
         [](DropFixture& f) { return outlineDrop(f, TextPage, 1, 2); },
         "0/1:a,c 0/2:b 1/1:A,p,q 3/1:g1,h1,g2",
         {"removed 0/1 #b", "inserted 0/2@0 #b"}},
        {"TextOntoItsOwnCategoryGoesToItsEnd",
         [](DropFixture& f) { return outlineDrop(f, TextPage, 0, 1); },
         "0/1:b,c,a 1/1:A,p,q 3/1:g1,h1,g2",
         {"removed 0/1 #a", "inserted 0/1@2 #a"}},
        {"ThumbnailOntoACategory",
         [](DropFixture& f) { return outlineDrop(f, BitmapsPage, 2, 2); },
         "0/1:a,b,c 1/1:A,p 1/2:q 3/1:g1,h1,g2",
         {"removed 1/1 #q", "inserted 1/2@0 #q"}},
        {"OutlineOffEveryNodeIsRefused",
         [](DropFixture& f) { return outlineDrop(f, TextPage, 0, 0); },
         kUnchanged,
         {}},
        {"OutlineBeyondTheLastNodeIsRefused",
         [](DropFixture& f) { return outlineDrop(f, TextPage, 0, 3); },
         kUnchanged,
         {}},
        {"OutlineWithNothingPickedUpIsRefused",
         [](DropFixture& f) {
             f.views.currentPage = TextPage;
             // The result of the press is ignored on purpose: outlineDrop would stop here, and
             // this case needs the drop itself to refuse when no drag is under way.
             f.drag.TextListMouseDown(-1);
             return f.drag.OutLineDragDrop(f.changes, 2);
         },
         kUnchanged,
         {}},
    };
}

// The case name becomes part of the test name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates; hence the joined words.
INSTANTIATE_TEST_SUITE_P(DragDrop, Drops, ::testing::ValuesIn(dropCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DragDrop, CtrlMergeAppendsTheDraggedTextAndGivesTheTargetTheCurrentTime) {
    DropFixture f;
    ASSERT_TRUE(textDrop(f, 0, 2, ctrl()));
    // The dragged text is appended with nothing in between: "green apple" and "red apple" run
    // together.
    EXPECT_EQ(f.textOf("c"), "green applered apple");
    EXPECT_EQ(f.textOf("a"), "red apple");
    // The target takes the time of the merge from the fixture's clock, not its old 739000.3.
    EXPECT_EQ(f.views.TextList[2].item->CaptureTime, kNow);
    EXPECT_EQ(f.views.TextList[2].item->ProgramName, "Merged Item");
    // No clip is removed by a Ctrl merge, so the shortcuts need no rebuild.
    EXPECT_EQ(f.shortcutRebuilds, 0);
}

TEST(DragDrop, ShiftMergeRemovesTheClipsFilesAndFreesItsShortcut) {
    DropFixture f;
    // These references are good only until the drop, which removes both items; everything needed
    // afterwards is copied or checked before it.
    TClipItem& a = *f.views.TextList[0].item;
    TClipItem& bitmap = f.store.activeList(BitmapsPage).item(0);
    const std::string bitmapFile = *dynamic_cast<TPictureClipItem&>(bitmap).FileName;
    // A precondition of the test: the equal capture time marks text and bitmap as one clip. If the
    // fixture's times drifted apart, this line would fail before the drop is blamed.
    ASSERT_EQ(bitmap.CaptureTime, a.CaptureTime);
    ASSERT_TRUE(std::filesystem::exists(bitmapFile));
    ASSERT_TRUE(textDrop(f, 0, 2, shift()));
    EXPECT_EQ(f.textOf("c"), "green applered apple");
    EXPECT_FALSE(std::filesystem::exists(bitmapFile));
    // One rebuild covers the whole drop, although two items, the text and its bitmap, were
    // removed.
    EXPECT_EQ(f.shortcutRebuilds, 1);
}

TEST(DragDrop, MergeOfATextThatCannotBeReadChangesNothing) {
    DropFixture f;
    // A long text lives in its file; the file is gone.
    f.addText("long", std::string(3000, 'x'), 739000.9);
    // The item was added after the fixture filled its views, so without this call there would be
    // no row 3 to pick up.
    f.views.FillTextList();
    auto& item = dynamic_cast<TTextClipItem&>(*f.views.TextList[3].item);
    // Guards the set-up: if a text of this length were kept in memory, deleting the file would not
    // make the read fail.
    ASSERT_TRUE(item.FileName);
    std::filesystem::remove(*item.FileName);
    f.views.currentPage = TextPage;
    ASSERT_TRUE(f.drag.TextListMouseDown(3));
    // Shift is the harder case, since it changes the target and removes the source. The failed
    // read has to come before either, so target a keeps its text, "long" stays in the list, and
    // neither journal nor index mark is touched.
    EXPECT_THROW(f.drag.TextListDragDrop(f.changes, 0, shift()), FileError);
    EXPECT_EQ(f.everything(), "0/1:a,b,c,long 1/1:A,p,q 3/1:g1,h1,g2");
    EXPECT_EQ(f.textOf("a"), "red apple");
    EXPECT_TRUE(f.journal.records.empty());
    EXPECT_FALSE(f.state.IndexChanged);
}

// What each point accepts while dragging, and the cursor shown there.
struct OverCase {
    // The function performs the press and asks for the cursor without dropping, so the case
    // compares only the answer.
    const char* name;
    std::function<DragCursor(DropFixture&)> over;
    DragCursor cursor;
};

class DragOver : public ::testing::TestWithParam<OverCase> {};

TEST_P(DragOver, ShowsTheCursorOfWhatADropWouldDo) {
    DropFixture f;
    EXPECT_EQ(GetParam().over(f), GetParam().cursor);
}

// Picks up row 0, text a, so rows 1 and 2 are valid targets and row 3 is the first one past the
// end.
DragCursor overText(DropFixture& f, int row, DropKeys keys) {
    f.views.currentPage = TextPage;
    f.drag.TextListMouseDown(0);
    return f.drag.TextListDragOver(row, keys);
}

std::vector<OverCase> overCases() {
    return {
        {"TextRowPlain", [](DropFixture& f) { return overText(f, 1, plain()); }, DragCursor::Drag},
        {"TextRowCtrlMergeCopies", [](DropFixture& f) { return overText(f, 1, ctrl()); },
         DragCursor::MergeCopy},
        {"TextRowShiftMergeMoves", [](DropFixture& f) { return overText(f, 2, shift()); },
         DragCursor::MergeMove},
        {"TextRowShiftIsTestedFirst",
         [](DropFixture& f) {
             // Both keys show the move cursor, which agrees with the drop: Ctrl and Shift together
             // remove the dragged clip.
             return overText(f, 2, {true, true});
         },
         DragCursor::MergeMove},
        {"TextOffTheRows", [](DropFixture& f) { return overText(f, 3, ctrl()); },
         DragCursor::Refused},
        {"TextWithNothingPickedUp",
         [](DropFixture& f) { return f.drag.TextListDragOver(1, plain()); }, DragCursor::Refused},
        {"GridFilledCell",
         [](DropFixture& f) {
             f.drag.GridMouseDown(BitmapsPage, 0);
             return f.drag.GridDragOver(BitmapsPage, 2);
         },
         DragCursor::Drag},
        {"GridEmptyCell",
         [](DropFixture& f) {
             f.drag.GridMouseDown(BitmapsPage, 0);
             // Three bitmaps fill cells 0 to 2, so cell 3 is the first empty one.
             return f.drag.GridDragOver(BitmapsPage, 3);
         },
         DragCursor::Refused},
        {"GridThePickedCell",
         [](DropFixture& f) {
             f.drag.GridMouseDown(BitmapsPage, 0);
             // The cell is filled but is the one picked up, and dropping it there would change
             // nothing.
             return f.drag.GridDragOver(BitmapsPage, 0);
         },
         DragCursor::Refused},
        {"OthersRow",
         [](DropFixture& f) {
             // No filter is chosen here, so all three items are rows and row 2 is g2.
             f.drag.OthersListMouseDown(2);
             return f.drag.OthersListDragOver(0);
         },
         DragCursor::Drag},
        {"OutlineNode",
         [](DropFixture& f) {
             f.drag.OthersListMouseDown(2);
             return f.drag.OutLineDragOver(2);
         },
         DragCursor::Drag},
        {"OutlineOffTheNodes",
         [](DropFixture& f) {
             f.drag.OthersListMouseDown(2);
             // Nodes count from 1, so 0 stands for a point that is on no node.
             return f.drag.OutLineDragOver(0);
         },
         DragCursor::Refused},
        {"OutlineAfterTheDragEnded",
         [](DropFixture& f) {
             f.drag.TextListMouseDown(1);
             f.drag.EndDrag();
             // Node 1 exists, so the refusal comes from EndDrag having dropped the picked row.
             return f.drag.OutLineDragOver(1);
         },
         DragCursor::Refused},
        {"ItemNoLongerInItsCategory",
         [](DropFixture& f) {
             f.drag.TextListMouseDown(0);
             // Takes the item out of the store behind the drag's back, without refreshing the
             // views. Node 2 is a valid target, so the refusal has to come from the item no longer
             // being in its list.
             f.store.activeList(TextPage).discardAt(0);
             return f.drag.OutLineDragOver(2);
         },
         DragCursor::Refused},
    };
}

INSTANTIATE_TEST_SUITE_P(DragDrop, DragOver, ::testing::ValuesIn(overCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta
