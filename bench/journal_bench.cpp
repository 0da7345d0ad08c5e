// What the journal costs a capture, and what it saves: the time of the journal's writes per
// capture (median, p95), the flush of a batch, the bytes written per 200-byte clip captured
// into a store of 50,000 clips against a full rewrite of the index, and the start-up
// replaying 1,000 journal records. Runs the program over fakes and real files in a temporary
// folder; prints its figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "shell/app_paths.h"
#include "store/journal.h"
#include "store/text_clip_item.h"
#include "tests/fakes/program_fakes.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kStoreClips = 50000;
constexpr int kCaptures = 2000;
constexpr int kClipBytes = 200;
constexpr int kReplayRecords = 1000;
// Captures between two flushes: what arrives within one flush deadline when the user copies
// quickly.
constexpr int kBatch = 5;

double micros(Steady::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Spread {
    double median = 0;
    double p95 = 0;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

std::string randomText(std::mt19937& rng, std::size_t n) {
    static const char kChars[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";
    std::string s(n, ' ');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

// An index of kStoreClips in-memory texts in twenty categories, written where the program
// of h will look for it.
std::uintmax_t writeBigIndex(ProgramHarness& h) {
    const AppPaths paths = decideAppPaths(h.platform.facts);
    std::filesystem::create_directories(paths.DataDir);
    h.env.dataDir = paths.DataDir;
    ClipStore store;
    store.makeDefault();
    for (int c = 1; c < 20; ++c)
        store.addCategory("Category " + std::to_string(c));
    std::mt19937 rng(7);
    for (int i = 0; i < kStoreClips; ++i) {
        std::string t = randomText(rng, 100 + rng() % 300);
        t.push_back('\0');
        store.page(TextPage)
            .node(2 + i % 19)
            .list.append(TTextClipItem::CreateFromBlock(h.env, t, "Document - Editor", "editor",
                                                        738000.0 + i / 1000.0, 0));
    }
    h.files.writeFileDurably(paths.IndexFile, writeIndex(store));
    return std::filesystem::file_size(paths.IndexFile);
}

// Median time of a program's creation and first show over the files of started (the index
// is read, the journal replayed).
double medianStartMs(const ProgramHarness& started) {
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        ProgramHarness h;
        h.platform.facts = started.platform.facts;
        const auto t0 = Steady::now();
        if (!h.start())
            return -1;
        ms.push_back(micros(Steady::now() - t0) / 1000.0);
    }
    return spread(ms).median;
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

}  // namespace

int main() {
    // The journal's own writes for one capture: the new item's record and the trimmed one's.
    {
        TestEnv t;
        Journal journal(t.files, t.dir.file(kJournalFileName), nullptr);
        std::mt19937 rng(1);
        std::vector<double> append, flush;
        for (int i = 0; i < kCaptures; ++i) {
            auto item = TTextClipItem::CreateFromBlock(
                t.env, randomText(rng, kClipBytes) + std::string(1, '\0'), "Document - Editor",
                "editor", 739000.0 + i / 1000.0, 0);
            const auto t0 = Steady::now();
            journal.itemInserted(TextPage, 1, 0, *item);
            journal.itemRemoved(TextPage, 1, item->ItemNumber - 25);
            append.push_back(micros(Steady::now() - t0));
            if (i % kBatch == kBatch - 1) {
                const auto t1 = Steady::now();
                journal.syncNow();
                flush.push_back(micros(Steady::now() - t1));
            }
        }
        const Spread a = spread(append);
        const Spread f = spread(flush);
        std::printf("journal writes per capture: median %.1f us, p95 %.1f us (%d captures)\n",
                    a.median, a.p95, kCaptures);
        std::printf("flush of a batch of %d captures: median %.0f us, p95 %.0f us\n", kBatch,
                    f.median, f.p95);
    }

    // Captures into a store of 50,000 clips through the program, with the journal on.
    ProgramHarness first;
    const std::uintmax_t indexBytes = writeBigIndex(first);
    if (!first.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    // Before anything is captured: there is no journal yet.
    const double loadMs = medianStartMs(first);
    Steady::time_point t0;
    const std::string journalPath = first.dataDir() + "/" + kJournalFileName;
    std::mt19937 rng(2);
    std::vector<double> capture;
    for (int i = 0; i < kCaptures; ++i) {
        const std::string text = randomText(rng, kClipBytes);
        t0 = Steady::now();
        first.copyText(text);
        capture.push_back(micros(Steady::now() - t0));
        if (i % kBatch == kBatch - 1)
            first.program.journal()->syncNow();
    }
    const Spread c = spread(capture);
    const double perCapture =
        static_cast<double>(first.program.journal()->bytesWritten()) / kCaptures;
    std::printf("capture of a %d-byte text into %d clips: median %.1f us, p95 %.1f us\n",
                kClipBytes, kStoreClips, c.median, c.p95);
    std::printf("bytes written per capture: %.0f (journal; the text is held in the index)\n",
                perCapture);
    std::printf("a full rewrite of the index instead: %ju bytes (%.0f times more)\n", indexBytes,
                static_cast<double>(indexBytes) / perCapture);

    // Start-up over the same index with a journal of 1,000 records (500 captures, each an
    // insertion and a trim), against the same start without a journal.
    first.program.journal()->clear();
    for (int i = 0; i < kReplayRecords / 2; ++i)
        first.copyText(randomText(rng, kClipBytes));
    first.program.journal()->syncNow();
    const std::uintmax_t journalBytes = sizeOf(journalPath);

    const Bytes journal = first.files.readFile(journalPath);
    std::vector<double> replay;
    for (int run = 0; run < 5; ++run) {
        TestEnv t;
        ClipStore store;
        readIndex(t.env, first.files.readFile(first.program.paths().IndexFile), store);
        t0 = Steady::now();
        const JournalReplay r = replayJournal(t.env, journal, store);
        replay.push_back(micros(Steady::now() - t0) / 1000.0);
        if (r.records != static_cast<std::size_t>(kReplayRecords)) {
            std::printf("unexpected journal: %zu records\n", r.records);
            return 1;
        }
    }
    const double startMs = medianStartMs(first);
    std::printf("start-up with %d clips and no journal: median %.1f ms\n", kStoreClips, loadMs);
    std::printf("replaying %d journal records (%ju bytes): median %.2f ms\n", kReplayRecords,
                journalBytes, spread(replay).median);
    std::printf("start-up with %d clips and those %d records: median %.1f ms\n", kStoreClips,
                kReplayRecords, startMs);
    return 0;
}
