// Clip lists and category trees: the operations across a clip's formats, shortcuts,
// format names, trimming, category commands on all four pages, and paste of all formats.
#include <gtest/gtest.h>

#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/paste_all.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::TestEnv;

std::unique_ptr<TClipItem> text(TestEnv& t, const std::string& s, double time,
                                std::uint16_t formatIndex = 0, std::uint16_t shortcut = 0) {
    auto item = TTextClipItem::CreateFromBlock(t.env, s + '\0', "c", "p", time, formatIndex);
    item->Shortcut = shortcut;
    return item;
}

std::unique_ptr<TClipItem> general(TestEnv& t, FakeClipboard& clip, std::uint32_t number,
                                   const std::string& name, const Bytes& data, double time,
                                   std::uint16_t formatIndex) {
    clip.offer({{number, data}});
    return TGeneralClipItem::CreateFromClipboard(t.env, clip, number, name, "c", "p", time,
                                                 formatIndex);
}

TEST(ClipList, DeleteClipFormatsByMode) {
    struct Case {
        DeleteMode mode;
        int target;  // index of the item handed in
        std::vector<std::string> left;
        bool removed;
    };
    const Case cases[] = {
        {DeleteMode::AllFormats, 0, {"other clip"}, true},
        {DeleteMode::OnlyThisFormat, 1, {"a", "other clip", "c"}, true},
        {DeleteMode::AllOtherFormats, 1, {"b", "other clip"}, true},
    };
    for (const Case& c : cases) {
        TestEnv t;
        TClipStringList list;
        list.append("Text", text(t, "a", 5.0, 0));
        list.append("Text", text(t, "b", 5.0, 1));
        list.append("Text", text(t, "other clip", 6.0, 0));
        list.append("Text", text(t, "c", 5.0, 2));
        const TClipItem* target = &list.item(static_cast<std::size_t>(c.target));
        EXPECT_EQ(list.DeleteClipFormats(5.0, target, c.mode), c.removed);
        std::vector<std::string> left;
        for (std::size_t i = 0; i < list.size(); ++i)
            left.push_back(list.item(i).GetDisplayName());
        EXPECT_EQ(left, c.left) << static_cast<int>(c.mode);
    }
    // Mode 2 on a list holding only the item itself removes nothing.
    TestEnv t;
    TClipStringList only;
    only.append("Text", text(t, "alone", 7.0));
    EXPECT_FALSE(only.DeleteClipFormats(7.0, &only.item(0), DeleteMode::AllOtherFormats));
    EXPECT_EQ(only.size(), 1u);
}

TEST(ClipList, DeletingAFileBasedItemDeletesItsFile) {
    TestEnv t;
    TClipStringList list;
    list.append("Text", text(t, std::string(2000, 'f'), 5.0));
    const std::string file = *dynamic_cast<TTextClipItem&>(list.item(0)).FileName;
    ASSERT_TRUE(t.files.exists(file));
    list.DeleteClipFormats(5.0, nullptr, DeleteMode::AllFormats);
    EXPECT_FALSE(t.files.exists(file));
}

TEST(ClipList, PutClipFormatReportsFormatsStillToCome) {
    TestEnv t;
    FakeClipboard clip;
    TClipStringList list;
    for (std::uint16_t index : {0, 1, 5})
        list.append("Text", text(t, "x", 9.0, index));
    clip.offer({});
    EXPECT_TRUE(list.PutClipFormat(9.0, 3, clip));  // index 5 is still to come
    EXPECT_TRUE(clip.sets.empty());
    EXPECT_FALSE(list.PutClipFormat(9.0, 6, clip));
    EXPECT_TRUE(list.PutClipFormat(9.0, 5, clip));
    EXPECT_EQ(clip.sets.size(), 1u);
}

