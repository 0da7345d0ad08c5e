// The index file against hand-written bytes, and its reader against damaged files.
#include <gtest/gtest.h>

#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"

namespace corvanta {
namespace {

using testing::f64;
using testing::str;
using testing::TestEnv;
using testing::u16;
using testing::u32;

Bytes defaultPage() {
    Bytes b;
    u16(b, 1);              // node count
    u16(b, 0);              // parent
    str(b, "Active List");  // name
    u16(b, 0);              // list reserved
    u16(b, 0);              // entry count
    return b;
}

TEST(IndexFile, DefaultStoreIs88HandWrittenBytes) {
    ClipStore store;
    store.makeDefault();
    Bytes expected;
    for (int p = 0; p < 4; ++p) {
        Bytes page = defaultPage();
        expected.insert(expected.end(), page.begin(), page.end());
    }
    ASSERT_EQ(expected.size(), 88u);
    EXPECT_EQ(writeIndex(store), expected);
}

TEST(IndexFile, StoredStringsAreLengthCharactersZero) {
    ByteWriter w;
    w.str(std::string("abc"));
    w.str(std::nullopt);
    w.str(std::string());
    EXPECT_EQ(w.bytes(), (Bytes{4, 0, 'a', 'b', 'c', 0, 0, 0, 1, 0, 0}));

    ByteReader r(w.bytes());
    EXPECT_EQ(r.str(), OptString("abc"));
    EXPECT_EQ(r.str(), std::nullopt);
    EXPECT_EQ(r.str(), OptString(""));
    EXPECT_TRUE(r.atEnd());
}

TEST(IndexFile, SubcategoriesAreWrittenWithTheirParentsNumber) {
    ClipStore store;
    store.makeDefault();
    const int a = store.addCategory("A");        // 2
    const int b = store.addSubCategory(a, "B");  // 3
    store.addSubCategory(b, "C");                // 4
    store.addCategory("D");                      // 5
    store.addSubCategory(a, "E");                // after C: 5, D becomes 6
    const CategoryTree& t = store.page(TextPage);
    ASSERT_EQ(t.count(), 6);
    EXPECT_EQ(t.path(4), "A\\B\\C");
    EXPECT_EQ(t.path(5), "A\\E");
    EXPECT_EQ(t.node(6).name, "D");

    Bytes expected;
    u16(expected, 6);
    const std::pair<unsigned, const char*> nodes[] = {{0, "Active List"}, {0, "A"}, {2, "B"},
                                                      {3, "C"},           {2, "E"}, {0, "D"}};
    for (auto [parent, name] : nodes) {
        u16(expected, parent);
        str(expected, name);
        u16(expected, 0);
        u16(expected, 0);
    }
    Bytes file = writeIndex(store);
    ASSERT_GE(file.size(), expected.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(expected.size())), expected);

    // And it reads back into the same tree on every page.
    TestEnv te;
    ClipStore back;
    EXPECT_FALSE(readIndex(te.env, file, back));
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(back.page(p).count(), 6);
        EXPECT_EQ(back.page(p).path(5), "A\\E");
        EXPECT_EQ(back.page(p).parentOf(4), 3);
    }
}

// One text item record written by hand: the base record and the text part.
Bytes handWrittenTextEntry(std::int32_t itemNumber, const std::string& text) {
    Bytes b;
    u16(b, 0);         // kind tag: text
    u16(b, 0);         // reserved
    u16(b, 0);         // nickname absent
    u16(b, 'K');       // shortcut
    b.push_back(1);    // modified
    f64(b, 730120.5);  // 2000-01-01 12:00
    u32(b, static_cast<std::uint32_t>(itemNumber));
    u16(b, 2);  // format index
    u32(b, static_cast<std::uint32_t>(text.size()));
    str(b, "Untitled - Notepad");
    str(b, "notepad");
    u16(b, 0);  // text part reserved
    u16(b, 0);  // file name absent
    str(b, text.substr(0, 62));
    str(b, text);
    return b;
}

Bytes storeWithTextEntries(const std::vector<Bytes>& entries) {
    Bytes b;
    u16(b, 1);
    u16(b, 0);
    str(b, "Active List");
    u16(b, 0);
    u16(b, static_cast<unsigned>(entries.size()));
    for (const Bytes& e : entries)
        b.insert(b.end(), e.begin(), e.end());
    for (int p = 1; p < 4; ++p) {
        Bytes page = defaultPage();
        b.insert(b.end(), page.begin(), page.end());
    }
    return b;
}

