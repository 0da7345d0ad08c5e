// Feeds arbitrary bytes to the journal's replay over a small store. Whatever it applies must
// leave four trees of one shape that the index can store and read back, and the good part
// it reports must lie within the file.
#include <cstdlib>

#include "store/clip_store.h"
#include "store/journal.h"
#include "store/text_clip_item.h"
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
    store.makeDefault();
    store.addCategory("Work");
    store.activeList(TextPage).append(
        TTextClipItem::CreateFromBlock(env, std::string("one\0", 4), "Cap", "ed", 739000.5, 0));
    const JournalReplay r = replayJournal(env, Bytes(data, data + size), store);
    if (r.goodBytes > size || r.applied > r.records || (r.tornEnd && r.damage))
        std::abort();
    if (!store.shapesMatch())
        std::abort();
    Bytes index;
    try {
        index = writeIndex(store);
    } catch (const std::length_error&) {
        return 0;
    }
    ClipStore back;
    if (readIndex(env, index, back) || writeIndex(back) != index)
        std::abort();
    return 0;
}
