// Drag and drop with the mouse in the browser's views: a drag starts only after the drag
// distance, the cursor follows what a drop would do and the keys held, a drop reorders,
// merges or moves into a category, and a refused or cancelled drop changes nothing.
#include <QApplication>
#include <QTest>

#include "browser/qt/drag_drop.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// Each test drives the views with simulated mouse events, then compares the order in the store
// with the item pointers kept from init. The members are shared by all tests, so init fills them
// and cleanup must empty them around each one.
class DragDropTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test. The items go in first, then the window is shown,
    // because the drag points are computed from laid-out rows and cells.
    void init() {
        f = std::make_unique<BrowserFixture>();
        f->clock.set(739100.5);
        work = f->store.addCategory("Work");
        // The insertion order is the row order the tests expect: texts[0] is "zero" in row 0,
        // texts[2] is "two" in row 2. All items start in node 1, and the new category starts
        // empty.
        for (const char* text : {"zero", "one", "two"})
            texts.push_back(f->addText(1, text));
        for (QColor colour : {QColor(Qt::red), QColor(Qt::green)})
            bitmaps.push_back(f->addBitmap(1, solidImage(20, 20, colour)));
        // The HTML item sits between two rich text items on purpose, so that filtering by format
        // makes row numbers differ from positions in the store.
        others.push_back(f->addGeneral(1, "Rich Text Format", "r1"));
        others.push_back(f->addGeneral(1, "HTML Format", "h1"));
        others.push_back(f->addGeneral(1, "Rich Text Format", "r2"));
        // One clip each, but the text "one" and the green bitmap are one capture.
        double time = 739000.1;
        // Steps of 0.01 give each item its own capture time, in the order of all(): texts, then
        // bitmaps, then others.
        for (TClipItem* item : all()) {
            item->CaptureTime = time;
            time += 0.01;
        }
        // Copying the value, not computing it again, makes the two doubles exactly equal. The
        // merge test relies on this pair.
        bitmaps[1]->CaptureTime = texts[1]->CaptureTime;
        f->show();
        // The operations write to this test's own state and journal, which is how the tests see
        // whether a drop changed anything. The two callbacks do nothing.
        f->ui->useOperations(StoreChanges{f->store, state, &journal, [] {}, [] {}},
                             OwnClipboard{state, platform, f->clip});
        f->ui->focusItemView();
        QApplication::processEvents();
    }
    // The fixture goes first, while the state and journal its operations refer to are still
    // intact. The vectors hold plain pointers to its items, so they are emptied along with it.
    void cleanup() {
        f.reset();
        texts.clear();
        bitmaps.clear();
        others.clear();
        state = {};
        journal.records.clear();
    }

    void aRowDraggedOntoAnotherMovesThereAndIsSelected() {
        BrowserUi& ui = *f->ui;
        drag(*ui.TextList, rowPoint(*ui.TextList, 0), *ui.TextList->viewport(),
             rowPoint(*ui.TextList, 2));
        // The dragged item takes the target's position and the others close up: zero, one, two
        // becomes one, two, zero.
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[1], texts[2], texts[0]}));
        QCOMPARE(ui.TextList->selectedRow(), 2);
        QCOMPARE(ui.SelectedItem(), texts[0]);
        QVERIFY(state.IndexChanged);
        QCOMPARE(journal.records.size(), std::size_t{2});
        QVERIFY(!ui.dragDrop().dragging());
        // Override cursors form an application-wide stack, so one left behind would outlast this
        // test and upset the cursor checks of the others.
        QVERIFY(!QApplication::overrideCursor());
    }

    void aShortMoveIsAClickNotADrag() {
        BrowserUi& ui = *f->ui;
        const QPoint at = rowPoint(*ui.TextList, 1);
        QTest::mousePress(ui.TextList->viewport(), Qt::LeftButton, {}, at);
        // One pixel is below the drag distance, so the press and release remain an ordinary click
        // that selects row 1.
        QTest::mouseMove(ui.TextList->viewport(), at + QPoint(1, 0));
        QVERIFY(!ui.dragDrop().dragging());
        QVERIFY(!QApplication::overrideCursor());
        QTest::mouseRelease(ui.TextList->viewport(), Qt::LeftButton, {}, at + QPoint(1, 0));
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[0], texts[1], texts[2]}));
        QCOMPARE(ui.SelectedItem(), texts[1]);
        QVERIFY(!state.IndexChanged);
    }

    void theCursorFollowsThePointAndTheKeys() {
        BrowserUi& ui = *f->ui;
        QWidget* vp = ui.TextList->viewport();
        // The button stays down from here until the release at the end, so every step below
        // happens within one drag.
        begin(*ui.TextList, rowPoint(*ui.TextList, 0));
        QTest::mouseMove(vp, rowPoint(*ui.TextList, 1));
        QCOMPARE(ui.dragDrop().cursorShown(), DragCursor::Drag);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
        // The mouse does not move here: the key press alone must change the cursor.
        QTest::keyPress(vp, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(ui.dragDrop().cursorShown(), DragCursor::MergeCopy);
        // Both merge cursors are drawn from pixmaps, so their shape would not tell them apart. The
        // cache key identifies the pixmap itself.
        QCOMPARE(QApplication::overrideCursor()->pixmap().cacheKey(),
                 mergeCopyCursor().pixmap().cacheKey());
        // Shift is tested first.
        QTest::keyPress(vp, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ui.dragDrop().cursorShown(), DragCursor::MergeMove);
        QCOMPARE(QApplication::overrideCursor()->pixmap().cacheKey(),
                 mergeMoveCursor().pixmap().cacheKey());
        // The modifiers passed are those still held after the release: first Control alone, then
        // none, so the next checks see a plain drag.
        QTest::keyRelease(vp, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(vp, Qt::Key_Control, {});
        // Below the last row: nothing to drop on.
        QTest::mouseMove(vp, QPoint(10, vp->height() - 3));
        QCOMPARE(ui.dragDrop().cursorShown(), DragCursor::Refused);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        // Over a node of the outline.
        moveOver(*ui.TextList, *ui.TextOutLine->viewport(), nodePoint(*ui.TextOutLine, work));
        QCOMPARE(ui.dragDrop().cursorShown(), DragCursor::Drag);
        // The commands' keys do nothing while dragging.
        QTest::keyClick(vp, Qt::Key_Delete);
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[0], texts[1], texts[2]}));
        QVERIFY(ui.dragDrop().dragging());
        // Esc cancels: the release drops nothing.
        QTest::keyClick(vp, Qt::Key_Escape);
        QVERIFY(!ui.dragDrop().dragging());
        QVERIFY(!QApplication::overrideCursor());
        // The node would have accepted the drop, as the cursor showed, so the unchanged order
        // proves that the cancel took effect and not that the target refused.
        release(*ui.TextList, *ui.TextOutLine->viewport(), nodePoint(*ui.TextOutLine, work), {});
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[0], texts[1], texts[2]}));
        QVERIFY(!state.IndexChanged);
    }

    void ctrlAndShiftDropsMergeTheTexts() {
        BrowserUi& ui = *f->ui;
        drag(*ui.TextList, rowPoint(*ui.TextList, 0), *ui.TextList->viewport(),
             rowPoint(*ui.TextList, 2), Qt::ControlModifier);
        // With Control the dragged text is appended to the target and its own row stays: "two" and
        // "zero" give "twozero", still three rows.
        QCOMPARE(ui.TextList->model()->rowCount(), 3);
        QCOMPARE(std::string(texts[2]->GetText().c_str()), std::string("twozero"));
        QCOMPARE(ui.SelectedItem(), texts[2]);
        drag(*ui.TextList, rowPoint(*ui.TextList, 1), *ui.TextList->viewport(),
             rowPoint(*ui.TextList, 2), Qt::ShiftModifier);
        // With Shift the text is appended as well, giving "twozeroone", but the dragged row is
        // removed.
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[0], texts[2]}));
        QCOMPARE(std::string(texts[2]->GetText().c_str()), std::string("twozeroone"));
        QCOMPARE(ui.SelectedItem(), texts[2]);
        // The dragged text's clip is gone from the other pages too.
        QCOMPARE(order(BitmapsPage, 1), (std::vector<TClipItem*>{bitmaps[0]}));
    }

    void aRowDroppedOnACategoryMovesToItsEnd() {
        BrowserUi& ui = *f->ui;
        drag(*ui.TextList, rowPoint(*ui.TextList, 1), *ui.TextOutLine->viewport(),
             nodePoint(*ui.TextOutLine, work));
        QCOMPARE(order(TextPage, 1), (std::vector<TClipItem*>{texts[0], texts[2]}));
        QCOMPARE(order(TextPage, work), (std::vector<TClipItem*>{texts[1]}));
        QCOMPARE(ui.TextList->model()->rowCount(), 2);
        // The view stays on the source category; the drop does not follow the item to its new one.
        QCOMPARE(ui.TextOutLine->selectedNode(), 1);
        QVERIFY(state.IndexChanged);
    }

    void aFilteredOthersRowMovesExactlyItsItem() {
        BrowserUi& ui = *f->ui;
        f->setPage(OthersPage);
        ui.OtherFormatCombo->setCurrentText(QStringLiteral("Rich Text Format"));
        QCOMPARE(ui.OthersList->model()->rowCount(), 2);
        drag(*ui.OthersList, rowPoint(*ui.OthersList, 0), *ui.OthersList->viewport(),
             rowPoint(*ui.OthersList, 1));
        // The filtered rows 0 and 1 are store positions 0 and 2. Dropping r1 on r2 must give h1,
        // r2, r1; taking the row number 1 for a store position would give h1, r1, r2.
        QCOMPARE(order(OthersPage, 1), (std::vector<TClipItem*>{others[1], others[2], others[0]}));
        QCOMPARE(ui.OthersList->selectedRow(), 1);
        QCOMPARE(ui.SelectedItem(), others[0]);
        // After the first drag, row 0 of the filtered list is r2, so others[2] is the one that
        // moves to the category.
        drag(*ui.OthersList, rowPoint(*ui.OthersList, 0), *ui.OthersOutline->viewport(),
             nodePoint(*ui.OthersOutline, work));
        QCOMPARE(order(OthersPage, 1), (std::vector<TClipItem*>{others[1], others[0]}));
        QCOMPARE(order(OthersPage, work), (std::vector<TClipItem*>{others[2]}));
    }

    void aThumbnailMovesOnlyOntoAFilledCell() {
        BrowserUi& ui = *f->ui;
        f->setPage(BitmapsPage);
        ThumbnailGridView& grid = *ui.BitMapGrid;
        f->clickCell(grid, {0, 0});
        // An empty cell refuses.
        drag(grid, grid.cellRect({0, 0}).center(), *grid.viewport(),
             grid.cellRect({0, 2}).center());
        // The two bitmaps fill cells {0, 0} and {0, 1}, so {0, 2} is empty and the drop is
        // refused, leaving the order and the state untouched.
        QCOMPARE(order(BitmapsPage, 1), (std::vector<TClipItem*>{bitmaps[0], bitmaps[1]}));
        QVERIFY(!state.IndexChanged);
        drag(grid, grid.cellRect({0, 0}).center(), *grid.viewport(),
             grid.cellRect({0, 1}).center());
        QCOMPARE(order(BitmapsPage, 1), (std::vector<TClipItem*>{bitmaps[1], bitmaps[0]}));
        QVERIFY(state.IndexChanged);
        // The focused cell does not move.
        QCOMPARE(grid.focusedCell(), (GridCell{0, 0}));
    }

