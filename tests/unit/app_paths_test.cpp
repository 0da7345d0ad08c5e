// Where the files go, from the facts about the program and its environment, and the
// private folders made for them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/posix/private_dir.h"
#include "shell/app_paths.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TempDir;

// Hand-built PathFacts go through decideAppPaths and the resulting AppPaths are compared with
// expected strings, so the paths in the big table need not exist on disk. Later tests aim the same
// facts at a TempDir, set up a folder in some state, run prepareAppDirectories on the decided
// paths and read the modes back through modeOf. The order is therefore facts, decide, disturb the
// disk, prepare, inspect. The facts() helper supplies the inputs throughout, and single tests then
// override programPath or uid. Only the last test asks the running process for its own facts.
struct PathCase {
    const char* name;
    PathFacts facts;
    // Ends with a slash, because the test appends file names such as "corvanta.ini" straight to
    // it; dataDir below has no slash, so the index file name brings its own. In rows that are not
    // portable this is the user's folder, not the one holding the program.
    const char* programDir;
    const char* dataDir;
    bool portable;
    // True only for a portable program whose file cannot be written. UnwritableFolderReadOnlyFile
    // expects false despite its read-only file, since the user's folder is used there.
    bool readOnly;
};

// What the program's folder holds besides the program.
enum class Beside { Nothing, Marker, Settings };

// Leaving out the last argument means the portable marker is present, so a test of the per-user
// folder must pass Beside::Nothing or make the folder unwritable. For the three optional strings,
// nullopt is an unset variable and "" is one that is set but empty; the table covers both.
PathFacts facts(bool dirWritable, bool fileWritable, std::optional<std::string> xdg,
                std::optional<std::string> home, std::optional<std::string> tmp,
                Beside beside = Beside::Marker) {
    PathFacts f;
    f.programPath = "/opt/corvanta/bin/corvanta";
    f.programDirWritable = dirWritable;
    f.programFileWritable = fileWritable;
    // One Beside value feeds both flags, so the marker and the settings are never present together
    // in these tests.
    f.portableMarker = beside == Beside::Marker;
    f.settingsBesideProgram = beside == Beside::Settings;
    f.xdgDataHome = std::move(xdg);
    f.home = std::move(home);
    f.tmpDir = std::move(tmp);
    // This fixed id is where the "corvanta-1000" in the expected temporary paths comes from. Tests
    // that override it get a folder name ending in their own uid.
    f.uid = 1000;
    return f;
}

class AppPathsDecide : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppPathsDecide, PlacesTheFiles) {
    const PathCase& c = GetParam();
    AppPaths p = decideAppPaths(c.facts);
    EXPECT_EQ(p.ProgramDir, c.programDir);
    EXPECT_EQ(p.DataDir, c.dataDir);
    EXPECT_EQ(p.portable, c.portable);
    // No table column is needed for this flag: each row expects it to be the exact opposite of
    // portable. MarkerInUnwritableFolder, for example, expects portable false and ProgramDir in
    // the user's folder, so the flag must be true.
    EXPECT_EQ(p.programDirIsUserFolder, !c.portable);
    EXPECT_EQ(p.readOnly, c.readOnly);
    // The settings and profile follow ProgramDir while the index follows DataDir. In a read-only
    // row the first two stay at /opt/corvanta/bin/ and the index is expected under
    // /tmp/corvanta-1000/clipdata.
    EXPECT_EQ(p.SettingsFile, std::string(c.programDir) + "corvanta.ini");
    EXPECT_EQ(p.ProfileFile, std::string(c.programDir) + "corvanta.prf");
    EXPECT_EQ(p.IndexFile, std::string(c.dataDir) + "/corvanta.dta");
}

// Must stay above kPathCases: both are initialized at run time, in the order they stand in this
// file, and the rows copy this string.
const std::string kHome = "/home/ann";
constexpr const char* kBin = "/opt/corvanta/bin/";
constexpr const char* kBinData = "/opt/corvanta/bin/clipdata";
// Spelled out rather than built from kHome, so a change to kHome has to be repeated here and in
// kUserData.
constexpr const char* kUser = "/home/ann/.local/share/corvanta/";
constexpr const char* kUserData = "/home/ann/.local/share/corvanta/clipdata";

