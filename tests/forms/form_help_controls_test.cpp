// The context help that each form carries, checked against the form itself: every help line
// names a control of the form, every control a user can see leads (itself or through the
// controls around it) to a help text, redirects end at a text, and every help topic that a
// popup's more line opens exists in the help file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "browser/qt/browser_window.h"
#include "browser/qt/info_form.h"
#include "browser/qt/new_category_form.h"
#include "browser/qt/nickname_form.h"
#include "browser/qt/preferences_form.h"
#include "browser/qt/profile_form.h"
#include "editor/qt/template_entry_form.h"
#include "editor/qt/template_form.h"
#include "editor/qt/zoom_text_form.h"
#include "help/help_file.h"
#include "help/qt/form_help.h"
#include "platform/posix/posix_file_system.h"
#include "shell/shell_state.h"
#include "tests/fakes/scripted_messages.h"
#include "tests/forms/browser_fixture.h"
#if __has_include("browser/qt/plugin_form.h")
#include "browser/qt/plugin_form.h"
// Defined only when the header can be found. It adds the fPlugIn case to formCases; without it the
// skipped test near the end is compiled in its place.
#define CORVANTA_HAVE_PLUGIN_FORM 1
#endif

namespace corvanta {
namespace {

// A form with whatever it needs to live.
struct FormHolder {
    // Tests own a holder through a unique_ptr to this base, so the destructor must be virtual for
    // the form and its fixtures to be destroyed with it.
    virtual ~FormHolder() = default;
    virtual QWidget& form() = 0;
};

// Fits a form that can be built without arguments. The form is a plain member, so the reference
// from form() is good only while the holder lives.
template <typename Form>
struct Plain : FormHolder {
    Form widget;
    QWidget& form() override { return widget; }
};

// The browser is built from the store's members and installed into the window, so ui is declared
// last: members are destroyed in reverse order, and ui goes while both still exist.
struct MainWindowHolder : FormHolder {
    forms::StoreFixture store;
    QMainWindow window;
    std::unique_ptr<BrowserUi> ui;
    MainWindowHolder() {
        // The program's main window carries this object name; the browser fills it.
        window.setObjectName(QStringLiteral("Mainform"));
        ui = std::make_unique<BrowserUi>(store.store, store.env, store.messages);
        ui->install(window);
        // The status line is there only while it has something to tell.
        ui->showCaptureStatus("Capture failed");
    }
    QWidget& form() override { return window; }
};

// Members are constructed in the order declared, and each is handed to the next one: messages to
// templ, then both to zoom. Reordering them would pass on an object that is not built yet.
struct EditorHolder : FormHolder {
    testing::ScriptedMessages messages;
    TfTemplate templ{messages};
    TfZoomText zoom{messages, templ};
    QWidget& form() override { return zoom; }
};

struct TemplateHolder : FormHolder {
    testing::ScriptedMessages messages;
    TfTemplate templ{messages};
    QWidget& form() override { return templ; }
};

// holds comes first because entry takes it in its constructor.
struct TemplateEntryHolder : FormHolder {
    ItemHolds holds;
    TfTEntry entry{holds};
    QWidget& form() override { return entry; }
};

// One form under test. make is a factory rather than a finished form, so listing the cases creates
// no widget and each test builds a form of its own.
struct FormCase {
    std::string name;  // the form's object name, under which its help is kept
    std::function<std::unique_ptr<FormHolder>()> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

// A new form is covered by all the FormHelp tests once it has an entry here. The name must equal
// the form's object name, which the first test asserts.
std::vector<FormCase> formCases() {
    std::vector<FormCase> cases = {
        {"Mainform", [] { return std::make_unique<MainWindowHolder>(); }},
        {"fNickname", [] { return std::make_unique<Plain<TfNickname>>(); }},
        {"fProfile", [] { return std::make_unique<Plain<TfProfile>>(); }},
        {"fPrefer", [] { return std::make_unique<Plain<TfPrefer>>(); }},
        {"fInfo", [] { return std::make_unique<Plain<TfInfo>>(); }},
        {"fNewCat", [] { return std::make_unique<Plain<TfNewCat>>(); }},
        {"fZoomText", [] { return std::make_unique<EditorHolder>(); }},
        {"fTemplate", [] { return std::make_unique<TemplateHolder>(); }},
        {"fTEntry", [] { return std::make_unique<TemplateEntryHolder>(); }},
    };
#ifdef CORVANTA_HAVE_PLUGIN_FORM
    cases.push_back({"fPlugIn", [] { return std::make_unique<Plain<TfPlugIn>>(); }});
#endif
    return cases;
}

// The text a help line shows after following its redirects; empty when there is none (a
// missing line, an absent text or a cycle), with the reason in why.
std::string shownText(const TVLMHelp& help, std::string name, std::string& why) {
    // Remembers the names already followed. With a pointing to b and b to a, the third insert
    // fails on a, the loop ends and why reports a cycle through a.
    std::set<std::string> visited;
    while (visited.insert(name).second) {
        // The first line with this name that has both a record and a text wins; one lacking either
        // is passed over, as if it were not there.
        const TVLMHelpData* found = nullptr;
        for (const auto& line : help.HelpText.lines)
            if (line.name == name && line.record && line.record->Text) {
                found = line.record.get();
                break;
            }
        if (!found) {
            why = "no help text for " + name;
            return {};
        }
        if (!found->Text->starts_with("->"))
            return *found->Text;
        // Drops the two characters of the arrow and looks up the rest exactly as written, so
        // "->Edit1" continues with the line named "Edit1".
        name = found->Text->substr(2);
    }
    why = "a redirect cycle through " + name;
    return {};
}

// Matches on the name alone: a line without a record or text counts here too, and it takes
// shownText to tell whether it leads anywhere.
bool hasLine(const TVLMHelp& help, const std::string& name) {
    for (const auto& line : help.HelpText.lines)
        if (line.name == name)
            return true;
    return false;
}

// Carries no state of its own; each TEST_P below runs once for each entry of formCases.
class FormHelp : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormHelp, EveryLineNamesAControlOfTheFormOnce) {
    const FormCase& c = GetParam();
    const std::unique_ptr<FormHolder> holder = c.make();
    QWidget& form = holder->form();
    // The object name is the key that loadFormHelp is given, so a form with another name would be
    // checked against the wrong help.
    ASSERT_EQ(form.objectName().toStdString(), c.name);
    const TVLMHelp help = loadFormHelp(form.objectName());
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(help.HelpText.lines.empty()) << "no help compiled for " << c.name;
    std::set<std::string> seen;
    for (const auto& line : help.HelpText.lines) {
        // The search goes through all descendants and asks for QObject rather than QWidget, so a
        // line may also name an object that is not a widget, such as an action.
        EXPECT_TRUE(form.findChild<QObject*>(QString::fromStdString(line.name)))
            << c.name << " has no control " << line.name;
        // insert reports false for a name met before. shownText stops at the first usable line of
        // a name, so a second one would go unnoticed there.
        EXPECT_TRUE(seen.insert(line.name).second) << line.name << " has two lines";
        // Fatal, unlike the checks around it, because the next lines dereference the record.
        ASSERT_TRUE(line.record) << line.name;
        EXPECT_EQ(line.record->Flag, 1) << line.name;
        EXPECT_EQ(line.record->Reserved, 0) << line.name;
    }
}

TEST_P(FormHelp, RedirectsEndAtAText) {
    const std::unique_ptr<FormHolder> holder = GetParam().make();
    const TVLMHelp help = loadFormHelp(holder->form().objectName());
    for (const auto& line : help.HelpText.lines) {
        // Only redirects are of interest here. If a line holds "->b" and b has no text, the
        // failure shows the line's name and "no help text for b".
        if (!line.record || !line.record->Text || !line.record->Text->starts_with("->"))
            continue;
        std::string why;
        EXPECT_FALSE(shownText(help, line.name, why).empty()) << line.name << ": " << why;
    }
}

TEST_P(FormHelp, EveryVisibleControlLeadsToAHelpText) {
    const std::unique_ptr<FormHolder> holder = GetParam().make();
    QWidget& form = holder->form();
    const TVLMHelp help = loadFormHelp(form.objectName());
    // The controls a user can see, on every page of the form's notebooks. The menu bar is
    // left out: its menus' items have help lines of their own.
    std::set<QWidget*> visible;
    // isVisibleTo tells whether a widget would show if the form were shown, so the form itself can
    // stay hidden. Child windows are left out. Widgets met again on a later call are kept once, as
    // visible is a set.
    auto collect = [&] {
        for (QWidget* widget : form.findChildren<QWidget*>())
            if (widget->isVisibleTo(&form) && !widget->isWindow() &&
                !qobject_cast<QMenuBar*>(widget))
                visible.insert(widget);
    };
    collect();
    for (QTabWidget* notebook : form.findChildren<QTabWidget*>())
        for (int page = 0; page < notebook->count(); ++page) {
            // Controls on a page that is not current do not count as visible to the form, so each
            // page is brought to the front before collecting again.
            notebook->setCurrentIndex(page);
            collect();
        }
    std::vector<std::string> without;
    // The set is ordered by address, so the order of the failures listed can change from run to
    // run.
    for (QWidget* widget : visible) {
        bool found = false;
        std::string chain;
        // Climbs from the control to its parents and stops short of the form, so help kept for the
        // form as a whole would not count. The chain records the path for the failure message, for
        // example "QLabel at 8,12 < QGroupBox options"; the position helps to find a control
        // without a name.
        for (QWidget* w = widget; w && w != &form; w = w->parentWidget()) {
            const std::string name = w->objectName().toStdString();
            chain += std::string(chain.empty() ? "" : " < ") + w->metaObject()->className() +
                     (name.empty() ? "" : " " + name);
            if (w == widget)
                chain += " at " + std::to_string(w->x()) + "," + std::to_string(w->y());
            std::string why;
            // A line whose redirect leads nowhere does not end the climb; a parent further up may
            // still supply the text.
            if (!name.empty() && hasLine(help, name) && !shownText(help, name, why).empty()) {
                found = true;
                break;
            }
        }
        if (!found)
            without.push_back(chain);
    }
    std::string list;
    for (const std::string& chain : without)
        list += "\n  " + chain;
    EXPECT_TRUE(without.empty()) << "controls without help:" << list;
}

TEST_P(FormHelp, EveryHelpContextHasATopic) {
    PosixFileSystem files;
    // The help folder is expected beside the test program. applicationDirPath needs the
    // application object, which main creates before the tests run.
    const std::string folder =
        QCoreApplication::applicationDirPath().toStdString() + "/corvanta.hlp";
    const HelpFile topics = HelpFile::load(files, folder);
    const std::unique_ptr<FormHolder> holder = GetParam().make();
    const TVLMHelp help = loadFormHelp(holder->form().objectName());
    for (const auto& line : help.HelpText.lines) {
        // A context of zero is taken as having no topic to open and is skipped.
        if (line.record && line.record->HelpContext != 0) {
            EXPECT_TRUE(topics.topicForContext(line.record->HelpContext))
                << line.name << " opens context " << line.record->HelpContext
                << ", which no topic of " << folder << " has";
        }
    }
}

// The lambda turns the form name into the last part of the test name, as in
// Forms/FormHelp.RedirectsEndAtAText/fInfo. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Forms, FormHelp, ::testing::ValuesIn(formCases()),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             return info.param.name;
                         });

#ifndef CORVANTA_HAVE_PLUGIN_FORM
// Skipping keeps the unchecked form visible in the test report.
TEST(FormHelpPlugInForm, IsCheckedOnceItsFormExists) {
    GTEST_SKIP() << "browser/qt/plugin_form.h is not in the tree yet: the help of fPlugIn is "
                    "not checked against its form";
}
#endif

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform while being constructed. A value
    // already set is kept, so the tests can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets cannot be created without it, so it has to outlive the whole test run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