private:
    // The row is the one shown in the model, not a position in the store, and the point is in
    // viewport coordinates. Compute it again after a drop, as rows may have moved.
    static QPoint rowPoint(ClipListView& list, int row) {
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    static QPoint nodePoint(CategoryOutline& outline, int node) {
        return outline.visualItemRect(outline.itemOfNode(node)).center();
    }
    // Presses on the source view and moves beyond the drag distance.
    void begin(QAbstractItemView& from, QPoint at) {
        QTest::mousePress(from.viewport(), Qt::LeftButton, {}, at);
        // One pixel more than the drag distance is enough to start: with a distance of 10 the
        // mouse moves 11 pixels down.
        QTest::mouseMove(from.viewport(), at + QPoint(0, QApplication::startDragDistance() + 1));
        QVERIFY(f->ui->dragDrop().dragging());
    }
    // The button comes up over onto; the view that had the press receives it, as the window
    // system's implicit grab delivers it.
    // The mouse moves over onto with the button held: the view that had the press receives
    // the moves.
    static void moveOver(QAbstractItemView& from, QWidget& onto, QPoint to) {
        // The point is given in the target's coordinates and goes through global ones to the
        // source viewport's. It may lie outside that viewport, even at negative values, when the
        // target is another widget.
        QTest::mouseMove(from.viewport(), from.viewport()->mapFromGlobal(onto.mapToGlobal(to)));
    }
    static void release(QAbstractItemView& from, QWidget& onto, QPoint to,
                        Qt::KeyboardModifiers keys) {
        const QPoint there = from.viewport()->mapFromGlobal(onto.mapToGlobal(to));
        QTest::mouseRelease(from.viewport(), Qt::LeftButton, keys, there);
    }
    // The keys go only with the release, so the drop has to take its action from the modifiers
    // held at that moment. Events are processed last so that work queued by the drop is done
    // before the checks.
    void drag(QAbstractItemView& from, QPoint at, QWidget& onto, QPoint to,
              Qt::KeyboardModifiers keys = {}) {
        begin(from, at);
        moveOver(from, onto, to);
        release(from, onto, to, keys);
        QApplication::processEvents();
    }
    std::vector<TClipItem*> all() const {
        std::vector<TClipItem*> items(texts.begin(), texts.end());
        items.insert(items.end(), bitmaps.begin(), bitmaps.end());
        items.insert(items.end(), others.begin(), others.end());
        return items;
    }
    // Reads the store and not the view, so filtered rows are included and a view that was not
    // refreshed cannot hide a wrong order.
    std::vector<TClipItem*> order(int page, int node) const {
        std::vector<TClipItem*> items;
        const TClipStringList& list = f->store.page(page).node(node).list;
        for (std::size_t i = 0; i < list.size(); ++i)
            items.push_back(&list.item(i));
        return items;
    }

    std::unique_ptr<BrowserFixture> f;
    ShellState state;
    testing::RecordingJournal journal;
    testing::MarkingPlatform platform;
    int work = 0;
    std::vector<TTextClipItem*> texts;
    std::vector<TPictureClipItem*> bitmaps;
    std::vector<TGeneralClipItem*> others;
};

const bool registered = registerTest<DragDropTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_drag_drop_test.moc"
