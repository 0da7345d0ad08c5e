// The capture engine: which clipboard changes are captured, the repeat test, profiles and
// priorities, format indexes, Active List limits, multi-capture mode, the recorded source and
// the refresh of the views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell/capture_engine.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/png_bytes.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::FakeDesktop;
using testing::FakeFormat;
using testing::pngHeader;
using testing::TestEnv;

constexpr std::uint8_t kAuto = 0, kManual = 1, kNever = 2;
constexpr std::uint32_t kOemText = 7, kLocale = 16;

class RecordingViews : public CaptureViews {
public:
    void repaintMetafileGrid() override { calls.push_back("metafile"); }
    void repaintBitmapGrid() override { calls.push_back("bitmap"); }
    void fillTextList() override { calls.push_back("text"); }
    void rebuildFormatCombo() override { calls.push_back("general"); }
    void showCaptureStatus(const std::string& line) override { statusLines.push_back(line); }
    std::vector<std::string> calls;
    std::vector<std::string> statusLines;
};

// A clipboard text block: the characters and their terminating zero.
Bytes text(const std::string& s) {
    Bytes b = bytesOf(s);
    b.push_back(0);
    return b;
}

const Bytes kSmallBitmap = pngHeader(2, 2, 8, 2);  // RGB, 8 bits per sample
const Bytes kMetafile = bytesOf("placeable metafile bytes");

std::unique_ptr<TAppProfile> profile(std::string name, std::vector<TClipBoardFormat> formats) {
    auto p = std::make_unique<TAppProfile>(std::move(name));
    p->Formats = std::move(formats);
    return p;
}

// Everything a capture engine works with, over a temporary data folder.
struct CaptureHarness {
    CaptureHarness() {
        store.makeDefault();
        html = clip.registerFormat("HTML Format");
        desktop.activate(11, "Untitled - Notepad", "notepad");
    }

    // Replaces every profile by these.
    void useProfiles(std::vector<std::unique_ptr<TAppProfile>> list) {
        profiles.Profiles = std::move(list);
    }

    // Another program puts these formats on the clipboard.
    void copy(std::vector<FakeFormat> formats, bool secret = false) {
        clip.offer(std::move(formats), secret);
        engine.clipboardChanged(false);
    }
    void copyText(const std::string& s) { copy({{kFormatText, text(s)}}); }

    std::set<std::string> dataFiles() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(t.dir.path()))
            names.insert(e.path().string());
        return names;
    }

    TClipStringList& list(int page) { return store.activeList(page); }
    TTextClipItem& textAt(std::size_t i) {
        return dynamic_cast<TTextClipItem&>(list(TextPage).item(i));
    }
    std::string textOf(std::size_t i) { return textAt(i).GetText().c_str(); }
    std::vector<std::string> texts() {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < list(TextPage).size(); ++i)
            all.push_back(textOf(i));
        return all;
    }

    TestEnv t;
    ClipStore store;
    TAppList profiles = defaultProfiles();
    ShellState state;
    Settings settings;
    FakeClipboard clip;
    FakeDesktop desktop;
    RecordingViews views;
    std::function<void()> onPump = [] {};
    int pumps = 0;
    CaptureEngine engine{t.env, store, profiles, state, settings, clip, desktop, views, [this] {
                             ++pumps;
                             onPump();
                         }};
    std::uint32_t html = 0;
};

class CaptureFixture : public ::testing::Test, public CaptureHarness {};

class CaptureRepeat : public CaptureFixture {};
class CaptureFormats : public CaptureFixture {};
class CaptureLimits : public CaptureFixture {};
class CaptureMultiCapture : public CaptureFixture {};
class CaptureNotice : public CaptureFixture {};
class CaptureSource : public CaptureFixture {};
class CaptureRefresh : public CaptureFixture {};

TEST_F(CaptureRepeat, OnlyARepeatOfTheNewestTextIsSkipped) {
    struct Case {
        const char* what;
        std::vector<Bytes> copies;
        std::vector<std::string> stored;  // newest first
    };
    const Case cases[] = {
        {"A, A", {text("A"), text("A")}, {"A"}},
        {"A, B, A", {text("A"), text("B"), text("A")}, {"A", "B", "A"}},
        {"the comparison is case-sensitive", {text("a"), text("A")}, {"A", "a"}},
        {"bytes after the terminator do not count",
         {bytesOf(std::string("A\0x", 3)), bytesOf(std::string("A\0y", 3))},
         {"A"}},
        {"a block without terminator is no repeat", {text("A"), bytesOf("A")}, {"A", "A"}},
    };
    for (const Case& c : cases) {
        CaptureHarness fresh;
        for (const Bytes& b : c.copies)
            fresh.copy({{kFormatText, b}});
        EXPECT_EQ(fresh.texts(), c.stored) << c.what;
    }
}

TEST_F(CaptureRepeat, RepeatFromAnotherProgramCapturesNothingAndKeepsTheSource) {
    copyText("same");
    desktop.activate(12, "Paint", "paint");
    views.calls.clear();
    copy({{kFormatBitmap, kSmallBitmap}, {kFormatText, text("same")}});

    EXPECT_EQ(list(TextPage).size(), 1u);
    EXPECT_TRUE(list(BitmapsPage).empty());
    EXPECT_EQ(state.SourceCaption, "Untitled - Notepad");
    EXPECT_EQ(state.SourceProgram, "notepad");
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(CaptureRepeat, TextsOf32760BytesOrMoreAreCapturedAgain) {
    struct Case {
        std::size_t blockSize;  // characters and the terminating zero
        std::size_t stored;
    };
    for (const Case& c : {Case{32759, 1}, Case{32760, 2}}) {
        CaptureHarness fresh;
        const std::string s(c.blockSize - 1, 'x');
        fresh.copyText(s);
        fresh.copyText(s);
        EXPECT_EQ(fresh.list(TextPage).size(), c.stored) << c.blockSize;
    }
}

TEST_F(CaptureRepeat, NewestTextWhoseFileIsGoneIsNoRepeat) {
    const std::string big(2000, 'b');
    copyText(big);
    ASSERT_TRUE(textAt(0).FileName);
    std::filesystem::remove(*textAt(0).FileName);

    copyText(big);
    ASSERT_EQ(list(TextPage).size(), 2u);
    EXPECT_EQ(textOf(0), big);
}

TEST_F(CaptureFormats, OtherTextFormatsNeedTheirOwnProfileEntry) {
    const std::vector<FakeFormat> content = {
        {kFormatText, text("hello")}, {kOemText, text("hello")}, {kLocale, bytesOf("\x09\x04")}};
    copy(content);
    ASSERT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(textAt(0).FormatIndex, 0);
    EXPECT_TRUE(list(OthersPage).empty());

    profiles.FindProfile("")->Formats.emplace_back("OEM Text", kAuto, 32, false);
    list(TextPage).trimTo(0);  // so that the same text is no repeat
    t.clock.set(739100.25);
    copy(content);
    ASSERT_EQ(list(TextPage).size(), 1u);
    ASSERT_EQ(list(OthersPage).size(), 1u);
    auto& oem = dynamic_cast<TGeneralClipItem&>(list(OthersPage).item(0));
    EXPECT_EQ(*oem.FormatName, "OEM Text");
    EXPECT_EQ(oem.FormatIndex, 1);
    EXPECT_EQ(textAt(0).FormatIndex, 0);
    EXPECT_EQ(oem.CaptureTime, 739100.25);
    EXPECT_EQ(textAt(0).CaptureTime, 739100.25);
}

TEST_F(CaptureFormats, APriorityFormatEndsThePass) {
    std::vector<std::unique_ptr<TAppProfile>> list1;
    list1.push_back(
        profile("<DEFAULT>", {{"Bitmap", kAuto, 256, false}, {"Text", kAuto, 32, true}}));
    useProfiles(std::move(list1));
    struct Case {
        const char* what;
        std::vector<FakeFormat> content;
        int bitmapIndex;  // -1: no bitmap item
        int textIndex;
    };
    const Case cases[] = {
        {"Bitmap then Text", {{kFormatBitmap, kSmallBitmap}, {kFormatText, text("t1")}}, 0, 1},
        {"Text then Bitmap", {{kFormatText, text("t2")}, {kFormatBitmap, kSmallBitmap}}, -1, 0},
    };
    for (const Case& c : cases) {
        list(TextPage).trimTo(0);
        list(BitmapsPage).trimTo(0);
        copy(c.content);
        ASSERT_EQ(list(TextPage).size(), 1u) << c.what;
        EXPECT_EQ(textAt(0).FormatIndex, c.textIndex) << c.what;
        if (c.bitmapIndex < 0) {
            EXPECT_TRUE(list(BitmapsPage).empty()) << c.what;
        } else {
            ASSERT_EQ(list(BitmapsPage).size(), 1u) << c.what;
            EXPECT_EQ(list(BitmapsPage).item(0).FormatIndex, c.bitmapIndex) << c.what;
        }
    }
}

TEST_F(CaptureFormats, FormatsTheProfileDoesNotListAreNeverCapturedAlsoManually) {
    profiles.FindProfile("")->Formats.emplace_back("Riff Wave Format", kNever, 1024, false);
    const std::vector<FakeFormat> content = {
        {html, bytesOf("<b>x</b>")}, {12, bytesOf("RIFF")}, {kFormatText, text("x")}};
    copy(content);
    engine.manualCapture();
    EXPECT_EQ(list(TextPage).size(), 2u);
    EXPECT_TRUE(list(OthersPage).empty());
}

TEST_F(CaptureFormats, ManualCaptureTakesManualAndAutoFormatsWhateverTheirSize) {
    std::vector<std::unique_ptr<TAppProfile>> set;
    set.push_back(profile("<DEFAULT>", {{"Text", kAuto, 1, false},
                                        {"Bitmap", kAuto, 1, false},
                                        {"HTML Format", kManual, 1, false}}));
    // Not used: a manual capture right after start has no source program.
    set.push_back(profile("notepad", {}));
    useProfiles(std::move(set));
    clip.offer({{kFormatText, text(std::string(5000, 't'))},
                {kFormatBitmap, pngHeader(10000, 10000, 8, 2)},
                {html, Bytes(5000, 'h')}});

    engine.manualCapture();
    ASSERT_EQ(list(TextPage).size(), 1u);
    ASSERT_EQ(list(BitmapsPage).size(), 1u);
    ASSERT_EQ(list(OthersPage).size(), 1u);
    EXPECT_EQ(desktop.queries, 0);
    EXPECT_EQ(state.SourceProgram, "");
    EXPECT_EQ(state.SourceCaption, "");
    for (int page : {TextPage, BitmapsPage, OthersPage}) {
        EXPECT_EQ(*list(page).item(0).ProgramName, "") << page;
        EXPECT_EQ(*list(page).item(0).WindowCaption, "") << page;
    }
    EXPECT_EQ(list(TextPage).item(0).FormatIndex, 0);
    EXPECT_EQ(list(BitmapsPage).item(0).FormatIndex, 1);
    EXPECT_EQ(list(OthersPage).item(0).FormatIndex, 2);

    // The same content copied automatically exceeds every limit.
    profiles.Profiles.pop_back();
    list(TextPage).trimTo(0);
    engine.clipboardChanged(false);
    EXPECT_TRUE(list(TextPage).empty());
    EXPECT_EQ(list(BitmapsPage).size(), 1u);
    EXPECT_EQ(list(OthersPage).size(), 1u);
}

TEST_F(CaptureFormats, ManualCaptureKeepsTheSourceOfTheLastAutomaticCapture) {
    copyText("first");
    desktop.activate(12, "Terminal", "xterm");
    clip.offer({{kFormatText, text("second")}});
    engine.manualCapture();
    EXPECT_EQ(state.SourceProgram, "notepad");
    EXPECT_EQ(*textAt(0).ProgramName, "notepad");
}

TEST_F(CaptureFormats, OneItemPerKindEvenWhenAnotherFormatCarriesItsName) {
    // Formats registered under the names of the standard ones, as another program may offer.
    const std::uint32_t alsoText = clip.registerFormat("Text");
    const std::uint32_t alsoBitmap = clip.registerFormat("Bitmap");
    const std::uint32_t alsoMetafile = clip.registerFormat("Metafile");
    std::vector<std::unique_ptr<TAppProfile>> set;
    set.push_back(profile("<DEFAULT>", {{"Text", kAuto, 32, false},
                                        {"Bitmap", kAuto, 256, false},
                                        {"Metafile", kAuto, 256, false}}));
    useProfiles(std::move(set));
    copy({{kFormatText, text("t")},
          {alsoText, text("other t")},
          {kFormatBitmap, kSmallBitmap},
          {alsoBitmap, kSmallBitmap},
          {kFormatMetafile, kMetafile},
          {alsoMetafile, kMetafile}});
    EXPECT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(list(BitmapsPage).size(), 1u);
    EXPECT_EQ(list(MetafilesPage).size(), 1u);
    EXPECT_EQ(views.calls, (std::vector<std::string>{"metafile", "bitmap", "text"}));
}

TEST_F(CaptureFormats, FailedCreationDoesNotUseUpAFormatIndex) {
    profiles.FindProfile("")->Formats.emplace_back("HTML Format", kAuto, 32, false);
    struct Case {
        const char* what;
        std::optional<Bytes> textData;
        bool manual;
    };
    const Case cases[] = {
        {"an empty text block", Bytes{}, false},
        {"text data that cannot be read", std::nullopt, true},
    };
    for (const Case& c : cases) {
        list(OthersPage).trimTo(0);
        views.calls.clear();
        clip.offer({{kFormatText, c.textData}, {html, bytesOf("<i>")}});
        c.manual ? engine.manualCapture() : engine.clipboardChanged(false);
        EXPECT_TRUE(list(TextPage).empty()) << c.what;
        ASSERT_EQ(list(OthersPage).size(), 1u) << c.what;
        EXPECT_EQ(list(OthersPage).item(0).FormatIndex, 0) << c.what;
        // The text page had a capture attempt and is refreshed all the same.
        EXPECT_EQ(views.calls, (std::vector<std::string>{"text", "general"})) << c.what;
    }
}

TEST_F(CaptureFormats, NoProfileAtAllCapturesNothing) {
    useProfiles({});
    copyText("x");
    EXPECT_TRUE(list(TextPage).empty());
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(CaptureFormats, AClipboardThatCannotBeEnumeratedEndsThePassQuietly) {
    clip.offer({{kFormatText, text("x")}});
    clip.failFormats = true;
    EXPECT_NO_THROW(engine.clipboardChanged(false));
    EXPECT_NO_THROW(engine.manualCapture());
    EXPECT_TRUE(list(TextPage).empty());
    EXPECT_FALSE(clip.isOpen());
}

TEST_F(CaptureLimits, FullTextListKeepsItsSizeAndLosesTheOldestFile) {
    for (char c = 'a'; c < 'a' + 25; ++c)
        copyText(std::string(1100, c));
    ASSERT_EQ(list(TextPage).size(), 25u);
    const std::string oldest = *textAt(24).FileName;
    const std::string secondOldest = *textAt(23).FileName;

    copyText("newest");
    ASSERT_EQ(list(TextPage).size(), 25u);
    EXPECT_EQ(textOf(0), "newest");
    EXPECT_EQ(textOf(24), std::string(1100, 'b'));
    EXPECT_FALSE(t.files.exists(oldest));
    EXPECT_TRUE(t.files.exists(secondOldest));
}

TEST_F(CaptureLimits, EachKindGoesOnTopOfItsPageUnderItsLabelWithinItsLimit) {
    profiles.FindProfile("")->Formats.emplace_back("HTML Format", kAuto, 32, false);
    settings.TextListLimit = 1;
    settings.BitmapListLimit = 1;
    settings.MetafileListLimit = 1;
    settings.OtherListLimit = 1;
    struct Case {
        int page;
        const char* label;
        std::function<std::vector<FakeFormat>(char)> content;
    };
    const Case cases[] = {
        {TextPage, "Text",
         [](char c) {
             return std::vector<FakeFormat>{{kFormatText, text(std::string(1100, c))}};
         }},
        {BitmapsPage, "BitMap",
         [](char) {
             return std::vector<FakeFormat>{{kFormatBitmap, kSmallBitmap}};
         }},
        {MetafilesPage, "MetaFile",
         [](char c) {
             return std::vector<FakeFormat>{
                 {kFormatMetafile, Bytes(300, static_cast<std::uint8_t>(c))}};
         }},
        {OthersPage, "General",
         [this](char c) {
             return std::vector<FakeFormat>{{html, Bytes(300, static_cast<std::uint8_t>(c))}};
         }},
    };
    for (const Case& c : cases) {
        state.IndexChanged = false;
        copy(c.content('1'));
        ASSERT_EQ(list(c.page).size(), 1u) << c.label;
        EXPECT_TRUE(state.IndexChanged) << c.label;
        const int first = list(c.page).item(0).ItemNumber;
        const std::set<std::string> before = dataFiles();

        copy(c.content('2'));
        ASSERT_EQ(list(c.page).size(), 1u) << c.label;
        EXPECT_EQ(list(c.page).label(0), c.label);
        EXPECT_NE(list(c.page).item(0).ItemNumber, first) << c.label;
        // The discarded item's file went, the new item's file came.
        const std::set<std::string> after = dataFiles();
        std::vector<std::string> gone, came;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::back_inserter(gone));
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(came));
        EXPECT_EQ(gone.size(), 1u) << c.label;
        EXPECT_EQ(came.size(), 1u) << c.label;
    }
}

