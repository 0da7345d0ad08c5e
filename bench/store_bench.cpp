// Writes and reads an index of 100,000 items mixed as in a real store and compares the
// times with plain fwrite/fread of the same number of bytes. Prints the medians, the peak
// memory of a load relative to the file size, the save and load ratios, and every figure
// (median and 95th percentile of 20 runs) as a line "name value unit".
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;
using namespace corvanta::testing;

namespace {

// A clipboard holding one format, enough to create items through the capture path.
class OneFormatClipboard : public Clipboard {
public:
    std::uint32_t number = 0;
    Bytes bytes;
    std::vector<std::uint32_t> formats() override { return {number}; }
    std::optional<Bytes> data(std::uint32_t f) override {
        if (f != number)
            return std::nullopt;
        return bytes;
    }
    std::optional<std::string> registeredName(std::uint32_t) override { return std::nullopt; }
    std::uint32_t registerFormat(const std::string&) override { return kFirstRegisteredFormat; }

protected:
    void emptyClipboard() override {}
    void addFormat(std::uint32_t, Bytes) override {}
};

constexpr int kItems = 100000;
constexpr int kCategories = 20;
constexpr int kRuns = 20;

std::string randomText(std::mt19937& rng, std::size_t n) {
    static const char kChars[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,\n";
    std::string s(n, ' ');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

void buildStore(StoreEnv& env, ClipStore& store) {
    store.makeDefault();
    for (int c = 1; c < kCategories; ++c)
        store.addCategory("Category " + std::to_string(c));
    std::mt19937 rng(42);
    OneFormatClipboard clip;
    for (int i = 0; i < kItems; ++i) {
        const double time = 738000.0 + i / 1000.0;
        const int node = 1 + i % kCategories;
        const int roll = i % 20;  // 16 of 20 in-memory texts, 2 file texts, 1 general, 1 picture
        std::unique_ptr<TClipItem> item;
        int page = TextPage;
        if (roll < 16) {
            std::string t = randomText(rng, 20 + rng() % 481);
            t.push_back('\0');
            item = TTextClipItem::CreateFromBlock(env, t, "Document - Editor", "editor", time, 0);
        } else if (roll < 18) {
            std::string t = randomText(rng, 1100 + rng() % 2000);
            item = TTextClipItem::CreateFromBlock(env, t, "Terminal", "xterm", time, 0);
        } else if (roll == 18) {
            clip.number = 0xC000;
            clip.bytes = Bytes(16 + rng() % 600, 0x5A);
            item = TGeneralClipItem::CreateFromClipboard(env, clip, 0xC000, "text/html", "Browser",
                                                         "firefox", time, 1);
            page = OthersPage;
        } else {
            clip.number = kFormatBitmap;
            clip.bytes = Bytes(64, 0x42);
            item = TPictureClipItem::CreateFromClipboard(env, clip, "Image", "gimp", time, 0,
                                                         PictureKind::Bitmap);
            page = BitmapsPage;
        }
        store.page(page).node(node).list.append("Text", std::move(item));
    }
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The samples of each measured figure, by name, in milliseconds.
std::vector<std::pair<std::string, std::vector<double>>> g_samples;

double median(std::vector<double> t) {
    return bench::spreadOf(std::move(t)).median;
}

template <typename F>
double medianSeconds(const char* name, F&& f) {
    std::vector<double> t;
    for (int r = 0; r < kRuns; ++r) {
        auto start = std::chrono::steady_clock::now();
        f();
        t.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    std::vector<double> ms;
    for (double v : t)
        ms.push_back(v * 1e3);
    g_samples.emplace_back(name, std::move(ms));
    return median(t);
}

// Like medianSeconds, but what run() returns is destroyed after the clock stopped: freeing
// a loaded store or buffer is not part of a load.
template <typename F>
double medianSecondsKeeping(const char* name, F&& run) {
    std::vector<double> t;
    for (int r = 0; r < kRuns; ++r) {
        auto start = std::chrono::steady_clock::now();
        auto kept = run();
        t.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    std::vector<double> ms;
    for (double v : t)
        ms.push_back(v * 1e3);
    g_samples.emplace_back(name, std::move(ms));
    return median(t);
}

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    }
    return 0;
}

// The child: loads the index and writes its peak memory growth in bytes to fd.
int reportPeakLoad(const std::string& path, int fd) {
    long before = statusKb("VmRSS:");
    TestEnv t;
    ClipStore store;
    Bytes file = t.files.readFile(path);
    readIndex(t.env, file, store);
    long peak = statusKb("VmHWM:");
    long grown = (peak - before) * 1024;
    return write(fd, &grown, sizeof grown) == sizeof grown ? 0 : 1;
}

// Loads the index in a fresh process (this program again, so that the load finds no freed
// memory of this one to reuse) and returns its peak memory growth in bytes.
long peakLoadBytes(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "store_bench", "--peak", path.c_str(), fd.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    long grown = -1;
    if (read(fds[0], &grown, sizeof grown) != sizeof grown)
        grown = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return grown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return reportPeakLoad(argv[2], std::atoi(argv[3]));
    TestEnv t;
    ClipStore store;
    buildStore(t.env, store);
    const std::string index = t.dir.file("corvanta.dta");
    const std::string plain = t.dir.file("plain.bin");

    Bytes image = writeIndex(store);
    const std::size_t size = image.size();

    // Our save: the index streamed into a temporary file, fsync, rename.
    const double save = medianSeconds("index_save", [&] {
        t.files.writeFileDurably(index, [&](ByteWriter& out) { writeIndex(store, out); });
    });
    // Plain: the same bytes with fwrite, made just as durable with fsync.
    const double plainWriteSync = medianSeconds("plain_write_fsync", [&] {
        FILE* f = std::fopen(plain.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    });
    // Without fsync on either side: our serialiser writing through stdio, and plain fwrite.
    const double saveNoSync = medianSeconds("index_save_no_fsync", [&] {
        FILE* f = std::fopen(index.c_str(), "wb");
        ByteWriter out([f](const std::uint8_t* p, std::size_t n) { std::fwrite(p, 1, n, f); });
        writeIndex(store, out);
        out.flush();
        std::fclose(f);
    });
    const double plainWrite = medianSeconds("plain_write", [&] {
        FILE* f = std::fopen(plain.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    });
    const double load = medianSecondsKeeping("index_load", [&] {
        auto loaded = std::make_unique<ClipStore>();
        StoreEnv env(t.files, t.clock, t.locale, t.pictures);
        readIndex(env, t.files.readFile(index), *loaded);
        return loaded;
    });
    // Plain: fread into a new buffer of the file's size, as a load has to.
    const double plainRead = medianSecondsKeeping("plain_read", [&] {
        auto buffer = std::make_unique<Bytes>(size);
        FILE* f = std::fopen(plain.c_str(), "rb");
        if (std::fread(buffer->data(), 1, buffer->size(), f) != buffer->size())
            std::abort();
        std::fclose(f);
        return buffer;
    });
    const long peak = peakLoadBytes(index);
    const double serialiseOnly =
        medianSeconds("index_serialise", [&] { Bytes b = writeIndex(store); });
    const Bytes onDisk = t.files.readFile(index);
    const double parseOnly = medianSecondsKeeping("index_parse", [&] {
        auto loaded = std::make_unique<ClipStore>();
        StoreEnv env(t.files, t.clock, t.locale, t.pictures);
        readIndex(env, onDisk, *loaded);
        return loaded;
    });

    std::printf("items: %d, index file: %zu bytes\n", kItems, size);
    std::printf("save (streamed, fsync, rename): %.2f ms, plain fwrite + fsync: %.2f ms\n",
                save * 1e3, plainWriteSync * 1e3);
    std::printf("save without fsync: %.2f ms, plain fwrite: %.2f ms\n", saveNoSync * 1e3,
                plainWrite * 1e3);
    std::printf("load (read + parse): %.2f ms, plain fread: %.2f ms\n", load * 1e3,
                plainRead * 1e3);
    std::printf("of which serialising in memory: %.2f ms, parsing from memory: %.2f ms\n",
                serialiseOnly * 1e3, parseOnly * 1e3);
    std::printf("peak memory of a load / file size: %.2f\n", double(peak) / double(size));
    std::printf("index save ratio without fsync: %.2f\n", saveNoSync / plainWrite);
    std::printf("index save ratio: %.2f\n", save / plainWriteSync);
    std::printf("index load ratio: %.2f\n", load / plainRead);
    for (const auto& [name, samples] : g_samples)
        bench::printSpread(name, samples, "ms");
    bench::printFigure("index_file_bytes", double(size), "B");
    bench::printFigure("load_peak_per_file_byte", double(peak) / double(size), "ratio");
    bench::printFigure("index_save_ratio", save / plainWriteSync, "ratio");
    bench::printFigure("index_save_ratio_no_fsync", saveNoSync / plainWrite, "ratio");
    bench::printFigure("index_load_ratio", load / plainRead, "ratio");
    return 0;
}
