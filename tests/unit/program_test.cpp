// The running program's start-up order, first show, messages, timer, multi-capture mode and
// shutdown, with fakes for the forms, the platform, the clipboard and the message box.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/private_dir.h"
#include "shell/program.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {
using testing::readText;

using testing::bytesOf;

using Log = std::vector<std::string>;

// The forms: every call is logged; showing a window runs its show handler as the real
// forms do.
class RecordingUi : public ShellUi {
public:
    explicit RecordingUi(Log& log) : log_(log) {}

    void setToolTipsEnabled(bool on) override {
        log_.push_back(on ? "tooltips on" : "tooltips off");
    }
    void post(std::uint32_t message) override {
        log_.push_back("post " + std::to_string(message));
        posted.push_back(message);
    }
    WindowRect mainWindowRect() override { return rect; }
    ScreenSize screenSize() override { return screen; }
    void moveMainWindow(int left, int top) override {
        log_.push_back("move " + std::to_string(left) + "," + std::to_string(top));
        rect.left = left;
        rect.top = top;
    }
    void keepSizeAsMinimum() override { log_.push_back("keep minimum size"); }
    void showMainWindow() override {
        log_.push_back("show main");
        mainVisible = true;
        if (program)
            program->FormShow();
    }
    void activateMainWindow() override { log_.push_back("activate main"); }
    void raiseMainWindow() override { log_.push_back("raise main"); }
    void hideMainWindow() override {
        log_.push_back("hide main");
        mainVisible = false;
    }
    bool runTipDialog(bool showAtStartup) override {
        log_.push_back(std::string("tips ") + (showAtStartup ? "checked" : "unchecked"));
        if (duringTips)
            duringTips();
        return tipAnswer;
    }
    void showMultiWindow() override {
        log_.push_back("show multi");
        multiVisible = true;
        if (program)
            program->fMultiFormShow();
    }
    void hideMultiWindow() override {
        log_.push_back("hide multi");
        multiVisible = false;
        if (program)
            program->fMultiFormHide();
    }
    bool multiWindowVisible() override { return multiVisible; }
    int multiWindowWidth() override { return kMultiWidth; }
    void placeMultiWindow(int left, int top) override {
        log_.push_back("place multi " + std::to_string(left) + "," + std::to_string(top));
    }
    void flashMultiWindow() override { ++flashes; }

    Program* program = nullptr;
    WindowRect rect{100, 50, kMainWindowWidth, kMainWindowHeight};
    ScreenSize screen{1280, 1024};
    bool mainVisible = false;
    bool multiVisible = false;
    bool tipAnswer = true;
    std::function<void()> duringTips;
    std::vector<std::uint32_t> posted;
    int flashes = 0;

private:
    Log& log_;
};

// The system: facts chosen by the test, real folders under the test's temporary folder.
class FakePlatform : public ShellPlatform {
public:
    explicit FakePlatform(Log& log) : log_(log) {}
    PathFacts pathFacts() override {
        log_.push_back("path facts");
        return facts;
    }
    void prepareDirectories(const AppPaths& paths, std::uint32_t uid) override {
        log_.push_back("prepare folders");
        prepareAppDirectories(paths, uid);
        // A data folder that the system would not let the program write (read-only mounts
        // and foreign modes cannot be made by a test that may run as root).
        if (!dataDirUnwritableReason.empty())
            throw DataDirNotWritable(
                dataDirNotWritableText(paths.DataDir, dataDirUnwritableReason));
    }
    void markOwnClipboardWrites(bool on) override {
        log_.push_back(on ? "own writes on" : "own writes off");
    }

    PathFacts facts;
    std::string dataDirUnwritableReason;

private:
    Log& log_;
};

class LoggingClipboard : public testing::FakeClipboard {
public:
    explicit LoggingClipboard(Log& log, const ShellState*& state) : log_(log), state_(state) {}

protected:
    void addFormat(std::uint32_t format, Bytes data) override {
        log_.push_back("clipboard set " + std::to_string(format) +
                       (state_ && state_->CaptureSuppressed ? " suppressed" : ""));
        FakeClipboard::addFormat(format, std::move(data));
    }

private:
    Log& log_;
    const ShellState*& state_;
};

