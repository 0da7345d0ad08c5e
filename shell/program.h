// The running program: start-up in its fixed order, the single-instance hand-over, the
// one-second timer, the messages of the main window, multi-capture mode and shutdown. The
// forms and the platform are reached through the ports below, so that the order of every
// step can be checked without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browser/nickname.h"
#include "shell/activation.h"
#include "shell/app_paths.h"
#include "shell/background_save.h"
#include "shell/capture_engine.h"
#include "shell/capture_views.h"
#include "shell/clipboard_keeper.h"
#include "shell/desktop.h"
#include "shell/message_port.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "shell/store_files.h"
#include "store/app_profile.h"
#include "store/clip_store.h"
#include "store/clipboard.h"
#include "store/file_system.h"
#include "store/journal.h"
#include "store/store_env.h"

namespace corvanta {

// Messages of the main window (WM_USER + n); all are posted with lParam 0.
inline constexpr std::uint32_t UM_ACTIVATE = 1025;
inline constexpr std::uint32_t UM_HOTKEY = 1026;
inline constexpr std::uint32_t UM_PASTEKEYS = 1027;
inline constexpr std::uint32_t UM_SHOWTIPS = 1028;
inline constexpr std::uint32_t UM_HIDE = 1029;
// The program's own: shows the box of a capture that could not store an item, after the
// capture pass that posted it.
inline constexpr std::uint32_t UM_CAPTUREPROBLEM = 1030;
// The program's own: the file work of a background save is over (posted by its worker).
inline constexpr std::uint32_t UM_SAVEFINISHED = 1031;

// Whether another X client may send msg to the main window: only a second copy's call-up.
// Any client can send a client message to any window, so the messages that paste come
// from the program itself and its in-process hook library only.
bool acceptedFromOtherClients(std::uint32_t msg);

inline constexpr const char* kProgramTitle = "Corvanta";
inline constexpr const char* kMainWindowCaption = "Corvanta V1.0";
inline constexpr const char* kCloseWithoutSavingText =
    "Corvanta cannot save its clips during this run: a damaged file could not be kept aside "
    "and is not overwritten.\n\nTerminate Corvanta anyway? What changed since the start "
    "is not saved; the damaged file stays as it is.";
inline constexpr int kMainWindowWidth = 448;  // designed size, also the minimum size
inline constexpr int kMainWindowHeight = 304;
inline constexpr int kParkedLeft = -1024;  // a left edge below 0 means "parked"

inline constexpr const char* kMultiCaption = "MultiCapture Mode Is On";
inline constexpr int kMultiWidth = 216;

inline constexpr const char* kAlreadyRunningText =
    "Corvanta is already running - use the hotkey or right mouse click on any control menu to "
    "activate";

inline constexpr const char* kTipCaption = "Corvanta";
inline constexpr const char* kTipTitle = "Did you know?";
inline constexpr const char* kTipCheckBox = "Show Tips at Startup";
inline constexpr const char* kTipNextButton = "Next Tip";
extern const std::array<const char*, 10> kDayTips;

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;  // outer size, frame included
    int height = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The position of a parked window on its next activation: centred, divisions truncating.
WindowRect centredOnScreen(const WindowRect& window, ScreenSize screen);

// What the start-up, timer and shutdown logic asks of the forms.
class ShellUi {
public:
    virtual ~ShellUi() = default;

    // The application-wide switch for tooltips.
    virtual void setToolTipsEnabled(bool on) = 0;
    // Posts a message to the main window; it is handled after the messages already queued.
    virtual void post(std::uint32_t message) = 0;

    // Main window.
    virtual WindowRect mainWindowRect() = 0;
    virtual ScreenSize screenSize() = 0;
    virtual void moveMainWindow(int left, int top) = 0;
    // Its current size becomes the size it cannot be made smaller than.
    virtual void keepSizeAsMinimum() = 0;
    // Shows the window without giving it the focus (showing runs FormShow).
    virtual void showMainWindow() = 0;
    // Brings the shown window to the front and gives it the input focus.
    virtual void activateMainWindow() = 0;
    // Places the window at the top of the stacking order without moving it.
    virtual void raiseMainWindow() = 0;
    virtual void hideMainWindow() = 0;

    // The tip-of-the-day dialog, shown modally with its check box set as given; answers the
    // check box's state when the dialog closes.
    virtual bool runTipDialog(bool showAtStartup) = 0;

