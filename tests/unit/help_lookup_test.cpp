// The help a click shows: the clicked control's record or its parents', redirects, cycles,
// and the help context a windowed control lends a record without one.
#include "help/help_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/fakes/case_names.h"

namespace corvanta {
namespace {

// One line of a help list as a case writes it down; helpText turns it into the structure the
// lookup walks. The defaults let a case give just what matters: {"Label1", false} is a line with a
// name and no record, {"Label1", true, std::nullopt} has a record without a text, and a context
// left out is 0, the value for which a windowed control can lend its own.
struct Entry {
    std::string name;
    bool hasRecord = true;
    std::optional<std::string> text = std::nullopt;
    std::int32_t context = 0;
};

TVLMHelpText helpText(const std::vector<Entry>& entries) {
    TVLMHelpText list;
    // The order of the entries is kept, because a name may stand on several lines and the first of
    // them with a text is the one shown.
    for (const Entry& e : entries) {
        TVLMHelpText::Line line;
        line.name = e.name;
        // Without a record the entry's text and context are dropped and the line carries its name
        // alone.
        if (e.hasRecord) {
            line.record = std::make_unique<TVLMHelpData>();
            line.record->Text = e.text;
            line.record->Flag = 1;
            line.record->HelpContext = e.context;
        }
        // The line owns its record through a unique_ptr, so it can be moved into the list but not
        // copied.
        list.lines.push_back(std::move(line));
    }
    return list;
}

// A form with a group box that holds a label and an edit, and a frame that holds a speed
// button: form > GroupBox1 > (Label1, Edit1); form > Frame1 > SpeedButton2.
struct Form {
    // Declared before the controls, which hold its address; parents are linked by address too. A
    // copied or moved Form would still point into the old one, so the test builds it in place and
    // keeps it alive while it reads the result.
    TVLMHelpText list;
    HelpControl form, group, label, edit, frame, button;
    explicit Form(const std::vector<Entry>& entries) : list(helpText(entries)) {
        // The fields are the name, the parent, whether the control is windowed, its own help
        // context and the list. Label1 and SpeedButton2 are not windowed; Edit1 (1004) and Frame1
        // (1002) are the two with a context to lend.
        form = {"fPrefer", nullptr, true, 0, &list};
        group = {"GroupBox1", &form, true, 0, &list};
        label = {"Label1", &group, false, 0, &list};
        edit = {"Edit1", &group, true, 1004, &list};
        frame = {"Frame1", &form, true, 1002, &list};
        button = {"SpeedButton2", &frame, false, 0, &list};
    }
    const HelpControl& control(const std::string& name) const {
        for (const HelpControl* c : {&form, &group, &label, &edit, &frame, &button})
            if (c->name == name)
                return *c;
        // A misspelt name in a case ends its test with an exception instead of quietly looking up
        // another control.
        throw std::invalid_argument(name);
    }
};

// The entries become the list; clicked and anchor are names of controls in Form. Where shownText
// is empty the test returns early, so anchor and shownContext are not compared.
struct LookupCase {
    std::string what;
    std::vector<Entry> entries;
    std::string clicked;
    std::optional<std::string> shownText;  // none: no popup
    std::string anchor;                    // the control the popup is placed at
    std::int32_t shownContext = 0;
};

class HelpLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HelpLookup, FindsTheRecordAndTheControlItIsPlacedAt) {
    const LookupCase& c = GetParam();
    Form f(c.entries);
    const std::optional<HelpFound> found = FindHelpInChain(f.control(c.clicked));
    if (!c.shownText) {
        // gtest evaluates the streamed message only when the expectation fails, that is when found
        // holds a value, so the dereference is not reached on an empty result.
        EXPECT_FALSE(found) << "shown: " << found->record->Text.value_or("(none)");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->record->Text, c.shownText);
    EXPECT_EQ(found->control->name, c.anchor);
    // The context is read from the record itself, so one lent by a control, such as 1004 from
    // Edit1, has to be stored there by the lookup.
    EXPECT_EQ(found->record->HelpContext, c.shownContext);
}

// In the last case SpeedButton2 has no line, so the search goes up to Frame1, whose record has
// context 0; Frame1 is windowed and lends 1002, and the popup is placed at Frame1. A redirect
// differs: Label1 with "->Edit1" shows Edit1's text and that record's 1003, yet the popup stays at
// Label1. If the redirect leads nowhere, to a record without text or round in a circle, the search
// goes on with the parent.
const LookupCase kLookupCases[] = {
    {"label without help inside a group box shows the group box's help at the group box",
     {{"Label1", false}, {"GroupBox1", true, "Active list sizes."}},
     "Label1",
     "Active list sizes.",
     "GroupBox1"},
    {"a control's own help is shown at it",
     {{"GroupBox1", true, "Group."}, {"Label1", true, "Label."}},
     "Label1",
     "Label.",
     "Label1"},
    {"a record with no text is passed over to the parent",
     {{"Label1", true, std::nullopt}, {"GroupBox1", true, "Group."}},
     "Label1",
     "Group.",
     "GroupBox1"},
    {"a line without a record and one with no text before the one with text",
     {{"Label1", false}, {"Label1", true, std::nullopt}, {"Label1", true, "Second."}},
     "Label1",
     "Second.",
     "Label1"},
    {"an empty text is a text and shows",
     {{"Label1", true, ""}, {"GroupBox1", true, "Group."}},
     "Label1",
     "",
     "Label1"},
    {"names are compared exactly, letter case included",
     {{"label1", true, "Wrong case."}, {"GroupBox1", true, "Group."}},
     "Label1",
     "Group.",
     "GroupBox1"},
    {"a redirect shows the named control's help at the clicked control",
     {{"Label1", true, "->Edit1"}, {"Edit1", true, "Edit help.", 1003}},
     "Label1",
     "Edit help.",
     "Label1",
     1003},
    {"a redirect chain is followed from the first line each time",
     {{"Edit1", true, "Edit help."}, {"Label1", true, "->Frame1"}, {"Frame1", true, "->Edit1"}},
     "Label1",
     "Edit help.",
     "Label1"},
    {"a redirect to a name without a record goes on with the parent",
     {{"Label1", true, "->Nowhere"}, {"GroupBox1", true, "Group."}},
     "Label1",
     "Group.",
     "GroupBox1"},
    {"a redirect to a record with no text goes on with the parent",
     {{"Label1", true, "->Edit1"}, {"Edit1", true, std::nullopt}, {"GroupBox1", true, "Group."}},
     "Label1",
     "Group.",
     "GroupBox1"},
    {"a redirect cycle shows nothing and goes on with the parent",
     {{"Label1", true, "->Edit1"}, {"Edit1", true, "->Label1"}, {"GroupBox1", true, "Group."}},
     "Label1",
     "Group.",
     "GroupBox1"},
    {"a redirect cycle with no help above ends without a popup",
     {{"Label1", true, "->Edit1"}, {"Edit1", true, "->Frame1"}, {"Frame1", true, "->Edit1"}},
     "Label1",
     std::nullopt,
     ""},
    {"a redirect to itself ends", {{"Label1", true, "->Label1"}}, "Label1", std::nullopt, ""},
    {"the form's own help is never shown",
     {{"fPrefer", true, "The form."}},
     "Label1",
     std::nullopt,
     ""},
    {"nothing anywhere: no popup", {}, "SpeedButton2", std::nullopt, ""},
    {"context 0 on a windowed control takes its own context: a more line",
     {{"Edit1", true, "Edit help.", 0}},
     "Edit1",
     "Edit help.",
     "Edit1",
     1004},
    {"context 0 on a label gives no more line",
     {{"Label1", true, "Label help.", 0}},
     "Label1",
     "Label help.",
     "Label1",
     0},
    {"context 0 on a speed button gives no more line, its frame's context is not lent",
     {{"SpeedButton2", true, "Button help.", 0}},
     "SpeedButton2",
     "Button help.",
     "SpeedButton2",
     0},
    {"a record's own context is kept",
     {{"Edit1", true, "Edit help.", 1007}},
     "Edit1",
     "Edit help.",
     "Edit1",
     1007},
    {"the parent found lends its own context",
     {{"Frame1", true, "Frame help.", 0}},
     "SpeedButton2",
     "Frame help.",
     "Frame1",
     1002},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) {
                             // gtest needs parameter names that are unique in the suite and free
                             // of spaces and punctuation, so the description can't be used as it
                             // stands.
                             return testing::caseName(info.index, info.param.what);
                         });