class LoggingMessages : public MessagePort {
public:
    explicit LoggingMessages(Log& log) : log_(log) {}
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override {
        log_.push_back("box");
        shown.push_back({text, type, buttons});
        if (answers.empty())
            return MessageAnswer::Ok;
        MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<MessageAnswer> answers;  // given in order; then Ok
    struct Shown {
        std::string text;
        MessageType type;
        MessageButtons buttons;
    };
    std::vector<Shown> shown;

private:
    Log& log_;
};

class RecordingViews : public CaptureViews {
public:
    explicit RecordingViews(Log& log) : log_(log) {}
    void repaintMetafileGrid() override { log_.push_back("view metafiles"); }
    void repaintBitmapGrid() override { log_.push_back("view bitmaps"); }
    void fillTextList() override { log_.push_back("view text list"); }
    void rebuildFormatCombo() override { log_.push_back("view format combo"); }
    void showCaptureStatus(const std::string& line) override { log_.push_back("status " + line); }

private:
    Log& log_;
};

// The views and dialogs of the main window as activation uses them; no item is selected.
class QuietActivationUi : public ActivationUi {
public:
    std::uint32_t mainWindowId() override { return 0x400001; }
    bool isProgramWindow(std::uint32_t window) override { return window == 0x400001; }
    TClipItem* SelectedItem() override { return selected; }
    void focusItemView() override {}
    void UpdateCommands() override {}
    void RefreshLists() override {}
    bool templateEntryVisible() override { return false; }
    void closeSecondaryWindow(SecondaryWindow) override {}

    TClipItem* selected = nullptr;
};

class LoggingPasteKeys : public PasteKeys {
public:
    explicit LoggingPasteKeys(Log& log) : log_(log) {}
    bool restoreFocus(std::uint32_t window) override {
        log_.push_back("focus " + std::to_string(window));
        return true;
    }
    void offerClipboardAsPrimary() override { log_.push_back("primary"); }
    bool sendPasteKeys(const Keystroke&) override {
        log_.push_back("paste keys");
        return true;
    }

private:
    Log& log_;
};

class LoggingHooks : public HookLibrary {
public:
    explicit LoggingHooks(Log& log) : log_(log) {}
    void INIT(std::uint32_t window) override { log_.push_back("INIT " + std::to_string(window)); }
    void TERM() override { log_.push_back("TERM"); }
    void SETGLOBKEYS(const std::array<unsigned char, 26>& table) override {
        std::string letters;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i])
                letters += static_cast<char>('A' + i);
        }
        log_.push_back("SETGLOBKEYS " + letters);
    }
    std::array<bool, 26> lettersTakenElsewhere() override { return {}; }

private:
    Log& log_;
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool contains(const Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Position of entry in the log, or -1.
long indexIn(const Log& log, const std::string& entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

Bytes textData(const std::string& s) {
    Bytes b = bytesOf(s);
    b.push_back(0);
    return b;
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        ui.program = &program;
        platform.facts.programPath = dir.file("corvanta");
        platform.facts.programDirWritable = true;
        platform.facts.programFileWritable = true;
        platform.facts.portableMarker = true;
        platform.facts.home = dir.path();
        platform.facts.tmpDir = dir.file("tmp");
        platform.facts.uid = static_cast<std::uint32_t>(::getuid());
        std::filesystem::create_directory(dir.file("tmp"));
        stateForClipboard = &program.state();
        desktop.activate(7, "Notes - Editor", "editor");
    }

    std::string dataDir() const { return dir.file("clipdata"); }
    std::string indexFile() const { return dir.file("clipdata/corvanta.dta"); }
    std::string profileFile() const { return dir.file("corvanta.prf"); }
    std::string settingsFile() const { return dir.file("corvanta.ini"); }

    // FormCreate and the first show, as the program entry runs them.
    void start() {
        ASSERT_TRUE(program.FormCreate());
        ui.showMainWindow();
    }
    void copy(const std::string& text) { clipboard.offer({{kFormatText, textData(text)}}); }
    std::size_t textItems() { return program.store().activeList(TextPage).size(); }

    Log log;
    testing::TempDir dir;
    testing::FailingFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    testing::FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    const ShellState* stateForClipboard = nullptr;
    LoggingClipboard clipboard{log, stateForClipboard};
    testing::FakeDesktop desktop;
    LoggingMessages messages{log};
    RecordingUi ui{log};
    RecordingViews views{log};
    FakePlatform platform{log};
    QuietActivationUi activationUi;
    LoggingPasteKeys keys{log};
    LoggingHooks hooks{log};
    int pumps = 0;
    Program program{ProgramPorts{env, messages, clipboard, desktop, ui, views, platform,
                                 activationUi, keys, hooks, [this] { ++pumps; }}};
};

TEST_F(ProgramTest, FormCreateRunsItsStepsInOrder) {
    writeText(settingsFile(), "[General]\nToolTips=0\n");
    ASSERT_TRUE(program.FormCreate());

    const Log expected = {"own writes on",  "clipboard set 1 suppressed",
                          "own writes off", "move -1024,50",
                          "tooltips on",    "path facts",
                          "tooltips off",   "prepare folders"};
    EXPECT_EQ(log, expected);
    // The clipboard holds one space as text, the old content is gone.
    ASSERT_EQ(clipboard.content().size(), 1u);
    EXPECT_EQ(clipboard.content()[0].number, kFormatText);
    EXPECT_EQ(clipboard.content()[0].data, (Bytes{' ', 0}));
    EXPECT_EQ(clipboard.emptyCount, 1);
    EXPECT_FALSE(program.state().CaptureSuppressed);
    EXPECT_TRUE(program.state().StartupPending);
    EXPECT_FALSE(program.settings().ShowToolTips);
    EXPECT_EQ(env.dataDir, dataDir());

    struct stat st {};
    ASSERT_EQ(::stat(dataDir().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramTest, ReadOnlyProgramFileMovesTheDataAndSaysSo) {
    platform.facts.programFileWritable = false;
    ASSERT_TRUE(program.FormCreate());

    const std::string moved =
        dir.file("tmp") + "/corvanta-" + std::to_string(::getuid()) + "/clipdata";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "The Corvanta program is set as read-only. It is probably running from a "
              "read-only medium (CD?).\n\nCorvanta will store its data in the " +
                  moved + " directory for you to try it out.");
    EXPECT_EQ(messages.shown[0].type, MessageType::Information);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    // The box comes before the folders are made.
    EXPECT_LT(indexIn(log, "box"), indexIn(log, "prepare folders"));
    EXPECT_EQ(env.dataDir, moved);
    EXPECT_TRUE(std::filesystem::is_directory(moved));
    EXPECT_EQ(program.paths().ProfileFile, profileFile());
    EXPECT_EQ(program.paths().SettingsFile, settingsFile());
}

TEST_F(ProgramTest, NoFolderForTheDataStopsTheStart) {
    platform.facts.programDirWritable = false;
    platform.facts.home.reset();
    platform.facts.xdgDataHome.reset();
    EXPECT_FALSE(program.FormCreate());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Error);
    EXPECT_FALSE(contains(log, "prepare folders"));
}

TEST_F(ProgramTest, UnsafePrivateTemporaryFolderStopsTheStart) {
    platform.facts.programFileWritable = false;
    const std::string priv = dir.file("tmp") + "/corvanta-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), priv.c_str()), 0);
    EXPECT_FALSE(program.FormCreate());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].type, MessageType::Error);
    EXPECT_NE(messages.shown[1].text.find(priv), std::string::npos);
}

TEST_F(ProgramTest, FirstStartWithoutFiles) {
    start();
    for (int p = 0; p < kPageCount; ++p) {
        ASSERT_EQ(program.store().page(p).count(), 1);
        EXPECT_EQ(program.store().page(p).node(1).name, "Active List");
        EXPECT_TRUE(program.store().activeList(p).empty());
    }
    ASSERT_EQ(program.profiles().Profiles.size(), 1u);
    EXPECT_EQ(program.profiles().Profiles[0]->AppName, OptString("<DEFAULT>"));
    EXPECT_TRUE(program.state().ProfilesChanged);
    EXPECT_FALSE(program.state().IndexChanged);
    EXPECT_FALSE(program.state().StartupPending);
    EXPECT_TRUE(program.capturing());
    // Nothing loaded: the views are not refilled; the tips come up after the show.
    EXPECT_FALSE(contains(log, "view text list"));
    EXPECT_EQ(ui.posted, (std::vector<std::uint32_t>{UM_SHOWTIPS}));
    EXPECT_LT(indexIn(log, "keep minimum size"), indexIn(log, "raise main"));
    EXPECT_LT(indexIn(log, "raise main"), indexIn(log, "post 1028"));
    // The window stays parked.
    EXPECT_EQ(ui.rect.left, kParkedLeft);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramTest, FirstShowWithoutDayTipsHidesTheWindow) {
    writeText(settingsFile(), "[General]\nDayTips=0\n");
    start();
    EXPECT_EQ(ui.posted, (std::vector<std::uint32_t>{UM_HIDE}));
    program.handleMessage(UM_HIDE, 0, 0);
    EXPECT_FALSE(ui.mainVisible);
    EXPECT_FALSE(contains(log, "tips checked"));
}

TEST_F(ProgramTest, StoredIndexIsLoadedAndShown) {
    // A store of one text item, written by an earlier run.
    {
        ClipStore stored;
        stored.makeDefault();
        stored.activeList(TextPage).append(
            "Text", TTextClipItem::CreateFromBlock(env, std::string("older\0", 6), "A caption",
                                                   "editor", 739000.25, 0));
        std::filesystem::create_directory(dataDir());
        files.writeFile(indexFile(), writeIndex(stored));
    }
    start();
    ASSERT_EQ(textItems(), 1u);
    EXPECT_FALSE(program.state().IndexChanged);
    EXPECT_LT(indexIn(log, "view format combo"), indexIn(log, "view text list"));
    EXPECT_LT(indexIn(log, "view text list"), indexIn(log, "raise main"));
}

TEST_F(ProgramTest, CaptureRunsOnlyFromTheFirstShowToTheEnd) {
    ASSERT_TRUE(program.FormCreate());
    // The notice of the program's own start-up text, and a change before the first show.
    program.clipboardChanged(true);
    copy("early");
    program.clipboardChanged(false);
    ui.showMainWindow();
    EXPECT_EQ(textItems(), 0u);

    copy("first");
    program.clipboardChanged(false);
    ASSERT_EQ(textItems(), 1u);
    EXPECT_EQ(program.store().activeList(TextPage).item(0).ProgramName, OptString("editor"));
    EXPECT_TRUE(program.state().IndexChanged);

    // An own write marked as such is not captured.
    copy("own");
    program.clipboardChanged(true);
    EXPECT_EQ(textItems(), 1u);

    ASSERT_TRUE(program.closeMainWindow());
    program.FormDestroy();
    EXPECT_FALSE(program.capturing());
    EXPECT_TRUE(program.profiles().Profiles.empty());
    copy("late");
    program.clipboardChanged(false);
    program.bbManCaptureClick();
    EXPECT_EQ(textItems(), 1u);
}

TEST_F(ProgramTest, ManualCaptureRightAfterStartUsesTheDefaultProfile) {
    start();
    copy("by hand");
    program.bbManCaptureClick();
    ASSERT_EQ(textItems(), 1u);
    EXPECT_EQ(program.store().activeList(TextPage).item(0).ProgramName, OptString(""));
}

TEST_F(ProgramTest, TipDialogResultIsWrittenWithEveryKey) {
    start();
    ui.tipAnswer = false;
    program.handleMessage(UM_SHOWTIPS, 0, 0);
    EXPECT_TRUE(contains(log, "tips checked"));
    EXPECT_FALSE(program.settings().ShowDayTips);
    const IniFile ini = IniFile::parse(readText(settingsFile()));
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"ActiveLists", "Text"},     {"ActiveLists", "Bitmap"}, {"ActiveLists", "MetaFile"},
        {"ActiveLists", "Other"},    {"General", "ToolTips"},   {"General", "DayTips"},
        {"General", "KeepClipboard"}};
    EXPECT_EQ(ini.keyNames(), keys);
    EXPECT_EQ(ini.get("General", "DayTips"), std::optional<std::string>("0"));
    EXPECT_EQ(ini.get("ActiveLists", "Text"), std::optional<std::string>("25"));

    // The next opening starts from the stored state.
    log.clear();
    program.mTipsClick();
    EXPECT_TRUE(contains(log, "tips unchecked"));
}

TEST_F(ProgramTest, SettingsThatCannotBeWrittenAreReported) {
    start();
    files.failWrites(settingsFile());
    program.mTipsClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Error);
    EXPECT_NE(messages.shown[0].text.find("Cannot create file " + settingsFile()),
              std::string::npos);
}

TEST_F(ProgramTest, CloseDuringTheTipDialogDoesNotWriteTheSettings) {
    start();
    ui.tipAnswer = false;
    ui.duringTips = [this] { EXPECT_TRUE(program.closeMainWindow()); };
    program.handleMessage(UM_SHOWTIPS, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_TRUE(std::filesystem::exists(indexFile()));
}

TEST_F(ProgramTest, ActivationCentresAParkedWindow) {
    struct Case {
        WindowRect before;
        ScreenSize screen;
        int left, top;  // expected position
    };
    const Case cases[] = {
        {{kParkedLeft, 50, 448, 304}, {1280, 1024}, 416, 360},
        {{kParkedLeft, 50, 451, 305}, {1279, 1023}, 414, 359},  // divisions truncate
        {{-1, 900, 448, 304}, {1280, 1024}, 416, 360},          // partly off the left edge
        {{0, 900, 448, 304}, {1280, 1024}, 0, 900},             // stays where it was
        {{700, 20, 448, 304}, {1280, 1024}, 700, 20},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.left) + " in " + std::to_string(c.screen.width));
        ui.rect = c.before;
        ui.screen = c.screen;
        log.clear();
        program.handleMessage(UM_ACTIVATE, 0, 0);
        EXPECT_EQ(ui.rect.left, c.left);
        EXPECT_EQ(ui.rect.top, c.top);
        EXPECT_TRUE(ui.mainVisible);
        EXPECT_LT(indexIn(log, "show main"), indexIn(log, "activate main"));
        ASSERT_GE(indexIn(log, "activate main"), 0);
    }
}

TEST_F(ProgramTest, ActivationBeforeTheFirstShowBringsNothingUp) {
    ASSERT_TRUE(program.FormCreate());
    program.handleMessage(UM_ACTIVATE, 0, 0);
    EXPECT_FALSE(ui.mainVisible);
    EXPECT_FALSE(contains(log, "activate main"));
}

