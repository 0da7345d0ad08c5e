// Calling the program up, hiding it and pasting, with the built program and its hook library
// copied into a temporary program folder, on a private Xvfb with openbox. xdotool plays the
// user, a small Qt window is the application that receives the pastes and records what it
// gets, xclip reads the clipboard. Each step waits for what it needs with a generous guard;
// no result depends on how long anything takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/clip_store.h"
#include "store/journal.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::ClipboardReadWatch;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr const char* kNicknameCaption = "Nickname and Keyboard ShortCut";
constexpr const char* kAppTitle = "Paste target";
constexpr const char* kTerminalTitle = "Terminal target";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            break;  // a line still being written
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The profile file with "<DEFAULT>" asking for Text and for text/html, both Auto, 32 K.
std::string textAndHtmlProfile() {
    using testing::str;
    using testing::u16;
    Bytes b;
    u16(b, 0);  // list reserved word
    u16(b, 1);  // profiles
    u16(b, 0);  // profile reserved word
    str(b, "<DEFAULT>");
    u16(b, 2);  // formats
    for (const char* name : {"Text", "text/html"}) {
        u16(b, 0);
        str(b, name);
        b.push_back(0);  // Auto
        u16(b, 32);
        u16(b, 0);
        b.push_back(0);  // no priority
    }
    return std::string(b.begin(), b.end());
}

// What the test window recorded.
struct Record {
    std::vector<std::string> lines;

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& l : lines)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // The field's text after its last change.
    std::string text() const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind("text ", 0) == 0)
                return percentDecoded(it->substr(5));
            if (*it == "text")
                return "";
        }
        return "";
    }
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines)
            s += "\n  " + l;
        return s;
    }
};

class PasteSystemTest : public programtest::ProgramTest {
protected:
    PasteSystemTest() {
        fs::create_directory(programFile("clipdata"));
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        // The windows looked at belong to other programs and may go away at any time.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~PasteSystemTest() override {
        app_.reset();
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    std::string recordFile() const { return dir.file("record.txt"); }

    bool shown(const std::string& name) const { return visibleWindow(name).has_value(); }
    // Shown and holding the input focus: only then do typed keys reach the window (the window
    // manager hands the focus over some time after the window is mapped).
    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }

    std::vector<std::string> targets() const { return linesOf(clipboard("TARGETS").value_or("")); }

