// Captures over fetched snapshots: what a capture asks to have fetched (per profile, automatic
// or manual), the snapshot of a clipboard, the read-only clipboard over it, and the capture
// engine with a reader: merged changes, abandoned fetches, the source at the change, limits
// held before the data is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/capture_engine.h"
#include "store/clipboard_snapshot.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_clipboard_reader.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::FakeClipboardReader;
using testing::FakeDesktop;
using testing::TestEnv;
using State = ClipboardSnapshot::State;

// The first three are the Mode values that a profile's format entry takes as its second member. A
// plan entry with kNoCap has no bound at all, which differs from a cap of 0.
constexpr std::uint8_t kAuto = 0, kManual = 1, kNever = 2;
constexpr std::size_t kNoCap = FetchPlan::kNoCap;
// Handed to planFetch as the repeat test's bound in bytes. In an automatic plan the cap for Text
// does not fall below it, whatever the profile says.
constexpr std::size_t kRepeat = 32760;

// The stored form of clipboard text has a closing zero, so sizes are one more than the characters:
// "hi" makes 3 bytes. Tests that compare against a cap or a bound rely on that extra byte.
Bytes text(const std::string& s) {
    Bytes b = bytesOf(s);
    b.push_back(0);
    return b;
}

// ---- what is fetched

struct PlanCase {
    const char* name;
    std::vector<TClipBoardFormat> formats;
    bool manual;
    // Order matters, as the test compares by index. Text comes first even when the profile does
    // not list it, followed by the profile's other formats.
    std::vector<FetchPlan::Cap> caps;  // in this order
};

class PlanFetch : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanFetch, FetchesWhatTheCaptureCanTakeUpToItsLimit) {
    const PlanCase& c = GetParam();
    TAppProfile profile(std::string("prog"));
    profile.Formats = c.formats;
    const FetchPlan plan = planFetch(&profile, c.manual, kRepeat);
    EXPECT_EQ(plan.manual, c.manual);
    // Has to be an ASSERT: the loop below indexes plan.caps by the expected count and would run
    // past the end of a shorter plan.
    ASSERT_EQ(plan.caps.size(), c.caps.size());
    for (std::size_t i = 0; i < c.caps.size(); ++i) {
        EXPECT_EQ(plan.caps[i].name, c.caps[i].name) << i;
        EXPECT_EQ(plan.caps[i].maxBytes, c.caps[i].maxBytes) << c.caps[i].name;
    }
}

// A bitmap's cap is not its plain limit in K. A limit of 256 gives 4 * 262144 + 1048576 = 2097152
// bytes, while a metafile with the same limit gets 262144.
const std::size_t kBitmap256K = 4 * 256 * 1024 + (1 << 20);

// Limits are in K, and an automatic cap for Text is the larger of limit and repeat bound: 32 gives
// 32768, which is above 32760, but 1 gives 1024, so 32760 is used. A limit below zero drops the
// format from the plan, while 0 keeps it with a cap of 0. The Text limit of 3000000 would be
// 3072000000 bytes, beyond a signed 32-bit number, and is expected to count as no limit that lets
// data in, which leaves Text its repeat bound. A manual plan ignores limits but still leaves out
// the formats marked never.
INSTANTIATE_TEST_SUITE_P(
    Profiles, PlanFetch,
    ::testing::Values(
        PlanCase{"DefaultSetAutomatic",
                 {{"Text", kAuto, 32, false},
                  {"Bitmap", kAuto, 256, false},
                  {"Metafile", kAuto, 256, false}},
                 false,
                 {{"Text", 32768}, {"Bitmap", kBitmap256K}, {"Metafile", 256 * 1024}}},
        // The repeat test needs texts below 32760 bytes whatever the limit.
        PlanCase{"SmallTextLimitStillReadsForTheRepeatTest",
                 {{"Text", kAuto, 1, false}},
                 false,
                 {{"Text", kRepeat}}},
        PlanCase{"TextNotListedStillReadForTheRepeatTest",
                 {{"Metafile", kAuto, 1, false}},
                 false,
                 {{"Text", kRepeat}, {"Metafile", 1024}}},
        PlanCase{"ManualAndNeverAreNotFetchedAutomatically",
                 {{"HTML Format", kManual, 999, false}, {"Locale", kNever, 999, false}},
                 false,
                 {{"Text", kRepeat}}},
        PlanCase{"NegativeLimitLetsNothingIn",
                 {{"Locale", kAuto, -1, false}, {"Text", kAuto, 3000000, false}},
                 false,
                 {{"Text", kRepeat}}},
        PlanCase{"ZeroLimitTakesOnlyEmptyData",
                 {{"Locale", kAuto, 0, false}},
                 false,
                 {{"Text", kRepeat}, {"Locale", 0}}},
        PlanCase{"TheLargestLimitOfANameCounts",
                 {{"Locale", kAuto, 1, false}, {"Locale", kAuto, 8, false}},
                 false,
                 {{"Text", kRepeat}, {"Locale", 8192}}},
        PlanCase{"ManualTakesAutoAndManualWhateverTheirSize",
                 {{"Text", kAuto, 1, false},
                  {"HTML Format", kManual, 1, false},
                  {"Locale", kNever, 999, false}},
                 true,
                 {{"Text", kNoCap}, {"HTML Format", kNoCap}}}),
    [](const ::testing::TestParamInfo<PlanCase>& i) { return std::string(i.param.name); });

