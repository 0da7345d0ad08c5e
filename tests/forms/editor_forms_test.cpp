// The text editor and the template dialogs on the offscreen platform: editing a text item,
// the editor's commands, the insertion dialog's refusals and the entry dialog's Enter; the
// windows as the program owns them, built when they are first needed.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

#include "editor/qt/editor_forms.h"
#include "editor/qt/template_entry_form.h"
#include "editor/qt/template_form.h"
#include "editor/qt/zoom_text_form.h"
#include "editor/text_edit.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta::forms {
namespace {

using corvanta::testing::ScriptedMessages;
using corvanta::testing::TestEnv;

// Runs step once the next modal loop is running.
void whenOpen(std::function<void()> step) {
    // The timer fires when an event loop next runs, so this must be called before the call that
    // opens the dialog and blocks. The step then runs inside that call, which is why it may use
    // the test's locals by reference. It has to close the dialog, since the blocked call returns
    // only when the dialog's loop ends.
    QTimer::singleShot(0, std::move(step));
}

// Builds a template field as it stands in an item's text, between the start and end marks. Inputs
// and expected texts both use it, so the marks are not spelled out in the tests.
std::string F(const std::string& name) {
    return std::string(1, kTemplateStart) + name + kTemplateEnd;
}

}  // namespace

// Most tests queue a step with whenOpen, then make the blocking call and check what it returned,
// the item and the recorded messages. The two forms report to the same message recorder, so a
// count of messages covers both.
class EditorFormsTest : public QObject {
    Q_OBJECT

    ScriptedMessages messages;
    // Declared before the editor, which holds on to it; members are destroyed in reverse order, so
    // the editor also goes first without cleanup.
    std::unique_ptr<TfTemplate> templ;
    std::unique_ptr<TfZoomText> zoom;

    // The block carries a closing zero after the text. The title and program name given here are
    // what the editor's caption shows.
    std::unique_ptr<TTextClipItem> textItem(TestEnv& t, const std::string& text) {
        return TTextClipItem::CreateFromBlock(t.env, text + '\0', "Editor - notes.txt", "gedit",
                                              t.clock.now(), 0);
    }

private slots:
    // The recorder lives as long as the test object, so it is emptied here; otherwise the message
    // counts would include those of earlier tests. The forms are built anew, the template form
    // first because the editor takes a reference to it.
    void init() {
        messages.shown.clear();
        templ = std::make_unique<TfTemplate>(messages);
        zoom = std::make_unique<TfZoomText>(messages, *templ);
    }
    // The editor is destroyed before the template form it refers to.
    void cleanup() {
        zoom.reset();
        templ.reset();
    }

    // OK counts as an edit even when the text is back to what it was: the call returns true and
    // the item is marked modified.
    void revertThenOkStoresTheInitialTextAndMarksTheItemModified() {
        TestEnv t;
        auto item = textItem(t, "first line\r\nsecond line");
        QString caption, status;
        whenOpen([&] {
            caption = zoom->windowTitle();
            status = zoom->lStatus->text();
            // With everything selected, the typing replaces the whole text, so only a full revert
            // can bring back both lines.
            zoom->ZoomMemo->selectAll();
            QTest::keyClicks(zoom->ZoomMemo, "typed over");
            QVERIFY(zoom->bbZoomUndo->isEnabled());
            zoom->bbZoomUndo->click();
            // Once reverted there is nothing left to undo, so the button is disabled again.
            QVERIFY(!zoom->bbZoomUndo->isEnabled());
            zoom->bbOK->click();
        });
        QVERIFY(EditTextItem(*item, *zoom, t.locale));
        QCOMPARE(caption, QStringLiteral("Originally from gedit Editor - notes.txt"));
        QCOMPARE(status, QStringLiteral("Original"));
        // The CR LF between the lines must survive the way into the editor and back.
        EXPECT_TEXT(*item, "first line\r\nsecond line");
        QCOMPARE(int(item->Modified), 1);
        QCOMPARE(QString::fromStdString(*item->Preview),
                 QStringLiteral("first line\r\nsecond line"));
    }

