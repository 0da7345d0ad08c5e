// Drag and drop in the built program, driven with the mouse through xdotool on a private
// Xvfb with openbox: a clip dragged from the Text page's Active List onto a category node is
// in that category of the index written at SIGTERM, with its item file; and after a kill
// that leaves no index written, the journal brings the move back with the file kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr int kRowHeight = 16;

class DragDropSystemTest : public programtest::ProgramTest {
protected:
    DragDropSystemTest() {
        fs::create_directory(dataDir());
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~DragDropSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    // The Active List holds a long text (in its item file) above a short one; a category
    // "Work" follows it.
    void writeStore() {
        ProgramTest::writeStore([this](ClipStore& store, StoreEnv& env) {
            store.addCategory("Work");
            auto moved =
                TTextClipItem::CreateFromBlock(env, kMovedText + '\0', "x", "editor", 739000.75, 0);
            movedFile_ = fs::path(moved->FileName.value_or("")).filename().string();
            movedNumber_ = moved->ItemNumber;
            store.activeList(TextPage).append("Text", std::move(moved));
            store.activeList(TextPage).append(
                "Text", TTextClipItem::CreateFromBlock(env, std::string("stays\0", 6), "x",
                                                       "editor", 739000.5, 0));
        });
    }

    unsigned long mainWindow() const {
        const std::optional<std::string> id = visibleWindow(kMainCaption);
        return id ? std::stoul(*id) : 0;
    }
    bool focused() const {
        const unsigned long w = mainWindow();
        return w && x11test::inputFocusWithin(dpy_, w);
    }

    // Starts the program and calls its window up (Ctrl+0 until it has the focus).
    void startCorvanta() {
        corvanta_ = ProgramTest::startCorvanta();
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            xdotool({"key", "ctrl+0"});
            up = waitFor([&] { return focused(); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
    }

    // The top of the selected row of TextList (the newest clip is selected when the window
    // comes up): the first row of the selection colour down a column of the list's pane.
    std::optional<int> selectedRowTop(int x) const {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy_, mainWindow(), &a) || x >= a.width)
            return std::nullopt;
        XImage* image = XGetImage(dpy_, mainWindow(), x, 0, 1, static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        std::optional<int> top;
        for (int y = 0; y < a.height && !top; ++y) {
            const unsigned long p = XGetPixel(image, 0, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            // The highlight is saturated; the window's greys and the list's white are not.
            if (b - r > 60)
                top = y;
        }
        XDestroyImage(image);
        return top;
    }

    // Drags with the left button from one point of the main window to another, in steps,
    // as a hand would.
    void drag(int x0, int y0, int x1, int y1) {
        const std::string w = std::to_string(mainWindow());
        auto moveTo = [&](int x, int y) {
            xdotool({"mousemove", "--window", w, std::to_string(x), std::to_string(y)});
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        };
        moveTo(x0, y0);
        xdotool({"mousedown", "1"});
        for (int step = 1; step <= 8; ++step)
            moveTo(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
        moveTo(x1, y1);
        xdotool({"mouseup", "1"});
    }

    // Drags the newest text onto the outline's second node, "Work".
    void dragNewestOntoWork() {
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(dpy_, mainWindow(), &a));
        // Inside the list's pane, right of the outline and the splitter.
        const int listX = a.width - 40;
        std::optional<int> top;
        ASSERT_TRUE(waitFor([&] { return (top = selectedRowTop(listX)).has_value(); }))
            << "no selected row found";
        // The outline's rows start at the height of the list's rows: node 2 is one row down.
        drag(listX, *top + kRowHeight / 2, 50, *top + kRowHeight + kRowHeight / 2);
    }

    const std::string kMovedText = "moved by the mouse " + std::string(1500, 'm');
    std::string movedFile_;
    std::int32_t movedNumber_ = 0;
    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
};

TEST_F(DragDropSystemTest, AClipDraggedOntoACategoryIsThereInTheIndexWrittenAtSigterm) {
    writeStore();
    startCorvanta();
    dragNewestOntoWork();
    // The move reaches the journal at once.
    ASSERT_TRUE(waitFor([&] {
        return fs::exists(dataDir() + "/corvanta.jnl") &&
               fs::file_size(dataDir() + "/corvanta.jnl") > 0;
    })) << "the drop was not journaled";
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);

    ClipStore store = readStore();
    ASSERT_EQ(store.page(TextPage).count(), 2);
    const TClipStringList& active = store.activeList(TextPage);
    const TClipStringList& work = store.page(TextPage).node(2).list;
    ASSERT_EQ(active.size(), 1u);
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work.item(0).ItemNumber, movedNumber_);
    EXPECT_EQ(active.item(0).CaptureTime, 739000.5);
    EXPECT_TRUE(fs::exists(dataDir() + "/" + movedFile_));
}

TEST_F(DragDropSystemTest, AMoveSurvivesAKillWithItsItemFile) {
    writeStore();
    startCorvanta();
    dragNewestOntoWork();
    ASSERT_TRUE(waitFor([&] {
        return fs::exists(dataDir() + "/corvanta.jnl") &&
               fs::file_size(dataDir() + "/corvanta.jnl") > 0;
    })) << "the drop was not journaled";
    // No index is written: the next start replays the journal.
    ASSERT_NE(endWithSignal(*corvanta_, SIGKILL), 0);
    startCorvanta();
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);

    ClipStore store = readStore();
    const TClipStringList& work = store.page(TextPage).node(2).list;
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work.item(0).ItemNumber, movedNumber_);
    EXPECT_EQ(store.activeList(TextPage).size(), 1u);
    ASSERT_TRUE(fs::exists(dataDir() + "/" + movedFile_));
    EXPECT_EQ(readFile(dataDir() + "/" + movedFile_).substr(0, kMovedText.size()), kMovedText);
}

}  // namespace
}  // namespace corvanta