    // Starts the program and waits until its hooks are in force: Ctrl+0 is pressed until the
    // main window comes up (before its first show has finished the program ignores it). The
    // window stays up.
    void startCorvanta() {
        corvanta_ = ProgramTest::startCorvanta();
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            xdotool({"key", "ctrl+0"});
            up = waitFor([&] { return focused(kMainCaption); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
        mainWindow_ = *visibleWindow(kMainCaption);
    }
    int endCorvanta() { return endWithSigterm(*corvanta_); }

    // Starts the test window and makes it the active window.
    void startApp() {
        app_ = std::make_unique<Child>(
            std::vector<std::string>{CORVANTA_PASTE_TEST_WINDOW, kAppTitle, recordFile()}, env());
        ASSERT_TRUE(waitFor([&] { return record().has("ready") && shown(kAppTitle); }))
            << "the test window did not come up";
        appWindow_ = *visibleWindow(kAppTitle);
        activateApp();
    }
    void activateApp() { xdotool({"windowactivate", "--sync", appWindow_}); }
    Record record() const { return Record{linesOf(readFile(recordFile()))}; }
    bool appGot(const std::function<bool(const Record&)>& test) const {
        return waitFor([&] { return test(record()); });
    }

    // The window manager's frame of a client window and the top extent of it.
    struct Frame {
        int x = 0, y = 0;
        int width = 0, height = 0;
        int left = 0, top = 0;  // extents
    };
    Frame frameOf(const std::string& client) {
        const Window c = static_cast<Window>(std::stoul(client));
        Frame f;
        Window w = c;
        for (;;) {
            Window rootReturn = 0, parent = 0;
            Window* children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &n))
                break;
            if (children)
                XFree(children);
            if (parent == rootReturn)
                break;
            w = parent;
        }
        Window rootReturn = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(dpy_, w, &rootReturn, &f.x, &f.y, &width, &height, &border, &depth);
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(height);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* p = nullptr;
        if (XGetWindowProperty(dpy_, c, XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &p) == Success &&
            p && format == 32 && count == 4) {
            const long* e = reinterpret_cast<const long*>(p);
            f.left = static_cast<int>(e[0]);
            f.top = static_cast<int>(e[2]);
        }
        if (p)
            XFree(p);
        return f;
    }
    // Whether some client (a window manager's menu) holds the pointer grabbed.
    bool pointerGrabbedByAnother() {
        const int r = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, ButtonPressMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(dpy_, CurrentTime);
        XSync(dpy_, False);
        return r != GrabSuccess;
    }
    // Presses the keys in order and releases them in reverse, all in one flush: the server
    // has handled the releases before the program can answer the press. (With xdotool the
    // program's paste keys could fall between its key events, and its late release of
    // Control would split the program's Ctrl+V.)
    void pressTogether(const std::vector<KeySym>& keys) {
        std::vector<KeyCode> codes;
        for (KeySym k : keys)
            codes.push_back(XKeysymToKeycode(dpy_, k));
        for (KeyCode c : codes)
            XTestFakeKeyEvent(dpy_, c, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(dpy_, *it, False, CurrentTime);
        XSync(dpy_, False);
    }
    void clickAt(int x, int y, int button) {
        xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        xdotool({"click", std::to_string(button)});
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
    std::unique_ptr<Child> app_;
    std::string mainWindow_;
    std::string appWindow_;
};

TEST_F(PasteSystemTest, CtrlZeroCallsTheWindowUpCentredAndEscHidesIt) {
    startApp();
    startCorvanta();
    // Parked at the start, so centred on the screen.
    const Frame first = frameOf(mainWindow_);
    EXPECT_NEAR(first.x + first.width / 2, kScreenWidth / 2, 12);
    EXPECT_NEAR(first.y + first.height / 2, kScreenHeight / 2, 40);
    // The application got the keys as well.
    EXPECT_TRUE(appGot([](const Record& r) { return r.has("key Ctrl+0"); })) << record().joined();

    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); })) << "Esc did not hide it";

    // Moved by the user, it comes back where it was left; the keypad's 0 calls it up too.
    xdotool({"key", "ctrl+KP_0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); })) << "Ctrl+keypad 0";
    xdotool({"windowmove", "--sync", mainWindow_, "60", "80"});
    const Frame moved = frameOf(mainWindow_);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    const Frame again = frameOf(mainWindow_);
    EXPECT_NEAR(again.x, moved.x, 2);
    EXPECT_NEAR(again.y, moved.y, 2);

    // No item holds A: Ctrl+Shift+A reaches the application.
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();
    xdotool({"key", "ctrl+shift+a"});
    ASSERT_TRUE(appGot([](const Record& r) { return r.has("key Ctrl+Shift+A"); }))
        << record().joined();
    EXPECT_EQ(record().count("paste"), 0u);

    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, ShortcutPastesTheItemAndItsLetterNeverArrives) {
    const std::string text = "Kind regards, the shortcut";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        auto item = TTextClipItem::CreateFromBlock(env, text + '\0', "x", "editor", 739000.5, 0);
        item->Shortcut = 'A';
        store.activeList(TextPage).append("A", std::move(item));
    });
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    xdotool({"key", "ctrl+shift+a"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text; })) << record().joined();
    EXPECT_EQ(clipboard("UTF8_STRING"), std::optional<std::string>(text));
    const Record r = record();
    EXPECT_TRUE(r.has("key Ctrl+V")) << r.joined();
    EXPECT_FALSE(r.has("key Ctrl+Shift+A")) << r.joined();
    EXPECT_FALSE(r.has("key A")) << r.joined();
    EXPECT_FALSE(shown(kMainCaption));

    // A letter no item holds reaches the application, and nothing is pasted.
    xdotool({"key", "ctrl+shift+b"});
    ASSERT_TRUE(appGot([](const Record& r) { return r.has("key Ctrl+Shift+B"); }))
        << record().joined();
    xdotool({"type", "z"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text + "z"; }))
        << record().joined();
    EXPECT_EQ(record().count("paste"), 1u);

    EXPECT_EQ(endCorvanta(), 0);
}

// The trim of a full Active List keeps the items the user gave a shortcut: the oldest plain
// one goes instead, and the shortcut still pastes. A letter another client grabbed before
// the start is left to it: its item is never pasted by it.
TEST_F(PasteSystemTest, AShortcutItemOutlivesTheTrimAndALetterHeldElsewhereIsLeftAlone) {
    const std::string keptText = "the oldest clip, kept by its shortcut";
    const std::string plainText = "a plain clip";
    const std::string heldElsewhere = "its letter is another program's";
    const std::string fresh = "copied after the start";
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n[ActiveLists]\nText=3\n");
    writeStore([&](ClipStore& store, StoreEnv& env) {
        const std::pair<std::string, std::uint16_t> items[] = {
            {plainText, 0}, {heldElsewhere, 'Q'}, {keptText, 'F'}};
        for (const auto& [text, letter] : items) {
            auto item =
                TTextClipItem::CreateFromBlock(env, text + '\0', "x", "editor", 739000.5, 0);
            item->Shortcut = letter;
            store.activeList(TextPage).append("Text", std::move(item));
        }
    });
    const int q = XKeysymToKeycode(dpy_, XK_q);
    XGrabKey(dpy_, q, ControlMask | ShiftMask, DefaultRootWindow(dpy_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(dpy_, False);
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    // The capture of a fourth text trims the list of three.
    const std::string file = dir.file("copy.txt");
    writeFile(file, fresh);
    Child owner({"xclip", "-selection", "clipboard", "-quiet", "-i", file}, env());
    auto journaled = [&] {
        testing::TestEnv t;
        t.env.dataDir = programFile("clipdata");
        ClipStore store;
        store.makeDefault();
        const std::string index = readFile(programFile("clipdata/corvanta.dta"));
        readIndex(t.env, Bytes(index.begin(), index.end()), store);
        const std::string journal = readFile(programFile("clipdata/") + kJournalFileName);
        replayJournal(t.env, Bytes(journal.begin(), journal.end()), store);
        std::vector<std::string> texts;
        const TClipStringList& list = store.activeList(TextPage);
        for (std::size_t i = 0; i < list.size(); ++i)
            texts.push_back(static_cast<TTextClipItem&>(list.item(i)).GetText().c_str());
        return texts;
    };
    const std::vector<std::string> afterTrim = {fresh, heldElsewhere, keptText};
    ASSERT_TRUE(waitFor([&] { return journaled() == afterTrim; }))
        << "the capture and its trim were not journaled";

    xdotool({"key", "ctrl+shift+f"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == keptText; })) << record().joined();

    // Ctrl+Shift+Q is the other client's: nothing is pasted, and typing goes on as before.
    xdotool({"key", "ctrl+shift+q"});
    xdotool({"type", "z"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == keptText + "z"; }))
        << record().joined();
    EXPECT_EQ(record().count("paste"), 1u);
    XUngrabKey(dpy_, q, ControlMask | ShiftMask, DefaultRootWindow(dpy_));
    XSync(dpy_, False);

    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, CtrlZeroThenEnterPastesTheNewestClipAndDownTheNextOne) {
    const std::string newest = "the newest clip";
    const std::string older = "an older clip";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        for (const std::string& t : {newest, older}) {
            store.activeList(TextPage).append(
                "Text", TTextClipItem::CreateFromBlock(env, t + '\0', "x", "editor",
                                                       739000.5 + (t == newest ? 0.1 : 0), 0));
        }
    });
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    // Nothing but the call-up and Enter: the newest clip is marked when the window comes up.
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == newest; })) << record().joined();
    EXPECT_FALSE(shown(kMainCaption));

    // Down moves from the newest to the next one, also after a row was chosen before.
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == newest + older; }))
        << record().joined();
    EXPECT_EQ(record().count("paste"), 2u);

    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, MultiCaptureWindowLiesOnTheScreenAndClosingItEndsTheMode) {
    constexpr const char* kMultiCaption = "MultiCapture Mode Is On";
    startApp();
    startCorvanta();
    for (const char* close : {"alt+F4", "alt+e"}) {
        // File > Enable MultiCapture Mode: the browser hides, the indicator comes up.
        if (!focused(kMainCaption)) {
            xdotool({"key", "ctrl+0"});
            ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
        }
        xdotool({"key", "alt+f"});
        xdotool({"key", "e"});
        ASSERT_TRUE(waitFor([&] { return shown(kMultiCaption); })) << "no indicator window";
        EXPECT_FALSE(shown(kMainCaption));
        const std::string multi = *visibleWindow(kMultiCaption);
        // The whole frame on the screen, once the window manager has framed it, with room for
        // the caption and a line of the window's own.
        Frame f;
        ASSERT_TRUE(waitFor([&] {
            f = frameOf(multi);
            return f.top > 0 && f.y >= 0;
        })) << "the frame lies above the screen: y "
            << f.y;
        EXPECT_GE(f.x, 0);
        EXPECT_LE(f.x + f.width, kScreenWidth);
        EXPECT_NEAR(f.x + f.width / 2, kScreenWidth / 2, 4);
        EXPECT_GE(f.height - f.top, 16) << "only a line of the window shows";
        // Closing it by the title bar (Alt+F4 under openbox) or its End button ends the mode.
        xdotool({"windowactivate", "--sync", multi, "key", close});
        ASSERT_TRUE(waitFor([&] { return !shown(kMultiCaption); })) << close;
    }
    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, TheCloseButtonHidesTheWindowAndCtrlZeroBringsItBack) {
    startApp();
    startCorvanta();
    // Alt+F4 is openbox's close: the window manager asks the window to close.
    xdotool({"windowactivate", "--sync", mainWindow_, "key", "alt+F4"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); })) << "the close did not hide it";
    activateApp();
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); })) << "the program ended";
    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, RightClickOnTheControlMenuBoxCallsTheWindowUpAndIsWithheld) {
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    const Frame f = frameOf(appWindow_);
    ASSERT_GT(f.top, 0) << "openbox set no frame extents";
    clickAt(f.x + f.top / 2, f.y + f.top / 2, 3);
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); })) << "the click called nothing up";
    // Neither the window nor its frame got the click: openbox opens its window menu, which
    // takes the pointer, on a right press there.
    EXPECT_FALSE(pointerGrabbedByAnother()) << "a window menu opened";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));

    // A click elsewhere passes, and calls nothing up.
    clickAt(f.x + f.width / 2, f.y + f.height / 2, 3);
    ASSERT_TRUE(appGot([](const Record& r) { return r.has("button 3"); })) << record().joined();
    EXPECT_EQ(record().count("button"), 1u) << record().joined();
    xdotool({"key", "ctrl+shift+b"});  // a barrier: any activation would have come before
    ASSERT_TRUE(appGot([](const Record& r) { return r.has("key Ctrl+Shift+B"); }));
    EXPECT_FALSE(shown(kMainCaption));

    EXPECT_EQ(endCorvanta(), 0);
}

