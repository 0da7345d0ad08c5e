// The compact strings of items: absent against empty, copies that share a block, strings
// shared between items while a store is read, and previews that share their text's block.
#include <gtest/gtest.h>

#include <string>

#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"

namespace corvanta {
namespace {

using testing::TestEnv;

Bytes written(const CompactString& s) {
    ByteWriter w;
    w.str(s);
    return w.take();
}

struct StringCase {
    const char* name;
    OptString value;
};

class CompactStringValues : public ::testing::TestWithParam<StringCase> {};

TEST_P(CompactStringValues, HoldsCopiesMovesAndStoresLikeAnOptionalString) {
    const OptString& value = GetParam().value;
    const CompactString s(value);
    EXPECT_EQ(s.has_value(), value.has_value());
    EXPECT_EQ(OptString(s), value);
    EXPECT_TRUE(s == value);
    if (value) {
        EXPECT_EQ(s->size(), value->size());
        EXPECT_EQ(std::string(s.c_str(), value->size()), *value);
        EXPECT_EQ(s.c_str()[value->size()], '\0');
    } else {
        EXPECT_TRUE(s == std::nullopt);
        EXPECT_STREQ(s.c_str(), "");
    }
    // The stored form is the optional string's, byte for byte.
    ByteWriter w;
    w.str(value);
    EXPECT_EQ(written(s), w.take());

    CompactString copy = s;
    EXPECT_TRUE(copy.sharesBlockWith(s));
    EXPECT_TRUE(copy == s);
    CompactString moved = std::move(copy);
    EXPECT_FALSE(copy.has_value());  // NOLINT(bugprone-use-after-move): moved-from is absent
    EXPECT_TRUE(moved == s);
    // Changing the copy leaves the original as it was.
    moved = "something else";
    EXPECT_EQ(OptString(s), value);
    moved.reset();
    EXPECT_EQ(OptString(s), value);
}

INSTANTIATE_TEST_SUITE_P(
    , CompactStringValues,
    ::testing::Values(StringCase{"absent", std::nullopt}, StringCase{"empty", std::string()},
                      StringCase{"short", std::string("editor")},
                      StringCase{"utf8", std::string("Caf\xC3\xA9 \xE2\x80\x94 Notes")},
                      StringCase{"long", std::string(100000, 'x')}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(CompactString, ReadFromAStoredStringUpToItsFirstZero) {
    Bytes b;
    testing::u16(b, 6);
    for (char c : std::string("ab\0cd", 5))
        b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    testing::u16(b, 0);  // absent
    testing::u16(b, 1);  // present, empty
    b.push_back(0);
    ByteReader in(b);
    EXPECT_TRUE(in.compactStr() == "ab");
    EXPECT_TRUE(in.compactStr() == std::nullopt);
    const CompactString empty = in.compactStr();
    EXPECT_TRUE(empty.has_value());
    EXPECT_TRUE(empty == "");
}

// Two text items of one program and window, and a third of another, as an index holds them.
ClipStore storeOfThree(TestEnv& t) {
    ClipStore store;
    store.makeDefault();
    TClipStringList& list = store.activeList(TextPage);
    list.append(TTextClipItem::CreateFromBlock(t.env, "first", "Notes - editor", "editor", 1, 0));
    list.append(TTextClipItem::CreateFromBlock(t.env, "second", "Notes - editor", "editor", 2, 0));
    list.append(TTextClipItem::CreateFromBlock(t.env, "third", "Terminal", "xterm", 3, 0));
    ClipStore loaded;
    EXPECT_FALSE(readIndex(t.env, writeIndex(store), loaded));
    return loaded;
}

TEST(CompactString, ItemsReadFromOneIndexShareProgramAndCaptionButChangeAlone) {
    TestEnv t;
    ClipStore store = storeOfThree(t);
    TClipStringList& list = store.activeList(TextPage);
    TClipItem& a = list.item(0);
    TClipItem& b = list.item(1);
    TClipItem& c = list.item(2);
    EXPECT_TRUE(a.ProgramName.sharesBlockWith(b.ProgramName));
    EXPECT_TRUE(a.WindowCaption.sharesBlockWith(b.WindowCaption));
    EXPECT_FALSE(a.ProgramName.sharesBlockWith(c.ProgramName));

    // A merge renames one item's source; the other item of that window keeps its own.
    auto& text = static_cast<TTextClipItem&>(a);
    text.Append(static_cast<TTextClipItem&>(c), false);
    EXPECT_TRUE(a.ProgramName == "Merged Item");
    EXPECT_TRUE(a.WindowCaption == "Manually");
    EXPECT_TRUE(b.ProgramName == "editor");
    EXPECT_TRUE(b.WindowCaption == "Notes - editor");
    b.ProgramName = "other";
    EXPECT_TRUE(c.ProgramName == "xterm");
    EXPECT_EQ(b.GetSourceText(), "other Notes - editor");
}

TEST(CompactString, APreviewSharesItsTextAndFollowsItOnlyThroughUpdatePreview) {
    TestEnv t;
    auto item = TTextClipItem::CreateFromBlock(t.env, std::string(100, 'a'), "w", "p", 1, 0);
    EXPECT_TRUE(item->Preview.sharesBlockWith(item->TextData));
    EXPECT_EQ(*item->Preview, std::string(62, 'a'));

    item->SetText("short new text");
    EXPECT_EQ(*item->Preview, std::string(62, 'a'));  // as stored until recomputed
    item->UpdatePreview();
    EXPECT_EQ(*item->Preview, "short new text");
    EXPECT_TRUE(item->Preview.sharesBlockWith(item->TextData));
}

TEST(CompactString, APreviewThatIsNotTheStartOfItsTextIsKeptAndWrittenAsStored) {
    TestEnv t;
    using namespace testing;
    Bytes list;
    u16(list, 0);  // list reserved
    u16(list, 1);  // one entry
    Bytes entry;
    u16(entry, 0);  // text item
    u16(entry, 0);  // reserved
    u16(entry, 0);  // no nickname
    u16(entry, 0);  // shortcut
    entry.push_back(0);
    f64(entry, 738000.5);
    u32(entry, 7);   // item number
    u16(entry, 0);   // format index
    u32(entry, 3);   // size
    u16(entry, 0);   // no caption
    str(entry, "");  // program name, present and empty
    u16(entry, 0);   // text reserved
    u16(entry, 0);   // no file
    str(entry, "xyz");
    str(entry, "abc");
    list.insert(list.end(), entry.begin(), entry.end());
    ByteReader in(list);
    TClipStringList loaded;
    loaded.LoadFromStream(t.env, in);
    auto& text = static_cast<TTextClipItem&>(loaded.item(0));
    EXPECT_EQ(*text.Preview, "xyz");
    EXPECT_FALSE(text.Preview.sharesBlockWith(text.TextData));
    EXPECT_FALSE(text.WindowCaption.has_value());
    EXPECT_TRUE(text.ProgramName == "");
    ByteWriter out;
    loaded.SaveToStream(out);
    EXPECT_EQ(out.take(), list);
}

}  // namespace
}  // namespace corvanta
