// The main window's secondary windows (offscreen): the quick view popup, fNewCat and the find
// dialog are built by the first command that needs them, told to the loss-of-activation
// handling before they can show, and kept for the next time; a window built that late has the
// help of its form.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

#include "browser/qt/find_dialog.h"
#include "browser/qt/new_category_form.h"
#include "help/qt/context_help.h"
#include "help/qt/help_popup.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

QPoint rowCentre(ClipListView& list, int row) {
    return list.visualRect(list.model()->index(row, 0)).center();
}

// What the browser told of its windows: each window with how often it was told and whether it
// was already showing then.
struct Told {
    struct Window {
        QWidget* widget = nullptr;
        int times = 0;
        bool visibleWhenTold = false;
    };
    std::map<SecondaryWindow, Window> windows;

    std::function<void(SecondaryWindow, QWidget*)> recorder() {
        return [this](SecondaryWindow kind, QWidget* widget) {
            Window& w = windows[kind];
            w.widget = widget;
            ++w.times;
            w.visibleWhenTold = widget->isVisible();
        };
    }
    int times(SecondaryWindow kind) const {
        auto it = windows.find(kind);
        return it == windows.end() ? 0 : it->second.times;
    }
    QWidget* widget(SecondaryWindow kind) const {
        auto it = windows.find(kind);
        return it == windows.end() ? nullptr : it->second.widget;
    }
};

struct WindowsFixture : BrowserFixture {
    ShellState state;
    testing::MarkingPlatform platform;
    Told told;
    int setUps = 0;

    void showWithOperations() {
        show();
        ui->useOperations(StoreChanges{store, state, nullptr, [] {}, [] {}},
                          OwnClipboard{state, platform, clip});
        ui->useSecondaryWindows(told.recorder());
        ui->setUpQuickView([this](TfQuickView&) { ++setUps; });
    }
};

// Runs step while the next modal fNewCat is open.
void whenNewCatOpen(const std::function<void(TfNewCat&)>& step) {
    QTimer::singleShot(0, [step] {
        if (auto* d = qobject_cast<TfNewCat*>(QApplication::activeModalWidget()))
            step(*d);
    });
}

HelpPopup* shownPopup() {
    HelpPopup* popup = ContextHelp::instance().popup();
    return popup && popup->isVisible() ? popup : nullptr;
}

}  // namespace

class SecondaryWindowsFormTest : public QObject {
    Q_OBJECT

private slots:
    void theQuickViewIsBuiltAtTheFirstHoldAndKept() {
        WindowsFixture f;
        f.addText(1, "one");
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        QVERIFY(f.told.windows.empty());
        QCOMPARE(f.setUps, 0);

        for (int hold = 0; hold < 2; ++hold) {
            QTest::mousePress(ui.TextList->viewport(), Qt::RightButton, {},
                              rowCentre(*ui.TextList, 0));
            QWidget* popup = f.told.widget(SecondaryWindow::fQuickView);
            QVERIFY(popup);
            QCOMPARE(popup, &ui.fQuickView());
            QVERIFY(popup->isVisible());
            QCOMPARE(ui.fQuickView().QuickViewItem, &f.store.page(TextPage).node(1).list.item(0));
            QTest::mouseRelease(ui.TextList->viewport(), Qt::RightButton, {},
                                rowCentre(*ui.TextList, 0));
            QVERIFY(!popup->isVisible());
        }
        QCOMPARE(f.told.times(SecondaryWindow::fQuickView), 1);
        QVERIFY(!f.told.windows[SecondaryWindow::fQuickView].visibleWhenTold);
        QCOMPARE(f.setUps, 1);
        QCOMPARE(f.told.windows.size(), std::size_t{1});
    }

    // A window that was built before the browser was given the place to tell it to is told
    // there at once, and the quick view's set-up runs on the quick view already built.
    void windowsBuiltBeforeTheRegistryAreToldWhenItIsGiven() {
        BrowserFixture f;
        f.show();
        BrowserUi& ui = *f.ui;
        TfQuickView& popup = ui.fQuickView();
        TFindDialog& find = ui.FindDialog();
        Told told;
        ui.useSecondaryWindows(told.recorder());
        QCOMPARE(told.widget(SecondaryWindow::fQuickView), &popup);
        QCOMPARE(told.widget(SecondaryWindow::FindDialog), &find);
        QCOMPARE(told.windows.size(), std::size_t{2});
        TfQuickView* setUp = nullptr;
        ui.setUpQuickView([&](TfQuickView& v) { setUp = &v; });
        QCOMPARE(setUp, &popup);
    }

    void theFindDialogIsBuiltByFindAndKeepsItsTextForTheNextFind() {
        WindowsFixture f;
        f.addText(1, "the needle");
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        ui.mFind->trigger();
        QWidget* dialog = f.told.widget(SecondaryWindow::FindDialog);
        QVERIFY(dialog);
        QCOMPARE(dialog, &ui.FindDialog());
        QVERIFY(!f.told.windows[SecondaryWindow::FindDialog].visibleWhenTold);
        QVERIFY(dialog->isVisible());
        QTest::keyClicks(ui.FindDialog().FindText, QStringLiteral("needle"));
        ui.FindDialog().FindButton->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(ui.TextList->selectedRow(), 0);

        ui.bbFind->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(ui.FindDialog().FindText->text(), QStringLiteral("needle"));
        QCOMPARE(f.told.times(SecondaryWindow::FindDialog), 1);
        ui.FindDialog().CancelButton->click();
    }

    // fNewCat built by Add Category: told before it shows, and its help button shows the help
    // of its form.
    void newCategoryBuiltByItsCommandIsToldAndHasTheHelpOfItsForm() {
        WindowsFixture f;
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        bool toldWhileOpen = false;
        QString helpText;
        whenNewCatOpen([&](TfNewCat& d) {
            toldWhileOpen = f.told.widget(SecondaryWindow::fNewCat) == &d;
            QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
            const QPoint at = d.ebNewCatName->mapTo(&d, d.ebNewCatName->rect().center());
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, at);
            if (HelpPopup* popup = shownPopup()) {
                helpText = popup->content().text;
                QTest::keyClick(popup->windowHandle(), Qt::Key_Space);
            }
            d.bCancel->click();
        });
        ui.mAddCategory->trigger();
        QVERIFY(toldWhileOpen);
        QVERIFY(!f.told.windows[SecondaryWindow::fNewCat].visibleWhenTold);
        QVERIFY2(helpText.startsWith(QStringLiteral("The name of the new category")),
                 qPrintable(helpText));
        QVERIFY(!shownPopup());

        // The second opening is the same dialog.
        QWidget* opened = nullptr;
        whenNewCatOpen([&](TfNewCat& d) {
            opened = &d;
            d.bCancel->click();
        });
        ui.mAddCategory->trigger();
        QCOMPARE(opened, &ui.fNewCat());
        QCOMPARE(f.told.times(SecondaryWindow::fNewCat), 1);
    }
};

namespace {
const bool registered = registerTest<SecondaryWindowsFormTest>();
}  // namespace

}  // namespace corvanta::forms

#include "browser_secondary_windows_test.moc"
