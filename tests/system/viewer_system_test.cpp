// Plug-in viewers in the built program, on a private Xvfb with openbox, driven with xdotool:
// holding the right mouse button on a clip of the Others page hands the test viewer library
// (registered for the clip's program, found beside the program by its bare name) exactly the
// clip's bytes, format and program, and letting go ends it and unloads it; a registered
// library that does not load says so once the button is released.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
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
constexpr int kRowHeight = 16;

std::string hexOf(const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

class ViewerSystemTest : public programtest::ProgramTest {
protected:
    ViewerSystemTest() {
        fs::create_directory(dataDir());
        for (int i = 0; i < 600; ++i)
            data_ += static_cast<char>((i * 37 + 11) & 0xFF);
        fs::copy_file(CORVANTA_TEST_VIEWER, programFile("corvanta_test_viewer.so"));
        ProgramTest::writeStore([this](ClipStore& store, StoreEnv& env) {
            testing::FakeClipboard clip;
            const std::uint32_t format = clip.registerFormat("Private Ink");
            clip.offer({{format, Bytes(data_.begin(), data_.end())}});
            store.activeList(OthersPage)
                .append("Others",
                        TGeneralClipItem::CreateFromClipboard(env, clip, format, "Private Ink",
                                                              "Drawing", "inkapp", 739000.5, 0));
        });
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ViewerSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    void registerViewer(const std::string& value) {
        writeFile(programFile("corvanta.ini"),
                  "[General]\nDayTips=0\n[Extensions inkapp]\nPrivate Ink=" + value + "\n");
    }

    unsigned long mainWindow() const {
        const std::optional<std::string> id = visibleWindow(kMainCaption);
        return id ? std::stoul(*id) : 0;
    }
    // Starts the program, calls its window up and turns to the Others page.
    void startOnOthersPage() {
        corvanta_ = std::make_unique<Child>(std::vector<std::string>{program()}, [this] {
            std::vector<std::string> e = env();
            e.push_back("CORVANTA_TEST_VIEWER_LOG=" + log());
            return e;
        }());
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            xdotool({"key", "ctrl+0"});
            up = waitFor(
                [&] {
                    const unsigned long w = mainWindow();
                    return w && x11test::inputFocusWithin(dpy_, w);
                },
                std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
        xdotool({"key", "alt+o"});
        // Tab moves the focus along the page until it reaches the list, whose newest row it
        // selects.
        for (int press = 0; press < 8 && !rowTop_; ++press) {
            xdotool({"key", "Tab"});
            waitFor([&] { return (rowTop_ = selectedRowTop()).has_value(); },
                    std::chrono::milliseconds(500));
        }
        ASSERT_TRUE(rowTop_) << "no selected row on the Others page";
    }

    // The top of the selected row of the list: the first run of the selection colour down a
    // column at the window's right edge, right of the rows' texts.
    std::optional<int> selectedRowTop() const {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy_, mainWindow(), &a) || a.width < 8)
            return std::nullopt;
        XImage* image = XGetImage(dpy_, mainWindow(), a.width - 8, 0, 1,
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        // A row's height of the highlight, not the coloured bits of a toolbar glyph above.
        std::optional<int> top;
        int run = 0;
        for (int y = 0; y < a.height && !top; ++y) {
            const unsigned long p = XGetPixel(image, 0, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            run = b - r > 60 ? run + 1 : 0;
            if (run == kRowHeight - 4)
                top = y - run + 1;
        }
        XDestroyImage(image);
        return top;
    }

    void rightButton(const char* action) {
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(dpy_, mainWindow(), &a));
        xdotool({"mousemove", "--window", std::to_string(mainWindow()), std::to_string(a.width - 8),
                 std::to_string(*rowTop_ + kRowHeight / 2)});
        xdotool({action, "3"});
    }

    std::string log() const { return dir.file("viewer.log"); }
    std::string logText() const { return fs::exists(log()) ? readFile(log()) : std::string(); }

    std::string data_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
    std::optional<int> rowTop_;
};

TEST_F(ViewerSystemTest, HoldingTheButtonViewsTheClipsBytesAndLettingGoEndsTheViewer) {
    registerViewer("corvanta_test_viewer.so");
    startOnOthersPage();
    rightButton("mousedown");
    const std::string viewed =
        "load\nVIEW format=Private Ink program=inkapp size=600 data=" + hexOf(data_) + "\n";
    ASSERT_TRUE(waitFor([&] { return logText() == viewed; })) << logText();
    rightButton("mouseup");
    ASSERT_TRUE(waitFor([&] { return logText().find("unload") != std::string::npos; }))
        << logText();
    EXPECT_EQ(logText(), viewed + "DONE size=600 data=" + hexOf(data_) + "\nunload\n");
    EXPECT_FALSE(visibleWindow("Corvanta"));  // no box
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
}

TEST_F(ViewerSystemTest, AViewerThatDoesNotLoadSaysSoAfterTheRelease) {
    registerViewer("corvanta_test_viewer.so");
    startOnOthersPage();
    // Registered anew after the start: the settings file is read at each quick view.
    registerViewer("corvanta_missing_viewer.so");
    for (int hold = 0; hold < 2; ++hold) {
        SCOPED_TRACE(hold == 0 ? "first hold" : "second hold");
        rightButton("mousedown");
        // While the button is held the dump shows, and no box that would take the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(visibleWindow("Corvanta")) << "a box showed while the button was held";
        rightButton("mouseup");
        ASSERT_TRUE(waitForWindow("Corvanta")) << "no box after the release";
        xdotool({"key", "Return"});
        ASSERT_TRUE(waitFor([&] { return !visibleWindow("Corvanta"); }));
    }
    EXPECT_EQ(logText(), "");
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
}

}  // namespace
}  // namespace corvanta
