// The Others page: the format filter combo, the filtered list and the item a row stands for,
// and the Format column that follows the header.
#include <QTest>

#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

QStringList comboEntries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries << combo.itemText(i);
    return entries;
}

void chooseFilter(QComboBox& combo, const QString& text) {
    const int index = combo.findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo.setCurrentIndex(index);  // as the user's choice in the drop-down does
}

// The x of the first dark pixel at or right of `from` in the middle of a row band.
int firstInkAt(const QImage& image, int top, int from) {
    for (int x = from; x < image.width(); ++x)
        for (int y = top + 1; y < top + 15; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

class OthersPageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<BrowserFixture>(); }
    void cleanup() { f.reset(); }

    void filteredRowStandsForItsOwnItem() {
        f->addGeneral(1, "HTML Format", "<p>1</p>");
        f->addGeneral(1, "Rich Text Format", "{1}");
        f->addGeneral(1, "HTML Format", "<p>2</p>");
        f->addGeneral(1, "Rich Text Format", "{2}");
        TGeneralClipItem* third = f->addGeneral(1, "HTML Format", "<p>3</p>");
        f->show();
        BrowserUi& ui = *f->ui;
        TClipItem* infoFor = nullptr;
        TClipItem* nicknameFor = nullptr;
        ui.hooks.bbInfoClick = [&] { infoFor = ui.SelectedItem(); };
        ui.hooks.bbNicknameClick = [&] { nicknameFor = ui.SelectedItem(); };
        f->setPage(OthersPage);
        chooseFilter(*ui.OtherFormatCombo, QStringLiteral("HTML Format"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 3);
        f->clickRow(*ui.OthersList, 2);
        QCOMPARE(ui.SelectedItem(), third);
        QTest::mouseClick(ui.bbInfo, Qt::LeftButton);
        ui.mNickname->trigger();
        QCOMPARE(infoFor, third);
        QCOMPARE(nicknameFor, third);
    }

    void comboListsEveryFormatOnceSortedAndFilters() {
        const int work = f->store.addCategory("Work");
        f->addGeneral(1, "Rich Text Format", "{1}");
        f->addGeneral(1, "HTML Format", "<p>1</p>");
        f->addGeneral(work, "audio/x-wav", "RIFF");
        f->addGeneral(work, "HTML Format", "<p>2</p>");
        f->show();
        BrowserUi& ui = *f->ui;
        QCOMPARE(comboEntries(*ui.OtherFormatCombo),
                 (QStringList{"<All>", "audio/x-wav", "HTML Format", "Rich Text Format"}));
        QCOMPARE(ui.OtherFormatCombo->currentText(), QStringLiteral("<All>"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 2);
        chooseFilter(*ui.OtherFormatCombo, QStringLiteral("Rich Text Format"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 1);
        // A category click refills the list through the filter that is chosen.
        f->setPage(OthersPage);
        f->clickNode(*ui.OthersOutline, work);
        QCOMPARE(ui.OthersList->model()->rowCount(), 0);
        chooseFilter(*ui.OtherFormatCombo, QStringLiteral("HTML Format"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 1);
    }

    void rebuildKeepsTheFilterOrFallsBackToAll() {
        f->addGeneral(1, "HTML Format", "<p>1</p>");
        f->addGeneral(1, "Rich Text Format", "{1}");
        f->show();
        BrowserUi& ui = *f->ui;
        chooseFilter(*ui.OtherFormatCombo, QStringLiteral("HTML Format"));
        // A capture of a new format: the filter stays.
        f->addGeneral(1, "Ink Format", "ink");
        ui.rebuildFormatCombo();
        QCOMPARE(ui.OtherFormatCombo->currentText(), QStringLiteral("HTML Format"));
        QCOMPARE(comboEntries(*ui.OtherFormatCombo),
                 (QStringList{"<All>", "HTML Format", "Ink Format", "Rich Text Format"}));
        QCOMPARE(ui.OthersList->model()->rowCount(), 1);
        // The filtered format is gone: back to "<All>" with every item listed.
        f->store.page(OthersPage).node(1).list.discardAt(0);
        ui.rebuildFormatCombo();
        QCOMPARE(ui.OtherFormatCombo->currentText(), QStringLiteral("<All>"));
        QCOMPARE(comboEntries(*ui.OtherFormatCombo),
                 (QStringList{"<All>", "Ink Format", "Rich Text Format"}));
        QCOMPARE(ui.OthersList->model()->rowCount(), 2);
    }

    void formatColumnFollowsTheHeader() {
        f->addGeneral(1, "HTML Format", "<p>1</p>", "N");
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(OthersPage);
        f->window.resize(700, 304);
        QApplication::processEvents();
        const int top = ui.OthersList->visualRect(ui.OthersList->model()->index(0, 0)).top();
        // The short bold nickname ends well before the Format column.
        const int formatFrom = kDetailSectionWidth / 2;
        QCOMPARE(ui.FormatListHeader->sectionSize(0), kDetailSectionWidth);
        QCOMPARE(ui.FormatListHeader->sectionSize(1), kFormatSectionWidth);
        int x = firstInkAt(BrowserFixture::render(*ui.OthersList->viewport()), top, formatFrom);
        QVERIFY2(x >= kDetailSectionWidth && x <= kDetailSectionWidth + 2,
                 qPrintable(QString::number(x)));
        for (const int width : {150, 300}) {
            ui.FormatListHeader->resizeSection(0, width);
            x = firstInkAt(BrowserFixture::render(*ui.OthersList->viewport()), top, 60);
            QVERIFY2(x >= width && x <= width + 2, qPrintable(QString::number(x)));
        }
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<OthersPageTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_others_page_test.moc"
