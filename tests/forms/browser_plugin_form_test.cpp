// fPlugIn on the offscreen platform with real libraries: its layout and enabling, Locate of
// the wave viewer through the file dialog showing the names it reports, Install writing its
// entry (by the bare name beside the program, else by the path) into a settings file and
// keeping the rest of it byte for byte, a second Locate of a library that reports one name
// only refusing it, a cancelled file dialog changing nothing, and a close while the file
// dialog is open taking it along.
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

#include "browser/qt/plugin_form.h"
#include "platform/posix/dl_library_loader.h"
#include "platform/posix/posix_file_system.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// Runs what once the dialog's modal loop shows it; the loop goes on afterwards.
void whileShown(QDialog& dialog, std::function<void()> what) {
    QTimer::singleShot(0, &dialog, [&dialog, what] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        what();
        if (dialog.isVisible())
            dialog.reject();
    });
}

// The file dialog of the next Locate answers with path, or is cancelled when path is empty.
void answerLocate(TfPlugIn& form, const QString& path, QString* title = nullptr,
                  QString* filter = nullptr) {
    form.whileLocating = [=](QFileDialog& d) {
        if (title)
            *title = d.windowTitle();
        if (filter)
            *filter = d.selectedNameFilter();
        if (path.isEmpty()) {
            d.reject();
            return;
        }
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QVERIFY(name->text().isEmpty());
        name->setText(path);
        QMetaObject::invokeMethod(&d, "accept");
    };
}

QStringList shownNames(const TfPlugIn& form) {
    return {form.EbDllName->text(), form.ebFormatName->text(), form.EbProgname->text()};
}

// A settings file as the user's own, with sections, a comment, CRLF endings and no final
// line break, which Install must keep.
const std::string kSettingsBefore =
    "; Corvanta settings\r\n[ActiveLists]\r\nTextListLimit=25\r\n\r\n[General]\r\n"
    "ShowToolTips=1";

struct InstallScene {
    testing::TempDir dir;
    PosixFileSystem files;
    DlLibraryLoader loader;
    testing::ScriptedMessages boxes;
    std::string programDir = dir.path() + "/";
    std::string settingsFile = dir.file("corvanta.ini");
    PlugInInstaller installer{loader, files, boxes, settingsFile, programDir};
    QString wave = QString::fromStdString(dir.file("corvwave.so"));

    InstallScene() {
        // The wave viewer beside the program, where a bare name in an entry is found.
        QFile::copy(QStringLiteral(CORVWAVE_LIBRARY), wave);
        files.writeFile(settingsFile, Bytes(kSettingsBefore.begin(), kSettingsBefore.end()));
    }
    std::string settingsText() { return testing::stringOf(files.readFile(settingsFile)); }
};

