// The browser's item and category commands over a store of real item files: the three
// delete modes, adding, deleting and clearing categories on all four pages, Find and Find
// Next over the Text page, Save to File and View Using Clipboard Viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/category_operations.h"
#include "browser/find.h"
#include "browser/item_export.h"
#include "browser/item_operations.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::RecordingJournal;
using testing::ScriptedMessages;
using testing::TestEnv;

// Items stored with this same time count as the formats of one clip, which is how a delete on one
// page finds the others. The fraction .25 is exact in a double, so comparing times for equality is
// reliable here.
constexpr double kClipTime = 739000.25;

// The tags named in an "everything()" text: "0/1:a b 1/2:c" holds a, b and c.
std::set<std::string> tagsIn(const std::string& remaining) {
    std::set<std::string> tags;
    std::size_t at = 0;
    while (at < remaining.size()) {
        std::size_t end = remaining.find(' ', at);
        // The last token has no space after it, so it runs to the end of the text. Then at becomes
        // size + 1 and the loop stops.
        if (end == std::string::npos)
            end = remaining.size();
        std::string token = remaining.substr(at, end - at);
        // The first tag of a group alone carries a "page/node:" prefix. "0/1:a b 1/2:c" splits
        // into "0/1:a", "b" and "1/2:c", and cutting at the colon leaves a, b and c. A tag must
        // therefore contain neither a space nor a colon.
        if (const std::size_t colon = token.find(':'); colon != std::string::npos)
            token = token.substr(colon + 1);
        if (!token.empty())
            tags.insert(token);
        at = end + 1;
    }
    return tags;
}
// Shares the whole part 739000 with kClipTime and differs in the fraction, so a delete that
// matched clips by the whole part would also take t2 and b2 and fail the cases.
constexpr double kOtherTime = 739000.75;

// A store with the pages' items named by a short tag; files are real, in a temporary folder.
class StoreFixture {
public:
    // The default store already has the Active List as node 1 on each page, which is why tests use
    // node 1 without adding it and the first added category becomes node 2.
    StoreFixture() { store.makeDefault(); }

    // The store owns the item; the returned pointer is for lookups and dangles once the item is
    // deleted. With no text given, tag "T" yields a body of 1501 characters, enough for an item
    // file that filesPresent() can watch.
    TClipItem* addText(int node, const std::string& tag, double time, std::uint16_t format,
                       const std::string& text = {}) {
        // Long texts live in an item file, short ones in the index.
        const std::string body = text.empty() ? tag + std::string(1500, '.') : text;
        // The block ends with a NUL, as clipboard text does. The terminator is not part of the
        // text: saving the item "saved text" gives back exactly those ten characters.
        auto item = TTextClipItem::CreateFromBlock(t.env, body + '\0', "c", "p", time, format);
        return keep(TextPage, node, tag, std::move(item));
    }
    TClipItem* addPicture(int page, int node, const std::string& tag, double time,
                          std::uint16_t format) {
        // Any page other than BitmapsPage gets a metafile, so callers pass just BitmapsPage or
        // MetafilesPage.
        const bool bitmap = page == BitmapsPage;
        // The offer has to come before the item is created, since the item takes its data from the
        // clipboard. Putting the tag in the data gives each picture its own content, which the
        // Save to File test compares.
        clip.offer({{bitmap ? kFormatBitmap : kFormatMetafile, bytesOf("picture " + tag)}});
        auto item = TPictureClipItem::CreateFromClipboard(
            t.env, clip, "c", "p", time, format,
            bitmap ? PictureKind::Bitmap : PictureKind::Metafile);
        return keep(page, node, tag, std::move(item));
    }
    TClipItem* addGeneral(int node, const std::string& tag, double time, std::uint16_t format) {
        // The number the clipboard hands out for the name is used both to offer the data and to
        // create the item; with two different numbers the item would not find its data.
        const std::uint32_t number = clip.registerFormat("Rich Text Format");
        // Large enough for an item file of its own.
        clip.offer({{number, bytesOf(generalData(tag))}});
        auto item = TGeneralClipItem::CreateFromClipboard(t.env, clip, number, "Rich Text Format",
                                                          "c", "p", time, format);
        return keep(OthersPage, node, tag, std::move(item));
    }

    // Static, so that the Save to File test can work out the expected file content from the tag
    // alone.
    static std::string generalData(const std::string& tag) {
        return "general " + tag + std::string(2000, '.');
    }

