// The memory the store hands out itself: strings packed in slabs, which go with their last
// reference wherever and whenever that goes, and items from the size-class pool, freed on
// any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/store_files.h"
#include "store/clip_store.h"
#include "store/compact_string.h"
#include "store/item_pool.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TestEnv;

// A text of n characters that differs from those of other seeds.
std::string textOf(std::size_t n, std::size_t seed) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + seed * 13) % 26);
    return s;
}

ClipStore storeOfTexts(TestEnv& t, int count, std::size_t length) {
    ClipStore store;
    store.makeDefault();
    for (int i = 0; i < count; ++i) {
        store.activeList(TextPage).append(TTextClipItem::CreateFromBlock(
            t.env, textOf(length, static_cast<std::size_t>(i)), "Window " + std::to_string(i % 3),
            "program", 1.0 + i, 0));
    }
    return store;
}

TEST(StringSlabs, StringsOfALoadedStoreOutliveTheStoreAndGoWithTheirLastCopy) {
    TestEnv t;
    const std::size_t before = StringSlabs::liveSlabs();
    const Bytes file = writeIndex(storeOfTexts(t, 600, 200));
    CompactString text, program, caption;
    PrefixString preview;
    {
        ClipStore loaded;
        ASSERT_FALSE(readIndex(t.env, file, loaded));
        auto& item = static_cast<TTextClipItem&>(loaded.activeList(TextPage).item(599));
        EXPECT_TRUE(item.TextData.inSlab());
        EXPECT_TRUE(item.ProgramName.inSlab());
        text = item.TextData;
        program = item.ProgramName;
        caption = item.WindowCaption;
        preview = item.Preview;
        EXPECT_GT(StringSlabs::liveSlabs(), before + 1);  // 600 texts of 200 bytes
    }
    // The store went; the slabs of these strings stay, and only those.
    EXPECT_EQ(text, textOf(200, 599));
    EXPECT_EQ(program, "program");
    EXPECT_EQ(caption, "Window 2");
    EXPECT_EQ(preview, textOf(62, 599));
    EXPECT_LE(StringSlabs::liveSlabs(), before + 3);
    text.reset();
    program.reset();
    caption.reset();
    preview.reset();
    EXPECT_EQ(StringSlabs::liveSlabs(), before);
}

TEST(StringSlabs, ManySlabsKeepEachStringAndGoInAnyOrder) {
    const std::size_t before = StringSlabs::liveSlabs();
    std::vector<CompactString> strings;
    std::vector<std::string> expected;
    {
        StringSlabs slabs;
        // Lengths that end slabs at every kind of place, up to the longest a slab takes.
        for (std::size_t i = 0; i < 3000; ++i) {
            const std::size_t length = i % 97 == 0 ? StringSlabs::kLongestInSlab : 1 + i * 31 % 450;
            expected.push_back(textOf(length, i));
            strings.push_back(slabs.make(expected.back()));
        }
    }
    EXPECT_GT(StringSlabs::liveSlabs(), before + 10);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        ASSERT_TRUE(strings[i].inSlab()) << i;
        ASSERT_EQ(strings[i], expected[i]) << i;
        ASSERT_EQ(strings[i].c_str()[expected[i].size()], '\0') << i;
    }
    // Every other string first: no slab is empty yet, and the rest still read right.
    const std::size_t all = StringSlabs::liveSlabs();
    for (std::size_t i = 0; i < strings.size(); i += 2)
        strings[i].reset();
    EXPECT_EQ(StringSlabs::liveSlabs(), all);
    for (std::size_t i = 1; i < strings.size(); i += 2)
        ASSERT_EQ(strings[i], expected[i]) << i;
    // From the end backwards, so the slabs go one by one.
    for (std::size_t i = strings.size(); i-- > 0;)
        strings[i].reset();
    EXPECT_EQ(StringSlabs::liveSlabs(), before);
}

