#include "shell/program.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "shell/store_journal.h"

namespace corvanta {

const std::array<const char*, 10> kDayTips = {
    "You can move items around by dragging them with the mouse.",
    "You can assign a system-wide hotkey for an item, that works wherever you are on the desktop.",
    "If you hold the right mouse button down while on some text or an image you get a "
    "full-size look at what it is.",
    "Assigning nicknames to large graphics can improve performance as Corvanta doesn't need to "
    "load them for display.",
    "You can have Corvanta automatically insert the date and time when you paste a text item "
    "in.",
    "You can access Corvanta either with Ctrl+0 or by clicking on the Control Menu of any "
    "window with the right mouse button.",
    "Pressing Enter auto-pastes the selected item into the previously active application - you "
    "don't have to use the mouse.",
    "You can configure the number of items retained in the active lists from the "
    "Configure/Preferences menu item.",
    "You can flow item text (remove spurious carriage returns) by using the \"flow\" button in "
    "the Corvanta text editor.",
    "You can merge text items together. Dragging while pressing the Ctrl key copies the dragged "
    "item to the end of the one you drop it on. Pressing Shift moves it (the original is "
    "deleted).",
};

namespace {

// A clipboard text as far as its first zero byte, copied once.
std::string textUpToZero(const Bytes& data) {
    const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
    return std::string(data.begin(), end);
}

}  // namespace

bool acceptedFromOtherClients(std::uint32_t msg) {
    return msg == UM_ACTIVATE;
}

WindowRect centredOnScreen(const WindowRect& window, ScreenSize screen) {
    WindowRect r = window;
    r.left = (screen.width - window.width) / 2;
    r.top = (screen.height - window.height) / 2;
    return r;
}

void tellRunningInstance(
    MessagePort& messages,
    const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t)>& post) {
    messages.show(kAlreadyRunningText, MessageType::Information, MessageButtons::Ok);
    post(UM_ACTIVATE, 0, 0);
}

Program::Program(ProgramPorts ports)
    : ports_(std::move(ports)),
      messages_(ports_.messages, state_.Holds),
      engine_(ports_.env, store_, profiles_, state_, settings_, ports_.clipboard, ports_.desktop,
              ports_.views,
              [this] {
                  if (ports_.processPendingEvents)
                      ports_.processPendingEvents();
              }),
      keeper_(store_, ports_.clipboard, state_, ports_.platform, settings_),
      activation_(ActivationPorts{state_, store_, ports_.clipboard, ports_.desktop,
                                  ports_.pasteKeys, ports_.ui, ports_.activationUi, ports_.platform,
                                  messages_,
                                  [this] {
                                      if (ports_.processPendingEvents)
                                          ports_.processPendingEvents();
                                  }}),
      nickname_(store_, state_),
      alive_(std::make_shared<Program*>(this)) {
    // Captures made while a dialog held an item left the surplus of their Active Lists in
    // place: it goes when the last hold ends.
    state_.Holds.onLastRelease = [this] { engine_.trimHeldLists(); };
    // Each change of the store sets up the next save check, if none is set up yet.
    state_.IndexChanged.onSet = [this] {
        armSaveCheck();
        if (storeChanged_)
            storeChanged_();
    };
    if (ports_.postFromAnyThread) {
        saver_ = std::make_unique<BackgroundSaver>(
            ports_.env.files, [post = ports_.postFromAnyThread] { post(UM_SAVEFINISHED); });
    }
    engine_.reportProblemsWith([this](const std::string& text) {
        captureProblem_ = text;
        ports_.ui.post(UM_CAPTUREPROBLEM);
    });
}

StoreFiles Program::storeFiles() {
    return storeFiles(messages_);
}

StoreFiles Program::storeFiles(MessagePort& messages) {
    return StoreFiles{state_,           ports_.env.files,   messages,
                      paths_.IndexFile, paths_.ProfileFile, journal_.get()};
}

// Whatever was on the clipboard before the start is never captured: the program takes the
// clipboard with one space, and the notice of that change is marked as its own.
void Program::putStartupTextOnClipboard() {
    OwnClipboardWrites own(state_, ports_.platform);
    try {
        ClipboardSession session(ports_.clipboard);
        ports_.clipboard.setData(kFormatText, Bytes{' ', 0});
    } catch (const std::exception&) {
        // A clipboard that cannot be taken leaves the old content; it is not captured
        // because the capture starts only at the first show.
    }
}

bool Program::FormCreate() {
    putStartupTextOnClipboard();

    WindowRect r = ports_.ui.mainWindowRect();
    ports_.ui.moveMainWindow(kParkedLeft, r.top);
    ports_.ui.setToolTipsEnabled(true);

    state_.StartupPending = true;

    PathFacts facts = ports_.platform.pathFacts();
    uid_ = facts.uid;
    try {
        paths_ = decideAppPaths(facts);
    } catch (const PathError& e) {
        ports_.messages.show(e.what(), MessageType::Error, MessageButtons::Ok);
        return false;
    }
    ReadSettings();

    if (paths_.readOnly)
        ports_.messages.show(paths_.readOnlyMessage, MessageType::Information, MessageButtons::Ok);
    try {
        ports_.platform.prepareDirectories(paths_, uid_);
    } catch (const DataDirNotWritable& e) {
        // The program still runs, so that what is stored can be pasted; the user learns now,
        // not from clips that silently go missing.
        ports_.messages.show(e.what(), MessageType::Warning, MessageButtons::Ok);
    } catch (const std::exception& e) {
        // Only a folder that must be private and is not safe (or the per-user folder that
        // cannot be made) stops the program; a missing data folder is reported by the first
        // save.
        ports_.messages.show(e.what(), MessageType::Error, MessageButtons::Ok);
        return false;
    }
    ports_.env.dataDir = paths_.DataDir;
    journal_ = std::make_unique<Journal>(ports_.env.files, paths_.DataDir + "/" + kJournalFileName,
                                         ports_.journalTimer);
    if (ports_.timers) {
        // Without a timer that looks every second, a record that could not be written sets
        // up its own report.
        journal_->onProblem([this] { armJournalReport(); });
    }
    engine_.setJournal(journal_.get());
    created_ = true;
    return true;
}

void Program::firstShow() {
    ports_.ui.keepSizeAsMinimum();

    StoreFiles io = storeFiles();
    PreloadedIndex* preloaded = preloadedIndex_ ? preloadedIndex_() : nullptr;
    const bool loaded = LoadStore(io, ports_.env, store_, preloaded) == LoadResult::Loaded;
    // What was captured after the last save of the index comes back from the journal.
    if (journal_ && !io.journalReplayed)
        io.journalApplied = LoadJournal(io, ports_.env, store_, *journal_);
    const bool replayed = io.journalApplied > 0;
    if (loaded || replayed) {
        ports_.views.rebuildFormatCombo();
        ports_.views.fillTextList();
    }
    LoadProfiles(io, profiles_);
    if (std::optional<std::int64_t> n = ports_.env.files.fileSize(paths_.IndexFile))
        indexBytesAtLoad_ = static_cast<std::size_t>(*n);

    capturing_ = true;
    startHooks();
    state_.StartupPending = false;
    handShortcutsToHooks();
}

void Program::startHooks() {
    ports_.hooks.INIT(ports_.activationUi.mainWindowId());
    hooksStarted_ = true;
}

void Program::handShortcutsToHooks() {
    RebuildShortcutTable();
}

void Program::stopHooks() {
    if (!hooksStarted_)
        return;
    hooksStarted_ = false;
    ports_.hooks.TERM();
}

void Program::RebuildShortcutTable() {
    if (!hooksStarted_)
        return;  // INIT clears the hook library's table; the first show hands it over
    corvanta::RebuildShortcutTable(store_, ports_.hooks);
}

void Program::FormShow() {
    const bool first = !shownOnce_;
    shownOnce_ = true;
    if (first) {
        firstShow();
    } else {
        WindowRect r = ports_.ui.mainWindowRect();
        if (r.left < 0) {
            WindowRect c = centredOnScreen(r, ports_.ui.screenSize());
            ports_.ui.moveMainWindow(c.left, c.top);
        }
    }
    ports_.ui.raiseMainWindow();
    if (first)
        ports_.ui.post(settings_.ShowDayTips ? UM_SHOWTIPS : UM_HIDE);
}