// The information dialog's captions redirect to the value labels beside them.
TEST(HelpLookupInformationDialog, SizeLabelShowsTheHelpOfLSizePlacedAtSizeLabel) {
    // Bevel1, the parent, has an empty text, which counts as help. If the redirect weren't
    // followed, the lookup would stop at Bevel1 and both checks below would fail.
    TVLMHelpText list = helpText({{"lSize", true, "The size of the clip, in bytes."},
                                  {"SizeLabel", true, "->lSize"},
                                  {"Bevel1", true, ""}});
    const HelpControl form{"fInfo", nullptr, true, 0, &list};
    const HelpControl bevel{"Bevel1", &form, false, 0, &list};
    const HelpControl sizeLabel{"SizeLabel", &bevel, false, 0, &list};
    const std::optional<HelpFound> found = FindHelpInChain(sizeLabel);
    ASSERT_TRUE(found);
    // Compares addresses: the result points to the record in the list, not to a copy, so the list
    // must outlive it.
    EXPECT_EQ(found->record, list.lines[0].record.get());
    EXPECT_EQ(found->control, &sizeLabel);
}

TEST(HelpLookupRedirect, ANameLongerThanTheLimitIsCutToIt) {
    // Exactly as long as the limit, which counts the name without its "->". The redirect adds
    // "tail" to it, so the second line matches only if those four characters are cut off.
    const std::string longName(kMaxRedirectName, 'n');
    TVLMHelpText list = helpText(
        {{"Label1", true, "->" + longName + "tail"}, {longName, true, "Found by the cut name."}});
    const HelpControl form{"Form1", nullptr, true, 0, &list};
    const HelpControl label{"Label1", &form, false, 0, &list};
    TVLMHelpData* record = FindHelpFor(label);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Text, "Found by the cut name.");
}

TEST(HelpLookupWithoutHelp, AControlOfAFormWithoutHelpTextsHasNone) {
    const HelpControl form{"Form1", nullptr, true, 0, nullptr};
    // Windowed and with a context of its own, which isn't enough: without a record there is
    // nothing to lend 1001 to.
    const HelpControl edit{"Edit1", &form, true, 1001, nullptr};
    EXPECT_EQ(FindHelpFor(edit), nullptr);
    EXPECT_FALSE(FindHelpInChain(edit));
}

}  // namespace
}  // namespace corvanta
