// The tray icon on a real system tray (trayer) of a private Xvfb with openbox: the icon is
// embedded in the tray's panel and shows the program's icon, a click on it calls the window up
// with the program that was active before still the paste target, and without a tray the
// program runs as before. The main window carries the same icon in every size.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr const char* kAppTitle = "Paste target";
constexpr const char* kClipText = "trayclip";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

class TraySystemTest : public programtest::ProgramTest {
protected:
    TraySystemTest() {
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        // One stored text clip, the newest, which Enter pastes.
        fs::create_directory(programFile("clipdata"));
        testing::TestEnv t;
        t.env.dataDir = programFile("clipdata");
        ClipStore store;
        store.makeDefault();
        store.activeList(TextPage).append(
            "Text", TTextClipItem::CreateFromBlock(t.env, std::string(kClipText) + '\0', "x",
                                                   "editor", 739000.5, 0));
        const Bytes index = writeIndex(store);
        writeFile(programFile("clipdata/corvanta.dta"), std::string(index.begin(), index.end()));
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        // The windows looked at belong to other programs and may go away at any time.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~TraySystemTest() override {
        app_.reset();
        corvanta_.reset();
        tray_.reset();
        XCloseDisplay(dpy_);
    }

    // No session bus: the icon is the X11 tray protocol's, whatever the machine runs.
    std::vector<std::string> trayEnv() const {
        std::vector<std::string> e = env();
        e.push_back("XDG_CONFIG_HOME=" + dir.file("config"));
        e.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir.file("no-bus"));
        return e;
    }
    void startTray() {
        tray_ = std::make_unique<Child>(
            std::vector<std::string>{"trayer", "--edge", "top", "--widthtype", "request"},
            server.env());
        ASSERT_TRUE(waitFor([&] { return trayManagerRunning(); })) << "trayer did not start";
    }
    bool trayManagerRunning() {
        const Atom tray = XInternAtom(dpy_, "_NET_SYSTEM_TRAY_S0", False);
        return XGetSelectionOwner(dpy_, tray) != 0;
    }
    void startCorvanta() {
        corvanta_ = std::make_unique<Child>(std::vector<std::string>{program()}, trayEnv());
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
    }

    // Both parts of a window's WM_CLASS, in lower case; empty when it has none.
    std::vector<std::string> classOf(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(dpy_, w, &hint))
            return {};
        std::vector<std::string> parts;
        if (hint.res_name) {
            parts.push_back(lower(hint.res_name));
            XFree(hint.res_name);
        }
        if (hint.res_class) {
            parts.push_back(lower(hint.res_class));
            XFree(hint.res_class);
        }
        return parts;
    }
    bool hasClass(Window w, const std::string& name) {
        const std::vector<std::string> parts = classOf(w);
        return std::find(parts.begin(), parts.end(), name) != parts.end();
    }
    // Every window below from, depth first.
    void collect(Window from, std::vector<Window>& out) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, from, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            out.push_back(children[i]);
            collect(children[i], out);
        }
        if (children)
            XFree(children);
    }
    bool insideTray(Window w) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy_, w, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            if (parent == 0 || parent == root)
                return false;
            if (hasClass(parent, "trayer"))
                return true;
            w = parent;
        }
    }
    // The mapped window of class corvanta that the tray's panel holds.
    std::optional<Window> embeddedIcon() {
        std::vector<Window> all;
        collect(DefaultRootWindow(dpy_), all);
        for (Window w : all) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable &&
                hasClass(w, "corvanta") && insideTray(w))
                return w;
        }
        return std::nullopt;
    }

    void click(Window w, int button) {
        xdotool({"mousemove", "--window", std::to_string(w), "5", "5"});
        xdotool({"click", std::to_string(button)});
    }
    // A menu of the program is on the screen: a mapped override-redirect top-level window of
    // class corvanta that is not a tooltip.
    bool menuOpen() {
        const Atom type = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False);
        const Atom tooltip = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return false;
        bool open = false;
        for (unsigned i = 0; i < count && !open; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable ||
                !a.override_redirect || !hasClass(children[i], "corvanta"))
                continue;
            Atom actual = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* p = nullptr;
            open = true;
            if (XGetWindowProperty(dpy_, children[i], type, 0, 16, False, XA_ATOM, &actual, &format,
                                   &n, &after, &p) == Success &&
                p && format == 32) {
                const Atom* types = reinterpret_cast<const Atom*>(p);
                open = std::find(types, types + n, tooltip) == types + n;
            }
            if (p)
                XFree(p);
        }
        if (children)
            XFree(children);
        return open;
    }
    bool pointerGrabbedByAnother() {
        const int r = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, ButtonPressMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(dpy_, CurrentTime);
        XSync(dpy_, False);
        return r != GrabSuccess;
    }
    // The first window of class corvanta named name, mapped or not.
    std::optional<Window> windowNamed(const std::string& name) {
        std::vector<Window> all;
        collect(DefaultRootWindow(dpy_), all);
        for (Window w : all) {
            char* text = nullptr;
            if (!XFetchName(dpy_, w, &text) || !text)
                continue;
            const bool match = name == text;
            XFree(text);
            if (match && hasClass(w, "corvanta"))
                return w;
        }
        return std::nullopt;
    }
    // The images of a window's _NET_WM_ICON, as (size, ARGB pixels) in the property's order.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> windowIcons(Window w) {
        const Atom icon = XInternAtom(dpy_, "_NET_WM_ICON", False);
        Atom actual = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        std::vector<std::pair<int, std::vector<std::uint32_t>>> out;
        if (XGetWindowProperty(dpy_, w, icon, 0, 1 << 22, False, XA_CARDINAL, &actual, &format, &n,
                               &after, &p) != Success ||
            !p) {
            return out;
        }
        // Xlib hands 32-bit items over as longs.
        const long* v = reinterpret_cast<const long*>(p);
        for (unsigned long i = 0; format == 32 && i + 2 <= n;) {
            const unsigned long width = static_cast<unsigned long>(v[i]);
            const unsigned long height = static_cast<unsigned long>(v[i + 1]);
            i += 2;
            if (width != height || width * height > n - i)
                break;
            std::vector<std::uint32_t> pixels;
            for (unsigned long k = 0; k < width * height; ++k)
                pixels.push_back(static_cast<std::uint32_t>(v[i + k]));
            out.emplace_back(static_cast<int>(width), std::move(pixels));
            i += width * height;
        }
        XFree(p);
        return out;
    }
    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> tray_;
    std::unique_ptr<Child> corvanta_;
    std::unique_ptr<Child> app_;
};