    // Typing alone must not touch the item: after Cancel the call returns false, and both the text
    // and the modified mark are as before.
    void cancelKeepsTheText() {
        TestEnv t;
        auto item = textItem(t, "keep me");
        whenOpen([&] {
            QTest::keyClicks(zoom->ZoomMemo, "changed ");
            zoom->bbCancel->click();
        });
        QVERIFY(!EditTextItem(*item, *zoom, t.locale));
        EXPECT_TEXT(*item, "keep me");
        QCOMPARE(int(item->Modified), 0);
    }

    void aTextAboveTheEditorLimitIsRefused() {
        TestEnv t;
        // One byte above the limit. No step is queued because no dialog may open; the refusal is a
        // warning and a false result.
        auto big = textItem(t, std::string(32761, 'x'));
        QVERIFY(!EditTextItem(*big, *zoom, t.locale));
        QCOMPARE(messages.shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(messages.shown[0].text),
                 QStringLiteral("Bigger than Internal Editor Limit"));
        QVERIFY(messages.shown[0].type == MessageType::Warning);

        // Exactly 32760 bytes open in the editor.
        auto edge = textItem(t, std::string(32760, 'y'));
        // Cancelling returns false just as a refusal does, so this flag is what proves that the
        // text of 32760 bytes was let in.
        bool opened = false;
        whenOpen([&] {
            opened = zoom->isVisible();
            // The size leaves out the closing zero that textItem adds.
            QCOMPARE(zoom->lSize->text(), QStringLiteral("32760 Bytes"));
            zoom->bbCancel->click();
        });
        QVERIFY(!EditTextItem(*edge, *zoom, t.locale));
        QVERIFY(opened);
    }

    // A single line end becomes a space, while the empty line that separates paragraphs stays:
    // "line one" and "line two" are joined, "next" is not.
    void flowJoinsTheParagraphLinesAndOffersRevert() {
        TestEnv t;
        auto item = textItem(t, "line one\r\nline two\r\n\r\nnext");
        whenOpen([&] {
            zoom->bbFlow->click();
            QVERIFY(zoom->bbZoomUndo->isEnabled());
            zoom->bbOK->click();
        });
        QVERIFY(EditTextItem(*item, *zoom, t.locale));
        EXPECT_TEXT(*item, "line one line two\r\n\r\nnext");
    }

    void replaceAllAndTheNotFoundMessage() {
        TestEnv t;
        auto item = textItem(t, "a cat and a cat");
        whenOpen([&] {
            zoom->bbReplace->click();
            QVERIFY(zoom->ReplaceDialog->isVisible());
            zoom->ReplaceDialog->FindText->setText(QStringLiteral("cat"));
            // The replacement contains the searched word, so the inserted text must not be
            // searched again. Two matches give two replacements, and "a cat and a cat" becomes "a
            // catcat and a catcat".
            zoom->ReplaceDialog->ReplaceText->setText(QStringLiteral("catcat"));
            zoom->ReplaceDialog->ReplaceAll->click();
            QVERIFY(messages.shown.empty());  // no message after Replace All
            zoom->bbFind->click();
            zoom->FindDialog->FindText->setText(QStringLiteral("dog"));
            zoom->FindDialog->FindNext->click();
            zoom->bbOK->click();
        });
        QVERIFY(EditTextItem(*item, *zoom, t.locale));
        EXPECT_TEXT(*item, "a catcat and a catcat");
        // The single message comes from the failed search for "dog", which also leaves the
        // replaced text as it was.
        QCOMPARE(messages.shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(messages.shown[0].text),
                 QStringLiteral("Cannot find \"dog\"."));
    }

    void findSelectsTheMatch() {
        TestEnv t;
        auto item = textItem(t, "caf\xc3\xa9 one, caf\xc3\xa9 two");
        QString selected;
        whenOpen([&] {
            zoom->bbFind->click();
            zoom->FindDialog->FindText->setText(QStringLiteral("two"));
            zoom->FindDialog->FindNext->click();
            selected = zoom->ZoomMemo->textCursor().selectedText();
            // The position counts characters, not UTF-8 bytes: each é is one character but two
            // bytes, so "two" starts at 15, where a byte count would give 17.
            QVERIFY(zoom->ZoomMemo->textCursor().selectionStart() == 15);
            zoom->bbCancel->click();
        });
        EditTextItem(*item, *zoom, t.locale);
        QCOMPARE(selected, QStringLiteral("two"));
    }