bool Program::FormCloseQuery() {
    if (!shownOnce_)
        return true;  // nothing was loaded, so there is nothing to write
    finishRunningSave();
    StoreFiles io = storeFiles();
    if (SaveStore(io, store_, profiles_))
        return true;
    // A damaged file that could not be kept aside is not overwritten during this run, so
    // every save fails: the user decides whether to end the program anyway.
    if (state_.IndexWriteBlocked || state_.ProfileWriteBlocked) {
        return ports_.messages.show(kCloseWithoutSavingText, MessageType::Confirmation,
                                    MessageButtons::YesNo) == MessageAnswer::Yes;
    }
    return false;
}

bool Program::closeMainWindow() {
    if (closed_)
        return true;
    if (!FormCloseQuery())
        return false;
    closed_ = true;
    return true;
}

bool Program::endSession(MessagePort& report) {
    if (closed_)
        return true;
    bool saved = true;
    if (shownOnce_) {
        finishRunningSave();
        StoreFiles io = storeFiles(report);
        saved = SaveStore(io, store_, profiles_);
    }
    closed_ = true;
    return saved;
}

void Program::FormDestroy() {
    finishRunningSave();
    capturing_ = false;
    stopHooks();
    profiles_.Profiles.clear();
    closed_ = true;
}

void Program::Timer1Timer() {
    if (journal_) {
        if (!ports_.journalTimer)
            journal_->syncNow();
        // Outside any capture pass and dialog of the program's own making.
        if (running())
            reportJournalProblem(messages_, *journal_);
    }
    const bool due = autosaveTick(state_);
    if (!ports_.timers && ports_.ui.multiWindowVisible())
        ports_.ui.flashMultiWindow();
    // The store can only be written once it has been loaded, and not after the end.
    if (due && shownOnce_ && !closed_)
        autosave();
}

void Program::autosave() {
    StoreFiles io = storeFiles();
    if (saver_)
        startBackgroundSave(io, store_, profiles_, *saver_);
    else
        SaveStore(io, store_, profiles_);
}

void Program::saveFinished() {
    if (!saver_)
        return;
    StoreFiles io = storeFiles();
    if (!finishBackgroundSave(io, *saver_, !closed_))
        return;
    // The image's buffer is kept only while another save is due.
    if (!state_.IndexChanged)
        saver_->releaseBuffers();
    if (journal_ && running())
        reportJournalProblem(messages_, *journal_);
}

void Program::finishRunningSave() {
    if (!saver_ || !saver_->busy())
        return;
    saver_->wait();
    StoreFiles io = storeFiles();
    finishBackgroundSave(io, *saver_, false);
}

std::int64_t Program::elapsedMs() const {
    return ports_.elapsedMs ? ports_.elapsedMs() : 0;
}

void Program::armSaveCheck() {
    if (!ports_.timers || saveCheckArmed_ || closed_)
        return;
    const std::int64_t now = elapsedMs();
    nextSaveCheckMs_ = now + msToNextSaveCheck(now);
    startSaveCheckTimer(nextSaveCheckMs_ - now);
    // The buffer of the next image is made ready meanwhile, off this thread.
    if (saver_) {
        const std::size_t expected = std::max(indexBytesAtLoad_, saver_->lastImageLength());
        if (expected > 0)
            saver_->prepareBuffers(expected);
    }
}

void Program::startSaveCheckTimer(std::int64_t delayMs) {
    saveCheckArmed_ = true;
    std::weak_ptr<Program*> alive = alive_;
    ports_.timers->startOnce(static_cast<int>(delayMs), [alive] {
        if (const std::shared_ptr<Program*> p = alive.lock())
            (*p)->saveCheckDue();
    });
}

void Program::saveCheckDue() {
    saveCheckArmed_ = false;
    if (closed_)
        return;
    const std::int64_t now = elapsedMs();
    if (now < nextSaveCheckMs_) {
        startSaveCheckTimer(nextSaveCheckMs_ - now);  // fired early
        return;
    }
    state_.AutosaveCounter = 0;
    if (state_.IndexChanged && shownOnce_)
        autosave();
    // Not written (not loaded yet, a save still running, a failure): the next check.
    if (state_.IndexChanged)
        armSaveCheck();
}

