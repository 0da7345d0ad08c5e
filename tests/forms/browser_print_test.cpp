// Printing items to PDF and reading the result back with poppler's tools: a text line by
// line, a picture at the size it has on the screen, the titles, and the refusals.
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <filesystem>

#include "browser/qt/item_printing.h"
#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

// Hands back what the tool wrote to standard output. A tool that does not start, takes over 30
// seconds or exits with a non-zero code yields a "<tool failed: ...>" text instead, which then
// turns up in the caller's failing comparison together with the tool's own error output.
QString run(const char* tool, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromLocal8Bit(tool), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(QString::fromLocal8Bit(tool),
                 QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the first line starting with "Title:" and cuts those 6 characters and the padding after
// them. A failure text from run does not start that way, so a failed tool gives an empty title and
// the comparison fails.
QString pdfTitle(const QString& pdf) {
    for (const QString& line : run(CORVANTA_PDFINFO, {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

// Has to come before printItem, which prints to whatever output the printer is set to at that
// moment.
void toPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// The tests are private slots because Qt Test finds and runs them through the meta-object, which
// the .moc file included at the end supplies.
class PrintTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function, and before every data row, so items, messages
    // and the temporary directory of one case do not reach the next.
    void init() { f = std::make_unique<BrowserFixture>(); }
    void cleanup() { f.reset(); }

    // Qt Test pairs this with linesOfAText by the _data suffix and runs that function once for
    // every row. The column names and types must match its QFETCH lines.
    void linesOfAText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
        // A break at the very end closes the last line and does not open an empty one after it.
        QTest::newRow("break at the end") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("nothing") << QByteArray("") << QStringList{};
        // The length 7 is needed: without it QByteArray would stop at the zero byte and the row
        // would hold just "a\nb", with nothing behind the zero to leave out.
        QTest::newRow("ends at a zero byte")
            << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        QTest::newRow("UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F") << QStringList{"grüß"};
    }
    void linesOfAText() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        // The view gets the size explicitly, so that a zero byte inside the text reaches
        // printLines instead of ending the view early.
        QCOMPARE(
            printLines(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
            lines);
    }

    // The "-" argument sends the extracted text to standard output, where run picks it up. Blank
    // lines are dropped before comparing, so the test checks the three written lines and their
    // order, not the height of the gap between them.
    void textPrintsLineByLine() {
        TTextClipItem* item = f->addText(1, "First line\r\nSecond line\r\n\r\nFourth line");
        const QString pdf = QString::fromStdString(f->dir.file("text.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QCOMPARE(printItem(*item, printer, f->pictures), PrintOutcome::Printed);
        const QStringList text =
            run(CORVANTA_PDFTOTEXT, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(QLatin1Char('\n'));
        QStringList nonEmpty;
        for (const QString& line : text)
            if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("\f"))
                nonEmpty << line.trimmed();
        QCOMPARE(nonEmpty, (QStringList{"First line", "Second line", "Fourth line"}));
        QCOMPARE(pdfTitle(pdf), QString::fromLatin1(kTextPrintTitle));
    }

    void longTextFlowsOverPagesAndLongLinesWrap() {
        struct Case {
            const char* name;
            std::string text;
            QString last;  // the text's end, on the last page
            int minPages;
        };
        std::string lines;
        for (int i = 1; i <= 300; ++i)
            lines += "Line number " + std::to_string(i) + "\r\n";
        // 3,000 characters without a break: words of nine letters and a blank.
        std::string words;
        // Every word is 8 fixed letters, one that changes and a blank, 10 characters in all, so
        // 300 of them make 3,000. The last has i = 299, and 299 % 26 = 13 gives 'n', hence the
        // expected ending "abcdefghn".
        for (int i = 0; i < 300; ++i)
            words += "abcdefgh" + std::string(1, static_cast<char>('a' + i % 26)) + " ";
        const Case cases[] = {
            {"300 lines", lines, QStringLiteral("Line number 300"), 4},
            {"a 3000-character line", words, QStringLiteral("abcdefghn"), 1},
            {"one word of 3000 letters", std::string(3000, 'w'), QStringLiteral("www"), 1},
        };
        for (const Case& c : cases) {
            TTextClipItem* item = f->addText(1, c.text);
            const QString pdf = QString::fromStdString(f->dir.file("long.pdf"));
            // All cases print to the same name. Removing the file first keeps a case that writes
            // nothing from passing on the pages of the one before.
            QFile::remove(pdf);
            QPrinter printer(QPrinter::HighResolution);
            toPdf(printer, pdf);
            QCOMPARE(printItem(*item, printer, f->pictures), PrintOutcome::Printed);
            const QString text = run(CORVANTA_PDFTOTEXT, {pdf, QStringLiteral("-")});
            // pdftotext closes a page with a form feed, so the split leaves an empty part after
            // the last page. Skipping it makes size() the page count and last() the real last
            // page.
            const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QVERIFY2(pages.size() >= c.minPages, c.name);
            QVERIFY2(pages.last().trimmed().endsWith(c.last), c.name);
            // Nothing is lost: every character of the text is on the pages, in order.
            QString printed = text;
            // Wrapping and page changes add line breaks and form feeds to the output, so all white
            // space is taken out of both texts before they are compared.
            printed.remove(QRegularExpression(QStringLiteral("\\s")));
            QString expected = QString::fromStdString(c.text);
            expected.remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(printed == expected, c.name);
        }
        // Every line of 300 is there once, the first on the first page.
        TTextClipItem* item = f->addText(1, lines);
        const QString pdf = QString::fromStdString(f->dir.file("lines.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        printItem(*item, printer, f->pictures);
        const QString text =
            run(CORVANTA_PDFTOTEXT, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The line break belongs to the searched text: without it "Line number 1" would also be
        // found in "Line number 10" or "Line number 100".
        QVERIFY(text.split(QLatin1Char('\f')).first().contains(QStringLiteral("Line number 1\n")));
        for (int i = 1; i <= 300; ++i)
            QVERIFY(text.contains(QStringLiteral("Line number %1\n").arg(i)));
    }

    void pictureLargerThanThePageIsScaledToFit() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(1000, 800, Qt::red));
        const QString pdf = QString::fromStdString(f->dir.file("large.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
        QCOMPARE(printItem(*item, printer, f->pictures), PrintOutcome::Printed);
        const QStringList rows = run(CORVANTA_PDFIMAGES, {QStringLiteral("-list"), pdf})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        const QStringList columns = rows[2].simplified().split(QLatin1Char(' '));
        // In the -list table the object number and its generation are two fields, which puts the
        // horizontal and vertical pixels per inch at indexes 12 and 13.
        const double xppi = columns[12].toDouble();
        const double yppi = columns[13].toDouble();
        // At the screen's size it would pass the page's edge; printed, it fits the printable
        // width exactly and keeps its aspect.
        QVERIFY(1000.0 / screenDpiX() > printable.width());
        // Pixels divided by pixels per inch give the printed width: on a printable width of 8
        // inches, 1000 pixels come out at 125 per inch. The tool lists whole numbers, so 0.05 inch
        // is allowed here and a difference of 1 between the two directions below.
        QVERIFY(std::abs(1000.0 / xppi - printable.width()) < 0.05);
        QVERIFY(800.0 / yppi <= printable.height());
        QVERIFY(std::abs(xppi - yppi) <= 1.0);
    }

    void textOfMoreThan32760BytesIsRefused() {
        // One byte over the limit in row 0 and exactly at the limit in row 1, so the two prints
        // below fall on either side of it.
        f->addText(1, std::string(32761, 'x'));
        f->addText(1, std::string(32760, 'y'));
        f->show();
        BrowserUi& ui = *f->ui;
        const QString refused = QString::fromStdString(f->dir.file("refused.pdf"));
        // The window prints with its own printer, so the output is set on that object before the
        // click.
        toPdf(ui.printer(), refused);
        f->clickRow(*ui.TextList, 0);
        QTest::mouseClick(ui.bbPrint, Qt::LeftButton);
        QCOMPARE(f->messages.shown.size(), std::size_t{1});
        QCOMPARE(f->messages.shown[0].text, std::string(kTooBigToPrintText));
        QCOMPARE(f->messages.shown[0].type, MessageType::Information);
        // No file at all means that the size is checked before printing starts.
        QVERIFY(!QFile::exists(refused));

        const QString printed = QString::fromStdString(f->dir.file("printed.pdf"));
        toPdf(ui.printer(), printed);
        f->clickRow(*ui.TextList, 1);
        // The second print goes through the menu action instead of the button. The message count
        // staying at 1 shows that it was not refused.
        ui.mPrint->trigger();
        QCOMPARE(f->messages.shown.size(), std::size_t{1});
        QVERIFY(QFile::exists(printed));
        QVERIFY(run(CORVANTA_PDFTOTEXT, {printed, QStringLiteral("-")})
                    .contains(QStringLiteral("yyyyyyyy")));
    }

    // A picture that fits the page is not enlarged to fill it: on a screen of 96 pixels per inch,
    // 192 by 96 pixels print as 2 by 1 inches.
    void pictureKeepsItsPhysicalSize() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(192, 96, Qt::blue));
        const QString pdf = QString::fromStdString(f->dir.file("picture.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QCOMPARE(printItem(*item, printer, f->pictures), PrintOutcome::Printed);
        QCOMPARE(pdfTitle(pdf), QString::fromLatin1(kGraphicPrintTitle));
        // One image of the picture's pixels, printed at the screen's pixels per inch.
        const QStringList rows = run(CORVANTA_PDFIMAGES, {QStringLiteral("-list"), pdf})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);  // two heading lines and the image
        const QStringList columns = rows[2].simplified().split(QLatin1Char(' '));
        QCOMPARE(columns[3], QStringLiteral("192"));  // width
        QCOMPARE(columns[4], QStringLiteral("96"));   // height
        QCOMPARE(columns[12].toInt(), screenDpiX());  // x-ppi
        QCOMPARE(columns[13].toInt(), screenDpiY());  // y-ppi
    }

    void metafilePrintsThroughThePlayer() {
        TPictureClipItem* item = f->addMetafile(1);
        const QString pdf = QString::fromStdString(f->dir.file("metafile.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QCOMPARE(printItem(*item, printer, f->pictures), PrintOutcome::Printed);
        QCOMPARE(pdfTitle(pdf), QString::fromLatin1(kGraphicPrintTitle));
        // Vector drawing, no image: the red rectangle is in the page's content.
        QCOMPARE(run(CORVANTA_PDFIMAGES, {QStringLiteral("-list"), pdf})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                     .size(),
                 2);
        QVERIFY(QFile(pdf).size() > 500);
    }

    void unreadablePictureIsAFileError() {
        TPictureClipItem* item = f->addBitmap(1, solidImage(20, 20, Qt::blue));
        // The item stays in the store and still names its file, but the file is gone by the time
        // printItem reads it.
        std::filesystem::remove(*item->FileName);
        const QString pdf = QString::fromStdString(f->dir.file("missing.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QVERIFY_THROWS_EXCEPTION(FileError, printItem(*item, printer, f->pictures));
        // The picture has to be read before the printer is started, or the failure would leave a
        // PDF behind.
        QVERIFY(!QFile::exists(pdf));
        TGeneralClipItem* other = f->addGeneral(1, "Ink", "x");
        // An item of a kind that cannot be printed is reported by the return value, not by an
        // exception. The printer still points at the same file, which must not appear now either.
        QCOMPARE(printItem(*other, printer, f->pictures), PrintOutcome::NotPrintable);
        QVERIFY(!QFile::exists(pdf));
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

// The call in the initialiser is what matters: it enters the class during static initialisation,
// and the value is not read here.
const bool registered = registerTest<PrintTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_print_test.moc"