// The tests below go through the browser's views: a row selected in the Text page's list.

TEST_F(PasteSystemTest, EnterPastesAllFormatsInCaptureOrderAndCtrlPOnlyTheSelectedOne) {
    writeFile(programFile("corvanta.prf"), textAndHtmlProfile());
    const std::string html = "<p>the <b>captured</b> page</p>";
    const std::string text = "the captured page";
    writeFile(dir.file("page.html"), html);
    writeFile(dir.file("page.txt"), text);
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    // The source offers the page first, then its text; the program captures both.
    ClipboardReadWatch reads(server.display());
    Child source({CORVANTA_OFFER_HELPER, "text/html::" + dir.file("page.html"),
                  "UTF8_STRING::" + dir.file("page.txt")},
                 env(), true);
    ASSERT_EQ(source.readLine(), "owned");
    // Once the program reads the source's answer the capture runs, and it ends before the
    // program handles the next message.
    ASSERT_TRUE(reads.waitForRead()) << "the program read nothing";
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "space"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text; })) << record().joined();
    EXPECT_FALSE(shown(kMainCaption));
    // Both formats, the page first as the source offered it.
    std::vector<std::string> t = targets();
    auto at = [&](const std::string& name) {
        return std::find(t.begin(), t.end(), name) - t.begin();
    };
    ASSERT_LT(at("text/html"), static_cast<long>(t.size())) << "no text/html";
    ASSERT_LT(at("UTF8_STRING"), static_cast<long>(t.size())) << "no text";
    EXPECT_LT(at("text/html"), at("UTF8_STRING"));
    EXPECT_EQ(clipboard("text/html"), std::optional<std::string>(html));

    // Ctrl+P: the selected text only.
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "space"});
    pressTogether({XK_Control_L, XK_p});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text + text; }))
        << record().joined();
    t = targets();
    EXPECT_EQ(at("text/html"), static_cast<long>(t.size())) << "text/html still offered";
    EXPECT_LT(at("UTF8_STRING"), static_cast<long>(t.size()));
    EXPECT_EQ(record().count("paste"), 2u);

    EXPECT_EQ(endCorvanta(), 0);
}