// With a null profile nothing can be captured automatically, yet the repeat test still needs the
// text. capFor tells a format that is not planned (nullopt) from one planned with a cap of 0.
TEST(PlanFetchWithoutProfile, ReadsOnlyTheTextForTheRepeatTest) {
    const FetchPlan plan = planFetch(nullptr, false, kRepeat);
    ASSERT_EQ(plan.caps.size(), 1u);
    EXPECT_EQ(plan.capFor("Text"), std::optional<std::size_t>(kRepeat));
    EXPECT_EQ(plan.capFor("Bitmap"), std::nullopt);
}

// ---- the snapshot

TEST(TakeSnapshot, ReadsThePlannedFormatsUpToTheirCaps) {
    FakeClipboard clip;
    const std::uint32_t html = clip.registerFormat("HTML Format");
    const std::uint32_t rtf = clip.registerFormat("Rich Text Format");
    // The offer order differs from the plan's order below on purpose. The snapshot follows the
    // clipboard, so HTML is expected at index 0 although the plan names Text first.
    clip.offer({{html, bytesOf("<p>hi</p>")},
                {kFormatText, text("hi")},
                {rtf, bytesOf("{\\rtf1 a long document}")},
                {kFormatMetafile, std::nullopt}});
    FetchPlan plan;
    plan.id = 7;
    // The rich text is 23 bytes, so its cap of 5 makes it TooLarge, while the others have room to
    // spare.
    plan.caps = {{"Text", 100}, {"HTML Format", 100}, {"Rich Text Format", 5}, {"Metafile", 100}};

    const ClipboardSnapshot s = takeSnapshot(clip, plan);
    // The id of the plan is carried over unchanged. The engine needs it to tell the answer to its
    // newest request from a late one.
    EXPECT_EQ(s.id, 7u);
    EXPECT_FALSE(s.secret);
    ASSERT_EQ(s.formats.size(), 4u);
    // A registered format is identified by its name, since its number holds only for one
    // connection. A predefined format such as Text keeps its number and leaves the name empty.
    EXPECT_EQ(s.formats[0].registeredName, "HTML Format");
    EXPECT_EQ(s.formats[0].state, State::Fetched);
    EXPECT_EQ(s.formats[0].data, bytesOf("<p>hi</p>"));
    EXPECT_EQ(s.formats[1].number, kFormatText);
    EXPECT_EQ(s.formats[1].registeredName, "");
    EXPECT_EQ(s.formats[1].data, text("hi"));
    EXPECT_EQ(s.formats[2].state, State::TooLarge);
    // An oversized format keeps its place in the list but brings no partial data, so a capture
    // cannot mistake a cut-off piece for the whole.
    EXPECT_TRUE(s.formats[2].data.empty());
    EXPECT_EQ(s.formats[3].state, State::NotFetched);  // listed, but it cannot be read
    EXPECT_EQ(clip.closedReads, 0);
}

TEST(TakeSnapshot, UnplannedFormatsAreListedButNotRead) {
    FakeClipboard clip;
    clip.offer({{kFormatBitmap, bytesOf("picture")}, {kFormatText, text("hi")}});
    FetchPlan plan;
    plan.caps = {{"Text", 100}};
    const ClipboardSnapshot s = takeSnapshot(clip, plan);
    ASSERT_EQ(s.formats.size(), 2u);
    EXPECT_EQ(s.formats[0].state, State::NotFetched);
    // The bitmap still shows up in the list, but its data was not asked for. The request log
    // proves this, which the NotFetched state alone would not.
    EXPECT_EQ(clip.dataRequests, std::vector<std::uint32_t>{kFormatText});
}

