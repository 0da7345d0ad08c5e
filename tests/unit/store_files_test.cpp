// Loading and saving the index and profile files: the save guards, the autosave ticks, full
// disks and damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "shell/store_files.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::str;
using testing::stringOf;
using testing::u16;
using testing::u32;

// The index of the default store: per page one node "Active List" with an empty list.
Bytes defaultIndexBytes() {
    Bytes b;
    for (int page = 0; page < 4; ++page) {
        u16(b, 1);              // node count
        u16(b, 0);              // parent
        str(b, "Active List");  // name
        u16(b, 0);              // list reserved
        u16(b, 0);              // entry count
    }
    return b;
}

void format(Bytes& b, const std::string& name, std::uint8_t mode, std::uint32_t limitK,
            std::uint8_t priority) {
    u16(b, 0);
    str(b, name);
    b.push_back(mode);
    u32(b, limitK);
    b.push_back(priority);
}

// The profile file of the default set: "<DEFAULT>" with Text 32 K, Bitmap and Metafile 256 K.
Bytes defaultProfileBytes() {
    Bytes b;
    u16(b, 0);  // list reserved
    u16(b, 1);  // profile count
    u16(b, 0);  // profile reserved
    str(b, "<DEFAULT>");
    u16(b, 3);
    format(b, "Text", 0, 32, 0);
    format(b, "Bitmap", 0, 256, 0);
    format(b, "Metafile", 0, 256, 0);
    return b;
}

class StoreFilesTest : public ::testing::Test {
protected:
    StoreFilesTest() { env.dataDir = dir.path(); }

    Bytes fileBytes(const std::string& path) { return files.readFile(path); }
    const std::string& indexFile() const { return io.indexFile; }
    const std::string& profileFile() const { return io.profileFile; }
    std::string onlyMessage() {
        EXPECT_EQ(messages.shown.size(), 1u);
        if (messages.shown.empty())
            return {};
        EXPECT_EQ(messages.shown[0].type, MessageType::Error);
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        return messages.shown[0].text;
    }
    void startWithDefaults() {
        store.makeDefault();
        profiles = defaultProfiles();
    }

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
    TAppList profiles;
};

TEST_F(StoreFilesTest, FirstStartWithoutFilesWritesTheDefaultFiles) {
    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Missing);
    EXPECT_EQ(LoadProfiles(io, profiles), LoadResult::Missing);
    EXPECT_FALSE(state.IndexChanged);
    EXPECT_TRUE(state.ProfilesChanged);

    EXPECT_TRUE(SaveStore(io, store, profiles));
    EXPECT_EQ(fileBytes(indexFile()).size(), 88u);
    EXPECT_EQ(fileBytes(indexFile()), defaultIndexBytes());
    EXPECT_EQ(fileBytes(profileFile()).size(), 71u);
    EXPECT_EQ(fileBytes(profileFile()), defaultProfileBytes());
    EXPECT_FALSE(state.ProfilesChanged);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StoreFilesTest, SoundFilesLoadAndClearIndexChanged) {
    files.writeFile(indexFile(), defaultIndexBytes());
    Bytes prf;
    u16(prf, 0);
    u16(prf, 1);
    u16(prf, 0);
    str(prf, "notepad.exe");
    u16(prf, 1);
    format(prf, "Text", 1, 7, 1);
    files.writeFile(profileFile(), prf);
    state.IndexChanged = true;

    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Loaded);
    EXPECT_EQ(LoadProfiles(io, profiles), LoadResult::Loaded);
    EXPECT_FALSE(state.IndexChanged);
    EXPECT_FALSE(state.ProfilesChanged);
    ASSERT_EQ(profiles.Profiles.size(), 1u);
    EXPECT_EQ(profiles.Profiles[0]->AppName, "notepad.exe");
    EXPECT_EQ(store.page(TextPage).node(1).name, "Active List");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StoreFilesTest, ProfilesAreWrittenOnlyWhenChanged) {
    startWithDefaults();
    for (bool changed : {false, true}) {
        files.removeFile(profileFile());
        state.ProfilesChanged = changed;
        EXPECT_TRUE(SaveStore(io, store, profiles));
        EXPECT_EQ(files.exists(profileFile()), changed);
        EXPECT_FALSE(state.ProfilesChanged);
    }
    // The index is written even when nothing changed (closing the program relies on it).
    files.removeFile(indexFile());
    state.IndexChanged = false;
    EXPECT_TRUE(SaveStore(io, store, profiles));
    EXPECT_TRUE(files.exists(indexFile()));
}