// The temporary folder rows pin how the path is joined: "/run/user/1000/tmp/" loses its extra
// slash, and "/" gives "/corvanta-1000/clipdata" rather than a double slash. An empty or relative
// TMPDIR counts as unset and falls back to /tmp; an empty or relative XDG folder likewise falls
// back to the one below home.
const PathCase kPathCases[] = {
    // Portable only on request: the marker, or the settings of an earlier portable run.
    {"MarkerInWritableFolder", facts(true, true, std::nullopt, kHome, std::nullopt), kBin, kBinData,
     true, false},
    {"SettingsInWritableFolder",
     facts(true, true, std::nullopt, kHome, std::nullopt, Beside::Settings), kBin, kBinData, true,
     false},
    // A writable folder alone (a build folder, an unpacked archive) keeps no clips.
    {"NeitherInWritableFolder",
     facts(true, true, std::nullopt, kHome, std::nullopt, Beside::Nothing), kUser, kUserData, false,
     false},
    {"NeitherInWritableFolderWithXdg",
     facts(true, true, "/data/ann/", kHome, std::nullopt, Beside::Nothing), "/data/ann/corvanta/",
     "/data/ann/corvanta/clipdata", false, false},
    // Environment folders do not matter while the program's folder is used.
    {"MarkerIgnoresXdg", facts(true, true, "/x", kHome, "/t"), kBin, kBinData, true, false},
    {"MarkerWithoutHome", facts(true, true, std::nullopt, std::nullopt, std::nullopt), kBin,
     kBinData, true, false},
    {"MarkerInUnwritableFolder", facts(false, true, std::nullopt, kHome, std::nullopt), kUser,
     kUserData, false, false},
    {"SettingsInUnwritableFolder",
     facts(false, true, std::nullopt, kHome, std::nullopt, Beside::Settings), kUser, kUserData,
     false, false},
    // A portable program on a read-only medium: the clips go to the private temporary folder.
    {"ReadOnlyFileTmpdirUnset", facts(true, false, std::nullopt, kHome, std::nullopt), kBin,
     "/tmp/corvanta-1000/clipdata", true, true},
    {"ReadOnlyFileTmpdirSet", facts(true, false, std::nullopt, kHome, "/run/user/1000/tmp/"), kBin,
     "/run/user/1000/tmp/corvanta-1000/clipdata", true, true},
    {"ReadOnlyFileTmpdirEmpty", facts(true, false, std::nullopt, kHome, ""), kBin,
     "/tmp/corvanta-1000/clipdata", true, true},
    {"ReadOnlyFileTmpdirRelative", facts(true, false, std::nullopt, kHome, "tmp"), kBin,
     "/tmp/corvanta-1000/clipdata", true, true},
    {"ReadOnlyFileTmpdirRoot", facts(true, false, std::nullopt, kHome, "/"), kBin,
     "/corvanta-1000/clipdata", true, true},
    {"ReadOnlyFileWithSettings",
     facts(true, false, std::nullopt, kHome, std::nullopt, Beside::Settings), kBin,
     "/tmp/corvanta-1000/clipdata", true, true},
    // A read-only program that is not portable is an installed program: the user's folder.
    {"ReadOnlyFileWithoutMarker", facts(true, false, std::nullopt, kHome, "/t", Beside::Nothing),
     kUser, kUserData, false, false},
    {"UnwritableFolderWithXdg",
     facts(false, true, "/data/ann/", kHome, std::nullopt, Beside::Nothing), "/data/ann/corvanta/",
     "/data/ann/corvanta/clipdata", false, false},
    {"UnwritableFolderWithoutXdg",
     facts(false, true, std::nullopt, kHome, std::nullopt, Beside::Nothing), kUser, kUserData,
     false, false},
    {"UnwritableFolderEmptyXdg", facts(false, true, "", kHome, std::nullopt, Beside::Nothing),
     kUser, kUserData, false, false},
    {"UnwritableFolderRelativeXdg",
     facts(false, true, "data", kHome, std::nullopt, Beside::Nothing), kUser, kUserData, false,
     false},
    {"UnwritableFolderReadOnlyFile", facts(false, false, std::nullopt, kHome, "/t"), kUser,
     kUserData, false, false},
};

