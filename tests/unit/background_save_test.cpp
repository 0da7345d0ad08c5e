// Autosave off the program's thread and the program's own deadlines: when the next save
// check falls, that nothing waits to fire while nothing is due, that a save that runs is not
// started twice, that closing and the end of the session wait for it, that the journal keeps
// what was recorded while the index was written, and that a failed background save is told
// as a failed autosave is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shell/app_paths.h"
#include "shell/background_save.h"
#include "store/text_clip_item.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::OwnTimers;
using testing::ProgramHarness;

struct DelayCase {
    const char* name;
    std::int64_t elapsedMs;
    std::int64_t delayMs;
};

class SaveCheckDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(SaveCheckDelay, FallsOnTheNextMultipleOf121TicksSinceTheStart) {
    EXPECT_EQ(msToNextSaveCheck(GetParam().elapsedMs), GetParam().delayMs);
}

INSTANTIATE_TEST_SUITE_P(Autosave, SaveCheckDelay,
                         ::testing::Values(DelayCase{"AtTheStart", 0, 121000},
                                           DelayCase{"OneMillisecondIn", 1, 120999},
                                           DelayCase{"JustBeforeTheFirstCheck", 120999, 1},
                                           DelayCase{"AtTheFirstCheck", 121000, 121000},
                                           DelayCase{"InTheSecondPeriod", 250000, 113000},
                                           DelayCase{"AnHourIn", 3600000, 30000}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> textsOf(TClipStringList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.emplace_back(dynamic_cast<TTextClipItem&>(list.item(i)).GetText().c_str());
    return out;
}

std::int64_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(n);
}

// The program as it runs for real: its own single-shot deadlines, saves on a worker.
class OwnDeadlines : public ::testing::Test {
protected:
    void SetUp() override {
        const AppPaths paths = decideAppPaths(h.platform.facts);
        std::filesystem::create_directories(paths.ProgramDir);
        h.files.writeFile(paths.SettingsFile,
                          bytesOf("[ActiveLists]\nText=" + std::to_string(textLimit) +
                                  "\n[General]\nDayTips=0\n"));
        ASSERT_TRUE(h.start());
    }
    void TearDown() override { h.files.releaseHeld(); }

    // The clock reaches ms and the deadlines set up so far fire.
    void fireAt(std::int64_t ms) {
        own.elapsedMs = ms;
        own.timers.fireAll();
    }
    void copyAt(std::int64_t ms, const std::string& text) {
        own.elapsedMs = ms;
        h.copyText(text);
    }
    // What the save's worker posted when its file work was over, handled as the main
    // window handles it.
    void deliverFromWorker() {
        const std::uint32_t m = own.next();
        ASSERT_EQ(m, UM_SAVEFINISHED);
        h.program.handleMessage(m, 0, 0);
    }
    std::string indexFile() const { return h.program.paths().IndexFile; }
    std::string journalFile() const { return h.dataDir() + "/" + kJournalFileName; }
    int indexWritesBegun() const {
        const std::vector<std::string> log = h.files.durableWrites();
        return static_cast<int>(std::count(log.begin(), log.end(), "begin " + indexFile()));
    }
    // A program started afterwards on the same files (the first one killed).
    std::vector<std::string> textsAfterRestart() {
        ProgramHarness next;
        next.platform.facts = h.platform.facts;
        EXPECT_TRUE(next.start());
        EXPECT_TRUE(next.boxes.shown.empty());
        return textsOf(next.list(TextPage));
    }

    int textLimit = 25;
    OwnTimers own;
    ProgramHarness h{own};
};

TEST_F(OwnDeadlines, NothingWaitsToFireWhileNothingChanged) {
    EXPECT_FALSE(h.program.state().IndexChanged);
    EXPECT_EQ(own.timers.pending(), 0u);
    // Nor after a check that found nothing to write.
    copyAt(1000, "one");
    fireAt(121000);
    deliverFromWorker();
    EXPECT_EQ(own.timers.pending(), 0u);
}

struct ChangeCase {
    const char* name;
    std::vector<std::int64_t> changesAt;  // ms after the start
    std::int64_t delayMs;                 // of the one deadline set up
};

class FirstChange : public OwnDeadlines, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FirstChange, SetsUpOneDeadlineAtTheNextCheck) {
    for (std::int64_t at : GetParam().changesAt)
        copyAt(at, "clip at " + std::to_string(at));
    EXPECT_EQ(own.timers.delays, (std::vector<int>{static_cast<int>(GetParam().delayMs)}));
    EXPECT_EQ(own.timers.pending(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Autosave, FirstChange,
    ::testing::Values(ChangeCase{"RightAfterTheStart", {10}, 120990},
                      ChangeCase{"HalfWay", {60500}, 60500},
                      ChangeCase{"SeveralChangesBeforeTheCheck", {2000, 3000, 90000}, 119000},
                      // Nothing was due at 121 s: the first change after it waits for 242 s.
                      ChangeCase{"AfterAFirstCheckWithNothingToWrite", {123000}, 119000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnDeadlines, TheCheckWritesTheIndexOnTheWorkerAndEmptiesTheJournal) {
    copyAt(1000, "one");
    ASSERT_GT(sizeOf(journalFile()), 0);
    fireAt(121000);
    deliverFromWorker();
    EXPECT_EQ(h.files.readFile(indexFile()), writeIndex(h.program.store()));
    EXPECT_FALSE(h.program.state().IndexChanged);
    EXPECT_FALSE(h.program.state().ProfilesChanged);
    EXPECT_TRUE(std::filesystem::exists(h.program.paths().ProfileFile));
    EXPECT_EQ(sizeOf(journalFile()), 0);
    EXPECT_TRUE(h.boxes.shown.empty());
}

TEST_F(OwnDeadlines, ADeadlineThatFiresEarlyWaitsForItsMoment) {
    copyAt(1000, "one");
    fireAt(119500);
    EXPECT_FALSE(std::filesystem::exists(indexFile()));
    EXPECT_TRUE(own.nothingPosted());
    EXPECT_EQ(own.timers.delays.back(), 1500);
    fireAt(121000);
    deliverFromWorker();
    EXPECT_TRUE(std::filesystem::exists(indexFile()));
}

TEST_F(OwnDeadlines, ASaveThatRunsIsNotStartedTwice) {
    h.files.holdWrites(indexFile());
    copyAt(1000, "one");
    fireAt(121000);
    h.files.waitUntilHeld();
    copyAt(130000, "two");
    // The next check comes while the first save still runs: it is skipped, and the change
    // waits for the check after it.
    fireAt(242000);
    EXPECT_EQ(indexWritesBegun(), 1);
    EXPECT_TRUE(h.program.state().IndexChanged);
    EXPECT_EQ(own.timers.pending(), 1u);
    EXPECT_EQ(own.timers.delays.back(), 121000);

    h.files.releaseHeld();
    deliverFromWorker();
    EXPECT_TRUE(h.program.state().IndexChanged);  // "two" is not in that image
    fireAt(363000);
    deliverFromWorker();
    EXPECT_EQ(indexWritesBegun(), 2);
    EXPECT_FALSE(h.program.state().IndexChanged);
    EXPECT_EQ(h.files.readFile(indexFile()), writeIndex(h.program.store()));
}

TEST_F(OwnDeadlines, RecordsWrittenWhileTheIndexIsWrittenStayInTheJournal) {
    copyAt(1000, "one");
    h.files.holdWrites(indexFile());
    fireAt(121000);
    h.files.waitUntilHeld();
    copyAt(121500, "late");
    const Bytes late = journalInserted(TextPage, 1, 0, h.list(TextPage).item(0));
    h.files.releaseHeld();
    deliverFromWorker();
    // The index holds "one"; the journal only what came after its image.
    EXPECT_EQ(h.files.readFile(journalFile()), late);
    EXPECT_TRUE(h.program.state().IndexChanged);
    // Records go on after the kept ones.
    copyAt(122000, "later");
    EXPECT_EQ(textsAfterRestart(), (std::vector<std::string>{"later", "late", "one"}));
}

class TrimmedWhileSaving : public OwnDeadlines {
protected:
    TrimmedWhileSaving() { textLimit = 1; }
};

TEST_F(TrimmedWhileSaving, AnIndexNamingADeletedItemFileComesBackWithoutIt) {
    const std::string longText = std::string(1500, 'L') + " kept in a file";
    copyAt(1000, longText);
    const auto& kept = dynamic_cast<const TTextClipItem&>(h.list(TextPage).item(0));
    ASSERT_TRUE(kept.FileName.has_value());
    const std::string itemFile =
        h.dataDir() + "/" + std::filesystem::path(std::string(*kept.FileName)).filename().string();
    ASSERT_TRUE(std::filesystem::exists(itemFile));
    h.files.holdWrites(indexFile());
    fireAt(121000);
    h.files.waitUntilHeld();
    // The trim deletes the file that the image being written names.
    copyAt(121500, "short");
    EXPECT_FALSE(std::filesystem::exists(itemFile));
    h.files.releaseHeld();
    deliverFromWorker();
    EXPECT_EQ(textsAfterRestart(), (std::vector<std::string>{"short"}));
}

struct EndCase {
    const char* name;
    std::function<bool(ProgramHarness&)> end;
};

class EndWhileSaving : public OwnDeadlines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndWhileSaving, WaitsForTheRunningSaveAndThenSaves) {
    copyAt(1000, "one");
    h.files.holdWrites(indexFile());
    fireAt(121000);
    h.files.waitUntilHeld();
    copyAt(125000, "two");
    // The held write goes on a little later, from elsewhere; the end waits for it.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        h.files.releaseHeld();
    });
    const bool ended = GetParam().end(h);
    release.join();
    EXPECT_TRUE(ended);
    const std::vector<std::string> expected = {"begin " + indexFile(), "end " + indexFile(),
                                               "begin " + indexFile(), "end " + indexFile()};
    std::vector<std::string> indexWrites;
    for (const std::string& line : h.files.durableWrites()) {
        if (line.find(indexFile()) != std::string::npos)
            indexWrites.push_back(line);
    }
    EXPECT_EQ(indexWrites, expected);
    EXPECT_EQ(h.files.readFile(indexFile()), writeIndex(h.program.store()));
    EXPECT_EQ(sizeOf(journalFile()), 0);
    EXPECT_TRUE(h.boxes.shown.empty());
    EXPECT_FALSE(h.program.saveRunning());
}

INSTANTIATE_TEST_SUITE_P(Autosave, EndWhileSaving,
                         ::testing::Values(EndCase{"EndOfTheSession",
                                                   [](ProgramHarness& p) {
                                                       testing::ScriptedMessages report;
                                                       return p.program.endSession(report);
                                                   }},
                                           EndCase{"TerminateCommand",
                                                   [](ProgramHarness& p) {
                                                       return p.program.closeMainWindow();
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnDeadlines, AFailedBackgroundSaveIsToldAsAFailedAutosave) {
    copyAt(1000, "one");
    const std::int64_t journal = sizeOf(journalFile());
    h.files.failWrites(indexFile());
    fireAt(121000);
    deliverFromWorker();
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text,
              describe(FileError("Cannot create file " + indexFile(), "No space left on device")));
    EXPECT_EQ(h.boxes.shown[0].type, MessageType::Error);
    // Nothing is lost: the change waits for the next check, the journal keeps its records.
    EXPECT_TRUE(h.program.state().IndexChanged);
    EXPECT_TRUE(h.program.state().ProfilesChanged);
    EXPECT_EQ(sizeOf(journalFile()), journal);
    EXPECT_EQ(own.timers.pending(), 1u);
    EXPECT_EQ(own.timers.delays.back(), 121000);

    h.files.healWrites(indexFile());
    fireAt(242000);
    deliverFromWorker();
    EXPECT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_FALSE(h.program.state().IndexChanged);
    EXPECT_EQ(sizeOf(journalFile()), 0);
}

TEST_F(OwnDeadlines, TheMultiCaptureWindowFlashesOnlyWhileItIsShown) {
    h.ui.multiVisibility = true;
    h.program.mMultiCaptureClick();
    ASSERT_EQ(own.timers.pending(), 1u);
    EXPECT_EQ(own.timers.delays.back(), 1000);
    fireAt(1000);
    fireAt(2000);
    EXPECT_EQ(h.ui.flashes, 2);
    EXPECT_EQ(own.timers.pending(), 1u);
    h.ui.hideMultiWindow();
    fireAt(3000);
    EXPECT_EQ(h.ui.flashes, 2);
    EXPECT_EQ(own.timers.pending(), 0u);
}

TEST_F(OwnDeadlines, AJournalThatCannotBeWrittenIsToldWithinASecond) {
    std::filesystem::create_directory(journalFile());
    copyAt(1000, "one");
    copyAt(1200, "two");
    EXPECT_TRUE(h.boxes.shown.empty());
    // The report's deadline beside the save check's.
    EXPECT_EQ(own.timers.pending(), 2u);
    EXPECT_EQ(std::count(own.timers.delays.begin(), own.timers.delays.end(), 1000), 1);
    fireAt(2000);
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text.rfind("Cannot create file " + journalFile(), 0), 0u)
        << h.boxes.shown[0].text;
    // Once until a record is written again; then only the save check waits to fire.
    copyAt(3000, "three");
    fireAt(4000);
    EXPECT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(own.timers.pending(), 1u);
}

// The image of the index taken by several threads at once is the index file.
struct PiecesCase {
    const char* name;
    std::size_t buffers;
    std::size_t bufferBytes;  // the room of each at the start
};

class IndexPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(IndexPieces, OneAfterAnotherAreTheIndexFile) {
    testing::TestEnv t;
    ClipStore store;
    store.makeDefault();
    const int work = store.addCategory("Work");
    store.addSubCategory(work, "Letters");
    // Enough entries for several threads' shares, spread over lists of every page.
    for (int i = 0; i < 40000; ++i) {
        const std::string text = "clip " + std::to_string(i) + std::string(i % 50, 'x');
        const int node = 1 + i % 3;
        store.page(TextPage).node(node).list.append(TTextClipItem::CreateFromBlock(
            t.env, text + '\0', "Editor", "editor", 739000.0 + i, 0));
    }
    store.page(OthersPage)
        .node(2)
        .list.append(
            TTextClipItem::CreateFromBlock(t.env, std::string("other\0", 6), "", "", 1.0, 0));
    const PiecesCase& c = GetParam();
    std::vector<Bytes> buffers;
    for (std::size_t b = 0; b < c.buffers; ++b)
        buffers.emplace_back(c.bufferBytes);
    const std::vector<IndexPiece> pieces = writeIndexPieces(store, std::move(buffers));
    EXPECT_EQ(pieces.size(), std::max<std::size_t>(c.buffers, 1));
    Bytes joined;
    for (const IndexPiece& p : pieces)
        joined.insert(joined.end(), p.bytes.begin(),
                      p.bytes.begin() + static_cast<std::ptrdiff_t>(p.length));
    EXPECT_EQ(joined, writeIndex(store));
}

INSTANTIATE_TEST_SUITE_P(Autosave, IndexPieces,
                         ::testing::Values(PiecesCase{"NoBuffer", 0, 0},
                                           PiecesCase{"OneThread", 1, 0},
                                           PiecesCase{"TwoThreads", 2, 1 << 20},
                                           PiecesCase{"FourThreadsInSmallBuffers", 4, 1000},
                                           PiecesCase{"MoreBuffersThanShares", 16, 1 << 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The journal's emptying after an index taken at a mark.
struct MarkCase {
    const char* name;
    int before;         // records written before the mark
    int after;          // and after it
    bool indexWritten;  // clearToMark, or dropMark for a failed save
};

class JournalMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(JournalMark, KeepsWhatTheIndexDoesNotHold) {
    testing::TestEnv t;
    const std::string path = t.dir.file(kJournalFileName);
    Journal journal(t.files, path, nullptr);
    Bytes all;
    Bytes sinceMark;
    auto record = [&](std::int32_t n, bool afterMark) {
        journal.itemRemoved(TextPage, 1, n);
        const Bytes r = journalRemoved(TextPage, 1, n);
        all.insert(all.end(), r.begin(), r.end());
        if (afterMark)
            sinceMark.insert(sinceMark.end(), r.begin(), r.end());
    };
    const MarkCase& c = GetParam();
    for (int i = 0; i < c.before; ++i)
        record(i, false);
    journal.mark();
    for (int i = 0; i < c.after; ++i)
        record(100 + i, true);
    if (c.indexWritten)
        journal.clearToMark();
    else
        journal.dropMark();
    const Bytes expected = c.indexWritten ? sinceMark : all;
    EXPECT_EQ(t.files.exists(path) ? t.files.readFile(path) : Bytes(), expected);
    // Later records follow the kept ones.
    journal.itemRemoved(TextPage, 1, 999);
    const Bytes next = journalRemoved(TextPage, 1, 999);
    Bytes then = expected;
    then.insert(then.end(), next.begin(), next.end());
    EXPECT_EQ(t.files.readFile(path), then);
    EXPECT_FALSE(journal.marked());
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalMark,
                         ::testing::Values(MarkCase{"NothingAfterTheMark", 2, 0, true},
                                           MarkCase{"RecordsAfterTheMark", 2, 3, true},
                                           MarkCase{"OnlyRecordsAfterTheMark", 0, 2, true},
                                           MarkCase{"SaveFailedNothingAfter", 2, 0, false},
                                           MarkCase{"SaveFailedRecordsAfter", 2, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta
