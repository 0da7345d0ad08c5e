// Calling the main window up, hiding it, and the paste commands: what goes on the clipboard,
// in which order the steps run, which window gets the keystrokes, and when nothing happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/templates.h"
#include "shell/activation.h"
#include "shell/program.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using Log = std::vector<std::string>;

// The fakes count the first two as the program's own windows. The editor's 7 belongs to another
// program and shows in the log as "focus 7".
constexpr std::uint32_t kMainWindow = 0x400001;
constexpr std::uint32_t kDialogWindow = 0x400050;
constexpr std::uint32_t kEditorWindow = 7;

// Position of the first equal entry, or -1 when there is none.
long indexIn(const Log& log, const std::string& entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

bool contains(const Log& log, const std::string& entry) {
    return indexIn(log, entry) >= 0;
}

// The main window and the multi-capture window; every call is logged.
class WindowsUi : public ShellUi {
public:
    explicit WindowsUi(Log& log) : log_(log) {}
    void setToolTipsEnabled(bool) override {}
    // The message is only logged and nothing handles it. A paste in these tests therefore ends at
    // its "post" entry, and a test that wants to see the keystrokes calls SendPasteKeys() itself.
    void post(std::uint32_t message) override { log_.push_back("post " + std::to_string(message)); }
    WindowRect mainWindowRect() override { return rect; }
    ScreenSize screenSize() override { return {1280, 1024}; }
    // Stores the new place as well, so the next mainWindowRect() reports it and a second
    // ShowMainWindow() finds the window no longer parked.
    void moveMainWindow(int left, int top) override {
        log_.push_back("move " + std::to_string(left) + "," + std::to_string(top));
        rect.left = left;
        rect.top = top;
    }
    void keepSizeAsMinimum() override {}
    void showMainWindow() override {
        log_.push_back("show main");
        mainVisible = true;
    }
    void activateMainWindow() override { log_.push_back("activate main"); }
    void raiseMainWindow() override { log_.push_back("raise main"); }
    // The entry is written before the failure, so "hide main" is in the log in both cases, while
    // mainVisible changes only when the hide succeeds.
    void hideMainWindow() override {
        log_.push_back("hide main");
        if (failHide)
            throw std::runtime_error("hide failed");
        mainVisible = false;
    }
    bool runTipDialog(bool) override { return true; }
    void showMultiWindow() override { multiVisible = true; }
    void hideMultiWindow() override {
        log_.push_back("hide multi");
        multiVisible = false;
    }
    bool multiWindowVisible() override { return multiVisible; }
    int multiWindowWidth() override { return kMultiWidth; }
    void placeMultiWindow(int, int) override {}
    void flashMultiWindow() override {}

    // The window starts at its parked position, which is what makes the first ShowMainWindow()
    // move it.
    WindowRect rect{kParkedLeft, 50, kMainWindowWidth, kMainWindowHeight};
    bool mainVisible = false;
    bool multiVisible = false;
    bool failHide = false;

private:
    Log& log_;
};

// These names appear in the log and are also the keys of ViewsUi::failing, so a test's strings
// have to match them exactly.
const char* windowName(SecondaryWindow w) {
    switch (w) {
        case SecondaryWindow::fNickname:
            return "fNickname";
        case SecondaryWindow::fNewCat:
            return "fNewCat";
        case SecondaryWindow::fPlugIn:
            return "fPlugIn";
        case SecondaryWindow::fQuickView:
            return "fQuickView";
        case SecondaryWindow::fPrefer:
            return "fPrefer";
        case SecondaryWindow::fInfo:
            return "fInfo";
        case SecondaryWindow::FindDialog:
            return "FindDialog";
        case SecondaryWindow::fTemplate:
            return "fTemplate";
        case SecondaryWindow::fTEntry:
            return "fTEntry";
        case SecondaryWindow::ZoomFindDialog:
            return "ZoomFindDialog";
        case SecondaryWindow::ZoomReplaceDialog:
            return "ZoomReplaceDialog";
        case SecondaryWindow::fZoomText:
            return "fZoomText";
        case SecondaryWindow::fProfile:
            return "fProfile";
    }
    return "?";
}

class ViewsUi : public ActivationUi {
public:
    explicit ViewsUi(Log& log) : log_(log) {}
    std::uint32_t mainWindowId() override { return kMainWindow; }
    // Tells the program's own windows from others. When one of these two is active, the paste
    // target must stay what it was.
    bool isProgramWindow(std::uint32_t w) override {
        return w == kMainWindow || w == kDialogWindow;
    }
    TClipItem* SelectedItem() override { return selected; }
    void focusItemView() override { log_.push_back("focus item view"); }
    void UpdateCommands() override { log_.push_back("update commands"); }
    void RefreshLists() override { log_.push_back("refresh lists"); }
    bool templateEntryVisible() override { return templateEntry; }
    // Logs before it throws: a window that fails to close still has its entry, and only the
    // windows skipped because of it are absent.
    void closeSecondaryWindow(SecondaryWindow w) override {
        const std::string name = windowName(w);
        log_.push_back("close " + name);
        if (failing.count(name))
            throw std::runtime_error("cannot close " + name);
    }

    TClipItem* selected = nullptr;
    bool templateEntry = false;
    std::set<std::string> failing;

private:
    Log& log_;
};

class Keys : public PasteKeys {
public:
    explicit Keys(Log& log) : log_(log) {}
    // Focus can be given to any window except 0, and the attempt is logged either way.
    bool restoreFocus(std::uint32_t window) override {
        log_.push_back("focus " + std::to_string(window));
        return window != 0;
    }
    void offerClipboardAsPrimary() override { log_.push_back("primary"); }
    // Ctrl+V is logged as "paste keys", any other keystroke with its name; a key named in
    // `missing` is not on the keyboard.
    bool sendPasteKeys(const Keystroke& k) override {
        // A missing key is logged under its own wording, so a test can see both the failed attempt
        // and the keystroke tried in its place.
        if (missing.count(k.key)) {
            log_.push_back("no key for " + keystrokeText(k));
            return false;
        }
        log_.push_back(k == ctrlV() ? "paste keys" : "paste keys " + keystrokeText(k));
        return true;
    }

    std::set<std::string> missing;

private:
    Log& log_;
};

class Platform : public ShellPlatform {
public:
    explicit Platform(Log& log) : log_(log) {}
    PathFacts pathFacts() override { return {}; }
    void prepareDirectories(const AppPaths&, std::uint32_t) override {}
    // The two entries bracket a clipboard write in the log, which shows the steps that fall inside
    // the marked stretch.
    void markOwnClipboardWrites(bool on) override {
        log_.push_back(on ? "own writes on" : "own writes off");
    }

private:
    Log& log_;
};

// Logs every format set and whether the capture was suppressed at that moment.
class Clip : public testing::FakeClipboard {
public:
    Clip(Log& log, const ShellState& state) : log_(log), state_(state) {}

protected:
    void addFormat(std::uint32_t format, Bytes data) override {
        // Reads the flag at the moment of each write, so the log proves that the capture was
        // suppressed while the format was set, not just before or after. A plain text write gives
        // "set 1 suppressed".
        log_.push_back("set " + std::to_string(format) +
                       (state_.CaptureSuppressed ? " suppressed" : ""));
        FakeClipboard::addFormat(format, std::move(data));
    }

private:
    Log& log_;
    const ShellState& state_;
};

class Messages : public MessagePort {
public:
    explicit Messages(Log& log) : log_(log) {}
    // Answers Ok without waiting. The "box" entry places the message among the other steps, and
    // shown and types keep its text and kind at the same index.
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons) override {
        log_.push_back("box");
        shown.push_back(text);
        types.push_back(type);
        return MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<MessageType> types;

private:
    Log& log_;
};

// The default capture time of the added items. Items with an equal time belong to one capture, so
// a test that needs a separate capture passes another time.
constexpr double kCapture = 739000.25;

class ActivationTest : public ::testing::Test {
protected:
    // The editor is active before any test begins, so the first ShowMainWindow() finds a window of
    // another program to paste into.
    ActivationTest() {
        store.makeDefault();
        store.addCategory("Kept");  // node 2 on every page
        desktop.activate(kEditorWindow, "Notes - Editor", "editor");
    }

    // The store owns the item; the returned pointer is for selecting it or setting its shortcut
    // and is valid while the store keeps it. The text gets a closing zero, which
    // clipboardContent() takes off again.
    TClipItem* addText(int page, int node, const std::string& text, double time = kCapture,
                       std::uint16_t formatIndex = 0) {
        auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", time, formatIndex);
        TClipItem* raw = item.get();
        store.page(page).node(node).list.append(text, std::move(item));
        return raw;
    }
    TClipItem* addGeneral(int node, const std::string& format, const std::string& data,
                          double time = kCapture, std::uint16_t formatIndex = 0) {
        // The name is registered with source, the clipboard captured from. Tests that compare what
        // was pasted ask clipboard for the number instead, as that is the object the formats are
        // written to.
        const std::uint32_t number = source.registerFormat(format);
        // The data must be on offer before the item is created, because the item reads it from
        // source.
        source.offer({{number, bytesOf(data)}});
        auto item = TGeneralClipItem::CreateFromClipboard(t.env, source, number, format, "c", "p",
                                                          time, formatIndex);
        TClipItem* raw = item.get();
        store.page(OthersPage).node(node).list.append(format, std::move(item));
        return raw;
    }
    TClipItem* addPicture(int page, int node, const std::string& data) {
        // The page decides both the format offered and the kind of picture: BitmapsPage gives a
        // bitmap, any other page a metafile.
        const bool bitmap = page == BitmapsPage;
        source.offer({{bitmap ? kFormatBitmap : kFormatMetafile, bytesOf(data)}});
        auto item = TPictureClipItem::CreateFromClipboard(
            t.env, source, "c", "p", kCapture, 0,
            bitmap ? PictureKind::Bitmap : PictureKind::Metafile);
        TClipItem* raw = item.get();
        store.page(page).node(node).list.append(std::move(item));
        return raw;
    }
    // The clipboard's formats and their data as text, in order.
    std::vector<std::string> clipboardContent() const {
        std::vector<std::string> out;
        for (const auto& f : clipboard.content()) {
            std::string data = f.data ? testing::stringOf(*f.data) : "";
            // Strips closing zeros so that expectations can be plain text: "first" followed by a
            // zero is reported as "1:first". Zeros inside the data stay.
            while (!data.empty() && data.back() == '\0')
                data.pop_back();
            out.push_back(std::to_string(f.number) + ":" + data);
        }
        return out;
    }

    // The order of the members matters: the fakes take references to log and state, and activation
    // refers to all of them, so it is built last and destroyed first.
    Log log;
    testing::TestEnv t;
    ShellState state;
    ClipStore store;
    testing::FakeClipboard source;  // where the items were captured from
    Clip clipboard{log, state};
    testing::FakeDesktop desktop;
    Keys keys{log};
    WindowsUi ui{log};
    ViewsUi views{log};
    Platform platform{log};
    Messages messages{log};
    int pumps = 0;
    Activation activation{ActivationPorts{state, store, clipboard, desktop, keys, ui, views,
                                          platform, messages, [this] {
                                              log.push_back("pump");
                                              ++pumps;
                                          }}};
};

TEST_F(ActivationTest, ShowMainWindowRunsItsStepsInOrder) {
    ui.multiVisible = true;
    activation.ShowMainWindow();
    // The move stands before the show, so the window does not appear at its parked position, and
    // activation comes last, when the item view has the focus and the commands are up to date.
    const Log expected = {"move 416,360",    "show main",       "hide multi",
                          "focus item view", "update commands", "activate main"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(ui.mainVisible);
    EXPECT_FALSE(ui.multiVisible);

    // Shown again where the user left it; without the multi-capture window nothing hides.
    ui.rect.left = 30;
    log.clear();
    activation.ShowMainWindow();
    // With left at 30 the window is not parked, so there is no "move" entry.
    EXPECT_EQ(log, (Log{"show main", "focus item view", "update commands", "activate main"}));
}

TEST_F(ActivationTest, TheWindowActiveBeforeTheMainWindowGetsThePaste) {
    struct Step {
        std::optional<std::uint32_t> active;  // nothing: no window is active
        std::uint32_t target;                 // the paste target afterwards
    };
    // The rows run one after another on the same Activation, so each starts with the target left
    // by the row before. The editor set in the first row has to survive the next three, until
    // window 9 replaces it.
    const Step steps[] = {
        {kEditorWindow, kEditorWindow},
        {kMainWindow, kEditorWindow},    // called up again while it is shown
        {kDialogWindow, kEditorWindow},  // while one of the program's dialogs is active
        {std::nullopt, kEditorWindow},
        {9, 9},
    };
    for (const Step& s : steps) {
        if (s.active)
            desktop.activate(*s.active, "w", "p");
        else
            desktop.deactivate();
        // The active window is looked at when the main window is called up, so each row sets it
        // before this call.
        activation.ShowMainWindow();
        EXPECT_EQ(activation.pasteTarget(), s.target);
    }
    log.clear();
    activation.SendPasteKeys();
    // The focus has to be in the target before the keys are sent, or they would reach another
    // window.
    EXPECT_EQ(log, (Log{"focus 9", "paste keys", "pump"}));
}

TEST_F(ActivationTest, PasteSelectedPutsAllFormatsOrOnlyTheSelectedOne) {
    // One capture: the text (index 0) moved into another category, a general format
    // (index 1) in the Active List, and index 3 whose index 2 was deleted. Another capture's
    // text shares the page.
    addText(TextPage, 2, "first");
    // This item is selected below. It has format index 1, so a paste of one format must pick it
    // out from the middle of its capture.
    TClipItem* general = addGeneral(1, "HTML Format", "<b>x</b>", kCapture, 1);
    addGeneral(2, "Rich Text Format", "{\\rtf}", kCapture, 3);
    addText(TextPage, 1, "other capture", kCapture + 1, 0);
    const std::uint32_t html = clipboard.registerFormat("HTML Format");
    const std::uint32_t rtf = clipboard.registerFormat("Rich Text Format");
    // The expected order follows the format index, 0, 1, 3, although the items lie on different
    // pages and in different categories. The gap at 2 must not end the search, and the other
    // capture's text, also index 0, must stay out because its time differs.
    const std::vector<std::string> all = {"1:first", std::to_string(html) + ":<b>x</b>",
                                          std::to_string(rtf) + ":{\\rtf}"};
    const std::vector<std::string> one = {std::to_string(html) + ":<b>x</b>"};

    struct Case {
        PasteSender sender;
        std::vector<std::string> content;
    };
    const Case cases[] = {
        {PasteSender::bbPasteAllToApp, all}, {PasteSender::mPasteAllToApp, all},
        {PasteSender::bbPasteOnly, one},     {PasteSender::mPasteOnly, one},
        {PasteSender::Other, one},
    };
    views.selected = general;
    // PasteSender::Other behaves like the two paste-only senders; just the two paste-all senders
    // gather the whole capture.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sender));
        log.clear();
        // The clipboard is shared by all rows, so its counters start again at 0 and the checks for
        // exactly one apply to this paste alone.
        clipboard.emptyCount = clipboard.commitCount = 0;
        activation.PasteSelected(c.sender);
        EXPECT_EQ(clipboardContent(), c.content);
        // Opened once: emptied once, published once.
        EXPECT_EQ(clipboard.emptyCount, 1);
        EXPECT_EQ(clipboard.commitCount, 1);
        EXPECT_FALSE(state.CaptureSuppressed);
        // Every write is marked as the program's own; the window hides only after the
        // clipboard is complete, and the keystrokes are posted last.
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log.front(), "own writes on");
        // Checks the entries between the first and the last three. Pasting all formats logs seven:
        // on, three sets, off, hide, post; so i runs from 1 to 3. Pasting one logs five and i is
        // only 1. "suppressed" has ten letters, hence the 10.
        for (std::size_t i = 1; i + 3 < log.size(); ++i)
            EXPECT_EQ(log[i].substr(log[i].size() - 10), "suppressed") << log[i];
        EXPECT_EQ(log[log.size() - 3], "own writes off");
        EXPECT_EQ(log[log.size() - 2], "hide main");
        EXPECT_EQ(log.back(), "post 1027");
        // The keys are not sent within PasteSelected(); it only posts the message, after the hide.
        EXPECT_FALSE(contains(log, "paste keys"));
    }
}

TEST_F(ActivationTest, PasteSelectedDoesNothingWithoutAnItemOrWhileTheTemplateEntryIsOpen) {
    TClipItem* item = addText(TextPage, 1, "ready");
    struct Case {
        const char* what;
        TClipItem* selected;
        bool templateEntry;
    };
    // Each row has just one reason to refuse: the second has an item that could be pasted, so only
    // the open template entry can stop it.
    const Case cases[] = {{"no item", nullptr, false}, {"template entry open", item, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        views.selected = c.selected;
        views.templateEntry = c.templateEntry;
        for (PasteSender s : {PasteSender::mPasteAllToApp, PasteSender::mPasteOnly})
            activation.PasteSelected(s);
        // The text after the operator is evaluated only on failure, so front() is not called on an
        // empty log.
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(clipboard.sets.empty());
    }
}

TEST_F(ActivationTest, PasteOfAnItemWhoseFileIsGoneShowsTheErrorAndTypesNothing) {
    TClipItem* item = addText(TextPage, 1, std::string(3000, 'x'));
    auto& text = dynamic_cast<TTextClipItem&>(*item);
    // The long text has to be kept in a file for the failure to occur. An ASSERT is needed because
    // the next line uses the name.
    ASSERT_TRUE(text.FileName);
    std::filesystem::remove(*text.FileName);
    views.selected = item;
    // Set to visible so that the check below can tell whether the failed paste hid the window.
    ui.mainVisible = true;

    activation.PasteSelected(PasteSender::mPasteOnly);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.types[0], MessageType::Error);
    EXPECT_NE(messages.shown[0].find("Cannot open file " + *text.FileName), std::string::npos)
        << messages.shown[0];
    EXPECT_TRUE(ui.mainVisible);
    EXPECT_FALSE(contains(log, "post 1027"));
    EXPECT_FALSE(state.CaptureSuppressed);
    // The box is the last entry while "own writes off" is in the log too, so the marking had ended
    // before the message appeared.
    EXPECT_EQ(log.back(), "box");
    EXPECT_TRUE(contains(log, "own writes off"));

    // The shortcut path reports it the same way.
    item->Shortcut = 'Q';
    log.clear();
    // Goes by the shortcut alone; the item and its missing file are the same as before.
    activation.PasteByShortcut('Q');
    // The list is not cleared in between: one message came from the selected paste and one from
    // the shortcut.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(contains(log, "post 1027"));
    EXPECT_FALSE(state.CaptureSuppressed);
}