// The row's name becomes the last part of the test's name, so GoogleTest needs each one to be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, AppPathsDecide, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppPaths, ReadOnlyMessageNamesTheDataFolder) {
    // The default marker together with a program file that cannot be written gives the read-only
    // portable case, the one that carries a message.
    AppPaths p = decideAppPaths(facts(true, false, std::nullopt, kHome, "/var/tmp"));
    // This is the parent of the data folder; the message names the clipdata folder inside it.
    EXPECT_EQ(p.privateTempDir, "/var/tmp/corvanta-1000");
    EXPECT_EQ(p.readOnlyMessage,
              "The Corvanta program is set as read-only. It is probably running from a "
              "read-only medium (CD?).\n\nCorvanta will store its data in the "
              "/var/tmp/corvanta-1000/clipdata directory for you to try it out.");
    // With a writable program file the message stays empty, even though a temporary folder is
    // given.
    EXPECT_EQ(decideAppPaths(facts(true, true, std::nullopt, kHome, "/t")).readOnlyMessage, "");
}

TEST(AppPaths, LongPathsAreNotCut) {
    PathFacts f = facts(true, true, std::nullopt, kHome, std::nullopt);
    // One component of 300 characters is more than the 255 bytes common Linux file systems allow,
    // so the path is compared as text and never made on disk. The 302 characters of deep must come
    // back whole, with the 21 of "clipdata/corvanta.dta" behind them.
    std::string deep = "/" + std::string(300, 'd') + "/";
    f.programPath = deep + "corvanta";
    AppPaths p = decideAppPaths(f);
    EXPECT_EQ(p.ProgramDir, deep);
    EXPECT_EQ(p.IndexFile, deep + "clipdata/corvanta.dta");
}

TEST(AppPaths, NoFolderForTheDataIsAnError) {
    // In turn: both variables unset, then a relative XDG folder with an empty home, which count as
    // unset too, then a writable program folder that does not help because nothing marks it as
    // portable.
    const PathFacts cases[] = {
        facts(false, true, std::nullopt, std::nullopt, std::nullopt, Beside::Nothing),
        facts(false, true, "rel", "", std::nullopt, Beside::Nothing),
        // Not portable, so the per-user folder is needed.
        facts(true, true, std::nullopt, std::nullopt, std::nullopt, Beside::Nothing),
    };
    // The printed flag is true only for the third case, which tells it from the first two when an
    // expectation fails.
    for (const PathFacts& f : cases)
        EXPECT_THROW(decideAppPaths(f), PathError) << f.programDirWritable;
}

// The help names the folder this start would use and both ways of choosing.
TEST(AppPaths, UsageNamesTheFoldersAndHowToChoose) {
    struct Case {
        const char* name;
        PathFacts facts;
        // Looked for anywhere in the help text. For NoHome it is the explanation that takes the
        // place of the folder line.
        const char* folderLine;
    };
    const Case cases[] = {
        {"PerUser", facts(true, true, std::nullopt, kHome, std::nullopt, Beside::Nothing),
         "This start keeps the clips in /home/ann/.local/share/corvanta/clipdata/\n"},
        {"Xdg", facts(false, true, "/data/ann", kHome, std::nullopt),
         "This start keeps the clips in /data/ann/corvanta/clipdata/\n"},
        {"Portable", facts(true, true, std::nullopt, kHome, std::nullopt),
         "This start keeps the clips in /opt/corvanta/bin/clipdata/\n"},
        {"NoHome", facts(false, true, std::nullopt, std::nullopt, std::nullopt),
         "neither XDG_DATA_HOME nor HOME names a folder"},
    };
    for (const Case& c : cases) {
        // Has to return text even for NoHome, where no folder can be chosen; an exception escaping
        // here would fail the test.
        const std::string text = usageText(c.facts);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the text begins with this line.
        EXPECT_EQ(text.rfind("Usage: corvanta [--help]\n", 0), 0u) << c.name;
        EXPECT_NE(text.find(c.folderLine), std::string::npos) << c.name << ":\n" << text;
        EXPECT_NE(text.find("$XDG_DATA_HOME/corvanta/"), std::string::npos) << c.name;
        EXPECT_NE(text.find("~/.local/share/corvanta/"), std::string::npos) << c.name;
        EXPECT_NE(text.find("corvanta.portable"), std::string::npos) << c.name;
    }
}

