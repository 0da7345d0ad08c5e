// Latency of the wave viewer corvwave.so with ALSA's default device routed to a file (a file
// PCM over a null sink, in a private ALSA configuration), measured twice: through the
// program's viewer host, as the quick view of a wave clip starts and ends it (the settings
// file registers corvwave.so in [Extensions Default]; the library is loaded, handed a copy
// of the item's file and unloaded as for every quick view), and by calling the library's
// VIEW and DONE directly.
//   ..._to_first_sample: the quick view shown (or VIEW called) until the first bytes of the
//   sound are in the file;
//   ..._to_stopped: the button released (or DONE called) in the middle of the sound until
//   the call has returned, the sound stopped (the file no longer grows afterwards; a run
//   where it grows is reported and fails the benchmark).
// The file PCM writes out what lies beyond one buffer of the device, so the first figures
// hold one period of the device more than a sound card would show.
// Prints the median, the 95th percentile and the goal of each, and the lines
// "wave_quick_view_to_first_sample_median 1.234 ms" (and _p95; the same for
// wave_release_to_stopped, wave_view_to_first_sample and wave_done_to_stopped).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "browser/viewer_host.h"
#include "platform/posix/dl_library_loader.h"
#include "plugins/corvanta_viewer.h"
#include "store/general_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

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

struct Figures {
    std::vector<double> toFirstSample, toStopped;
    int grewAfterStop = 0;
};

// Runs start until the first bytes are in out, holds the sound a while, runs stop and checks
// that the file no longer grows.
Figures measure(const std::string& out, std::size_t soundBytes, const std::function<void()>& start,
                const std::function<void()>& stop) {
    Figures f;
    for (int run = 0; run < kRuns; ++run) {
        std::remove(out.c_str());
        const Clock::time_point startAt = Clock::now();
        start();
        while (fileSize(out) <= 0) {
            if (Clock::now() - startAt > 5s)
                fail("nothing was played");
        }
        f.toFirstSample.push_back(ms(Clock::now() - startAt));

        // The right button held a while: the sound is in its middle when it is released.
        std::this_thread::sleep_for(150ms);
        const Clock::time_point stopAt = Clock::now();
        stop();
        const Clock::time_point returned = Clock::now();
        const long long stoppedSize = fileSize(out);
        std::this_thread::sleep_for(30ms);
        if (fileSize(out) != stoppedSize)
            ++f.grewAfterStop;
        if (stoppedSize >= static_cast<long long>(soundBytes))
            fail("the sound had ended before it was stopped");
        f.toStopped.push_back(ms(returned - stopAt));
    }
    return f;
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

    // Through the viewer host, from a wave clip in its item file.
    corvanta::testing::TestEnv t;
    corvanta::testing::FakeClipboard clipboard;
    clipboard.offer({{12, corvanta::Bytes(wave.begin(), wave.end())}});
    const std::unique_ptr<corvanta::TGeneralClipItem> item =
        corvanta::TGeneralClipItem::CreateFromClipboard(t.env, clipboard, 12, "Riff Wave Format",
                                                        "bench", "bench", 1.0, 0);
    const std::string settings = "[Extensions Default]\nRiff Wave Format=" CORVWAVE_LIBRARY "\n";
    t.files.writeFile(t.dir.file("corvanta.ini"),
                      corvanta::Bytes(settings.begin(), settings.end()));
    corvanta::DlLibraryLoader loader;
    corvanta::testing::ScriptedMessages messages;
    corvanta::ViewerHost host(loader, t.files, messages, [&] {
        return corvanta::ViewerPlaces{t.dir.file("corvanta.ini"), t.dir.path() + "/"};
    });
    const Figures viaHost = measure(
        out, wave.size() - 44,
        [&] {
            if (!host.start(*item))
                fail("the host did not start the viewer: " +
                     (messages.shown.empty() ? std::string("no box") : messages.shown.back().text));
        },
        [&] { host.stop(); });

    // The library alone: loaded and unloaded for each run, as the program does for each
    // quick view.
    const CorvantaBlock block{static_cast<std::uint32_t>(wave.size()), wave.data()};
    void* library = nullptr;
    CorvantaDoneFunction done = nullptr;
    const Figures direct = measure(
        out, wave.size() - 44,
        [&] {
            library = dlopen(CORVWAVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                fail(dlerror());
            const auto view = reinterpret_cast<CorvantaViewFunction>(dlsym(library, "VIEW"));
            done = reinterpret_cast<CorvantaDoneFunction>(dlsym(library, "DONE"));
            if (view == nullptr || done == nullptr)
                fail("VIEW or DONE missing");
            view(&block, "Riff Wave Format", "bench");
        },
        [&] {
            done();
            dlclose(library);
        });

    std::remove(out.c_str());
    std::remove(conf.c_str());
    rmdir(dir.c_str());

    report("quick view to first sample", viaHost.toFirstSample, 50);
    report("release to sound stopped", viaHost.toStopped, 20);
    report("VIEW to first sample", direct.toFirstSample, 50);
    report("DONE to sound stopped", direct.toStopped, 20);
    const int grew = viaHost.grewAfterStop + direct.grewAfterStop;
    std::printf("runs where the file grew after the sound was stopped: %d of %d\n", grew,
                2 * kRuns);
    corvanta::bench::printSpread("wave_quick_view_to_first_sample", viaHost.toFirstSample, "ms");
    corvanta::bench::printSpread("wave_release_to_stopped", viaHost.toStopped, "ms");
    corvanta::bench::printSpread("wave_view_to_first_sample", direct.toFirstSample, "ms");
    corvanta::bench::printSpread("wave_done_to_stopped", direct.toStopped, "ms");
    corvanta::bench::printFigure("wave_grew_after_stop", grew, "runs");
    return grew == 0 ? 0 : 1;
}