TEST(IndexFile, ReadsAHandWrittenTextItem) {
    TestEnv te;
    ClipStore store;
    Bytes file = storeWithTextEntries({handWrittenTextEntry(7, "hello")});
    ASSERT_FALSE(readIndex(te.env, file, store));
    TClipStringList& list = store.activeList(TextPage);
    ASSERT_EQ(list.size(), 1u);
    auto& item = dynamic_cast<TTextClipItem&>(list.item(0));
    EXPECT_EQ(item.ItemNumber, 7);
    EXPECT_EQ(item.Shortcut, 'K');
    EXPECT_EQ(item.Modified, 1);
    EXPECT_EQ(item.FormatIndex, 2);
    EXPECT_EQ(item.CaptureTime, 730120.5);
    EXPECT_EQ(item.TextData, OptString("hello"));
    EXPECT_EQ(item.GetSourceText(), "notepad Untitled - Notepad");
    EXPECT_EQ(list.label(0), "hello");  // entry strings are display names after a load
    // And our writer gives the same bytes back.
    EXPECT_EQ(writeIndex(store), file);
}

TEST(IndexFile, FirstNewItemAfterLoadingHighestNumber41Is43) {
    TestEnv te;
    ClipStore store;
    Bytes file =
        storeWithTextEntries({handWrittenTextEntry(41, "a"), handWrittenTextEntry(3, "b")});
    ASSERT_FALSE(readIndex(te.env, file, store));
    auto item =
        TTextClipItem::CreateFromBlock(te.env, std::string_view("new\0", 4), "c", "p", 1, 0);
    EXPECT_EQ(item->ItemNumber, 43);
}

TEST(IndexFile, RoundTripsAllThreeKindsWithTheirData) {
    TestEnv te;
    ClipStore store;
    store.makeDefault();
    store.addCategory("Work");
    std::string big(1025, 'x');
    store.activeList(TextPage).append(
        "Text", TTextClipItem::CreateFromBlock(te.env, big, "Terminal", "xterm", 739000.25, 0));
    auto small = TTextClipItem::CreateFromBlock(te.env, std::string_view("hi\0", 3), std::nullopt,
                                                "xterm", 739000.25, 1);
    small->SetNickname("greeting");
    small->Shortcut = 'G';
    store.page(TextPage).node(2).list.append("Text", std::move(small));

    // General data: 256 bytes stay in the index, 257 go to a file.
    struct Clip : Clipboard {
        Bytes bytes;
        std::vector<std::uint32_t> formats() override { return {0xC001}; }
        std::optional<Bytes> data(std::uint32_t) override { return bytes; }
        std::optional<std::string> registeredName(std::uint32_t) override { return "text/html"; }
        std::uint32_t registerFormat(const std::string&) override { return 0xC001; }
        void emptyClipboard() override {}
        void addFormat(std::uint32_t, Bytes) override {}
    } clip;
    for (std::size_t n : {256u, 257u}) {
        clip.bytes = Bytes(n, static_cast<std::uint8_t>(n));
        store.activeList(OthersPage)
            .append("General",
                    TGeneralClipItem::CreateFromClipboard(te.env, clip, 0xC001, "text/html",
                                                          "Browser", "firefox", 739000.25, 2));
    }
    clip.bytes = Bytes(10, 'B');
    store.activeList(BitmapsPage)
        .append("BitMap", TPictureClipItem::CreateFromClipboard(te.env, clip, "Image", "gimp",
                                                                739000.25, 3, PictureKind::Bitmap));

    const Bytes file = writeIndex(store);
    TestEnv other;
    other.env.dataDir = te.env.dataDir;
    ClipStore back;
    ASSERT_FALSE(readIndex(other.env, file, back));
    EXPECT_EQ(writeIndex(back), file);

    auto& bigBack = dynamic_cast<TTextClipItem&>(back.activeList(TextPage).item(0));
    EXPECT_FALSE(bigBack.TextData);
    EXPECT_EQ(bigBack.GetText().bytes(), big);
    auto& smallBack = dynamic_cast<TTextClipItem&>(back.page(TextPage).node(2).list.item(0));
    EXPECT_EQ(smallBack.GetDisplayName(), "greeting");
    EXPECT_EQ(smallBack.GetSourceText(), "");
    auto& inMemory = dynamic_cast<TGeneralClipItem&>(back.activeList(OthersPage).item(0));
    EXPECT_FALSE(inMemory.FileName);
    EXPECT_EQ(inMemory.ReadData(), Bytes(256, 0));  // 256 wraps to byte value 0
    auto& inFile = dynamic_cast<TGeneralClipItem&>(back.activeList(OthersPage).item(1));
    ASSERT_TRUE(inFile.FileName);
    EXPECT_EQ(inFile.ReadData(), Bytes(257, 1));
    auto& picture = dynamic_cast<TPictureClipItem&>(back.activeList(BitmapsPage).item(0));
    EXPECT_EQ(picture.GetTypeName(), "Bitmap");
    EXPECT_EQ(picture.GetSizeText(), "10");
}