    // The multi-capture indicator. Showing it runs fMultiFormShow, hiding it fMultiFormHide.
    virtual void showMultiWindow() = 0;
    virtual void hideMultiWindow() = 0;
    virtual bool multiWindowVisible() = 0;
    virtual int multiWindowWidth() = 0;
    // Moves it, leaves only its caption bar and keeps it above other windows.
    virtual void placeMultiWindow(int left, int top) = 0;
    // Toggles its attention cue (one flash step).
    virtual void flashMultiWindow() = 0;
};

// What start-up needs from the system.
class ShellPlatform {
public:
    virtual ~ShellPlatform() = default;
    // The facts about the running program that decide its paths.
    virtual PathFacts pathFacts() = 0;
    // Creates the folders the paths need; throws std::runtime_error when a folder that must
    // be private cannot be made or is not safe, and DataDirNotWritable when the folders are
    // safe but DataDir cannot be written (the program runs on).
    virtual void prepareDirectories(const AppPaths& paths, std::uint32_t uid) = 0;
    // While on, the clipboard changes the program makes are marked as its own, so that
    // their notices are not captured.
    virtual void markOwnClipboardWrites(bool on) = 0;
};

// A starting copy that found a running one: shows the already-running box and then tells
// the running copy to show itself (post is called with UM_ACTIVATE, 0, 0 after the box was
// closed). The caller then ends with exit code 0.
void tellRunningInstance(
    MessagePort& messages,
    const std::function<void(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam)>& post);

struct ProgramPorts {
    StoreEnv& env;  // its file system is the one the program uses
    MessagePort& messages;
    Clipboard& clipboard;
    Desktop& desktop;
    ShellUi& ui;
    CaptureViews& views;
    ShellPlatform& platform;
    // The main window's views and dialogs as activation and paste use them.
    ActivationUi& activationUi;
    PasteKeys& pasteKeys;
    HookLibrary& hooks;
    // Handles the program's queued events once (used while a capture waits for a save, and
    // after the paste keystrokes).
    std::function<void()> processPendingEvents;
    // Starts the journal's flush deadlines; none: the one-second timer flushes it.
    SyncTimer* journalTimer = nullptr;
    // The program's own deadlines: the next save check while IndexChanged is set, the
    // multi-capture window's flashing while it is shown, the report of a journal record
    // that could not be written, each a single shot when something is due. None: the caller runs
    // Timer1Timer every second instead.
    SyncTimer* timers = nullptr;
    // Milliseconds since the start, on a clock that only goes forward (with timers).
    std::function<std::int64_t()> elapsedMs = {};
    // Posts a message to the main window from any thread. Given: the autosave writes its
    // files on a worker thread, which posts UM_SAVEFINISHED when it is done. None: every
    // save runs on the program's thread.
    std::function<void(std::uint32_t message)> postFromAnyThread = {};
};

class Program {
public:
    explicit Program(ProgramPorts ports);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's creation. False when the program cannot run (no folder for its
    // data); the error box has been shown and the program ends.
    bool FormCreate();
    // Every show of the main window; the first one loads the store and starts the capture.
    void FormShow();
    // The main window is asked to close: the store is written. False (stay open) when the
    // save failed; the error box has been shown.
    bool FormCloseQuery();
    // "&Terminate Corvanta", SIGTERM and SIGINT: FormCloseQuery, and when it lets the window
    // close the program is ending (true: the caller ends the event loop).
    bool closeMainWindow();
    // The session ends with nobody to answer a box (SIGTERM, SIGHUP, SIGQUIT, SIGINT, the X
    // display went away): the store is written as at a close, a failure is told through
    // report, which waits for no one, and the program is ending whatever the save gave. True
    // when the store was written (or there was nothing loaded to write).
    bool endSession(MessagePort& report);
    // The main window is gone: capture stopped, profiles freed.
    void FormDestroy();
    // One tick of the one-second timer, when the program runs without timers of its own.
    void Timer1Timer();
    // With a background save running: waits until its file work is over and takes its
    // outcome (the save that follows reports any failure). Closing and ending the session
    // do this before their own save.
    void finishRunningSave();
    // A background save's file work is running or its outcome not yet taken.
    bool saveRunning() const { return saver_ && saver_->busy(); }
    // Runs after WriteSettings has written the settings (Preferences changed them).
    void onSettingsWritten(std::function<void()> listener) {
        settingsWritten_ = std::move(listener);
    }
    // Runs after each change of the store (each time IndexChanged is set).
    void onStoreChanged(std::function<void()> listener) { storeChanged_ = std::move(listener); }
    // The first show takes the index from here (it waits for it there) when it was read whole
    // from the index file the program decided on; otherwise it reads the file itself.
    void usePreloadedIndex(std::function<PreloadedIndex*()> wait) {
        preloadedIndex_ = std::move(wait);
    }

    // A message that reached the main window.
    void handleMessage(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);
    // UM_ACTIVATE: the window comes up in front, centred when parked.
    void ShowMainWindow();
    // The program lost activation: the window hides and the secondary windows close.
    void HideOnDeactivate();
    // bbHide and mHide.
    void bbHideClick();
    // A key pressed in the main window; true when it was used (Esc hides the window).
    bool FormKeyDown(int virtualKey);
    // The four paste commands, told apart by the sender.
    void bbPasteAllToAppClick(PasteSender sender);
    // bbNickname and mNickname: the nickname dialog for the selected item; after its Ok the
    // hook library gets the new shortcut table and the lists are refreshed. The dialog holds
    // the item: captures made while it is open trim the Active Lists after it.
    void bbNicknameClick(NicknameForm& form);
    // bbZoom and mEditItem: edit opens the selected item (a text in the editor); when it
    // reports a change the item is journaled, the index marked changed and the lists
    // refreshed. The item is held while edit runs; a file error is shown in a box.
    void bbZoomClick(const std::function<bool(TClipItem&)>& edit);
    // The table of shortcut letters in use, built from the whole store, to the hook
    // library. Commands that delete items call it as well, so that a deleted item's letter
    // is free at once.
    void RebuildShortcutTable();
    // UM_SHOWTIPS and the menu item mTips.
    void mTipsClick();

