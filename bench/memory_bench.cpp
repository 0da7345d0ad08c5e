// Memory of a loaded store: an index of 50,000 text clips of 200 bytes (bench/sample_clips.h)
// is loaded by a fresh process, which reports its resident size (VmRSS) before and after the
// load, its peak (VmHWM) and the heap in use (mallinfo2). Each run is its own process, so no
// run reuses the pages of another; it also times the read of the file and the parse. Prints median
// and 95th percentile over the runs, and the figures as "name value unit" lines.
//
//   memory_bench [--runs N]
//   memory_bench --write DIR    writes that index to DIR/corvanta.dta (to start the program
//                               with it, or to profile a load)
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/sample_clips.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) == 0)
            return std::stol(line.substr(n));
    }
    return 0;
}

// The heap's blocks in use, those malloc placed in mappings of their own (large blocks) too.
long heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
}

struct Sample {
    double readMs = 0, parseMs = 0;
    long rssBeforeKb = 0, rssAfterKb = 0, peakKb = 0;
    long heapBefore = 0, heapAfter = 0;
    long clips = 0;
};

// The child: loads the index the way the program does (one read of the file, then the
// parse) and writes its figures to fd.
int loadAndReport(const std::string& dir, int fd) {
    Sample s;
    PosixFileSystem files;
    FixedClock clock;
    FixedLocale locale;
    FakePictureIo pictures(files);
    StoreEnv env(files, clock, locale, pictures);
    env.dataDir = dir;
    s.rssBeforeKb = statusKb("VmRSS:");
    s.heapBefore = heapInUse();
    ClipStore store;
    {
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<FileContent> file = files.readWholeFile(dir + "/corvanta.dta");
        const auto read = std::chrono::steady_clock::now();
        if (readIndex(env, file->data(), file->size(), store))
            return 2;
        const auto parsed = std::chrono::steady_clock::now();
        s.readMs = std::chrono::duration<double, std::milli>(read - start).count();
        s.parseMs = std::chrono::duration<double, std::milli>(parsed - read).count();
    }
    s.rssAfterKb = statusKb("VmRSS:");
    s.peakKb = statusKb("VmHWM:");
    s.heapAfter = heapInUse();
    for (int n = 1; n <= store.page(TextPage).count(); ++n)
        s.clips += static_cast<long>(store.page(TextPage).node(n).list.size());
    return write(fd, &s, sizeof s) == sizeof s ? 0 : 1;
}

Sample runChild(const std::string& self, const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(self.c_str(), self.c_str(), "--load", dir.c_str(), fd.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Sample s;
    const bool got = read(fds[0], &s, sizeof s) == sizeof s;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "memory_bench: the loading process failed\n");
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--load") == 0)
        return loadAndReport(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        TestEnv t;
        t.env.dataDir = argv[2];
        ClipStore store;
        bench::fillSampleStore(t.env, store);
        t.files.writeFile(std::string(argv[2]) + "/corvanta.dta", writeIndex(store));
        return 0;
    }
    int runs = 20;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));

    TestEnv t;
    std::size_t indexBytes = 0;
    {
        ClipStore store;
        bench::fillSampleStore(t.env, store);
        const Bytes image = writeIndex(store);
        indexBytes = image.size();
        t.files.writeFile(t.dir.file("corvanta.dta"), image);
    }
    std::vector<double> rssMb, perClipKb, heapPerClip, peakMb, readMs, parseMs;
    long clips = 0;
    for (int r = 0; r < runs; ++r) {
        const Sample s = runChild("/proc/self/exe", t.dir.path());
        clips = s.clips;
        rssMb.push_back(double(s.rssAfterKb) / 1024.0);
        peakMb.push_back(double(s.peakKb) / 1024.0);
        perClipKb.push_back(double(s.rssAfterKb - s.rssBeforeKb) / double(s.clips));
        heapPerClip.push_back(double(s.heapAfter - s.heapBefore) / double(s.clips));
        readMs.push_back(s.readMs);
        parseMs.push_back(s.parseMs);
    }
    const bench::Spread rss = bench::spreadOf(rssMb), per = bench::spreadOf(perClipKb),
                        heap = bench::spreadOf(heapPerClip), peak = bench::spreadOf(peakMb);
    std::printf("%ld clips of %zu bytes, index file %zu bytes (%.0f B per clip), %d runs\n", clips,
                bench::kSampleTextBytes, indexBytes, double(indexBytes) / double(clips), runs);
    std::printf("RSS after the load: median %.1f MB, p95 %.1f MB (peak during it %.1f MB)\n",
                rss.median, rss.p95, peak.median);
    std::printf("growth per clip: RSS %.3f KB (p95 %.3f), heap in use %.0f B (p95 %.0f)\n",
                per.median, per.p95, heap.median, heap.p95);
    std::printf("load time: reading the file median %.1f ms, parsing it median %.1f ms\n",
                bench::spreadOf(readMs).median, bench::spreadOf(parseMs).median);
    std::printf("sizeof text item %zu B, list entry %zu B\n", sizeof(TTextClipItem),
                sizeof(ClipEntry));
    bench::printSpread("load_rss", rssMb, "MB");
    bench::printSpread("load_rss_per_clip", perClipKb, "KB");
    bench::printSpread("load_heap_per_clip", heapPerClip, "B");
    bench::printSpread("load_peak_rss", peakMb, "MB");
    bench::printSpread("load_read", readMs, "ms");
    bench::printSpread("load_parse", parseMs, "ms");
    return 0;
}