TEST(ClipList, ShortcutsFoundMarkedAndRemovedFromChoices) {
    TestEnv t;
    TClipStringList list;
    list.append("Text", text(t, "a", 1.0, 0, 'C'));
    list.append("Text", text(t, "b", 1.0, 0, 0));
    list.append("Text", text(t, "c", 1.0, 0, 'Z'));
    list.append("Text", text(t, "odd", 1.0, 0, 200));  // not a letter: never a shortcut
    EXPECT_EQ(list.FindByShortcut('C'), &list.item(0));
    EXPECT_EQ(list.FindByShortcut(0), nullptr);
    EXPECT_EQ(list.FindByShortcut('B'), nullptr);

    std::array<bool, 26> used{};
    list.MarkUsedShortcuts(used);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(used[static_cast<std::size_t>(i)], i == 2 || i == 25);

    // The item holding C keeps C among its choices; another item's list has no C.
    auto choices = [] {
        std::vector<ShortcutChoice> c{{"(none)", 0}};
        for (char l = 'A'; l <= 'Z'; ++l)
            c.push_back({std::string(1, l), std::uint16_t(l)});
        return c;
    };
    auto forOther = choices();
    list.RemoveUsedShortcuts(forOther, 0);
    EXPECT_EQ(forOther.size(), 27u - 2u);
    auto forHolder = choices();
    list.RemoveUsedShortcuts(forHolder, 'C');
    EXPECT_EQ(forHolder.size(), 27u - 1u);
    EXPECT_NE(std::find_if(forHolder.begin(), forHolder.end(),
                           [](const ShortcutChoice& c) { return c.letter == 'C'; }),
              forHolder.end());
}

TEST(ClipList, AddFormatNamesAddsEachNewNameOnce) {
    TestEnv t;
    FakeClipboard clip;
    TClipStringList list;
    list.append("General", general(t, clip, 0xC000, "text/html", {1}, 1.0, 0));
    list.append("General", general(t, clip, 0xC001, "text/rtf", {1}, 1.0, 1));
    list.append("General", general(t, clip, 0xC000, "text/html", {2}, 2.0, 0));
    list.append("General", general(t, clip, 0xC002, "Text/HTML", {2}, 2.0, 0));
    std::vector<std::string> names{"<All>", "text/rtf"};
    list.AddFormatNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"<All>", "text/rtf", "text/html", "Text/HTML"}));
}

TEST(ClipList, TrimDiscardsTheOldestFromTheEnd) {
    TestEnv t;
    TClipStringList list;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        list.insert(0, "Text", text(t, std::string(1500, char('a' + i)), double(i)));
        files.push_back(*dynamic_cast<TTextClipItem&>(list.item(0)).FileName);
    }
    list.trimTo(2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.item(0).CaptureTime, 3.0);  // newest first
    EXPECT_EQ(list.item(1).CaptureTime, 2.0);
    EXPECT_FALSE(t.files.exists(files[0]));
    EXPECT_FALSE(t.files.exists(files[1]));
    EXPECT_TRUE(t.files.exists(files[3]));
    list.trimTo(0);
    EXPECT_TRUE(list.empty());
    list.append("Text", text(t, "x", 1.0));
    list.trimTo(-3);  // a negative limit keeps nothing either
    EXPECT_TRUE(list.empty());
}

TEST(ClipList, ALabelStaysWithItsEntryAndGoesWhenTheEntryLeaves) {
    TestEnv t;
    TClipStringList list;
    list.append(text(t, "plain", 1.0));
    list.insert(1, "Text", text(t, "labelled", 2.0, 0, 'K'));
    list.append("General", text(t, "old", 3.0));
    EXPECT_EQ(list.label(0), "plain");  // no label: the display name
    EXPECT_EQ(list.insertedLabel(0), std::nullopt);
    EXPECT_EQ(list.label(1), "Text");
    EXPECT_EQ(list.insertedLabel(1), "Text");
    EXPECT_EQ(list.label(2), "General");

    // The trim takes the oldest plain entries; the named one moves up with its label.
    list.trimTo(1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.label(0), "Text");

    // An entry taken out leaves its label behind, even where a new item takes the memory
    // of the old one.
    std::unique_ptr<TClipItem> taken = list.take(0);
    const TClipItem* address = taken.get();
    list.append(std::move(taken));
    EXPECT_EQ(list.label(0), "labelled");
    list.take(0).reset();
    for (int i = 0; i < 50; ++i) {
        list.append(text(t, "new " + std::to_string(i), 10.0 + i));
        if (&list.item(list.size() - 1) == address)
            break;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.insertedLabel(i), std::nullopt) << i;
}

