// A running Program over fakes of all its ports, for tests of what happens between the
// forms, the capture and the store: quiet forms that record what was posted to the main
// window, views that log their refreshes and status lines, scripted message boxes, an
// in-memory clipboard and real files in a temporary folder (writes into a folder can be made
// to fail).
#pragma once

#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "shell/program.h"
#include "tests/fakes/failing_file_system.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/manual_sync_timer.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta::testing {

// The forms: windows are only flags; posted messages wait in `posted` until delivered.
class QuietShellUi : public ShellUi {
public:
    void setToolTipsEnabled(bool) override {}
    void post(std::uint32_t message) override { posted.push_back(message); }
    WindowRect mainWindowRect() override { return {100, 50, 448, 304}; }
    ScreenSize screenSize() override { return {1280, 1024}; }
    void moveMainWindow(int, int) override {}
    void keepSizeAsMinimum() override {}
    void showMainWindow() override {
        if (program)
            program->FormShow();
    }
    void activateMainWindow() override {}
    void raiseMainWindow() override {}
    void hideMainWindow() override {}
    bool runTipDialog(bool showAtStartup) override { return showAtStartup; }
    void showMultiWindow() override {
        multiShown = true;
        if (program)
            program->fMultiFormShow();
    }
    void hideMultiWindow() override {
        multiShown = false;
        if (program)
            program->fMultiFormHide();
    }
    // Visible while shown, when the test lets it be (multiVisibility).
    bool multiWindowVisible() override { return multiShown && multiVisibility; }
    int multiWindowWidth() override { return 216; }
    void placeMultiWindow(int, int) override {}
    void flashMultiWindow() override { ++flashes; }

    Program* program = nullptr;
    bool multiShown = false;
    bool multiVisibility = false;
    int flashes = 0;
    std::deque<std::uint32_t> posted;
};

// What a capture refreshes: "text", "bitmap", "metafile", "general"; status lines apart.
class LoggingCaptureViews : public CaptureViews {
public:
    void repaintMetafileGrid() override { refreshes.push_back("metafile"); }
    void repaintBitmapGrid() override { refreshes.push_back("bitmap"); }
    void fillTextList() override { refreshes.push_back("text"); }
    void rebuildFormatCombo() override { refreshes.push_back("general"); }
    void showCaptureStatus(const std::string& line) override { statusLines.push_back(line); }

    std::vector<std::string> refreshes;
    std::vector<std::string> statusLines;
};

class RealFoldersPlatform : public ShellPlatform {
public:
    explicit RealFoldersPlatform(const TempDir& dir) {
        facts.programPath = dir.file("corvanta");
        facts.programDirWritable = true;
        facts.programFileWritable = true;
        facts.home = dir.path();
        facts.xdgDataHome = dir.file("data");
        facts.tmpDir = dir.path();
        facts.uid = static_cast<std::uint32_t>(::getuid());
    }
    PathFacts pathFacts() override { return facts; }
    void prepareDirectories(const AppPaths& paths, std::uint32_t) override {
        std::filesystem::create_directories(paths.DataDir);
    }
    void markOwnClipboardWrites(bool) override {}

    PathFacts facts;
};

// The main window's selection is whatever the test chooses.
class ChosenSelection : public ActivationUi {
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

class SilentPasteKeys : public PasteKeys {
public:
    bool restoreFocus(std::uint32_t) override { return true; }
    void offerClipboardAsPrimary() override {}
    bool sendPasteKeys(const Keystroke&) override { return true; }
};

class SilentHooks : public HookLibrary {
public:
    void INIT(std::uint32_t) override {}
    void TERM() override {}
    void SETGLOBKEYS(const std::array<unsigned char, 26>&) override {}
    std::array<bool, 26> lettersTakenElsewhere() override { return {}; }
};

// The program's own deadlines and background saves as the running program has them: timers
// that fire when the test says, a clock the test sets, and the messages that the save's
// worker posts from its thread, kept until the test takes them.
struct OwnTimers {
    ManualSyncTimer timers;
    std::int64_t elapsedMs = 0;

    void post(std::uint32_t message) {
        const std::lock_guard<std::mutex> lock(mutex);
        fromWorker.push_back(message);
        arrived.notify_all();
    }
    // Waits for the next message from the worker.
    std::uint32_t next() {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait(lock, [this] { return !fromWorker.empty(); });
        const std::uint32_t m = fromWorker.front();
        fromWorker.pop_front();
        return m;
    }
    bool nothingPosted() {
        const std::lock_guard<std::mutex> lock(mutex);
        return fromWorker.empty();
    }

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::uint32_t> fromWorker;
};

struct ProgramHarness {
    ProgramHarness() { ui.program = &program; }
    // With timers and background saves of its own, as the real program runs.
    explicit ProgramHarness(OwnTimers& own)
        : program{ProgramPorts{env, boxes, clipboard, desktop, ui, views, platform, selection, keys,
                               hooks, [] {}, nullptr, &own.timers, [&own] { return own.elapsedMs; },
                               [&own](std::uint32_t m) { own.post(m); }}} {
        ui.program = &program;
    }

    // FormCreate and the first show; the posted tips are dropped.
    bool start() {
        if (!program.FormCreate())
            return false;
        ui.showMainWindow();
        ui.posted.clear();
        return true;
    }
    const std::string& dataDir() const { return program.paths().DataDir; }

    // Another program copies these formats; the notice reaches the program.
    void copy(std::vector<FakeFormat> formats) {
        clipboard.offer(std::move(formats));
        program.clipboardChanged(false);
    }
    void copyText(const std::string& s) {
        Bytes b = bytesOf(s);
        b.push_back(0);
        copy({{kFormatText, b}});
    }
    // The messages posted to the main window are handled, in order, until none is left.
    void deliverPosted() {
        while (!ui.posted.empty()) {
            const std::uint32_t m = ui.posted.front();
            ui.posted.pop_front();
            program.handleMessage(m, 0, 0);
        }
    }
    TClipStringList& list(int page) { return program.store().activeList(page); }

    TempDir dir;
    FailingFileSystem files;
    FixedClock clock;
    FixedLocale locale;
    FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    FakeClipboard clipboard;
    FakeDesktop desktop;
    ScriptedMessages boxes;
    QuietShellUi ui;
    LoggingCaptureViews views;
    RealFoldersPlatform platform{dir};
    ChosenSelection selection;
    SilentPasteKeys keys;
    SilentHooks hooks;
    Program program{ProgramPorts{env, boxes, clipboard, desktop, ui, views, platform, selection,
                                 keys, hooks, [] {}}};
};

}  // namespace corvanta::testing