TEST_F(CaptureMultiCapture, TextsMergeIntoOneItemPicturesStaySeparate) {
    copyText("before");
    engine.startMultiCapture();
    EXPECT_TRUE(state.MultiCaptureOn);
    EXPECT_EQ(engine.mergedItem(), nullptr);

    copyText("one ");
    copy({{kFormatBitmap, kSmallBitmap}});
    state.IndexChanged = false;
    copyText("two ");
    EXPECT_TRUE(state.IndexChanged);
    copyText("three");

    ASSERT_EQ(list(TextPage).size(), 2u);
    EXPECT_EQ(engine.mergedItem(), &textAt(0));
    EXPECT_EQ(textOf(0), "one two three");
    EXPECT_EQ(*textAt(0).ProgramName, "Merged Item");
    EXPECT_EQ(*textAt(0).WindowCaption, "Auto");
    EXPECT_EQ(textOf(1), "before");
    EXPECT_EQ(list(BitmapsPage).size(), 1u);

    engine.endMultiCapture();
    EXPECT_FALSE(state.MultiCaptureOn);
    EXPECT_EQ(engine.mergedItem(), nullptr);
    copyText("after");
    ASSERT_EQ(list(TextPage).size(), 3u);
    EXPECT_EQ(textOf(0), "after");
    EXPECT_EQ(*textAt(0).ProgramName, "notepad");
    EXPECT_EQ(textOf(1), "one two three");
}