TEST(TakeSnapshot, SecretContentIsNotRead) {
    FakeClipboard clip;
    clip.offer({{kFormatText, text("password")}}, true);
    FetchPlan plan;
    plan.caps = {{"Text", 100}};
    const ClipboardSnapshot s = takeSnapshot(clip, plan);
    EXPECT_TRUE(s.secret);
    // Secret content does not even list its formats; the flag is all that a capture gets to see.
    EXPECT_TRUE(s.formats.empty());
    EXPECT_TRUE(clip.dataRequests.empty());
}

TEST(TakeSnapshot, AClipboardThatFailsGivesWhatWasRead) {
    FakeClipboard clip;
    // Makes listing the formats fail. The snapshot then comes back empty and no exception reaches
    // the caller.
    clip.failFormats = true;
    FetchPlan plan;
    plan.caps = {{"Text", 100}};
    const ClipboardSnapshot s = takeSnapshot(clip, plan);
    EXPECT_TRUE(s.formats.empty());
}

TEST(SnapshotClipboard, NumbersRegisteredNamesAsTheLiveClipboardDoes) {
    // The snapshot was read over another connection, which numbered the names its own way.
    FakeClipboard other;
    const std::uint32_t otherRtf = other.registerFormat("Rich Text Format");
    other.offer({{otherRtf, bytesOf("{\\rtf1}")}, {kFormatText, text("hi")}});
    FetchPlan plan;
    plan.caps = {{"Text", 100}, {"Rich Text Format", 100}};
    const ClipboardSnapshot s = takeSnapshot(other, plan);

    FakeClipboard live;
    // Registered first so that Rich Text Format gets a different number here than on the other
    // connection, where it was the first name.
    const std::uint32_t html = live.registerFormat("HTML Format");
    SnapshotClipboard view(live);
    view.show(&s);
    const std::uint32_t rtf = live.registerFormat("Rich Text Format");
    // Guards the test itself: with equal numbers, the checks below would pass even if the view did
    // not translate them.
    ASSERT_NE(rtf, otherRtf);
    EXPECT_EQ(view.formats(), (std::vector<std::uint32_t>{rtf, kFormatText}));
    EXPECT_EQ(view.data(rtf), std::optional<Bytes>(bytesOf("{\\rtf1}")));
    // The live clipboard knows this name, but the snapshot has no such format, so the view must
    // not fall through to the live content.
    EXPECT_EQ(view.data(html), std::nullopt);
    EXPECT_EQ(view.registeredName(rtf), std::optional<std::string>("Rich Text Format"));
    // The text is 3 bytes with its closing zero, one more than the bound of 2.
    EXPECT_EQ(view.readUpTo(kFormatText, 2).status, ReadStatus::TooLarge);
}

TEST(SnapshotClipboard, ReadsTheLiveClipboardWithoutASnapshotAndRefusesWrites) {
    FakeClipboard live;
    live.offer({{kFormatText, text("live")}}, true);
    // Without a call to show or showOwned the view passes reads, and the secret mark, through to
    // the live clipboard.
    SnapshotClipboard view(live);
    EXPECT_EQ(view.formats(), std::vector<std::uint32_t>{kFormatText});
    EXPECT_EQ(view.data(kFormatText), std::optional<Bytes>(text("live")));
    EXPECT_TRUE(view.offersSecret());
    EXPECT_EQ(live.closedReads, 0);
    // Writing through the view is a programming error: it throws, and nothing reaches the live
    // clipboard's record of writes.
    EXPECT_THROW(view.setData(kFormatText, text("x")), std::logic_error);
    EXPECT_TRUE(live.sets.empty());
}

TEST(SnapshotClipboard, AnOwnedSnapshotHandsItsBytesToTheItemWithoutACopy) {
    const std::string big(5000, 't');
    FakeClipboard other;
    other.offer({{kFormatText, text(big)}});
    FetchPlan plan;
    plan.caps = {{"Text", kNoCap}};
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "shown read-only");
        // Taken anew in each round, because the owned round moves the bytes out of its snapshot.
        ClipboardSnapshot s = takeSnapshot(other, plan);
        ASSERT_EQ(s.formats.size(), 1u);
        // The address of the buffer is noted before the view sees it; comparing addresses later is
        // what tells a move from a copy.
        const std::uint8_t* bytes = s.formats[0].data.data();
        FakeClipboard live;
        SnapshotClipboard view(live);
        if (owned)
            view.showOwned(&s);
        else
            view.show(&s);
        // A bounded read of a format beyond its bound leaves the bytes where they are.
        EXPECT_EQ(view.readUpTo(kFormatText, 100).status, ReadStatus::TooLarge);
        EXPECT_EQ(s.formats[0].data.data(), bytes);

        const std::optional<Bytes> taken = view.takeData(kFormatText);
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, text(big));
        if (owned) {
            EXPECT_EQ(taken->data(), bytes);  // the same buffer, moved
            // Taking from an owned snapshot uses the format up, so a second read finds nothing.
            EXPECT_EQ(view.data(kFormatText), std::nullopt);
        } else {
            // A snapshot shown read-only gives a copy and can be read again.
            EXPECT_EQ(view.data(kFormatText), std::optional<Bytes>(text(big)));
        }
    }
}