TEST_F(ProgramTest, MultiCaptureModeAndItsWindow) {
    start();
    ui.mainVisible = true;
    log.clear();
    program.mMultiCaptureClick();
    const Log expected = {"show multi", "place multi 532,0", "hide main"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(program.state().MultiCaptureOn);

    copy("one");
    program.clipboardChanged(false);
    copy("two");
    program.clipboardChanged(false);
    ASSERT_EQ(textItems(), 1u);
    EXPECT_EQ(program.engine().mergedItem(), &program.store().activeList(TextPage).item(0));

    // The timer flashes the window once per tick while it is visible.
    program.Timer1Timer();
    program.Timer1Timer();
    EXPECT_EQ(ui.flashes, 2);

    // Calling the main window up ends the mode.
    program.handleMessage(UM_ACTIVATE, 0, 0);
    EXPECT_FALSE(ui.multiVisible);
    EXPECT_FALSE(program.state().MultiCaptureOn);
    EXPECT_EQ(program.engine().mergedItem(), nullptr);
    EXPECT_LT(indexIn(log, "show main"), indexIn(log, "hide multi"));
    EXPECT_LT(indexIn(log, "hide multi"), indexIn(log, "activate main"));
    program.Timer1Timer();
    EXPECT_EQ(ui.flashes, 2);

    copy("three");
    program.clipboardChanged(false);
    EXPECT_EQ(textItems(), 2u);
}

TEST_F(ProgramTest, TimerWritesAChangedIndexOnThe121stTick) {
    start();
    copy("changed");
    program.clipboardChanged(false);
    ASSERT_TRUE(program.state().IndexChanged);
    for (int tick = 1; tick <= 120; ++tick)
        program.Timer1Timer();
    EXPECT_FALSE(std::filesystem::exists(indexFile()));
    program.Timer1Timer();
    EXPECT_TRUE(std::filesystem::exists(indexFile()));
    EXPECT_TRUE(std::filesystem::exists(profileFile()));
    EXPECT_FALSE(program.state().IndexChanged);

    // Unchanged: the next check writes nothing and the count starts again.
    const int writes = files.writes;
    for (int tick = 1; tick <= 121; ++tick)
        program.Timer1Timer();
    EXPECT_EQ(files.writes, writes);
    EXPECT_EQ(program.state().AutosaveCounter, 0u);
}

TEST_F(ProgramTest, TimerNeverWritesBeforeTheStoreIsLoaded) {
    ASSERT_TRUE(program.FormCreate());
    program.state().IndexChanged = true;
    for (int tick = 1; tick <= 121; ++tick)
        program.Timer1Timer();
    EXPECT_EQ(files.writes, 0);
}

TEST_F(ProgramTest, CloseWritesTheIndexAlwaysAndTheProfilesWhenChanged) {
    start();
    ASSERT_TRUE(program.FormCloseQuery());
    EXPECT_EQ(files.writes, 2);  // index and the default profiles
    EXPECT_FALSE(program.state().ProfilesChanged);
    ASSERT_TRUE(program.FormCloseQuery());
    EXPECT_EQ(files.writes, 3);  // the index only
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramTest, FailedSaveKeepsTheProgramRunning) {
    start();
    files.failWrites(indexFile());
    EXPECT_FALSE(program.closeMainWindow());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Error);
    EXPECT_NE(messages.shown[0].text.find("No space left on device"), std::string::npos);
    // Still running: the capture goes on and the next close can succeed.
    copy("after the failure");
    program.clipboardChanged(false);
    EXPECT_EQ(textItems(), 1u);
    files.healWrites(indexFile());
    EXPECT_TRUE(program.closeMainWindow());
    EXPECT_TRUE(std::filesystem::exists(indexFile()));
}

TEST_F(ProgramTest, CloseOffersAWayOutWhenADamagedIndexCouldNotBeKept) {
    // A damaged index that cannot be moved aside: the index is not written during this run,
    // so every save fails; the close asks instead of keeping the program for ever.
    std::filesystem::create_directory(dataDir());
    files.writeFile(indexFile(), Bytes{1, 0, 0});
    files.failMoveAside();
    start();
    ASSERT_TRUE(program.state().IndexWriteBlocked);
    const Bytes damaged = files.readFile(indexFile());

    messages.shown.clear();
    messages.answers = {MessageAnswer::Ok, MessageAnswer::No};
    EXPECT_FALSE(program.closeMainWindow());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].type, MessageType::Confirmation);
    EXPECT_EQ(messages.shown[1].buttons, MessageButtons::YesNo);

    messages.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    EXPECT_TRUE(program.closeMainWindow());
    EXPECT_EQ(files.readFile(indexFile()), damaged);  // never overwritten
}

