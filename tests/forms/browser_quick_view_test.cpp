// The right-button quick view: what the popup shows for each kind of item, when it shows
// nothing, where it goes, and what stays selected afterwards.
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <filesystem>

#include "browser/quick_view_geometry.h"
#include "store/hex_dump.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// The point is in viewport coordinates, as visualRect gives them, so the mouse events must be sent
// to the list's viewport() and not to the list itself.
QPoint rowCentre(ClipListView& list, int row) {
    return list.visualRect(list.model()->index(row, 0)).center();
}

// qobject_cast gives null both for no control and for a control that is not a text memo, so an
// empty result can mean either.
QString memoText(const TfQuickView& popup) {
    auto* memo = qobject_cast<QPlainTextEdit*>(popup.quickViewControl());
    return memo ? memo->toPlainText() : QString();
}

class QuickViewTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh fixture for every test also means a fresh popup, with no item or viewer callbacks
    // left from the test before.
    void init() { f = std::make_unique<BrowserFixture>(); }
    void cleanup() { f.reset(); }

    void textRowShowsWhileTheButtonIsHeld() {
        f->addText(1, "short");
        std::string text(5000, 'a');
        // The text is cut after 2,047 characters. Index 2046 is the last one shown, so 'Z' must
        // end the memo and the 'Y' behind it must be missing.
        text[2046] = 'Z';
        text[2047] = 'Y';
        f->addText(1, text);
        f->show();
        BrowserUi& ui = *f->ui;
        TfQuickView& popup = ui.fQuickView();
        QVERIFY(!ui.bbDelete->isEnabled());
        // Press and release are sent separately, since the popup lives just as long as the button
        // is down and has to be examined in between.
        QTest::mousePress(ui.TextList->viewport(), Qt::RightButton, {}, rowCentre(*ui.TextList, 1));
        QVERIFY(popup.isVisible());
        // Addresses are compared: the popup refers to the item in the store itself.
        QCOMPARE(popup.QuickViewItem, &f->store.page(TextPage).node(1).list.item(1));
        const QString shown = memoText(popup);
        QCOMPARE(shown.size(), qsizetype{2047});
        QVERIFY(shown.endsWith(QLatin1Char('Z')));
        QCOMPARE(popup.Tablet->size(), QSize(300, 160));
        // The popup is 16 pixels larger than its panel in both directions, 300 + 16 by 160 + 16,
        // which leaves room for the shadow.
        QCOMPARE(popup.size(), QSize(316, 176));
        QVERIFY(ui.bbDelete->isEnabled());  // the row was selected and the commands updated
        QTest::mouseRelease(ui.TextList->viewport(), Qt::RightButton, {},
                            rowCentre(*ui.TextList, 1));
        QVERIFY(!popup.isVisible());
        // Hiding also gives up the control that showed the content, while the row selected by the
        // press stays selected.
        QCOMPARE(popup.quickViewControl(), nullptr);
        QCOMPARE(ui.TextList->selectedRow(), 1);
        QCOMPARE(ui.SelectedItem(), &f->store.page(TextPage).node(1).list.item(1));
    }

    void rightClickOnNoRowClearsTheSelectionAndShowsNothing() {
        f->addText(1, "one");
        f->show();
        BrowserUi& ui = *f->ui;
        // Selects a row first, so that the -1 below shows the right click clearing a selection and
        // not one that was empty all along.
        f->clickRow(*ui.TextList, 0);
        QCOMPARE(ui.TextList->selectedRow(), 0);
        // Five row heights below the centre of the single row, so the point lies in the list but
        // on no row.
        const QPoint below = rowCentre(*ui.TextList, 0) + QPoint(0, 5 * kListRowHeight);
        QTest::mousePress(ui.TextList->viewport(), Qt::RightButton, {}, below);
        QVERIFY(!ui.fQuickView().isVisible());
        QCOMPARE(ui.TextList->selectedRow(), -1);
        QCOMPARE(ui.SelectedItem(), nullptr);
        QTest::mouseRelease(ui.TextList->viewport(), Qt::RightButton, {}, below);
    }

    void pictureShowsAtItsOwnSize() {
        f->addBitmap(1, solidImage(40, 30, Qt::red));
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        const QPoint at = ui.BitMapGrid->cellRect({0, 0}).center();
        // Puts the focus on a cell other than the one pressed, so that a press that moved it would
        // be noticed.
        ui.BitMapGrid->focusCell({1, 1});
        QTest::mousePress(ui.BitMapGrid->viewport(), Qt::RightButton, {}, at);
        TfQuickView& popup = ui.fQuickView();
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.Tablet->size(), QSize(40, 30));
        QCOMPARE(popup.size(), QSize(56, 46));
        QCOMPARE(popup.Tablet->frameShape(), QFrame::Box);
        QCOMPARE(ui.BitMapGrid->focusedCell(), (GridCell{1, 1}));  // the focus does not move
        QTest::mouseRelease(ui.BitMapGrid->viewport(), Qt::RightButton, {}, at);
        QVERIFY(!popup.isVisible());
        // An empty cell shows nothing.
        const QPoint empty = ui.BitMapGrid->cellRect({0, 1}).center();
        QTest::mousePress(ui.BitMapGrid->viewport(), Qt::RightButton, {}, empty);
        QVERIFY(!popup.isVisible());
        QTest::mouseRelease(ui.BitMapGrid->viewport(), Qt::RightButton, {}, empty);
    }

    void unreadablePictureReportsTheFileError() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(40, 30, Qt::red));
        // The item keeps its file name, so the grid still offers the cell, and reading the picture
        // fails when the popup is about to show it.
        std::filesystem::remove(*item->FileName);
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        const QPoint at = ui.BitMapGrid->cellRect({0, 0}).center();
        QTest::mousePress(ui.BitMapGrid->viewport(), Qt::RightButton, {}, at);
        QVERIFY(!ui.fQuickView().isVisible());
        QTest::mouseRelease(ui.BitMapGrid->viewport(), Qt::RightButton, {}, at);
        // The message may arrive after the press has returned, so this waits for it while events
        // are handled. It also leaves the test when none comes, before shown[0] is read.
        QTRY_COMPARE(f->messages.shown.size(), std::size_t{1});
        QCOMPARE(f->messages.shown[0].text, "Cannot open file " + *item->FileName);
        QCOMPARE(f->messages.shown[0].type, MessageType::Error);
    }

    void otherFormatShowsItsHexDump() {
        // 19 bytes make two dump lines, one of 16 and one of 3. The last three test the text
        // column: 0x80 appears as the euro sign, as in Windows-1252, and 0x81, which has no
        // character there, as a dot.
        const std::string data = "0123456789ABCDEF\x7F\x80\x81";
        TGeneralClipItem* item = f->addGeneral(1, "Ink Format", data);
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(OthersPage);
        QTest::mousePress(ui.OthersList->viewport(), Qt::RightButton, {},
                          rowCentre(*ui.OthersList, 0));
        TfQuickView& popup = ui.fQuickView();
        QVERIFY(popup.isVisible());
        const std::vector<std::string> lines = BuildHexDump(*item);
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(memoText(popup),
                 hexDumpLineText(lines[0]) + QLatin1Char('\n') + hexDumpLineText(lines[1]));
        // DEL is a control byte: a dot, like the bytes below 32.
        QVERIFY(memoText(popup).endsWith(QStringLiteral("7F 80 81   .") + QChar(0x20AC) +
                                         QLatin1Char('.')));
        const QFontMetrics dumpFont(popup.quickViewControl()->font());  // fixed pitch
        QCOMPARE(dumpFont.horizontalAdvance(QStringLiteral("iiii")),
                 dumpFont.horizontalAdvance(QStringLiteral("WWWW")));
        // The width is measured in the popup's own font, not in the fixed-pitch font of the dump,
        // and 6 pixels are added to it.
        const int firstLine = popup.fontMetrics().horizontalAdvance(hexDumpLineText(lines[0]));
        QCOMPARE(popup.Tablet->size(), QSize(firstLine + 6, 200));
        QTest::mouseRelease(ui.OthersList->viewport(), Qt::RightButton, {},
                            rowCentre(*ui.OthersList, 0));
        QVERIFY(!popup.isVisible());
    }

    void viewerTakesTheItemInsteadOfTheDump() {
        TGeneralClipItem* wave = f->addGeneral(1, "Riff Wave Format", "RIFF....WAVE");
        f->show();
        BrowserUi& ui = *f->ui;
        std::vector<std::string> calls;
        // Returning true tells the popup that a viewer has taken the item, so it stays hidden and
        // builds no dump. The comparison by address also checks that the stored item itself is
        // passed.
        ui.fQuickView().startViewer = [&](TGeneralClipItem& item) {
            calls.push_back(item.GetTypeName());
            return &item == wave;
        };
        ui.fQuickView().stopViewer = [&] { calls.push_back("stop"); };
        f->setPage(OthersPage);
        QTest::mousePress(ui.OthersList->viewport(), Qt::RightButton, {},
                          rowCentre(*ui.OthersList, 0));
        QVERIFY(!ui.fQuickView().isVisible());
        QCOMPARE(ui.fQuickView().quickViewControl(), nullptr);
        QTest::mouseRelease(ui.OthersList->viewport(), Qt::RightButton, {},
                            rowCentre(*ui.OthersList, 0));
        // One start on the press and one stop on the release, in that order.
        QCOMPARE(calls, (std::vector<std::string>{"Riff Wave Format", "stop"}));
    }

    void popupStaysOnTheScreen() {
        f->addText(1, "near the corner");
        f->show();
        TfQuickView& popup = f->ui->fQuickView();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // showAt displays whatever QuickViewItem points to, so the item is set before the call.
        popup.QuickViewItem = &f->store.page(TextPage).node(1).list.item(0);
        // Only 10 pixels remain to the right and below, too few for the popup, so it is pushed
        // back until its edges meet the screen's.
        popup.showAt(screen.bottomRight() - QPoint(10, 10));
        QCOMPARE(popup.geometry().right(), screen.right());
        QCOMPARE(popup.geometry().bottom(), screen.bottom());
        popup.hideView();
        popup.showAt(screen.topLeft() + QPoint(100, 50));
        // With room enough, the popup's corner lies 15 pixels right of and below the given point:
        // 100 + 15 and 50 + 15.
        QCOMPARE(popup.geometry().topLeft(), screen.topLeft() + QPoint(115, 65));
        popup.hideView();
    }

    void pictureLargerThanTheScreenIsScaledToFitIt() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Twice as wide as the screen and as high as it.
        TPictureClipItem* big =
            f->addBitmap(1, solidImage(screen.width() * 2, screen.height(), Qt::darkGreen));
        f->show();
        TfQuickView& popup = f->ui->fQuickView();
        popup.QuickViewItem = big;
        popup.showAt(screen.topLeft() + QPoint(50, 50));
        // A copy of the geometry, so the popup can be hidden before the checks, which leave the
        // function when they fail.
        const QRect placed = popup.geometry();
        popup.hideView();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
        // The aspect is kept: the panel is twice as wide as it is high.
        const int panelWidth = placed.width() - 16;
        const int panelHeight = placed.height() - 16;
        QCOMPARE(panelWidth, screen.width() - 16);
        // The picture is 2W by H, so its aspect is 2 where the screen is square: on 800 by 800 it
        // is 1600 by 800 and the panel 784 by 392. The tolerance of 2 allows for a height rounded
        // by one pixel, which counts double here.
        QVERIFY(std::abs(panelWidth - 2 * panelHeight) <= 2);
    }

    void shadowDarkensEveryOtherPixelOfTheMargin() {
        f->addText(1, "shadow");
        f->show();
        TfQuickView& popup = f->ui->fQuickView();
        popup.QuickViewItem = &f->store.page(TextPage).node(1).list.item(0);
        popup.showAt(QPoint(100, 100));
        // Rendered while the popup is still shown, since hideView takes its content away.
        const QImage image = BrowserFixture::render(popup);
        popup.hideView();
        // Right of the panel and below it, every other pixel is black; the panel itself is
        // drawn over the pattern.
        const int right = 300 + 8;
        // Like the column at 308, row 168 lies in the middle of the 16-pixel margin outside the
        // 300 by 160 panel.
        const int below = 160 + 8;
        const auto black = [&](int x, int y) { return image.pixelColor(x, y) == Qt::black; };
        QVERIFY(black(right, 20) != black(right + 1, 20));
        // Neighbours differ across and down, so the pattern is a chequerboard and not stripes.
        QVERIFY(black(right, 20) != black(right, 21));
        QVERIFY(black(40, below) != black(41, below));
        // Two neighbouring pixels are tested because one of them would be black if the pattern
        // showed through the panel.
        QVERIFY(!black(150, 80) && !black(151, 80));
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<QuickViewTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_quick_view_test.moc"