TEST_F(ActivationTest, ATextWhoseFieldValuesAreCancelledIsNotPasted) {
    // The entry dialog answers from the test: confirmed with a value, or cancelled.
    struct Entry : TemplateEntryPort {
        bool confirm = false;
        bool askValues(const std::vector<std::string>&, std::vector<std::string>& values) override {
            // The values are filled in even when the answer is a cancel, so a caller that looked
            // at them and not at the result would paste "Ann" and fail the test.
            values.assign(values.size(), "Ann");
            return confirm;
        }
    } entry;
    TemplateExpander expander(t.clock, t.locale, entry);
    // The environment keeps a plain pointer to an expander local to this test. The environment
    // belongs to the fixture and lives longer, which is why the pointer is cleared at the end.
    t.env.textExpansion = &expander;
    // The codes 1 and 2 enclose a field name, so the whole stretch from 1 to 2 gives way to the
    // value entered: "Dear Ann".
    TClipItem* item = addText(TextPage, 1, "Dear \x01Name\x02");
    item->Shortcut = 'T';
    views.selected = item;
    // Earlier content shows that a cancel leaves the clipboard as it was, rather than emptied.
    clipboard.offer({{kFormatText, bytesOf("before")}});

    for (bool byShortcut : {false, true}) {
        SCOPED_TRACE(byShortcut ? "shortcut" : "main window");
        log.clear();
        if (byShortcut)
            activation.PasteByShortcut('T');
        else
            activation.PasteSelected(PasteSender::mPasteOnly);
        EXPECT_FALSE(contains(log, "post 1027"));
        EXPECT_EQ(clipboardContent(), std::vector<std::string>{"1:before"});
        // A cancel is the user's choice and no error, so no message box appears.
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(state.CaptureSuppressed);
    }

    // The same item and expander now paste, which shows that the refusals above came from the
    // cancel and not from the setup.
    entry.confirm = true;
    log.clear();
    activation.PasteSelected(PasteSender::mPasteOnly);
    EXPECT_EQ(clipboardContent(), std::vector<std::string>{"1:Dear Ann"});
    EXPECT_EQ(log.back(), "post 1027");
    t.env.textExpansion = nullptr;
}

