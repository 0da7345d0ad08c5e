// The install dialog's work over a fake library loader and a real settings file in a
// temporary folder: Locate shows the names a library reports and unloads it, Install enters
// it and keeps every other byte of the file, a failed Locate leaves nothing to install, and
// the value written is the bare name only where the plug-in host finds the library by it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browser/plugin_install.h"
#include "platform/posix/posix_file_system.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using testing::ScriptedMessages;
using testing::TempDir;

// Name exports of the fake libraries. The names some cases report are set in these two
// strings before the library is located.
std::string gFormatName;
std::string gProgramName;
extern "C" const char* formatFromString() {
    return gFormatName.c_str();
}
extern "C" const char* programFromString() {
    return gProgramName.c_str();
}
extern "C" const char* riffWave() {
    return "Riff Wave Format";
}
// Another library's copy of the same export: the same name at a different address.
extern "C" const char* riffWaveElsewhere() {
    return "Riff Wave Format";
}
extern "C" const char* forDefault() {
    return "Default";
}
extern "C" const char* forGedit() {
    return "gedit";
}
extern "C" const char* noName() {
    return nullptr;
}

void* exported(const char* (*function)()) {
    return reinterpret_cast<void*>(function);
}

struct FakeLibrarySpec {
    void* format = nullptr;   // CORVANTAFORMATNAME, or none
    void* program = nullptr;  // CORVANTAPROGRAMNAME, or none
};

// Libraries by the path they are loaded with; a bare name is what the system's search
// finds under it. Counts the libraries loaded and not yet unloaded.
class FakeLibraryLoader : public LibraryLoader {
public:
    std::map<std::string, FakeLibrarySpec> libraries;
    std::map<std::string, std::string> failures;  // path -> the system's reason
    std::vector<std::string> loads;
    int live = 0;

    std::unique_ptr<LoadedLibrary> load(const std::string& path, std::string& error) override {
        loads.push_back(path);
        if (auto f = failures.find(path); f != failures.end()) {
            error = f->second;
            return nullptr;
        }
        auto it = libraries.find(path);
        if (it == libraries.end()) {
            error = path + ": cannot open shared object file: No such file or directory";
            return nullptr;
        }
        return std::make_unique<Library>(it->second, live);
    }

private:
    class Library : public LoadedLibrary {
    public:
        Library(FakeLibrarySpec spec, int& live) : spec_(spec), live_(live) { ++live_; }
        ~Library() override { --live_; }
        void* symbol(const std::string& name) override {
            if (name == kFormatNameExport)
                return spec_.format;
            if (name == kProgramNameExport)
                return spec_.program;
            return nullptr;
        }

    private:
        FakeLibrarySpec spec_;
        int& live_;
    };
};

const FakeLibrarySpec kWaveViewer{exported(riffWave), exported(forDefault)};

struct InstallFixture {
    TempDir dir;
    PosixFileSystem files;
    FakeLibraryLoader loader;
    ScriptedMessages boxes;
    std::string programDir = dir.path() + "/program/";
    std::string settingsFile = programDir + "corvanta.ini";
    PlugInInstaller installer{loader, files, boxes, settingsFile, programDir};

    InstallFixture() { files.makeDirectory(dir.path() + "/program"); }

    // A library file on disk that the fake loader loads as spec.
    std::string library(const std::string& path, FakeLibrarySpec spec) {
        files.writeFile(path, {});
        loader.libraries[path] = spec;
        return path;
    }
    std::string settingsText() { return testing::stringOf(files.readFile(settingsFile)); }
    void writeSettings(const std::string& text) {
        files.writeFile(settingsFile, testing::bytesOf(text));
    }
};

TEST(PlugInLocate, ShowsTheTwoNamesAndUnloadsTheLibrary) {
    InstallFixture f;
    const std::string path = f.library(f.programDir + "corvwave.so", kWaveViewer);
    EXPECT_TRUE(f.installer.locate(path));
    EXPECT_EQ(f.installer.fields(), (PlugInFields{"corvwave.so", "Riff Wave Format", "Default"}));
    EXPECT_TRUE(f.installer.installEnabled());
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_EQ(f.loader.live, 0);
    // The chosen file itself is loaded, not whatever a search finds by its name.
    ASSERT_FALSE(f.loader.loads.empty());
    EXPECT_EQ(f.loader.loads.front(), path);
}

struct SettingsCase {
    const char* name;
    std::optional<std::string> before;  // none: there is no settings file yet
    std::string after;
};

const SettingsCase kSettingsCases[] = {
    {"no settings file yet", std::nullopt, "[Extensions Default]\nRiff Wave Format=corvwave.so\n"},
    {"other sections with CRLF, a comment, a BOM and no final line break",
     std::string("\xEF\xBB\xBF; Corvanta\r\n[ActiveLists]\r\nTextListLimit = 25\r\n\r\n"
                 "[General]\r\nShowToolTips=1"),
     std::string("\xEF\xBB\xBF; Corvanta\r\n[ActiveLists]\r\nTextListLimit = 25\r\n\r\n"
                 "[General]\r\nShowToolTips=1\r\n\r\n[Extensions Default]\r\n"
                 "Riff Wave Format=corvwave.so\r\n")},
    {"earlier entry, its key in other letter case, replaced in its place",
     "[Extensions Default]\nriff wave format=oldwave.so\nMIDI=midi.so\n[General]\nX=1\n",
     "[Extensions Default]\nriff wave format=corvwave.so\nMIDI=midi.so\n[General]\nX=1\n"},
    {"added after the last key of the section",
     "[Extensions Default]\nMIDI=midi.so\n\n; viewers for gedit\n[Extensions gedit]\nA=a.so\n",
     "[Extensions Default]\nMIDI=midi.so\nRiff Wave Format=corvwave.so\n\n; viewers for gedit\n"
     "[Extensions gedit]\nA=a.so\n"},
};

class PlugInInstallSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PlugInInstallSettings, WritesTheEntryAndKeepsEveryOtherByte) {
    const SettingsCase& c = GetParam();
    InstallFixture f;
    if (c.before)
        f.writeSettings(*c.before);
    ASSERT_TRUE(f.installer.locate(f.library(f.programDir + "corvwave.so", kWaveViewer)));
    EXPECT_TRUE(f.installer.install());
    EXPECT_EQ(f.settingsText(), c.after);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Installed OK");
    EXPECT_EQ(f.boxes.shown[0].type, MessageType::Information);
    EXPECT_EQ(f.installer.fields(), PlugInFields{});
    EXPECT_FALSE(f.installer.installEnabled());
    // Install again with the edits emptied: nothing more is written.
    EXPECT_FALSE(f.installer.install());
    EXPECT_EQ(f.settingsText(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlugInInstallSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.name);
                         });

TEST(PlugInInstall, SeveralViewersInOneOpening) {
    InstallFixture f;
    f.writeSettings("[General]\nShowToolTips=1\n");
    ASSERT_TRUE(f.installer.locate(f.library(f.programDir + "corvwave.so", kWaveViewer)));
    ASSERT_TRUE(f.installer.install());
    ASSERT_TRUE(f.installer.locate(
        f.library(f.programDir + "geditwave.so", {exported(riffWave), exported(forGedit)})));
    EXPECT_EQ(f.installer.fields(), (PlugInFields{"geditwave.so", "Riff Wave Format", "gedit"}));
    ASSERT_TRUE(f.installer.install());
    EXPECT_EQ(f.settingsText(),
              "[General]\nShowToolTips=1\n\n[Extensions Default]\nRiff Wave Format=corvwave.so\n"
              "\n[Extensions gedit]\nRiff Wave Format=geditwave.so\n");
}

TEST(PlugInInstall, AnUnreadableSettingsFileIsNotOverwritten) {
    InstallFixture f;
    // A folder where the settings file should be: it exists but cannot be read as a file.
    f.files.makeDirectory(f.settingsFile);
    ASSERT_TRUE(f.installer.locate(f.library(f.programDir + "corvwave.so", kWaveViewer)));
    EXPECT_FALSE(f.installer.install());
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].type, MessageType::Error);
    EXPECT_NE(f.boxes.shown[0].text.find(f.settingsFile), std::string::npos);
    // The fields stay for another try.
    EXPECT_EQ(f.installer.fields(), (PlugInFields{"corvwave.so", "Riff Wave Format", "Default"}));
    EXPECT_TRUE(f.installer.installEnabled());
}

// How the chosen file is given: a library, no file at all, or a file that does not load.
enum class Chosen { Library, NoFile, LoadFails };
const std::string kLoadError = "bad.so: undefined symbol: snd_pcm_open";
const std::string kLong(kMaxViewerNameLength + 1, 'x');
const FakeLibrarySpec kFormatFromString{exported(formatFromString), exported(forDefault)};
const FakeLibrarySpec kProgramFromString{exported(riffWave), exported(programFromString)};

struct LocateFailure {
    const char* name;
    Chosen chosen;
    FakeLibrarySpec spec;
    std::string formatName;   // what formatFromString reports
    std::string programName;  // what programFromString reports
    std::string message;      // the box
};

const LocateFailure kLocateFailures[] = {
    {"file missing", Chosen::NoFile, kWaveViewer, "", "",
     "Couldn't load extension DLL bad.so\nThe file does not exist."},
    {"load fails", Chosen::LoadFails, kWaveViewer, "", "",
     "Couldn't load extension DLL bad.so\n" + kLoadError},
    {"format name export only",
     Chosen::Library,
     {exported(riffWave), nullptr},
     "",
     "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIt does not export CORVANTAPROGRAMNAME."},
    {"program name export only",
     Chosen::Library,
     {nullptr, exported(forDefault)},
     "",
     "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIt does not export CORVANTAFORMATNAME."},
    {"null format name",
     Chosen::Library,
     {exported(noName), exported(forDefault)},
     "",
     "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIt gives no clipboard format name."},
    {"empty format name", Chosen::Library, kFormatFromString, "", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name is empty."},
    {"empty program name", Chosen::Library, kProgramFromString, "", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts program name is empty."},
    {"format name too long", Chosen::Library, kFormatFromString, kLong, "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name is longer than "
     "255 bytes."},
    {"line break in format name", Chosen::Library, kFormatFromString, "Riff\nWave", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name holds a line "
     "break or another control character."},
    {"carriage return in program name", Chosen::Library, kProgramFromString, "", "gedit\r",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts program name holds a line break or "
     "another control character."},
    {"equals sign in format name", Chosen::Library, kFormatFromString, "a=b", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name holds '='."},
    {"format name opening a section", Chosen::Library, kFormatFromString, "[General]", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name begins with '[' "
     "or ';'."},
    {"format name as a comment", Chosen::Library, kFormatFromString, ";wave", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name begins with '[' "
     "or ';'."},
    {"closing bracket in program name", Chosen::Library, kProgramFromString, "", "ged]it",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts program name holds ']'."},
    {"blank at the end of program name", Chosen::Library, kProgramFromString, "", "gedit ",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts program name begins or ends with a "
     "blank."},
    {"format name not UTF-8", Chosen::Library, kFormatFromString, "Wave \xFF", "",
     "Not a valid Corvanta Plug-In Viewer DLL bad.so\nIts clipboard format name is not UTF-8 "
     "text."},
};

class PlugInLocateFailure : public ::testing::TestWithParam<LocateFailure> {};

// Each failure after a good Locate: the box, the new file name shown, the earlier viewer's
// names gone, Install disabled and writing nothing, the library unloaded.
TEST_P(PlugInLocateFailure, LeavesNothingToInstall) {
    const LocateFailure& c = GetParam();
    InstallFixture f;
    ASSERT_TRUE(f.installer.locate(f.library(f.programDir + "corvwave.so", kWaveViewer)));
    gFormatName = c.formatName;
    gProgramName = c.programName;
    const std::string bad = f.programDir + "bad.so";
    if (c.chosen != Chosen::NoFile)
        f.library(bad, c.spec);
    if (c.chosen == Chosen::LoadFails)
        f.loader.failures[bad] = kLoadError;

    EXPECT_FALSE(f.installer.locate(bad));
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, c.message);
    EXPECT_EQ(f.boxes.shown[0].type, MessageType::Error);
    EXPECT_EQ(f.installer.fields(), (PlugInFields{"bad.so", "", ""}));
    EXPECT_FALSE(f.installer.installEnabled());
    EXPECT_FALSE(f.installer.install());
    EXPECT_FALSE(f.files.exists(f.settingsFile));
    EXPECT_EQ(f.loader.live, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlugInLocateFailure, ::testing::ValuesIn(kLocateFailures),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.name);
                         });

struct AcceptedName {
    const char* name;
    std::string formatName;
    std::string programName;
};

const AcceptedName kAcceptedNames[] = {
    {"longest format name", std::string(kMaxViewerNameLength, 'w'), "Default"},
    {"UTF-8 and inner blanks", "Wellenform \xC3\xA4 (PCM)", "libre office"},
    {"brackets and equals in program name", "Riff Wave Format", "[x=y"},
};

class PlugInAcceptedName : public ::testing::TestWithParam<AcceptedName> {};

TEST_P(PlugInAcceptedName, IsInstalledAsReported) {
    const AcceptedName& c = GetParam();
    InstallFixture f;
    gFormatName = c.formatName;
    gProgramName = c.programName;
    ASSERT_TRUE(f.installer.locate(f.library(
        f.programDir + "v.so", {exported(formatFromString), exported(programFromString)})));
    EXPECT_EQ(f.installer.fields(), (PlugInFields{"v.so", c.formatName, c.programName}));
    ASSERT_TRUE(f.installer.install());
    EXPECT_EQ(f.settingsText(), "[Extensions " + c.programName + "]\n" + c.formatName + "=v.so\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlugInAcceptedName, ::testing::ValuesIn(kAcceptedNames),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.name);
                         });

struct EntryValueCase {
    const char* name;
    const char* folder;  // the library's folder under the temporary folder; "program" is the
                         // folder where the host looks first
    const char* file;
    bool searchFindsIt = false;         // the system's search finds this very library by name
    bool searchFindsAnother = false;    // it finds another library of that name
    bool programDirHasAnother = false;  // the host's folder holds another file of that name
    bool bareName = false;              // the entry is the bare name (else the full path)
};

const EntryValueCase kEntryValueCases[] = {
    {"beside the program", "program", "corvwave.so", false, false, false, true},
    {"elsewhere, not on the search path", "downloads", "corvwave.so", false, false, false, false},
    {"on the search path", "lib", "corvwave.so", true, false, false, true},
    {"search finds another of its name", "downloads", "corvwave.so", false, true, false, false},
    {"program folder holds another of its name", "lib", "corvwave.so", true, false, true, false},
    {"a file named like the default entry", "program", "Default", false, false, false, false},
};

class PlugInEntryValue : public ::testing::TestWithParam<EntryValueCase> {};

TEST_P(PlugInEntryValue, IsTheBareNameOnlyWhereTheHostFindsTheLibraryByIt) {
    const EntryValueCase& c = GetParam();
    InstallFixture f;
    f.files.makeDirectory(f.dir.file(c.folder));
    const std::string path = f.dir.file(std::string(c.folder) + "/" + c.file);
    f.library(path, kWaveViewer);
    if (c.searchFindsIt)
        f.loader.libraries[c.file] = kWaveViewer;
    if (c.searchFindsAnother)
        f.loader.libraries[c.file] = {exported(riffWaveElsewhere), exported(forDefault)};
    if (c.programDirHasAnother)
        f.files.writeFile(f.programDir + c.file, {});

    ASSERT_TRUE(f.installer.locate(path));
    EXPECT_EQ(f.installer.fields().EbDllName, c.file);
    const std::string expected = c.bareName ? std::string(c.file) : path;
    EXPECT_EQ(f.installer.entryValue(), expected);
    EXPECT_EQ(f.loader.live, 0);
    ASSERT_TRUE(f.installer.install());
    EXPECT_EQ(f.settingsText(), "[Extensions Default]\nRiff Wave Format=" + expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlugInEntryValue, ::testing::ValuesIn(kEntryValueCases),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.name);
                         });

TEST(PlugInLocate, AFileNameTheSettingsFileCannotHoldIsRefused) {
    InstallFixture f;
    f.files.makeDirectory(f.dir.file("downloads"));
    const std::string path = f.library(f.dir.file("downloads/wave.so "), kWaveViewer);
    EXPECT_FALSE(f.installer.locate(path));
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text.rfind("The settings file cannot hold the name of " + path, 0),
              0u);
    EXPECT_FALSE(f.installer.installEnabled());
}

}  // namespace
}  // namespace corvanta
