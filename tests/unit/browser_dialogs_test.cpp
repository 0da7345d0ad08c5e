// The browser's small dialogs in the core: the profile dialog over a live profile list (the
// source program's profile made and extended at opening, the option controls, the limit
// typed keystroke by keystroke, Cancel restoring the list), the Preferences conversion that
// stops at the first bad size, the item information texts, and fitting a picture into an
// area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/fit_geometry.h"
#include "browser/item_info.h"
#include "browser/preferences.h"
#include "browser/profile_dialog.h"
#include "store/format_display.h"
#include "store/general_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using testing::ScriptedMessages;
using testing::TestEnv;

const std::vector<FormatEntry> kTextAndBitmap{{"Text", 1}, {"Bitmap", 2}};

// Takes the spec by value so that the format lists can be moved out of it. Each profile is created
// here and its ownership then passes to the list.
TAppList profilesOf(std::vector<std::pair<std::string, std::vector<TClipBoardFormat>>> spec) {
    TAppList list;
    for (auto& [name, formats] : spec) {
        auto p = std::make_unique<TAppProfile>(name);
        p->Formats = std::move(formats);
        list.Profiles.push_back(std::move(p));
    }
    return list;
}

// The values after a format name are mode, limit in K and priority. Mode 0 is Auto, 1 is Manual
// and 2 is Never, so gedit's Text row reads Manual, 000064, Yes.
TAppList standardList() {
    return profilesOf({{"<DEFAULT>", {{"Text", 0, 32, false}, {"Bitmap", 0, 256, false}}},
                       {"gedit", {{"Text", 1, 64, true}}}});
}

// The dialog works on the list, state and message boxes declared above it. Members are built in
// declaration order, so the dialog must stay last.
struct ProfileFixture {
    TAppList list = standardList();
    ShellState state;
    ScriptedMessages boxes;
    ProfileDialog dialog{list, state, boxes};

    // Opening takes two steps, open() first and then FormShow() with the source program and the
    // clipboard's formats.
    void openWith(const std::string& source, const std::vector<FormatEntry>& clipboard) {
        dialog.open();
        dialog.FormShow(source, clipboard);
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const FormatRowTexts& r : dialog.lbFormats)
            names.push_back(r.name);
        return names;
    }
    std::string selectedApp() const {
        // The index is -1 when no application is selected. It must be tested before the cast,
        // which would turn -1 into a huge subscript.
        return dialog.cbAppNamesIndex < 0
                   ? std::string("<none>")
                   : dialog.cbAppNames[static_cast<std::size_t>(dialog.cbAppNamesIndex)];
    }
};

TEST(ProfileDialog, NewProgramGetsAProfileWithTheClipboardFormatsAsNever) {
    ProfileFixture f;
    f.openWith("xterm", kTextAndBitmap);
    EXPECT_EQ(f.selectedApp(), "xterm");
    EXPECT_EQ(f.dialog.cbAppNames, (std::vector<std::string>{"<DEFAULT>", "gedit", "xterm"}));
    // Stops the test here on a wrong count, because the next line takes a reference to the first
    // row.
    ASSERT_EQ(f.dialog.lbFormats.size(), 2u);
    const FormatRowTexts& text = f.dialog.lbFormats[0];
    EXPECT_EQ(text.name, "Text");
    EXPECT_EQ(text.mode, "Never");
    EXPECT_EQ(text.limit, "999999");
    EXPECT_EQ(text.priority, "No");
    // No row is selected: the option controls are off until one is clicked.
    EXPECT_EQ(f.dialog.lbFormatsIndex, -1);
    EXPECT_FALSE(f.dialog.options.enabled);
    EXPECT_EQ(f.dialog.options.ebLimit, "");
}

// Compares the profiles in their written form, which covers the names, rows and settings together
// rather than one field at a time.
TEST(ProfileDialog, CancelDiscardsTheNewProfileAndTheNextOpeningMakesItAgain) {
    ProfileFixture f;
    // Taken before the dialog opens, since opening already adds the xterm profile that Cancel has
    // to remove.
    const Bytes before = writeProfiles(f.list);
    f.openWith("xterm", kTextAndBitmap);
    // A row must be selected first: without one OptionChange is ignored and Cancel would have no
    // edit to undo.
    f.dialog.lbFormatsClick(0);
    // The values are enabled, Auto, Manual, Never, the limit text and priority, so this sets the
    // row to Auto with limit 12 and priority.
    f.dialog.OptionChange({true, true, false, false, "12", true});
    f.dialog.cancel();
    EXPECT_EQ(writeProfiles(f.list), before);
    EXPECT_FALSE(f.state.ProfilesChanged);

    // The second opening must show Never again. Auto here would mean that the cancelled edit had
    // survived.
    f.openWith("xterm", kTextAndBitmap);
    EXPECT_EQ(f.selectedApp(), "xterm");
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Text", "Bitmap"}));
    EXPECT_EQ(f.dialog.lbFormats[0].mode, "Never");
}

// gedit starts with a Text row only. The first opening appends Bitmap, OK keeps it, and the second
// opening must find both rows and add nothing.
TEST(ProfileDialog, AfterOkTheProfileStaysAndAReopeningAddsNoDuplicateRows) {
    ProfileFixture f;
    f.openWith("gedit", kTextAndBitmap);
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Text", "Bitmap"}));
    f.dialog.bbOKClick();
    EXPECT_TRUE(f.state.ProfilesChanged);
    f.openWith("gedit", kTextAndBitmap);
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Text", "Bitmap"}));
    // The existing row keeps its settings.
    EXPECT_EQ(f.dialog.lbFormats[0].mode, "Manual");
    EXPECT_EQ(f.dialog.lbFormats[0].limit, "000064");
    EXPECT_EQ(f.dialog.lbFormats[0].priority, "Yes");
    EXPECT_EQ(f.list.Profiles.size(), 2u);
}

TEST(ProfileDialog, ClickingNeverRepaintsTheRowAtOnce) {
    ProfileFixture f;
    f.openWith("<DEFAULT>", kTextAndBitmap);
    f.dialog.lbFormatsClick(1);
    const FormatOptionControls shown = f.dialog.options;
    EXPECT_TRUE(shown.enabled);
    EXPECT_TRUE(shown.rbAuto);
    EXPECT_EQ(shown.ebLimit, "000256");
    // The radio buttons are independent booleans in this struct, so choosing Never also means
    // clearing Auto by hand.
    FormatOptionControls now = shown;
    now.rbAuto = false;
    now.rbNever = true;
    f.dialog.OptionChange(now);
    EXPECT_EQ(f.dialog.lbFormats[1].mode, "Never");
    EXPECT_EQ(f.list.Profiles[0]->Formats[1].Mode, 2);
}

TEST(ProfileDialog, LimitFollowsEachKeystrokeAndAnEmptyFieldKeepsIt) {
    ProfileFixture f;
    f.openWith("<DEFAULT>", kTextAndBitmap);
    f.dialog.lbFormatsClick(0);
    // A reference into the live list, so each step below reads the value the dialog has just
    // stored, without OK being pressed.
    const TClipBoardFormat& text = f.list.Profiles[0]->Formats[0];
    struct Step {
        const char* typed;
        std::int32_t limitK;
        std::size_t boxes;
    };
    // The box count is cumulative. An empty field keeps 12 silently, a lone "-" keeps 12 and shows
    // the first box, "-5" is accepted as a negative limit, and "1x" keeps -5 and shows the second
    // box.
    const Step steps[] = {{"1", 1, 0},  {"12", 12, 0}, {"", 12, 0},
                          {"-", 12, 1}, {"-5", -5, 1}, {"1x", -5, 2}};
    for (const Step& s : steps) {
        FormatOptionControls now = f.dialog.options;
        now.ebLimit = s.typed;
        f.dialog.OptionChange(now);
        EXPECT_EQ(text.LimitK, s.limitK) << "after \"" << s.typed << "\"";
        EXPECT_EQ(f.boxes.shown.size(), s.boxes) << "after \"" << s.typed << "\"";
    }
    EXPECT_EQ(f.boxes.shown.back().text, "'1x' is not a valid integer value");
    EXPECT_EQ(f.boxes.shown.back().type, MessageType::Error);
}

// The limit text is converted separately from the other options: "abc" leaves the 32 from
// standardList() and shows one box, while Manual and priority are still stored.
TEST(ProfileDialog, ABadLimitStillTakesModeAndPriority) {
    ProfileFixture f;
    f.openWith("<DEFAULT>", kTextAndBitmap);
    f.dialog.lbFormatsClick(0);
    f.dialog.OptionChange({true, false, true, false, "abc", true});
    const TClipBoardFormat& text = f.list.Profiles[0]->Formats[0];
    EXPECT_EQ(text.Mode, 1);
    EXPECT_EQ(text.Priority, 1);
    EXPECT_EQ(text.LimitK, 32);
    EXPECT_EQ(f.boxes.shown.size(), 1u);
}