TEST(StringSlabs, TheLastReferenceMayBeACopyReleasedOnAnotherThread) {
    const std::size_t before = StringSlabs::liveSlabs();
    std::vector<CompactString> copies;
    {
        StringSlabs slabs;
        std::vector<CompactString> made;
        for (int i = 0; i < 400; ++i)
            made.push_back(slabs.make(textOf(300, static_cast<std::size_t>(i))));
        copies = made;  // copies share the slabs' strings
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_TRUE(copies[i].sharesBlockWith(made[i]));
    }
    ASSERT_GT(StringSlabs::liveSlabs(), before);
    // Half the copies go on each of two threads at once.
    std::vector<CompactString> other(copies.begin() + 200, copies.end());
    copies.resize(200);
    std::thread a([&copies] { copies.clear(); });
    std::thread b([&other] { other.clear(); });
    a.join();
    b.join();
    EXPECT_EQ(StringSlabs::liveSlabs(), before);
}

struct LengthCase {
    const char* name;
    std::size_t length;
    bool inSlab;
};

class StringSlabsByLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StringSlabsByLength, ShortStringsGoInASlabLongOnesAndEmptyOnesGetBlocksOfTheirOwn) {
    const LengthCase& c = GetParam();
    StringSlabs slabs;
    const std::string value = textOf(c.length, 1);
    const CompactString s = slabs.make(value);
    EXPECT_EQ(s.inSlab(), c.inSlab);
    EXPECT_TRUE(s.has_value());
    EXPECT_EQ(s, value);
    EXPECT_EQ(std::strlen(s.c_str()), c.length);
    // A string made afterwards from the same characters is another block, equal in value.
    const CompactString own(value);
    EXPECT_FALSE(own.inSlab());
    EXPECT_TRUE(own == s);
}

INSTANTIATE_TEST_SUITE_P(
    , StringSlabsByLength,
    ::testing::Values(LengthCase{"Empty", 0, false}, LengthCase{"OneByte", 1, true},
                      LengthCase{"Longest", StringSlabs::kLongestInSlab, true},
                      LengthCase{"TooLong", StringSlabs::kLongestInSlab + 1, false}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// size bytes from the pool, each filled with its own pattern.
struct Filled {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
};

Filled take(std::size_t size, unsigned char mark) {
    auto* p = static_cast<unsigned char*>(ItemPool::allocate(size));
    std::memset(p, mark, size);
    return {p, size, mark};
}

bool intact(const Filled& f) {
    return std::all_of(f.p, f.p + f.size, [&f](unsigned char b) { return b == f.mark; });
}

class ItemPoolBySize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ItemPoolBySize, HandsOutSeparateAlignedBlocksAndTakesThemBackInAnyOrder) {
    const std::size_t size = GetParam();
    std::vector<Filled> blocks;
    // More than one chunk's worth.
    const std::size_t count = 3 * ItemPool::kChunkBytes / std::max<std::size_t>(size, 8);
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(take(size, static_cast<unsigned char>(i)));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back().p) % 8, 0u);
    }
    for (std::size_t i = 0; i < count; i += 3) {
        ItemPool::release(blocks[i].p, size);
        blocks[i] = take(size, static_cast<unsigned char>(0xA5));
    }
    for (const Filled& f : blocks)
        ASSERT_TRUE(intact(f));
    for (const Filled& f : blocks)
        ItemPool::release(f.p, size);
}

INSTANTIATE_TEST_SUITE_P(, ItemPoolBySize,
                         ::testing::Values(1, 8, 9, 88, 96, 120, ItemPool::kLargestPooled,
                                           ItemPool::kLargestPooled + 1, 1000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

TEST(ItemPool, ItemsMadeOnOneThreadAreFreedOnAnotherAndTheirChunksGoBack) {
    TestEnv t;
    const std::size_t before = ItemPool::chunkCount();
    std::vector<std::unique_ptr<TTextClipItem>> items;
    for (int i = 0; i < 5000; ++i) {
        items.push_back(
            TTextClipItem::CreateFromBlock(t.env, "text", "caption", "program", 1.0 + i, 0));
    }
    EXPECT_GT(ItemPool::chunkCount(), before + 3);
    std::thread freer([&items] { items.clear(); });
    freer.join();
    // One chunk of the class may stay for the next items.
    EXPECT_LE(ItemPool::chunkCount(), before + 1);
}

TEST(ItemPool, ThreadsThatAllocateAndFreeAtOnceKeepTheirBlocks) {
    const auto work = [](unsigned char mark) {
        std::vector<Filled> mine;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 500; ++i)
                mine.push_back(take(96, mark));
            for (std::size_t i = 0; i < mine.size(); i += 2) {
                if (!intact(mine[i]))
                    return false;
                ItemPool::release(mine[i].p, 96);
            }
            std::vector<Filled> kept;
            for (std::size_t i = 1; i < mine.size(); i += 2)
                kept.push_back(mine[i]);
            mine = std::move(kept);
        }
        bool ok = true;
        for (const Filled& f : mine) {
            ok = ok && intact(f);
            ItemPool::release(f.p, 96);
        }
        return ok;
    };
    bool results[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&results, &work, i] { results[i] = work(static_cast<unsigned char>(0x10 + i)); });
    for (std::thread& th : threads)
        th.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(results[i]) << "thread " << i;
}