TEST_F(TraySystemTest, IconIsEmbeddedAndAClickCallsTheWindowUpForTheActiveProgram) {
    startTray();
    startCorvanta();
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = embeddedIcon()).has_value(); }))
        << "no window of class corvanta in the tray's panel";
    EXPECT_FALSE(visibleWindow(kMainCaption)) << "the window is up before anyone called it";

    // The program the user works in.
    const std::string record = dir.file("record.txt");
    app_ = std::make_unique<Child>(
        std::vector<std::string>{CORVANTA_PASTE_TEST_WINDOW, kAppTitle, record}, env());
    ASSERT_TRUE(waitFor([&] {
        return readFile(record).find("ready\n") != std::string::npos && visibleWindow(kAppTitle);
    })) << "the test window did not come up";
    xdotool({"windowactivate", "--sync", *visibleWindow(kAppTitle)});

    click(*icon, 1);
    ASSERT_TRUE(waitFor([&] { return focused(kMainCaption); }))
        << "a click on the icon did not call the window up";
    // Enter pastes the newest clip into the program that was active before the click.
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitFor([&] {
        return readFile(record).find(std::string("text ") + kClipText + "\n") != std::string::npos;
    })) << readFile(record);
    EXPECT_TRUE(waitFor([&] { return !visibleWindow(kMainCaption); }));
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

TEST_F(TraySystemTest, TheEmbeddedIconShowsTheProgramsIcon) {
    startTray();
    startCorvanta();
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = embeddedIcon()).has_value(); }));
    // The icon's rounded square is blue (#2f6f8f to #1d4660), its clipboard cream (#f4efe2):
    // both are on the screen where the tray put the icon, once it is painted.
    auto shows = [&](auto&& wanted) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy_, *icon, &a) || a.width <= 0 || a.height <= 0)
            return false;
        XImage* image = XGetImage(dpy_, *icon, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool found = false;
        for (int y = 0; y < a.height && !found; ++y)
            for (int x = 0; x < a.width && !found; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                found =
                    wanted(static_cast<int>((pixel >> 16) & 0xff),
                           static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff));
            }
        XDestroyImage(image);
        return found;
    };
    EXPECT_TRUE(waitFor([&] {
        return shows([](int r, int g, int b) {
            return r >= 0x18 && r <= 0x34 && g >= 0x40 && g <= 0x74 && b >= 0x5a && b <= 0x94;
        });
    })) << "the icon's blue square is not in the tray";
    EXPECT_TRUE(waitFor([&] {
        return shows([](int r, int g, int b) { return r > 0xe8 && r > g && g > b && b > 0xd8; });
    })) << "the icon's clipboard is not in the tray";
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