// Uses lstat so that a symbolic link reports its own type, not its target's. The result still
// holds the file type bits, so callers mask it: 0777 for the permissions alone, 07777 to include
// setuid, setgid and sticky. If lstat fails, the failure is recorded and the zeroed struct gives
// 0, which matches no expected mode. EXPECT is needed because ASSERT cannot be used in a function
// that returns a value.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST(PrivateDir, MakeDirectoriesCreatesParentsOwnerOnly) {
    TempDir dir;
    // Neither a nor a/b exists yet, and the trailing slash must be accepted, as ProgramDir ends
    // with one.
    std::string path = dir.file("a/b/corvanta/");
    makeDirectories(path);
    EXPECT_TRUE(S_ISDIR(modeOf(path)));
    // The intermediate parents must be owner-only too, not just the last folder.
    EXPECT_EQ(modeOf(dir.file("a")) & 0777, 0700u);
    EXPECT_EQ(modeOf(path) & 0777, 0700u);
    makeDirectories(path);  // existing folders are fine
}

TEST(PrivateDir, MakeDirectoriesRefusesAFile) {
    TempDir dir;
    PosixFileSystem files;
    files.writeFile(dir.file("f"), Bytes{});
    EXPECT_THROW(makeDirectories(dir.file("f")), PrivateDirError);
}

TEST(PrivateDir, PrivateFolderIsCreatedOrAccepted) {
    TempDir dir;
    std::string path = dir.file("corvanta-me");
    ensurePrivateDirectory(path, static_cast<std::uint32_t>(::getuid()));
    EXPECT_EQ(modeOf(path) & 07777, 0700u);
    // The second call meets the folder made by the first and must accept it without throwing.
    ensurePrivateDirectory(path, static_cast<std::uint32_t>(::getuid()));
}