    // The tags of the items of node n on page, top to bottom.
    std::string tags(int page, int node) const {
        std::string s;
        const TClipStringList& list = store.page(page).node(node).list;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Items are recognised by address. One that did not come through keep() shows as "?",
            // so an unexpected item in the store spoils the comparison instead of going unnoticed.
            const auto it = tagOf.find(&list.item(i));
            s += (s.empty() ? "" : " ") + (it == tagOf.end() ? std::string("?") : it->second);
        }
        return s;
    }
    // Every item of the store as "page/node:tag", in page and node order.
    std::string everything() const {
        std::string s;
        for (int page = 0; page < kPageCount; ++page) {
            // Pages count from 0 (Text, Bitmaps, Metafiles, Others) and nodes from 1. Nodes
            // without items are left out of the text, so an empty category cannot be seen here;
            // nodeNames() is what shows the tree itself.
            for (int node = 1; node <= store.page(page).count(); ++node) {
                const std::string here = tags(page, node);
                if (!here.empty())
                    s += (s.empty() ? "" : " ") + std::to_string(page) + "/" +
                         std::to_string(node) + ":" + here;
            }
        }
        return s;
    }
    // The item files of the data folder whose items carry the tags.
    std::set<std::string> filesPresent() const {
        // Looks at the disk and not at the store, so it catches both a file left behind by a
        // deleted item and a file lost by a kept one. An item that never had a file of its own is
        // missing from the result from the start.
        std::set<std::string> present;
        for (const auto& [tag, path] : fileOf) {
            if (std::filesystem::exists(path))
                present.insert(tag);
        }
        return present;
    }
    // The level in front of each name tells a subcategory from a top-level node: "1:Work, 2:Old"
    // puts Old under Work, while "1:Work, 1:Old" would make them siblings.
    std::string nodeNames(int page) const {
        std::string s;
        const CategoryTree& tree = store.page(page);
        for (int n = 1; n <= tree.count(); ++n)
            s += (s.empty() ? "" : ", ") + std::to_string(tree.node(n).level) + ":" +
                 tree.node(n).name;
        return s;
    }

    TestEnv t;
    FakeClipboard clip;
    // Members are initialised in the order they are declared, so the store has to stand before
    // views and changes, which are both built on it.
    ClipStore store;
    BrowserViews views{store};
    ShellState state;
    RecordingJournal journal;
    ScriptedMessages messages;
    int shortcutRebuilds = 0;
    int indexSaves = 0;
    // The two callbacks count how often the shortcuts are rebuilt and the index is saved. They
    // capture this, so a copied fixture would go on counting in the original one.
    StoreChanges changes{store, state, &journal, [this] { ++shortcutRebuilds; },
                         [this] { ++indexSaves; }};
    // Entries stay after their item is deleted. The key is used as an address to compare and is
    // not followed, and finding an item here does not prove that it still exists.
    std::map<const TClipItem*, std::string> tagOf;
    std::map<std::string, std::string> fileOf;
    // Copied when the item is made, because the tests need the numbers to check journal records of
    // items that are gone by then.
    std::map<std::string, std::int32_t> numberOf;

private:
    // Takes ownership of a new item, notes its tag, number and file, and appends it to the node's
    // list. It must run once for each item, straight after the item is made, or a file would be
    // credited to the wrong tag.
    TClipItem* keep(int page, int node, const std::string& tag, std::unique_ptr<TClipItem> item) {
        // Taken before the move below empties the unique_ptr. Moving the pointer does not move the
        // item, so this address remains a valid key while the store holds it.
        TClipItem* raw = item.get();
        tagOf[raw] = tag;
        numberOf[tag] = raw->ItemNumber;
        // The file the item just made is the one the folder did not hold before.
        for (const auto& entry : std::filesystem::directory_iterator(t.dir.path())) {
            const std::string path = entry.path().string();
            // insert() reports true for a path not seen earlier, which ties the new file to this
            // tag. An item kept in the index creates no new path and so gets no entry in fileOf.
            if (known_.insert(path).second)
                fileOf[tag] = path;
        }
        store.page(page).node(node).list.append(std::move(item));
        return raw;
    }
    std::set<std::string> known_;
};

// ---- Delete --------------------------------------------------------------------------

// One clip (text T, bitmap B, general G, all at kClipTime) spread over the Active List and
// "Work", beside another clip (text t2, bitmap b2) that no delete may touch.
struct DeleteCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ between the cases of a suite.
    const char* name;
    int page;  // the page whose selected item is deleted from
    DeleteMode mode;
    FocusedControl focus;
    const char* remaining;
    const char* filesLeft;  // tags whose item files are still there
};

class DeleteModes : public ::testing::TestWithParam<DeleteCase> {};

