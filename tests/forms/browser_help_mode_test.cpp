// Context help on the offscreen platform: a form's help button starts help mode with the help
// cursor; Esc gives back the cursor and the focused control; a click shows the popup at the
// control that has the help, keys and clicks close it, F1 and the more line open the topic;
// the main window's tooltips are off while help mode runs.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

#include "browser/qt/dialog_form.h"
#include "help/qt/context_help.h"
#include "help/qt/help_cursor.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

TVLMHelp helpFor(std::vector<std::tuple<const char*, const char*, int>> records) {
    TVLMHelp help;
    for (const auto& [name, text, context] : records) {
        TVLMHelpText::Line line;
        line.name = name;
        line.record = std::make_unique<TVLMHelpData>();
        if (text)
            line.record->Text = text;
        line.record->Flag = 1;
        line.record->HelpContext = context;
        help.HelpText.lines.push_back(std::move(line));
    }
    return help;
}

// A dialog laid out as the program's dialogs are: a group box with a caption label and an
// edit, a disabled edit, a label without help, and the help button.
struct HelpDialog {
    QDialog form;
    QGroupBox* group;
    QLabel* caption;
    QLineEdit* edit;
    QLineEdit* disabledEdit;
    QLabel* bare;
    QToolButton* help;
    std::vector<std::string> ends;

