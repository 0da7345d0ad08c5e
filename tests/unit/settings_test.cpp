// The settings: how stored values read, what is written, and the file on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "shell/settings.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::stringOf;
using testing::TempDir;

struct IntCase {
    const char* text;
    // Empty when the whole text is rejected, which keeps a stored 0 apart from text that is no
    // number.
    std::optional<std::int32_t> expected;
};

class StoredInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(StoredInt, Parses) {
    EXPECT_EQ(parseStoredInt(GetParam().text), GetParam().expected) << GetParam().text;
}

// Decimal text must fit a signed 32-bit number, while hex text may fill all 32 bits and is read as
// two's complement: 2147483648 is rejected, yet $80000000 gives the lowest value and 0xFFFFFFFF
// gives -1. Leading zeros do not mean octal, and a sign goes before the hex prefix. The lowest
// value is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredInt,
    ::testing::Values(
        IntCase{"25", 25}, IntCase{"0", 0}, IntCase{"007", 7}, IntCase{"-3", -3}, IntCase{"+4", 4},
        IntCase{"0x19", 25}, IntCase{"0X1f", 31}, IntCase{"$19", 25}, IntCase{"$fF", 255},
        IntCase{"-0x10", -16}, IntCase{"-$10", -16}, IntCase{"2147483647", 2147483647},
        IntCase{"-2147483648", -2147483647 - 1}, IntCase{"0xFFFFFFFF", -1},
        IntCase{"$80000000", -2147483647 - 1},
        // Not numbers:
        IntCase{"", std::nullopt}, IntCase{"abc", std::nullopt}, IntCase{"12abc", std::nullopt},
        IntCase{"1 2", std::nullopt}, IntCase{"1.5", std::nullopt}, IntCase{"-", std::nullopt},
        IntCase{"0x", std::nullopt}, IntCase{"$", std::nullopt}, IntCase{"x19", std::nullopt},
        IntCase{"0x1g", std::nullopt}, IntCase{"19h", std::nullopt}, IntCase{"--1", std::nullopt},
        IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
        IntCase{"0x100000000", std::nullopt}, IntCase{"99999999999999999999999", std::nullopt}),
    [](const auto& info) { return testing::caseName(info.index, info.param.text); });

// The value goes in as it is, so an empty one yields a Text key that is present but has nothing
// after the equals sign, unlike a key that is missing.
std::string withLists(const std::string& textValue) {
    return "[ActiveLists]\nText=" + textValue + "\n";
}

TEST(Settings, DefaultsWithoutFile) {
    Settings s = readSettings(IniFile());
    EXPECT_EQ(s.TextListLimit, 25);
    EXPECT_EQ(s.BitmapListLimit, 10);
    EXPECT_EQ(s.MetafileListLimit, 20);
    EXPECT_EQ(s.OtherListLimit, 10);
    EXPECT_TRUE(s.ShowToolTips);
    EXPECT_TRUE(s.ShowDayTips);
    EXPECT_TRUE(s.KeepClipboard);
}

// A limit is read in two steps. Text that is no 32-bit number gives the default, 25; a number is
// then cut to 16 bits. So 25 is reached by two routes: 65561 is 65536 + 25 and loses its upper
// part, while 99999999999 does not parse at all.
TEST(Settings, LimitValues) {
    struct Case {
        const char* value;
        std::int16_t expected;
    } cases[] = {
        {"0x19", 25},
        {"abc", 25},
        {"", 25},
        {"12abc", 25},
        {"7", 7},
        {"0", 0},
        {"-5", -5},
        {"32767", 32767},
        {"-32768", -32768},
        // Beyond 16 bits only the low 16 bits count, as a signed number.
        {"32768", -32768},
        {"65535", -1},
        {"65536", 0},
        {"65561", 25},
        {"0x10019", 25},
        {"99999999999", 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readSettings(IniFile::parse(withLists(c.value))).TextListLimit, c.expected)
            << c.value;
    }
}

// A number is false only when it is zero, and text that does not parse leaves the default, so
// "off" reads as true. Flags are not cut to 16 bits as limits are: 65536 is true although its low
// 16 bits are zero.
TEST(Settings, FlagValues) {
    struct Case {
        const char* value;
        bool expected;
    } cases[] = {
        {"1", true},   {"0", false},    {"2", true},   {"-1", true}, {"0x0", false},
        {"$0", false}, {"65536", true}, {"abc", true}, {"", true},   {"off", true},
    };
    for (const Case& c : cases) {
        // DayTips follows in the same section to show that an odd ToolTips value does not disturb
        // the next key.
        std::string text = std::string("[General]\nToolTips=") + c.value + "\nDayTips=0\n";
        Settings s = readSettings(IniFile::parse(text));
        EXPECT_EQ(s.ShowToolTips, c.expected) << c.value;
        EXPECT_FALSE(s.ShowDayTips);
        const Settings keep =
            readSettings(IniFile::parse(std::string("[General]\nKeepClipboard=") + c.value + "\n"));
        EXPECT_EQ(keep.KeepClipboard, c.expected) << "KeepClipboard=" << c.value;
    }
}