    void aTemplateFieldGoesInAtTheCaret() {
        TestEnv t;
        auto item = textItem(t, "Date: ");
        whenOpen([&] {
            // The caret is moved behind "Date: ", since the field is inserted wherever the caret
            // stands.
            QTextCursor c = zoom->ZoomMemo->textCursor();
            c.movePosition(QTextCursor::End);
            zoom->ZoomMemo->setTextCursor(c);
            // This inner step must be queued before the button is clicked: the click opens the
            // insertion dialog and does not return until that dialog is closed. Only then does the
            // outer step go on to OK.
            whenOpen([&] {
                // Ten entries, so index 9 is the last one; a change to the list of built-in fields
                // has to be followed here.
                QCOMPARE(templ->cbItem->count(), 10);
                QCOMPARE(templ->cbItem->itemText(9), QStringLiteral("LongYear"));
                templ->cbItem->setCurrentIndex(9);
                templ->bOK->click();
            });
            zoom->bbTemplate->click();
            zoom->bbOK->click();
        });
        QVERIFY(EditTextItem(*item, *zoom, t.locale));
        EXPECT_TEXT(*item, "Date: " + F("LongYear"));
    }

    void saveWritesLinesWithCrLf() {
        QTemporaryDir dir;
        TestEnv t;
        // The item has a bare LF and no line end after "two". The saved file has CR LF after both
        // lines, the last included.
        auto item = textItem(t, "one\ntwo");
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        whenOpen([&] {
            zoom->bbWrap->click();  // wrapping off: the lines as they are
            // Saving goes straight to the path, so no file dialog has to be answered.
            QVERIFY(zoom->saveTo(path));
            zoom->bbWrap->click();
            zoom->bbCancel->click();
        });
        EditTextItem(*item, *zoom, t.locale);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\r\ntwo\r\n"));
    }

