// Wake-ups of the real program while it is idle, on a private Xvfb with openbox: the built
// program and its hook library copied into a temporary program folder with an empty store.
// A wake-up is a context switch of one of the program's threads, counted from
// /proc/<pid>/task/*/status (voluntary and involuntary switches); nothing in the program
// counts for this bench. Two cases, each 30 seconds sampled once a second after the program
// has settled:
//   unchanged: nothing copied since the start (IndexChanged clear: nothing is due);
//   changed:   a text copied with xclip and captured (IndexChanged set: one deadline waits
//              for the save check at 121 s, outside the 30 s).
// Prints the total of each case and the median and 95th percentile of the wake-ups per
// second, and the lines "idle_wakeups_unchanged_total 0.000 wakeups" (and _per_s_median,
// _per_s_p95, and the same for idle_wakeups_changed) that a script can read.
//
//   idle_wakeups [--seconds N]   (N samples of one second each, at least 20; 30 by default)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "tests/system/x11_test_support.h"

using namespace corvanta;
namespace fs = std::filesystem;

namespace {

constexpr auto kGuard = std::chrono::seconds(20);  // a stuck start ends the bench
constexpr auto kSettle = std::chrono::seconds(3);  // start-up and capture work die down

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "idle_wakeups: %s\n", what.c_str());
    std::exit(1);
}

bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The context switches of every thread of the process so far.
long long switchesOf(pid_t pid) {
    long long total = 0;
    std::error_code ec;
    for (const fs::directory_entry& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
                if (line.rfind(key, 0) == 0)
                    total += std::atoll(line.c_str() + std::strlen(key));
            }
        }
    }
    if (ec)
        fail("the program has gone");
    return total;
}

// Wake-ups in each of `seconds` one-second samples.
std::vector<double> sample(pid_t pid, int seconds) {
    std::vector<double> perSecond;
    long long before = switchesOf(pid);
    auto next = std::chrono::steady_clock::now();
    for (int s = 0; s < seconds; ++s) {
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
        const long long now = switchesOf(pid);
        perSecond.push_back(static_cast<double>(now - before));
        before = now;
    }
    return perSecond;
}

void report(const std::string& name, const char* what, const std::vector<double>& perSecond) {
    double total = 0;
    for (double n : perSecond)
        total += n;
    const bench::Spread s = bench::spreadOf(perSecond);
    std::printf("%s: %.0f wake-ups in %zu s; per second median %.1f, p95 %.1f\n", what, total,
                perSecond.size(), s.median, s.p95);
    bench::printFigure(name + "_total", total, "wakeups");
    bench::printSpread(name + "_per_s", perSecond, "wakeups");
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(20, std::atoi(argv[++i]));
    }
    x11test::XServer server;
    x11test::WindowManager wm(server);
    x11test::TempDir dir;
    const std::string prog = dir.file("prog");
    fs::create_directories(prog + "/clipdata");
    fs::create_directory(dir.file("home"));
    fs::copy_file(CORVANTA_PROGRAM, prog + "/corvanta");
    fs::copy_file(CORVANTA_HOOK_LIBRARY, prog + "/libcorvhook.so");
    std::ofstream(prog + "/corvanta.ini") << "[General]\nDayTips=0\n";
    const std::string journal = prog + "/clipdata/corvanta.jnl";

    std::vector<std::string> env = server.env();
    env.push_back("HOME=" + dir.file("home"));
    env.push_back("QT_QPA_PLATFORM=xcb");
    x11test::Child corvanta({prog + "/corvanta"}, env);
    // Running once it has put its start-up text on the clipboard and loaded the store.
    const bool up = waitFor([&] {
        const x11test::RunResult r =
            x11test::run({"xclip", "-selection", "clipboard", "-o"}, server.env());
        return r.status == 0 && r.output == " ";
    });
    if (!up)
        fail("the program never came up");
    std::this_thread::sleep_for(kSettle);
    const std::vector<double> unchanged = sample(corvanta.pid(), seconds);

    const std::string text = dir.write("copied.txt", "copied while the bench watches");
    x11test::Child owner({"xclip", "-selection", "clipboard", "-quiet", "-i", text}, server.env());
    std::error_code ec;
    if (!waitFor([&] { return fs::file_size(journal, ec) > 0 && !ec; }))
        fail("the copied text was not captured");
    std::this_thread::sleep_for(kSettle);
    const std::vector<double> changed = sample(corvanta.pid(), seconds);

    report("idle_wakeups_unchanged", "nothing changed", unchanged);
    report("idle_wakeups_changed", "a clip captured, its save due", changed);
    return 0;
}
