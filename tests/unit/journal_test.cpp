// The journal: its records against hand-written bytes, the replay over a store (torn ends,
// damage, idempotence, unknown places), the writer's flush batches and failure reports.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/journal.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"
#include "tests/fakes/manual_sync_timer.h"

namespace corvanta {
namespace {

using testing::f64;
using testing::str;
using testing::TestEnv;
using testing::u16;
using testing::u32;

// A text item held in memory, as the capture makes it.
std::unique_ptr<TTextClipItem> textItem(StoreEnv& env, const std::string& text,
                                        double time = 739000.5) {
    // The NUL is added because the block is passed with its terminator; it does not become part of
    // the stored text, so "hi" has Size 2 in hiRecord. A new env numbers its items 1, 2, 3 in the
    // order they are made, and many expectations below rely on that.
    return TTextClipItem::CreateFromBlock(env, text + std::string(1, '\0'), "Cap", "ed", time, 0);
}

// The record of the item textItem(env, "hi") numbered 1, as the index file stores it.
Bytes hiRecord(const std::optional<std::string>& nickname, unsigned shortcut) {
    // The fields are spelled out one by one instead of coming from the store's own writer, so a
    // changed order or width of a field makes the comparison fail.
    Bytes b;
    u16(b, 0);  // reserved
    // An absent nickname still takes up its field, as a zero u16, so the fields after it keep
    // their order.
    if (nickname)
        str(b, *nickname);
    else
        u16(b, 0);  // no nickname
    u16(b, shortcut);
    b.push_back(0);  // Modified
    f64(b, 739000.5);
    u32(b, 1);  // ItemNumber
    u16(b, 0);  // FormatIndex
    u32(b, 2);  // Size
    str(b, "Cap");
    str(b, "ed");
    u16(b, 0);     // text part reserved
    u16(b, 0);     // no FileName
    str(b, "hi");  // Preview
    str(b, "hi");  // TextData
    return b;
}

// Puts a payload into a record frame. The checksum is the caller's: table cases pass a fixed
// value, and tests that build or edit a payload pass one they computed themselves.
Bytes framed(const Bytes& payload, std::uint32_t crc) {
    // The header is twelve bytes: the mark at 0, the length at 4, the checksum at 8, then the
    // payload at 12. Tests that patch a record by index, such as hugeLength[7], broken[20] and
    // noPage[12 + 1], depend on these offsets.
    Bytes b{'C', 'J', 'R', 'N'};
    u32(b, static_cast<std::uint32_t>(payload.size()));
    u32(b, crc);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// One record kind: the call that makes the record, and the payload and checksum it must give. The
// call takes an env because two of the cases have to create an item first.
struct RecordCase {
    const char* name;
    std::function<Bytes(StoreEnv&)> write;
    Bytes payload;
    std::uint32_t crc;  // zlib's crc32 of the length field and the payload
};

class JournalRecordBytes : public ::testing::TestWithParam<RecordCase> {};

// The env is new for each case, so an item created by the case gets number 1, the ItemNumber that
// hiRecord writes.
TEST_P(JournalRecordBytes, AreTheHandWrittenBytes) {
    TestEnv t;
    const RecordCase& c = GetParam();
    EXPECT_EQ(c.write(t.env), framed(c.payload, c.crc));
}

// Builds the expected payloads when the suite is instantiated. An insertion holds page, node,
// position, kind tag and the whole item; a change holds the item number where the insertion has
// the position; a removal ends after the item number.
std::vector<RecordCase> recordCases() {
    Bytes inserted{1, 0, 1, 0};  // inserted, Text page, node 1
    u32(inserted, 0);            // position
    u16(inserted, 0);            // kind tag: text
    Bytes hi = hiRecord(std::nullopt, 0);
    inserted.insert(inserted.end(), hi.begin(), hi.end());

    // The change repeats the complete item record with its new nickname and shortcut, not just the
    // fields that differ, so a replay needs nothing from the item's earlier state.
    Bytes changed{3, 0, 1, 0};  // changed, Text page, node 1
    u32(changed, 1);            // item number
    u16(changed, 0);            // kind tag
    Bytes named = hiRecord(std::string("N"), 'K');
    changed.insert(changed.end(), named.begin(), named.end());

    return {
        {"Inserted",
         [](StoreEnv& env) { return journalInserted(TextPage, 1, 0, *textItem(env, "hi")); },
         inserted, 0xc7ba3ab2u},
        {"Removed", [](StoreEnv&) { return journalRemoved(OthersPage, 2, 42); },
         Bytes{2, 3, 2, 0, 42, 0, 0, 0}, 0x8c534320u},
        {"Changed",
         [](StoreEnv& env) {
             // The item is edited after its creation, so the payload matches only if the record is
             // made from the item's state at the time of the call.
             auto item = textItem(env, "hi");
             item->SetNickname("N");
             item->Shortcut = 'K';
             return journalChanged(TextPage, 1, *item);
         },
         changed, 0x42d86af2u},
    };
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalRecordBytes, ::testing::ValuesIn(recordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// This is the well-known check value of CRC-32 for these nine digits. A different polynomial,
// start value or final inversion would give another number, and the checksums in this file could
// not be compared with zlib's.
TEST(Journal, Crc32IsTheCommonOne) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
              0xCBF43926u);
}

// The Text Active List as its items' texts, top first.
std::vector<std::string> texts(const ClipStore& store, int node = 1) {
    // Node 1 is the Active List. An item without text in memory shows as "?", and an item that is
    // not a text makes the reference cast throw, so neither can pass for an expected text.
    std::vector<std::string> out;
    const TClipStringList& list = store.page(TextPage).node(node).list;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(dynamic_cast<TTextClipItem&>(list.item(i)).TextData.value_or("?"));
    return out;
}

// Lets the tests write a journal as a braced list of records. Records simply follow one another in
// the file, with nothing between them.
Bytes join(std::initializer_list<Bytes> parts) {
    return testing::concat(parts);
}

// Three captures a, b, c, each inserted at the top, as records.
struct ThreeCaptures {
    // One env makes all three items, so a, b and c are numbered 1, 2 and 3. A further item made
    // from this env by a test gets number 4.
    TestEnv t;
    Bytes a, b, c;
    // The items are temporaries that are gone after each line; the tests work from the record
    // bytes alone. Since each goes in at position 0, replaying all three gives c, b, a.
    ThreeCaptures() {
        a = journalInserted(TextPage, 1, 0, *textItem(t.env, "a", 739000.1));
        b = journalInserted(TextPage, 1, 0, *textItem(t.env, "b", 739000.2));
        c = journalInserted(TextPage, 1, 0, *textItem(t.env, "c", 739000.3));
    }
    ClipStore freshStore() {
        ClipStore s;
        s.makeDefault();
        return s;
    }
};

// The three insertions give c, b, a, and the removal of number 1 then takes a off the bottom.
// Applied in another order, the removal could come before its item and do nothing.
TEST(JournalReplay, AppliesRecordsInOrder) {
    ThreeCaptures f;
    ClipStore store = f.freshStore();
    const Bytes file = join({f.a, f.b, f.c, journalRemoved(TextPage, 1, 1)});
    const JournalReplay r = replayJournal(f.t.env, file, store);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(r.applied, 4u);
    // goodBytes reaches the end of the file when nothing was torn or damaged.
    EXPECT_EQ(r.goodBytes, file.size());
    EXPECT_FALSE(r.tornEnd);
    EXPECT_FALSE(r.damage);
}

// A journal whose last record was cut at every byte of it.
class JournalTornEnd : public ::testing::TestWithParam<std::size_t> {};

TEST_P(JournalTornEnd, IsIgnoredAndEverythingBeforeIsReplayed) {
    ThreeCaptures f;
    const std::size_t cut = GetParam();
    // A cut equal to the record's length would leave a whole record, which belongs to the ordinary
    // replay and not to this test.
    ASSERT_LT(cut, f.c.size());
    Bytes file = join({f.a, f.b});
    const std::size_t good = file.size();
    file.insert(file.end(), f.c.begin(), f.c.begin() + static_cast<std::ptrdiff_t>(cut));

    ClipStore store = f.freshStore();
    const JournalReplay r = replayJournal(f.t.env, file, store);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(r.records, 2u);
    EXPECT_EQ(r.goodBytes, good);
    // With a cut of 0 the file ends exactly after b, which is a normal end. From 1 byte up, the
    // rest of c counts as a torn end, while goodBytes stays at the end of b in both cases.
    EXPECT_EQ(r.tornEnd, cut > 0);
    EXPECT_FALSE(r.damage);
}

// Needed before any test runs, as the end of the range below, so it builds a fixture just to
// measure the record. Range leaves out its end value, so the last cut is one byte short of the
// whole record.
std::size_t recordLengthOfC() {
    return ThreeCaptures().c.size();
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalTornEnd,
                         ::testing::Range<std::size_t>(0, recordLengthOfC()),
                         [](const auto& info) { return "CutAfter" + std::to_string(info.param); });

// Four kinds of tail that hold no valid record. The replay must report each as a torn end and keep
// the record before it.
TEST(JournalReplay, GarbageAtTheEndIsATornEnd) {
    ThreeCaptures f;
    struct Case {
        const char* name;
        Bytes tail;
    };
    // Flipping one bit of the last payload byte leaves the frame whole but makes the checksum
    // fail. With no good record after it, this is still a torn end; compare the next test, where a
    // good one follows.
    Bytes badChecksum = f.c;
    badChecksum.back() ^= 0x01;
    Bytes hugeLength = f.c;
    // Byte 7 is the highest byte of the little-endian length, so the record now claims at least
    // 0x7F000000 bytes, far more than the file has. The replay has to compare the length with what
    // is left before reading that much.
    hugeLength[7] = 0x7F;
    const Case cases[] = {
        {"zeros", Bytes(100, 0)},
        {"text", testing::bytesOf("not a journal record at all")},
        {"wrong checksum", badChecksum},
        {"length beyond the file", hugeLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipStore store = f.freshStore();
        const Bytes file = join({f.a, c.tail});
        const JournalReplay r = replayJournal(f.t.env, file, store);
        EXPECT_EQ(texts(store), (std::vector<std::string>{"a"}));
        EXPECT_TRUE(r.tornEnd);
        EXPECT_FALSE(r.damage);
        // The good part stops where the tail begins, whatever the tail contains.
        EXPECT_EQ(r.goodBytes, f.a.size());
    }
}

// The broken record is the same kind of failure as "wrong checksum" above, but the intact c after
// it shows that this was not an interrupted write. So it is reported as damage, and c is not
// applied.
TEST(JournalReplay, DamageBeforeTheEndStopsThereAndKeepsWhatCameBefore) {
    ThreeCaptures f;
    Bytes broken = f.b;
    broken[20] ^= 0x40;  // inside the payload: the checksum fails
    ClipStore store = f.freshStore();
    const JournalReplay r = replayJournal(f.t.env, join({f.a, broken, f.c}), store);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"a"}));
    ASSERT_TRUE(r.damage);
    // The offset is where the broken record starts, not the position of the changed byte inside
    // it.
    EXPECT_EQ(r.damage->offset, f.a.size());
    EXPECT_FALSE(r.tornEnd);
    EXPECT_EQ(r.goodBytes, f.a.size());
}

// A correct checksum does not make a record readable. These two pass the frame check and fail
// while the payload is read, and the replay must stop there instead of going on to f.b.
TEST(JournalReplay, RecordThatPassesItsChecksumButDoesNotReadIsDamage) {
    ThreeCaptures f;
    // A well-framed record of an unknown type, and one of a kind tag that does not exist.
    Bytes unknownType{9, 0, 1, 0};
    // An insertion at position 0 of node 1 on the Text page, well formed up to the kind tag, which
    // is 7.
    Bytes unknownKind{1, 0, 1, 0, 0, 0, 0, 0, 7, 0};
    for (const Bytes& payload : {unknownType, unknownKind}) {
        ClipStore store = f.freshStore();
        // The checksum covers the length field and then the payload, in that order, but neither
        // the mark nor the checksum itself. Leaving out the length would make the record fail one
        // step too early for this test.
        const Bytes rec = framed(payload, [&] {
            Bytes len;
            u32(len, static_cast<std::uint32_t>(payload.size()));
            Bytes all = join({len, payload});
            return crc32(all.data(), all.size());
        }());
        const JournalReplay r = replayJournal(f.t.env, join({f.a, rec, f.b}), store);
        EXPECT_EQ(texts(store), (std::vector<std::string>{"a"}));
        EXPECT_TRUE(r.damage);
    }
}

TEST(JournalReplay, TwiceGivesTheSameStore) {
    ThreeCaptures f;
    auto named = textItem(f.t.env, "d", 739000.4);
    // Made before the nickname and shortcut are set, so the insertion holds the plain item and the
    // change at the end of the journal is what brings in "Dee".
    const Bytes d = journalInserted(TextPage, 1, 0, *named);
    named->SetNickname("Dee");
    named->Shortcut = 'D';
    const Bytes file = join(
        {f.a, f.b, f.c, d, journalRemoved(TextPage, 1, 1), journalChanged(TextPage, 1, *named)});

    ClipStore once = f.freshStore();
    ASSERT_EQ(replayJournal(f.t.env, file, once).applied, 6u);
    // The index bytes take in stored fields such as numbers, nicknames and shortcuts, so comparing
    // them shows more than comparing the list of texts.
    const Bytes indexAfterOnce = writeIndex(once);
    EXPECT_EQ(texts(once), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_EQ(once.activeList(TextPage).item(0).Nickname, OptString("Dee"));

    // A crash after the index was written and before the journal was emptied: the journal
    // is replayed over an index that holds all of it.
    const JournalReplay again = replayJournal(f.t.env, file, once);
    EXPECT_EQ(writeIndex(once), indexAfterOnce);
    // The trimmed item comes back for a moment and goes again: only that pair applies.
    EXPECT_EQ(again.applied, 2u);
}

TEST(JournalReplay, InsertOfAnItemAlreadyOnThePageIsSkipped) {
    ThreeCaptures f;
    ClipStore store = f.freshStore();
    const int work = store.addCategory("Work");
    // The user moved the item into another category before the index was written.
    store.page(TextPage).node(work).list.append(textItem(f.t.env, "a", 739000.1));
    // The env gave this item number 4, after the fixture's three. Number 1 makes it the item that
    // f.a inserts, because the replay knows items by number and not by text.
    store.page(TextPage).node(work).list.item(0).ItemNumber = 1;
    const JournalReplay r = replayJournal(f.t.env, f.a, store);
    EXPECT_EQ(r.applied, 0u);
    // The item is looked for on the whole page, not just in the node the record names. Otherwise
    // it would now be in both Work and the Active List.
    EXPECT_TRUE(store.activeList(TextPage).empty());
}

// A record of a missing page or node is well formed and merely has nowhere to go, so it counts in
// records but not in applied, and the replay goes on after it.
TEST(JournalReplay, RecordsOfPlacesThatDoNotExistAreSkipped) {
    ThreeCaptures f;
    auto item = textItem(f.t.env, "x");
    Bytes noPage = journalInserted(TextPage, 1, 0, *item);
    // The payload starts at 12 and its second byte is the page. The byte is patched in a finished
    // record, which leaves the old checksum wrong until the record is framed again below.
    noPage[12 + 1] = 7;  // page 7
    const Bytes noNode = journalInserted(TextPage, 9, 0, *item);
    // The page byte is covered by the checksum: frame it again.
    Bytes payload(noPage.begin() + 12, noPage.end());
    Bytes len;
    u32(len, static_cast<std::uint32_t>(payload.size()));
    Bytes all = join({len, payload});
    noPage = framed(payload, crc32(all.data(), all.size()));

    ClipStore store = f.freshStore();
    const JournalReplay r = replayJournal(f.t.env,
                                          join({noPage, noNode, journalRemoved(BitmapsPage, 4, 1),
                                                journalChanged(MetafilesPage, 3, *item), f.b}),
                                          store);
    // Five records are read and f.b alone is applied. It stands last so that its arrival proves
    // the four before it did not stop the replay.
    EXPECT_EQ(r.records, 5u);
    EXPECT_EQ(r.applied, 1u);
    EXPECT_FALSE(r.damage);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"b"}));
}

