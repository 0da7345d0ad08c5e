// The index read on several threads gives the store the one-thread read gives, refuses every
// damaged file so that the one-thread read can tell where, and the items its threads make in
// batches go back wherever they are freed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/index_parallel_read.h"
#include "store/item_pool.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TestEnv;

// A clipboard that offers the same bytes as a registered format ("text/html") and as both
// kinds of picture, for general and picture items.
struct OneFormatClipboard : testing::FakeClipboard {
    explicit OneFormatClipboard(const Bytes& bytes) : number(registerFormat("text/html")) {
        set(bytes);
    }
    void set(const Bytes& bytes) {
        offer({{number, bytes}, {kFormatBitmap, bytes}, {kFormatMetafile, bytes}});
    }
    const std::uint32_t number;
};

// Every kind of entry, in lists of every length from none up: texts in the index and in
// files, a named one, general data in the index and in a file, both kinds of picture.
ClipStore mixedStore(TestEnv& t) {
    ClipStore store;
    store.makeDefault();
    store.addCategory("Work");
    store.addCategory("Empty");
    store.addSubCategory(2, "Deep");
    for (int i = 0; i < 9; ++i) {
        const std::string text = i % 4 == 3 ? std::string(1500, char('a' + i))
                                            : "clip " + std::to_string(i) + std::string(1, '\0');
        store.activeList(TextPage).append(TTextClipItem::CreateFromBlock(
            t.env, text, "Window " + std::to_string(i % 2), "xterm", 739000.0 + i, 0));
    }
    auto named = TTextClipItem::CreateFromBlock(t.env, std::string_view("hi\0", 3), std::nullopt,
                                                "xterm", 739100.0, 1);
    named->SetNickname("greeting");
    named->Shortcut = 'G';
    store.page(TextPage).node(2).list.append(std::move(named));
    store.page(TextPage).node(3).list.append(TTextClipItem::CreateFromBlock(
        t.env, std::string_view("deep\0", 5), "Deep", "vim", 739101.0, 0));
    OneFormatClipboard clip(Bytes{});
    for (std::size_t n : {3u, 256u, 257u}) {
        clip.set(Bytes(n, static_cast<std::uint8_t>(n)));
        store.activeList(OthersPage)
            .append(TGeneralClipItem::CreateFromClipboard(t.env, clip, clip.number, "text/html",
                                                          "Browser", "firefox", 739200.0, 2));
    }
    clip.set(Bytes(10, 'B'));
    store.activeList(BitmapsPage)
        .append(TPictureClipItem::CreateFromClipboard(t.env, clip, "Image", "gimp", 739300.0, 3,
                                                      PictureKind::Bitmap));
    store.page(MetafilesPage)
        .node(3)
        .list.append(TPictureClipItem::CreateFromClipboard(t.env, clip, "Drawing", "inkscape",
                                                           739301.0, 4, PictureKind::Metafile));
    return store;
}

std::int32_t nextNumberAfterReading(TestEnv& t) {
    return TTextClipItem::CreateFromBlock(t.env, std::string_view("n\0", 2), "w", "p", 1.0, 0)
        ->ItemNumber;
}

bool allPagesEmpty(ClipStore& store) {
    for (int p = 0; p < kPageCount; ++p) {
        if (store.page(p).count() != 0)
            return false;
    }
    return true;
}

class IndexParallelReadByThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(IndexParallelReadByThreads, ReadsTheStoreTheOneThreadReadGives) {
    TestEnv writer;
    const Bytes file = writeIndex(mixedStore(writer));

    TestEnv one;
    one.env.dataDir = writer.env.dataDir;
    ClipStore expected;
    ASSERT_FALSE(readIndex(one.env, file, expected));