TEST(Settings, ReadsEveryKeyFromItsSection) {
    // Section and key names match in any case. Each value differs from its default, so a key that
    // was skipped would show.
    IniFile ini = IniFile::parse(
        "[activelists]\ntext=1\nBITMAP=2\nmetafile=3\nOther=4\n"
        "[GENERAL]\ntooltips=0\ndaytips=0\nkeepclipboard=0\n");
    Settings s = readSettings(ini);
    // The fields stand in the order text, bitmap, metafile, other, tooltips, daytips,
    // keepclipboard. The outer parentheses keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(s, (Settings{1, 2, 3, 4, false, false, false}));
    // The same keys in the wrong section do not count.
    Settings wrong = readSettings(IniFile::parse("[General]\nText=1\n[ActiveLists]\nDayTips=0\n"));
    EXPECT_EQ(wrong, Settings{});
}

TEST(Settings, WritesEveryKeyWithItsExactName) {
    IniFile ini;
    writeSettings(ini, Settings{-2, 10, 20, 300, true, false, false});
    EXPECT_EQ(ini.serialize(),
              "[ActiveLists]\nText=-2\nBitmap=10\nMetaFile=20\nOther=300\n\n"
              "[General]\nToolTips=1\nDayTips=0\nKeepClipboard=0\n");
}

TEST(Settings, WriteKeepsOtherSectionsAndLines) {
    IniFile ini = IniFile::parse(
        "; mine\r\n[Extensions Default]\r\nRiff Wave Format=corvwave.so\r\n"
        "[ActiveLists]\r\nBitmap=3\r\nUnknown=x\r\n");
    // A key that exists is changed where it stands, a missing key goes to the end of its section,
    // and a missing section follows after a blank line. Added lines take over the CRLF endings.
    writeSettings(ini, Settings{});
    EXPECT_EQ(ini.serialize(),
              "; mine\r\n[Extensions Default]\r\nRiff Wave Format=corvwave.so\r\n"
              "[ActiveLists]\r\nBitmap=10\r\nUnknown=x\r\nText=25\r\nMetaFile=20\r\nOther=10\r\n"
              "\r\n[General]\r\nToolTips=1\r\nDayTips=1\r\nKeepClipboard=1\r\n");
}

TEST(SettingsFile, MissingOrUnreadableFileGivesDefaults) {
    TempDir dir;
    PosixFileSystem files;
    EXPECT_EQ(loadSettings(files, dir.file("corvanta.ini")), Settings{});
    // A folder in place of the file cannot be read as one.
    ::mkdir(dir.file("folder.ini").c_str(), 0700);
    // Loading answers a failed read with the defaults, whereas storing to such a path throws.
    EXPECT_EQ(loadSettings(files, dir.file("folder.ini")), Settings{});
}

TEST(SettingsFile, StoreRewritesTheFileKeepingOtherEntries) {
    TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("corvanta.ini");
    // Text also occurs under another section here, and must keep its value there when the limit of
    // the same name is added.
    files.writeFile(path, bytesOf("[Extensions notepad]\nText=viewer.so\n[General]\nDayTips=1\n"));
    storeSettings(files, path, Settings{5, 6, 7, 8, false, false, true});
    EXPECT_EQ(stringOf(files.readFile(path)),
              "[Extensions notepad]\nText=viewer.so\n[General]\nDayTips=0\nToolTips=0\n"
              "KeepClipboard=1\n\n[ActiveLists]\nText=5\nBitmap=6\nMetaFile=7\nOther=8\n");
    EXPECT_EQ(loadSettings(files, path), (Settings{5, 6, 7, 8, false, false, true}));
}

TEST(SettingsFile, StoreCreatesTheFile) {
    TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("corvanta.ini");
    storeSettings(files, path, Settings{});
    EXPECT_EQ(stringOf(files.readFile(path)),
              "[ActiveLists]\nText=25\nBitmap=10\nMetaFile=20\nOther=10\n\n"
              "[General]\nToolTips=1\nDayTips=1\nKeepClipboard=1\n");
}

TEST(SettingsFile, StoreFailsOnFullDiskAndLeavesTheFile) {
    TempDir dir;
    testing::FailingFileSystem files;
    const std::string path = dir.file("corvanta.ini");
    files.writeFile(path, bytesOf("[General]\nDayTips=1\n"));
    // Comes after the first write, which has to succeed so that there is old content to compare
    // with at the end.
    files.failWrites(path);
    try {
        storeSettings(files, path, Settings{});
        // FAIL leaves the test function at once, so the check of the file's content is reached
        // only through the handler.
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(describe(e), "Cannot create file " + path + "\n\nNo space left on device.");
    }
    EXPECT_EQ(stringOf(files.readFile(path)), "[General]\nDayTips=1\n");
}

TEST(SettingsFile, StoreDoesNotOverwriteAFileItCannotRead) {
    TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("folder.ini");
    ::mkdir(path.c_str(), 0700);
    // A missing file is simply created, but one that exists and cannot be read stops the store,
    // since entries that were never read could not be kept.
    EXPECT_THROW(storeSettings(files, path, Settings{}), FileError);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace corvanta
