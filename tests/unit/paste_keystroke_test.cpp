// The paste keystroke: how a keystroke is written in the settings file, which program gets
// which keystroke by its WM_CLASS, and the entries of [PasteKeys] that are not keystrokes.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/ini_file.h"
#include "shell/paste_keystroke.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<Keystroke> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// One letter more than a key name may have.
const std::string kTooLong = "ctrl+K" + std::string(64, 'a');

class ParseKeystroke : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseKeystroke, ReadsTheSettingsSyntax) {
    EXPECT_EQ(parseKeystroke(GetParam().text), GetParam().expected) << GetParam().text;
}

const ParseCase kParseCases[] = {
    {"ctrl_v", "ctrl+v", Keystroke{kModCtrl, "v"}},
    {"letter_folded_to_lower_case", "Ctrl+V", Keystroke{kModCtrl, "v"}},
    {"shift_insert", "shift+Insert", Keystroke{kModShift, "Insert"}},
    {"modifiers_in_any_case", "SHIFT+Insert", Keystroke{kModShift, "Insert"}},
    {"blanks_around_the_parts", "  Ctrl + Shift +  v ", Keystroke{kModCtrl | kModShift, "v"}},
    {"all_four_modifiers_in_any_order", "super+alt+shift+ctrl+F5",
     Keystroke{kModCtrl | kModShift | kModAlt | kModSuper, "F5"}},
    {"a_digit", "ctrl+0", Keystroke{kModCtrl, "0"}},
    {"a_key_name_kept_as_written", "ctrl+Page_Up", Keystroke{kModCtrl, "Page_Up"}},
    {"a_key_alone", "Insert", Keystroke{0, "Insert"}},
    {"empty", "", std::nullopt},
    {"blanks_only", "   ", std::nullopt},
    {"no_key_after_the_plus", "ctrl+", std::nullopt},
    {"an_empty_part", "ctrl++v", std::nullopt},
    {"a_plus_alone", "+", std::nullopt},
    {"an_unknown_modifier", "hyper+v", std::nullopt},
    {"control_is_not_a_modifier_name", "control+v", std::nullopt},
    {"a_repeated_modifier", "ctrl+Ctrl+v", std::nullopt},
    {"a_modifier_as_the_key", "ctrl+shift", std::nullopt},
    {"a_modifier_alone", "Shift", std::nullopt},
    {"a_punctuation_key", "ctrl+;", std::nullopt},
    {"a_name_beginning_with_a_digit", "ctrl+5x", std::nullopt},
    {"a_name_with_a_blank_inside", "ctrl+Page Up", std::nullopt},
    {"a_key_name_too_long", kTooLong.c_str(), std::nullopt},
    {"a_non_ascii_letter", "ctrl+\xC3\xA9", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseKeystroke, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeystrokeText, NamesModifiersInOrderAndLettersInUpperCase) {
    const struct {
        Keystroke keystroke;
        const char* text;
    } cases[] = {
        {ctrlV(), "Ctrl+V"},
        {shiftInsert(), "Shift+Insert"},
        {{kModSuper | kModAlt | kModShift | kModCtrl, "F5"}, "Ctrl+Shift+Alt+Super+F5"},
        {{0, "Insert"}, "Insert"},
        {{kModCtrl, "0"}, "Ctrl+0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keystrokeText(c.keystroke), c.text);
}

TEST(PastesPrimary, OnlyShiftInsertPastesThePrimarySelection) {
    const struct {
        Keystroke keystroke;
        bool primary;
    } cases[] = {
        {shiftInsert(), true},
        {{kModShift, "insert"}, true},
        {ctrlV(), false},
        {{0, "Insert"}, false},
        {{kModCtrl | kModShift, "Insert"}, false},
        {{kModCtrl | kModShift, "v"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pastesPrimary(c.keystroke), c.primary) << keystrokeText(c.keystroke);
}

struct ClassCase {
    const char* name;
    const char* settings;  // the settings file
    const char* instance;  // WM_CLASS
    const char* className;
    Keystroke expected;
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.instance << " / " << c.className;
}

class PasteKeystrokeFor : public ::testing::TestWithParam<ClassCase> {};

TEST_P(PasteKeystrokeFor, ChoosesByTheWindowsClass) {
    const ClassCase& c = GetParam();
    const PasteKeyTable table = PasteKeyTable::fromSettings(IniFile::parse(c.settings));
    EXPECT_EQ(keystrokeText(table.keystrokeFor(c.instance, c.className)),
              keystrokeText(c.expected));
}

constexpr const char* kNone = "";
constexpr const char* kOwn =
    "[General]\nDayTips=0\n"
    "[PasteKeys]\n"
    "MyEditor=ctrl+shift+v\n"
    "xterm = ctrl+v\n"
    "Emacs=shift+Insert\n"
    "konsole=ctrl+\n";

const ClassCase kClassCases[] = {
    {"xterm", kNone, "xterm", "XTerm", shiftInsert()},
    {"uxterm_by_its_class", kNone, "xterm", "UXTerm", shiftInsert()},
    {"urxvt", kNone, "urxvt", "URxvt", shiftInsert()},
    {"gnome_terminal", kNone, "gnome-terminal-server", "Gnome-terminal", shiftInsert()},
    {"konsole", kNone, "konsole", "konsole", shiftInsert()},
    {"xfce4_terminal", kNone, "xfce4-terminal", "Xfce4-terminal", shiftInsert()},
    {"alacritty", kNone, "Alacritty", "Alacritty", shiftInsert()},
    {"kitty", kNone, "kitty", "kitty", shiftInsert()},
    {"st", kNone, "st", "st-256color", shiftInsert()},
    {"terminator", kNone, "terminator", "Terminator", shiftInsert()},
    {"an_editor", kNone, "gedit", "Gedit", ctrlV()},
    {"a_name_that_only_begins_like_a_terminal", kNone, "xterminal", "Xterminal", ctrlV()},
    {"a_window_without_wm_class", kNone, "", "", ctrlV()},
    {"settings_name_another_program", kOwn, "myeditor", "MyEditor",
     Keystroke{kModCtrl | kModShift, "v"}},
    {"settings_match_the_class_name_with_case_folded", kOwn, "emacs-29", "emacs", shiftInsert()},
    {"settings_override_the_built_in_terminal", kOwn, "xterm", "XTerm", ctrlV()},
    {"the_instance_name_comes_before_the_class_name", kOwn, "MyEditor", "Emacs",
     Keystroke{kModCtrl | kModShift, "v"}},
    {"a_line_that_is_no_keystroke_leaves_the_built_in_one", kOwn, "konsole", "konsole",
     shiftInsert()},
    {"programs_the_settings_do_not_name", kOwn, "gedit", "Gedit", ctrlV()},
    {"keys_outside_the_section_are_not_entries", "[General]\ngedit=shift+Insert\n", "gedit",
     "Gedit", ctrlV()},
    {"the_section_name_in_any_case", "[pastekeys]\ngedit=shift+Insert\n", "gedit", "Gedit",
     shiftInsert()},
    {"the_first_of_two_equal_keys_answers", "[PasteKeys]\ngedit=alt+v\nGEDIT=ctrl+v\n", "gedit",
     "Gedit", Keystroke{kModAlt, "v"}},
    {"a_second_section_of_the_same_name_is_not_read",
     "[PasteKeys]\nkate=alt+v\n[Other]\n[PasteKeys]\ngedit=alt+v\n", "gedit", "Gedit", ctrlV()},
    {"a_quoted_value", "[PasteKeys]\ngedit=\"alt+v\"\n", "gedit", "Gedit", Keystroke{kModAlt, "v"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasteKeystrokeFor, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasteKeyTable, EntriesThatAreNoKeystrokeAreToldOnceEach) {
    const PasteKeyTable table = PasteKeyTable::fromSettings(
        IniFile::parse("[PasteKeys]\n"
                       "konsole=ctrl+\n"
                       "MyEditor=ctrl+v\n"
                       "Konsole=shift+Insert\n"  // a second key of the same name, never read
                       "kate=\n"
                       "[General]\n"
                       "gedit=nonsense+\n"));
    EXPECT_EQ(table.problems(), (std::vector<std::string>{"konsole=ctrl+", "kate="}));
    const std::string text = pasteKeyProblemsText(table);
    EXPECT_NE(text.find("[PasteKeys]"), std::string::npos) << text;
    EXPECT_NE(text.find("konsole=ctrl+"), std::string::npos) << text;
    EXPECT_NE(text.find("kate="), std::string::npos) << text;
    EXPECT_NE(text.find("ctrl+v"), std::string::npos) << text;

    EXPECT_TRUE(PasteKeyTable::fromSettings(IniFile::parse("[PasteKeys]\nxterm=ctrl+v\n"))
                    .problems()
                    .empty());
    EXPECT_EQ(pasteKeyProblemsText(PasteKeyTable()), "");
}

TEST(PasteKeyTable, TheStartTellsOfEntriesThatAreNoKeystroke) {
    const struct {
        const char* name;
        const char* settings;
        std::vector<std::string> told;  // what the one warning names; empty: no box
    } cases[] = {
        {"no section", "[General]\nDayTips=0\n", {}},
        {"good entries", "[General]\nDayTips=0\n[PasteKeys]\nxterm=ctrl+v\nMyEditor=alt+v\n", {}},
        {"two bad entries",
         "[General]\nDayTips=0\n[PasteKeys]\nMyEditor=ctrl+\nxterm=ctrl+v\nkate=meta+v\n",
         {"MyEditor=ctrl+", "kate=meta+v"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ProgramHarness h;
        h.platform.facts.settingsBesideProgram = true;  // a portable installation
        std::ofstream(h.dir.file("corvanta.ini"), std::ios::binary) << c.settings;
        ASSERT_TRUE(h.start());
        if (c.told.empty()) {
            EXPECT_TRUE(h.boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].type, MessageType::Warning);
        for (const std::string& line : c.told)
            EXPECT_NE(h.boxes.shown[0].text.find(line), std::string::npos) << line;
        EXPECT_EQ(h.boxes.shown[0].text.find("xterm"), std::string::npos);
    }
}

}  // namespace
}  // namespace corvanta