TEST_F(ActivationTest, PasteByShortcutTakesTheFirstItemInPageAndCategoryOrder) {
    // Letters held twice can only come from a stored index; the search order decides.
    addText(TextPage, 1, "text B")->Shortcut = 'B';
    // Added after the text with the same letter, yet expected to win, so the order of adding does
    // not decide.
    addPicture(BitmapsPage, 2, "bitmap B")->Shortcut = 'B';
    addText(TextPage, 1, "text C")->Shortcut = 'C';
    addPicture(MetafilesPage, 1, "metafile D")->Shortcut = 'D';
    addGeneral(2, "Others D", "others D")->Shortcut = 'D';
    addText(TextPage, 2, "text E in node 2")->Shortcut = 'E';
    addText(TextPage, 1, "text E in node 1")->Shortcut = 'E';
    const std::uint32_t others = clipboard.registerFormat("Others D");

    struct Case {
        char letter;
        std::string content;
    };
    // The letters held twice show the order: bitmaps come before texts (B), the other formats
    // before metafiles (D), and within a page node 1 comes before node 2 (E), even though the item
    // in node 2 was added first. C is held once.
    const Case cases[] = {
        {'B', "2:bitmap B"},
        {'C', "1:text C"},
        {'D', std::to_string(others) + ":others D"},
        {'E', "1:text E in node 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        log.clear();
        activation.PasteByShortcut(static_cast<std::uint32_t>(c.letter));
        EXPECT_EQ(clipboardContent(), std::vector<std::string>{c.content});
        EXPECT_EQ(log.back(), "post 1027");
    }
}

TEST_F(ActivationTest, PasteByShortcutHidesBeforeTheClipboardAndPostsTheKeys) {
    addText(TextPage, 1, "signature")->Shortcut = 'S';
    ui.mainVisible = true;
    activation.PasteByShortcut('S');
    // Unlike PasteSelected(), the window is hidden here before the format is set. In both the
    // marking covers the write and the posted message comes last.
    const Log expected = {"own writes on", "hide main", "set 1 suppressed", "own writes off",
                          "post 1027"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(state.CaptureSuppressed);
    // Pressed in the editor: the keystrokes go there.
    EXPECT_EQ(activation.pasteTarget(), kEditorWindow);

    // Pressed while the main window is active: they go where it was called up from.
    desktop.activate(kMainWindow, "Corvanta V1.0", "corvanta");
    activation.PasteByShortcut('S');
    // The main window is one of the program's own, so the target from the first press is kept.
    // Otherwise the keystrokes would go to the program itself.
    EXPECT_EQ(activation.pasteTarget(), kEditorWindow);
    log.clear();
    activation.SendPasteKeys();
    EXPECT_EQ(log, (Log{"focus 7", "paste keys", "pump"}));
}

TEST_F(ActivationTest, TheKeystrokeSuitsTheTargetsClassAndShiftInsertPutsThePrimaryToo) {
    // The program name is matched without regard to case: "MyEditor" has to find the instance
    // "myeditor". The keystroke is read the same way, and "ctrl+shift+v" is logged as
    // Ctrl+Shift+V.
    constexpr const char* kOwn = "[PasteKeys]\nMyEditor=ctrl+shift+v\nxterm=alt+Insert\n";
    struct Case {
        const char* name;
        const char* settings;
        const char* instance;  // the target's WM_CLASS
        const char* className;
        std::set<std::string> missing;  // keys the keyboard lacks
        Log expected;
    };
    // The primary selection is offered only in the rows that send Shift+Insert, and before the
    // keys, so that it is there when the terminal asks. When a key is missing, Ctrl+V is tried
    // once; if that was the missing one, nothing is sent, but the pump still runs.
    const Case cases[] = {
        {"an editor", "", "gedit", "Gedit", {}, {"focus 7", "paste keys", "pump"}},
        {"xterm",
         "",
         "xterm",
         "XTerm",
         {},
         {"focus 7", "primary", "paste keys Shift+Insert", "pump"}},
        {"a terminal known by its class only",
         "",
         "myterm",
         "URxvt",
         {},
         {"focus 7", "primary", "paste keys Shift+Insert", "pump"}},
        {"a program the settings name",
         kOwn,
         "myeditor",
         "Myeditor",
         {},
         {"focus 7", "paste keys Ctrl+Shift+V", "pump"}},
        {"a terminal the settings give another keystroke: no primary",
         kOwn,
         "xterm",
         "XTerm",
         {},
         {"focus 7", "paste keys Alt+Insert", "pump"}},
        {"a keystroke the keyboard lacks: Ctrl+V instead",
         "[PasteKeys]\ngedit=ctrl+XF86Paste\n",
         "gedit",
         "Gedit",
         {"XF86Paste"},
         {"focus 7", "no key for Ctrl+XF86Paste", "paste keys", "pump"}},
        {"a keyboard without v: nothing more to try",
         "",
         "gedit",
         "Gedit",
         {"v"},
         {"focus 7", "no key for Ctrl+V", "pump"}},
        {"a window without WM_CLASS", "", "", "", {}, {"focus 7", "paste keys", "pump"}},
    };
    activation.ShowMainWindow();
    // Every row changes the class of the editor window, so the table means something only if that
    // window is the target.
    ASSERT_EQ(activation.pasteTarget(), kEditorWindow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is replaced for each row, so settings from an earlier row do not carry over.
        // Empty settings leave the built-in choice.
        activation.usePasteKeys(PasteKeyTable::fromSettings(IniFile::parse(c.settings)));
        desktop.setWindowClass(kEditorWindow, c.instance, c.className);
        keys.missing = c.missing;
        log.clear();
        activation.SendPasteKeys();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ActivationTest, PasteByShortcutIgnoresArrowsUnheldLettersAndAnOpenTemplateEntry) {
    // A stored index can hold any 16-bit value as a shortcut, the arrow codes too.
    addText(TextPage, 1, "up")->Shortcut = kVkUp;
    // Items do hold the arrow codes, so these presses must be refused for the code itself and not
    // because nothing was found.
    addText(TextPage, 1, "down")->Shortcut = kVkDown;
    addText(TextPage, 1, "held")->Shortcut = 'H';
    struct Case {
        std::uint32_t letter;
        bool templateEntry;
    };
    // 0x10048 checks that the value is compared whole: its low 16 bits are 0x48, the letter H,
    // which an item holds, so cutting it to 16 bits would paste that item. The row with H itself
    // is stopped only by the open template entry.
    const Case cases[] = {{kVkUp, false}, {kVkDown, false}, {'Z', false},
                          {0, false},     {'H', true},      {0x10048, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        views.templateEntry = c.templateEntry;
        activation.PasteByShortcut(c.letter);
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(clipboard.sets.empty());
    }
}

TEST_F(ActivationTest, HidingChangesNothingElse) {
    ui.multiVisible = true;
    // Calling up the main window hides the multi-capture window, so the flag has to be set again
    // afterwards.
    activation.ShowMainWindow();
    ui.multiVisible = true;  // the user started multi-capture again meanwhile
    // The plus sign turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the list needs a single one.
    for (auto hide : {+[](Activation& a) { a.bbHideClick(); },
                      +[](Activation& a) { EXPECT_TRUE(a.FormKeyDown(kVkEscape)); },
                      +[](Activation& a) { a.HideOnDeactivate(); }}) {
        ui.mainVisible = true;
        hide(activation);
        EXPECT_FALSE(ui.mainVisible);
        // None of the three ways of hiding may touch the multi-capture window, whose flag stays
        // set through all rounds.
        EXPECT_TRUE(ui.multiVisible);
    }
    // Other keys go on to the focused control.
    ui.mainVisible = true;
    // A false result tells the caller that the key was not used. The cast gives the list one type,
    // int.
    for (int key : {13, static_cast<int>('P'), 40})
        EXPECT_FALSE(activation.FormKeyDown(key));
    EXPECT_TRUE(ui.mainVisible);
}

TEST_F(ActivationTest, HideOnDeactivateRunsEachStepOnItsOwn) {
    // The log when nothing fails. It serves as the base for the other rows, so a window added to
    // the closing sequence has to be added here at its place.
    const Log all = {"hide main",       "close fNickname",      "close fNewCat",
                     "close fPlugIn",   "close fQuickView",     "close fPrefer",
                     "close fInfo",     "close FindDialog",     "close fTemplate",
                     "close fTEntry",   "close ZoomFindDialog", "close ZoomReplaceDialog",
                     "close fZoomText", "close fProfile"};
    // Works on a copy of the full log and removes the named windows. Each name must be in the
    // list, because erasing at the end iterator is undefined.
    auto without = [&](std::initializer_list<const char*> skipped) {
        Log l = all;
        for (const char* s : skipped)
            l.erase(std::find(l.begin(), l.end(), std::string("close ") + s));
        return l;
    };
    struct Case {
        const char* what;
        bool failHide;
        std::set<std::string> failing;
        Log expected;
    };
    // The skipped names show where steps end. The step with fNewCat runs through fInfo, so a
    // failure there drops four windows and FindDialog still follows. The step with ZoomFindDialog
    // runs through fZoomText, and fProfile is tried after it. The failing window keeps its own
    // entry, as the fake logs before it throws.
    const Case cases[] = {
        {"nothing fails", false, {}, all},
        {"the hide fails", true, {}, all},
        // The rest of a failing step is left; the next step runs.
        {"fNewCat fails",
         false,
         {"fNewCat"},
         without({"fPlugIn", "fQuickView", "fPrefer", "fInfo"})},
        {"FindDialog fails", false, {"FindDialog"}, all},
        {"the editor's find dialog and fProfile fail",
         false,
         {"ZoomFindDialog", "fProfile"},
         without({"ZoomReplaceDialog", "fZoomText"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        ui.failHide = c.failHide;
        views.failing = c.failing;
        // The failures must be caught inside the call: an exception that got out would end the
        // test before the logs are compared.
        activation.HideOnDeactivate();
        EXPECT_EQ(log, c.expected);
    }
}

}  // namespace
}  // namespace corvanta
