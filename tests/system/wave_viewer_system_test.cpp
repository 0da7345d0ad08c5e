// The wave viewer in the running program: with corvwave.so beside the program and registered
// in [Extensions Default], holding the right mouse button on a wave clip of the Others page
// plays it through ALSA's default device (routed to a file by ~/.asoundrc of the test home),
// and releasing the button stops the sound.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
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
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr int kRowHeight = 16;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Ten seconds of 16-bit mono at 8000 frames a second.
Bytes longWave() {
    const std::uint32_t dataBytes = 8000 * 10 * 2;
    Bytes b = {'R', 'I', 'F', 'F'};
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 8000);
    put32(b, 16000);
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, dataBytes);
    for (std::uint32_t i = 0; i < dataBytes / 2; ++i)
        put16(b, (i * 97u) & 0xFFFF);
    return b;
}

class WaveViewerSystemTest : public programtest::ProgramTest {
protected:
    WaveViewerSystemTest() {
        fs::create_directory(dataDir());
        writeFile(programFile("corvanta.ini"),
                  "[General]\nDayTips=0\n[Extensions Default]\nRiff Wave Format=corvwave.so\n");
        fs::copy_file(CORVWAVE_LIBRARY, programFile("corvwave.so"));
        writeFile(dir.file("home/.asoundrc"),
                  "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + output() +
                      "\"\n  format \"raw\"\n}\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~WaveViewerSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    std::string output() const { return dir.file("out.raw"); }
    long long outputSize() const {
        struct stat st {};
        return stat(output().c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

    unsigned long mainWindow() const {
        const std::optional<std::string> id = visibleWindow(kMainCaption);
        return id ? std::stoul(*id) : 0;
    }

    void startCorvanta() {
        corvanta_ = ProgramTest::startCorvanta();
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
    }

    // The column x of the main window, top to bottom, as (red, green, blue) of each pixel.
    std::vector<unsigned long> column(int x) const {
        std::vector<unsigned long> pixels;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy_, mainWindow(), &a) || x >= a.width)
            return pixels;
        XImage* image = XGetImage(dpy_, mainWindow(), x, 0, 1, static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < a.height; ++y)
            pixels.push_back(XGetPixel(image, 0, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // The middle of the first row of the Others page's list, at its column x: the outline's
    // selected node (in the selection colour) starts at the height of the list's header, and
    // the list's white rows begin below that header.
    std::optional<int> firstRowMiddle(int outlineX, int x) const {
        const std::vector<unsigned long> outline = column(outlineX);
        std::size_t y = 0;
        while (y < outline.size() &&
               static_cast<int>(outline[y] & 0xFF) - static_cast<int>(outline[y] >> 16) <= 60)
            ++y;
        const std::vector<unsigned long> list = column(x);
        while (y < list.size() && list[y] != 0xFFFFFF)
            ++y;
        if (y >= list.size())
            return std::nullopt;
        return static_cast<int>(y) + kRowHeight / 2;
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
};

TEST_F(WaveViewerSystemTest, HoldingTheRightButtonOnAWaveClipPlaysItAndReleasingStopsIt) {
    const Bytes wave = longWave();
    writeStore([&](ClipStore& store, StoreEnv& env) {
        testing::FakeClipboard clipboard;
        clipboard.offer({{12, wave}});
        store.activeList(OthersPage)
            .append("General",
                    TGeneralClipItem::CreateFromClipboard(env, clipboard, 12, "Riff Wave Format",
                                                          "Sounds", "xclip", 739000.5, 0));
    });
    startCorvanta();
    xdotool({"key", "alt+o"});  // the Others page

    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(dpy_, mainWindow(), &a));
    const int listX = a.width - 40;
    std::optional<int> row;
    ASSERT_TRUE(waitFor([&] { return (row = firstRowMiddle(20, listX)).has_value(); }))
        << "the Others page's list was not found";
    xdotool({"mousemove", "--window", std::to_string(mainWindow()), std::to_string(listX),
             std::to_string(*row)});
    xdotool({"mousedown", "3"});
    EXPECT_TRUE(waitFor([&] { return outputSize() > 0; })) << "the sound did not start";
    xdotool({"mouseup", "3"});
    // The release reaches the program after the sound started: the file stops growing once
    // the viewer's DONE has returned, long before the ten seconds are over.
    long long last = -1;
    EXPECT_TRUE(waitFor([&] {
        const long long now = outputSize();
        const bool still = now == last;
        last = now;
        std::this_thread::sleep_for(200ms);
        return still;
    })) << "the sound did not stop";
    EXPECT_LT(outputSize(), static_cast<long long>(wave.size()) / 2);
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
}

}  // namespace
}  // namespace corvanta