TEST(JournalReplay, RemovingOrChangingAnAbsentItemDoesNothing) {
    ThreeCaptures f;
    ClipStore store = f.freshStore();
    // This item gets number 4 and is never put in the store, so its change finds nothing, like the
    // removal of number 77. The insertion of a is the one record that applies.
    auto absent = textItem(f.t.env, "gone");
    const JournalReplay r = replayJournal(
        f.t.env, join({f.a, journalRemoved(TextPage, 1, 77), journalChanged(TextPage, 1, *absent)}),
        store);
    EXPECT_EQ(r.applied, 1u);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"a"}));
}

TEST(JournalReplay, NumbersNewItemsAboveTheReplayedOnes) {
    TestEnv writer;
    // The next item made in this env is number 501, well above what a new env would give.
    writer.env.lastItemNumber = 500;
    const Bytes file = journalInserted(TextPage, 1, 0, *textItem(writer.env, "late"));

    TestEnv reader;
    ClipStore store;
    store.makeDefault();
    replayJournal(reader.env, file, store);
    // The reader's env has its own counter, which the replay must raise past 501. If it did not, a
    // later item could get a number already in use, and records that name items by number would
    // hit the wrong one.
    EXPECT_GT(textItem(reader.env, "next")->ItemNumber, 501);
}