    HelpDialog() {
        form.setObjectName(QStringLiteral("fHelpTest"));
        form.setFixedSize(400, 240);
        group = new QGroupBox(QStringLiteral("Sizes"), &form);
        group->setObjectName(QStringLiteral("GroupBox1"));
        group->setGeometry(10, 10, 300, 100);
        caption = new QLabel(QStringLiteral("Text"), group);
        caption->setObjectName(QStringLiteral("Label1"));
        caption->setGeometry(10, 30, 60, 20);
        edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("ebTextSize"));
        edit->setGeometry(80, 30, 100, 24);
        edit->setProperty("helpContext", 1004);
        disabledEdit = new QLineEdit(&form);
        disabledEdit->setObjectName(QStringLiteral("ebLocked"));
        disabledEdit->setGeometry(10, 130, 200, 24);
        disabledEdit->setEnabled(false);
        bare = new QLabel(QStringLiteral("nothing"), &form);
        bare->setObjectName(QStringLiteral("Label9"));
        bare->setGeometry(10, 170, 100, 20);
        help = contextHelpButton(&form, "SpeedButton1", 330, 200);
        // Every test's help is the form's component; what the loader would give.
        new TVLMHelpComponent(form, helpFor({
                                        {"GroupBox1", "How many clips each list keeps.", 0},
                                        {"ebTextSize", "Texts kept in the Active List.", 0},
                                        {"ebLocked", "Shown for information only.", 1002},
                                        {"Label9", nullptr, 0},
                                        {"fHelpTest", "The form itself.", 0},
                                    }));
        ContextHelp::instance().component(form).OnHelpDone = [this](const void* sender) {
            ends.push_back(sender == ContextHelp::instance().popup() ? "popup" : "mask");
        };
    }
    void show() {
        form.move(100, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    void clickAt(QWidget* w, QPoint local = {}) {
        const QPoint at = w->mapTo(&form, local.isNull() ? w->rect().center() : local);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    }
};

HelpPopup* shownPopup() {
    HelpPopup* popup = ContextHelp::instance().popup();
    return popup && popup->isVisible() ? popup : nullptr;
}

class HelpModeTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        if (HelpPopup* popup = shownPopup())
            popup->hide();
        ContextHelp::instance().deactivation().handler = nullptr;
        ContextHelp::instance().setHelpCommand(nullptr);
    }

    void escEndsHelpModeGivingBackTheCursorAndTheFocusedControl() {
        HelpDialog d;
        d.show();
        d.edit->setFocus();
        QCOMPARE(d.form.focusWidget(), d.edit);
        QVERIFY(d.help->isEnabled());
        QTest::mouseClick(d.help, Qt::LeftButton);

        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Waiting);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(),
                 QPoint(kHelpCursorHotX, kHelpCursorHotY));
        QCOMPARE(QGuiApplication::overrideCursor()->bitmap().size(), QSize(32, 32));
        QVERIFY(QWidget::mouseGrabber());
        QVERIFY(d.form.focusWidget() != d.edit);
        // Keys other than Esc are swallowed: they neither type nor end help mode.
        QTest::keyClick(d.form.windowHandle(), Qt::Key_A);
        QCOMPARE(d.edit->text(), QString());
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Waiting);

        QTest::keyClick(d.form.windowHandle(), Qt::Key_Escape);
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!QWidget::mouseGrabber());
        QVERIFY(!QWidget::keyboardGrabber());
        QCOMPARE(d.form.focusWidget(), d.edit);
        QCOMPARE(d.ends, (std::vector<std::string>{"mask"}));
        QVERIFY(!shownPopup());
        // The dialog is itself again: Esc closes it.
        QVERIFY(d.form.isVisible());
    }

    void aClickOnALabelWithoutHelpShowsItsGroupBoxsHelpAtTheGroupBox() {
        HelpDialog d;
        d.show();
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.caption);

        HelpPopup* popup = shownPopup();
        QVERIFY(popup);
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Popup);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(popup->content().text, QStringLiteral("How many clips each list keeps."));
        const QRect group(d.group->mapToGlobal(QPoint(0, 0)), d.group->size());
        QCOMPARE(popup->content().control, group);
        QCOMPARE(popup->x(), std::max(0, group.left() - popup->layout().textRect.right / 2));
        QCOMPARE(popup->y(), group.top() + 8);
        QVERIFY(!popup->layout().hasMore);  // a group box lends no context it does not have
        QCOMPARE(popup->content().color, QColor(255, 255, 232));
        QVERIFY(d.ends.empty());

        // The box is pale yellow inside a black border.
        const QImage image = popup->grab().toImage();
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(3, 3)), QColor(255, 255, 232));

        QTest::keyClick(popup->windowHandle(), Qt::Key_Space);
        QVERIFY(!shownPopup());
        QCOMPARE(d.ends, (std::vector<std::string>{"popup"}));
    }

    void aWindowedControlLendsItsContextAndF1OpensTheTopic() {
        HelpDialog d;
        std::vector<int> opened;
        ContextHelp::instance().setHelpCommand([&](int context) { opened.push_back(context); });
        d.show();
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.edit);
        HelpPopup* popup = shownPopup();
        QVERIFY(popup);
        QVERIFY(popup->layout().hasMore);
        QCOMPARE(popup->content().moreText, QStringLiteral("Click here or press F1 for more..."));
        // A right click does not close it.
        QTest::mouseClick(popup->windowHandle(), Qt::RightButton, {},
                          popup->layout().moreHit.left == 0 ? QPoint(1, 1) : QPoint(2, 2));
        QVERIFY(shownPopup());
        QTest::keyClick(popup->windowHandle(), Qt::Key_F1);
        QCOMPARE(opened, (std::vector<int>{1004}));
        QVERIFY(!shownPopup());
        QCOMPARE(d.ends, (std::vector<std::string>{"popup"}));
    }

    void aDisabledControlsHelpShowsAndTheMoreLineOpensItsTopic() {
        HelpDialog d;
        std::vector<int> opened;
        ContextHelp::instance().setHelpCommand([&](int context) { opened.push_back(context); });
        d.show();
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.disabledEdit);
        HelpPopup* popup = shownPopup();
        QVERIFY(popup);
        QCOMPARE(popup->content().text, QStringLiteral("Shown for information only."));
        // A left click on the text closes without the topic ...
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, QPoint(10, 8));
        QVERIFY(!shownPopup());
        QVERIFY(opened.empty());
        // ... one on the more line opens it.
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.disabledEdit);
        popup = shownPopup();
        QVERIFY(popup);
        const HelpRect more = popup->layout().moreHit;
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {},
                          QPoint((more.left + more.right) / 2, (more.top + more.bottom) / 2));
        QCOMPARE(opened, (std::vector<int>{1002}));
        QVERIFY(!shownPopup());
        QCOMPARE(d.ends, (std::vector<std::string>{"popup", "popup"}));
    }

    void aClickWhereNoControlHasHelpEndsHelpModeWithoutAPopup() {
        HelpDialog d;
        d.show();
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.bare);  // no text, and the form's own help is never shown
        QVERIFY(!shownPopup());
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(d.ends, (std::vector<std::string>{"mask"}));
    }

    void thePopupLosingTheActivationToTheFormRunsTheProgramsDeactivation() {
        HelpDialog d;
        int programDeactivations = 0;
        ContextHelp::instance().deactivation().handler = [&] { ++programDeactivations; };
        d.show();
        QTest::mouseClick(d.help, Qt::LeftButton);
        d.clickAt(d.edit);
        HelpPopup* popup = shownPopup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isActiveWindow());
        d.form.activateWindow();
        QTRY_VERIFY(!shownPopup());
        QCOMPARE(d.ends, (std::vector<std::string>{"popup"}));
        QCOMPARE(programDeactivations, 1);
        // The program's handler is its own again.
        ContextHelp::instance().deactivation().fire();
        QCOMPARE(programDeactivations, 2);
    }

    // The editor's help: its popup's closing must not run the program's deactivation, which
    // would close the editor; the program's handler is back once help mode ends.
    void helpModeKeepingTheProgramShownPutsTheDeactivationAsideUntilItEnds() {
        HelpDialog d;
        int programDeactivations = 0;
        ContextHelp::instance().deactivation().handler = [&] { ++programDeactivations; };
        d.show();
        ContextHelp::instance().helpMode(*d.edit, true);
        ContextHelp::instance().deactivation().fire();
        QCOMPARE(programDeactivations, 0);
        d.clickAt(d.edit);
        HelpPopup* popup = shownPopup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isActiveWindow());
        d.form.activateWindow();
        QTRY_VERIFY(!shownPopup());
        QCOMPARE(programDeactivations, 0);
        QCOMPARE(d.ends, (std::vector<std::string>{"popup"}));
        ContextHelp::instance().deactivation().fire();
        QCOMPARE(programDeactivations, 1);

        // Ended by Esc, too.
        ContextHelp::instance().helpMode(d.form, true);
        QTest::keyClick(d.form.windowHandle(), Qt::Key_Escape);
        ContextHelp::instance().deactivation().fire();
        QCOMPARE(programDeactivations, 2);
    }

    // Help mode reaches the program's windows that are enabled and not shut out by a modal
    // dialog; there the pointer is the help cursor, elsewhere a plain one.
    void helpReachesOnlyTheWindowsAModalDialogLeavesOpen() {
        HelpDialog behind;
        behind.show();
        QDialog modal;
        modal.setObjectName(QStringLiteral("fModal"));
        modal.setWindowModality(Qt::ApplicationModal);
        modal.resize(200, 100);
        modal.move(600, 100);
        auto* owned = new QDialog(&modal);
        owned->resize(100, 50);
        QVERIFY(helpReaches(&behind.form));
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        owned->show();
        QVERIFY(QTest::qWaitForWindowExposed(owned));
        QVERIFY(!helpReaches(&behind.form));
        QVERIFY(helpReaches(&modal));
        QVERIFY(helpReaches(owned));
        QVERIFY(!helpReaches(nullptr));
        modal.hide();
        behind.form.setEnabled(false);
        QVERIFY(!helpReaches(&behind.form));
        behind.form.setEnabled(true);

        // A click on the shut-out window ends help mode without its help.
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        modal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&modal));
        ContextHelp::instance().helpMode(modal);
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Waiting);
        const QPoint edit = behind.edit->mapTo(&behind.form, behind.edit->rect().center());
        QTest::mouseClick(modal.windowHandle(), Qt::LeftButton, {},
                          modal.mapFromGlobal(behind.form.mapToGlobal(edit)));
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QVERIFY(!shownPopup());
    }

    // A form that goes away during help mode ends it, and the program's deactivation is its
    // own again.
    void aFormDestroyedDuringHelpModeEndsIt() {
        int programDeactivations = 0;
        int ends = 0;
        ContextHelp::instance().deactivation().handler = [&] { ++programDeactivations; };
        {
            HelpDialog d;
            d.show();
            ContextHelp::instance().component(d.form).OnHelpDone = [&](const void*) { ++ends; };
            ContextHelp::instance().helpMode(d.form);
        }
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QCOMPARE(ends, 1);
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            HelpDialog d;
            d.show();
            ContextHelp::instance().component(d.form).OnHelpDone = [&](const void*) { ++ends; };
            ContextHelp::instance().helpMode(d.form);
            d.clickAt(d.edit);
            QVERIFY(shownPopup());
        }
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QCOMPARE(ends, 2);
        ContextHelp::instance().deactivation().fire();
        QCOMPARE(programDeactivations, 1);
    }

    void theMainWindowsTooltipsAreOffWhileHelpModeRuns() {
        BrowserFixture f;
        f.show();
        f.ui->setShowToolTips(true);
        const QString tip = f.ui->bHelp->toolTip();
        QVERIFY(!tip.isEmpty());
        f.ui->bHelpClick();
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Waiting);
        QCOMPARE(f.ui->bHelp->toolTip(), QString());
        QCOMPARE(f.ui->bbFind->toolTip(), QString());
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QCOMPARE(f.ui->bHelp->toolTip(), tip);
        QVERIFY(f.window.isVisible());

        // Tooltips that were off stay off.
        f.ui->setShowToolTips(false);
        f.ui->bHelpClick();
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(ContextHelp::instance().state(), HelpModeState::Idle);
        QCOMPARE(f.ui->bHelp->toolTip(), QString());
    }
};

const bool registered = registerTest<HelpModeTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_help_mode_test.moc"