TEST_F(CaptureMultiCapture, MergedTextsLeaveNoFilesBehind) {
    engine.startMultiCapture();
    copyText(std::string(1100, 'a'));
    copyText(std::string(1100, 'b'));
    copyText(std::string(1100, 'c'));
    ASSERT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(textOf(0), std::string(1100, 'a') + std::string(1100, 'b') + std::string(1100, 'c'));
    EXPECT_EQ(dataFiles(), std::set<std::string>{*textAt(0).FileName});
}

TEST_F(CaptureMultiCapture, ATextLimitOfZeroStartsAFreshMergedItemEachTime) {
    settings.TextListLimit = 0;
    engine.startMultiCapture();
    for (const char* s : {"one", "two", "three"}) {
        copyText(s);
        EXPECT_TRUE(list(TextPage).empty()) << s;
        EXPECT_EQ(engine.mergedItem(), nullptr) << s;
    }
    settings.TextListLimit = 25;
    copyText("four");
    copyText("five");
    ASSERT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(textOf(0), "fourfive");
}

TEST_F(CaptureMultiCapture, AMergedItemTakenOutOfTheListIsNotTouchedAgain) {
    engine.startMultiCapture();
    copyText("first");
    list(TextPage).discardAt(0);

    copyText("second");
    ASSERT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(engine.mergedItem(), &textAt(0));
    EXPECT_EQ(textOf(0), "second");
}