TEST(JournalReplay, RemovedItemLosesItsFile) {
    TestEnv t;
    // Long enough that the item keeps its text in a file; the assertion below makes sure of it,
    // since the test means nothing for a text held in memory.
    const std::string longText(2000, 'x');
    auto item = textItem(t.env, longText);
    ASSERT_TRUE(item->FileName);
    const std::string file = *item->FileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    ClipStore store;
    store.makeDefault();
    replayJournal(t.env,
                  join({journalInserted(TextPage, 1, 0, *item),
                        journalRemoved(TextPage, 1, item->ItemNumber)}),
                  store);
    EXPECT_TRUE(store.activeList(TextPage).empty());
    // A removal that no later insertion of the same item makes up for also deletes the item's
    // file, so that no file is left without an item.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A move is journaled as the item's removal and its insertion elsewhere: the replay keeps
// the item with its file, in the category it moved to or at its new place in its own.
struct MoveCase {
    const char* name;
    // Node 2 is the "Work" category the test adds after the default node 1. The position counts in
    // the target list after the removal, not before it.
    int toNode;
    std::size_t toPosition;
};

class JournalMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(JournalMove, KeepsTheItemFile) {
    TestEnv t;
    auto moved = textItem(t.env, std::string(2000, 'x'), 739000.1);
    auto other = textItem(t.env, "short", 739000.2);
    ASSERT_TRUE(moved->FileName);
    const std::string file = *moved->FileName;
    const std::int32_t number = moved->ItemNumber;
    ClipStore store;
    store.makeDefault();
    store.addCategory("Work");
    const MoveCase& c = GetParam();
    // For WithinItsCategory the Text list goes from moved, other to other alone and then to other,
    // moved, so position 1 is the bottom. For IntoAnotherCategory the item leaves node 1 and
    // becomes the first in node 2.
    const Bytes journal =
        join({journalInserted(TextPage, 1, 0, *other), journalInserted(TextPage, 1, 0, *moved),
              journalRemoved(TextPage, 1, number),
              journalInserted(TextPage, c.toNode, c.toPosition, *moved)});
    replayJournal(t.env, journal, store);
    const TClipStringList& list = store.page(TextPage).node(c.toNode).list;
    ASSERT_GT(list.size(), c.toPosition);
    EXPECT_EQ(list.item(c.toPosition).ItemNumber, number);
    // A file deleted at the moment the removal is replayed would be missing here, although the
    // insertion after it still names the file.
    EXPECT_TRUE(std::filesystem::exists(file));
    // Replayed again over its own result (a crash before the journal was emptied).
    replayJournal(t.env, journal, store);
    EXPECT_TRUE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalMove,
                         ::testing::Values(MoveCase{"IntoAnotherCategory", 2, 0},
                                           MoveCase{"WithinItsCategory", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer over real files.
struct JournalFile {
    // The order of these members matters: path is made from t, and journal uses t.files, path and
    // the timer. Destruction runs the other way round, so the journal goes first.
    TestEnv t;
    testing::ManualSyncTimer timer;
    std::string path = t.dir.file(kJournalFileName);
    Journal journal{t.files, path, &timer};

    // Returns -1 when the size cannot be read, as for a missing file, so that the tests can tell
    // "no file" from an emptied one, which is 0.
    std::int64_t size() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(path, ec);
        return ec ? -1 : static_cast<std::int64_t>(n);
    }
};

TEST(JournalWriter, WritesEachRecordAtOnceAndFlushesInBatches) {
    JournalFile f;
    EXPECT_EQ(f.size(), -1);  // no file until something is recorded
    auto a = textItem(f.t.env, "a");
    f.journal.itemInserted(TextPage, 1, 0, *a);
    const Bytes first = journalInserted(TextPage, 1, 0, *a);
    // On disk before any flush: a killed program loses nothing written.
    EXPECT_EQ(f.size(), static_cast<std::int64_t>(first.size()));
    EXPECT_TRUE(f.journal.syncPending());
    // The timer keeps the delays it was asked for and runs nothing until fireAll, so the list
    // shows how many flushes were scheduled.
    EXPECT_EQ(f.timer.delays, (std::vector<int>{Journal::kSyncDelayMs}));
    EXPECT_LE(Journal::kSyncDelayMs, 200);

    // More records before the deadline join the same flush.
    f.journal.itemRemoved(TextPage, 1, 9);
    f.journal.itemChanged(TextPage, 1, *a);
    // Still one entry: a pending flush is neither scheduled a second time nor put off by later
    // records, so the first record's deadline holds for all of them.
    EXPECT_EQ(f.timer.delays.size(), 1u);
    f.timer.fireAll();
    EXPECT_FALSE(f.journal.syncPending());

    // The next record starts the next deadline.
    f.journal.itemRemoved(TextPage, 1, 10);
    EXPECT_EQ(f.timer.delays.size(), 2u);
    // The two agree because this journal started without a file and was not cleared in between.
    EXPECT_EQ(f.journal.bytesWritten(), static_cast<std::uint64_t>(f.size()));

    struct stat st {};
    ASSERT_EQ(::stat(f.path.c_str(), &st), 0);
    // Only the owner may read or write the file, which holds the copied texts.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The replay tests above start from bytes in memory; this one takes the whole path through a real
// file. The removal uses a's own number, so b is left.
TEST(JournalWriter, WhatIsWrittenReplays) {
    JournalFile f;
    auto a = textItem(f.t.env, "a", 739000.1);
    auto b = textItem(f.t.env, "b", 739000.2);
    f.journal.itemInserted(TextPage, 1, 0, *a);
    f.journal.itemInserted(TextPage, 1, 0, *b);
    f.journal.itemRemoved(TextPage, 1, a->ItemNumber);

    ClipStore store;
    store.makeDefault();
    const JournalReplay r = replayJournal(f.t.env, f.t.files.readFile(f.path), store);
    EXPECT_EQ(r.applied, 3u);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"b"}));
}

TEST(JournalWriter, ClearEmptiesTheFile) {
    JournalFile f;
    f.journal.itemRemoved(TextPage, 1, 3);
    ASSERT_GT(f.size(), 0);
    f.journal.clear();
    EXPECT_EQ(f.size(), 0);
    // Clearing also drops the flush that the first record had scheduled, since its bytes are gone.
    EXPECT_FALSE(f.journal.syncPending());
    // Records after the clear start the file again.
    f.journal.itemRemoved(TextPage, 1, 4);
    // The size must be that of one record. Writing on from the old offset would leave a gap at the
    // start and a larger file.
    EXPECT_EQ(f.size(), static_cast<std::int64_t>(journalRemoved(TextPage, 1, 4).size()));
}

TEST(JournalWriter, ClearEmptiesAJournalLeftByAnEarlierRun) {
    JournalFile f;
    f.t.files.writeFile(f.path, journalRemoved(TextPage, 1, 3));
    // This journal object has written nothing yet, so clear has to deal with the file on disk and
    // not merely with what the object itself appended.
    f.journal.clear();
    EXPECT_EQ(f.size(), 0);
}

TEST(JournalWriter, NeverWritesThroughALink) {
    JournalFile f;
    const std::string target = f.t.dir.file("elsewhere");
    f.t.files.writeFile(target, testing::bytesOf("keep"));
    // The link stands where the journal should be. Opening it in the usual way would append the
    // record to the target; the writer must refuse, leave the target as it was and report a
    // problem.
    std::filesystem::create_symlink(target, f.path);
    f.journal.itemRemoved(TextPage, 1, 3);
    EXPECT_EQ(testing::stringOf(f.t.files.readFile(target)), "keep");
    EXPECT_TRUE(f.journal.takeProblem());
}

// Appends fail while `failing` is set, as on a full disk.
class FullDisk : public PosixFileSystem {
public:
    // Opens the real file and wraps it. The open itself succeeds while `failing` is set; just the
    // appends are refused.
    std::unique_ptr<AppendFile> openAppend(const std::string& path) override {
        struct Flaky : AppendFile {
            Flaky(std::unique_ptr<AppendFile> f, const bool& failing, std::string p)
                : file(std::move(f)), failing(failing), path(std::move(p)) {}
            void append(const std::uint8_t* data, std::size_t size) override {
                // Throws before anything is passed on, so a failed record leaves no bytes in the
                // file. The test below relies on this when it compares the whole file.
                if (failing)
                    throw FileError("Cannot write file " + path, "No space left on device");
                file->append(data, size);
            }
            void sync() override { file->sync(); }
            void truncate() override { file->truncate(); }
            std::unique_ptr<AppendFile> file;
            // A reference to the disk's flag, so a change made by the test reaches a file that is
            // already open. The disk must therefore outlive the files it opened.
            const bool& failing;
            std::string path;
        };
        return std::make_unique<Flaky>(PosixFileSystem::openAppend(path), failing, path);
    }
    bool failing = false;
};

TEST(JournalWriter, AFailureIsReportedOnceUntilAWriteSucceedsAgain) {
    testing::TempDir dir;
    FullDisk disk;
    const std::string path = dir.file(kJournalFileName);
    Journal journal(disk, path, nullptr);

    disk.failing = true;
    journal.itemRemoved(TextPage, 1, 1);
    journal.itemRemoved(TextPage, 1, 2);
    // Two writes have failed by now, but there is one report to take, with the error's own message
    // and system text.
    std::optional<FileError> p = journal.takeProblem();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->message(), "Cannot write file " + path);
    EXPECT_EQ(p->systemText(), "No space left on device");
    // Taking the report does not end the episode. This third failure stays silent, and only a
    // successful write, as below with number 4, makes the next failure worth reporting again.
    journal.itemRemoved(TextPage, 1, 3);
    EXPECT_FALSE(journal.takeProblem());  // the same episode
    EXPECT_FALSE(journal.syncPending());

    disk.failing = false;
    journal.itemRemoved(TextPage, 1, 4);
    EXPECT_FALSE(journal.takeProblem());
    disk.failing = true;
    journal.itemRemoved(TextPage, 1, 5);
    EXPECT_TRUE(journal.takeProblem());  // a new episode
    // Only the record that was written is in the file.
    EXPECT_EQ(disk.readFile(path), journalRemoved(TextPage, 1, 4));
}