TEST_F(StoreFilesTest, FailedIndexWriteKeepsTheFlagsAndReleasesTheGuards) {
    startWithDefaults();
    files.writeFile(indexFile(), bytesOf("old"));
    files.failWrites(indexFile());
    state.IndexChanged = true;
    state.ProfilesChanged = true;

    EXPECT_FALSE(SaveStore(io, store, profiles));
    EXPECT_EQ(onlyMessage(), "Cannot create file " + indexFile() + "\n\nNo space left on device.");
    EXPECT_TRUE(state.IndexChanged);
    EXPECT_TRUE(state.ProfilesChanged);
    EXPECT_FALSE(state.SavingStore);
    EXPECT_FALSE(state.SavingProfiles);
    EXPECT_EQ(stringOf(fileBytes(indexFile())), "old");
    // The save stopped at the index: the profiles wait for the next save.
    EXPECT_FALSE(files.exists(profileFile()));

    // Once the disk has room again the next save writes both.
    files.healWrites(indexFile());
    EXPECT_TRUE(SaveStore(io, store, profiles));
    EXPECT_EQ(fileBytes(indexFile()), defaultIndexBytes());
    EXPECT_TRUE(files.exists(profileFile()));
    EXPECT_FALSE(state.IndexChanged || state.ProfilesChanged);
}

TEST_F(StoreFilesTest, FailedProfileWriteKeepsProfilesChanged) {
    startWithDefaults();
    files.failWrites(profileFile());
    state.IndexChanged = true;
    state.ProfilesChanged = true;

    EXPECT_FALSE(SaveStore(io, store, profiles));
    EXPECT_EQ(onlyMessage(),
              "Cannot create file " + profileFile() + "\n\nNo space left on device.");
    EXPECT_FALSE(state.IndexChanged);
    EXPECT_TRUE(state.ProfilesChanged);
    EXPECT_FALSE(state.SavingStore);
    EXPECT_FALSE(state.SavingProfiles);
    EXPECT_EQ(fileBytes(indexFile()), defaultIndexBytes());

    messages.shown.clear();
    EXPECT_FALSE(SaveProfiles(io, profiles));
    EXPECT_EQ(onlyMessage(),
              "Cannot create file " + profileFile() + "\n\nNo space left on device.");
}

TEST_F(StoreFilesTest, NestedSavesReturnAtOnce) {
    startWithDefaults();
    state.IndexChanged = true;
    state.ProfilesChanged = true;

    state.SavingStore = true;
    EXPECT_FALSE(SaveStore(io, store, profiles));
    EXPECT_TRUE(state.SavingStore);  // still owned by the running save
    EXPECT_EQ(files.writes, 0);

    state.SavingStore = false;
    state.SavingProfiles = true;
    EXPECT_TRUE(SaveProfiles(io, profiles));
    EXPECT_EQ(files.writes, 0);
    EXPECT_TRUE(state.ProfilesChanged);
    EXPECT_TRUE(state.SavingProfiles);
    EXPECT_TRUE(messages.shown.empty());
}

// A box runs a message loop, in which the timer or a capture may look at the guards: the
// guards must be down by then, or a capture waiting for the save would wait for ever.
class GuardWatchingMessages : public MessagePort {
public:
    explicit GuardWatchingMessages(const ShellState& s) : state(s) {}
    MessageAnswer show(const std::string&, MessageType, MessageButtons) override {
        guardsUpDuringBox = guardsUpDuringBox || state.SavingStore || state.SavingProfiles;
        ++boxes;
        return MessageAnswer::Ok;
    }
    const ShellState& state;
    bool guardsUpDuringBox = false;
    int boxes = 0;
};

TEST_F(StoreFilesTest, ErrorBoxIsShownAfterTheGuardsAreReleased) {
    startWithDefaults();
    GuardWatchingMessages watcher(state);
    StoreFiles watched{state, files, watcher, indexFile(), profileFile()};
    for (const std::string& failing : {indexFile(), profileFile()}) {
        files.failWrites(failing);
        state.ProfilesChanged = true;
        EXPECT_FALSE(SaveStore(watched, store, profiles));
        files.healWrites(failing);
    }
    EXPECT_EQ(watcher.boxes, 2);
    EXPECT_FALSE(watcher.guardsUpDuringBox);
}