// Each case builds a fresh store, selects one format of the clip, runs the delete and then
// compares four things with the table: the items left, their files, the change flags and the
// journal.
TEST_P(DeleteModes, RemoveTheClipsFormatsFromEveryPageAndCategory) {
    const DeleteCase& c = GetParam();
    StoreFixture f;
    // Returns node 2, and the expected texts rely on that number: "1/2:B" is the bitmap in Work.
    const int work = f.store.addCategory("Work");
    f.addText(1, "T", kClipTime, 0);
    f.addText(1, "t2", kOtherTime, 0);
    f.addPicture(BitmapsPage, work, "B", kClipTime, 1);
    f.addPicture(BitmapsPage, 1, "b2", kOtherTime, 1);
    f.addGeneral(1, "G", kClipTime, 2);
    // All five items must have a file at the start. Otherwise a missing file later on would prove
    // nothing about the delete.
    ASSERT_EQ(f.filesPresent(), (std::set<std::string>{"T", "t2", "B", "b2", "G"}));

    // Each page keeps its own selection, so the case sets up the one its page uses. Lists are
    // filled before a row is chosen, because a row number counts into the filled list.
    f.views.currentPage = c.page;
    if (c.page == TextPage) {
        f.views.FillTextList();
        f.views.TextListSelectedRow = 0;  // T
    } else if (c.page == BitmapsPage) {
        // B lives in Work, so the grid has to show that node; cell 0,0 of the Active List would be
        // b2, which belongs to the other clip.
        f.views.selectedNode[BitmapsPage] = work;
        f.views.BitMapGridFocus = GridCell{0, 0};  // B
    } else {
        // Rebuilding the combo also refills the Others list, and with no earlier filter it selects
        // "<All>", so row 0 is G.
        f.views.RebuildFormatCombo();
        f.views.OthersListSelectedRow = 0;  // G
    }
    ASSERT_NE(f.views.SelectedItem(), nullptr);

    bbDeleteItemClick(f.changes, f.views, c.focus, c.mode);

    EXPECT_EQ(f.everything(), c.remaining);
    // The set sorts by byte value, so capitals come before small letters. That is why the table
    // says "B G b2 t2" and not the order in which the items were added.
    std::string files;
    for (const std::string& tag : f.filesPresent())
        files += (files.empty() ? "" : " ") + tag;
    EXPECT_EQ(files, c.filesLeft);
    // A delete acts only while a list or grid has the focus. With the focus on an outline the
    // index must stay unchanged and the shortcuts must not be rebuilt, even though an item is
    // selected.
    const bool deleted = isItemView(c.focus);
    EXPECT_EQ(f.state.IndexChanged, deleted);
    EXPECT_EQ(f.shortcutRebuilds, deleted ? 1 : 0);
    // Every item that went was journaled on its page and node, and nothing else.
    std::set<std::string> expected;
    // Repeats the page and node used in the setup above; moving an item there means changing its
    // place here too.
    const std::map<std::string, std::string> placeOf{
        {"T", "0/1"}, {"B", "1/2"}, {"G", "3/1"}, {"t2", "0/1"}, {"b2", "1/1"}};
    const std::set<std::string> left = tagsIn(c.remaining);
    for (const auto& [tag, place] : placeOf) {
        if (!left.count(tag))
            expected.insert("removed " + place + " #" + std::to_string(f.numberOf[tag]));
    }
    // Compared as sets, so the order in which pages and categories are worked through does not
    // matter.
    EXPECT_EQ(std::set<std::string>(f.journal.records.begin(), f.journal.records.end()), expected);
    // The lists show what is left.
    for (const ViewRow& row : f.views.TextList)
        EXPECT_TRUE(f.tagOf.count(row.item) &&
                    f.store.page(TextPage).node(1).list.indexOf(row.item) >= 0);
}