TEST(Journal, ABatchOfRemovalsIsTheirRecordsOneAfterAnother) {
    // A batch has no header or count of its own, so the replay needs no special case for it. The
    // number 1000 is 0x03E8, low byte first: E8 03.
    EXPECT_EQ(journalRemovedBatch(OthersPage, 2, {42, 7, 1000}),
              join({framed(Bytes{2, 3, 2, 0, 42, 0, 0, 0}, 0x8c534320u),
                    framed(Bytes{2, 3, 2, 0, 7, 0, 0, 0}, 0xde0b34c3u),
                    framed(Bytes{2, 3, 2, 0, 0xE8, 0x03, 0, 0}, 0x5251dbf4u)}));
    EXPECT_EQ(journalRemovedBatch(TextPage, 1, {}), Bytes{});
    // Node 0 throws here, in the function that makes the bytes. The writer turns such an exception
    // into a reported problem instead, as a later test shows.
    EXPECT_THROW(journalRemovedBatch(TextPage, 0, {1}), std::invalid_argument);
}

// Real files whose appends are counted, and the next append can be torn: only its first
// tearAfter bytes reach the file before it fails, as when the program is killed mid-write.
class TearingDisk : public PosixFileSystem {
public:
    // The wrapper gets the disk itself, because it both records sizes in it and resets its tear
    // setting.
    std::unique_ptr<AppendFile> openAppend(const std::string& path) override {
        struct Torn : AppendFile {
            Torn(std::unique_ptr<AppendFile> f, TearingDisk& disk)
                : file(std::move(f)), disk(disk) {}
            void append(const std::uint8_t* data, std::size_t size) override {
                // Noted before the tear is considered, so a torn append is listed with the size
                // that was asked for, not the size that got through.
                disk.appends.push_back(size);
                // This asks whether a value is set, not whether it is above zero: a tear after 0
                // bytes also fails, with nothing written. The reset below makes the tear happen
                // once, and later appends go through.
                if (disk.tearAfter) {
                    // The part is written first and the exception follows, so the file really ends
                    // in the middle of a record.
                    file->append(data, std::min(size, *disk.tearAfter));
                    disk.tearAfter.reset();
                    throw FileError("Cannot write file", "Interrupted");
                }
                file->append(data, size);
            }
            void sync() override { file->sync(); }
            void truncate() override { file->truncate(); }
            std::unique_ptr<AppendFile> file;
            TearingDisk& disk;
        };
        return std::make_unique<Torn>(PosixFileSystem::openAppend(path), *this);
    }
    std::vector<std::size_t> appends;  // the size of each append, in order
    std::optional<std::size_t> tearAfter;
};