TEST_F(TraySystemTest, TheMainWindowCarriesTheIconInEverySizeInstalled) {
    startCorvanta();
    const std::optional<Window> main = windowNamed(kMainCaption);
    ASSERT_TRUE(main) << "no main window";
    const auto icons = windowIcons(*main);
    std::vector<int> sizes;
    for (const auto& [size, pixels] : icons)
        sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    // Each is the installed PNG of its size, pixel for pixel.
    for (const auto& [size, pixels] : icons) {
        SCOPED_TRACE("size " + std::to_string(size));
        const QImage png = QImage(QString::fromStdString(std::string(CORVANTA_ICON_DIR) + "/" +
                                                         std::to_string(size) + "/corvanta.png"))
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(png.width(), size);
        ASSERT_EQ(png.height(), size);
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(png.constScanLine(y));
            for (int x = 0; x < size; ++x)
                differing += row[x] != pixels[static_cast<std::size_t>(y * size + x)];
        }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

TEST_F(TraySystemTest, MenuTurnsStartAtLoginOnAndOffAndExitEndsAsSigtermDoes) {
    startTray();
    startCorvanta();
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = embeddedIcon()).has_value(); }));
    const std::string entry = dir.file("config/autostart/corvanta.desktop");

    // Right click opens the menu: Show, Capture, (separator) Start at Login, (separator) Exit.
    auto choose = [&](int downs) {
        // The icon opens its menu only once it knows where the tray put it: the click is
        // repeated until the menu is there.
        ASSERT_TRUE(waitFor([&] {
            click(*icon, 3);
            return waitFor([&] { return menuOpen(); }, std::chrono::seconds(2));
        })) << "no menu opened";
        // Keys reach the menu once it holds the keyboard, which it takes with the pointer.
        ASSERT_TRUE(waitFor([&] { return pointerGrabbedByAnother(); })) << "the menu took no grab";
        for (int i = 0; i < downs; ++i)
            xdotool({"key", "Down"});
        xdotool({"key", "Return"});
        ASSERT_TRUE(waitFor([&] { return !menuOpen(); })) << "the menu stayed open";
    };
    choose(3);
    ASSERT_TRUE(waitFor([&] { return fs::exists(entry); })) << "Start at Login wrote no entry";
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("\nExec=" + program() + "\n"), std::string::npos) << text;
    EXPECT_EQ(run({"desktop-file-validate", entry}).status, 0);

    choose(3);
    EXPECT_TRUE(waitFor([&] { return !fs::exists(entry); })) << "Start at Login stayed on";

    // Exit: the store is written and the program ends with status 0, as at SIGTERM.
    fs::remove(programFile("clipdata/corvanta.dta"));
    choose(4);
    EXPECT_EQ(waitForExit(*corvanta_), 0);
    EXPECT_TRUE(fs::exists(programFile("clipdata/corvanta.dta")));
}

TEST_F(TraySystemTest, WithoutATrayTheProgramRunsAsBeforeAndTheIconComesWithALaterTray) {
    startCorvanta();
    // Ctrl+0 still calls the window up.
    ASSERT_TRUE(waitFor([&] {
        xdotool({"key", "ctrl+0"});
        return waitFor([&] { return focused(kMainCaption); }, std::chrono::seconds(2));
    })) << "Ctrl+0 never called the window up";
    EXPECT_FALSE(embeddedIcon());
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !visibleWindow(kMainCaption); }));

    // A tray that starts later (a panel started after the program at login) gets the icon.
    startTray();
    EXPECT_TRUE(waitFor([&] { return embeddedIcon().has_value(); }))
        << "the icon did not come when the tray did";
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

}  // namespace
}  // namespace corvanta
