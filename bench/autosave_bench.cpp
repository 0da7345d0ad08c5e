// The autosave of a store of 50,000 text clips of 200 bytes (an index of about 16 MB) over
// real files in a temporary data folder with a journal, as the running program makes it:
//   ui_blocked: the part on the program's thread (the image of the index taken into the
//               buffer made ready when the save check was set up, the journal marked, the
//               worker started); goal < 5 ms;
//   total:      from the start until the worker reports the file work done (written,
//               flushed, renamed, journal emptied);
//   sync:       for comparison, the whole save on the program's thread (SaveStore), as a
//               program without the worker runs it.
// Prints the median and the 95th percentile of each over the runs, and the lines
// "autosave_ui_blocked_median 1.234 ms" (and _p95, and the same for autosave_total and
// autosave_sync) that a script can read.
//
//   autosave_bench [--runs N]   (N at least 20; 25 by default)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "shell/background_save.h"
#include "shell/store_files.h"
#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

using namespace corvanta;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kClips = 50000;
constexpr std::size_t kTextBytes = 200;
constexpr double kGoalMs = 5.0;

double msBetween(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void buildStore(StoreEnv& env, ClipStore& store) {
    store.makeDefault();
    std::mt19937 rng(7);
    TClipStringList& list = store.activeList(TextPage);
    for (int i = 0; i < kClips; ++i) {
        std::string text(kTextBytes, ' ');
        for (char& c : text)
            c = static_cast<char>('a' + rng() % 26);
        text.push_back('\0');
        list.append("Text", TTextClipItem::CreateFromBlock(env, text, "Document - Editor", "editor",
                                                           738000.0 + i / 1000.0, 0));
    }
}

// The worker's news, as the main window's queue would carry it.
struct Finished {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    Steady::time_point at;

    void signal() {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        at = Steady::now();
        cv.notify_all();
    }
    Steady::time_point wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return done; });
        done = false;
        return at;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 25;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(20, std::atoi(argv[++i]));
    }
    testing::TestEnv t;
    ClipStore store;
    buildStore(t.env, store);
    TAppList profiles = defaultProfiles();
    ShellState state;
    testing::ScriptedMessages boxes;
    Journal journal(t.files, t.dir.file(kJournalFileName), nullptr);
    StoreFiles io{state,   t.files, boxes, t.dir.file("corvanta.dta"), t.dir.file("corvanta.prf"),
                  &journal};

    Finished finished;
    BackgroundSaver saver(t.files, [&finished] { finished.signal(); });
    std::vector<double> blocked, total, sync;
    std::size_t indexBytes = 0;
    for (int run = 0; run < runs; ++run) {
        // Made ready when the save check is set up, two minutes before the save.
        saver.prepareBuffers(std::max<std::size_t>(saver.lastImageLength(), 16u << 20));
        saver.wait();
        // A clip captured since the last save: one record in the journal.
        journal.itemChanged(TextPage, 1, store.activeList(TextPage).item(0));
        state.IndexChanged = true;
        const Steady::time_point start = Steady::now();
        if (!startBackgroundSave(io, store, profiles, saver)) {
            std::fprintf(stderr, "autosave_bench: the save did not start\n");
            return 1;
        }
        const Steady::time_point returned = Steady::now();
        const Steady::time_point done = finished.wait();
        const std::optional<SaveOutcome> out = finishBackgroundSave(io, saver, true);
        if (!out || !out->indexWritten || !boxes.shown.empty()) {
            std::fprintf(stderr, "autosave_bench: the save failed\n");
            return 1;
        }
        indexBytes = out->imageLength;
        blocked.push_back(msBetween(start, returned));
        total.push_back(msBetween(start, done));
    }
    for (int run = 0; run < runs; ++run) {
        state.IndexChanged = true;
        const Steady::time_point start = Steady::now();
        if (!SaveStore(io, store, profiles)) {
            std::fprintf(stderr, "autosave_bench: the synchronous save failed\n");
            return 1;
        }
        sync.push_back(msBetween(start, Steady::now()));
    }

    const bench::Spread b = bench::spreadOf(blocked);
    const bench::Spread a = bench::spreadOf(total);
    const bench::Spread s = bench::spreadOf(sync);
    std::printf("%d clips of %zu bytes, index %zu bytes, %d runs each\n", kClips, kTextBytes,
                indexBytes, runs);
    std::printf("program's thread blocked: median %.2f ms, p95 %.2f ms (goal < %.0f ms)\n",
                b.median, b.p95, kGoalMs);
    std::printf("start to renamed and journal emptied: median %.2f ms, p95 %.2f ms\n", a.median,
                a.p95);
    std::printf("the whole save on the program's thread: median %.2f ms, p95 %.2f ms\n", s.median,
                s.p95);
    bench::printSpread("autosave_ui_blocked", blocked, "ms");
    bench::printSpread("autosave_total", total, "ms");
    bench::printSpread("autosave_sync", sync, "ms");
    return 0;
}