TEST_F(PasteSystemTest, ClickingAnotherWindowHidesTheProgramAndCancelsItsDialog) {
    writeStore([&](ClipStore& store, StoreEnv& env) {
        auto item =
            TTextClipItem::CreateFromBlock(env, std::string("named later\0", 12), "x", "e", 1.5, 0);
        item->Shortcut = 'K';
        store.activeList(TextPage).append("K", std::move(item));
    });
    startApp();
    startCorvanta();
    xdotool({"key", "space"});
    xdotool({"key", "ctrl+n"});
    ASSERT_TRUE(waitFor([&] { return focused(kNicknameCaption); })) << "no nickname dialog";
    xdotool({"type", "--delay", "0", "changed"});

    const Frame f = frameOf(appWindow_);
    clickAt(f.x + f.width / 2, f.y + f.height / 2, 1);
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption) && !shown(kNicknameCaption); }))
        << "still shown";
    EXPECT_TRUE(appGot([](const Record& r) { return r.has("button 1"); }));

    EXPECT_EQ(endCorvanta(), 0);
    ClipStore store = readStore();
    ASSERT_EQ(store.activeList(TextPage).size(), 1u);
    const TClipItem& item = store.activeList(TextPage).item(0);
    EXPECT_FALSE(item.HasNickname());
    EXPECT_EQ(item.Shortcut, 'K');
}

TEST_F(PasteSystemTest, NicknameDialogGivesAShortcutThatPastesAtOnce) {
    const std::string text = "pasted by the new shortcut";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        store.activeList(TextPage).append(
            "t", TTextClipItem::CreateFromBlock(env, text + '\0', "x", "e", 1.5, 0));
    });
    startApp();
    startCorvanta();
    xdotool({"key", "space"});
    xdotool({"key", "ctrl+n"});
    ASSERT_TRUE(waitFor([&] { return focused(kNicknameCaption); })) << "no nickname dialog";
    const std::string dialog = *visibleWindow(kNicknameCaption);
    // The nickname field has the focus; the next control is the shortcut list.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "0", "Greeting"});
    xdotool({"key", "Tab"});
    xdotool({"key", "Down"});  // "<None>" -> "Ctrl+Shift+A"
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return !shown(kNicknameCaption); }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    xdotool({"key", "ctrl+shift+a"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text; })) << record().joined();
    EXPECT_FALSE(record().has("key Ctrl+Shift+A"));

    EXPECT_EQ(endCorvanta(), 0);
    ClipStore store = readStore();
    ASSERT_EQ(store.activeList(TextPage).size(), 1u);
    EXPECT_EQ(store.activeList(TextPage).item(0).Nickname, OptString("Greeting"));
    EXPECT_EQ(store.activeList(TextPage).item(0).Shortcut, 'A');
}

// Another client holds Ctrl+Shift+A: the dialog's list cannot give it (Down passes from
// "<None>" over it to B), and the letter the item gets pastes.
TEST_F(PasteSystemTest, NicknameDialogPassesOverALetterAnotherClientHolds) {
    const std::string text = "pasted by B, A being taken";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        store.activeList(TextPage).append(
            "t", TTextClipItem::CreateFromBlock(env, text + '\0', "x", "e", 1.5, 0));
    });
    const int a = XKeysymToKeycode(dpy_, XK_a);
    XGrabKey(dpy_, a, ControlMask | ShiftMask, DefaultRootWindow(dpy_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(dpy_, False);
    startApp();
    startCorvanta();
    xdotool({"key", "space"});
    xdotool({"key", "ctrl+n"});
    ASSERT_TRUE(waitFor([&] { return focused(kNicknameCaption); })) << "no nickname dialog";
    xdotool({"key", "Tab"});
    xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return !shown(kNicknameCaption); }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    xdotool({"key", "ctrl+shift+b"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text; })) << record().joined();
    XUngrabKey(dpy_, a, ControlMask | ShiftMask, DefaultRootWindow(dpy_));
    XSync(dpy_, False);

    EXPECT_EQ(endCorvanta(), 0);
    ClipStore store = readStore();
    ASSERT_EQ(store.activeList(TextPage).size(), 1u);
    EXPECT_EQ(store.activeList(TextPage).item(0).Shortcut, 'B');
}

