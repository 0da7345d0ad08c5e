// Timing of the clip browser's views on the offscreen platform, with the window at its
// normal size of 448 by 304:
//   - a Text category of 100,000 items: FillTextList() and the first paint of TextList
//     (goal: under 30 ms);
//   - type to filter in that category's focused TextList: one keystroke (the key event, the
//     filter and the repaint) that starts a filter, narrows it, widens it with Backspace and
//     ends it, also with as many texts in item files as the filter reads, 250 (goal: under
//     30 ms each);
//   - a Bitmaps category of 300 bitmaps of 1000 x 1000 pixels in real .bmp item files: the
//     paint of one screen of thumbnails with nothing drawn before, and a scroll by a page
//     (goal: under 100 ms each);
//   - with 100,000 texts in 20 categories, the selected one holding 10,000: a reorder drop
//     in its TextList (the mouse released over another row: the move, its journal records in
//     the program's journal file, the refill and repaint; goal: under 5 ms), and a drop onto
//     a category node.
// Prints the median of several runs of each.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "browser/qt/browser_window.h"
#include "browser/qt/drag_drop.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_picture_io.h"
#include "store/journal.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& runs, double goal) {
    const double m = median(runs);
    std::printf("%-58s median %8.2f ms  (min %7.2f, max %7.2f, %zu runs)  goal < %.0f ms: %s\n",
                what, m, *std::min_element(runs.begin(), runs.end()),
                *std::max_element(runs.begin(), runs.end()), runs.size(), goal,
                m < goal ? "met" : "MISSED");
}

void paint(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
}

struct Bench {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    QtPictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    testing::FakeClipboard clip;
    testing::ScriptedMessages messages;
    ClipStore store;
    QMainWindow window;
    std::unique_ptr<BrowserUi> ui;

    Bench() {
        env.dataDir = dir.path();
        store.makeDefault();
    }
    void show() {
        ui = std::make_unique<BrowserUi>(store, env, messages);
        ui->install(window);
        window.resize(448, 304);
        window.show();
        QApplication::processEvents();
    }
};

void textList() {
    Bench b;
    TClipStringList& list = b.store.page(TextPage).node(1).list;
    for (int i = 0; i < 100000; ++i) {
        std::string text = "Clip number " + std::to_string(i) + " with some words after it";
        list.append(
            TTextClipItem::CreateFromBlock(b.env, text + '\0', "Editor", "editor", 739000.5, 0));
    }
    b.show();
    b.ui->MainNoteBook->setCurrentIndex(TextPage);
    QApplication::processEvents();
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        runs.push_back(millisecondsOf([&] {
            b.ui->FillTextList();
            paint(*b.ui->TextList);
        }));
    }
    report("FillTextList + first paint, 100,000 text items", runs, 30);
}