// An index large enough to be mapped rather than read gives the same store, read ahead on
// another thread as at start-up; the mapping goes, the items stay.
TEST(MappedIndex, ALargeIndexFileLoadsAsItsBytesDo) {
    TestEnv t;
    const Bytes image = writeIndex(storeOfTexts(t, 3000, 200));
    ASSERT_GT(image.size(), 512u * 1024);  // mapped, not read
    const std::string path = t.dir.file("corvanta.dta");
    t.files.writeFile(path, image);
    PreloadedIndex preloaded;
    std::thread([&] { preloaded = preloadIndex(t.env, path); }).join();
    ASSERT_TRUE(preloaded.loaded);
    const TClipStringList& list = preloaded.store.page(TextPage).node(1).list;
    ASSERT_EQ(list.size(), 3000u);
    EXPECT_EQ(static_cast<TTextClipItem&>(list.item(2999)).TextData, textOf(200, 2999));
    EXPECT_EQ(writeIndex(preloaded.store), image);
}

// Items of several environments at once each work in their own: a long text lives in a file
// of its own environment's data folder, and Discard deletes that one.
TEST(ItemEnvironments, ItemsOfManyEnvironmentsAtOnceEachUseTheirOwn) {
    std::vector<std::unique_ptr<TestEnv>> envs;
    std::vector<std::unique_ptr<TTextClipItem>> items;
    for (int i = 0; i < 40; ++i) {
        envs.push_back(std::make_unique<TestEnv>());
        for (int k = 0; k < 3; ++k) {
            items.push_back(TTextClipItem::CreateFromBlock(
                envs.back()->env, textOf(2000, static_cast<std::size_t>(i)), "w", "p", 1.0, 0));
        }
    }
    // Every other environment's items go first, on another thread.
    std::vector<std::unique_ptr<TTextClipItem>> later;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_TRUE(items[i]->FileName.has_value());
        const std::string file(*items[i]->FileName);
        ASSERT_EQ(file.rfind(envs[i / 3]->dir.path(), 0), 0u) << i;
        if ((i / 3) % 2 == 0) {
            EXPECT_EQ(items[i]->GetText().bytes(), textOf(2000, i / 3));
            items[i]->Discard();
            EXPECT_FALSE(envs[i / 3]->files.exists(file)) << i;
        } else {
            later.push_back(std::move(items[i]));
        }
    }
    std::thread([&items] { items.clear(); }).join();
    // Environments made now, while the others still have items, get theirs right too.
    for (int i = 0; i < 40; ++i) {
        TestEnv t;
        auto item = TTextClipItem::CreateFromBlock(t.env, textOf(3000, 7), "w", "p", 1.0, 0);
        const std::string file(*item->FileName);
        EXPECT_EQ(file.rfind(t.dir.path(), 0), 0u);
        item->Discard();
        EXPECT_FALSE(t.files.exists(file));
    }
    for (const auto& item : later) {
        EXPECT_EQ(item->GetText().bytes().size(), 2000u);
        const std::string file(*item->FileName);
        item->Discard();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(ItemEnvironments, FarMoreEnvironmentsOverTimeThanHoldItemsAtOnce) {
    for (int i = 0; i < 1000; ++i) {
        TestEnv t;
        ClipStore store;
        store.makeDefault();
        store.activeList(TextPage).append(
            TTextClipItem::CreateFromBlock(t.env, textOf(1500, 1), "w", "p", 1.0, 0));
        const auto& item = static_cast<TTextClipItem&>(store.activeList(TextPage).item(0));
        ASSERT_TRUE(t.files.exists(std::string(*item.FileName))) << i;
        store.activeList(TextPage).discardAt(0);
        ASSERT_TRUE(store.activeList(TextPage).empty());
    }
}

}  // namespace
}  // namespace corvanta