TEST_F(ProgramTest, LaterShowCentresAParkedWindow) {
    start();
    ui.rect = {-5, 10, 448, 304};
    program.FormShow();
    EXPECT_EQ(ui.rect.left, 416);
    EXPECT_EQ(ui.rect.top, 360);
    EXPECT_EQ(ui.posted.size(), 1u);  // the tips are posted by the first show only
}

TEST_F(ProgramTest, HookLibraryRunsFromTheFirstShowToTheEnd) {
    // A stored index whose items hold A (Bitmaps page) and C (Text page, second category).
    {
        ClipStore stored;
        stored.makeDefault();
        stored.addCategory("Kept");
        auto text =
            TTextClipItem::CreateFromBlock(env, std::string("c\0", 2), "x", "editor", 739000.25, 0);
        text->Shortcut = 'C';
        stored.page(TextPage).node(2).list.append("Text", std::move(text));
        auto other =
            TTextClipItem::CreateFromBlock(env, std::string("a\0", 2), "x", "editor", 739000.5, 0);
        other->Shortcut = 'A';
        stored.page(BitmapsPage).node(1).list.append("A", std::move(other));
        std::filesystem::create_directory(dataDir());
        files.writeFile(indexFile(), writeIndex(stored));
    }
    ASSERT_TRUE(program.FormCreate());
    // Nothing reaches the hook library before the first show.
    program.RebuildShortcutTable();
    EXPECT_FALSE(contains(log, "SETGLOBKEYS AC"));
    ui.showMainWindow();
    // INIT with the main window once the store is loaded, the table right after it.
    EXPECT_LT(indexIn(log, "view text list"), indexIn(log, "INIT 4194305"));
    EXPECT_EQ(indexIn(log, "SETGLOBKEYS AC"), indexIn(log, "INIT 4194305") + 1);
    EXPECT_LT(indexIn(log, "SETGLOBKEYS AC"), indexIn(log, "raise main"));

    // Later shows start nothing again.
    log.clear();
    program.handleMessage(UM_ACTIVATE, 0, 0);
    EXPECT_FALSE(contains(log, "INIT 4194305"));

    // A deleted item frees its letter once the table is rebuilt.
    program.store().page(TextPage).node(2).list.discardAt(0);
    program.RebuildShortcutTable();
    EXPECT_EQ(log.back(), "SETGLOBKEYS A");

    ASSERT_TRUE(program.closeMainWindow());
    log.clear();
    program.FormDestroy();
    EXPECT_EQ(log, (Log{"TERM"}));
}

TEST_F(ProgramTest, HookLibraryIsNotStoppedWhenItNeverStarted) {
    ASSERT_TRUE(program.FormCreate());
    program.FormDestroy();
    EXPECT_FALSE(contains(log, "TERM"));
}

TEST_F(ProgramTest, ShortcutMessagePastesAndThePostedKeysFollow) {
    // Before the first show the program has nothing to paste.
    ASSERT_TRUE(program.FormCreate());
    program.handleMessage(UM_HOTKEY, 'S', 0);
    EXPECT_TRUE(ui.posted.empty());

    ui.showMainWindow();
    auto item = TTextClipItem::CreateFromBlock(env, std::string("regards\0", 8), "x", "editor",
                                               739000.25, 0);
    item->Shortcut = 'S';
    program.store().activeList(TextPage).append("S", std::move(item));
    ui.posted.clear();
    program.handleMessage(UM_HOTKEY, 'S', 0);
    ASSERT_EQ(clipboard.content().size(), 1u);
    EXPECT_EQ(clipboard.content()[0].data, textData("regards"));
    EXPECT_EQ(ui.posted, (std::vector<std::uint32_t>{UM_PASTEKEYS}));

    log.clear();
    const int before = pumps;
    program.handleMessage(UM_PASTEKEYS, 0, 0);
    EXPECT_EQ(log, (Log{"focus 7", "paste keys"}));
    EXPECT_EQ(pumps, before + 1);
}

TEST_F(ProgramTest, SymlinkedDataFolderStopsTheStart) {
    ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dataDir().c_str()), 0);
    EXPECT_FALSE(program.FormCreate());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Error);
    EXPECT_NE(messages.shown[0].text.find(dataDir() + ": it is a symbolic link"), std::string::npos)
        << messages.shown[0].text;
}