// ---- the capture engine with a reader

class NoViews : public CaptureViews {
public:
    void repaintMetafileGrid() {}
    void repaintBitmapGrid() {}
    void fillTextList() {}
    void rebuildFormatCombo() {}
    void showCaptureStatus(const std::string&) {}
};

class CaptureFetch : public ::testing::Test {
protected:
    CaptureFetch() {
        // The default store supplies the lists, and the active window gives captures a source. The
        // reader is set before any change is reported, so that the captures of these tests go
        // through it.
        store.makeDefault();
        desktop.activate(11, "Untitled - Notepad", "notepad");
        engine.useReader(&reader);
    }

    // Another program copies: the engine asks for the content.
    void copy(std::vector<testing::FakeFormat> formats, bool secret = false) {
        // The content must be in place before the notice, as on a real clipboard, where the notice
        // follows the change.
        clip.offer(std::move(formats), secret);
        engine.clipboardChanged(false);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> all;
        TClipStringList& l = store.activeList(TextPage);
        for (std::size_t i = 0; i < l.size(); ++i)
            all.push_back(dynamic_cast<TTextClipItem&>(l.item(i)).GetText().c_str());
        // Newest first, since new clips go in at index 0.
        return all;
    }
    TClipItem& newestText() { return store.activeList(TextPage).item(0); }

    TestEnv t;
    ClipStore store;
    TAppList profiles = defaultProfiles();
    ShellState state;
    Settings settings;
    FakeClipboard clip;
    FakeDesktop desktop;
    NoViews views;
    FakeClipboardReader reader;
    // Declared last because members are built in order and the engine is given references to those
    // above. The empty function is what it calls while waiting for a save to end.
    CaptureEngine engine{t.env, store, profiles, state, settings, clip, desktop, views, [] {}};
};

TEST_F(CaptureFetch, TheCaptureRunsWhenTheSnapshotArrives) {
    copy({{kFormatText, text("hello")}});
    ASSERT_EQ(reader.plans.size(), 1u);
    EXPECT_FALSE(reader.plans[0].manual);
    EXPECT_TRUE(clip.dataRequests.empty());  // nothing read on this thread
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(engine.fetchPending());

    reader.deliver(engine, clip);
    EXPECT_EQ(texts(), std::vector<std::string>{"hello"});
    EXPECT_FALSE(engine.fetchPending());
}

TEST_F(CaptureFetch, ChangesDuringAFetchMergeIntoOneCaptureOfTheNewest) {
    copy({{kFormatText, text("first")}});
    // A copy of the clipboard while it still holds the first text, so that a late snapshot of it
    // can be made after the content has been replaced.
    FakeClipboard first = clip;
    copy({{kFormatText, text("second")}});
    copy({{kFormatText, text("third")}});
    // Each change asks anew, even with a fetch pending; merging happens because only the newest
    // request's snapshot is accepted.
    ASSERT_EQ(reader.plans.size(), 3u);

    // A late snapshot of an older request is dropped, as is one delivered twice.
    engine.captureFetched(takeSnapshot(first, reader.plans[0]));
    EXPECT_TRUE(texts().empty());
    reader.deliver(engine, clip);
    reader.deliver(engine, clip);
    EXPECT_EQ(texts(), std::vector<std::string>{"third"});
}

TEST_F(CaptureFetch, AChangeThatIsNotCapturedAbandonsTheFetch) {
    struct Case {
        const char* what;
        bool ownChange;
        bool suppressed;
    };
    for (const Case& c : {Case{"own change", true, false}, Case{"while suppressed", false, true}}) {
        copy({{kFormatText, text(std::string("other ") + c.what)}});
        // Counted after the copy, so that just the abandonment caused by the next notice is
        // measured.
        const int abandons = reader.abandons;
        state.CaptureSuppressed = c.suppressed;
        engine.clipboardChanged(c.ownChange);
        // Lifted before the delivery: the list must stay empty because the fetch was abandoned,
        // not because capturing is still suppressed.
        state.CaptureSuppressed = false;
        EXPECT_EQ(reader.abandons, abandons + 1) << c.what;
        EXPECT_FALSE(engine.fetchPending()) << c.what;
        reader.deliver(engine, clip);
        EXPECT_TRUE(texts().empty()) << c.what;
    }
}

