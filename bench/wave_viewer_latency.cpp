// Latency of the wave viewer corvwave.so, loaded as the program loads it, with ALSA's default
// device routed to a file (a file PCM over a null sink, in a private ALSA configuration):
//   wave_view_to_first_sample: VIEW called until the first bytes of the sound are in the file;
//   wave_done_to_stopped: DONE called in the middle of the sound until it has returned, the
//   sound stopped (the file no longer grows afterwards; a run where it grows is reported).
// The file PCM writes out what lies beyond one buffer of the device, so the first figure holds
// one period of the device more than a sound card would show.
// Prints the median, the 95th percentile and the goal of each, and the lines
// "wave_view_to_first_sample_median 1.234 ms" (and _p95, and the same for
// wave_done_to_stopped).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "plugins/corvanta_viewer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 30;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "wave_viewer_latency: %s\n", what.c_str());
    std::exit(1);
}

long long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Five seconds of 16-bit stereo at 44100 frames a second, a tone that is not silence.
std::vector<unsigned char> longWave() {
    const std::uint32_t rate = 44100, frames = rate * 5, dataBytes = frames * 4;
    std::vector<unsigned char> b = {'R', 'I', 'F', 'F'};
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 2);
    put32(b, rate);
    put32(b, rate * 4);
    put16(b, 4);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const unsigned v = (i % 100) * 600;
        put16(b, v);
        put16(b, v);
    }
    return b;
}

void report(const char* name, const std::vector<double>& samples, double goalMs) {
    const corvanta::bench::Spread s = corvanta::bench::spreadOf(samples);
    std::printf("%-26s median %7.2f ms   p95 %7.2f ms   (%zu runs, goal < %.0f ms: %s)\n", name,
                s.median, s.p95, samples.size(), goalMs, s.p95 < goalMs ? "met" : "MISSED");
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/wave-viewer-latency-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        fail("no temporary folder");
    const std::string dir = tmpl, conf = dir + "/asound.conf", out = dir + "/out.raw";
    std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                        << out << "\"\n  format \"raw\"\n}\n";
    // Before the library's first ALSA call, which reads the configuration.
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);

    const std::vector<unsigned char> wave = longWave();
    const CorvantaBlock block{static_cast<std::uint32_t>(wave.size()), wave.data()};
    std::vector<double> toFirstSample, toStopped;
    int grewAfterDone = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::remove(out.c_str());
        // Loaded and unloaded for each run, as the program does for each quick view.
        void* library = dlopen(CORVWAVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            fail(dlerror());
        const auto view = reinterpret_cast<CorvantaViewFunction>(dlsym(library, "VIEW"));
        const auto done = reinterpret_cast<CorvantaDoneFunction>(dlsym(library, "DONE"));
        if (view == nullptr || done == nullptr)
            fail("VIEW or DONE missing");

        const Clock::time_point viewAt = Clock::now();
        view(&block, "Riff Wave Format", "bench");
        while (fileSize(out) <= 0) {
            if (Clock::now() - viewAt > 5s)
                fail("nothing was played");
        }
        toFirstSample.push_back(ms(Clock::now() - viewAt));

        // The right button held a while: the sound is in its middle when DONE comes.
        std::this_thread::sleep_for(150ms);
        const Clock::time_point doneAt = Clock::now();
        done();
        const Clock::time_point returned = Clock::now();
        const long long stoppedSize = fileSize(out);
        std::this_thread::sleep_for(30ms);
        if (fileSize(out) != stoppedSize)
            ++grewAfterDone;
        if (stoppedSize >= static_cast<long long>(wave.size()) - 44)
            fail("the sound had ended before DONE");
        toStopped.push_back(ms(returned - doneAt));
        dlclose(library);
    }
    std::remove(out.c_str());
    std::remove(conf.c_str());
    rmdir(dir.c_str());

    report("VIEW to first sample", toFirstSample, 50);
    report("DONE to sound stopped", toStopped, 20);
    std::printf("runs where the file grew after DONE had returned: %d of %d\n", grewAfterDone,
                kRuns);
    corvanta::bench::printSpread("wave_view_to_first_sample", toFirstSample, "ms");
    corvanta::bench::printSpread("wave_done_to_stopped", toStopped, "ms");
    corvanta::bench::printFigure("wave_grew_after_done", grewAfterDone, "runs");
    return grewAfterDone == 0 ? 0 : 1;
}