TEST(JournalWriter, ABatchOfRemovalsIsOneWriteThatReplaysAsSingleRecords) {
    TestEnv t;
    TearingDisk disk;
    const std::string path = t.dir.file(kJournalFileName);
    Journal journal(disk, path, nullptr);
    std::vector<std::int32_t> numbers;
    for (const char* text : {"a", "b", "c", "d"}) {
        auto item = textItem(t.env, text);
        numbers.push_back(item->ItemNumber);
        journal.itemInserted(TextPage, 1, 0, *item);
    }
    // Forgets the four insertions, so that the list holds just what the batch calls write.
    disk.appends.clear();
    journal.itemsRemoved(TextPage, 1, {numbers[0], numbers[2], numbers[3]});
    journal.itemsRemoved(TextPage, 1, {});  // nothing to write
    const Bytes singles =
        join({journalRemoved(TextPage, 1, numbers[0]), journalRemoved(TextPage, 1, numbers[2]),
              journalRemoved(TextPage, 1, numbers[3])});
    // One append for three removals, and none for the empty batch. Written one by one they would
    // show as three entries.
    EXPECT_EQ(disk.appends, (std::vector<std::size_t>{singles.size()}));
    const Bytes file = disk.readFile(path);
    ASSERT_GE(file.size(), singles.size());
    EXPECT_TRUE(std::equal(singles.begin(), singles.end(),
                           file.end() - static_cast<std::ptrdiff_t>(singles.size())));

    ClipStore store;
    store.makeDefault();
    const JournalReplay r = replayJournal(t.env, file, store);
    // Four insertions and three removals. The items are numbered 1 to 4, and removing the first,
    // third and fourth leaves b.
    EXPECT_EQ(r.applied, 7u);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"b"}));
}

