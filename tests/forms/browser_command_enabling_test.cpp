// Which commands the window enables, as the user selects rows, cells, categories and pages:
// the toolbar buttons and the menu items that follow them.
#include <QTest>

#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// The nine item buttons, the Find buttons and their menu items, as seen on the window.
struct Seen {
    bool items;  // the item buttons (menusFollowButtons checks that they agree)
    bool zoomPrintView;
    bool find;
    bool findNext;
};

Seen seen(BrowserUi& ui) {
    return {ui.bbInfo->isEnabled(), ui.bbZoom->isEnabled(), ui.bbFind->isEnabled(),
            ui.bbFindNext->isEnabled()};
}

// Each menu item follows its button, and the nine item buttons go together.
bool menusFollowButtons(BrowserUi& ui) {
    const std::pair<QAction*, QToolButton*> follows[] = {{ui.mNickname, ui.bbNickname},
                                                         {ui.mEditItem, ui.bbZoom},
                                                         {ui.mViewClipboard, ui.bbViewClipBoard},
                                                         {ui.mPasteAllToApp, ui.bbPasteAllToApp},
                                                         {ui.mPasteOnly, ui.bbPasteOnly},
                                                         {ui.mDelete, ui.bbDelete},
                                                         {ui.mDelThis, ui.bbDelete},
                                                         {ui.mDelOther, ui.bbDelete},
                                                         {ui.mSaveItem, ui.bbSaveItem},
                                                         {ui.mPrint, ui.bbPrint},
                                                         {ui.mInfo, ui.bbInfo},
                                                         {ui.mFind, ui.bbFind},
                                                         {ui.mFindNext, ui.bbFindNext}};
    for (const auto& [action, button] : follows)
        if (action->isEnabled() != button->isEnabled())
            return false;
    for (QToolButton* b :
         {ui.bbNickname, ui.bbPasteAllToApp, ui.bbPasteOnly, ui.bbSaveItem, ui.bbDelete})
        if (b->isEnabled() != ui.bbInfo->isEnabled())
            return false;
    return true;
}

class CommandEnablingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f = std::make_unique<BrowserFixture>();
        f->addText(1, "first");
        f->addText(1, "second");
        f->addBitmap(1, solidImage(20, 20, Qt::red));
        f->addBitmap(1, solidImage(20, 20, Qt::blue));
        f->addMetafile(1);
        f->addGeneral(1, "HTML Format", "<p>x</p>");
        f->addGeneral(1, "Rich Text Format", "{\\rtf1}");
        f->show();
    }
    void cleanup() { f.reset(); }

    void textPageFollowsTheSelectedRow() {
        BrowserUi& ui = *f->ui;
        Seen s = seen(ui);
        QVERIFY(!s.items);
        QVERIFY(s.find);
        f->clickRow(*ui.TextList, 1);
        s = seen(ui);
        QVERIFY(s.items);
        QVERIFY(s.zoomPrintView);
        QVERIFY(ui.bbViewClipBoard->isEnabled());
        QVERIFY(menusFollowButtons(ui));
        QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(1));
        // A refill of the focused list marks its first row: the commands stay on and act on
        // the row the user sees marked.
        QCOMPARE(QApplication::focusWidget(), ui.TextList);
        ui.FillTextList();
        ui.UpdateCommands();
        QCOMPARE(ui.TextList->selectedRow(), 0);
        QVERIFY(seen(ui).items);
        QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(0));
        // Without the focus a refill leaves no row selected, and the commands go off.
        ui.TextOutLine->setFocus();
        ui.FillTextList();
        ui.UpdateCommands();
        QVERIFY(!seen(ui).items);
    }

    void gridPagesFollowTheFocusedCell() {
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        // The grid starts with its first cell focused, which holds an item.
        Seen s = seen(ui);
        QVERIFY(s.items);
        QVERIFY(!s.find);
        QVERIFY(!s.findNext);
        f->clickCell(*ui.BitMapGrid, {0, 2});
        QVERIFY(!seen(ui).items);  // cell 2 of two items is empty
        f->clickCell(*ui.BitMapGrid, {0, 1});
        QVERIFY(seen(ui).items);
        QCOMPARE(ui.SelectedItem(), &f->store.page(BitmapsPage).node(1).list.item(1));
        QVERIFY(menusFollowButtons(ui));

        f->setPage(MetafilesPage);
        QVERIFY(seen(ui).items);
        f->clickCell(*ui.MetaFileGrid, {1, 0});
        QVERIFY(!seen(ui).items);
        QCOMPARE(ui.SelectedItem(), nullptr);
    }

    void othersPageHasNoEditPrintViewOrFind() {
        BrowserUi& ui = *f->ui;
        f->setPage(OthersPage);
        QVERIFY(!seen(ui).items);
        f->clickRow(*ui.OthersList, 0);
        const Seen s = seen(ui);
        QVERIFY(s.items);
        QVERIFY(!s.zoomPrintView);
        QVERIFY(!ui.bbPrint->isEnabled());
        QVERIFY(!ui.bbViewClipBoard->isEnabled());
        QVERIFY(!s.find);
        QVERIFY(!s.findNext);
        QVERIFY(menusFollowButtons(ui));
    }

    void findNextFollowsTheLastFind_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("lastFind");
        QTest::addColumn<bool>("findNext");
        QTest::newRow("text, before a find") << int(TextPage) << QString() << false;
        QTest::newRow("text, after a find") << int(TextPage) << QStringLiteral("x") << true;
        QTest::newRow("bitmaps, after a find") << int(BitmapsPage) << QStringLiteral("x") << false;
        QTest::newRow("metafiles, after a find")
            << int(MetafilesPage) << QStringLiteral("x") << false;
        QTest::newRow("others, after a find") << int(OthersPage) << QStringLiteral("x") << false;
    }
    void findNextFollowsTheLastFind() {
        QFETCH(int, page);
        QFETCH(QString, lastFind);
        QFETCH(bool, findNext);
        BrowserUi& ui = *f->ui;
        // The Find command records its text; the page change updates the commands.
        ui.views().LastFindText = lastFind.toStdString();
        f->setPage(page == TextPage ? OthersPage : TextPage);
        f->setPage(page);
        QCOMPARE(ui.bbFindNext->isEnabled(), findNext);
        QCOMPARE(ui.mFindNext->isEnabled(), findNext);
    }

    void categoryCommandsFollowTheFocusedOutline() {
        BrowserUi& ui = *f->ui;
        f->store.addCategory("Work");
        ui.rebuildOutlines();
        f->clickNode(*ui.TextOutLine, 1);
        QCOMPARE(QApplication::focusWidget(), ui.TextOutLine);
        QVERIFY(!ui.mDeleteCategory->isEnabled());  // "Active List" cannot be deleted
        QVERIFY(ui.mClearCategoryThis->isEnabled());
        QVERIFY(ui.mClearCategoryAll->isEnabled());
        f->clickNode(*ui.TextOutLine, 2);
        QVERIFY(ui.mDeleteCategory->isEnabled());
        QVERIFY(ui.mClearCategoryAll->isEnabled());
        // With the focus anywhere else the three are off.
        ui.TextList->setFocus();
        QApplication::processEvents();
        QVERIFY(!ui.mDeleteCategory->isEnabled());
        QVERIFY(!ui.mClearCategoryThis->isEnabled());
        QVERIFY(!ui.mClearCategoryAll->isEnabled());
        // Every page's outline counts, with its own selection.
        f->setPage(OthersPage);
        f->clickNode(*ui.OthersOutline, 1);
        QVERIFY(!ui.mDeleteCategory->isEnabled());
        QVERIFY(ui.mClearCategoryThis->isEnabled());
    }

    // The window is called up with the keyboard and the keys act at once: the focused list
    // has its newest row current and selected after a refill (before or after the focus came),
    // so Enter pastes the newest clip and Down moves to the next one.
    void keysActOnTheFirstRowOfAFocusedList() {
        BrowserUi& ui = *f->ui;
        for (bool focusFirst : {true, false}) {
            ui.FillTextList();
            if (focusFirst) {
                ui.focusItemView();
                ui.FillTextList();
            } else {
                ui.TextOutLine->setFocus();
                ui.focusItemView();
            }
            QApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), ui.TextList);
            QCOMPARE(ui.TextList->currentIndex().row(), 0);
            QCOMPARE(ui.TextList->selectedRow(), 0);
            QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(0));
            QTest::keyClick(ui.TextList, Qt::Key_Space);
            QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(0));
            QTest::keyClick(ui.TextList, Qt::Key_Down);
            QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(1));
            // Calling the window up again marks the newest clip, wherever the user left off.
            ui.focusItemView();
            QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(0));
        }
    }

    // A command the enabling rules leave on is enabled exactly when its work is connected:
    // never an enabled button or menu item that does nothing.
    void commandsWithoutTheirWorkAreDisabled() {
        BrowserUi& ui = *f->ui;
        ui.hooks.bbAppsClick = nullptr;
        ui.hooks.InstallPlugInViewer1Click = nullptr;
        ui.UpdateCommands();
        QVERIFY(!ui.bbApps->isEnabled());
        QVERIFY(!ui.InstallPlugInViewer1->isEnabled());
        ui.hooks.bbAppsClick = [] {};
        ui.hooks.InstallPlugInViewer1Click = [] {};
        ui.UpdateCommands();
        QVERIFY(ui.bbApps->isEnabled());
        QVERIFY(ui.InstallPlugInViewer1->isEnabled());
    }

    void disabledCommandsDoNotReachTheirHooks() {
        BrowserUi& ui = *f->ui;
        int deletes = 0;
        ui.hooks.bbDeleteClick = [&] { ++deletes; };
        QVERIFY(!ui.mDelete->isEnabled());
        QTest::keyClick(&f->window, Qt::Key_Delete);
        QCOMPARE(deletes, 0);
        f->clickRow(*ui.TextList, 0);
        QTest::keyClick(&f->window, Qt::Key_Delete);
        QCOMPARE(deletes, 1);
        QTest::mouseClick(ui.bbDelete, Qt::LeftButton);
        QCOMPARE(deletes, 2);
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<CommandEnablingTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_command_enabling_test.moc"
