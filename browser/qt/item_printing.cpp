/*
 * Prints one item, choosing the routine by its kind. Text is cut into lines, wrapped to the
 * printable width and flowed over pages; a picture is loaded, scaled from screen to printer pixels
 * and drawn on one page. Most failures come back as a PrintOutcome, but a picture that cannot be
 * loaded throws FileError.
 */
#include "browser/qt/item_printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

#include "browser/fit_geometry.h"
#include "browser/qt/item_rendering.h"
#include "store/file_system.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"

namespace corvanta {

// Ends the text at its first zero byte and splits it at CR, LF or CR LF. A final break adds no
// empty line: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
QStringList printLines(std::string_view text) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    QStringList lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(
                QString::fromUtf8(text.data() + start, static_cast<qsizetype>(i - start)));
            // A CR LF pair is skipped as one break; otherwise it would yield an extra empty line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.push_back(
            QString::fromUtf8(text.data() + start, static_cast<qsizetype>(text.size() - start)));
    return lines;
}

namespace {

PrintOutcome printText(TTextClipItem& item, QPrinter& printer) {
    // Tested before GetText(), so a text over the limit is never fetched; one exactly at the limit
    // still prints.
    if (item.Size > kMaxPrintableTextSize)
        return PrintOutcome::TooBig;
    printer.setDocName(QString::fromLatin1(kTextPrintTitle));
    QStringList lines;
    {
        // The lines are copies, so the fetched text can go at the end of this block, before
        // printing starts.
        const FetchedText text = item.GetText();
        lines = printLines(text.bytes());
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::PrinterFailed;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    painter.setFont(font);
    // Taken from the active painter, so the heights are in printer pixels, like the page area.
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.height();
    const int ascent = metrics.ascent();
    // The painter draws into the printable area of the page; a line too long for its width
    // wraps (between words where it can), and lines flow on to further pages.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int width = std::max(area.width(), 1);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int y = 0;
    const auto put = [&](const QString& text) {
        // With a page height of 100 and lines of 30, rows start at 0, 30 and 60; the fourth would
        // end at 120 and moves to a new page. The y > 0 test keeps a line taller than the page
        // from feeding a blank page first.
        if (y > 0 && y + lineHeight > area.height()) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(QPoint(0, y + ascent), text);
        y += lineHeight;
    };
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            put(line);
            continue;
        }
        // Laid out against the printer, so the breaks match the widths the text has on paper.
        QTextLayout layout(line, font, &printer);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
            row.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            put(line.mid(row.textStart(), row.textLength()));
        }
    }
    painter.end();
    return PrintOutcome::Printed;
}

PrintOutcome printPicture(TPictureClipItem& item, QPrinter& printer, PictureIo& pictures) {
    // Printer pixels per screen pixel: at 600 and 96 dpi the factor is 6.25, so a picture 400
    // pixels wide becomes 2500.
    const double xs = static_cast<double>(printer.logicalDpiX()) / screenDpiX();
    const double ys = static_cast<double>(printer.logicalDpiY()) / screenDpiY();
    const std::optional<std::string> file = item.FilePath();
    // Used only in the error message; it falls back to the stored name when the item gives no
    // path.
    const std::string path = file.value_or(item.FileName.value_or(std::string()));
    std::unique_ptr<Picture> picture = file ? pictures.load(*file, item.Kind) : nullptr;
    // Checked before the painter begins, so a missing picture starts no print job.
    if (!picture)
        throw FileError("Cannot open file " + path, "");
    const Extent size = pictureExtent(*picture);
    // The size it has on the screen, made smaller when that does not fit the printable area.
    const Extent physical{static_cast<int>(std::lround(size.width * xs)),
                          static_cast<int>(std::lround(size.height * ys))};
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const Extent printed = fitWithin(physical, {area.width(), area.height()});
    const QRectF target(0, 0, printed.width, printed.height);
    printer.setDocName(QString::fromLatin1(kGraphicPrintTitle));
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::PrinterFailed;
    drawPicture(painter, target, *picture);
    painter.end();
    return PrintOutcome::Printed;
}

}  // namespace

PrintOutcome printItem(TClipItem& item, QPrinter& printer, PictureIo& pictures) {
    // The casts are unchecked, so kind() must match the item's real class.
    switch (item.kind()) {
        case ItemKind::Text:
            return printText(static_cast<TTextClipItem&>(item), printer);
        case ItemKind::Picture:
            return printPicture(static_cast<TPictureClipItem&>(item), printer, pictures);
        case ItemKind::General:
            break;
    }
    return PrintOutcome::NotPrintable;
}

}  // namespace corvanta
