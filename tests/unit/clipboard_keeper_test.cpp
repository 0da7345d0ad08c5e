// The clipboard outlives its owner: when the program that owns the clipboard leaves, the clip
// captured from its content goes back on the clipboard with all its formats, as the
// program's own write; nothing goes back for content that was refused or never captured, for
// the program's own offer, or with KeepClipboard off.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/fakes/fake_clipboard_reader.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboardReader;
using testing::FakeFormat;
using testing::ProgramHarness;

constexpr std::uint8_t kNever = 2;

Bytes text(const std::string& s) {
    Bytes b = bytesOf(s);
    b.push_back(0);
    return b;
}

struct KeeperTest : ::testing::Test {
    void start(const std::string& settings = "[General]\nDayTips=0\n") {
        if (!settings.empty()) {
            const std::string folder = *h.platform.facts.xdgDataHome + "/corvanta";
            std::filesystem::create_directories(folder);
            h.files.writeFile(folder + "/corvanta.ini", bytesOf(settings));
        }
        ASSERT_TRUE(h.start());
    }
    // The owner of the clipboard goes away: its content vanishes with it.
    void ownerLeaves() {
        h.clipboard.offer({});
        h.clipboard.sets.clear();
        h.program.clipboardOwnerLeft();
    }
    // What the program put on the clipboard since the owner left, as (format, bytes).
    std::vector<std::pair<std::uint32_t, Bytes>> offered() const { return h.clipboard.sets; }
    std::size_t clips() { return h.list(TextPage).size() + h.list(OthersPage).size(); }

    ProgramHarness h;
};

TEST_F(KeeperTest, TheCapturedTextGoesBackWhenItsOwnerLeaves) {
    start();
    h.copyText("kept");
    ASSERT_EQ(h.list(TextPage).size(), 1u);
    const TClipItem* clip = &h.list(TextPage).item(0);
    ownerLeaves();
    EXPECT_EQ(offered(),
              (std::vector<std::pair<std::uint32_t, Bytes>>{{kFormatText, text("kept")}}));
    // The notice of that write is the program's own: no new clip, and the clip stays put.
    h.program.clipboardChanged(true, true);
    EXPECT_EQ(h.list(TextPage).size(), 1u);
    EXPECT_EQ(&h.list(TextPage).item(0), clip);
}

TEST_F(KeeperTest, EveryFormatOfTheClipGoesBackInCaptureOrder) {
    start();
    const std::uint32_t html = h.clipboard.registerFormat("HTML Format");
    h.program.profiles().FindProfile("")->Formats.emplace_back("HTML Format", 0, 32, false);
    h.copy({{html, bytesOf("<b>x</b>")}, {kFormatText, text("x")}});
    ASSERT_EQ(clips(), 2u);
    ownerLeaves();
    EXPECT_EQ(offered(), (std::vector<std::pair<std::uint32_t, Bytes>>{{html, bytesOf("<b>x</b>")},
                                                                       {kFormatText, text("x")}}));
    EXPECT_EQ(clips(), 2u);
}

TEST_F(KeeperTest, ARepeatedCopyKeepsTheClipItRepeats) {
    start();
    h.copyText("again");
    h.copyText("again");  // another owner, the same text: the repeat test takes nothing
    ASSERT_EQ(h.list(TextPage).size(), 1u);
    ownerLeaves();
    EXPECT_EQ(offered(),
              (std::vector<std::pair<std::uint32_t, Bytes>>{{kFormatText, text("again")}}));
}

TEST_F(KeeperTest, TheNewestContentCountsNotAnOlderClip) {
    start();
    h.copyText("old");
    h.clock.set(739000.75);
    h.copyText("new");
    ownerLeaves();
    EXPECT_EQ(offered(),
              (std::vector<std::pair<std::uint32_t, Bytes>>{{kFormatText, text("new")}}));
}

struct NothingCase {
    const char* name;
    const char* settings;
    std::function<void(KeeperTest&)> before;  // what happens before the owner leaves
};