TEST(Autosave, TheHundredTwentyFirstTickDecides) {
    for (bool changed : {false, true}) {
        ShellState state;
        state.IndexChanged = changed;
        for (int tick = 1; tick <= 120; ++tick) {
            ASSERT_FALSE(autosaveTick(state)) << "tick " << tick;
        }
        EXPECT_EQ(state.AutosaveCounter, 120u);
        EXPECT_EQ(autosaveTick(state), changed);
        EXPECT_EQ(state.AutosaveCounter, 0u);  // restarts whether or not a save is due
        EXPECT_FALSE(autosaveTick(state));
    }
}

TEST_F(StoreFilesTest, DamagedIndexIsKeptAsideAndNotOverwritten) {
    Bytes damaged = defaultIndexBytes();
    damaged.resize(30);  // the second page breaks off inside its name
    files.writeFile(indexFile(), damaged);

    ClipStore probe;
    std::optional<FileDamage> expected = readIndex(env, damaged, probe);
    ASSERT_TRUE(expected);

    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Damaged);
    const std::string kept = indexFile() + ".damaged";
    EXPECT_EQ(onlyMessage(), "The clip index " + indexFile() + " is damaged: " + expected->what +
                                 " at byte " + std::to_string(expected->offset) +
                                 ".\n\nCorvanta has kept the damaged file as " + kept +
                                 " and starts with no clips from it.");
    EXPECT_TRUE(state.IndexChanged);
    EXPECT_TRUE(store.shapesMatch());
    EXPECT_EQ(store.page(TextPage).node(1).name, "Active List");
    EXPECT_FALSE(files.exists(indexFile()));
    EXPECT_EQ(fileBytes(kept), damaged);

    profiles = defaultProfiles();
    EXPECT_TRUE(SaveStore(io, store, profiles));
    EXPECT_EQ(fileBytes(indexFile()), defaultIndexBytes());
    EXPECT_EQ(fileBytes(kept), damaged);

    // A second damaged start keeps the first copy too.
    files.writeFile(indexFile(), bytesOf("x"));
    messages.shown.clear();
    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Damaged);
    EXPECT_EQ(fileBytes(kept), damaged);
    EXPECT_EQ(stringOf(fileBytes(kept + ".1")), "x");
}

TEST_F(StoreFilesTest, UnreadableIndexIsKeptAside) {
    ASSERT_EQ(::mkdir(indexFile().c_str(), 0700), 0);  // exists, but cannot be read as a file
    state.IndexChanged = false;
    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Damaged);
    EXPECT_EQ(onlyMessage(), "The clip index " + indexFile() +
                                 " cannot be read: Is a directory.\n\nCorvanta has kept the "
                                 "damaged file as " +
                                 indexFile() + ".damaged and starts with no clips from it.");
    EXPECT_TRUE(state.IndexChanged);
    EXPECT_TRUE(store.shapesMatch());
    EXPECT_EQ(store.page(OthersPage).node(1).name, "Active List");
}

TEST_F(StoreFilesTest, IndexThatCannotBeKeptAsideIsNeverOverwritten) {
    files.writeFile(indexFile(), bytesOf("\x01"));
    files.failMoveAside();
    EXPECT_EQ(LoadStore(io, env, store), LoadResult::Damaged);
    std::string text = onlyMessage();
    EXPECT_NE(text.find("The clip index " + indexFile() + " is damaged: "), std::string::npos);
    EXPECT_NE(text.find(".\n\nCorvanta could not keep a copy of the damaged file, so it will not "
                        "write a new index until the program is restarted."),
              std::string::npos)
        << text;
    EXPECT_TRUE(state.IndexWriteBlocked);

    messages.shown.clear();
    profiles = defaultProfiles();
    state.ProfilesChanged = true;
    EXPECT_FALSE(SaveStore(io, store, profiles));
    EXPECT_EQ(onlyMessage(),
              "Cannot create file " + indexFile() + "\n\nthe damaged index was not kept.");
    EXPECT_EQ(stringOf(fileBytes(indexFile())), "\x01");
    EXPECT_TRUE(state.IndexChanged);
    EXPECT_FALSE(state.SavingStore);
}