// A batch of three removals torn at every byte of it: the whole records before the tear are
// replayed, the torn one is not.
class JournalTornBatch : public ::testing::TestWithParam<std::size_t> {};

TEST_P(JournalTornBatch, KeepsTheWholeRecordsBeforeTheTear) {
    TestEnv t;
    TearingDisk disk;
    const std::string path = t.dir.file(kJournalFileName);
    Journal journal(disk, path, nullptr);
    std::vector<std::int32_t> numbers;
    for (const char* text : {"a", "b", "c"}) {
        auto item = textItem(t.env, text);
        numbers.push_back(item->ItemNumber);
        journal.itemInserted(TextPage, 1, 0, *item);
    }
    const std::size_t before = disk.readFile(path).size();
    const std::size_t cut = GetParam();
    // Set after the insertions are on disk, so the tear hits the batch.
    disk.tearAfter = cut;
    journal.itemsRemoved(TextPage, 1, {numbers[0], numbers[1], numbers[2]});
    EXPECT_TRUE(journal.takeProblem());

    const Bytes file = disk.readFile(path);
    // Confirms that exactly the first `cut` bytes of the batch reached the file; the expectations
    // below are worked out from that.
    ASSERT_EQ(file.size(), before + cut);
    ClipStore store;
    store.makeDefault();
    const JournalReplay r = replayJournal(t.env, file, store);
    // A removal record takes 20 bytes, 12 of header and 8 of payload. A cut of 47 gives two whole
    // records and 7 bytes of the third: c is left, the good part ends 40 bytes after `before`, and
    // the end is torn. A cut of 40 leaves the same list with a normal end.
    const std::size_t recordSize = journalRemoved(TextPage, 1, 1).size();
    const std::size_t whole = cut / recordSize;
    const std::vector<std::string> all{"c", "b", "a"};
    // The oldest go first: each whole record took the last text off the list.
    EXPECT_EQ(texts(store), std::vector<std::string>(
                                all.begin(), all.end() - static_cast<std::ptrdiff_t>(whole)));
    EXPECT_EQ(r.goodBytes, before + whole * recordSize);
    EXPECT_EQ(r.tornEnd, cut % recordSize != 0);
    EXPECT_FALSE(r.damage);
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalTornBatch,
                         ::testing::Range<std::size_t>(0,
                                                       3 * journalRemoved(TextPage, 1, 1).size()),
                         [](const auto& info) { return "CutAfter" + std::to_string(info.param); });