// A folder of ours that others can reach is set back to owner-only, in every mode; the
// program's own folder only when others can write it.
TEST(PrivateDir, FoldersOpenToOthersAreSetBack) {
    enum class Mode { Portable, PerUser, ReadOnly };
    struct Case {
        const char* name;
        Mode mode;
        const char* folder;  // below the test folder; made before with the mode
        mode_t before;
        mode_t after;
    };
    // PortableProgramFolderReadable is the one row whose mode survives: 0755 lets others read the
    // program's folder but not write it. The same 0755 on the private temporary folder has to
    // become 0700.
    const Case cases[] = {
        {"PortableDataWorldWritable", Mode::Portable, "prog/clipdata", 0777, 0700},
        {"PortableDataGroupReadable", Mode::Portable, "prog/clipdata", 0750, 0700},
        {"PortableProgramFolderWorldWritable", Mode::Portable, "prog", 0777, 0700},
        {"PortableProgramFolderReadable", Mode::Portable, "prog", 0755, 0755},
        {"UserFolderWorldWritable", Mode::PerUser, "share/corvanta", 0777, 0700},
        {"UserDataWorldWritable", Mode::PerUser, "share/corvanta/clipdata", 0777, 0700},
        {"PrivateTempReadable", Mode::ReadOnly, "tmp/corvanta-1000", 0755, 0700},
        {"ReadOnlyDataWorldWritable", Mode::ReadOnly, "tmp/corvanta-1000/clipdata", 0777, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The mode picks the branch of decideAppPaths. Portable leads to prog/clipdata, PerUser
        // makes the program's folder unwritable and leads to share/corvanta/clipdata, and ReadOnly
        // makes only the program file unwritable and leads to tmp/corvanta-1000/clipdata.
        PathFacts f =
            facts(c.mode != Mode::PerUser, c.mode != Mode::ReadOnly, dir.file("share"), kHome,
                  dir.file("tmp"), c.mode == Mode::PerUser ? Beside::Nothing : Beside::Marker);
        f.programPath = dir.file("prog/corvanta");
        // The folders are named for uid 1000 and checked for the user running the test.
        AppPaths p = decideAppPaths(f);
        std::filesystem::create_directories(dir.file(c.folder));
        std::filesystem::create_directories(dir.file("prog"));
        // The mode is set by chmod after creation, because the umask would take bits such as
        // world-write out of a mode given when the folder is made.
        ASSERT_EQ(::chmod(dir.file(c.folder).c_str(), c.before), 0);
        prepareAppDirectories(p, static_cast<std::uint32_t>(::getuid()));
        EXPECT_EQ(modeOf(dir.file(c.folder)) & 07777, c.after);
        // Checked in every row, so when the row's folder is a parent, the data folder below it
        // must also have been created, and owner-only.
        EXPECT_EQ(modeOf(p.DataDir) & 07777, 0700u);
    }
}

TEST(PrivateDir, UnsafeDataFoldersAreRefused) {
    struct Case {
        const char* name;
        // Puts the obstacle at dataDir; dir gives it room for a link target beside it.
        std::function<void(const std::string& dataDir, TempDir& dir)> make;
        const char* why;
    };
    const Case cases[] = {
        {"SymlinkToAFolderElsewhere",
         [](const std::string& data, TempDir& dir) {
             ::mkdir(dir.file("elsewhere").c_str(), 0700);
             ::symlink(dir.file("elsewhere").c_str(), data.c_str());
         },
         "it is a symbolic link"},
        {"DanglingSymlink",
         [](const std::string& data, TempDir& dir) {
             ::symlink(dir.file("nowhere").c_str(), data.c_str());
         },
         "it is a symbolic link"},
        {"File",
         [](const std::string& data, TempDir&) {
             PosixFileSystem files;
             files.writeFile(data, Bytes{});
         },
         "it is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PathFacts f = facts(true, true, std::nullopt, kHome, std::nullopt);
        f.programPath = dir.file("corvanta");
        f.uid = static_cast<std::uint32_t>(::getuid());
        AppPaths p = decideAppPaths(f);
        // Runs before the folders are prepared, so prepareAppDirectories finds the obstacle in
        // place. The parent of DataDir is the test folder itself, which is why one symlink or one
        // file is enough.
        c.make(p.DataDir, dir);
        try {
            prepareAppDirectories(p, f.uid);
            // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message is examined as well.
            ADD_FAILURE() << "accepted";
        } catch (const PrivateDirError& e) {
            EXPECT_NE(std::string(e.what()).find(p.DataDir + ": " + c.why), std::string::npos)
                << e.what();
        }
        // What the link pointed at is left as it was.
        if (std::filesystem::exists(dir.file("elsewhere"))) {
            EXPECT_EQ(modeOf(dir.file("elsewhere")) & 07777, 0700u);
        }
    }
}

// A folder of someone else, whatever its mode: the owner in the check is another uid.
TEST(PrivateDir, FoldersOfAnotherUserAreRefused) {
    // Ownership is refused in all four roles, including ProgramFolder, whose rule about modes is
    // looser than the others.
    const FolderRole roles[] = {FolderRole::PrivateTemp, FolderRole::UserFolder,
                                FolderRole::ProgramFolder, FolderRole::DataFolder};
    for (FolderRole role : roles) {
        TempDir dir;
        const std::string folder = dir.file("theirs");
        ::mkdir(folder.c_str(), 0700);
        try {
            checkFolder(folder, static_cast<std::uint32_t>(::getuid()) + 1, role);
            ADD_FAILURE() << "accepted another user's folder";
        } catch (const PrivateDirError& e) {
            EXPECT_NE(std::string(e.what()).find(folder + ": it belongs to another user"),
                      std::string::npos)
                << e.what();
        }
    }
}

// The same with a real owner, which only root can give away.
TEST(PrivateDir, DataFolderOwnedByAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TempDir dir;
    PathFacts f = facts(true, true, std::nullopt, kHome, std::nullopt);
    f.programPath = dir.file("corvanta");
    f.uid = static_cast<std::uint32_t>(::getuid());
    AppPaths p = decideAppPaths(f);
    // Made by hand so that it exists, with an acceptable mode, before its owner is changed; the
    // owner is then the only thing left to refuse.
    ASSERT_EQ(::mkdir(p.DataDir.c_str(), 0700), 0);
    // The id needs no account, as chown takes the number as it is; it only has to differ from
    // f.uid.
    ASSERT_EQ(::chown(p.DataDir.c_str(), 4242, 4242), 0);
    EXPECT_THROW(prepareAppDirectories(p, f.uid), PrivateDirError);
}

TEST(PrivateDir, UnwritableDataFolderIsToldApart) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder of any mode; the program's system test "
                        "covers a read-only mount";
    TempDir dir;
    PathFacts f = facts(true, true, std::nullopt, kHome, std::nullopt);
    f.programPath = dir.file("corvanta");
    f.uid = static_cast<std::uint32_t>(::getuid());
    AppPaths p = decideAppPaths(f);
    // 0500 lets the owner list and enter the folder but not create files in it. Others have no
    // access, so this is not the case of a folder open to others.
    ASSERT_EQ(::mkdir(p.DataDir.c_str(), 0500), 0);
    try {
        prepareAppDirectories(p, f.uid);
        ADD_FAILURE() << "no report";
    } catch (const DataDirNotWritable& e) {
        // The expected text comes from the program's own function, so this pins the folder and the
        // system's reason passed to it, not the wording.
        EXPECT_EQ(std::string(e.what()), dataDirNotWritableText(p.DataDir, "Permission denied"));
    }
    ::chmod(p.DataDir.c_str(), 0700);
}

TEST(PrivateDir, PrepareMakesTheFoldersOfAReadOnlyProgram) {
    TempDir dir;
    // The test folder serves as TMPDIR, so the data is expected in corvanta-<uid>/clipdata inside
    // it, and both levels have to be made.
    PathFacts f = facts(true, false, std::nullopt, kHome, dir.path());
    f.programPath = dir.file("corvanta");
    f.uid = static_cast<std::uint32_t>(::getuid());
    AppPaths p = decideAppPaths(f);
    prepareAppDirectories(p, f.uid);
    EXPECT_EQ(modeOf(p.privateTempDir) & 07777, 0700u);
    EXPECT_EQ(modeOf(p.DataDir) & 07777, 0700u);
}

TEST(PrivateDir, PrepareMakesTheUserFolder) {
    TempDir dir;
    // The default marker has no effect because the program's folder is not writable. The
    // programPath under /opt can stay, since ProgramDir becomes share/corvanta, whose missing
    // parent share has to be made as well.
    PathFacts f = facts(false, true, dir.file("share"), kHome, std::nullopt);
    AppPaths p = decideAppPaths(f);
    prepareAppDirectories(p, static_cast<std::uint32_t>(::getuid()));
    EXPECT_EQ(modeOf(dir.file("share/corvanta")) & 07777, 0700u);
    EXPECT_TRUE(S_ISDIR(modeOf(p.DataDir)));
}

TEST(PrivateDir, FactsOfThisProcess) {
    PathFacts f = gatherPathFacts();
    // Stops the test here if the path is empty, because front() on an empty string is undefined.
    ASSERT_FALSE(f.programPath.empty());
    EXPECT_EQ(f.programPath.front(), '/');
    EXPECT_EQ(f.uid, static_cast<std::uint32_t>(::getuid()));
}

}  // namespace
}  // namespace corvanta
