// The thumbnail grids: their row count for the list they show, the cell size from their
// width, what a cell draws (picture placed in the cell, nickname, "File Error"), and the
// thumbnail cache following changed and missing files.
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// The bounding box of the pixels of a colour in an image.
QRect boxOf(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool hasReddish(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                return true;
        }
    return false;
}

bool hasDark(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// A 92 by 92 cell drawn on white.
QImage drawnCell(TPictureClipItem& item, ThumbnailCache* cache = nullptr) {
    QImage image(92, 92, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(browserFont());
    painter.setPen(Qt::black);
    DrawCell(painter, QRect(0, 0, 92, 92), item, cache);
    return image;
}

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<BrowserFixture>(); }
    void cleanup() { f.reset(); }

    void rowCountCoversEveryPicture_data() {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 5;
        QTest::newRow("one") << 1 << 5;
        QTest::newRow("fifteen") << 15 << 5;
        QTest::newRow("sixteen") << 16 << 6;
        QTest::newRow("eighteen") << 18 << 6;
        QTest::newRow("nineteen") << 19 << 7;
    }
    void rowCountCoversEveryPicture() {
        QFETCH(int, pictures);
        QFETCH(int, rows);
        const int work = f->store.addCategory("Work");
        for (int i = 0; i < pictures; ++i)
            f->addBitmap(work, solidImage(8, 8, QColor(0, 0, 40 + 10 * i)));
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        QCOMPARE(ui.BitMapGrid->model()->rowCount(), 5);  // the Active List is empty
        f->clickNode(*ui.BitMapOutLine, work);
        QCOMPARE(ui.BitMapGrid->model()->rowCount(), rows);

        // The last picture can be scrolled to and is the item of its cell; the cells after
        // it are blank.
        if (pictures > 0) {
            const GridCell last = cellOfIndex(pictures - 1);
            ui.BitMapGrid->scrollTo(ui.BitMapGrid->model()->index(last.row, last.column));
            QVERIFY(ui.BitMapGrid->viewport()->rect().contains(ui.BitMapGrid->cellRect(last)));
            f->clickCell(*ui.BitMapGrid, last);
            QCOMPARE(ui.SelectedItem(),
                     &f->store.page(BitmapsPage).node(work).list.item(pictures - 1));
        }
        const QImage grid = BrowserFixture::render(*ui.BitMapGrid->viewport());
        const QColor base = ui.BitMapGrid->palette().color(QPalette::Base);
        for (int index = pictures; index < rows * kGridColumns; ++index) {
            const QRect cell = ui.BitMapGrid->cellRect(cellOfIndex(index));
            if (!ui.BitMapGrid->viewport()->rect().contains(cell))
                continue;
            QCOMPARE(boxOf(grid.copy(cell), base), QRect(QPoint(0, 0), cell.size()));
        }
    }

    void cellsStaySquareAndFillTheWidth() {
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(MetafilesPage);
        ThumbnailGridView& grid = *ui.MetaFileGrid;
        const int frame = grid.width() - grid.viewport()->width();
        grid.resize(200 + frame, grid.height());
        QApplication::processEvents();
        QCOMPARE(grid.viewport()->width(), 200);
        ui.ResizeThumbnailGrids();
        QCOMPARE(grid.cellSize(), (GridCellSize{65, 65}));
        QCOMPARE(grid.cellRect({1, 2}).size(), QSize(65, 65));
        // Three columns and their grid lines: 3 x (65 + 1) of the 200 pixels.
        QCOMPARE(grid.cellRect({0, 2}).right() + 1 + 1, 198);
    }

    void onlyVerticalScrolling() {
        for (int i = 0; i < 30; ++i)
            f->addBitmap(1, solidImage(8, 8, Qt::blue));
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        ThumbnailGridView& grid = *ui.BitMapGrid;
        grid.verticalScrollBar()->setValue(3);
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum() > 0 ? 1 : 0);
        grid.scrollTo(grid.model()->index(4, 2));
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        QCOMPARE(grid.columnAt(0), 0);
    }

    void cellPlacesThePicture_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("fits: centred, unscaled") << QSize(40, 30) << QRect(26, 31, 40, 30);
        QTest::newRow("wide: full width") << QSize(160, 80) << QRect(6, 26, 80, 40);
        QTest::newRow("tall: full height") << QSize(80, 160) << QRect(26, 6, 40, 80);
    }
    void cellPlacesThePicture() {
        QFETCH(QSize, picture);
        QFETCH(QRect, drawn);
        TPictureClipItem* item =
            f->addBitmap(1, solidImage(picture.width(), picture.height(), Qt::red));
        QCOMPARE(boxOf(drawnCell(*item), Qt::red), drawn);
        QVERIFY(!item->picture);  // loaded for the cell only
        ThumbnailCache cache;
        QCOMPARE(boxOf(drawnCell(*item, &cache), Qt::red), drawn);
        QCOMPARE(boxOf(drawnCell(*item, &cache), Qt::red), drawn);  // from the cache
    }

    void nicknameInsteadOfThePicture() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(40, 30, Qt::red), "Logo");
        std::filesystem::remove(*item->FileName);  // never read for a named picture
        const QImage cell = drawnCell(*item);
        QVERIFY(!hasReddish(cell));
        QVERIFY(!item->LoadFailed);
        // Bold text, centred: as much ink left of the middle as right of it, roughly.
        const QRect ink = boxOf(cell, Qt::black);
        QVERIFY(!ink.isEmpty());
        QVERIFY(qAbs((ink.left() - 0) - (91 - ink.right())) <= 3);
        QVERIFY(qAbs((ink.top() - 0) - (91 - ink.bottom())) <= 4);
    }

    void unreadablePictureShowsFileError() {
        TPictureClipItem* missing = f->addBitmap(1, solidImage(40, 30, Qt::blue));
        std::filesystem::remove(*missing->FileName);
        QVERIFY(hasReddish(drawnCell(*missing)));
        QVERIFY(missing->LoadFailed);
        TPictureClipItem* damaged = f->addBitmap(1, solidImage(40, 30, Qt::blue));
        f->files.writeFile(*damaged->FileName, Bytes{'B', 'M', 0, 1, 2});
        ThumbnailCache cache;
        QVERIFY(hasReddish(drawnCell(*damaged, &cache)));
    }

    void cacheFollowsChangedAndMissingFiles() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(40, 30, Qt::blue));
        ThumbnailCache cache;
        QVERIFY(!boxOf(drawnCell(*item, &cache), Qt::blue).isEmpty());
        QCOMPARE(cache.size(), std::size_t{1});
        // The same size of file, another picture, a later time.
        const auto before = std::filesystem::last_write_time(*item->FileName);
        f->files.writeFile(*item->FileName, bitmapFileBytes(solidImage(40, 30, Qt::green)));
        std::filesystem::last_write_time(*item->FileName, before + std::chrono::seconds(2));
        QImage cell = drawnCell(*item, &cache);
        QVERIFY(boxOf(cell, Qt::blue).isEmpty());
        QCOMPARE(boxOf(cell, Qt::green), QRect(26, 31, 40, 30));
        std::filesystem::remove(*item->FileName);
        cell = drawnCell(*item, &cache);
        QVERIFY(boxOf(cell, Qt::green).isEmpty());
        QVERIFY(hasReddish(cell));
    }

    void metafileCellsAreDrawnByThePlayer() {
        f->addMetafile(1);
        f->show();
        BrowserUi& ui = *f->ui;
        f->setPage(MetafilesPage);
        ui.MetaFileGrid->focusCell({1, 0});  // the picture's cell not highlighted
        const QImage grid = BrowserFixture::render(*ui.MetaFileGrid->viewport());
        const QRect cell = ui.MetaFileGrid->cellRect({0, 0});
        // A wide red rectangle, 2:1, across the inner cell's width.
        const QRect red = boxOf(grid.copy(cell), Qt::red);
        QVERIFY2(!red.isEmpty(), "nothing red drawn");
        QVERIFY(qAbs(red.width() - (cell.width() - 12)) <= 3);
        QVERIFY(qAbs(red.width() - 2 * red.height()) <= 2);
        QVERIFY(!hasDark(grid.copy(cell.adjusted(0, 0, 0, -cell.height() + 5))));
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<GridTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_grid_test.moc"