TEST(JournalWriter, AMissingFolderIsAFailureNotACrash) {
    testing::TempDir dir;
    PosixFileSystem files;
    // The folder does not exist, so the file cannot be created. The error must come out through
    // takeProblem, because whoever records a change does not expect an exception.
    Journal journal(files, dir.file("no such folder/corvanta.jnl"), nullptr);
    journal.itemRemoved(TextPage, 1, 1);
    std::optional<FileError> p = journal.takeProblem();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->message(), "Cannot create file " + dir.file("no such folder/corvanta.jnl"));
}

TEST(JournalWriter, ARecordThatCannotBeMadeIsToldNotThrown) {
    JournalFile f;
    EXPECT_NO_THROW(f.journal.itemRemoved(TextPage, 0, 1));  // there is no node 0
    EXPECT_NO_THROW(f.journal.itemRemoved(9, 1, 1));         // nor a page 9
    EXPECT_TRUE(f.journal.takeProblem());
    // Neither call produced a record, so the journal file was not even created.
    EXPECT_EQ(f.size(), -1);
}

TEST(JournalWriter, DisabledJournalIsLeftAlone) {
    JournalFile f;
    const Bytes kept = testing::bytesOf("damaged, kept as it is");
    f.t.files.writeFile(f.path, kept);
    // After this both recording and clearing leave the file untouched, so a damaged journal stays
    // as it was found. Clearing is tested too because it would empty the file.
    f.journal.disable();
    f.journal.itemRemoved(TextPage, 1, 3);
    f.journal.clear();
    EXPECT_EQ(f.t.files.readFile(f.path), kept);
}