    void printPutsEveryLineOnTheDocument() {
        QTemporaryDir dir;
        TestEnv t;
        std::string text;
        for (int i = 1; i <= 90; ++i)
            text += "line number " + std::to_string(i) + "\r\n";
        auto item = textItem(t, text);
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        whenOpen([&] {
            // The printer is set up for a PDF file beforehand and handed over, so no print dialog
            // appears and the pages can be read back.
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            zoom->printOn(printer);
            QCOMPARE(printer.docName(), QStringLiteral("Corvanta Text Item"));
            zoom->bbCancel->click();
        });
        EditTextItem(*item, *zoom, t.locale);
        QProcess p;
        // The "-" makes the tool write the extracted text to standard output, where the test reads
        // it.
        p.start(QStringLiteral(CORVANTA_PDFTOTEXT), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // The first, a middle and the last line are looked up. The line end in the searched text
        // keeps "line number 1" from matching "line number 10".
        const QString printed = QString::fromUtf8(p.readAllStandardOutput());
        // More lines than a page holds: none is lost below the page's end.
        for (int i : {1, 45, 90})
            QVERIFY2(printed.contains(QStringLiteral("line number %1\n").arg(i)),
                     qPrintable(printed.left(400)));
    }

    void theInsertionDialogRefusesSpacesAndEquals() {
        // One name has a space, the other an equals sign, so both halves of the rule are tried.
        for (const char* name : {"My Name", "a=b"}) {
            bool stillOpen = false;
            whenOpen([&] {
                templ->cbItem->setEditText(QString::fromLatin1(name));
                templ->bOK->click();
                // Read between OK and Cancel: a refused name must leave the dialog open for
                // correction, and only Cancel ends it, without a name.
                stillOpen = templ->isVisible();
                templ->bCancel->click();
            });
            QVERIFY(!templ->execute());
            QVERIFY2(stillOpen, name);
        }
        // One message for each refused name.
        QCOMPARE(messages.shown.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(messages.shown[0].text),
                 QStringLiteral("Spaces or the = sign are not permitted in template definitions"));
        QVERIFY(messages.shown[0].type == MessageType::Error);
    }

    void theInsertionDialogTakesSixteenCharactersAndNoMore() {
        whenOpen([&] {
            // Seventeen letters are typed; the last, q, is not taken, and the sixteen before it
            // are returned without a message.
            QTest::keyClicks(templ->cbItem->lineEdit(), "abcdefghijklmnopq");
            templ->bOK->click();
        });
        const std::optional<std::string> name = templ->execute();
        QVERIFY(name);
        QCOMPARE(QString::fromStdString(*name), QStringLiteral("abcdefghijklmnop"));
    }

    void enterInTheEntryDialogConfirms() {
        ItemHolds holds;
        TfTEntry entry(holds);
        bool held = false;
        int rows = 0;
        QString first;
        whenOpen([&] {
            // The hold on the items can only be seen from inside the dialog's loop; once askValues
            // has returned it must be released.
            held = holds.active();
            rows = entry.sgReplacements->rowCount();
            first = entry.sgReplacements->item(0, 0)->text();
            entry.activateWindow();
            // The toolkit reports a focus widget only for an active window, so the focus checks
            // below have to wait for activation.
            QVERIFY(QTest::qWaitForWindowActive(&entry));
            // The first value has the focus from the start, so the user can type at once.
            QCOMPARE(QApplication::focusWidget(), entry.valueEditor(0));
            QTest::keyClicks(entry.valueEditor(0), "Ann");
            // Tab goes on to the next value.
            QTest::keyClick(entry.valueEditor(0), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), entry.valueEditor(1));
            QTest::keyClicks(entry.valueEditor(1), "ACME");
            QTest::keyClick(entry.valueEditor(1), Qt::Key_Return);
        });
        // One slot for each name, in the same order; the dialog fills them in place.
        std::vector<std::string> values(2);
        QVERIFY(entry.askValues({"Name", "Company"}, values));
        QVERIFY(held);
        QVERIFY(!holds.active());
        QCOMPARE(rows, 2);
        QCOMPARE(first, QStringLiteral("Name"));
        QCOMPARE(QString::fromStdString(values[0]), QStringLiteral("Ann"));
        QCOMPARE(QString::fromStdString(values[1]), QStringLiteral("ACME"));
        QVERIFY(entry.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // Cancel gives a false result, which is how a caller tells it from values that were left
    // empty.
    void cancellingTheEntryDialogGivesNoValues() {
        ItemHolds holds;
        TfTEntry entry(holds);
        whenOpen([&] { entry.bCancel->click(); });
        std::vector<std::string> values(1);
        QVERIFY(!entry.askValues({"Name"}, values));
    }

    // The forms built by init are inspected without being shown, so no step is needed.
    void theToolbarHasItsButtonsAndTipsAndAHelpButton() {
        QCOMPARE(zoom->bbZoomUndo->geometry(), QRect(5, 5, 25, 25));
        QCOMPARE(zoom->bbOK->geometry(), QRect(349, 5, 25, 25));
        QCOMPARE(zoom->bbHelp->geometry(), QRect(392, 4, 25, 25));
        QCOMPARE(zoom->bbFlow->toolTip(), QStringLiteral("Flow Text (remove line ends)"));
        QVERIFY(zoom->bbHelp->isEnabled());
        QVERIFY(templ->SpeedButton1->isEnabled());
    }

    // The program's editor windows: none is built before it is needed, so none is told to the
    // loss-of-activation handling; each is told once, before it shows, and kept.
    void theProgramsWindowsAreBuiltWhenFirstNeededAndToldBeforeTheyShow() {
        TestEnv t;
        ShellState state;
        std::map<SecondaryWindow, QWidget*> told;
        int tellings = 0;
        // The map keeps only the latest window of each kind, so a window told twice would go
        // unnoticed there; the counter catches it.
        EditorForms forms(t.env, messages, state, [&](SecondaryWindow kind, QWidget* window) {
            told[kind] = window;
            ++tellings;
        });
        // Building the forms is enough to give the environment its text expansion, which the calls
        // below go through.
        QVERIFY(t.env.textExpansion);
        QCOMPARE(tellings, 0);

        // Built-in fields are filled in without asking the user: no dialog is built.
        auto dated = textItem(t, "Year " + F("LongYear"));
        const std::string datedSource = "Year " + F("LongYear");
        QVERIFY(t.env.textExpansion->expand(*dated, datedSource));
        QCOMPARE(tellings, 0);

        // A field of the user's builds the entry dialog, told before it shows, which holds the
        // items while it is open.
        auto letter = textItem(t, "Dear " + F("Name"));
        const std::string source = "Dear " + F("Name");
        QWidget* toldWhileOpen = nullptr;
        QWidget* shown = nullptr;
        bool held = false;
        // Queues the reply to the next entry dialog and records what held while it was open. The
        // value is copied into the step because this function has returned by the time the step
        // runs; the other names belong to the test and are still alive then.
        auto answer = [&](const char* value) {
            whenOpen([&, value] {
                QWidget* modal = QApplication::activeModalWidget();
                shown = modal;
                // The kind is looked up with count first, since indexing a missing kind would add
                // an empty entry to the map.
                toldWhileOpen =
                    told.count(SecondaryWindow::fTEntry) ? told[SecondaryWindow::fTEntry] : nullptr;
                held = state.Holds.active();
                auto* entry = dynamic_cast<TfTEntry*>(modal);
                QVERIFY(entry);
                QTest::keyClicks(entry->valueEditor(0), value);
                entry->bOK->click();
            });
        };
        answer("Ann");
        std::optional<std::string> text = t.env.textExpansion->expand(*letter, source);
        QVERIFY(text);
        QCOMPARE(QString::fromStdString(*text), QStringLiteral("Dear Ann"));
        QVERIFY(shown);
        // The window told and the window open were the same while the dialog was up, so the
        // telling came no later than that.
        QCOMPARE(toldWhileOpen, shown);
        QCOMPARE(shown->objectName(), QStringLiteral("fTEntry"));
        QVERIFY(held);
        QVERIFY(!state.Holds.active());
        QCOMPARE(tellings, 1);

        // The next paste asks through the same dialog.
        QWidget* first = shown;
        answer("Bob");
        text = t.env.textExpansion->expand(*letter, source);
        QVERIFY(text);
        QCOMPARE(QString::fromStdString(*text), QStringLiteral("Dear Bob"));
        // Same window and still one telling: the dialog is reused and not built or told again.
        QCOMPARE(shown, first);
        QCOMPARE(tellings, 1);

        // Edit builds the editor with its template, find and replace dialogs, all told before
        // the editor shows.
        auto note = textItem(t, "note");
        // The kinds are copied while the editor is open; a window told only after it closed would
        // be absent from this list.
        std::vector<SecondaryWindow> toldBeforeShown;
        whenOpen([&] {
            for (const auto& [kind, window] : told)
                toldBeforeShown.push_back(kind);
            shown = QApplication::activeModalWidget();
            forms.zoomText().bbCancel->click();
        });
        // The step cancels, so the result is false; what matters here is the windows the command
        // built.
        QVERIFY(!forms.editItem(*note));
        QCOMPARE(shown, &forms.zoomText());
        QCOMPARE(shown->objectName(), QStringLiteral("fZoomText"));
        // The entry dialog is in the list from the pastes above; the other four come from this one
        // command, which makes five tellings in all.
        const std::vector<SecondaryWindow> all = {
            SecondaryWindow::fTemplate, SecondaryWindow::fTEntry, SecondaryWindow::ZoomFindDialog,
            SecondaryWindow::ZoomReplaceDialog, SecondaryWindow::fZoomText};
        for (SecondaryWindow kind : all)
            QVERIFY(std::find(toldBeforeShown.begin(), toldBeforeShown.end(), kind) !=
                    toldBeforeShown.end());
        QCOMPARE(told[SecondaryWindow::fZoomText], &forms.zoomText());
        QCOMPARE(told[SecondaryWindow::fTemplate], &forms.templateForm());
        QCOMPARE(told[SecondaryWindow::ZoomFindDialog], forms.zoomText().FindDialog);
        QCOMPARE(told[SecondaryWindow::ZoomReplaceDialog], forms.zoomText().ReplaceDialog);
        QCOMPARE(tellings, 5);
    }

private:
    // The fetched text is kept in a local so that the pointer from c_str stays valid during the
    // comparison. Reading it that way stops at the first zero byte, so the closing zero of the
    // block is not compared.
    static void EXPECT_TEXT(TTextClipItem& item, const std::string& expected) {
        FetchedText text = item.GetText();
        QCOMPARE(QString::fromStdString(std::string(text.c_str())),
                 QString::fromStdString(expected));
    }
};

}  // namespace corvanta::forms

int main(int argc, char** argv) {
    // The platform is chosen when the application object is built, so the default has to be set
    // before that. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvanta::forms::EditorFormsTest test;
    // The result is the number of failed tests, so the process ends with zero only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "editor_forms_test.moc"
