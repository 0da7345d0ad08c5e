// Captures whose item cannot be written: each failed capture says why in the status line, the
// first of an episode (failures until an item file is written again) shows one error box,
// after the capture pass with the clipboard closed, never one box inside another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/text_clip_item.h"
#include "tests/fakes/png_bytes.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

using testing::FakeFormat;
using testing::ProgramHarness;

const std::string kBig(1500, 'b');  // a text that goes to an item file

FakeFormat bitmap() {
    return {kFormatBitmap, testing::pngHeader(2, 2, 8, 2)};
}

struct Report : ProgramHarness {
    Report() {
        boxes.whileOpen = [this](const auto&) { clipboardOpenAtBox.push_back(clipboard.isOpen()); };
    }
    void diskFull() { files.failWritesInto(dataDir()); }
    void diskFreed() { files.healWritesInto(dataDir()); }
    void copyBig(const std::string& tag) { copyText(tag + kBig); }
    std::size_t boxCount() const { return boxes.shown.size(); }

    std::vector<bool> clipboardOpenAtBox;
};

bool isCannotCreate(const std::string& text) {
    return text.rfind("Cannot create file ", 0) == 0 &&
           text.find("No space left on device") != std::string::npos;
}

TEST(CaptureProblem, OneBoxPerEpisodeAndOneStatusLinePerFailedCapture) {
    Report r;
    ASSERT_TRUE(r.start());
    r.diskFull();

    r.copyBig("first");
    EXPECT_EQ(r.boxCount(), 0u);  // not inside the capture pass
    ASSERT_EQ(r.views.statusLines.size(), 1u);
    EXPECT_TRUE(isCannotCreate(r.views.statusLines[0])) << r.views.statusLines[0];
    EXPECT_EQ(r.views.statusLines[0].find('\n'), std::string::npos);  // one line
    r.deliverPosted();
    ASSERT_EQ(r.boxCount(), 1u);
    EXPECT_TRUE(isCannotCreate(r.boxes.shown[0].text)) << r.boxes.shown[0].text;
    EXPECT_EQ(r.boxes.shown[0].type, MessageType::Error);
    EXPECT_EQ(r.clipboardOpenAtBox, std::vector<bool>{false});
    // The text is kept in memory.
    auto& kept = static_cast<TTextClipItem&>(r.list(TextPage).item(0));
    EXPECT_FALSE(kept.FileName.has_value());
    EXPECT_EQ(kept.GetText().c_str(), "first" + kBig);

    // Ten more failures, texts and pictures, and small texts that need no file between them.
    for (int n = 0; n < 10; ++n) {
        if (n % 2 == 0)
            r.copyBig("again " + std::to_string(n));
        else
            r.copy({bitmap()});
        r.copyText("small " + std::to_string(n));
        r.deliverPosted();
    }
    EXPECT_EQ(r.boxCount(), 1u);
    EXPECT_EQ(r.views.statusLines.size(), 11u);
    EXPECT_TRUE(r.list(BitmapsPage).empty());  // pictures are refused whole

    // An item file written again ends the episode and clears the line.
    r.diskFreed();
    r.copyBig("written");
    EXPECT_EQ(r.views.statusLines.back(), "");
    r.deliverPosted();
    EXPECT_EQ(r.boxCount(), 1u);

    r.diskFull();
    r.copy({bitmap()});
    r.deliverPosted();
    ASSERT_EQ(r.boxCount(), 2u);
    EXPECT_TRUE(isCannotCreate(r.boxes.shown[1].text));
    EXPECT_TRUE(isCannotCreate(r.views.statusLines.back()));
}

TEST(CaptureProblem, NoBoxOpensWhileTheEpisodesBoxIsOpen) {
    Report r;
    ASSERT_TRUE(r.start());
    r.diskFull();
    r.copyBig("first");
    // While the box is open another episode ends and begins: the open box stays the only one.
    r.boxes.whileOpen = [&r](const auto&) {
        r.diskFreed();
        r.copyBig("written");
        r.diskFull();
        r.copyBig("failed");
        r.deliverPosted();
    };
    r.deliverPosted();
    EXPECT_EQ(r.boxCount(), 1u);
    r.boxes.whileOpen = nullptr;
    // Once it is closed the next episode has its box again.
    r.diskFreed();
    r.copyBig("written again");
    r.diskFull();
    r.copyBig("failed again");
    r.deliverPosted();
    EXPECT_EQ(r.boxCount(), 2u);
}

TEST(CaptureProblem, AForeignProblemMessageShowsNothing) {
    Report r;
    ASSERT_TRUE(r.start());
    r.program.handleMessage(UM_CAPTUREPROBLEM, 0, 0);
    EXPECT_EQ(r.boxCount(), 0u);
}

}  // namespace
}  // namespace corvanta