TEST(CategoryTree, CommandsKeepTheFourPagesOfOneShape) {
    TestEnv t;
    ClipStore store;
    store.makeDefault();
    const int work = store.addCategory("Work");
    const int mail = store.addSubCategory(work, "Mail");
    store.addCategory("Home");
    EXPECT_TRUE(store.shapesMatch());
    EXPECT_EQ(store.page(MetafilesPage).path(mail), "Work\\Mail");

    store.page(TextPage).node(mail).list.append("Text", text(t, std::string(1500, 'm'), 1.0));
    const std::string file =
        *dynamic_cast<TTextClipItem&>(store.page(TextPage).node(mail).list.item(0)).FileName;
    store.deleteCategory(work);  // with its sub-category and their items' files
    EXPECT_TRUE(store.shapesMatch());
    EXPECT_EQ(store.page(OthersPage).count(), 2);
    EXPECT_EQ(store.page(OthersPage).node(2).name, "Home");
    EXPECT_FALSE(t.files.exists(file));
    EXPECT_THROW(store.deleteCategory(1), std::invalid_argument);
}

TEST(PasteAll, PutsEveryFormatInCaptureOrderAcrossPagesOnce) {
    TestEnv t;
    FakeClipboard clip;
    const std::uint32_t html = clip.registerFormat("text/html");
    ClipStore store;
    store.makeDefault();
    store.addCategory("Filed");
    const double time = 700000.25;
    // One capture: HTML (0) on Others, text (1) filed into a category, a bitmap (2), and an
    // unrelated clip that must stay off the clipboard.
    store.activeList(OthersPage)
        .append("General", general(t, clip, html, "text/html", bytesOf("<b>x</b>"), time, 0));
    store.page(TextPage).node(2).list.append("Text", text(t, "x", time, 1));
    clip.offer({{kFormatBitmap, Bytes{'B', 'M'}}});
    store.activeList(BitmapsPage)
        .append("BitMap", TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", time, 2,
                                                                PictureKind::Bitmap));
    store.activeList(TextPage).append("Text", text(t, "unrelated", time + 1, 0));

    clip.offer({{kFormatText, bytesOf("old")}});
    clip.sets.clear();
    pasteAllFormats(store, time, clip);
    ASSERT_EQ(clip.sets.size(), 3u);
    EXPECT_EQ(clip.sets[0].first, html);
    EXPECT_EQ(clip.sets[1].first, kFormatText);
    EXPECT_EQ(clip.sets[1].second, bytesOf(std::string("x") + '\0'));
    EXPECT_EQ(clip.sets[2].first, kFormatBitmap);
    EXPECT_EQ(clip.emptyCount, 1);   // emptied once for the whole clip
    EXPECT_EQ(clip.commitCount, 1);  // and published once
    EXPECT_EQ(clip.content().size(), 3u);
}

TEST(PasteAll, RegisteredFormatsAreLookedUpByNameAgain) {
    TestEnv t;
    FakeClipboard before;
    before.registerFormat("a");
    const std::uint32_t oldNumber = before.registerFormat("text/html");  // 0xC001
    TClipStringList list;
    list.append("General", general(t, before, oldNumber, "text/html", {7}, 1.0, 0));
    before.offer({{4, Bytes{9}}});
    list.append("General", TGeneralClipItem::CreateFromClipboard(
                               t.env, before, 4, "Symbolic Link Format", "c", "p", 2.0, 0));
    FakeClipboard afterRestart;
    afterRestart.offer({});
    list.item(0).PutOnClipboard(afterRestart);
    list.item(1).PutOnClipboard(afterRestart);
    EXPECT_EQ(afterRestart.sets[0].first, 0xC000u);  // "text/html" is the first name now
    EXPECT_EQ(afterRestart.registeredName(0xC000), OptString("text/html"));
    EXPECT_EQ(afterRestart.sets[1].first, 4u);  // a standard number needs no name
}

}  // namespace
}  // namespace corvanta
