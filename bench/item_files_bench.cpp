// Start-up work over a data folder of 50,000 item files: numbering new items above every
// file (each start), and bringing back the files that a damaged index no longer names.
// Prints the median and the slowest of five rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "store/recovery.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;

namespace {

constexpr int kFiles = 50000;
constexpr int kRounds = 5;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.1f ms   slowest %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main() {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    env.dataDir = dir.path();
    for (int i = 1; i <= kFiles; ++i) {
        std::ofstream(env.itemFilePath(i, i % 10 == 0 ? ".bmp" : ".txt"), std::ios::binary)
            << "item file " << i;
    }

    std::vector<double> numbering, recovery;
    for (int round = 0; round < kRounds; ++round) {
        env.lastItemNumber = 0;
        auto start = std::chrono::steady_clock::now();
        settleDataFolder(env);
        numbering.push_back(millisecondsSince(start));
        if (env.lastItemNumber != kFiles)
            return 1;

        ClipStore store;
        store.makeDefault();
        start = std::chrono::steady_clock::now();
        const int recovered = recoverItemFiles(env, store);
        recovery.push_back(millisecondsSince(start));
        if (recovered != kFiles)
            return 1;
    }
    std::printf("data folder of %d item files\n", kFiles);
    print("numbering above the files (every start-up)", numbering);
    print("recovery of every file (after a damaged index)", recovery);
    return 0;
}