    TestEnv many;
    many.env.dataDir = writer.env.dataDir;
    ClipStore back;
    // One entry per thread at least: even this small store is shared out.
    ASSERT_TRUE(readIndexInParallel(many.env, file.data(), file.size(), back, GetParam(), 1));
    EXPECT_EQ(writeIndex(back), file);
    EXPECT_TRUE(back.shapesMatch());
    EXPECT_EQ(back.page(TextPage).path(3), "Work\\Deep");
    // Loaded entries read as their items' display names, as after the one-thread read.
    const TClipStringList& work = back.page(TextPage).node(2).list;
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work.label(0), "greeting");
    EXPECT_FALSE(work.insertedLabel(0));
    auto& inFile = dynamic_cast<TTextClipItem&>(back.activeList(TextPage).item(3));
    EXPECT_EQ(inFile.GetText().bytes(), std::string(1500, 'd'));
    auto& data = dynamic_cast<TGeneralClipItem&>(back.activeList(OthersPage).item(2));
    EXPECT_EQ(data.ReadData(), Bytes(257, 1));
    // New items are numbered above every loaded one, as after the one-thread read.
    EXPECT_EQ(nextNumberAfterReading(many), nextNumberAfterReading(one));
}

INSTANTIATE_TEST_SUITE_P(Threads, IndexParallelReadByThreads, ::testing::Values(1u, 2u, 3u, 16u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

// Where an entry's bytes begin in a file of one Active List entry (the page's node count,
// the node's parent, name and list header come first).
constexpr std::size_t kFirstEntryAt = 2 + 2 + 14 + 2 + 2;

Bytes oneEntryFile(const std::function<void(TestEnv&, ClipStore&)>& add) {
    TestEnv t;
    ClipStore store;
    store.makeDefault();
    add(t, store);
    return writeIndex(store);
}

TEST(IndexParallelRead, RefusesEveryDamagedFileAndLeavesTheStoreEmpty) {
    TestEnv t;
    OneFormatClipboard clip(Bytes(5, 'x'));
    const Bytes texts = writeIndex(mixedStore(t));
    const Bytes picture = oneEntryFile([&clip](TestEnv& e, ClipStore& s) {
        s.activeList(TextPage).append(TPictureClipItem::CreateFromClipboard(
            e.env, clip, "c", "p", 1.0, 0, PictureKind::Bitmap));
    });
    const Bytes general = oneEntryFile([&clip](TestEnv& e, ClipStore& s) {
        s.activeList(TextPage).append(
            TGeneralClipItem::CreateFromClipboard(e.env, clip, clip.number, "f", "c", "p", 1.0, 0));
    });
    // The picture's kind byte and the general item's Size lie at fixed places after the
    // base record: tag 2, reserved 2, nickname 2, shortcut 2, modified 1, time 8, number 4,
    // format index 2, then Size; caption "c" and program "p" take 4 bytes each.
    constexpr std::size_t kSizeAt = kFirstEntryAt + 2 + 2 + 2 + 2 + 1 + 8 + 4 + 2;
    constexpr std::size_t kPictureKindAt = kSizeAt + 4 + 4 + 4 + 2;
    Bytes badPictureKind = picture;
    badPictureKind[kPictureKindAt] = 2;
    Bytes negativeSize = general;
    for (std::size_t i = 0; i < 4; ++i)
        negativeSize[kSizeAt + i] = 0xFF;
    Bytes badTag = texts;
    badTag[kFirstEntryAt] = 3;
    Bytes trailing = texts;
    trailing.push_back(0);
    Bytes unterminated = picture;
    unterminated[kSizeAt + 4 + 3] = 'x';  // the caption's zero byte
    struct Case {
        std::string name;
        Bytes file;
    };
    std::vector<Case> cases = {{"bad kind tag", badTag},
                               {"bad picture kind", badPictureKind},
                               {"negative data size", negativeSize},
                               {"string without its zero", unterminated},
                               {"data after the last page", trailing}};
    // Cut at every length: inside headers, entries, strings and data blocks.
    for (std::size_t len = 0; len < texts.size(); ++len)
        cases.push_back({"cut at " + std::to_string(len),
                         Bytes(texts.begin(), texts.begin() + static_cast<long>(len))});
    for (const Case& c : cases) {
        TestEnv reader;
        ClipStore store;
        store.makeDefault();
        EXPECT_FALSE(readIndexInParallel(reader.env, c.file.data(), c.file.size(), store, 3, 1))
            << c.name;
        EXPECT_TRUE(allPagesEmpty(store)) << c.name;
        ClipStore one;
        EXPECT_TRUE(readIndex(reader.env, c.file, one)) << c.name << ": the one-thread read";
    }
}

// A file large enough for readIndex to share out: cut inside an entry, it is read again on
// one thread, which keeps every entry before the cut and says where the file ends.
TEST(IndexParallelRead, ALargeDamagedFileKeepsWhatTheOneThreadReadKeeps) {
    TestEnv t;
    ClipStore store;
    store.makeDefault();
    for (int i = 0; i < 5000; ++i) {
        store.activeList(TextPage).append(TTextClipItem::CreateFromBlock(
            t.env, std::string(200, char('a' + i % 26)), "Window", "xterm", 1.0 + i, 0));
    }
    const Bytes file = writeIndex(store);
    ASSERT_GT(file.size(), 1u << 20);
    const std::size_t entryBytes = (file.size() - 3 * 22 - kFirstEntryAt) / 5000;
    const std::size_t cut = kFirstEntryAt + 4321 * entryBytes + entryBytes / 2;
    const Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
    TestEnv reader;
    ClipStore back;
    const std::optional<FileDamage> damage = readIndex(reader.env, part, back);
    ASSERT_TRUE(damage);
    EXPECT_LE(damage->offset, cut);
    EXPECT_GT(damage->offset, cut - entryBytes);
    ASSERT_EQ(back.activeList(TextPage).size(), 4321u);
    EXPECT_EQ(back.activeList(TextPage).item(4320).ItemNumber,
              store.activeList(TextPage).item(4320).ItemNumber);
    EXPECT_TRUE(back.shapesMatch());
}

// Items made in batches on several threads, for two environments in turn, freed on the
// main thread: their chunks go back, and so do the environments' slots, for ever more
// environments than the table holds at once.
TEST(ItemBatch, ItemsMadeInBatchesGoBackWithTheirChunksAndSlots) {
    const std::size_t chunksBefore = ItemPool::chunkCount();
    // The environments stay, each at an address of its own: only the items go.
    std::vector<std::unique_ptr<TestEnv>> envs;
    for (int round = 0; round < 300; ++round) {
        TestEnv& a = *envs.emplace_back(std::make_unique<TestEnv>());
        TestEnv& b = *envs.emplace_back(std::make_unique<TestEnv>());
        std::vector<std::unique_ptr<TTextClipItem>> made[3];
        bool tableFull[3] = {};
        std::vector<std::thread> threads;
        for (int k = 0; k < 3; ++k) {
            threads.emplace_back([&, k] {
                const ItemBatch batch;
                try {
                    for (int i = 0; i < (round % 50 == 0 ? 3000 : 30); ++i) {
                        TestEnv& e = i % 7 == 0 ? b : a;
                        made[k].push_back(TTextClipItem::CreateFromBlock(
                            e.env, std::string_view("x\0", 2), "w", "p", 1.0, 0));
                    }
                } catch (const std::length_error&) {
                    tableFull[k] = true;  // slots of earlier rounds were never given back
                }
            });
        }
        for (std::thread& th : threads)
            th.join();
        for (int k = 0; k < 3; ++k)
            ASSERT_FALSE(tableFull[k]) << "round " << round << ", thread " << k;
        for (auto& m : made) {
            for (const auto& item : m)
                ASSERT_EQ(item->GetText().bytes(), "x");
        }
    }
    // One chunk per class may stay for the next items.
    EXPECT_LE(ItemPool::chunkCount(), chunksBefore + 1);
}

}  // namespace
}  // namespace corvanta
