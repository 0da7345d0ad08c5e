// The window as installed: toolbar buttons and their hints and glyphs, the menu's items,
// captions and shortcuts, the pages and their controls, the outlines' numbering, and the
// refreshes a capture asks for.
#include <QMenuBar>
#include <QTest>

#include "browser/qt/toolbar_glyphs.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

QAction* menuAction(QMainWindow& window, const QString& name) {
    return window.menuBar()->findChild<QAction*>(name);
}

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<BrowserFixture>(); }
    void cleanup() { f.reset(); }

    void toolbarButtonsWithHintsAndGlyphs() {
        f->show();
        BrowserUi& ui = *f->ui;
        QCOMPARE(ui.ButtonBar->height(), kButtonBarHeight);
        QCOMPARE(ui.ButtonBar->findChildren<QToolButton*>().size(), qsizetype{16});
        for (const SpeedButtonSpec& spec : kSpeedButtons) {
            auto* button = ui.ButtonBar->findChild<QToolButton*>(QString::fromLatin1(spec.name));
            QVERIFY2(button, spec.name);
            QCOMPARE(button->geometry().left(), spec.left);
            QCOMPARE(button->size(), QSize(25, 25));
            const QString hint = QString::fromLatin1(spec.hint);
            QCOMPARE(button->toolTip(), hint.left(hint.indexOf(QLatin1Char('|'))));
            const QImage on = enabledGlyph(button->objectName());
            const QImage off = disabledGlyph(on);
            QVERIFY2(on != QImage(on.size(), on.format()), spec.name);  // not blank
            QVERIFY2(on != off, spec.name);
            // The button shows these looks, drawn when it first paints them.
            const auto shown = [&](QIcon::Mode mode) {
                return button->icon()
                    .pixmap(QSize(kGlyphSize, kGlyphSize), 1.0, mode)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            QCOMPARE(button->icon().actualSize(QSize(25, 25)), QSize(kGlyphSize, kGlyphSize));
            QVERIFY2(shown(QIcon::Normal) == on, spec.name);
            QVERIFY2(shown(QIcon::Disabled) == off, spec.name);
        }
        QCOMPARE(ui.bbFind->toolTip(), QStringLiteral("Find "));
        QCOMPARE(ui.bbManCapture->toolTip(), QStringLiteral("Manual Capture"));
        ui.setShowToolTips(false);
        QCOMPARE(ui.bbFind->toolTip(), QString());
        ui.setShowToolTips(true);
        QCOMPARE(ui.bbFind->toolTip(), QStringLiteral("Find "));
    }

    void menuItemsCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");  // name=caption=shortcut
        QTest::newRow("File") << "&File"
                              << QStringList{"mPrinterSetup=Printer &Setup=",
                                             "N5=-=",
                                             "ManualCapture1=&Manual Capture=F12",
                                             "mMultiCapture=&Enable MultiCapture Mode=",
                                             "N6=-=",
                                             "mHide=&Hide Corvanta=",
                                             "TerminateCorvanta1=&Terminate Corvanta="};
        QTest::newRow("Edit") << "&Edit"
                              << QStringList{
                                     "mDelete=Delete &All Formats of this Clip Item=Del",
                                     "mDelThis=Delete Only &This Format of this Clip Item=Ctrl+T",
                                     "mDelOther=Delete All &Other Formats of this Clip Item=Ctrl+O",
                                     "N2=-=",
                                     "mFind=&Find Item...=Ctrl+F",
                                     "mFindNext=Find &Next=F3"};
        QTest::newRow("Categories")
            << "&Categories"
            << QStringList{"mAddCategory=&Add Category=",
                           "mAddSubCategory=Add &SubCategory=",
                           "N7=-=",
                           "mDeleteCategory=&Delete Category=",
                           "N8=-=",
                           "mClearCategoryThis=&Clear Category - This Format Only=",
                           "mClearCategoryAll=Clear Category - All &Formats="};
        QTest::newRow("Items") << "&Items"
                               << QStringList{
                                      "mPasteAllToApp=&Paste All Formats Into Application=",
                                      "mPasteOnly=Paste &Only This Format Into Application=Ctrl+P",
                                      "mSaveItem=&Save To File...=Ctrl+S",
                                      "mPrint=&Print Item=Ctrl+R",
                                      "N4=-=",
                                      "mNickname=&Nickname...=Ctrl+N",
                                      "mInfo=&Information=Ctrl+I",
                                      "N1=-=",
                                      "mEditItem=&Edit Item=Ctrl+E",
                                      "mViewClipboard=View Using &Clipboard Viewer=Ctrl+U"};
        QTest::newRow("Configure")
            << "Confi&gure"
            << QStringList{"Preferences1=&Preferences...=Ctrl+G", "mApps=&Applications...=Ctrl+L",
                           "N9=-=", "InstallPlugInViewer1=&Install Plug-In Viewer=Ctrl+W"};
        QTest::newRow("Help") << "&Help"
                              << QStringList{"HelpContents1=Help &Contents=",
                                             "mTopicSearch=&Topic Search=",
                                             "ContextHelp1=Conte&xt Help=",
                                             "HowtoUseHelp1=How to &Use Help=",
                                             "mTips=&Review \"Tips of the Day\"=",
                                             "N3=-=",
                                             "GettingSupport1=Getting &Support=",
                                             "N10=-=",
                                             "mAbout=&About Corvanta="};
    }
    void menuItemsCaptionsAndShortcuts() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        // A window that already had a menu gets the browser's instead.
        f->window.menuBar()->addMenu(QStringLiteral("&Old"))->addAction(QStringLiteral("Old"));
        f->show();
        QMenu* found = nullptr;
        QStringList titles;
        for (QAction* a : f->window.menuBar()->actions()) {
            titles << a->text();
            if (a->text() == menu)
                found = a->menu();
        }
        QCOMPARE(titles,
                 (QStringList{"&File", "&Edit", "&Categories", "&Items", "Confi&gure", "&Help"}));
        QVERIFY(found);
        QStringList seen;
        for (QAction* a : found->actions())
            seen << QStringLiteral("%1=%2=%3")
                        .arg(a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(),
                             a->shortcut().toString());
        QCOMPARE(seen, items);
    }

    void commandsOfButtonAndMenuShareTheirHook() {
        f->show();
        BrowserUi& ui = *f->ui;
        QStringList calls;
        ui.hooks.bbAppsClick = [&] { calls << "apps"; };
        ui.hooks.bbManCaptureClick = [&] { calls << "capture"; };
        ui.hooks.mMultiCaptureClick = [&] { calls << "multi"; };
        ui.hooks.bbHideClick = [&] { calls << "hide"; };
        ui.hooks.TerminateCorvanta1Click = [&] { calls << "terminate"; };
        ui.hooks.bHelpClick = [&] { calls << "help"; };
        ui.UpdateCommands();  // the commands whose work is now connected come on
        QTest::mouseClick(ui.bbApps, Qt::LeftButton);
        menuAction(f->window, "mApps")->trigger();
        QTest::mouseClick(ui.bbManCapture, Qt::LeftButton);
        QTest::keyClick(&f->window, Qt::Key_F12);
        QTest::mouseClick(ui.bbMultiCapture, Qt::LeftButton);
        ui.mMultiCapture->trigger();
        QTest::mouseClick(ui.bbHide, Qt::LeftButton);
        ui.mHide->trigger();
        ui.TerminateCorvanta1->trigger();
        QTest::mouseClick(ui.bHelp, Qt::LeftButton);
        ui.ContextHelp1->trigger();
        QCOMPARE(calls, (QStringList{"apps", "apps", "capture", "capture", "multi", "multi", "hide",
                                     "hide", "terminate", "help", "help"}));
    }

    void pagesAndTheirControls() {
        f->show();
        BrowserUi& ui = *f->ui;
        QCOMPARE(ui.MainNoteBook->count(), 4);
        const QStringList tabs{"&Text", "&Bitmaps", "&Metafiles", "&Others"};
        for (int page = 0; page < 4; ++page) {
            QCOMPARE(ui.MainNoteBook->tabText(page), tabs[page]);
            f->setPage(page);
            QCOMPARE(ui.outline(page)->width(), kSplitterDivider);
            QVERIFY(ui.outline(page)->isVisible());
            QVERIFY(ui.itemView(page)->isVisible());
        }
        QCOMPARE(ui.EPSplitter1->handleWidth(), kSplitterHandle);
        QCOMPARE(ui.FormatPanel->height(), kFormatPanelHeight);
        QCOMPARE(ui.FormatLabel->text(), QStringLiteral("Format Name:-"));
        QCOMPARE(ui.FormatLabel->pos(), QPoint(8, 8));
        QCOMPARE(ui.OtherFormatCombo->pos(), QPoint(120, 4));
        QCOMPARE(ui.OtherFormatCombo->width(), ui.FormatPanel->width() - 120 - 5);
        f->window.resize(600, 400);
        QApplication::processEvents();
        QCOMPARE(ui.OtherFormatCombo->width(), ui.FormatPanel->width() - 120 - 5);
        QCOMPARE(ui.FormatListHeader->height(), kFormatListHeaderHeight);
        QCOMPARE(ui.FormatListHeader->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Detail"));
        QCOMPARE(ui.FormatListHeader->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Format"));
    }

    void outlinesNumberNodesInOutlineOrder() {
        const int work = f->store.addCategory("Work");
        f->store.addSubCategory(work, "Letters");
        f->store.addCategory("Pictures");
        f->addText(1, "active");
        f->addText(3, "a letter");
        f->show();
        BrowserUi& ui = *f->ui;
        for (int page = 0; page < 4; ++page) {
            CategoryOutline& outline = *ui.outline(page);
            QCOMPARE(outline.nodeCount(), 4);
            QCOMPARE(outline.selectedNode(), 1);
            QCOMPARE(outline.nodePath(1), QStringLiteral("Active List"));
            QCOMPARE(outline.nodePath(3), QStringLiteral("Work\\Letters"));
            QCOMPARE(outline.nodePath(4), QStringLiteral("Pictures"));
            QCOMPARE(outline.numberOf(outline.itemOfNode(3)), 3);
            // The leaf picture on the nodes without children only.
            QVERIFY(!outline.itemOfNode(1)->icon(0).isNull());
            QVERIFY(outline.itemOfNode(2)->icon(0).isNull());
            QVERIFY(!outline.itemOfNode(3)->icon(0).isNull());
            QCOMPARE(outline.visualItemRect(outline.itemOfNode(1)).height(), kOutlineRowHeight);
            // At start-up the Text page shows only its top level; the others show every node.
            QCOMPARE(outline.itemOfNode(2)->isExpanded(), page != TextPage);
        }
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        QCOMPARE(ui.TextList->visualRect(ui.TextList->model()->index(0, 0)).height(),
                 kListRowHeight);
        ui.TextOutLine->itemOfNode(2)->setExpanded(true);
        f->clickNode(*ui.TextOutLine, 3);
        QCOMPARE(ui.views().selectedNode[TextPage], 3);
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        QCOMPARE(ui.TextList->rows()->itemAt(0), &f->store.page(TextPage).node(3).list.item(0));
        // A page change refills nothing.
        f->addText(3, "another letter");
        f->setPage(OthersPage);
        f->setPage(TextPage);
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        // Rebuilding the outlines keeps each page's selection.
        ui.rebuildOutlines();
        QCOMPARE(ui.TextOutLine->selectedNode(), 3);
        QCOMPARE(ui.BitMapOutLine->selectedNode(), 1);
    }

    void captureRefreshesTheViewsItNames() {
        f->show();
        BrowserUi& ui = *f->ui;
        CaptureViews& views = ui;
        f->addText(1, "captured");
        QCOMPARE(ui.TextList->model()->rowCount(), 0);
        views.fillTextList();
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        for (int i = 0; i < 16; ++i)
            f->addBitmap(1, solidImage(4, 4, Qt::red));
        QCOMPARE(ui.BitMapGrid->model()->rowCount(), 5);
        views.repaintBitmapGrid();
        QCOMPARE(ui.BitMapGrid->model()->rowCount(), 6);
        QCOMPARE(ui.MetaFileGrid->model()->rowCount(), 5);
        f->addGeneral(1, "Ink Format", "ink");
        views.rebuildFormatCombo();
        QCOMPARE(ui.OtherFormatCombo->count(), 2);
        QCOMPARE(ui.OthersList->model()->rowCount(), 1);
    }

    // As at start-up: the store is loaded and its lists asked for before the pages exist;
    // the refills wait for the pages, which show the whole store when they are built.
    void refillsBeforeThePagesAreBuiltWaitForThem() {
        BrowserUi ui(f->store, f->env, f->messages);
        CaptureViews& views = ui;
        for (int i = 0; i < 3; ++i)
            f->addText(1, "clip " + std::to_string(i));
        f->addGeneral(1, "Ink Format", "ink");
        views.rebuildFormatCombo();
        views.fillTextList();
        QVERIFY(ui.views().TextList.empty());
        QVERIFY(ui.views().OtherFormatCombo.empty());
        ui.install(f->window);
        QCOMPARE(ui.TextList->model()->rowCount(), 3);
        QCOMPARE(ui.TextList->rows()->itemAt(0), &f->store.page(TextPage).node(1).list.item(0));
        QCOMPARE(ui.OtherFormatCombo->count(), 2);
        QCOMPARE(ui.OthersList->model()->rowCount(), 1);
    }

    void activationFocusesTheItemViewOfThePage() {
        f->show();
        BrowserUi& ui = *f->ui;
        for (int page : {int(BitmapsPage), int(OthersPage), int(TextPage)}) {
            f->setPage(page);
            ui.TextOutLine->setFocus();
            ui.focusItemView();
            QCOMPARE(QApplication::focusWidget(), ui.itemView(page));
        }
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<LayoutTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_layout_test.moc"
