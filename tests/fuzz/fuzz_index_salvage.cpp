// Feeds arbitrary bytes to the salvage of a damaged index: the reader, then the recovery of
// the item files that the salvaged store does not name, over a fixed data folder. The store
// must come out as four trees of one shape, every item file must be named by one item at
// most, the recovered clips must each have a time of their own, the folder must be left as
// it was, and writing and reading the result again must give the same bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/recovery.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;

namespace {

// name -> content of the data folder's plain files
const std::map<std::string, std::string> kFiles = {
    {"00000001.txt", std::string(1500, 'a')},
    {"00000002.txt", std::string("short\0text", 10)},
    {"00000003.bmp", "BMbitmap"},
    {"00000004.wmf", "metafile"},
    {"00000005.oth", "general data"},
    {"00000006.txt", ""},
    {"00000007.txt", "seven"},
    {"notes.txt", "not an item file"},
    {"corvanta.dta.damaged", "kept aside"},
};

struct Fixture {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};

    Fixture() {
        for (const auto& [name, content] : kFiles)
            std::ofstream(dir.file(name), std::ios::binary) << content;
        ::mkdir(dir.file("00000008.txt").c_str(), 0700);
        if (::symlink("/etc/hostname", dir.file("00000009.txt").c_str()) != 0)
            std::abort();
    }

    std::set<std::string> names() {
        std::set<std::string> out;
        for (const std::string& name : files.listDirectory(dir.path()))
            out.insert(name);
        return out;
    }
};

// Exact equality of capture times, NaNs included.
std::uint64_t timeKey(double t) {
    if (t == 0)
        t = 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    return bits;
}

std::optional<std::string> fileOf(const StoreEnv& env, const TClipItem& item) {
    if (const auto* t = dynamic_cast<const TTextClipItem*>(&item))
        return env.itemFileOf(t->FileName, ItemFileType::Text);
    if (const auto* p = dynamic_cast<const TPictureClipItem*>(&item))
        return p->FilePath();
    if (const auto* g = dynamic_cast<const TGeneralClipItem*>(&item))
        return env.itemFileOf(g->FileName, ItemFileType::General);
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    static const std::set<std::string> before = f.names();
    StoreEnv env(f.files, f.clock, f.locale, f.pictures);
    env.dataDir = f.dir.path();
    ClipStore store;
    Bytes file(data, data + size);
    readIndex(env, file, store);
    settleDataFolder(env);

    std::multiset<std::string> namedBefore;
    std::set<std::uint64_t> timesBefore;
    for (int p = 0; p < kPageCount; ++p) {
        for (int n = 1; n <= store.page(p).count(); ++n) {
            for (const ClipEntry& e : store.page(p).node(n).list.entries()) {
                if (auto path = fileOf(env, *e.item))
                    namedBefore.insert(*path);
                timesBefore.insert(timeKey(e.item->CaptureTime));
            }
        }
    }
    const int recovered = recoverItemFiles(env, store);
    if (!store.shapesMatch() || recovered < 0)
        std::abort();

    // Each recovered item names a file that no other item names, and has a time of its own.
    std::multiset<std::string> namedAfter;
    std::set<std::uint64_t> recoveredTimes;
    int newlyNamed = 0;
    for (int p = 0; p < kPageCount; ++p) {
        for (int n = 1; n <= store.page(p).count(); ++n) {
            for (const ClipEntry& e : store.page(p).node(n).list.entries()) {
                std::optional<std::string> path = fileOf(env, *e.item);
                if (!path)
                    continue;
                namedAfter.insert(*path);
                if (namedBefore.count(*path) != 0)
                    continue;
                ++newlyNamed;
                if (timesBefore.count(timeKey(e.item->CaptureTime)) != 0 ||
                    !recoveredTimes.insert(timeKey(e.item->CaptureTime)).second)
                    std::abort();
            }
        }
    }
    if (newlyNamed != recovered)
        std::abort();
    for (const std::string& path : namedAfter) {
        if (namedBefore.count(path) == 0 && namedAfter.count(path) != 1)
            std::abort();
    }
    if (f.names() != before)
        std::abort();

    Bytes again;
    try {
        again = writeIndex(store);
    } catch (const std::length_error&) {
        return 0;
    }
    ClipStore back;
    if (readIndex(env, again, back))
        std::abort();
    if (writeIndex(back) != again)
        std::abort();
    return 0;
}
