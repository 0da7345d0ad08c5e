// The item and category commands of the built program, driven with xdotool on a private
// Xvfb with openbox: Delete removes a clip of two formats from the index written at SIGTERM
// and its item files from the data folder; Add Category from the menu makes the category on
// all four pages, written at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/clip_store.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/le_bytes.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr double kClipTime = 739000.5;
constexpr double kOlderTime = 739000.25;

// A 2 by 2 bitmap of 24 bits a pixel: file header, info header, two rows of 8 bytes.
Bytes smallBitmap() {
    Bytes b = {'B', 'M'};
    testing::u32(b, 54 + 16);
    testing::u32(b, 0);
    testing::u32(b, 54);
    testing::u32(b, 40);
    testing::u32(b, 2);
    testing::u32(b, 2);
    testing::u16(b, 1);
    testing::u16(b, 24);
    testing::u32(b, 0);
    testing::u32(b, 16);
    testing::u32(b, 2835);
    testing::u32(b, 2835);
    testing::u32(b, 0);
    testing::u32(b, 0);
    for (int row = 0; row < 2; ++row) {
        const Bytes pixels = {0, 0, 255, 0, 255, 0, 0, 0};
        b.insert(b.end(), pixels.begin(), pixels.end());
    }
    return b;
}

class OperationsSystemTest : public programtest::ProgramTest {
protected:
    OperationsSystemTest() {
        fs::create_directory(dataDir());
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~OperationsSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    std::set<std::string> dataFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataDir()))
            names.insert(entry.path().filename().string());
        return names;
    }

    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }

    // Starts the program and calls its window up (Ctrl+0 until it has the focus).
    void startCorvanta() {
        corvanta_ = ProgramTest::startCorvanta();
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            xdotool({"key", "ctrl+0"});
            up = waitFor([&] { return focused(kMainCaption); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
};

TEST_F(OperationsSystemTest, DeleteRemovesBothFormatsOfTheClipFromTheIndexAndTheDataFolder) {
    const std::string deleted = "two formats " + std::string(1500, 'd');  // in an item file
    const std::string kept = "an older clip " + std::string(1500, 'k');
    std::string textFile, bitmapFile, keptFile;
    writeStore([&](ClipStore& store, StoreEnv& env) {
        auto text =
            TTextClipItem::CreateFromBlock(env, deleted + '\0', "x", "editor", kClipTime, 0);
        textFile = text->FileName.value_or("");
        store.activeList(TextPage).append("Text", std::move(text));
        auto older = TTextClipItem::CreateFromBlock(env, kept + '\0', "x", "editor", kOlderTime, 0);
        keptFile = older->FileName.value_or("");
        store.activeList(TextPage).append("Text", std::move(older));
        testing::FakeClipboard clip;
        clip.offer({{kFormatBitmap, smallBitmap()}});
        auto bitmap = TPictureClipItem::CreateFromClipboard(env, clip, "x", "editor", kClipTime, 1,
                                                            PictureKind::Bitmap);
        bitmapFile = fs::path(bitmap->FilePath().value_or("")).filename().string();
        store.activeList(BitmapsPage).append(std::move(bitmap));
    });
    ASSERT_FALSE(textFile.empty());
    ASSERT_FALSE(keptFile.empty());
    ASSERT_FALSE(bitmapFile.empty());
    const auto fileName = [](const std::string& path) {
        return fs::path(path).filename().string();
    };
    ASSERT_TRUE(dataFiles().count(fileName(textFile)));
    ASSERT_TRUE(dataFiles().count(bitmapFile));

    startCorvanta();
    // The newest clip is selected when the window comes up; Del deletes all its formats.
    xdotool({"key", "Delete"});
    ASSERT_TRUE(waitFor([&] {
        return !dataFiles().count(fileName(textFile)) && !dataFiles().count(bitmapFile);
    })) << "the item files of the deleted clip are still there";
    EXPECT_TRUE(dataFiles().count(fileName(keptFile)));
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);

    ClipStore store = readStore();
    const TClipStringList& texts = store.activeList(TextPage);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.item(0).CaptureTime, kOlderTime);
    EXPECT_EQ(store.activeList(BitmapsPage).size(), 0u);
    EXPECT_TRUE(dataFiles().count(fileName(keptFile)));
}

TEST_F(OperationsSystemTest, AddCategoryFromTheMenuIsWrittenAtOnceOnAllFourPages) {
    startCorvanta();
    xdotool({"key", "alt+c"});
    xdotool({"key", "a"});
    ASSERT_TRUE(waitFor([&] { return focused("Add New Category"); }))
        << "the Add New Category dialog did not come up";
    xdotool({"type", "Projects"});
    xdotool({"key", "Return"});
    // Written whole at once, before any save the timer or the end makes.
    const auto hasProjects = [&] {
        if (!fs::exists(indexFile()))
            return false;
        testing::TestEnv t;
        t.env.dataDir = dataDir();
        ClipStore store;
        const std::string bytes = readFile(indexFile());
        if (readIndex(t.env, Bytes(bytes.begin(), bytes.end()), store))
            return false;
        return store.page(TextPage).count() == 2 && store.page(TextPage).node(2).name == "Projects";
    };
    EXPECT_TRUE(waitFor(hasProjects)) << "the new category was not written at once";
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);

    ClipStore store = readStore();
    ASSERT_TRUE(store.shapesMatch());
    for (int page = 0; page < kPageCount; ++page) {
        ASSERT_EQ(store.page(page).count(), 2) << "page " << page;
        EXPECT_EQ(store.page(page).node(2).name, "Projects");
        EXPECT_EQ(store.page(page).node(2).level, 1);
    }
}

}  // namespace
}  // namespace corvanta
