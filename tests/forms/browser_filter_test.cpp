// Type to filter in the focused item list: the typed text narrows the rows and shows in the
// status line, Backspace widens, a page or category change and hiding end it, and Enter,
// Space and the arrows act on the filtered rows.
#include <QApplication>
#include <QStatusBar>
#include <QTest>

#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

class FilterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f = std::make_unique<BrowserFixture>();
        for (const char* text : {"alpha", "abacus", "cab", "xyz", "Abbey road", "banana"})
            items.push_back(f->addText(1, text));
        f->show();
        BrowserUi& ui = *f->ui;
        // Enter pastes the selected item, as the program's main window sets it up.
        ui.mPasteAllToApp->setShortcuts({QKeySequence(Qt::Key_Return)});
        ui.hooks.bbPasteAllToAppClick = [this] { pasted.push_back(f->ui->SelectedItem()); };
        ui.focusItemView();
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), ui.TextList);
    }
    void cleanup() {
        f.reset();
        items.clear();
        pasted.clear();
    }

    void typedTextNarrowsTheRowsAndShowsInTheStatusLine() {
        BrowserUi& ui = *f->ui;
        QTest::keyClicks(ui.TextList, QStringLiteral("ab"));
        QCOMPARE(shownRows(*ui.TextList), (std::vector<TClipItem*>{items[1], items[2], items[4]}));
        QVERIFY(statusLine() && statusLine()->isVisible());
        QVERIFY(statusLine()->currentMessage().contains(QStringLiteral("ab")));
        // The first match is selected: Enter pastes it.
        QCOMPARE(ui.TextList->selectedRow(), 0);
        QVERIFY(ui.mPasteAllToApp->isEnabled());
        QTest::keyClick(ui.TextList, Qt::Key_Return);
        QCOMPARE(pasted, std::vector<TClipItem*>{items[1]});

        // Backspace widens to the rows of "a".
        QTest::keyClick(ui.TextList, Qt::Key_Backspace);
        QCOMPARE(shownRows(*ui.TextList),
                 (std::vector<TClipItem*>{items[0], items[1], items[2], items[4], items[5]}));
        QVERIFY(statusLine()->currentMessage().contains(QStringLiteral("Filter: a ")));
        // The last one removed ends the filter and the status line goes.
        QTest::keyClick(ui.TextList, Qt::Key_Backspace);
        QCOMPARE(ui.TextList->model()->rowCount(), 6);
        QVERIFY(!statusLine()->isVisible());
        QCOMPARE(ui.SelectedItem(), items[0]);
    }

    void arrowsSpaceAndEnterActOnTheFilteredRows() {
        BrowserUi& ui = *f->ui;
        QTest::keyClicks(ui.TextList, QStringLiteral("AB"));
        QTest::keyClick(ui.TextList, Qt::Key_Down);
        QCOMPARE(ui.SelectedItem(), items[2]);
        // Space selects and never becomes part of the filter.
        QTest::keyClick(ui.TextList, Qt::Key_Space);
        QCOMPARE(ui.views().Filter().text(), std::string("AB"));
        QCOMPARE(ui.SelectedItem(), items[2]);
        QTest::keyClick(ui.TextList, Qt::Key_Down);
        QCOMPARE(ui.SelectedItem(), items[4]);
        QTest::keyClick(ui.TextList, Qt::Key_Down);
        QCOMPARE(ui.SelectedItem(), items[4]);
        QTest::keyClick(ui.TextList, Qt::Key_Return);
        QCOMPARE(pasted, std::vector<TClipItem*>{items[4]});
        // Nothing matches: no row, and Enter pastes nothing.
        QTest::keyClicks(ui.TextList, QStringLiteral("zz"));
        QCOMPARE(ui.TextList->model()->rowCount(), 0);
        QVERIFY(!ui.mPasteAllToApp->isEnabled());
        QTest::keyClick(ui.TextList, Qt::Key_Return);
        QCOMPARE(pasted.size(), std::size_t{1});
    }

    void aPageChangeEndsTheFilter() {
        BrowserUi& ui = *f->ui;
        QTest::keyClicks(ui.TextList, QStringLiteral("ab"));
        QTest::keyClick(ui.TextList, Qt::Key_Down);
        f->setPage(BitmapsPage);
        QCOMPARE(ui.TextList->model()->rowCount(), 6);
        QCOMPARE(ui.views().FilterPage(), -1);
        QVERIFY(!statusLine()->isVisible());
        // The item selected under the filter stays selected.
        f->setPage(TextPage);
        QCOMPARE(ui.SelectedItem(), items[2]);
    }

    void aCategoryClickAndHidingEndTheFilter() {
        BrowserUi& ui = *f->ui;
        QTest::keyClicks(ui.TextList, QStringLiteral("cab"));
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        f->clickNode(*ui.TextOutLine, 1);
        QCOMPARE(ui.TextList->model()->rowCount(), 6);
        QVERIFY(!statusLine()->isVisible());

        ui.focusItemView();
        QTest::keyClicks(ui.TextList, QStringLiteral("road"));
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        f->window.hide();
        QCOMPARE(ui.TextList->model()->rowCount(), 6);
        QCOMPARE(ui.views().FilterPage(), -1);
    }

    void theOthersListFiltersToo() {
        BrowserUi& ui = *f->ui;
        TClipItem* logo = f->addGeneral(1, "HTML Format", "<b>", "Logo page");
        f->addGeneral(1, "Rich Text Format", "{\\rtf1}");
        TClipItem* html = f->addGeneral(1, "HTML Format", "<i>");
        ui.RebuildFormatCombo();
        f->setPage(OthersPage);
        ui.focusItemView();
        QTest::keyClicks(ui.OthersList, QStringLiteral("html"));
        QCOMPARE(shownRows(*ui.OthersList), (std::vector<TClipItem*>{logo, html}));
        QTest::keyClick(ui.OthersList, Qt::Key_Backspace);
        QTest::keyClicks(ui.OthersList, QStringLiteral("l format"));
        // The blank is not typed: "htm" then "lformat" matches nothing.
        QCOMPARE(ui.views().Filter().text(), std::string("htmlformat"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 0);
    }

    void theCaptureLineComesBackAfterTheFilter() {
        BrowserUi& ui = *f->ui;
        const QString reason = QStringLiteral("Cannot create file: No space left on device");
        ui.showCaptureStatus(reason.toStdString());
        QTest::keyClicks(ui.TextList, QStringLiteral("ab"));
        QVERIFY(statusLine()->currentMessage().contains(QStringLiteral("ab")));
        // A capture refill keeps the filter and its line.
        f->addText(1, "crab");
        ui.FillTextList();
        QCOMPARE(ui.TextList->model()->rowCount(), 4);
        QVERIFY(statusLine()->currentMessage().contains(QStringLiteral("4 of 7")));
        QTest::keyClick(ui.TextList, Qt::Key_Backspace);
        QTest::keyClick(ui.TextList, Qt::Key_Backspace);
        QVERIFY(statusLine()->isVisible());
        QCOMPARE(statusLine()->currentMessage(), reason);
    }

private:
    QStatusBar* statusLine() const {
        return f->window.findChild<QStatusBar*>(QStringLiteral("StatusLine"));
    }
    static std::vector<TClipItem*> shownRows(ClipListView& list) {
        std::vector<TClipItem*> rows;
        for (int i = 0; i < list.model()->rowCount(); ++i)
            rows.push_back(list.rows()->itemAt(i));
        return rows;
    }

    std::unique_ptr<BrowserFixture> f;
    std::vector<TClipItem*> items;
    std::vector<TClipItem*> pasted;
};

const bool registered = registerTest<FilterTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_filter_test.moc"