// The first call has no selected row; the second has one, but the updating flag is set. Neither
// may change the list, although both carry a valid limit.
TEST(ProfileDialog, ChangesAreIgnoredWhileUpdatingOrWithoutASelectedRow) {
    ProfileFixture f;
    f.openWith("<DEFAULT>", kTextAndBitmap);
    const Bytes before = writeProfiles(f.list);
    f.dialog.OptionChange({true, false, false, true, "7", true});
    f.dialog.lbFormatsClick(0);
    f.dialog.updating = true;
    f.dialog.OptionChange({true, false, false, true, "7", true});
    EXPECT_EQ(writeProfiles(f.list), before);
}

// Opening added the clipboard's formats to the source's profile only, so gedit still lists just
// Text. The old row index would point into another list, so the selection is dropped.
TEST(ProfileDialog, AnotherApplicationLeavesTheOptionsDisabled) {
    ProfileFixture f;
    f.openWith("<DEFAULT>", kTextAndBitmap);
    f.dialog.lbFormatsClick(0);
    ASSERT_TRUE(f.dialog.options.enabled);
    f.dialog.FillFormatList("gedit");
    EXPECT_EQ(f.rowNames(), (std::vector<std::string>{"Text"}));
    EXPECT_FALSE(f.dialog.options.enabled);
    EXPECT_EQ(f.dialog.lbFormatsIndex, -1);
}

TEST(ProfileDialog, NoSourceOrNothingNameableSelectsNoApplication) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<FormatEntry> clipboard;
        std::string selected;
        std::size_t profiles;
    };
    // The clipboard decides only whether a new profile can be made: xterm gets none from an empty
    // clipboard, while gedit already has one and is selected.
    const Case cases[] = {
        {"no clipboard change seen", "", kTextAndBitmap, "<none>", 2},
        {"unknown program, empty clipboard", "xterm", {}, "<none>", 2},
        {"known program, empty clipboard", "gedit", {}, "gedit", 2},
    };
    for (const Case& c : cases) {
        // Opening can change the list, so each case needs its own fixture.
        ProfileFixture f;
        f.openWith(c.source, c.clipboard);
        EXPECT_EQ(f.selectedApp(), c.selected) << c.name;
        EXPECT_EQ(f.list.Profiles.size(), c.profiles) << c.name;
        if (c.selected == "<none>") {
            EXPECT_TRUE(f.dialog.lbFormats.empty()) << c.name;
        }
    }
}

struct PreferenceCase {
    const char* name;
    PreferenceFields fields;
    std::optional<std::string> error;
    Settings after;
};

// Each size is stored as soon as it converts. With a bad bitmap text the new text size 30 stays,
// while the later sizes and the switches keep their old values.
TEST(Preferences, ConversionStopsAtTheFirstBadTextInTheOrderTextBitmapMetafileOther) {
    const Settings start{25, 10, 20, 10, true, true};
    // Numbers are read as 32-bit integers and then limited to 1 to 32767: "40000" gives 32767 and
    // "-4" gives 1, but "2147483648" is already an error.
    const PreferenceCase cases[] = {
        {"all good", {"30", "11", "21", "12", false}, std::nullopt, {30, 11, 21, 12, false, true}},
        {"blanks and sign", {" +5 ", "7", "8", "9", true}, std::nullopt, {5, 7, 8, 9, true, true}},
        {"bad bitmap",
         {"30", "ten", "21", "x", false},
         "'ten' is not a valid integer value",
         {30, 10, 20, 10, true, true}},
        {"bad other",
         {"30", "11", "21", "", false},
         "'' is not a valid integer value",
         {30, 11, 21, 10, true, true}},
        {"bad text first",
         {"3.5", "11", "21", "12", false},
         "'3.5' is not a valid integer value",
         start},
        {"below 1 keeps one clip",
         {"0", "-4", "1", "2", true},
         std::nullopt,
         {1, 1, 1, 2, true, true}},
        {"beyond 16 bits is the largest size",
         {"40000", "32767", "2147483647", "-2147483648", true},
         std::nullopt,
         {32767, 32767, 32767, 1, true, true}},
        {"beyond 32 bits is no integer",
         {"2147483648", "1", "1", "1", true},
         "'2147483648' is not a valid integer value",
         start},
        {"keep clipboard off",
         {"25", "10", "20", "10", true, false},
         std::nullopt,
         {25, 10, 20, 10, true, true, false}},
        {"a bad text keeps the clipboard switch",
         {"x", "10", "20", "10", true, false},
         "'x' is not a valid integer value",
         start},
    };
    for (const PreferenceCase& c : cases) {
        Settings s = start;
        EXPECT_EQ(applyPreferences(c.fields, s), c.error) << c.name;
        EXPECT_EQ(s, c.after) << c.name;
    }
}

TEST(Preferences, FieldsShowTheSettingsInDecimal) {
    // The size is shown as it is stored: -3 is not raised to 1 here, only when the fields are
    // applied.
    const PreferenceFields f = preferenceFields(Settings{-3, 10, 300, 7, false, true});
    EXPECT_EQ(f.ebTextSize, "-3");
    EXPECT_EQ(f.ebBitmapSize, "10");
    EXPECT_EQ(f.ebMetafileSize, "300");
    EXPECT_EQ(f.ebOtherSize, "7");
    EXPECT_FALSE(f.cbToolTips);
    EXPECT_TRUE(f.cbKeepClipboard);
    EXPECT_FALSE(preferenceFields(Settings{25, 10, 20, 10, true, true, false}).cbKeepClipboard);
    // Round trip through the fields. The sixth setting is false in the source yet stays true in
    // the target, because the fields do not carry it.
    Settings same{-3, 10, 300, 7, true, true};
    ASSERT_EQ(applyPreferences(preferenceFields(Settings{25, 10, 20, 10, true, false}), same),
              std::nullopt);
    EXPECT_EQ(same, (Settings{25, 10, 20, 10, true, true}));
}

TEST(ItemInfo, ShowsTheSixFactsAndNoneForMissingOnes) {
    TestEnv t;
    auto plain = TTextClipItem::CreateFromBlock(t.env, "hello", "Notes - gedit", "gedit",
                                                encodeClipTime({2026, 3, 4, 5, 6, 7, 0}), 0);
    ItemInfoFields f = itemInfoFields(*plain, t.locale);
    EXPECT_EQ(f.lFormat, "Text");
    // The day comes first, as the test locale has it: 4 March 2026.
    EXPECT_EQ(f.lCaptured, "04/03/2026 05:06:07");
    EXPECT_EQ(f.lProgram, "gedit Notes - gedit");
    EXPECT_EQ(f.lNickname, "<None>");
    EXPECT_EQ(f.lSize, plain->GetSizeText());
    EXPECT_EQ(f.lShortCut, "<None>");

    plain->SetNickname("greeting");
    // Only the letter is stored; the Ctrl+Shift+ prefix is added when the text is made.
    plain->Shortcut = 'Q';
    // The fields are a snapshot, so they must be fetched again after the item changes.
    f = itemInfoFields(*plain, t.locale);
    EXPECT_EQ(f.lNickname, "greeting");
    EXPECT_EQ(f.lShortCut, "Ctrl+Shift+Q");

    testing::FakeClipboard clip;
    // The same format number must be used for the offer and for creating the item.
    const std::uint32_t ink = clip.registerFormat("Ink Format");
    clip.offer({{ink, testing::bytesOf("abc")}});
    auto other = TGeneralClipItem::CreateFromClipboard(t.env, clip, ink, "Ink Format", std::nullopt,
                                                       "ink", 1.0, 0);
    f = itemInfoFields(*other, t.locale);
    EXPECT_EQ(f.lFormat, "Ink Format");
    // This text stays empty, unlike the nickname and shortcut, which show <None>.
    EXPECT_EQ(f.lProgram, "");
    EXPECT_EQ(f.lSize, "3");
}

TEST(FitWithin, ScalesDownKeepingTheAspectAndLeavesSmallerPicturesAlone) {
    struct Case {
        const char* name;
        Extent picture;
        Extent area;
        Extent fitted;
    };
    // The smaller of the two ratios decides: 2000 x 2000 in 800 x 600 gives 0.4 and 0.3, so the
    // result is 600 x 600. A side that would shrink below one pixel stays at 1, but an area with a
    // zero side gives 0 x 0.
    const Case cases[] = {
        {"smaller", {40, 30}, {100, 100}, {40, 30}},
        {"exactly the area", {100, 50}, {100, 50}, {100, 50}},
        {"too wide", {1000, 800}, {500, 1000}, {500, 400}},
        {"too high", {300, 1200}, {600, 600}, {150, 600}},
        {"both, height decides", {2000, 2000}, {800, 600}, {600, 600}},
        {"a line of pixels stays visible", {10000, 1}, {100, 100}, {100, 1}},
        {"no area", {10, 10}, {0, 50}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWithin(c.picture, c.area), c.fitted) << c.name;
}

}  // namespace
}  // namespace corvanta