void Program::armJournalReport() {
    if (journalReportArmed_)
        return;
    journalReportArmed_ = true;
    std::weak_ptr<Program*> alive = alive_;
    ports_.timers->startOnce(static_cast<int>(kTickMs), [alive] {
        const std::shared_ptr<Program*> p = alive.lock();
        if (!p)
            return;
        Program& self = **p;
        self.journalReportArmed_ = false;
        // Outside any capture pass and dialog of the program's own making.
        if (self.journal_ && self.running())
            reportJournalProblem(self.messages_, *self.journal_);
    });
}

void Program::armFlash() {
    if (!ports_.timers || flashArmed_)
        return;
    flashArmed_ = true;
    std::weak_ptr<Program*> alive = alive_;
    ports_.timers->startOnce(static_cast<int>(kTickMs), [alive] {
        const std::shared_ptr<Program*> p = alive.lock();
        if (!p)
            return;
        Program& self = **p;
        self.flashArmed_ = false;
        if (self.closed_ || !self.ports_.ui.multiWindowVisible())
            return;
        self.ports_.ui.flashMultiWindow();
        self.armFlash();
    });
}

void Program::handleMessage(std::uint32_t msg, std::uint32_t wParam, std::uint32_t /*lParam*/) {
    switch (msg) {
        case UM_ACTIVATE:
            ShowMainWindow();
            break;
        case UM_HOTKEY:
            if (running())
                activation_.PasteByShortcut(wParam);
            break;
        case UM_PASTEKEYS:
            if (running())
                activation_.SendPasteKeys();
            break;
        case UM_SHOWTIPS:
            mTipsClick();
            break;
        case UM_HIDE:
            activation_.bbHideClick();
            break;
        case UM_CAPTUREPROBLEM:
            showCaptureProblem();
            break;
        case UM_SAVEFINISHED:
            saveFinished();
            break;
        default:
            break;
    }
}

bool Program::running() const {
    // Before the first show has finished the running copy has no window to offer and no
    // store to paste from; after the end nothing is done any more.
    return !state_.StartupPending && shownOnce_ && !closed_;
}

void Program::ShowMainWindow() {
    if (running())
        activation_.ShowMainWindow();
}

void Program::HideOnDeactivate() {
    activation_.HideOnDeactivate();
}

void Program::bbHideClick() {
    activation_.bbHideClick();
}

bool Program::FormKeyDown(int virtualKey) {
    return activation_.FormKeyDown(virtualKey);
}

void Program::bbPasteAllToAppClick(PasteSender sender) {
    if (running())
        activation_.PasteSelected(sender);
}

void Program::bbNicknameClick(NicknameForm& form) {
    if (!running())
        return;
    ItemHold hold(state_.Holds);
    const bool changed =
        corvanta::bbNicknameClick(ports_.activationUi.SelectedItem(), nickname_, form, ports_.hooks,
                                  [this] { ports_.activationUi.RefreshLists(); });
    // The item is still held: its place is looked up again before the hold ends.
    if (changed && journal_) {
        if (std::optional<ItemPlace> at = findItem(store_, nickname_.item()))
            journal_->itemChanged(at->page, at->node, *nickname_.item());
    }
}

void Program::bbZoomClick(const std::function<bool(TClipItem&)>& edit) {
    if (!running())
        return;
    TClipItem* item = ports_.activationUi.SelectedItem();
    if (!item)
        return;
    ItemHold hold(state_.Holds);
    bool changed = false;
    try {
        changed = edit(*item);
    } catch (const FileError& e) {
        messages_.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return;
    }
    if (!changed)
        return;
    state_.IndexChanged = true;
    if (journal_) {
        if (std::optional<ItemPlace> at = findItem(store_, item))
            journal_->itemChanged(at->page, at->node, *item);
    }
    ports_.activationUi.RefreshLists();
}

void Program::showCaptureProblem() {
    // Only the box the engine posted, once (the message may come from elsewhere too).
    if (captureProblem_.empty())
        return;
    const std::string text = std::move(captureProblem_);
    captureProblem_.clear();
    if (!closed_)
        messages_.show(text, MessageType::Error, MessageButtons::Ok);
    engine_.problemBoxClosed();
}

void Program::mTipsClick() {
    const bool show = ports_.ui.runTipDialog(settings_.ShowDayTips);
    // A close request that ended the dialog's loop ends the program: the settings are not
    // written at shutdown.
    if (closed_)
        return;
    settings_.ShowDayTips = show;
    WriteSettings();
}

