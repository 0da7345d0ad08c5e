// One capture that trims a long Text Active List down to its limit (25): the time the
// capture pass blocks the user-interface thread, at 10,000, 20,000 and 50,000 items, so
// that the growth with the list's length shows. The program runs over fakes with its
// journal on real files in a temporary folder; prints median and p95 of 20 runs and one
// line "name value unit" per figure. The trimmed items are freed on the capture engine's
// worker thread, which the figures do not include.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "store/text_clip_item.h"
#include "tests/fakes/program_fakes.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kRuns = 20;
constexpr int kClipBytes = 200;

std::string randomText(std::mt19937& rng, std::size_t n) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(n, ' ');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

// Milliseconds of the capture that trims an Active List of `items` clips, in each of kRuns
// fresh programs.
std::vector<double> trimRuns(int items) {
    std::vector<double> ms;
    std::mt19937 rng(static_cast<unsigned>(items));
    for (int run = 0; run < kRuns; ++run) {
        ProgramHarness h;
        if (!h.start())
            return {};
        TClipStringList& list = h.list(TextPage);
        for (int i = 0; i < items; ++i) {
            std::string t = randomText(rng, kClipBytes);
            t.push_back('\0');
            list.append(TTextClipItem::CreateFromBlock(h.env, t, "Document - Editor", "editor",
                                                       738000.0 + i / 1000.0, 0));
        }
        const std::string text = "the newest clip " + std::to_string(run);
        const auto t0 = Steady::now();
        h.copyText(text);
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
        if (list.size() > 26) {
            std::printf("the capture did not trim the list (%zu items left)\n", list.size());
            return {};
        }
    }
    return ms;
}

}  // namespace

int main() {
    for (const int items : {10000, 20000, 50000}) {
        const std::vector<double> ms = trimRuns(items);
        if (ms.empty())
            return 1;
        const bench::Spread s = bench::spreadOf(ms);
        std::printf("capture trimming a %d-item Active List to 25: median %.2f ms, p95 %.2f ms\n",
                    items, s.median, s.p95);
        bench::printSpread("trim_capture_" + std::to_string(items), ms, "ms");
    }
    return 0;
}
