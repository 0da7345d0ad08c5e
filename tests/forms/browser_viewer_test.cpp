// Plug-in viewers in the quick view, with the real dynamic loader and the test viewer
// libraries built beside this program: what a viewer is handed and when it is ended, the
// dump with a box for a registered viewer that cannot be used, and an unreadable item file.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/dl_library_loader.h"
#include "store/hex_dump.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

namespace fs = std::filesystem;

// Looks beside the running executable, not in the working directory, so an application object must
// already exist when it is called.
std::string builtLibrary(const char* name) {
    return (fs::path(QCoreApplication::applicationDirPath().toStdString()) / name).string();
}

// Reads in binary, so line ends and zero bytes come back unchanged. A file that is missing or
// empty gives an empty string, so a log nobody wrote to compares as no text.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hexOf(const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : data) {
        // char may be signed, and a negative value would index before the table. Byte 0xC4 becomes
        // 196, giving digits[12] and digits[4], "C4".
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The point is in the coordinates of the list's viewport, which is why the mouse events in the
// tests go to viewport() and not to the list itself.
QPoint firstRow(ClipListView& list) {
    return list.visualRect(list.model()->index(0, 0)).center();
}

class ViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so each one gets a new browser, an empty program
    // directory and the log's path in the environment before any viewer library is loaded.
    void init() {
        f = std::make_unique<BrowserFixture>();
        programDir = fs::path(f->dir.path()) / "program";
        fs::create_directory(programDir);
        log = fs::path(f->dir.path()) / "viewer.log";
        qputenv("CORVANTA_TEST_VIEWER_LOG", QByteArray::fromStdString(log.string()));
        // Samples the popup at the moment a message box is open; looking after the box has closed
        // could not show whether the popup was still up beneath it.
        f->messages.whileOpen = [this](const testing::ScriptedMessages::Shown&) {
            popupShownUnderBox = f->ui->fQuickView().isVisible();
        };
    }
    // The fixture goes first, so the log variable is still set while the browser is being
    // destroyed.
    void cleanup() {
        f.reset();
        qunsetenv("CORVANTA_TEST_VIEWER_LOG");
    }

    void viewerIsHandedTheItemsBytesAndEndedOnRelease() {
        // Larger than the bytes an item keeps in memory: read from its file.
        std::string data;
        // Steps of 7 modulo 256 reach all byte values, zero and those above 127 included: i = 37
        // gives 259, stored as 3. Data cut at a zero byte or altered on the way would show in the
        // log.
        for (int i = 0; i < 600; ++i)
            data += static_cast<char>((i * 7) & 0xFF);
        TGeneralClipItem* ink = f->addGeneral(1, "Private Ink", data);
        QVERIFY(ink->FileName);
        const std::string library = builtLibrary("corvanta_test_viewer.so");
        QVERIFY2(fs::exists(library), library.c_str());
        // A bare name registered for the item's program, found beside the program.
        fs::copy_file(library, programDir / "corvanta_test_viewer.so");
        f->show();
        BrowserUi& ui = *f->ui;
        TfQuickView& popup = ui.fQuickView();
        useViewers();
        f->setPage(OthersPage);
        ClipListView& list = *ui.OthersList;

        // Nothing registered yet: the dump.
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, firstRow(list));
        QVERIFY(popup.isVisible());
        QVERIFY(qobject_cast<QPlainTextEdit*>(popup.quickViewControl()));
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, firstRow(list));

        // Registered now: the next quick view reads the settings file again.
        writeSettings(
            "[General]\nTextLimit=32\n[Extensions browser]\n"
            "Private Ink=corvanta_test_viewer.so\n");
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, firstRow(list));
        // With a viewer in use the popup stays out of the way: hidden, without a control and of
        // size zero.
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.quickViewControl(), nullptr);
        QCOMPARE(popup.size(), QSize(0, 0));
        const std::string viewed =
            "VIEW format=Private Ink program=browser size=600 data=" + hexOf(data) + "\n";
        // A single "load" also shows that the first press, made with nothing registered, loaded no
        // library.
        QCOMPARE(readAll(log), "load\n" + viewed);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, firstRow(list));
        // Release hands DONE the same 600 bytes that VIEW got, and the library is unloaded only
        // after that call.
        QCOMPARE(readAll(log),
                 "load\n" + viewed + "DONE size=600 data=" + hexOf(data) + "\nunload\n");
        QVERIFY(!popup.isVisible());
        // Lets the event loop run, so a box queued by the release would have been recorded before
        // the check.
        QTest::qWait(20);
        QVERIFY(f->messages.shown.empty());
    }

    // Each row runs the test below with its own init and cleanup. The first value is a full path,
    // the second a bare name that exists nowhere.
    void unusableViewerShowsTheDumpThenSaysWhy_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        const QString viewOnly =
            QString::fromStdString(builtLibrary("corvanta_test_viewer_view_only.so"));
        QTest::newRow("library exporting VIEW only")
            << viewOnly << viewOnly + " is not a Corvanta plug-in viewer: it lacks DONE";
        QTest::newRow("library that does not load")
            << "corvanta_no_such_viewer.so"
            << "Couldn't load extension DLL corvanta_no_such_viewer.so\n"
               "corvanta_no_such_viewer.so: cannot open shared object file";
    }

    void unusableViewerShowsTheDumpThenSaysWhy() {
        QFETCH(QString, value);
        QFETCH(QString, box);
        // Seventeen bytes give exactly two dump lines, the number the comparison below joins.
        TGeneralClipItem* ink = f->addGeneral(1, "Private Ink", "0123456789ABCDEF!");
        // This registers the viewer in the default section; the test above uses the section of the
        // item's program, browser.
        writeSettings("[Extensions Default]\nPrivate Ink=" + value.toStdString() + "\n");
        f->show();
        BrowserUi& ui = *f->ui;
        TfQuickView& popup = ui.fQuickView();
        useViewers();
        f->setPage(OthersPage);
        ClipListView& list = *ui.OthersList;
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, firstRow(list));
        QVERIFY(popup.isVisible());
        const std::vector<std::string> lines = BuildHexDump(*ink);
        auto* dump = qobject_cast<QPlainTextEdit*>(popup.quickViewControl());
        QVERIFY(dump);
        QCOMPARE(dump->toPlainText(),
                 hexDumpLineText(lines[0]) + QLatin1Char('\n') + hexDumpLineText(lines[1]));
        QVERIFY(f->messages.shown.empty());  // no box while the button is held
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, firstRow(list));
        // The box is polled for because it may come from the event loop after the release has been
        // handled.
        QTRY_COMPARE(f->messages.shown.size(), std::size_t{1});
        // Only the beginning is compared, since the system's loader may add its own reason after
        // it.
        QVERIFY2(QString::fromStdString(f->messages.shown[0].text).startsWith(box),
                 f->messages.shown[0].text.c_str());
        QCOMPARE(f->messages.shown[0].type, MessageType::Error);
        QVERIFY(!popupShownUnderBox);
        QVERIFY(readAll(log).find("VIEW") == std::string::npos);  // never called
    }

    void unreadableItemFileEndsTheQuickViewWithTheFileError() {
        TGeneralClipItem* ink = f->addGeneral(1, "Private Ink", std::string(600, 'i'));
        QVERIFY(ink->FileName);
        // At 600 bytes the item relies on its file, so removing the file leaves the viewer with
        // nothing to be handed.
        fs::remove(*ink->FileName);
        writeSettings(
            "[Extensions Default]\nPrivate Ink=" + builtLibrary("corvanta_test_viewer.so") + "\n");
        f->show();
        BrowserUi& ui = *f->ui;
        useViewers();
        f->setPage(OthersPage);
        ClipListView& list = *ui.OthersList;
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, firstRow(list));
        // The library is loaded before the item's bytes are read. When that read fails, the popup
        // does not fall back to the dump, and the log has neither VIEW nor DONE.
        QVERIFY(!ui.fQuickView().isVisible());
        // Loaded, never called, unloaded again.
        QCOMPARE(readAll(log), std::string("load\nunload\n"));
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, firstRow(list));
        QTRY_COMPARE(f->messages.shown.size(), std::size_t{1});
        const std::string& box = f->messages.shown[0].text;
        QVERIFY2(box.starts_with("Cannot open file " + *ink->FileName + "\n"), box.c_str());
        // The release after a failed view must not call DONE, as there was no VIEW to end.
        QCOMPARE(readAll(log), std::string("load\nunload\n"));
    }

private:
    // The places are given as a function, so tests can call this before the settings file exists.
    // It captures this object, which outlives each fixture.
    void useViewers() {
        f->ui->fQuickView().useViewers(
            std::make_unique<DlLibraryLoader>(), f->files, f->messages, [this] {
                return ViewerPlaces{settingsFile(), programDir.string() + "/"};
            });
    }
    std::string settingsFile() const { return (programDir / "corvanta.ini").string(); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next mouse press.
    void writeSettings(const std::string& text) {
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }

    std::unique_ptr<BrowserFixture> f;
    fs::path programDir;
    fs::path log;
    // Starts true, so it can become false only when a box has opened with the popup hidden.
    bool popupShownUnderBox = true;
};

// Initialising this constant is what registers the class; the value itself is not read.
const bool registered = registerTest<ViewerTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_viewer_test.moc"