class PlugInFormTest : public QObject {
    Q_OBJECT

private slots:
    void layoutCaptionAndEnabling() {
        TfPlugIn form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Install Plug-In Viewer"));
        QCOMPARE(form.size(), QSize(454, 338));
        QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
        const std::pair<QWidget*, QRect> places[] = {
            {form.Memo1, {10, 10, 434, 60}},       {form.Bevel1, {10, 84, 434, 193}},
            {form.EbDllName, {20, 123, 410, 25}},  {form.ebFormatName, {20, 182, 410, 25}},
            {form.EbProgname, {20, 241, 410, 25}}, {form.SpeedButton1, {88, 300, 25, 25}},
            {form.bLocate, {162, 300, 85, 26}},    {form.bInstall, {261, 300, 85, 26}},
            {form.bFinished, {359, 300, 85, 26}},
        };
        for (const auto& [widget, rect] : places)
            QVERIFY2(widget->geometry() == rect, qPrintable(widget->objectName()));
        const std::pair<QLabel*, QPoint> labels[] = {
            {form.Label1, {20, 98}}, {form.Label2, {20, 158}}, {form.Label3, {20, 217}}};
        for (const auto& [label, place] : labels)
            QVERIFY2(label->pos() == place, qPrintable(label->objectName()));
        QCOMPARE(form.Label1->text(), QStringLiteral("Dll Name:-"));
        QCOMPARE(form.Label2->text(), QStringLiteral("Supports Clipboard Format:-"));
        QCOMPARE(form.Label3->text(), QStringLiteral("For Program:-"));
        QCOMPARE(form.bLocate->text(), QStringLiteral("Locate"));
        QCOMPARE(form.bInstall->text(), QStringLiteral("Install"));
        QCOMPARE(form.bFinished->text(), QStringLiteral("Finished"));
        QVERIFY(form.bLocate->isDefault());
        QVERIFY(!form.bInstall->isEnabled());
        QVERIFY(!form.Memo1->isEnabled());
        QVERIFY(form.Memo1->font().bold());
        QCOMPARE(form.Memo1->font().pointSize(), 11);
        QCOMPARE(
            form.Memo1->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
        QVERIFY(!form.Memo1->toPlainText().contains(QStringLiteral("http")));
        for (QLineEdit* edit : {form.EbDllName, form.ebFormatName, form.EbProgname})
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
    }

    void locateTheWaveViewerAndInstallIt() {
        InstallScene s;
        TfPlugIn form;
        QString title;
        QString filter;
        bool ran = false;
        whileShown(form, [&] {
            QCOMPARE(form.focusWidget(), form.bLocate);
            answerLocate(form, s.wave, &title, &filter);
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            QCOMPARE(title, QStringLiteral("Locate Plug-In Viewer Dll"));
            QCOMPARE(filter, QStringLiteral("Plug-In Viewer Libraries (*.so)"));
            QVERIFY2(s.boxes.shown.empty(),
                     s.boxes.shown.empty() ? "" : s.boxes.shown[0].text.c_str());
            QCOMPARE(shownNames(form),
                     (QStringList{QStringLiteral("corvwave.so"), QStringLiteral("Riff Wave Format"),
                                  QStringLiteral("Default")}));
            QVERIFY(form.bInstall->isEnabled());

            QTest::mouseClick(form.bInstall, Qt::LeftButton);
            QCOMPARE(s.boxes.shown.size(), std::size_t{1});
            QCOMPARE(s.boxes.shown[0].text, std::string("Installed OK"));
            QCOMPARE(shownNames(form), (QStringList{QString(), QString(), QString()}));
            QVERIFY(!form.bInstall->isEnabled());
            QCOMPARE(s.settingsText(), kSettingsBefore +
                                           "\r\n\r\n[Extensions Default]\r\n"
                                           "Riff Wave Format=corvwave.so\r\n");
            ran = true;
            QTest::mouseClick(form.bFinished, Qt::LeftButton);
            QVERIFY(!form.isVisible());
        });
        form.execute(s.installer);
        QVERIFY(ran);
    }

    // Where the program does not look for it, the library is entered by its path, so that
    // the quick view loads it all the same.
    void aViewerElsewhereIsEnteredByItsPath() {
        InstallScene s;
        QFile::remove(s.wave);
        TfPlugIn form;
        const QString elsewhere = QStringLiteral(CORVWAVE_LIBRARY);
        whileShown(form, [&] {
            answerLocate(form, elsewhere);
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            QCOMPARE(form.EbDllName->text(), QStringLiteral("corvwave.so"));
            QCOMPARE(form.EbDllName->toolTip(), elsewhere);
            QTest::mouseClick(form.bInstall, Qt::LeftButton);
        });
        form.execute(s.installer);
        QCOMPARE(QString::fromStdString(s.settingsText()),
                 QString::fromStdString(kSettingsBefore) +
                     QStringLiteral("\r\n\r\n[Extensions Default]\r\nRiff Wave Format=") +
                     elsewhere + QStringLiteral("\r\n"));
    }

    void aLibraryReportingOneNameIsRefusedAfterAGoodOne() {
        InstallScene s;
        TfPlugIn form;
        bool ran = false;
        whileShown(form, [&] {
            answerLocate(form, s.wave);
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            QVERIFY(form.bInstall->isEnabled());

            answerLocate(form, QStringLiteral(CORVANTA_VIEWER_FORMAT_ONLY));
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            QCOMPARE(s.boxes.shown.size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(s.boxes.shown[0].text),
                     QStringLiteral("Not a valid Corvanta Plug-In Viewer DLL "
                                    "corvanta_test_viewer_format_only.so\n"
                                    "It does not export CORVANTAPROGRAMNAME."));
            // The new file's name, and nothing of the wave viewer to install with it.
            QCOMPARE(shownNames(form),
                     (QStringList{QStringLiteral("corvanta_test_viewer_format_only.so"), QString(),
                                  QString()}));
            QVERIFY(!form.bInstall->isEnabled());
            ran = true;
        });
        form.execute(s.installer);
        QVERIFY(ran);
        QCOMPARE(s.settingsText(), kSettingsBefore);
    }

    // A loss of activation closes the dialog while its file dialog is open: both close and
    // the file chosen meanwhile is not located.
    void closedWhileLocatingClosesTheFileDialogToo() {
        InstallScene s;
        TfPlugIn form;
        bool closedWithIt = false;
        whileShown(form, [&] {
            form.whileLocating = [&](QFileDialog& d) {
                auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(s.wave);
                form.reject();
                closedWithIt = !d.isVisible();
                if (!closedWithIt)
                    d.reject();
            };
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
        });
        form.execute(s.installer);
        QVERIFY(closedWithIt);
        QCOMPARE(shownNames(form), (QStringList{QString(), QString(), QString()}));
        QVERIFY(s.boxes.shown.empty());
    }

    void aCancelledFileDialogChangesNothingAndAnOpeningStartsEmpty() {
        InstallScene s;
        TfPlugIn form;
        whileShown(form, [&] {
            answerLocate(form, s.wave);
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            answerLocate(form, QString());
            QTest::mouseClick(form.bLocate, Qt::LeftButton);
            QCOMPARE(shownNames(form).at(1), QStringLiteral("Riff Wave Format"));
            QVERIFY(form.bInstall->isEnabled());
        });
        form.execute(s.installer);
        bool reopened = false;
        whileShown(form, [&] {
            QCOMPARE(shownNames(form), (QStringList{QString(), QString(), QString()}));
            QVERIFY(!form.bInstall->isEnabled());
            reopened = true;
        });
        form.execute(s.installer);
        QVERIFY(reopened);
        QVERIFY(s.boxes.shown.empty());
        QCOMPARE(s.settingsText(), kSettingsBefore);
    }
};

const bool registered = registerTest<PlugInFormTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_plugin_form_test.moc"
