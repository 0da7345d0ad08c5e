// Where the files go, from the facts about the program and its environment, and the
// private folders made for them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/private_dir.h"
#include "shell/app_paths.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::TempDir;

struct PathCase {
    const char* name;
    PathFacts facts;
    const char* programDir;
    const char* dataDir;
    bool userFolder;
    bool readOnly;
};

PathFacts facts(bool dirWritable, bool fileWritable, std::optional<std::string> xdg,
                std::optional<std::string> home, std::optional<std::string> tmp) {
    PathFacts f;
    f.programPath = "/opt/corvanta/bin/corvanta";
    f.programDirWritable = dirWritable;
    f.programFileWritable = fileWritable;
    f.xdgDataHome = std::move(xdg);
    f.home = std::move(home);
    f.tmpDir = std::move(tmp);
    f.uid = 1000;
    return f;
}

class AppPathsDecide : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppPathsDecide, PlacesTheFiles) {
    const PathCase& c = GetParam();
    AppPaths p = decideAppPaths(c.facts);
    EXPECT_EQ(p.ProgramDir, c.programDir);
    EXPECT_EQ(p.DataDir, c.dataDir);
    EXPECT_EQ(p.programDirIsUserFolder, c.userFolder);
    EXPECT_EQ(p.readOnly, c.readOnly);
    EXPECT_EQ(p.SettingsFile, std::string(c.programDir) + "corvanta.ini");
    EXPECT_EQ(p.ProfileFile, std::string(c.programDir) + "corvanta.prf");
    EXPECT_EQ(p.IndexFile, std::string(c.dataDir) + "/corvanta.dta");
}

const std::string kHome = "/home/ann";