// Terminals do not paste on Ctrl+V (xterm types "^V" for it): they get Shift+Insert, which
// in xterm pastes PRIMARY, and the clip goes on both selections.
TEST_F(PasteSystemTest, APasteIntoXtermArrivesAsTheText) {
    const std::string text = "echo the clip's text";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        store.activeList(TextPage).append(
            "t", TTextClipItem::CreateFromBlock(env, text + '\0', "x", "editor", 739000.5, 0));
    });
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));

    // The shell's cat gets each character as the terminal sends it (no line editing), so the
    // file shows when the paste has arrived.
    const std::string typed = dir.file("typed.txt");
    writeFile(typed, "");
    Child terminal({"xterm", "-title", kTerminalTitle, "-e", "sh", "-c",
                    "stty -icanon; exec cat > \"$0\"", typed},
                   env());
    const std::optional<std::string> window = waitForWindow(kTerminalTitle);
    ASSERT_TRUE(window) << "xterm did not come up";
    xdotool({"windowactivate", "--sync", *window});
    ASSERT_TRUE(waitFor([&] { return focused(kTerminalTitle); }));

    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "Return"});
    // The call-up's Ctrl+0 reaches the terminal too, which types it as "0".
    const auto pasted = [&](const std::string& after) {
        const std::string got = readFile(typed);
        return got == text + after || got == "0" + text + after;
    };
    ASSERT_TRUE(waitFor([&] { return pasted(""); })) << "the terminal got: " << readFile(typed);
    EXPECT_FALSE(shown(kMainCaption));
    ASSERT_TRUE(waitFor([&] { return focused(kTerminalTitle); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return pasted("\n"); })) << "the terminal got: " << readFile(typed);

    EXPECT_EQ(clipboard("UTF8_STRING"), std::optional<std::string>(text));
    const x11test::RunResult primary =
        run({"xclip", "-selection", "primary", "-o", "-t", "UTF8_STRING"});
    EXPECT_EQ(primary.status, 0);
    EXPECT_EQ(primary.output, text);

    EXPECT_EQ(endCorvanta(), 0);
}

// The settings file names the keystroke for any program by its WM_CLASS: here the test window,
// which pastes on Shift+Insert as well as on Ctrl+V.
TEST_F(PasteSystemTest, TheSettingsGiveAProgramItsOwnPasteKeystroke) {
    const std::string text = "pasted with Shift+Insert";
    writeStore([&](ClipStore& store, StoreEnv& env) {
        store.activeList(TextPage).append(
            "t", TTextClipItem::CreateFromBlock(env, text + '\0', "x", "editor", 739000.5, 0));
    });
    startApp();
    XClassHint hint{nullptr, nullptr};
    ASSERT_TRUE(XGetClassHint(dpy_, std::stoul(appWindow_), &hint));
    const std::string instance = hint.res_name ? hint.res_name : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    ASSERT_FALSE(instance.empty());
    writeFile(programFile("corvanta.ini"),
              "[General]\nDayTips=0\n[PasteKeys]\n" + instance + "=shift+Insert\n");
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == text; })) << record().joined();
    const Record r = record();
    EXPECT_TRUE(r.has("key Shift+Ins")) << r.joined();
    EXPECT_FALSE(r.has("key Ctrl+V")) << r.joined();

    EXPECT_EQ(endCorvanta(), 0);
}

}  // namespace
}  // namespace corvanta