// The modes differ in what happens to the selected item. From T, AllFormats takes T, B and G;
// OnlyThisFormat takes T and leaves B and G; AllOtherFormats takes B and G and leaves T. The item
// t2 beside T and b2 on the bitmaps page stay each time, as their clip has another time.
INSTANTIATE_TEST_SUITE_P(
    Browser, DeleteModes,
    ::testing::Values(
        DeleteCase{"AllFormatsFromText", TextPage, DeleteMode::AllFormats, FocusedControl::TextList,
                   "0/1:t2 1/1:b2", "b2 t2"},
        DeleteCase{"OnlyThisFormatFromText", TextPage, DeleteMode::OnlyThisFormat,
                   FocusedControl::TextList, "0/1:t2 1/1:b2 1/2:B 3/1:G", "B G b2 t2"},
        DeleteCase{"AllOtherFormatsFromText", TextPage, DeleteMode::AllOtherFormats,
                   FocusedControl::TextList, "0/1:T t2 1/1:b2", "T b2 t2"},
        DeleteCase{"AllFormatsFromABitmapInAnotherCategory", BitmapsPage, DeleteMode::AllFormats,
                   FocusedControl::BitMapGrid, "0/1:t2 1/1:b2", "b2 t2"},
        DeleteCase{"OnlyThisFormatFromABitmap", BitmapsPage, DeleteMode::OnlyThisFormat,
                   FocusedControl::BitMapGrid, "0/1:T t2 1/1:b2 3/1:G", "G T b2 t2"},
        DeleteCase{"AllOtherFormatsFromAGeneralItem", OthersPage, DeleteMode::AllOtherFormats,
                   FocusedControl::OthersList, "0/1:t2 1/1:b2 3/1:G", "G b2 t2"},
        DeleteCase{"NothingWhileAnOutlineHasTheFocus", TextPage, DeleteMode::AllFormats,
                   FocusedControl::TextOutLine, "0/1:T t2 1/1:b2 1/2:B 3/1:G", "B G T b2 t2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The journal written by a delete, replayed over the index saved before it, gives the store
// after the delete: a crash before the next save does not bring the clip back.
TEST(BrowserDeleteJournal, ReplayOverTheEarlierIndexKeepsTheClipDeleted) {
    StoreFixture f;
    const int work = f.store.addCategory("Work");
    f.addText(1, "T", kClipTime, 0);
    f.addText(1, "t2", kOtherTime, 0);
    f.addPicture(BitmapsPage, work, "B", kClipTime, 1);
    // Saved after the items are added and before the delete, so this index still contains T and B
    // and the journal alone can remove them again.
    const Bytes before = writeIndex(f.store);
    const std::string journalPath = f.t.dir.file("corvanta.jnl");
    {
        // A real journal takes the place of the recording one for this delete. The block ends its
        // life before the file is read back.
        Journal journal(f.t.files, journalPath, nullptr);
        f.changes.journal = &journal;
        f.views.FillTextList();
        f.views.TextListSelectedRow = 0;
        bbDeleteItemClick(f.changes, f.views, FocusedControl::TextList, DeleteMode::AllFormats);
        journal.syncNow();
    }
    ClipStore replayed;
    // A result that converts to false means the index was read.
    ASSERT_FALSE(readIndex(f.t.env, before, replayed));
    const Bytes file = f.t.files.readFile(journalPath);
    const JournalReplay r = replayJournal(f.t.env, file, replayed);
    // Two records: T on the Text page and B in Work. The item t2 has another time and yields none.
    EXPECT_EQ(r.applied, 2u);
    // Comparing the written form of both stores covers categories, order and item data in one
    // step.
    EXPECT_EQ(writeIndex(replayed), writeIndex(f.store));
}

// ---- Categories ----------------------------------------------------------------------

struct CategoryCase {
    const char* name;
    // The command: "add", "sub", "delete", "clearAll", "clearThis".
    const char* command;
    // 0 stands for no selected node; the commands then leave the tree and the items alone.
    int selected;  // the selected node of the current page's outline
    int page;      // the current page
    FocusedControl focus;
    // Feeds both the name dialog and the warning box, since a command shows at most one of the
    // two.
    bool ok;            // the dialog's or the box's answer
    const char* typed;  // the name typed into fNewCat
    // After the command: the nodes (level:name), the same on all four pages.
    const char* nodes;
    const char* remaining;  // every item left, as "page/node:tags"
    const char* caption;    // the caption or box text shown ("" for none)
    // Expected where a category was really added or deleted. Clearing removes items but leaves the
    // tree as it is, and its cases expect no immediate save.
    bool saved;             // the index was written whole at once
    bool refresh;           // the window refreshes its lists
    // 0 when no node is to be expanded. A cancelled subcategory still names the selected node,
    // such as 4.
    int expand;             // the node expanded (add subcategory)
    int selectedAfter;      // the current page's selected node afterwards
};

class CategoryCommands : public ::testing::TestWithParam<CategoryCase> {};

// The tree: 1 Active List, 2 Work (with 3 Old), 4 Home; items on every page in Work and
// Old, in the Active List, and in Home.
TEST_P(CategoryCommands, ChangeAllFourPagesWithOneNodeNumber) {
    const CategoryCase& c = GetParam();
    StoreFixture f;
    const int work = f.store.addCategory("Work");
    const int old = f.store.addSubCategory(work, "Old");
    const int home = f.store.addCategory("Home");
    // The node numbers in the table depend on this. Old is placed right behind its parent Work, so
    // Home, added last, becomes 4.
    ASSERT_EQ(std::vector<int>({work, old, home}), std::vector<int>({2, 3, 4}));
    // Items in the same category share a time across pages: w, wb and wg all have 2.0. Clearing
    // one format must still take only w, which shows that the clear goes by page and node and not
    // by clip.
    f.addText(1, "a", 1.0, 0);
    f.addText(work, "w", 2.0, 0);
    f.addText(old, "o", 3.0, 0);
    f.addPicture(BitmapsPage, work, "wb", 2.0, 1);
    f.addPicture(MetafilesPage, old, "om", 3.0, 1);
    f.addGeneral(work, "wg", 2.0, 2);
    f.addText(home, "h", 4.0, 0);
    f.views.currentPage = c.page;
    // Only the current page's selection is set. The other pages must follow by node number,
    // whatever they have selected themselves.
    f.views.selectedNode[static_cast<std::size_t>(c.page)] = c.selected;

    testing::ScriptedNewCategory form;
    form.ok = c.ok;
    form.name = c.typed;
    f.messages.answer(c.ok ? MessageAnswer::Ok : MessageAnswer::Cancel);
    // As a std::string the comparisons below test the text; two const char pointers would be
    // compared by address.
    const std::string command = c.command;
    CategoryOutcome out;
    if (command == "add")
        out = mAddCategoryClick(f.changes, f.views, form);
    else if (command == "sub")
        out = mAddSubCategoryClick(f.changes, f.views, form);
    else if (command == "delete")
        out = mDeleteCategoryClick(f.changes, f.views, f.messages, c.focus);
    else
        out = mClearCategoryClick(f.changes, f.views, f.messages, c.focus, command == "clearAll");

    // A category is one node number on four separate trees, so a command that missed a page would
    // show up here, and shapesMatch() checks the same rule from the store's side.
    for (int page = 0; page < kPageCount; ++page)
        EXPECT_EQ(f.nodeNames(page), c.nodes) << "page " << page;
    EXPECT_TRUE(f.store.shapesMatch());
    EXPECT_EQ(f.everything(), c.remaining);
    // Dialog captions and box texts are joined into one string, so an extra dialog or box makes it
    // differ, and an empty expectation proves that nothing was shown.
    std::string shown;
    for (const std::string& caption : form.captions)
        shown += caption;
    for (const ScriptedMessages::Shown& box : f.messages.shown) {
        shown += box.text;
        EXPECT_EQ(box.type, MessageType::Warning);
        EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    }
    EXPECT_EQ(shown, c.caption);
    EXPECT_EQ(f.indexSaves, c.saved ? 1 : 0);
    EXPECT_EQ(f.state.IndexChanged, out.changed);
    EXPECT_EQ(out.refresh, c.refresh);
    EXPECT_EQ(out.expand, c.expand);
    EXPECT_EQ(f.views.selectedNode[static_cast<std::size_t>(c.page)], c.selectedAfter);
    // Every item that went lost its file and was journaled.
    for (const auto& [tag, number] : f.numberOf) {
        // For each item, three facts have to agree: it is in the expected text, its file exists,
        // and no removal was journaled. The texts here use the long default body, so each item
        // does have a file.
        const bool kept = tagsIn(c.remaining).count(tag) == 1;
        EXPECT_EQ(f.filesPresent().count(tag) == 1, kept) << tag;
        const bool journaled = std::any_of(f.journal.records.begin(), f.journal.records.end(),
                                           [&, n = number](const std::string& r) {
                                               // The blank and # belong to the match, so number 1
                                               // is not found in a record that ends in #11.
                                               return r.starts_with("removed ") &&
                                                      r.ends_with(" #" + std::to_string(n));
                                           });
        EXPECT_EQ(journaled, !kept) << tag;
    }
}

constexpr const char* kTree = "1:Active List, 1:Work, 2:Old, 1:Home";
constexpr const char* kAll = "0/1:a 0/2:w 0/3:o 0/4:h 1/2:wb 2/3:om 3/2:wg";

// Adding or deleting a node shifts the numbers behind it on all pages. Deleting Work (2) takes Old
// (3) along, so Home goes from 4 to 2 and "0/4:h" becomes "0/2:h". A new child of the Active List
// becomes node 2, so Work moves to 3. After a delete the selection goes to the node before the
// deleted one: 2 leads to 1, 4 to 3.
INSTANTIATE_TEST_SUITE_P(
    Browser, CategoryCommands,
    ::testing::Values(
        CategoryCase{"AddMakesTheLastTopLevelNode", "add", 2, TextPage, FocusedControl::TextList,
                     true, "New", "1:Active List, 1:Work, 2:Old, 1:Home, 1:New", kAll,
                     "Add New Category", true, false, 0, 2},
        CategoryCase{"AddCancelledAddsNothing", "add", 2, TextPage, FocusedControl::TextList, false,
                     "New", kTree, kAll, "Add New Category", false, false, 0, 2},
        CategoryCase{"AddWithAnEmptyNameAddsNothing", "add", 2, TextPage, FocusedControl::TextList,
                     true, "", kTree, kAll, "Add New Category", false, false, 0, 2},
        CategoryCase{"AddTakesTheNameAsTyped", "add", 1, BitmapsPage, FocusedControl::Other, true,
                     "Work\\2 ", "1:Active List, 1:Work, 2:Old, 1:Home, 1:Work\\2 ", kAll,
                     "Add New Category", true, false, 0, 1},
        CategoryCase{"SubcategoryOfTheActiveList", "sub", 1, TextPage, FocusedControl::TextOutLine,
                     true, "Child", "1:Active List, 2:Child, 1:Work, 2:Old, 1:Home",
                     "0/1:a 0/3:w 0/4:o 0/5:h 1/3:wb 2/4:om 3/3:wg", "Add New SubCategory", true,
                     false, 1, 1},
        CategoryCase{"SubcategoryGoesAfterTheLastChild", "sub", 2, MetafilesPage,
                     FocusedControl::MetaFileOutLine, true, "Newer",
                     "1:Active List, 1:Work, 2:Old, 2:Newer, 1:Home",
                     "0/1:a 0/2:w 0/3:o 0/5:h 1/2:wb 2/3:om 3/2:wg", "Add New SubCategory", true,
                     false, 2, 2},
        CategoryCase{"SubcategoryCancelledStillExpands", "sub", 4, TextPage,
                     FocusedControl::TextOutLine, false, "x", kTree, kAll, "Add New SubCategory",
                     false, false, 4, 4},
        CategoryCase{"SubcategoryWithoutASelectedNodeDoesNothing", "sub", 0, TextPage,
                     FocusedControl::TextOutLine, true, "x", kTree, kAll, "", false, false, 0, 0},
        CategoryCase{"DeleteRemovesSubcategoriesAndItemsOnAllPages", "delete", 2, OthersPage,
                     FocusedControl::OthersOutline, true, "", "1:Active List, 1:Home",
                     "0/1:a 0/2:h", kDeleteCategoryWarning, true, true, 0, 1},
        CategoryCase{"DeleteOfALeafCategory", "delete", 4, TextPage, FocusedControl::TextOutLine,
                     true, "", "1:Active List, 1:Work, 2:Old",
                     "0/1:a 0/2:w 0/3:o 1/2:wb 2/3:om 3/2:wg", kDeleteCategoryWarning, true, true,
                     0, 3},
        CategoryCase{"DeleteCancelledKeepsEverything", "delete", 2, TextPage,
                     FocusedControl::TextOutLine, false, "", kTree, kAll, kDeleteCategoryWarning,
                     false, false, 0, 2},
        CategoryCase{"DeleteOfTheActiveListIsRefused", "delete", 1, TextPage,
                     FocusedControl::TextOutLine, true, "", kTree, kAll, "", false, false, 0, 1},
        CategoryCase{"DeleteWithoutAnOutlineFocusedOnlyRefreshes", "delete", 2, TextPage,
                     FocusedControl::TextList, true, "", kTree, kAll, "", false, true, 0, 2},
        CategoryCase{"ClearAllFormatsKeepsTheSubcategories", "clearAll", 2, BitmapsPage,
                     FocusedControl::BitMapOutLine, true, "", kTree, "0/1:a 0/3:o 0/4:h 2/3:om",
                     kClearAllFormatsWarning, false, true, 0, 2},
        CategoryCase{"ClearThisFormatOnlyOnTheCurrentPage", "clearThis", 2, TextPage,
                     FocusedControl::TextOutLine, true, "", kTree,
                     "0/1:a 0/3:o 0/4:h 1/2:wb 2/3:om 3/2:wg", kClearThisFormatWarning, false, true,
                     0, 2},
        CategoryCase{"ClearOfTheActiveList", "clearAll", 1, TextPage, FocusedControl::TextOutLine,
                     true, "", kTree, "0/2:w 0/3:o 0/4:h 1/2:wb 2/3:om 3/2:wg",
                     kClearAllFormatsWarning, false, true, 0, 1},
        CategoryCase{"ClearCancelledStillRefreshes", "clearThis", 2, TextPage,
                     FocusedControl::TextOutLine, false, "", kTree, kAll, kClearThisFormatWarning,
                     false, true, 0, 2},
        CategoryCase{"ClearWithoutAnOutlineFocusedOnlyRefreshes", "clearAll", 2, TextPage,
                     FocusedControl::TextList, true, "", kTree, kAll, "", false, true, 0, 2},
        CategoryCase{"ClearWithoutASelectedNodeDoesNothing", "clearAll", 0, TextPage,
                     FocusedControl::TextOutLine, true, "", kTree, kAll, "", false, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog and the boxes hold the items while they are open.
TEST(BrowserCategoryHolds, TheDialogAndTheBoxesHoldTheItems) {
    StoreFixture f;
    f.store.addCategory("Work");
    // The command needs a selected node; without one the dialog would not open and the check
    // inside it would never run.
    f.views.selectedNode[TextPage] = 2;
    bool heldInDialog = false;
    // The hold exists only while the dialog runs, so it has to be read from inside execute().
    // Returning true with a name lets the command go through to its end, after which the hold must
    // be gone.
    struct HoldCheck : NewCategoryForm {
        ShellState& state;
        bool& held;
        HoldCheck(ShellState& s, bool& h) : state(s), held(h) {}
        bool execute(const std::string&, std::string& name) override {
            held = state.Holds.active();
            name = "x";
            return true;
        }
    } form(f.state, heldInDialog);
    mAddSubCategoryClick(f.changes, f.views, form);
    EXPECT_TRUE(heldInDialog);
    EXPECT_FALSE(f.state.Holds.active());
}

// ---- Find ----------------------------------------------------------------------------

// The Text page: 1 Active List (alpha, beta), 2 Work (collapsed, no items) with 3 Deep
// (gamma, "the needle here"), 4 Last (delta, "Needle at the end").
class FindTest : public ::testing::Test {
protected:
    FindTest() {
        const int work = f.store.addCategory("Work");
        const int deep = f.store.addSubCategory(work, "Deep");
        const int last = f.store.addCategory("Last");
        f.addText(1, "alpha", 1.0, 0, "alpha");
        f.addText(1, "beta", 2.0, 0, "beta");
        f.addText(deep, "gamma", 3.0, 0, "gamma");
        f.addText(deep, "needle", 4.0, 0, "the needle here");
        f.addText(last, "delta", 5.0, 0, "delta");
        f.addText(last, "Needle", 6.0, 0, "Needle at the end");
        // Shows the Active List with no row chosen, which is the state each search test begins
        // from.
        f.views.FillTextList();
    }
    // Gives the selection as "node:tag", with "-" when the node has no selected row, so one text
    // shows whether a search moved the category, the row or both.
    std::string where() const {
        const TClipItem* item = f.views.SelectedItem(TextPage);
        return std::to_string(f.views.selectedNode[TextPage]) + ":" +
               (item ? f.tagOf.at(item) : std::string("-"));
    }
    StoreFixture f;
};

struct FindCase {
    const char* name;
    const char* text;
    bool matchCase;
    bool wholeWord;
    // Where Find, then each Find Next, leaves the selection ("node:tag"), "box" when the
    // "Not Found" box was shown, "quiet" when nothing happened at all.
    std::vector<std::string> steps;
};

// FindTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FindAndFindNext : public FindTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindAndFindNext, SearchDownwardsWithoutWrapping) {
    const FindCase& c = GetParam();
    std::vector<std::string> got;
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
        // Boxes add up over the steps, so a step is judged by whether the count grew and not by
        // whether any box was ever shown.
        const std::size_t boxes = f.messages.shown.size();
        const std::string before = where();
        const FindOutcome out = step == 0
                                    ? FindDialogFind(f.views, f.store, f.messages, c.text,
                                                     SearchOptions{true, c.matchCase, c.wholeWord})
                                    : bbFindNextClick(f.views, f.store, f.messages);
        if (f.messages.shown.size() > boxes) {
            EXPECT_EQ(f.messages.shown.back().text, kNotFoundText);
            EXPECT_EQ(f.messages.shown.back().type, MessageType::Warning);
            EXPECT_EQ(f.messages.shown.back().buttons, MessageButtons::Ok);
            EXPECT_FALSE(out.hit);
            EXPECT_EQ(where(), before) << "a failed search keeps the selection";
            got.push_back("box");
        } else if (!out.searched) {
            EXPECT_EQ(where(), before);
            got.push_back("quiet");
        } else {
            EXPECT_TRUE(out.hit);
            got.push_back(where());
        }
    }
    // The texts and options checked below must be stored after a failed Find as well, because Find
    // Next works from them.
    EXPECT_EQ(got, c.steps);
    EXPECT_EQ(f.views.LastFindText, c.text);
    EXPECT_EQ(f.views.LastFindOptions.matchCase, c.matchCase);
    EXPECT_EQ(f.views.LastFindOptions.wholeWord, c.wholeWord);
}

// "quiet" and "box" are different ends. After "4:Needle", the last row of the last node, nothing
// is left below and Find Next does not search. After "1:alpha" there are rows below, so it
// searches them, finds nothing and shows the box.
INSTANTIATE_TEST_SUITE_P(
    Browser, FindAndFindNext,
    ::testing::Values(
        FindCase{"BelowACollapsedParentThenTheLastRowThenNothing",
                 "needle",
                 false,
                 false,
                 {"3:needle", "4:Needle", "quiet"}},
        FindCase{"MatchCase", "Needle", true, false, {"4:Needle", "quiet"}},
        FindCase{"WholeWordMissesAPartOfAWord", "needl", false, true, {"box"}},
        FindCase{"WholeWord", "the", false, true, {"3:needle", "4:Needle", "quiet"}},
        FindCase{"FromTheTop", "a", false, false, {"1:alpha", "1:beta", "3:gamma", "4:delta"}},
        FindCase{"NotFoundNeverWraps", "alpha", false, false, {"1:alpha", "box"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindTest, FindNextBeforeAnyFindDoesNothing) {
    const FindOutcome out = bbFindNextClick(f.views, f.store, f.messages);
    EXPECT_FALSE(out.searched);
    EXPECT_TRUE(f.messages.shown.empty());
}

// Contrasts the two commands from the same row. Find ignores the selection and starts at the top,
// where beta is the first text with an "e"; Find Next starts below the selected row and reaches
// delta.
TEST_F(FindTest, FindNextGoesOnBelowTheSelectedRow) {
    f.views.selectedNode[TextPage] = 3;
    f.views.FillTextList();
    f.views.TextListSelectedRow = 1;  // "the needle here"
    FindDialogFind(f.views, f.store, f.messages, "e", SearchOptions{});
    EXPECT_EQ(where(), "1:beta");
    // Find moved the selection to node 1, so the starting row has to be set up again before Find
    // Next is tried.
    f.views.selectedNode[TextPage] = 3;
    f.views.FillTextList();
    f.views.TextListSelectedRow = 1;
    bbFindNextClick(f.views, f.store, f.messages);
    EXPECT_EQ(where(), "4:delta");
}

TEST(FindText, IsCutAt255CharactersWithoutSplittingOne) {
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    const std::string e = "\xC3\xA9";  // é, two bytes
    // 300 characters of two bytes make 600 bytes. A cut at 255 characters leaves 510 bytes, while
    // a cut at 255 bytes would end in the middle of a character.
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += e;
    for (const Case& c : {Case{std::string(300, 'x'), 255}, Case{std::string(255, 'x'), 255},
                          Case{accents, 510}, Case{"short", 5}}) {
        // On a failure the first 12 bytes are printed, which is six whole accented letters, so the
        // message does not split one either.
        EXPECT_EQ(findTextOf(c.text).size(), c.bytes) << c.text.substr(0, 12);
    }
}

// ---- Save to file and the clipboard viewer ---------------------------------------------

struct SaveCase {
    const char* name;
    int page;
    int filter;
};

class SaveToFile : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveToFile, WritesTheItemToThePathChosenWithThePagesFilter) {
    const SaveCase& c = GetParam();
    StoreFixture f;
    // Each page needs an item of its own kind and the exact bytes its file should hold: plain
    // text, the general data or the picture data as it was offered.
    TClipItem* item = nullptr;
    std::string expected;
    if (c.page == TextPage) {
        item = f.addText(1, "t", 1.0, 0, "saved text");
        expected = "saved text";
    } else if (c.page == OthersPage) {
        item = f.addGeneral(1, "g", 1.0, 0);
        expected = StoreFixture::generalData("g");
    } else {
        item = f.addPicture(c.page, 1, "p", 1.0, 0);
        expected = "picture p";
    }
    testing::ScriptedSaveDialog dialog;
    const std::string path = f.t.dir.file("out.any");  // no extension is added
    dialog.path = path;
    // An assertion, because the file read below exists only if the save succeeded.
    ASSERT_TRUE(bbSaveItemClick(item, c.page, dialog, f.state.Holds, f.messages));
    // One entry means that the dialog was shown exactly once, with the filter of the item's page.
    EXPECT_EQ(dialog.filters, std::vector<int>{c.filter});
    EXPECT_EQ(testing::stringOf(f.t.files.readFile(path)), expected);
    EXPECT_TRUE(f.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Browser, SaveToFile,
                         ::testing::Values(SaveCase{"Text", TextPage, 1},
                                           SaveCase{"Bitmap", BitmapsPage, 2},
                                           SaveCase{"Metafile", MetafilesPage, 3},
                                           SaveCase{"General", OthersPage, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveToFileFailures, CancelWritesNothingAndAFileThatCannotBeMadeIsReported) {
    StoreFixture f;
    TClipItem* item = f.addText(1, "t", 1.0, 0, "text");
    testing::ScriptedSaveDialog dialog;
    // No path has been set, so the dialog acts as cancelled. The next call has no item and must
    // return before the dialog, which leaves the count of filters at one.
    EXPECT_FALSE(bbSaveItemClick(item, TextPage, dialog, f.state.Holds, f.messages));
    EXPECT_FALSE(bbSaveItemClick(nullptr, TextPage, dialog, f.state.Holds, f.messages));
    EXPECT_EQ(dialog.filters.size(), 1u) << "no dialog without an item";
    // The folder does not exist, so creating the file fails after the dialog was accepted. That
    // has to give an error box naming the path, and the hold on the items must still be released.
    dialog.path = f.t.dir.file("no-such-folder/out.txt");
    EXPECT_FALSE(bbSaveItemClick(item, TextPage, dialog, f.state.Holds, f.messages));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].type, MessageType::Error);
    EXPECT_NE(f.messages.shown[0].text.find("no-such-folder/out.txt"), std::string::npos);
    EXPECT_FALSE(f.state.Holds.active());
}

TEST(ClipboardViewer, PutsTheItemOnTheClipboardAsAnOwnWriteThenStartsTheViewer) {
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "viewer starts" : "viewer missing");
        StoreFixture f;
        TClipItem* item = f.addText(1, "t", 1.0, 0, "viewed");
        // Separate from the fixture's clipboard, so what is found on it can only have been put
        // there by the command.
        FakeClipboard target;
        testing::MarkingPlatform platform;
        testing::RecordingStarter starter(&f.state);
        starter.succeeds = starts;
        EXPECT_EQ(bbViewClipBoardClick(item, OwnClipboard{f.state, platform, target}, starter,
                                       f.messages),
                  starts);
        // Checked for both outcomes: the item is on the clipboard even when the viewer cannot be
        // started. It also guards the front() call below.
        ASSERT_FALSE(target.content().empty());
        // Compares the six letters of "viewed" alone, so a terminator after the text does not
        // matter.
        EXPECT_EQ(testing::stringOf(target.content().front().data.value_or(Bytes{})).substr(0, 6),
                  "viewed");
        // The own-write mark goes on and then off again, once each, so later clipboard changes are
        // not taken for the program's own.
        EXPECT_EQ(platform.marks, (std::vector<bool>{true, false}));
        EXPECT_EQ(starter.started, std::vector<std::string>{"xclipboard"});
        // Capture suppression must already be over when the viewer starts, not merely when the
        // command returns.
        EXPECT_EQ(starter.suppressedAtStart, std::vector<bool>{false});
        EXPECT_FALSE(f.state.CaptureSuppressed);
        if (starts) {
            EXPECT_TRUE(f.messages.shown.empty());
        } else {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].text, kViewerFailedText);
            // The 48 characters are the whole first line with its line break; the wording after it
            // is left open here.
            EXPECT_EQ(f.messages.shown[0].text.substr(0, 48),
                      "Corvanta failed to launch the Clipboard Viewer.\n");
        }
    }
}

}  // namespace
}  // namespace corvanta
