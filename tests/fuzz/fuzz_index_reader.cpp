// Feeds arbitrary bytes to the index reader. Whatever it reads must be four trees of one
// shape, and writing and reading that store again must give the same bytes. The read on
// several threads must take exactly the files the one-thread read takes whole, and make
// the same store of them.
#include <cstdlib>

#include "store/clip_store.h"
#include "store/index_parallel_read.h"
#include "tests/fakes/fake_env.h"

using namespace corvanta;

namespace {

struct Fixture {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    StoreEnv env(f.files, f.clock, f.locale, f.pictures);
    env.dataDir = f.dir.path();
    ClipStore store;
    Bytes file(data, data + size);
    const bool whole = !readIndex(env, file, store);
    if (!store.shapesMatch())
        std::abort();
    ClipStore shared;
    if (readIndexInParallel(env, file.data(), file.size(), shared, 3, 1) != whole)
        std::abort();
    Bytes again;
    try {
        again = writeIndex(store);
        if (whole && writeIndex(shared) != again)
            std::abort();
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