namespace corvanta {
namespace {

TEST_F(PasteSystemTest, ATextWithTemplateFieldsPastesTheYearAndTheValueTyped) {
    constexpr const char* kEntryCaption = "Template Processing";
    startApp();
    startCorvanta();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kMainCaption); }));
    activateApp();

    // Another program copies a text with a built-in field and a field of the user's own.
    const std::string copied = "Year \x01LongYear\x02 by \x01Who\x02.";
    const std::string file = dir.file("fields.txt");
    writeFile(file, copied);
    auto captured = [&] {
        testing::TestEnv t;
        t.env.dataDir = programFile("clipdata");
        ClipStore store;
        store.makeDefault();
        const std::string index = readFile(programFile("clipdata/corvanta.dta"));
        readIndex(t.env, Bytes(index.begin(), index.end()), store);
        const std::string journal = readFile(programFile("clipdata/") + kJournalFileName);
        replayJournal(t.env, Bytes(journal.begin(), journal.end()), store);
        const TClipStringList& list = store.activeList(TextPage);
        return list.size() > 0 &&
               static_cast<TTextClipItem&>(list.item(0)).GetText().c_str() == copied;
    };
    {
        Child owner({"xclip", "-selection", "clipboard", "-quiet", "-i", file}, env());
        ASSERT_TRUE(waitFor(captured)) << "the text was not captured";
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string year = std::to_string(local.tm_year + 1900);

    // Cancelled: nothing is typed into the application.
    xdotool({"key", "ctrl+0"});
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return focused(kEntryCaption); })) << "no entry dialog";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !shown(kEntryCaption); }));
    EXPECT_EQ(record().count("paste"), 0u) << record().joined();

    // The value typed and Enter: the year and the value arrive.
    if (!focused(kMainCaption)) {
        activateApp();
        xdotool({"key", "ctrl+0"});
        ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }));
    }
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return focused(kEntryCaption); })) << "no entry dialog";
    xdotool({"type", "Ann"});
    xdotool({"key", "Return"});
    const std::string expected = "Year " + year + " by Ann.";
    ASSERT_TRUE(appGot([&](const Record& r) { return r.text() == expected; })) << record().joined();
    EXPECT_EQ(record().count("paste"), 1u);

    EXPECT_EQ(endCorvanta(), 0);
}

}  // namespace
}  // namespace corvanta

namespace corvanta {
namespace {

TEST_F(PasteSystemTest, CtrlEEditsATextClipAndOkKeepsTheChange) {
    writeStore([&](ClipStore& store, StoreEnv& env) {
        store.activeList(TextPage).append(
            "Text", TTextClipItem::CreateFromBlock(env, std::string("first draft") + '\0', "notes",
                                                   "editor", 739000.5, 0));
    });
    startApp();
    startCorvanta();
    // The newest clip is selected when the window comes up: Ctrl+E opens it in the editor.
    xdotool({"key", "ctrl+e"});
    constexpr const char* kEditorCaption = "Originally from editor notes";
    ASSERT_TRUE(waitFor([&] { return focused(kEditorCaption); })) << "no editor";
    const std::string editor = *visibleWindow(kEditorCaption);
    xdotool({"key", "ctrl+End"});
    xdotool({"type", ", revised"});
    // The OK button of the toolbar (25 by 25 at 349,5).
    xdotool({"mousemove", "--window", editor, "361", "17"});
    xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([&] { return !shown(kEditorCaption); }));

    auto stored = [&] {
        testing::TestEnv t;
        t.env.dataDir = programFile("clipdata");
        ClipStore store;
        store.makeDefault();
        const std::string index = readFile(programFile("clipdata/corvanta.dta"));
        readIndex(t.env, Bytes(index.begin(), index.end()), store);
        const std::string journal = readFile(programFile("clipdata/") + kJournalFileName);
        replayJournal(t.env, Bytes(journal.begin(), journal.end()), store);
        const TClipStringList& list = store.activeList(TextPage);
        if (list.size() == 0)
            return std::string();
        auto& item = static_cast<TTextClipItem&>(list.item(0));
        return std::string(item.GetText().c_str()) + (item.Modified == 1 ? " (modified)" : "");
    };
    // The change is in the journal at once, before any save of the index.
    EXPECT_TRUE(waitFor([&] { return stored() == "first draft, revised (modified)"; })) << stored();
    EXPECT_EQ(endCorvanta(), 0);
}

}  // namespace
}  // namespace corvanta