TEST(JournalWriter, TimerThatFiresAfterTheJournalIsGoneDoesNothing) {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::ManualSyncTimer timer;
    {
        // The journal ends with a flush still pending in the timer, which lives on outside the
        // block. The callback must notice that its journal is gone; if it did not, it would use a
        // destroyed object.
        Journal journal(files, dir.file(kJournalFileName), &timer);
        journal.itemRemoved(TextPage, 1, 1);
    }
    timer.fireAll();
    SUCCEED();
}

TEST(JournalPlaces, FindItemByIdentity) {
    TestEnv t;
    ClipStore store;
    store.makeDefault();
    const int work = store.addCategory("Work");
    store.page(OthersPage).node(work).list.append(textItem(t.env, "x"));
    // Inserted above x, which moves to position 1. That way the test tells a real search from an
    // answer that is just the first item.
    store.page(OthersPage).node(work).list.insert(0, textItem(t.env, "y"));
    const TClipItem* x = &store.page(OthersPage).node(work).list.item(1);
    std::optional<ItemPlace> at = findItem(store, x);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->page, OthersPage);
    EXPECT_EQ(at->node, work);
    EXPECT_EQ(at->position, 1u);
    // An item of the same kind that was never put in the store. The search compares addresses, so
    // it is not found, and a null pointer gives no place either.
    auto stranger = textItem(t.env, "z");
    EXPECT_FALSE(findItem(store, stranger.get()));
    EXPECT_FALSE(findItem(store, nullptr));
}

}  // namespace
}  // namespace corvanta