struct NothingGoesBack : KeeperTest, ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingGoesBack, AndTheClipboardStaysEmpty) {
    start(GetParam().settings);
    GetParam().before(*this);
    ownerLeaves();
    EXPECT_TRUE(offered().empty());
    EXPECT_TRUE(h.clipboard.content().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingGoesBack,
    ::testing::Values(NothingCase{"SecretContent", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("older clip");
                                      t.h.clipboard.offer({{kFormatText, text("password")}}, true);
                                      t.h.program.clipboardChanged(false);
                                  }},
                      NothingCase{"FormatTheProfileNeverTakes", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("older clip");
                                      for (TClipBoardFormat& f :
                                           t.h.program.profiles().FindProfile("")->Formats)
                                          if (f.Name == OptString("Text"))
                                              f.Mode = kNever;
                                      t.h.copyText("not taken");
                                  }},
                      NothingCase{"TextAboveTheSizeLimit", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("older clip");
                                      t.h.copyText(std::string(40000, 'x'));
                                  }},
                      NothingCase{"ContentThatCouldNotBeRead", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("older clip");
                                      t.h.copy({{kFormatText, std::nullopt}});
                                  }},
                      NothingCase{"TheProgramsOwnOffer", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("pasted");
                                      t.h.program.clipboardChanged(true, true);
                                  }},
                      NothingCase{"ClipDeletedSinceItsCapture", "",
                                  [](KeeperTest& t) {
                                      t.h.copyText("deleted");
                                      t.h.list(TextPage).discardAt(0);
                                  }},
                      NothingCase{"KeepClipboardOff", "[General]\nDayTips=0\nKeepClipboard=0\n",
                                  [](KeeperTest& t) { t.h.copyText("not kept"); }}),
    [](const ::testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

// Captures read through a reader: the owner may leave before its content's capture ends.
struct KeeperWithReader : KeeperTest {
    void start() {
        KeeperTest::start();
        h.program.useReader(&reader);
    }
    void copyText(const std::string& s) {
        h.clipboard.offer({{kFormatText, text(s)}});
        h.program.clipboardChanged(false);
    }
    void deliver(Clipboard& content) {
        h.program.captureFetched(takeSnapshot(content, reader.plans.back()));
    }
    FakeClipboardReader reader;
};

TEST_F(KeeperWithReader, AnOwnerThatLeavesDuringItsCaptureGetsItsClipBackAfterIt) {
    start();
    copyText("quick");
    testing::FakeClipboard readBeforeItLeft;
    readBeforeItLeft.offer({{kFormatText, text("quick")}});
    ownerLeaves();
    EXPECT_TRUE(offered().empty());
    deliver(readBeforeItLeft);
    ASSERT_EQ(h.list(TextPage).size(), 1u);
    EXPECT_EQ(offered(),
              (std::vector<std::pair<std::uint32_t, Bytes>>{{kFormatText, text("quick")}}));
}

// The repeat stores nothing, so the keeper learns the text from the snapshot the pass ran
// over: the clip it repeats goes back when the owner leaves.
TEST_F(KeeperWithReader, ARepeatedCopyKeepsTheClipItRepeats) {
    start();
    copyText("same");
    deliver(h.clipboard);
    copyText("same");
    deliver(h.clipboard);
    ASSERT_EQ(h.list(TextPage).size(), 1u);
    h.clipboard.sets.clear();
    ownerLeaves();
    EXPECT_EQ(offered(),
              (std::vector<std::pair<std::uint32_t, Bytes>>{{kFormatText, text("same")}}));
}

TEST_F(KeeperWithReader, ANewOwnerBeforeTheCaptureEndsCancelsTheOffer) {
    start();
    copyText("first");
    testing::FakeClipboard first;
    first.offer({{kFormatText, text("first")}});
    ownerLeaves();
    copyText("second");
    h.clipboard.sets.clear();
    deliver(first);  // the older fetch's snapshot: dropped
    EXPECT_TRUE(offered().empty());
}

TEST_F(KeeperWithReader, AContentReadAsNothingIsNotReplacedByAnOlderClip) {
    start();
    copyText("older");
    deliver(h.clipboard);
    copyText("gone too soon");
    ownerLeaves();
    deliver(h.clipboard);  // the owner was gone before it was read
    EXPECT_TRUE(offered().empty());
}

}  // namespace
}  // namespace corvanta