TEST_F(ProgramTest, UnwritableDataFolderIsReportedAtOnceAndTheClipsCanStillBePasted) {
    std::filesystem::create_directory(dataDir());
    ClipStore stored;
    stored.makeDefault();
    stored.activeList(TextPage).append(
        "kept", TTextClipItem::CreateFromBlock(env, std::string("kept\0", 5), "editor", "Notes",
                                               739000.5, 0));
    files.writeFile(indexFile(), writeIndex(stored));
    platform.dataDirUnwritableReason = "Read-only file system";

    ASSERT_TRUE(program.FormCreate());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Warning);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.shown[0].text,
              "Corvanta cannot write into its data folder " + dataDir() +
                  ": Read-only file system.\n\nThe clips stored there can still be pasted, "
                  "but new clips are not kept and changes are not saved until the folder can "
                  "be written.");
    ui.showMainWindow();
    EXPECT_EQ(textItems(), 1u);
    EXPECT_TRUE(program.capturing());
}

TEST_F(ProgramTest, SessionEndSavesWithoutABox) {
    start();
    copy("copied before the logout");
    program.clipboardChanged(false);
    ASSERT_EQ(textItems(), 1u);
    messages.shown.clear();
    LoggingMessages report(log);

    EXPECT_TRUE(program.endSession(report));
    EXPECT_TRUE(program.ending());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.shown.empty());
    ClipStore saved;
    ASSERT_FALSE(readIndex(env, files.readFile(indexFile()), saved));
    ASSERT_EQ(saved.activeList(TextPage).size(), 1u);
    // Nothing runs after the end: a second end signal changes nothing.
    EXPECT_TRUE(program.endSession(report));
}

TEST_F(ProgramTest, SessionEndWithAFailedSaveStillEnds) {
    start();
    copy("copied before the logout");
    program.clipboardChanged(false);
    messages.shown.clear();
    files.failWrites(indexFile());
    LoggingMessages report(log);

    EXPECT_FALSE(program.endSession(report));
    EXPECT_TRUE(program.ending());
    // Told where nobody has to answer, never in a box.
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(report.shown.size(), 1u);
    EXPECT_NE(report.shown[0].text.find("No space left on device"), std::string::npos);
    EXPECT_TRUE(program.closeMainWindow());
}

TEST_F(ProgramTest, SessionEndBeforeTheFirstShowWritesNothing) {
    ASSERT_TRUE(program.FormCreate());
    LoggingMessages report(log);
    EXPECT_TRUE(program.endSession(report));
    EXPECT_TRUE(program.ending());
    EXPECT_FALSE(std::filesystem::exists(indexFile()));
}

TEST(ProgramMessages, OtherClientsMayOnlyCallTheWindowUp) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"UM_ACTIVATE", UM_ACTIVATE}, {"UM_HOTKEY", UM_HOTKEY}, {"UM_PASTEKEYS", UM_PASTEKEYS},
        {"UM_SHOWTIPS", UM_SHOWTIPS}, {"UM_HIDE", UM_HIDE},     {"zero", 0},
    };
    for (const auto& [name, msg] : cases)
        EXPECT_EQ(acceptedFromOtherClients(msg), msg == UM_ACTIVATE) << name;
}

TEST(RunningInstance, BoxFirstThenActivation) {
    Log log;
    LoggingMessages messages(log);
    tellRunningInstance(messages, [&](std::uint32_t msg, std::uint32_t w, std::uint32_t l) {
        log.push_back("post " + std::to_string(msg) + " " + std::to_string(w) + " " +
                      std::to_string(l));
    });
    EXPECT_EQ(log, (Log{"box", "post 1025 0 0"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Corvanta is already running - use the hotkey or right mouse click on any "
              "control menu to activate");
    EXPECT_EQ(messages.shown[0].type, MessageType::Information);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
}

}  // namespace
}  // namespace corvanta