    // A change of the clipboard, ownChange as the clipboard adapter reports it; ours: the
    // program's own window owns the clipboard now.
    void clipboardChanged(bool ownChange, bool ours = false);
    // The clipboard's owner went away, or gave it up with nobody after it.
    void clipboardOwnerLeft();
    // Captures read the clipboard through the reader from now on (see CaptureEngine).
    void useReader(ClipboardReader* reader);
    // The snapshot of a fetch: the capture pass runs over it (see CaptureEngine).
    void captureFetched(ClipboardSnapshot snapshot);
    void bbManCaptureClick();
    void mMultiCaptureClick();
    void fMultiFormShow();
    void fMultiFormHide();

    // ReadSettings and WriteSettings of the settings file.
    void ReadSettings();
    void WriteSettings();

    ShellState& state() { return state_; }
    // The message boxes as the program and its forms show them: each box is an item hold.
    MessagePort& messages() { return messages_; }
    const Settings& settings() const { return settings_; }
    // The settings as the Preferences dialog changes them; WriteSettings writes them out.
    Settings& editableSettings() { return settings_; }
    // The clipboard and the locale, as the browser's dialogs read them.
    Clipboard& clipboard() { return ports_.clipboard; }
    const LocalePort& locale() const { return ports_.env.locale; }
    // The file system the program writes its files through (the plug-in install dialog
    // writes the settings file through it).
    FileSystem& files() { return ports_.env.files; }
    const AppPaths& paths() const { return paths_; }
    ClipStore& store() { return store_; }
    TAppList& profiles() { return profiles_; }
    CaptureEngine& engine() { return engine_; }
    ClipboardKeeper& keeper() { return keeper_; }
    // None before FormCreate has decided the paths.
    Journal* journal() { return journal_.get(); }
    Activation& activation() { return activation_; }
    // Marks the program's own clipboard writes (the browser's viewer command puts an item).
    ShellPlatform& platform() { return ports_.platform; }
    NicknameDialog& nicknameDialog() { return nickname_; }
    bool capturing() const { return capturing_; }
    // A close request was granted: the program is ending.
    bool ending() const { return closed_; }

private:
    StoreFiles storeFiles();
    StoreFiles storeFiles(MessagePort& messages);
    // The first show has finished and the program has not ended.
    bool running() const;
    void putStartupTextOnClipboard();
    void firstShow();
    // The hook library: started with the main window at the first show, handed the
    // shortcut table once the store is loaded, stopped when the window is gone.
    void startHooks();
    void handShortcutsToHooks();
    void stopHooks();
    // UM_CAPTUREPROBLEM: the box of the capture problem that the engine posted.
    void showCaptureProblem();
    // The save of the timer: in the background when there is a worker.
    void autosave();
    // UM_SAVEFINISHED.
    void saveFinished();
    // The next save check is set up while IndexChanged is set (with timers).
    void armSaveCheck();
    void startSaveCheckTimer(std::int64_t delayMs);
    void saveCheckDue();
    // The multi-capture window flashes once a second while it is shown (with timers).
    void armFlash();
    // A journal record could not be written: its box comes within a second, as at the
    // one-second timer's tick (with timers).
    void armJournalReport();
    std::int64_t elapsedMs() const;

    ProgramPorts ports_;
    ShellState state_;
    // DataDir's journal, from the creation on.
    std::unique_ptr<Journal> journal_;
    HoldingMessages messages_;
    std::string captureProblem_;  // the text of the posted box, until it is shown
    Settings settings_;
    AppPaths paths_;
    std::uint32_t uid_ = 0;
    ClipStore store_;
    TAppList profiles_;
    CaptureEngine engine_;
    ClipboardKeeper keeper_;
    bool usesReader_ = false;
    bool manualFetch_ = false;  // the fetch under way is a manual capture's
    Activation activation_;
    NicknameDialog nickname_;
    bool hooksStarted_ = false;
    bool created_ = false;
    bool shownOnce_ = false;
    bool capturing_ = false;
    bool closed_ = false;
    // The worker of the background saves (with postFromAnyThread).
    std::unique_ptr<BackgroundSaver> saver_;
    std::size_t indexBytesAtLoad_ = 0;
    bool saveCheckArmed_ = false;
    std::int64_t nextSaveCheckMs_ = 0;
    bool flashArmed_ = false;
    bool journalReportArmed_ = false;
    std::function<void()> settingsWritten_;
    std::function<void()> storeChanged_;
    std::function<PreloadedIndex*()> preloadedIndex_;
    // Deadlines that fire after the program is gone do nothing.
    std::shared_ptr<Program*> alive_;
};

}  // namespace corvanta
