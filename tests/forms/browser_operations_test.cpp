// The item and category commands in the main window (offscreen): fNewCat's layout, caption
// and field, the find dialog, Delete from the menu, Add Category through fNewCat on all four
// outlines, Find selecting the row below a collapsed parent, the save dialog writing a text
// and a bitmap item to the files named in it, and a picture's Edit opening its item file.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "browser/qt/find_dialog.h"
#include "browser/qt/new_category_form.h"
#include "browser/qt/save_file_dialog.h"
#include "tests/fakes/browser_fakes.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// Runs while the next modal dialog of the given class is open, then leaves it to the action.
template <typename Dialog>
void whenOpen(const std::function<void(Dialog&)>& action) {
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                action(*d);
                return;
            }
        }
    });
}

struct OperationsFixture : BrowserFixture {
    ShellState state;
    int saves = 0;
    int shortcutTables = 0;

    void showWithOperations() {
        show();
        ui->useOperations(
            StoreChanges{store, state, nullptr, [this] { ++shortcutTables; }, [this] { ++saves; }},
            OwnClipboard{state, platform, clip});
    }
    testing::MarkingPlatform platform;
};

class OperationsFormTest : public QObject {
    Q_OBJECT

private slots:
    void newCategoryDialogHasItsLayoutAndEmptiesItsFieldAtEveryOpening() {
        TfNewCat form;
        QCOMPARE(form.size(), QSize(kNewCatClientWidth, kNewCatClientHeight));
        QCOMPARE(form.Label1->text(), QStringLiteral("Name"));
        QCOMPARE(form.Label1->pos(), QPoint(15, 10));
        QCOMPARE(form.Bevel1->geometry(), QRect(10, 34, 369, 61));
        QCOMPARE(form.ebNewCatName->geometry(), QRect(20, 54, 346, 25));
        QCOMPARE(form.ebNewCatName->maxLength(), 64);
        QCOMPARE(form.SpeedButton1->geometry(), QRect(156, 112, 25, 25));
        QCOMPARE(form.bCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(form.bCancel->geometry(), QRect(192, 112, 90, 25));
        QCOMPARE(form.bOK->text(), QStringLiteral("Ok"));
        QCOMPARE(form.bOK->geometry(), QRect(295, 112, 85, 25));
        QVERIFY(form.bOK->isDefault());

        QString caption;
        bool focused = false;
        whenOpen<TfNewCat>([&](TfNewCat& d) {
            caption = d.windowTitle();
            QTest::keyClicks(d.ebNewCatName, QString(70, QLatin1Char('n')));
            d.bCancel->click();
        });
        std::string name;
        QVERIFY(!form.execute(kAddSubCategoryCaption, name));
        QCOMPARE(caption, QStringLiteral("Add New SubCategory"));
        QCOMPARE(name.size(), std::size_t{64});  // the field takes no more

        QString shownText = QStringLiteral("unset");
        whenOpen<TfNewCat>([&](TfNewCat& d) {
            shownText = d.ebNewCatName->text();
            focused = d.ebNewCatName->hasFocus();
            QTest::keyClicks(d.ebNewCatName, QStringLiteral("Work"));
            QTest::keyClick(d.ebNewCatName, Qt::Key_Return);
        });
        QVERIFY(form.execute(kAddCategoryCaption, name));
        QCOMPARE(form.windowTitle(), QStringLiteral("Add New Category"));
        QCOMPARE(shownText, QString());
        QVERIFY(focused);
        QCOMPARE(name, std::string("Work"));
    }

    void findDialogOffersTextCaseAndWholeWordAndClosesOnFind() {
        TFindDialog dialog;
        QVERIFY(!dialog.isModal());
        QCOMPARE(dialog.FindText->maxLength(), 255);
        QVERIFY(!dialog.FindButton->isEnabled());
        std::string found;
        SearchOptions options;
        dialog.onFind = [&](const std::string& text, const SearchOptions& o) {
            found = text;
            options = o;
            QVERIFY(!dialog.isVisible());
        };
        dialog.execute();
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.FindText, QStringLiteral("needle"));
        dialog.MatchCase->setChecked(true);
        QVERIFY(dialog.FindButton->isEnabled());
        dialog.FindButton->click();
        QCOMPARE(found, std::string("needle"));
        QVERIFY(options.down);
        QVERIFY(options.matchCase);
        QVERIFY(!options.wholeWord);
        QVERIFY(!dialog.isVisible());
    }

    void deleteFromTheMenuRemovesTheSelectedClip() {
        OperationsFixture f;
        // Two clips: items of one capture time are one clip.
        f.addText(1, "first");
        f.addText(1, "second")->CaptureTime = 739000.75;
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        ui.TextList->setFocus();
        f.clickRow(*ui.TextList, 0);
        QVERIFY(ui.mDelete->isEnabled());
        ui.mDelete->trigger();
        QCOMPARE(f.store.activeList(TextPage).size(), std::size_t{1});
        QCOMPARE(ui.TextList->model()->rowCount(), 1);
        QCOMPARE(f.shortcutTables, 1);
        QVERIFY(f.state.IndexChanged);
    }

