// How fast the clipboard comes back when its owner leaves, on a private Xvfb with openbox and
// the built program in a temporary program folder. Two cases, with the test client
// x11_clipboard_client as the owner:
//   owner gone: from the destroy of the owner's window (after the program captured its text)
//               until the notice that the program owns the clipboard again; goal < 10 ms;
//   SAVE_TARGETS: from the request to the clipboard manager until its answer, for a text of
//               1 MB; goal < 50 ms.
// Prints the median, the 95th percentile and the goal of each case, and the lines
// "keeper_owner_gone_median 1.234 ms" (and _p95, and the same for keeper_save_targets_1mb)
// that a script can read.
//
//   keeper_latency [--runs N]    (N >= 20)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "tests/system/x11_test_support.h"

using namespace corvanta;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "keeper_latency: %s\n", what.c_str());
    std::exit(1);
}

// The client's figures (microseconds) after the word that names them, one round a line.
std::vector<double> runClient(const std::vector<std::string>& args,
                              const std::vector<std::string>& env, const std::string& word) {
    std::vector<std::string> argv = {CORVANTA_CLIPBOARD_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    x11test::Child client(argv, env, true);
    if (client.readLine() != "owned")
        fail("the client could not take the clipboard");
    std::vector<double> ms;
    for (std::string line = client.readLine(); !line.empty(); line = client.readLine()) {
        if (line.rfind(word + " ", 0) != 0)
            fail("the client said \"" + line + "\"");
        ms.push_back(std::atof(line.c_str() + word.size() + 1) / 1000.0);
    }
    if (client.wait() != 0)
        fail("the client failed");
    return ms;
}

// The figures of one case after its warm-up rounds: for people, and as the lines
// keeper_<key>_median and keeper_<key>_p95 in milliseconds.
void report(const char* name, const char* key, std::vector<double> samples, double goalMs,
            int warmUp) {
    if (static_cast<int>(samples.size()) <= warmUp)
        fail(std::string("no figures for ") + name);
    samples.erase(samples.begin(), samples.begin() + warmUp);
    const bench::Spread s = bench::spreadOf(samples);
    std::printf(
        "%-13s median %7.2f ms   p95 %7.2f ms   max %7.2f ms   (%zu runs, goal < %.0f ms: "
        "%s)\n",
        name, s.median, s.p95, *std::max_element(samples.begin(), samples.end()), samples.size(),
        goalMs, s.median < goalMs ? "met" : "MISSED");
    bench::printSpread(std::string("keeper_") + key, samples, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(20, std::atoi(argv[++i]));  // medians over 20 runs at least
    }
    constexpr int kWarmUp = 2;
    namespace fs = std::filesystem;
    x11test::XServer server;
    x11test::WindowManager wm(server);
    x11test::TempDir dir;
    const std::string prog = dir.file("prog");
    fs::create_directories(prog);
    fs::create_directory(dir.file("home"));
    fs::copy_file(CORVANTA_PROGRAM, prog + "/corvanta");
    fs::copy_file(CORVANTA_HOOK_LIBRARY, prog + "/libcorvhook.so");
    std::ofstream(prog + "/corvanta.ini") << "[General]\nDayTips=0\n";

    std::vector<std::string> env = server.env();
    env.push_back("HOME=" + dir.file("home"));
    env.push_back("QT_QPA_PLATFORM=xcb");
    x11test::Child corvanta({prog + "/corvanta"}, env);

    const std::string rounds = std::to_string(kWarmUp + runs);
    // The client waits for the clipboard manager, which the program becomes once it runs.
    const std::vector<double> saved =
        runClient({"save", "--rounds", rounds, "--bytes", "1048576"}, env, "saved");
    const std::vector<double> back = runClient({"leave", "--rounds", rounds}, env, "back");
    report("owner gone", "owner_gone", back, 10.0, kWarmUp);
    report("SAVE_TARGETS", "save_targets_1mb", saved, 50.0, kWarmUp);
    return 0;
}