void Program::ReadSettings() {
    const IniFile ini = loadIniFile(ports_.env.files, paths_.SettingsFile);
    settings_ = readSettings(ini);
    ports_.ui.setToolTipsEnabled(settings_.ShowToolTips);
    PasteKeyTable pasteKeys = PasteKeyTable::fromSettings(ini);
    const std::string problems = pasteKeyProblemsText(pasteKeys);
    activation_.usePasteKeys(std::move(pasteKeys));
    if (!problems.empty())
        ports_.messages.show(problems, MessageType::Warning, MessageButtons::Ok);
}

void Program::WriteSettings() {
    try {
        storeSettings(ports_.env.files, paths_.SettingsFile, settings_);
    } catch (const FileError& e) {
        ports_.messages.show(describe(e), MessageType::Error, MessageButtons::Ok);
    }
    ports_.ui.setToolTipsEnabled(settings_.ShowToolTips);
    if (settingsWritten_)
        settingsWritten_();
}

void Program::clipboardChanged(bool ownChange, bool ours) {
    if (!capturing_)
        return;
    const bool program = ownChange || ours;
    keeper_.contentChanged(program);
    manualFetch_ = false;
    const ClipboardKeeper::PassStart start = keeper_.passStarting();
    engine_.clipboardChanged(ownChange);
    // Without a reader the pass has run already, over the clipboard itself.
    if (!usesReader_ && !program && !state_.StartupPending && !state_.CaptureSuppressed) {
        ClipboardKeeper::ContentFacts facts;
        try {
            ClipboardSession session(ports_.clipboard);
            facts.secret = ports_.clipboard.offersSecret();
            if (std::optional<Bytes> text = ports_.clipboard.data(kFormatText))
                facts.text = textUpToZero(*text);
        } catch (const std::exception&) {
        }
        keeper_.passEnded(start, facts, false);
    }
}

void Program::clipboardOwnerLeft() {
    if (!capturing_ || closed_)
        return;
    keeper_.ownerLeft();
}

void Program::useReader(ClipboardReader* reader) {
    usesReader_ = reader != nullptr;
    engine_.useReader(reader);
}

void Program::captureFetched(ClipboardSnapshot snapshot) {
    if (!capturing_)
        return;
    const bool manual = manualFetch_;
    const bool pending = engine_.fetchPending();
    const ClipboardKeeper::PassStart start = keeper_.passStarting();
    // What the keeper is told of the content is taken from the snapshot once the pass has
    // run over it. Its text is needed when the pass stored nothing, and then the bytes are
    // still there: a text item took them over otherwise, and they are not copied for it.
    ClipboardKeeper::ContentFacts facts;
    engine_.captureFetched(std::move(snapshot), [&facts](const ClipboardSnapshot& passed) {
        facts.secret = passed.secret;
        for (const ClipboardSnapshot::Format& f : passed.formats) {
            if (f.number == kFormatText && f.state == ClipboardSnapshot::State::Fetched) {
                facts.text = textUpToZero(f.data);
                break;
            }
        }
    });
    // The pass ran when the fetch is done (an older snapshot is dropped, one that waits for
    // a save runs later).
    if (pending && !engine_.fetchPending()) {
        manualFetch_ = false;
        keeper_.passEnded(start, facts, manual);
    }
}

void Program::bbManCaptureClick() {
    if (!capturing_)
        return;
    manualFetch_ = usesReader_;
    const ClipboardKeeper::PassStart start = keeper_.passStarting();
    engine_.manualCapture();
    if (!usesReader_)
        keeper_.passEnded(start, ClipboardKeeper::ContentFacts{}, true);
}

void Program::mMultiCaptureClick() {
    state_.MultiCaptureOn = true;
    ports_.ui.showMultiWindow();
    ports_.ui.hideMainWindow();
}

void Program::fMultiFormShow() {
    const int left = ports_.ui.screenSize().width / 2 - ports_.ui.multiWindowWidth() / 2;
    ports_.ui.placeMultiWindow(left, 0);
    engine_.startMultiCapture();
    armFlash();
}

void Program::fMultiFormHide() {
    engine_.endMultiCapture();
}

}  // namespace corvanta