    void addCategoryShowsTheNewNodeOnEveryOutline() {
        OperationsFixture f;
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        whenOpen<TfNewCat>([](TfNewCat& d) {
            QTest::keyClicks(d.ebNewCatName, QStringLiteral("Projects"));
            d.bOK->click();
        });
        ui.mAddCategory->trigger();
        QCOMPARE(f.saves, 1);
        for (int page = 0; page < kPageCount; ++page) {
            QCOMPARE(ui.outline(page)->nodeCount(), 2);
            QCOMPARE(ui.outline(page)->nodePath(2), QStringLiteral("Projects"));
        }
    }

    void findOpensTheBranchAndSelectsTheRow() {
        OperationsFixture f;
        const int work = f.store.addCategory("Work");
        const int deep = f.store.addSubCategory(work, "Deep");
        f.addText(1, "alpha");
        f.addText(deep, "beta");
        f.addText(deep, "the needle");
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        ui.TextOutLine->itemOfNode(work)->setExpanded(false);
        ui.mFind->trigger();
        QVERIFY(ui.FindDialog().isVisible());
        QTest::keyClicks(ui.FindDialog().FindText, QStringLiteral("needle"));
        ui.FindDialog().FindButton->click();
        QVERIFY(f.messages.shown.empty());
        QCOMPARE(ui.TextOutLine->selectedNode(), deep);
        QVERIFY(ui.TextOutLine->itemOfNode(work)->isExpanded());
        QCOMPARE(ui.TextList->selectedRow(), 1);
        QCOMPARE(ui.views().TextListSelectedRow, 1);
        QVERIFY(ui.mFindNext->isEnabled());
        ui.mFindNext->trigger();
        QCOMPARE(f.messages.shown.size(), std::size_t{0});  // after the last row: no box
    }

    void saveDialogWritesATextAndABitmapToTheNamedFiles() {
        OperationsFixture f;
        f.addText(1, "saved words");
        f.addBitmap(1, solidImage(4, 3, Qt::red));
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        QtSaveDialog dialog;
        ui.useSaveDialog(dialog);
        QString filter;
        QString typed;
        dialog.whileOpen = [&](QWidget& w) {
            auto& d = static_cast<QFileDialog&>(w);
            filter = d.selectedNameFilter();
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            typed = name->text();
            name->setText(QString::fromStdString(
                f.dir.file(filter.startsWith(QStringLiteral("Text")) ? "words" : "picture.bmp")));
            QMetaObject::invokeMethod(&d, "accept");
        };

        ui.TextList->setFocus();
        f.clickRow(*ui.TextList, 0);
        ui.mSaveItem->trigger();
        QCOMPARE(filter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(typed, QString());
        // The name is used as typed: no extension.
        QCOMPARE(QString::fromStdString(programtestRead(f.dir.file("words"))),
                 QStringLiteral("saved words"));

        f.setPage(BitmapsPage);
        ui.BitMapGrid->setFocus();
        f.clickCell(*ui.BitMapGrid, GridCell{0, 0});
        ui.mSaveItem->trigger();
        QCOMPARE(filter, QStringLiteral("Bitmaps (*.bmp)"));
        const QImage saved(QString::fromStdString(f.dir.file("picture.bmp")));
        QCOMPARE(saved.size(), QSize(4, 3));
        QCOMPARE(saved.pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(f.messages.shown.empty());
        QVERIFY(!f.state.Holds.active());
    }

    void editOfAPictureOpensItsItemFile() {
        OperationsFixture f;
        TPictureClipItem* picture = f.addBitmap(1, solidImage(4, 3, Qt::blue));
        f.showWithOperations();
        BrowserUi& ui = *f.ui;
        std::vector<std::string> opened;
        ui.openWithAssociatedProgram = [&](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        f.setPage(TextPage);
        QVERIFY(!ui.openSelectedPicture());
        f.setPage(BitmapsPage);
        ui.BitMapGrid->setFocus();
        f.clickCell(*ui.BitMapGrid, GridCell{0, 0});
        QVERIFY(ui.openSelectedPicture());
        QCOMPARE(opened, std::vector<std::string>{*picture->FilePath()});
        ui.openWithAssociatedProgram = [](const std::string&) { return false; };
        QVERIFY(ui.openSelectedPicture());
        QCOMPARE(f.messages.shown.size(), std::size_t{1});
        QCOMPARE(f.messages.shown[0].type, MessageType::Error);
    }

private:
    static std::string programtestRead(const std::string& path) {
        PosixFileSystem files;
        const Bytes b = files.readFile(path);
        return std::string(b.begin(), b.end());
    }
};

const bool registered = registerTest<OperationsFormTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_operations_test.moc"