TEST_F(CaptureMultiCapture, AMergedItemThatCannotBeReadHandsOverToTheNewText) {
    engine.startMultiCapture();
    copyText(std::string(2000, 'm'));
    std::filesystem::remove(*textAt(0).FileName);

    copyText("next");
    ASSERT_EQ(list(TextPage).size(), 2u);
    EXPECT_EQ(engine.mergedItem(), &textAt(0));
    copyText(" and more");
    ASSERT_EQ(list(TextPage).size(), 2u);
    EXPECT_EQ(textOf(0), "next and more");
}

TEST_F(CaptureNotice, OnlyChangesOfOtherProgramsAreCapturedAfterStartUp) {
    struct Case {
        const char* what;
        bool startupPending, suppressed, ownChange;
        bool captured;
    };
    const Case cases[] = {
        {"another program's change", false, false, false, true},
        {"before the first show has finished", true, false, false, false},
        {"while the program writes the clipboard", false, true, false, false},
        {"the program's own write, noticed later", false, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        state.StartupPending = c.startupPending;
        state.CaptureSuppressed = c.suppressed;
        const std::size_t before = list(TextPage).size();
        clip.offer({{kFormatText, text("change " + std::to_string(++n))}});
        engine.clipboardChanged(c.ownChange);
        EXPECT_EQ(list(TextPage).size(), before + (c.captured ? 1 : 0)) << c.what;
    }
}

TEST_F(CaptureNotice, SecretContentIsNeverCaptured) {
    profiles.FindProfile("")->Formats.emplace_back("HTML Format", kManual, 32, false);
    copy({{kFormatText, text("hunter2")}, {html, bytesOf("x")}}, true);
    engine.manualCapture();
    for (int page = 0; page < kPageCount; ++page)
        EXPECT_TRUE(list(page).empty()) << page;
    EXPECT_TRUE(views.calls.empty());
    EXPECT_EQ(desktop.queries, 0);
}

TEST_F(CaptureNotice, WaitsForARunningSaveAndCapturesOnceAfterIt) {
    state.SavingStore = true;
    onPump = [this] {
        EXPECT_TRUE(list(BitmapsPage).empty());
        // A second notice arriving meanwhile is left to the waiting one.
        engine.clipboardChanged(false);
        if (pumps == 3)
            state.SavingStore = false;
    };
    copy({{kFormatBitmap, kSmallBitmap}});
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(list(BitmapsPage).size(), 1u);

    copy({{kFormatBitmap, kSmallBitmap}});
    EXPECT_EQ(pumps, 3);  // no save running: no waiting
    EXPECT_EQ(list(BitmapsPage).size(), 2u);
}

TEST_F(CaptureSource, SourceIsTheActiveWindowCutOnACharacterBoundary) {
    struct Case {
        const char* what;
        std::optional<WindowInfo> window;
        std::string caption, program;
    };
    const std::string e = "\xc3\xa9";  // two bytes
    const Case cases[] = {
        {"a plain window", WindowInfo{5, "Report.txt - Editor", "gedit"}, "Report.txt - Editor",
         "gedit"},
        {"long names", WindowInfo{5, std::string(253, 'c') + e, std::string(300, 'p')},
         std::string(253, 'c'), std::string(254, 'p')},
        {"exactly 254 bytes", WindowInfo{5, std::string(252, 'c') + e, "x"},
         std::string(252, 'c') + e, "x"},
        {"no active window", std::nullopt, "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.window) {
            desktop.activate(c.window->id, c.window->caption, c.window->program);
        } else {
            desktop.deactivate();
        }
        copyText("text " + std::to_string(++n));
        EXPECT_EQ(state.SourceCaption, c.caption) << c.what;
        EXPECT_EQ(state.SourceProgram, c.program) << c.what;
        EXPECT_EQ(*textAt(0).WindowCaption, c.caption) << c.what;
        EXPECT_EQ(*textAt(0).ProgramName, c.program) << c.what;
    }
}

TEST_F(CaptureSource, TheSourceProgramsOwnProfileApplies) {
    std::vector<std::unique_ptr<TAppProfile>> set;
    set.push_back(profile("<DEFAULT>", {{"Text", kAuto, 32, false}}));
    set.push_back(profile("firefox", {{"HTML Format", kAuto, 32, false}}));
    useProfiles(std::move(set));
    const std::vector<FakeFormat> content = {{kFormatText, text("x")}, {html, bytesOf("<p>")}};

    desktop.activate(20, "Mozilla Firefox", "firefox");
    copy(content);
    EXPECT_TRUE(list(TextPage).empty());
    ASSERT_EQ(list(OthersPage).size(), 1u);
    EXPECT_EQ(*list(OthersPage).item(0).ProgramName, "firefox");

    desktop.activate(21, "Firefox", "Firefox");  // names are compared exactly
    copy(content);
    EXPECT_EQ(list(TextPage).size(), 1u);
    EXPECT_EQ(list(OthersPage).size(), 1u);
}

TEST_F(CaptureRefresh, ViewsOfTheAttemptedKindsInTheirFixedOrder) {
    std::vector<std::unique_ptr<TAppProfile>> set;
    set.push_back(profile("<DEFAULT>", {{"Text", kAuto, 32, false},
                                        {"Bitmap", kAuto, 256, false},
                                        {"Metafile", kAuto, 256, false},
                                        {"HTML Format", kAuto, 32, false}}));
    useProfiles(std::move(set));
    struct Case {
        const char* what;
        std::vector<FakeFormat> content;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"all four kinds, offered in another order",
         {{html, bytesOf("<p>")},
          {kFormatText, text("t")},
          {kFormatBitmap, kSmallBitmap},
          {kFormatMetafile, kMetafile}},
         {"metafile", "bitmap", "text", "general"}},
        {"text only", {{kFormatText, text("u")}}, {"text"}},
        {"bitmap and a format nobody wants",
         {{kFormatBitmap, kSmallBitmap}, {12, bytesOf("RIFF")}},
         {"bitmap"}},
        {"nothing wanted", {{12, bytesOf("RIFF")}}, {}},
    };
    for (const Case& c : cases) {
        views.calls.clear();
        copy(c.content);
        EXPECT_EQ(views.calls, c.calls) << c.what;
    }
    EXPECT_EQ(clip.closedReads, 0);
    EXPECT_FALSE(clip.isOpen());
}

TEST_F(CaptureRefresh, AllFormatsOfAPassShareOneCaptureTimeInOfferedOrder) {
    profiles.FindProfile("")->Formats.emplace_back("HTML Format", kAuto, 32, false);
    t.clock.set(739222.75);
    copy({{kFormatMetafile, kMetafile},
          {html, bytesOf("<p>")},
          {kFormatText, text("t")},
          {kFormatBitmap, kSmallBitmap}});
    const int pages[] = {MetafilesPage, OthersPage, TextPage, BitmapsPage};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(list(pages[i]).size(), 1u) << i;
        EXPECT_EQ(list(pages[i]).item(0).FormatIndex, i);
        EXPECT_EQ(list(pages[i]).item(0).CaptureTime, 739222.75);
    }
}

}  // namespace
}  // namespace corvanta