TEST(IndexFile, ReadsPartOfATruncatedFileAtEveryLength) {
    TestEnv te;
    Bytes file =
        storeWithTextEntries({handWrittenTextEntry(1, "one"), handWrittenTextEntry(2, "two")});
    for (std::size_t len = 0; len < file.size(); ++len) {
        ClipStore store;
        Bytes part(file.begin(), file.begin() + static_cast<long>(len));
        auto damage = readIndex(te.env, part, store);
        ASSERT_TRUE(damage) << len;
        EXPECT_LE(damage->offset, len) << len;  // the field that the cut runs into
        EXPECT_TRUE(store.shapesMatch()) << len;
        EXPECT_LE(store.activeList(TextPage).size(), 2u);
    }
    // Cut right after the first entry: that entry survives.
    const std::size_t firstEnd = 2 + 2 + 14 + 2 + 2 + handWrittenTextEntry(1, "one").size();
    ClipStore store;
    readIndex(te.env, Bytes(file.begin(), file.begin() + static_cast<long>(firstEnd) + 1), store);
    ASSERT_EQ(store.activeList(TextPage).size(), 1u);
    EXPECT_EQ(store.activeList(TextPage).item(0).GetDisplayName(), "one");
}

TEST(IndexFile, ReportsBadTagsCountsAndParents) {
    TestEnv te;
    struct Case {
        const char* name;
        Bytes file;
        std::size_t offset;
    };
    Bytes badTag = storeWithTextEntries({handWrittenTextEntry(1, "x")});
    badTag[22] = 3;  // kind tag of the first entry
    Bytes hugeCount;
    u16(hugeCount, 1);
    u16(hugeCount, 0);
    str(hugeCount, "Active List");
    u16(hugeCount, 0);
    u16(hugeCount, 0xFFFF);  // 65535 entries promised, none there
    Bytes badParent;
    u16(badParent, 2);
    u16(badParent, 0);
    str(badParent, "Active List");
    u16(badParent, 0);
    u16(badParent, 0);
    u16(badParent, 5);  // node 2 names node 5 as its parent
    Bytes hugeString = storeWithTextEntries({});
    hugeString[4] = 0xFF;  // name length 65535
    hugeString[5] = 0xFF;
    Bytes trailing = storeWithTextEntries({});
    trailing.push_back(0);
    const Case cases[] = {
        {"bad kind tag", badTag, 22},
        {"count beyond the data", hugeCount, 22},
        {"parent not yet read", badParent, 22},
        {"string beyond the data", hugeString, 4},
        {"data after the last page", trailing, 88},
    };
    for (const Case& c : cases) {
        ClipStore store;
        auto damage = readIndex(te.env, c.file, store);
        ASSERT_TRUE(damage) << c.name;
        EXPECT_EQ(damage->offset, c.offset) << c.name << ": " << damage->what;
        EXPECT_TRUE(store.shapesMatch()) << c.name;
    }
}

TEST(IndexFile, PagesOfDifferentShapesAreRepairedFromTheTextPage) {
    TestEnv te;
    ClipStore store;
    store.makeDefault();
    store.addCategory("Work");
    Bytes file = writeIndex(store);
    // Drop the Others page's second node: its node count says 1 and the record is cut off.
    const std::size_t othersAt = file.size() - (2 + 2 + 14 + 4 + 2 + 7 + 4);
    Bytes broken(file.begin(), file.begin() + static_cast<long>(othersAt));
    Bytes one;
    u16(one, 1);
    u16(one, 0);
    str(one, "Active List");
    u16(one, 0);
    u16(one, 0);
    broken.insert(broken.end(), one.begin(), one.end());
    ClipStore back;
    auto damage = readIndex(te.env, broken, back);
    ASSERT_TRUE(damage);
    EXPECT_TRUE(back.shapesMatch());
    EXPECT_EQ(back.page(OthersPage).count(), 2);
    EXPECT_EQ(back.page(OthersPage).node(2).name, "Work");
}

TEST(IndexFile, RefusesToWriteMoreClipsThanACategoryCanHold) {
    TestEnv te;
    ClipStore store;
    store.makeDefault();
    for (int i = 0; i < 65536; ++i) {
        store.activeList(TextPage).append(
            "Text",
            TTextClipItem::CreateFromBlock(te.env, std::string_view("x\0", 2), "c", "p", 1, 0));
    }
    EXPECT_THROW(writeIndex(store), std::length_error);
}

}  // namespace
}  // namespace corvanta