const PathCase kPathCases[] = {
    {"WritableFolder", facts(true, true, std::nullopt, kHome, std::nullopt), "/opt/corvanta/bin/",
     "/opt/corvanta/bin/clipdata", false, false},
    // Environment folders do not matter while the program's folder is used.
    {"WritableFolderIgnoresXdg", facts(true, true, "/x", kHome, "/t"), "/opt/corvanta/bin/",
     "/opt/corvanta/bin/clipdata", false, false},
    {"ReadOnlyFileTmpdirUnset", facts(true, false, std::nullopt, kHome, std::nullopt),
     "/opt/corvanta/bin/", "/tmp/corvanta-1000/clipdata", false, true},
    {"ReadOnlyFileTmpdirSet", facts(true, false, std::nullopt, kHome, "/run/user/1000/tmp/"),
     "/opt/corvanta/bin/", "/run/user/1000/tmp/corvanta-1000/clipdata", false, true},
    {"ReadOnlyFileTmpdirEmpty", facts(true, false, std::nullopt, kHome, ""), "/opt/corvanta/bin/",
     "/tmp/corvanta-1000/clipdata", false, true},
    {"ReadOnlyFileTmpdirRelative", facts(true, false, std::nullopt, kHome, "tmp"),
     "/opt/corvanta/bin/", "/tmp/corvanta-1000/clipdata", false, true},
    {"ReadOnlyFileTmpdirRoot", facts(true, false, std::nullopt, kHome, "/"), "/opt/corvanta/bin/",
     "/corvanta-1000/clipdata", false, true},
    {"UnwritableFolderWithXdg", facts(false, true, "/data/ann/", kHome, std::nullopt),
     "/data/ann/corvanta/", "/data/ann/corvanta/clipdata", true, false},
    {"UnwritableFolderWithoutXdg", facts(false, true, std::nullopt, kHome, std::nullopt),
     "/home/ann/.local/share/corvanta/", "/home/ann/.local/share/corvanta/clipdata", true, false},
    {"UnwritableFolderEmptyXdg", facts(false, true, "", kHome, std::nullopt),
     "/home/ann/.local/share/corvanta/", "/home/ann/.local/share/corvanta/clipdata", true, false},
    {"UnwritableFolderRelativeXdg", facts(false, true, "data", kHome, std::nullopt),
     "/home/ann/.local/share/corvanta/", "/home/ann/.local/share/corvanta/clipdata", true, false},
    // An installed read-only program in a read-only folder is an installed program, not a
    // program on a read-only medium: its data stays in the user's folder.
    {"UnwritableFolderReadOnlyFile", facts(false, false, std::nullopt, kHome, "/t"),
     "/home/ann/.local/share/corvanta/", "/home/ann/.local/share/corvanta/clipdata", true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppPathsDecide, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppPaths, ReadOnlyMessageNamesTheDataFolder) {
    AppPaths p = decideAppPaths(facts(true, false, std::nullopt, kHome, "/var/tmp"));
    EXPECT_EQ(p.privateTempDir, "/var/tmp/corvanta-1000");
    EXPECT_EQ(p.readOnlyMessage,
              "The Corvanta program is set as read-only. It is probably running from a "
              "read-only medium (CD?).\n\nCorvanta will store its data in the "
              "/var/tmp/corvanta-1000/clipdata directory for you to try it out.");
    EXPECT_EQ(decideAppPaths(facts(true, true, std::nullopt, kHome, "/t")).readOnlyMessage, "");
}

TEST(AppPaths, LongPathsAreNotCut) {
    PathFacts f = facts(true, true, std::nullopt, kHome, std::nullopt);
    std::string deep = "/" + std::string(300, 'd') + "/";
    f.programPath = deep + "corvanta";
    AppPaths p = decideAppPaths(f);
    EXPECT_EQ(p.ProgramDir, deep);
    EXPECT_EQ(p.IndexFile, deep + "clipdata/corvanta.dta");
}

TEST(AppPaths, NoFolderForTheDataIsAnError) {
    EXPECT_THROW(decideAppPaths(facts(false, true, std::nullopt, std::nullopt, std::nullopt)),
                 PathError);
    EXPECT_THROW(decideAppPaths(facts(false, true, "rel", "", std::nullopt)), PathError);
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST(PrivateDir, MakeDirectoriesCreatesParentsOwnerOnly) {
    TempDir dir;
    std::string path = dir.file("a/b/corvanta/");
    makeDirectories(path);
    EXPECT_TRUE(S_ISDIR(modeOf(path)));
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
    ensurePrivateDirectory(path, static_cast<std::uint32_t>(::getuid()));
}

TEST(PrivateDir, UnsafeFoldersAreRefused) {
    TempDir dir;
    const auto uid = static_cast<std::uint32_t>(::getuid());
    std::string open = dir.file("open");
    ::mkdir(open.c_str(), 0700);
    ::chmod(open.c_str(), 0755);
    EXPECT_THROW(ensurePrivateDirectory(open, uid), PrivateDirError);

    std::string target = dir.file("target");
    ::mkdir(target.c_str(), 0700);
    std::string link = dir.file("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_THROW(ensurePrivateDirectory(link, uid), PrivateDirError);

    PosixFileSystem files;
    files.writeFile(dir.file("file"), Bytes{});
    EXPECT_THROW(ensurePrivateDirectory(dir.file("file"), uid), PrivateDirError);

    // A folder of someone else (here: a uid that is not ours).
    try {
        ensurePrivateDirectory(target, uid + 1);
        FAIL() << "accepted another user's folder";
    } catch (const PrivateDirError& e) {
        EXPECT_NE(std::string(e.what()).find("belongs to another user"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(target), std::string::npos);
    }
}

TEST(PrivateDir, PrepareMakesTheFoldersOfAReadOnlyProgram) {
    TempDir dir;
    PathFacts f = facts(true, false, std::nullopt, kHome, dir.path());
    f.uid = static_cast<std::uint32_t>(::getuid());
    AppPaths p = decideAppPaths(f);
    prepareAppDirectories(p, f.uid);
    EXPECT_EQ(modeOf(p.privateTempDir) & 07777, 0700u);
    EXPECT_EQ(modeOf(p.DataDir) & 07777, 0700u);
}

TEST(PrivateDir, PrepareMakesTheUserFolder) {
    TempDir dir;
    PathFacts f = facts(false, true, dir.file("share"), kHome, std::nullopt);
    AppPaths p = decideAppPaths(f);
    prepareAppDirectories(p, static_cast<std::uint32_t>(::getuid()));
    EXPECT_EQ(modeOf(dir.file("share/corvanta")) & 07777, 0700u);
    EXPECT_TRUE(S_ISDIR(modeOf(p.DataDir)));
}

TEST(PrivateDir, FactsOfThisProcess) {
    PathFacts f = gatherPathFacts();
    ASSERT_FALSE(f.programPath.empty());
    EXPECT_EQ(f.programPath.front(), '/');
    EXPECT_EQ(f.uid, static_cast<std::uint32_t>(::getuid()));
}

}  // namespace
}  // namespace corvanta