TEST_F(CaptureFetch, TheSourceIsTheWindowActiveAtTheChange) {
    copy({{kFormatText, text("from notepad")}});
    // The user switches windows between the change and the arrival of the snapshot. The clip must
    // still name notepad, so the engine has to note the source at the notice.
    desktop.activate(12, "Paint", "paint");
    reader.deliver(engine, clip);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(newestText().ProgramName, OptString("notepad"));
    EXPECT_EQ(newestText().WindowCaption, OptString("Untitled - Notepad"));
    EXPECT_EQ(state.SourceProgram, "notepad");
}

TEST_F(CaptureFetch, TheProfileOfTheSourceSetsTheCaps) {
    profiles.Profiles.push_back(std::make_unique<TAppProfile>(std::string("notepad")));
    // This profile is chosen by the name of the active program. Its limit of 64 gives a cap of
    // 65536 bytes, and as it lists no Bitmap, none is fetched.
    profiles.Profiles.back()->Formats.emplace_back("Text", kAuto, 64, false);
    copy({{kFormatText, text("x")}});
    EXPECT_EQ(reader.plans.back().capFor("Text"), std::optional<std::size_t>(64 * 1024));
    EXPECT_EQ(reader.plans.back().capFor("Bitmap"), std::nullopt);
}

TEST_F(CaptureFetch, ATextBeyondTheLimitIsNotReadAutomaticallyButManualCaptureTakesIt) {
    // With its closing zero this is 40001 bytes, against an automatic cap of 32768.
    const std::string big(40000, 'b');  // beyond 32 K
    copy({{kFormatText, text(big)}});
    reader.deliver(engine, clip);
    EXPECT_TRUE(texts().empty());

    // No new notice is needed: a manual capture makes its own request, and the text is fetched
    // again from the clipboard, which still holds it.
    engine.manualCapture();
    ASSERT_EQ(reader.plans.size(), 2u);
    EXPECT_TRUE(reader.plans.back().manual);
    EXPECT_EQ(reader.plans.back().capFor("Text"), std::optional<std::size_t>(kNoCap));
    reader.deliver(engine, clip);
    EXPECT_EQ(texts(), std::vector<std::string>{big});
}

TEST_F(CaptureFetch, TheRepeatTestAndTheSecretMarkHoldOverSnapshots) {
    copy({{kFormatText, text("same")}});
    reader.deliver(engine, clip);
    copy({{kFormatText, text("same")}});
    reader.deliver(engine, clip);
    EXPECT_EQ(texts(), std::vector<std::string>{"same"});

    // The secret text differs from the stored one, so the repeat test cannot be what keeps it out.
    copy({{kFormatText, text("password")}}, true);
    reader.deliver(engine, clip);
    EXPECT_EQ(texts(), std::vector<std::string>{"same"});
}

TEST_F(CaptureFetch, ASnapshotWaitsForTheSaveAndANewerOneTakesItsPlace) {
    // The save ends after a few turns of the event loop; meanwhile the clipboard changes and
    // its snapshot arrives.
    int turns = 0;
    // The function names the engine it is passed to, which works because it first runs during the
    // wait, after construction. The count lets the clipboard change on the first turn only;
    // otherwise each turn would start another copy.
    CaptureEngine waiting{t.env, store, profiles, state, settings, clip, desktop, views, [&] {
                              if (++turns == 1) {
                                  clip.offer({{kFormatText, text("during the save")}});
                                  waiting.clipboardChanged(false);
                                  reader.deliver(waiting, clip);
                              }
                              // Ends the wait. The engine leaves it once the flag is cleared, so
                              // some turn has to do this.
                              if (turns == 3)
                                  state.SavingStore = false;
                          }};
    waiting.useReader(&reader);
    clip.offer({{kFormatText, text("before the save")}});
    waiting.clipboardChanged(false);
    // Set between the notice and the delivery: the request goes out as usual, and it is the
    // arriving snapshot that has to wait.
    state.SavingStore = true;
    reader.deliver(waiting, clip);
    // One clip, not two: the snapshot that was waiting is dropped when the newer one arrives,
    // instead of being stored after it.
    EXPECT_EQ(texts(), std::vector<std::string>{"during the save"});
}

}  // namespace
}  // namespace corvanta
