// The browser's dialogs on the offscreen platform: their captions, layouts and enabling,
// the profile dialog driven with the mouse and keyboard (Cancel restores the list, OK keeps
// it), Preferences refusing a bad size and staying open, the item information texts and the
// about box.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "browser/qt/about_form.h"
#include "browser/qt/info_form.h"
#include "browser/qt/preferences_form.h"
#include "browser/qt/profile_form.h"
#include "tests/fakes/scripted_messages.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// Runs what while the dialog's modal loop runs (once it is shown), then the loop goes on.
void whileShown(QDialog& dialog, std::function<void()> what) {
    // The zero timer is queued now but fires only once an event loop runs, so call whileShown
    // before execute, which then blocks in the modal loop. The action is captured by copy because
    // this function returns before it runs. The dialog is captured by reference and is also the
    // timer's context, so a dialog destroyed earlier cancels the call.
    QTimer::singleShot(0, &dialog, [&dialog, what] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        what();
        // A failed check inside the action returns only from the action, so the dialog is still
        // open here and reject lets execute return instead of hanging the test. If the action
        // already clicked OK or Cancel, the dialog is hidden and its result stands.
        if (dialog.isVisible())
            dialog.reject();
    });
}

// The rectangle is in viewport coordinates, so clicks at this point must go to the list's
// viewport, not to the list itself.
QPoint rowCentre(QListWidget& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

// Builds a list with the single profile "<DEFAULT>" and two formats, Text then Bitmap. Tests rely
// on that order: Formats[0] and row 0 are Text, row 1 is Bitmap. There is no profile named xterm,
// which matters to the Cancel test.
TAppList profilesForTest() {
    TAppList list;
    auto any = std::make_unique<TAppProfile>("<DEFAULT>");
    any->Formats = {{"Text", 0, 32, false}, {"Bitmap", 0, 256, false}};
    list.Profiles.push_back(std::move(any));
    return list;
}

// Qt Test runs each private slot as a test. Each one builds its own form and data, so they share
// no state and may be reordered.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void profileLayoutCaptionAndEnabling() {
        TfProfile form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Application Profile"));
        QCOMPARE(form.size(), QSize(375, 369));
        // Rectangles are x, y, width and height relative to each widget's own parent, so two
        // entries can be compared directly only when they share a parent.
        const std::pair<QWidget*, QRect> places[] = {
            {form.cbAppNames, {20, 32, 333, 24}},   {form.FormatHeader, {20, 64, 333, 21}},
            {form.lbFormats, {20, 84, 333, 133}},   {form.GroupBox1, {20, 224, 333, 45}},
            {form.ebLimit, {8, 16, 121, 20}},       {form.CaptureGroup, {20, 280, 333, 37}},
            {form.cbPriority, {236, 296, 113, 17}}, {form.bbContextHelp, {184, 340, 25, 25}},
            {form.bbOK, {220, 340, 69, 25}},        {form.bbCancel, {300, 340, 65, 25}},
        };
        // The message carries the object name because a failure inside the loop would otherwise
        // not tell which widget is misplaced.
        for (const auto& [widget, rect] : places)
            QVERIFY2(widget->geometry() == rect, qPrintable(widget->objectName()));
        QCOMPARE(form.FormatHeader->sectionSize(0), 166);
        QCOMPARE(form.FormatHeader->sectionSize(3), 39);
        QCOMPARE(form.FormatHeader->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(form.rbManual->text(), QStringLiteral("Manual"));
        QCOMPARE(form.cbPriority->text(), QStringLiteral("Priority Format?"));
        QVERIFY(form.bbOK->isDefault());
        QVERIFY(form.bbContextHelp->isEnabled());  // starts context help
    }

    void profileDrivenThenCancelledRestoresTheList() {
        TAppList list = profilesForTest();
        // The serialized list is the reference for Cancel: comparing bytes covers every written
        // field, not just the two edited below.
        const Bytes before = writeProfiles(list);
        ShellState state;
        testing::ScriptedMessages boxes;
        ProfileDialog dialog(list, state, boxes);
        TfProfile form;
        // Set just before the Cancel click. If the action never ran, or a check in it returned
        // early, this stays false and the test fails after execute.
        bool sawRows = false;
        whileShown(form, [&] {
            QCOMPARE(form.cbAppNames->currentText(), QStringLiteral("xterm"));
            QCOMPARE(form.lbFormats->count(), 2);
            // No row is selected on opening, so the option controls are disabled and no mode is
            // shown as chosen until a row is clicked.
            QVERIFY(!form.rbAuto->isEnabled() && !form.ebLimit->isEnabled());
            QVERIFY(!form.rbNever->isChecked());
            QTest::mouseClick(form.lbFormats->viewport(), Qt::LeftButton, {},
                              rowCentre(*form.lbFormats, 1));
            QVERIFY(form.rbAuto->isEnabled() && form.ebLimit->isEnabled());
            QVERIFY(form.rbNever->isChecked());
            QCOMPARE(form.ebLimit->text(), QStringLiteral("999999"));
            QTest::mouseClick(form.rbAuto, Qt::LeftButton);
            // The row shows the new mode straight away, before OK is pressed.
            QCOMPARE(form.rowTexts(1)->mode, std::string("Auto"));
            // Selecting first makes the typed digits replace 999999 instead of being added to it.
            form.ebLimit->selectAll();
            QTest::keyClicks(form.ebLimit, QStringLiteral("12"));
            // The row pads the limit to six digits, so 12 becomes 000012.
            QCOMPARE(form.rowTexts(1)->limit, std::string("000012"));
            QTest::keyClicks(form.ebLimit, QStringLiteral("x"));
            // Exactly one message means that typing 1 and then 2 raised none. Only the x, which
            // made the text 12x, was refused.
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QCOMPARE(boxes.shown[0].text, std::string("'12x' is not a valid integer value"));
            // Another application: the option controls wait for a row.
            form.cbAppNames->setCurrentIndex(0);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // test emits it by hand to reach the form's handler.
            emit form.cbAppNames->activated(0);
            QCOMPARE(form.lbFormats->count(), 2);
            QVERIFY(!form.rbAuto->isEnabled());
            sawRows = true;
            QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        });
        QVERIFY(!form.execute(dialog, "xterm", {{"Text", 1}, {"Bitmap", 2}}));
        QVERIFY(sawRows);
        // The mode and the limit were both changed above, yet the list must serialize to the same
        // bytes.
        QCOMPARE(writeProfiles(list), before);
        QVERIFY(!state.ProfilesChanged);
    }

    void profileOkKeepsTheChange() {
        TAppList list = profilesForTest();
        ShellState state;
        testing::ScriptedMessages boxes;
        ProfileDialog dialog(list, state, boxes);
        TfProfile form;
        whileShown(form, [&] {
            QTest::mouseClick(form.lbFormats->viewport(), Qt::LeftButton, {},
                              rowCentre(*form.lbFormats, 0));
            QTest::mouseClick(form.cbPriority, Qt::LeftButton);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(form.execute(dialog, "<DEFAULT>", {{"Text", 1}}));
        QVERIFY(state.ProfilesChanged);
        QCOMPARE(list.Profiles[0]->Formats[0].Priority, std::uint8_t{1});
        // Reused: the next opening has nothing selected again.
        whileShown(form, [&] {
            // The same form and dialog objects are used again, so a selection left over from the
            // first run would show here. Nothing is clicked this time: whileShown rejects the
            // dialog, and the priority saved earlier must survive that.
            QCOMPARE(form.lbFormats->currentRow(), -1);
            QVERIFY(!form.cbPriority->isEnabled());
        });
        form.execute(dialog, "", {});
        QCOMPARE(list.Profiles[0]->Formats[0].Priority, std::uint8_t{1});
    }

    void preferencesRefusesABadSizeAndStaysOpen() {
        TfPrefer form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(form.size(), QSize(368, 243));
        QCOMPARE(form.bOK->geometry(), QRect(271, 207, 85, 26));
        QCOMPARE(form.Button2->geometry(), QRect(172, 207, 85, 26));
        // The edit's own position is relative to its parent, so it is mapped to the form to
        // compare with form coordinates.
        QCOMPARE(form.ebBitmapSize->mapTo(&form, QPoint(0, 0)), QPoint(251, 25));
        QCOMPARE(form.cbToolTips->text(), QStringLiteral("Tooltips On"));
        QCOMPARE(form.cbKeepClipboard->text(),
                 QStringLiteral("Keep clipboard when its program ends"));
        // Both switches lie wholly inside their group.
        const QRect keep(form.cbKeepClipboard->pos(), form.cbKeepClipboard->sizeHint());
        // The rectangles use the size hint, the room the text and box need, rather than the actual
        // size. That way a label too long for its place is caught even where the widget itself was
        // made to fit.
        const QRect tips(form.cbToolTips->pos(), form.cbToolTips->sizeHint());
        QVERIFY(form.GroupFrame->rect().contains(keep));
        QVERIFY(!keep.intersects(tips));
        QVERIFY(form.cbKeepClipboard->width() >= keep.width());
        QVERIFY(form.SpeedButton1->isEnabled());
        Settings settings;
        testing::ScriptedMessages boxes;
        // Counts calls of the callback given to execute: a refused OK must leave it at 0 and the
        // accepted one must bring it to 1.
        int writes = 0;
        whileShown(form, [&] {
            QCOMPARE(form.ebTextSize->text(), QStringLiteral("25"));
            QVERIFY(form.cbToolTips->isChecked());
            form.ebTextSize->setText(QStringLiteral("40"));
            form.ebMetafileSize->setText(QStringLiteral("lots"));
            QVERIFY(form.cbKeepClipboard->isChecked());
            form.cbToolTips->setChecked(false);
            form.cbKeepClipboard->setChecked(false);
            QTest::mouseClick(form.bOK, Qt::LeftButton);
            QVERIFY(form.isVisible());
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QCOMPARE(boxes.shown[0].text, std::string("'lots' is not a valid integer value"));
            QCOMPARE(writes, 0);
            // A refused OK does not roll back. The text size 40 was already stored when "lots" was
            // refused, while the switches, checked next, had not been taken over yet.
            QCOMPARE(settings.TextListLimit, std::int16_t{40});
            QVERIFY(settings.ShowToolTips);
            // With a valid number in place of "lots", the same OK button now closes the form and
            // the switches are stored too.
            form.ebMetafileSize->setText(QStringLiteral("5"));
            QTest::mouseClick(form.bOK, Qt::LeftButton);
            QVERIFY(!form.isVisible());
        });
        QVERIFY(form.execute(settings, boxes, [&] { ++writes; }));
        QCOMPARE(writes, 1);
        QCOMPARE(settings.MetafileListLimit, std::int16_t{5});
        QVERIFY(!settings.ShowToolTips);
        QVERIFY(!settings.KeepClipboard);
    }

    void informationShowsTheFacts() {
        TfInfo form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Clip Item Information"));
        QCOMPARE(form.size(), QSize(432, 222));
        QCOMPARE(form.lProgram->geometry(), QRect(118, 59, 295, 38));
        QVERIFY(form.lProgram->wordWrap());
        QCOMPARE(form.Button1->geometry(), QRect(340, 188, 84, 25));
        whileShown(form, [&] {
            QCOMPARE(form.lFormat->text(), QStringLiteral("Text"));
            QCOMPARE(form.lNickname->text(), QStringLiteral("<None>"));
            QCOMPARE(form.lShortCut->text(), QStringLiteral("Ctrl+Shift+K"));
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
        // The facts arrive as finished texts in a fixed order and are shown as given, so swapping
        // two of them would put a fact under the wrong label.
        form.execute(
            {"Text", "01/02/2026 10:00:00", "Merged Item Auto", "<None>", "12", "Ctrl+Shift+K"});
        QVERIFY(!form.isVisible());
    }

    void aboutBoxNamesTheReleaseAndThisMachine() {
        TfAbout form;
        QCOMPARE(form.windowTitle(), QStringLiteral("About Corvanta"));
        QCOMPARE(form.ProductName->text(), QStringLiteral("Corvanta Release 1.0e"));
        QCOMPARE(form.findChildren<QPushButton*>().size(), qsizetype{1});
        whileShown(form, [&] {
            // Processor, memory and Qt release differ between machines, so only their labels or
            // fixed parts are searched for. The X server name is exact because it is passed to
            // execute below.
            const QString facts = form.Facts->text();
            QVERIFY2(facts.contains(QStringLiteral("Processor: ")), qPrintable(facts));
            QVERIFY2(facts.contains(QStringLiteral(" KB")), qPrintable(facts));
            QVERIFY2(facts.contains(QStringLiteral("Qt 6.")), qPrintable(facts));
            QVERIFY2(facts.contains(QStringLiteral("X server: Test Server 42")), qPrintable(facts));
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
        });
        form.execute("Test Server 42");
    }
};

// The initializer runs registerTest at program start. The value is not read here; the call is what
// matters.
const bool registered = registerTest<DialogsTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_dialogs_test.moc"
