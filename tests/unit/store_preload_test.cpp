// The index read ahead of the first show: LoadStore takes it only when it was read whole from
// the index file that the program decided on; anything else is read and reported as without it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/store_files.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

// An index whose pages hold "Active List" and one more top category of this name.
Bytes indexWithCategory(const std::string& name) {
    Bytes b;
    for (int page = 0; page < 4; ++page) {
        testing::u16(b, 2);  // node count
        testing::u16(b, 0);  // parent
        testing::str(b, "Active List");
        testing::u16(b, 0);  // list reserved
        testing::u16(b, 0);  // entry count
        testing::u16(b, 0);
        testing::str(b, name);
        testing::u16(b, 0);
        testing::u16(b, 0);
    }
    return b;
}

enum class Disk { Sound, Damaged, Missing };
enum class PreloadFrom { TheIndexFile, AnotherFile };

struct PreloadCase {
    const char* name;
    Disk indexFile;  // what the index file holds when the preload reads it and at the first show
    PreloadFrom from;
    LoadResult expected;
    std::optional<std::string> category;  // the second top category after the load
    bool box;                             // an error box told the user
};

class StorePreload : public ::testing::TestWithParam<PreloadCase> {
protected:
    StorePreload() { env.dataDir = dir.path(); }

    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    ShellState state;
    testing::ScriptedMessages messages;
    StoreFiles io{state, files, messages, dir.file("corvanta.dta"), dir.file("corvanta.prf")};
    ClipStore store;
};

TEST_P(StorePreload, TakesOnlyAWholeReadOfTheIndexFile) {
    const PreloadCase& c = GetParam();
    const std::string other = dir.file("other.dta");
    files.writeFile(other, indexWithCategory("Elsewhere"));
    if (c.indexFile == Disk::Sound)
        files.writeFile(io.indexFile, indexWithCategory("Kept"));
    if (c.indexFile == Disk::Damaged) {
        Bytes damaged = indexWithCategory("Kept");
        damaged.resize(40);  // the second page breaks off; the first is salvaged
        files.writeFile(io.indexFile, damaged);
    }
    PreloadedIndex preloaded =
        preloadIndex(env, c.from == PreloadFrom::TheIndexFile ? io.indexFile : other);
    EXPECT_TRUE(messages.shown.empty()) << "the preload shows no box";
    state.IndexChanged = true;

    EXPECT_EQ(LoadStore(io, env, store, &preloaded), c.expected);
    ASSERT_TRUE(store.shapesMatch());
    if (c.category) {
        ASSERT_EQ(store.page(TextPage).count(), 2);
        EXPECT_EQ(store.page(OthersPage).node(2).name, *c.category);
    } else {
        EXPECT_EQ(store.page(TextPage).count(), 1);
    }
    EXPECT_EQ(messages.shown.size(), c.box ? 1u : 0u);
    EXPECT_EQ(state.IndexChanged, c.expected == LoadResult::Damaged);
    if (c.from == PreloadFrom::TheIndexFile) {
        EXPECT_FALSE(preloaded.loaded) << "a preloaded index is taken once at most";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePreload,
    ::testing::Values(PreloadCase{"SoundIndexIsTaken", Disk::Sound, PreloadFrom::TheIndexFile,
                                  LoadResult::Loaded, "Kept", false},
                      PreloadCase{"AnotherFilesReadIsNotTaken", Disk::Sound,
                                  PreloadFrom::AnotherFile, LoadResult::Loaded, "Kept", false},
                      PreloadCase{"AnotherFileWhereTheIndexIsMissing", Disk::Missing,
                                  PreloadFrom::AnotherFile, LoadResult::Missing, std::nullopt,
                                  false},
                      PreloadCase{"DamagedIndexIsReadAgainAndReported", Disk::Damaged,
                                  PreloadFrom::TheIndexFile, LoadResult::Damaged, "Kept", true},
                      PreloadCase{"MissingIndexGivesTheDefaultStore", Disk::Missing,
                                  PreloadFrom::TheIndexFile, LoadResult::Missing, std::nullopt,
                                  false}),
    [](const ::testing::TestParamInfo<PreloadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta
