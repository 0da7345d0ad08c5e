// "Start at Login": where the autostart entry goes, what it says, and its state read back
// from the files the desktop reads; also the tray icon's tooltip.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "shell/autostart.h"
#include "shell/tray_status.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A file that can't be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing. Binary mode keeps every byte as it is on disk.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held before. The stream is a temporary, destroyed at the end of its
// statement, so the text is flushed and the file closed before the caller reads it back.
void put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// desktop-file-validate's verdict on a file: empty when it passes without a remark.
std::string validate(const std::string& path) {
    const std::string out = path + ".validate";
    // The single quotes carry spaces in the path through the shell, so the path itself must not
    // contain one. Both output streams go to the file, which makes warnings count as remarks even
    // when the exit status is zero.
    const std::string command = "desktop-file-validate '" + path + "' >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string remarks = slurp(out);
    std::remove(out.c_str());
    // A run that fails without printing would otherwise return an empty string, which callers take
    // as a pass.
    if (status != 0 && remarks.empty())
        remarks = "desktop-file-validate failed (status " + std::to_string(status) + ")";
    return remarks;
}

// The facts are filled by position: configuration home, configuration search list, home. An empty
// userDir means that no folder can be derived.
struct DirCase {
    const char* name;
    AutostartFacts facts;
    std::optional<std::string> userDir;
};

class AutostartUserDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(AutostartUserDir, FollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(userAutostartDir(GetParam().facts), GetParam().userDir);
}