// One key pressed and released in a widget, as the keyboard delivers it.
void pressKey(QWidget& widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// Keystrokes in a focused TextList of 100,000 texts; fileTexts of them (spread over the
// list) are long texts kept in item files.
void textFilter(int fileTexts) {
    Bench b;
    TClipStringList& list = b.store.page(TextPage).node(1).list;
    const int spacing = fileTexts > 0 ? 100000 / fileTexts : 0;
    const std::string filler(1500, '.');
    for (int i = 0; i < 100000; ++i) {
        std::string text = "Clip number " + std::to_string(i) + " with some words after it";
        if (spacing > 0 && i % spacing == 0)
            text += filler + " and a tail";
        list.append(
            TTextClipItem::CreateFromBlock(b.env, text + '\0', "Editor", "editor", 739000.5, 0));
    }
    b.show();
    b.ui->MainNoteBook->setCurrentIndex(TextPage);
    b.ui->focusItemView();
    QApplication::processEvents();
    ClipListView& view = *b.ui->TextList;
    auto keystroke = [&](Qt::Key key, const QString& text) {
        return millisecondsOf([&] {
            pressKey(view, key, text);
            paint(view);
        });
    };
    std::vector<double> all, few, narrow, widen, end;
    for (int i = 0; i < 15; ++i) {
        // "w" matches every row, "9" about two rows in five, "99" one in twenty.
        all.push_back(keystroke(Qt::Key_W, QStringLiteral("w")));
        keystroke(Qt::Key_Backspace, QString());
        few.push_back(keystroke(Qt::Key_9, QStringLiteral("9")));
        narrow.push_back(keystroke(Qt::Key_9, QStringLiteral("9")));
        widen.push_back(keystroke(Qt::Key_Backspace, QString()));
        end.push_back(keystroke(Qt::Key_Backspace, QString()));
    }
    if (view.model()->rowCount() != 100000 || b.ui->views().FilterPage() != -1)
        std::printf("the filter did not end: %d rows\n", view.model()->rowCount());
    const bool files = b.ui->views().Filter().searchesFiles() || fileTexts == 0 ||
                       FilterSearchesFiles(b.ui->views().TextList);
    std::printf("filter over 100,000 texts, %d of them in item files%s:\n", fileTexts,
                fileTexts > 0 ? (files ? " (searched)" : " (not searched)") : "");
    report("  first key, every row matches", all, 30);
    report("  first key, two rows in five match", few, 30);
    report("  next key narrows", narrow, 30);
    report("  Backspace widens", widen, 30);
    report("  last Backspace ends the filter (all rows again)", end, 30);
}

void thumbnails() {
    Bench b;
    TClipStringList& list = b.store.page(BitmapsPage).node(1).list;
    std::vector<Bytes> files;
    for (int v = 0; v < 6; ++v) {
        QImage image(1000, 1000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(v * 60, 200, 220));
        for (int y = 0; y < 1000; y += 50)
            for (int x = 0; x < 1000; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        files.push_back(bitmapFileBytes(image));
    }
    const Bytes small = bitmapFileBytes(QImage(2, 2, QImage::Format_RGB32));
    for (int i = 0; i < 300; ++i) {
        b.clip.offer({{kFormatBitmap, small}});
        auto item = TPictureClipItem::CreateFromClipboard(b.env, b.clip, "Paint", "paint", 739000.5,
                                                          0, PictureKind::Bitmap);
        b.files.writeFile(*item->FileName, files[static_cast<std::size_t>(i % 6)]);
        list.append(std::move(item));
    }
    b.show();
    b.ui->MainNoteBook->setCurrentIndex(BitmapsPage);
    QApplication::processEvents();
    ThumbnailGridView& grid = *b.ui->BitMapGrid;
    b.ui->repaintGrid(BitmapsPage);
    std::printf("grid: %d rows, cells %d x %d, viewport %d x %d, item file %zu bytes\n",
                grid.model()->rowCount(), grid.cellSize().columnWidth, grid.cellSize().rowHeight,
                grid.viewport()->width(), grid.viewport()->height(), files[0].size());

    std::vector<double> first;
    std::vector<double> scroll;
    std::vector<double> cached;
    for (int i = 0; i < 9; ++i) {
        grid.verticalScrollBar()->setValue(0);
        b.ui->thumbnailCache().clear();
        first.push_back(millisecondsOf([&] { paint(*grid.viewport()); }));
        cached.push_back(millisecondsOf([&] { paint(*grid.viewport()); }));
        // One page further down: cells not drawn before.
        scroll.push_back(millisecondsOf([&] {
            grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            paint(*grid.viewport());
        }));
    }
    report("one screen of thumbnails, 1000 x 1000 bitmaps, none drawn before", first, 100);
    report("scroll by a page and paint, 1000 x 1000 bitmaps", scroll, 100);
    report("the same screen again (drawn before)", cached, 100);
}

// One mouse event of the left button in a list's viewport, at the middle of a row.
void mouse(ClipListView& list, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(list.viewport()->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

QPoint rowMiddle(ClipListView& list, int row) {
    return list.visualRect(list.model()->index(row, 0)).center();
}

void drops() {
    Bench b;
    const int big = 5;  // the category of 10,000 texts
    for (int n = 2; n <= 20; ++n)
        b.store.addCategory("Category " + std::to_string(n));
    for (int n = 1; n <= 20; ++n) {
        TClipStringList& list = b.store.page(TextPage).node(n).list;
        const int count = n == big ? 10000 : 90000 / 19 + (n <= 90000 % 19 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            std::string text = "Clip " + std::to_string(n) + "." + std::to_string(i) + " words";
            list.append(TTextClipItem::CreateFromBlock(b.env, text + '\0', "Editor", "editor",
                                                       739000.5, 0));
        }
    }
    ShellState state;
    testing::MarkingPlatform platform;
    Journal journal(b.files, b.dir.file(kJournalFileName), nullptr);
    b.show();
    b.ui->useOperations(StoreChanges{b.store, state, &journal, [] {}, [] {}},
                        OwnClipboard{state, platform, b.clip});
    b.ui->views().selectedNode[TextPage] = big;
    b.ui->outline(TextPage)->selectNode(big);
    b.ui->FillTextList();
    b.ui->focusItemView();
    QApplication::processEvents();
    ClipListView& list = *b.ui->TextList;
    CategoryOutline& outline = *b.ui->outline(TextPage);
    // Picks row 0 up and moves the mouse past the drag distance.
    auto pickUp = [&] {
        const QPoint from = rowMiddle(list, 0);
        mouse(list, QEvent::MouseButtonPress, from);
        mouse(list, QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1));
    };
    std::vector<double> reorder, ontoNode;
    for (int i = 0; i < 15; ++i) {
        pickUp();
        const QPoint to = rowMiddle(list, 9);
        mouse(list, QEvent::MouseMove, to);
        reorder.push_back(millisecondsOf([&] {
            mouse(list, QEvent::MouseButtonRelease, to);
            paint(list);
        }));
    }
    const std::size_t before = b.store.page(TextPage).node(big).list.size();
    for (int i = 0; i < 15; ++i) {
        pickUp();
        // Onto node 3, a category in view in the outline beside the list.
        const QRect node = outline.visualItemRect(outline.itemOfNode(3));
        const QPoint to = list.viewport()->mapFromGlobal(
            outline.viewport()->mapToGlobal(node.isValid() ? node.center() : QPoint(10, 10)));
        mouse(list, QEvent::MouseMove, to);
        ontoNode.push_back(millisecondsOf([&] {
            mouse(list, QEvent::MouseButtonRelease, to);
            paint(list);
        }));
    }
    const std::size_t after = b.store.page(TextPage).node(big).list.size();
    std::printf(
        "drops in a TextList of 10,000 rows, 100,000 texts in 20 categories "
        "(%zu moved onto a node, %llu journal bytes):\n",
        before - after, static_cast<unsigned long long>(journal.bytesWritten()));
    report("  reorder drop (row 0 onto row 9)", reorder, 5);
    report("  drop onto a category node", ontoNode, 5);
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvanta::textList();
    corvanta::textFilter(0);
    corvanta::textFilter(static_cast<int>(corvanta::kFilterFileTexts));
    corvanta::thumbnails();
    corvanta::drops();
    return 0;
}