TEST_F(StoreFilesTest, DamagedProfileFileKeepsWhatWasRead) {
    struct Case {
        const char* name;
        Bytes file;
        const char* firstProfile;    // the only profile afterwards
        std::size_t formatsOfFirst;  // 3: the default set
    };
    Bytes twoProfiles = defaultProfileBytes();
    twoProfiles[2] = 2;  // promises a second profile that is not there
    Bytes cutInFormats = defaultProfileBytes();
    cutInFormats.resize(40);  // inside the second format record of the only profile
    Bytes trailing;
    u16(trailing, 0);
    u16(trailing, 1);
    u16(trailing, 0);
    str(trailing, "notepad.exe");
    u16(trailing, 1);
    format(trailing, "Text", 2, 1, 0);
    trailing.push_back(0x55);  // a byte after the last profile
    const Case cases[] = {
        {"Empty", Bytes{}, "<DEFAULT>", 3},
        {"MissingSecondProfile", twoProfiles, "<DEFAULT>", 3},
        {"CutInFormats", cutInFormats, "<DEFAULT>", 1},
        {"DataAfterLastProfile", trailing, "notepad.exe", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.removeFile(profileFile());
        files.removeFile(profileFile() + ".damaged");
        files.writeFile(profileFile(), c.file);
        messages.shown.clear();
        state.ProfilesChanged = false;

        TAppList probe;
        std::optional<FileDamage> expected = readProfiles(c.file, probe);
        ASSERT_TRUE(expected);

        EXPECT_EQ(LoadProfiles(io, profiles), LoadResult::Damaged);
        EXPECT_EQ(onlyMessage(), "The profile file " + profileFile() +
                                     " is damaged: " + expected->what + " at byte " +
                                     std::to_string(expected->offset) +
                                     ".\n\nCorvanta has kept the damaged file as " + profileFile() +
                                     ".damaged and starts with the profiles it could read.");
        EXPECT_TRUE(state.ProfilesChanged);
        ASSERT_EQ(profiles.Profiles.size(), 1u);
        EXPECT_EQ(profiles.Profiles[0]->AppName, c.firstProfile);
        EXPECT_EQ(profiles.Profiles[0]->Formats.size(), c.formatsOfFirst);
        EXPECT_EQ(fileBytes(profileFile() + ".damaged"), c.file);
    }
    // The next save writes a sound file and leaves the kept copy alone.
    store.makeDefault();
    EXPECT_TRUE(SaveStore(io, store, profiles));
    EXPECT_FALSE(state.ProfilesChanged);
    EXPECT_EQ(fileBytes(profileFile() + ".damaged"), trailing);
    TAppList reread;
    EXPECT_FALSE(readProfiles(fileBytes(profileFile()), reread));
}

TEST_F(StoreFilesTest, ProfileFileThatCannotBeKeptAsideIsNeverOverwritten) {
    files.writeFile(profileFile(), Bytes{0});
    files.failMoveAside();
    EXPECT_EQ(LoadProfiles(io, profiles), LoadResult::Damaged);
    std::string text = onlyMessage();
    EXPECT_NE(text.find("The profile file " + profileFile() + " is damaged: "), std::string::npos);
    EXPECT_NE(text.find("Corvanta could not keep a copy of the damaged file, so it will not "
                        "write a new profile file until the program is restarted."),
              std::string::npos)
        << text;
    ASSERT_EQ(profiles.Profiles.size(), 1u);
    EXPECT_EQ(profiles.Profiles[0]->AppName, "<DEFAULT>");

    messages.shown.clear();
    store.makeDefault();
    EXPECT_FALSE(SaveStore(io, store, profiles));
    EXPECT_EQ(onlyMessage(),
              "Cannot create file " + profileFile() + "\n\nthe damaged profile file was not kept.");
    EXPECT_EQ(fileBytes(indexFile()), defaultIndexBytes());
    EXPECT_EQ(fileBytes(profileFile()), Bytes{0});
    EXPECT_TRUE(state.ProfilesChanged);
}

}  // namespace
}  // namespace corvanta