// An empty or relative configuration home counts as unset, and a relative home as none. Trailing
// slashes must not double up in the result: "/cfg//" gives "/cfg/autostart", and "/" as home gives
// "/.config/autostart".
const DirCase kDirCases[] = {
    {"ConfigHome", {"/cfg", std::nullopt, "/home/u"}, "/cfg/autostart"},
    {"ConfigHomeTrailingSlash", {"/cfg//", std::nullopt, "/home/u"}, "/cfg/autostart"},
    {"EmptyConfigHomeFallsBackToHome", {"", std::nullopt, "/home/u"}, "/home/u/.config/autostart"},
    {"RelativeConfigHomeIsIgnored", {"cfg", std::nullopt, "/home/u"}, "/home/u/.config/autostart"},
    {"NoConfigHome", {std::nullopt, std::nullopt, "/home/u/"}, "/home/u/.config/autostart"},
    {"RootAsHome", {std::nullopt, std::nullopt, "/"}, "/.config/autostart"},
    {"NeitherGivesAFolder", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    {"RelativeHomeGivesNone", {"", std::nullopt, "home"}, std::nullopt},
};
// The name becomes part of the test's name, so within a table it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Facts, AutostartUserDir, ::testing::ValuesIn(kDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutostartSystemDirs, TakeEachAbsoluteConfigDirInOrderElseEtcXdg) {
    using Dirs = std::vector<std::string>;
    // Only the search list varies. The home folder stays set, to show that it adds nothing to the
    // system folders.
    auto dirs = [](std::optional<std::string> configDirs) {
        return systemAutostartDirs({std::nullopt, std::move(configDirs), "/home/u"});
    };
    EXPECT_EQ(dirs(std::nullopt), Dirs{"/etc/xdg/autostart"});
    EXPECT_EQ(dirs(""), Dirs{"/etc/xdg/autostart"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dirs("/a:/b/"), (Dirs{"/a/autostart", "/b/autostart"}));
    // The list splits into "rel", "", "/c" and "". Only "/c" is absolute, so it alone remains; the
    // default is not added beside it.
    EXPECT_EQ(dirs("rel::/c:"), Dirs{"/c/autostart"});
    EXPECT_EQ(dirs("rel:other"), Dirs{"/etc/xdg/autostart"});
}

struct QuoteCase {
    const char* name;
    const char* argument;
    const char* exec;  // as written in the file
};

class AutostartExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(AutostartExecQuoting, WritesTheArgumentSoThatTheDesktopReadsItBack) {
    EXPECT_EQ(quoteExecArgument(GetParam().argument), GetParam().exec);
}

// Two escaping layers apply, first the quoting rule, then the string rule that doubles
// backslashes. A double quote becomes \" and then \\", while one backslash becomes two and then
// four. Tab and newline need only the string rule, so they get a single backslash. Percent is
// doubled with or without quotes.
const QuoteCase kQuoteCases[] = {
    {"PlainPath", "/usr/bin/corvanta", "/usr/bin/corvanta"},
    {"EqualsAndDotsNeedNothing", "/opt/a=b/c.d-e_f/corvanta", "/opt/a=b/c.d-e_f/corvanta"},
    {"SpaceIsQuoted", "/home/a b/corvanta", "\"/home/a b/corvanta\""},
    {"PercentIsDoubled", "/opt/100%/corvanta", "/opt/100%%/corvanta"},
    {"PercentInsideQuotes", "/opt/100% x/corvanta", "\"/opt/100%% x/corvanta\""},
    {"DoubleQuoteEscapedTwice", "/x/a\"b", "\"/x/a\\\\\"b\""},
    {"DollarAndBacktick", "/x/$a`b", "\"/x/\\\\$a\\\\`b\""},
    {"BackslashEscapedTwiceOverForBothRules", "/x/a\\b", "\"/x/a\\\\\\\\b\""},
    {"SingleQuoteNeedsOnlyTheQuotes", "/x/it's", "\"/x/it's\""},
    {"TabAndNewlineAsStringEscapes", "/x/a\tb\nc", "\"/x/a\\tb\\nc\""},
    {"EmptyArgument", "", "\"\""},
};
INSTANTIATE_TEST_SUITE_P(Arguments, AutostartExecQuoting, ::testing::ValuesIn(kQuoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
    const char* name;
    const char* text;
    bool enabled;
};

class AutostartEntryState : public ::testing::TestWithParam<StateCase> {};

TEST_P(AutostartEntryState, IsReadFromTheDesktopEntryGroup) {
    EXPECT_EQ(autostartEntryEnabled(GetParam().text), GetParam().enabled);
}

// An entry counts as enabled once it has a [Desktop Entry] group in which neither key switches it
// off. Exec is not required, as HiddenFalse shows. Spaces around the key and value, and a carriage
// return at the line's end, must not hide a match.
const StateCase kStateCases[] = {
    {"Plain", "[Desktop Entry]\nType=Application\nExec=corvanta\n", true},
    {"HiddenTrue", "[Desktop Entry]\nExec=corvanta\nHidden=true\n", false},
    {"HiddenWithSpaces", "[Desktop Entry]\nHidden = true \n", false},
    {"HiddenFalse", "[Desktop Entry]\nHidden=false\n", true},
    {"GnomeDisabled", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
    {"GnomeEnabled", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
    {"HiddenInAnotherGroupCountsNot", "[Desktop Entry]\nExec=c\n[Desktop Action x]\nHidden=true\n",
     true},
    {"HiddenBeforeAnyGroupCountsNot", "Hidden=true\n[Desktop Entry]\nExec=c\n", true},
    {"CommentedHidden", "[Desktop Entry]\n# Hidden=true\n", true},
    {"CrLfLines", "[Desktop Entry]\r\nHidden=true\r\n", false},
    {"NoDesktopEntryGroup", "[Something Else]\nExec=corvanta\n", false},
    {"EmptyFile", "", false},
    {"Garbage", "\x01\x02 not = an [entry\n", false},
};
INSTANTIATE_TEST_SUITE_P(Texts, AutostartEntryState, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AutostartFiles : public ::testing::Test {
protected:
    // The configuration home does not exist yet, two levels deep.
    AutostartFacts facts() const {
        // The order of the two system folders matters: etc-a comes first and so outranks etc-b.
        return {dir.file("config/deeper"), dir.file("etc-a") + ":" + dir.file("etc-b"),
                dir.file("home")};
    }
    std::string userEntry() const { return dir.file("config/deeper/autostart/corvanta.desktop"); }
    std::string systemEntry(const char* which) const {
        return dir.file(std::string(which) + "/autostart/corvanta.desktop");
    }

    // The declaration order matters: the initializer of autostart calls facts(), which reads dir,
    // and also passes files, so both must be constructed before it.
    TempDir dir;
    PosixFileSystem files;
    Autostart autostart{files, facts(), "/opt/my tools/corvanta"};
};

TEST_F(AutostartFiles, StartAtLoginWritesAValidEntryAndRemovesIt) {
    EXPECT_FALSE(autostart.enabled());
    EXPECT_EQ(autostart.userEntryPath(), userEntry());

    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    const std::string text = slurp(userEntry());
    EXPECT_EQ(text, autostartEntryText("/opt/my tools/corvanta"));
    // The line breaks on both sides pin the whole line. The space in the program's path is what
    // forces the quotes.
    EXPECT_NE(text.find("\nExec=\"/opt/my tools/corvanta\"\n"), std::string::npos) << text;
    EXPECT_EQ(validate(userEntry()), "");

    // No system entry exists here, so turning off deletes the user's file instead of leaving one
    // that hides something.
    autostart.setEnabled(false);
    EXPECT_FALSE(fs::exists(userEntry()));
    EXPECT_FALSE(autostart.enabled());
    // Turned off twice: nothing to remove, no error.
    autostart.setEnabled(false);
    EXPECT_FALSE(autostart.enabled());
}

TEST_F(AutostartFiles, StateComesFromTheFileAsTheUserLeftIt) {
    autostart.setEnabled(true);
    // The user (or another program) edits the entry: the state follows the file.
    put(userEntry(), "[Desktop Entry]\nType=Application\nExec=corvanta\nHidden=true\n");
    EXPECT_FALSE(autostart.enabled());
    put(userEntry(), "[Desktop Entry]\nType=Application\nExec=corvanta\n");
    EXPECT_TRUE(autostart.enabled());
    fs::remove(userEntry());
    EXPECT_FALSE(autostart.enabled());
    // A huge file under the name is no entry of ours.
    put(userEntry(),
        "[Desktop Entry]\nExec=corvanta\n#" + std::string(kMaxAutostartEntryBytes, 'x') + "\n");
    // Apart from its size this text would read as enabled. The padding alone equals the limit, and
    // the lines around it push the file over.
    EXPECT_FALSE(autostart.enabled());
    // A folder under the name starts nothing.
    fs::remove(userEntry());
    // The regular file had to go first, since a folder can't be created over it.
    fs::create_directories(userEntry());
    EXPECT_FALSE(autostart.enabled());
}

TEST_F(AutostartFiles, ASystemEntryIsHiddenForThisUserWhenTurnedOff) {
    // The second system folder has an entry; the first, more important, has none.
    put(systemEntry("etc-b"), "[Desktop Entry]\nType=Application\nName=C\nExec=corvanta\n");
    // With no user entry and none in etc-a, the lookup goes on to etc-b.
    EXPECT_TRUE(autostart.enabled());

    // Having no user file would leave the system entry in force, so turning off has to write a
    // user entry that overrides it.
    autostart.setEnabled(false);
    EXPECT_FALSE(autostart.enabled());
    EXPECT_EQ(slurp(userEntry()), disabledAutostartEntryText("/opt/my tools/corvanta"));
    EXPECT_EQ(validate(userEntry()), "");
    EXPECT_TRUE(fs::exists(systemEntry("etc-b")));

    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(slurp(userEntry()), autostartEntryText("/opt/my tools/corvanta"));

    // The more important system folder's entry decides over the other one.
    fs::remove(userEntry());
    // The entry in etc-b is still there and enabled, so a false result can only come from etc-a.
    // The user's entry was removed first because it would outrank both.
    put(systemEntry("etc-a"), "[Desktop Entry]\nExec=corvanta\nHidden=true\n");
    EXPECT_FALSE(autostart.enabled());
}

TEST_F(AutostartFiles, NoFolderForTheEntryIsAnErrorAndWritesNothing) {
    Autostart nowhere(files, {std::nullopt, std::nullopt, std::nullopt}, "/usr/bin/corvanta");
    EXPECT_FALSE(nowhere.enabled());
    // Reading the state without a folder just gives false; only the attempt to write throws.
    EXPECT_THROW(nowhere.setEnabled(true), std::runtime_error);
}

TEST_F(AutostartFiles, AnUnwritableFolderThrowsAFileError) {
    // The configuration home is a file: no folder can be made under it.
    put(dir.file("config"), "not a folder");
    EXPECT_THROW(autostart.setEnabled(true), FileError);
    // The failed call must not leave the state looking switched on.
    EXPECT_FALSE(autostart.enabled());
}

// Zero and one have their own wording. The pair 999 and 1000 straddles the first thousands
// separator, and 1234567 needs two.
TEST(TrayToolTip, SaysHowManyClipsAreStored) {
    EXPECT_EQ(trayToolTip(0), "Corvanta - no clips stored");
    EXPECT_EQ(trayToolTip(1), "Corvanta - 1 clip stored");
    EXPECT_EQ(trayToolTip(2), "Corvanta - 2 clips stored");
    EXPECT_EQ(trayToolTip(999), "Corvanta - 999 clips stored");
    EXPECT_EQ(trayToolTip(1000), "Corvanta - 1,000 clips stored");
    EXPECT_EQ(trayToolTip(1234567), "Corvanta - 1,234,567 clips stored");
}

}  // namespace
}  // namespace corvanta
