/*
 * Runs the text editor window: load() fills the edit control, runModal() shows it and waits, and
 * text() gives the result back in the item's own line ends. The toolbar buttons and the find
 * dialogs call handlers that work on ZoomMemo, the one place where the text lives. Edits reach
 * ZoomMemoChange through textChanged, which sets Changed and refreshes the size. Load before
 * running: FormShow takes the revert copy and clears Changed as the window appears. Find, replace
 * and flow work on UTF-8 strings, so their handlers convert the text there and back.
 */
#include "editor/qt/zoom_text_form.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextLayout>

#include "editor/flow.h"
#include "editor/qt/editor_glyphs.h"
#include "editor/templates.h"
#include "help/qt/context_help.h"

namespace corvanta {
namespace {

// One toolbar button. The name serves both as the object name and as the key for its icon.
struct ButtonPlace {
    const char* name;
    int x;
    const char* hint;  // the short hint; the long one after the bar is empty
};

// The row order must match the fields array in the constructor, which pairs the two by index; a
// row added here needs its member added there at the same place.
constexpr ButtonPlace kButtons[] = {
    {"bbZoomUndo", 5, "Revert to Original Text"},
    {"bbZoomTextSave", 44, "Save this text to a file"},
    {"bbZoomTextPrint", 68, "Print This Text Item"},
    {"bbSelCopy", 100, "Copy Selection to Clipboard (effectively creates a new item)"},
    {"bbSelCut", 122,
     "Cut Selected Text (effectively allows you to split this item into smaller ones)"},
    {"bbFind", 161, "Find Text"},
    {"bbReplace", 185, "Find and Replace"},
    {"bbWrap", 222, "Toggle Wrapping of Displayed Text"},
    {"bbFlow", 246, "Flow Text (remove line ends)"},
    {"bbTemplate", 283, "Add Template Item at Insertion Point "},
    {"bbCancel", 326, "Abandon Changes and Close Window"},
    {"bbOK", 349, "Save Changes and Close Window"},
    {"bbHelp", 392, nullptr},
};

constexpr const char* kTextPrintTitle = "Corvanta Text Item";

// Byte offset in the UTF-8 form of text of the character position pos, and back.
int byteOffset(const QString& text, int pos) {
    // Qt counts UTF-16 units and the search counts bytes: in "né x" the x is at position 3 but at
    // byte 4, since é takes two bytes.
    return static_cast<int>(text.left(pos).toUtf8().size());
}
// The offset must lie on a character boundary, or the cut sequence would be decoded as a
// replacement character and the count would be off.
int charPosition(const std::string& utf8, int offset) {
    return static_cast<int>(QString::fromUtf8(utf8.data(), offset).size());
}

QLabel* statusBox(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

// Both references are kept, not copied, so the message port and the template dialog must outlive
// this window.
TfZoomText::TfZoomText(MessagePort& messages, TfTemplate& templateForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      messages_(messages),
      template_(templateForm) {
    setObjectName(QStringLiteral("fZoomText"));
    setWindowTitle(QStringLiteral("Text Zoom"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(14);
    setFont(f);
    // The window is still hidden, so Qt holds the resize event back until it is shown;
    // layoutControls therefore does not run here, before the panels exist.
    resize(kZoomTextWidth, kZoomTextHeight);

    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    // Addresses of the members, so that the loop can store each new button in its own field.
    QToolButton** fields[] = {
        &bbZoomUndo, &bbZoomTextSave, &bbZoomTextPrint, &bbSelCopy, &bbSelCut, &bbFind, &bbReplace,
        &bbWrap,     &bbFlow,         &bbTemplate,      &bbCancel,  &bbOK,     &bbHelp};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonPlace& b = kButtons[i];
        auto* button = new QToolButton(Panel6);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setIcon(editorGlyph(button->objectName()));
        button->setGeometry(b.x, std::string_view(b.name) == "bbHelp" ? 4 : 5, 25, 25);
        if (b.hint)
            button->setToolTip(QString::fromLatin1(b.hint));
        *fields[i] = button;
    }
    // The editor's help mode keeps the program shown: a loss of activation while it runs must
    // not close the editor.
    connectHelpButton(*bbHelp, true);

    ZoomMemo = new QPlainTextEdit(this);
    ZoomMemo->setObjectName(QStringLiteral("ZoomMemo"));
    ZoomMemo->setTabChangesFocus(false);
    ZoomMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ZoomMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ZoomMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events of a scroll area go to its viewport, so the filter has to sit there and not on
    // ZoomMemo itself.
    ZoomMemo->viewport()->installEventFilter(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    lOrigDate = statusBox(Panel2, "lOrigDate");
    lSize = statusBox(Panel2, "lSize");
    lStatus = statusBox(Panel2, "lStatus");
    Panel9 = statusBox(Panel2, "Panel9");

    // Both dialogs are children of this window and are deleted with it, so the callbacks that
    // capture this do not outlive it.
    FindDialog = new TFindDialog(false, this);
    ReplaceDialog = new TFindDialog(true, this);
    // The dialog passes itself along, because Find Next in either one must use its own search text
    // and options.
    FindDialog->onFind = [this] { FindDialogFind(*FindDialog); };
    ReplaceDialog->onFind = [this] { FindDialogFind(*ReplaceDialog); };
    ReplaceDialog->onReplace = [this](ReplaceCommand c) { ReplaceDialogReplace(c); };

    connect(bbZoomUndo, &QToolButton::clicked, this, [this] { bbZoomUndoClick(); });
    connect(bbZoomTextSave, &QToolButton::clicked, this, [this] { bbZoomTextSaveClick(); });
    connect(bbZoomTextPrint, &QToolButton::clicked, this, [this] { bbZoomTextPrintClick(); });
    connect(bbSelCopy, &QToolButton::clicked, this, [this] { bbSelCopyClick(); });
    connect(bbSelCut, &QToolButton::clicked, this, [this] { bbSelCutClick(); });
    connect(bbFind, &QToolButton::clicked, this, [this] { bbFindClick(); });
    connect(bbReplace, &QToolButton::clicked, this, [this] { bbReplaceClick(); });
    connect(bbWrap, &QToolButton::clicked, this, [this] { bbWrapClick(); });
    connect(bbFlow, &QToolButton::clicked, this, [this] { bbFlowClick(); });
    connect(bbTemplate, &QToolButton::clicked, this, [this] { bbTemplateClick(); });
    // Cancel and OK only end the modal loop; runModal turns the result into its answer.
    connect(bbCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(bbOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(ZoomMemo, &QPlainTextEdit::textChanged, this, [this] { ZoomMemoChange(); });
    // Cut and copy follow the selection, whether made with the mouse or the keyboard.
    connect(ZoomMemo, &QPlainTextEdit::copyAvailable, this, [this](bool) { UpdateButtons(); });
    // Last, because it places controls that must all have been created.
    layoutControls();
}

// The text takes the height the two bars leave: 342 - 37 - 28 = 277 at the starting size. The
// first three status boxes have fixed widths with gaps of 2, and Panel9 takes the rest, 510 - 306
// = 204; the lower bound of 0 keeps that width from going negative in a narrow window.
void TfZoomText::layoutControls() {
    const int w = width(), h = height();
    Panel6->setGeometry(0, 0, w, kZoomToolbarHeight);
    ZoomMemo->setGeometry(0, kZoomToolbarHeight, w, h - kZoomToolbarHeight - kZoomStatusHeight);
    Panel2->setGeometry(0, h - kZoomStatusHeight, w, kZoomStatusHeight);
    const int y = 3, bh = kZoomStatusHeight - 6;
    lOrigDate->setGeometry(2, y, 133, bh);
    lSize->setGeometry(137, y, 84, bh);
    lStatus->setGeometry(223, y, 79, bh);
    Panel9->setGeometry(304, y, std::max(0, w - 306), bh);
}

void TfZoomText::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void TfZoomText::load(std::string_view text, const std::string& caption, const std::string& date,
                      const std::string& status) {
    // Must come before setPlainText, which fires textChanged at once: ZoomMemoChange then calls
    // text(), and that reads crlf_ to work out the size.
    crlf_ = usesCrLf(text);
    ZoomMemo->setPlainText(QString::fromStdString(toEditorLineEnds(text)));
    setWindowTitle(QString::fromStdString(caption));
    lOrigDate->setText(QString::fromStdString(date));
    lStatus->setText(QString::fromStdString(status));
}

// True only when the window closed with OK and the text was changed while it was open; OK on an
// untouched text gives false, just as Cancel does.
bool TfZoomText::runModal() {
    Changed = false;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // A position of 0, 0 is taken to mean the window has not been placed yet. Once it has been
        // moved elsewhere, later runs leave it where it is.
        if (!isVisible() && pos() == QPoint(0, 0))
            move(screen->availableGeometry().center() - rect().center());
    }
    const bool ok = exec() == QDialog::Accepted;
    return ok && Changed;
}

// Reads the control itself, so it still works after the window has closed. The byte array is a
// named local because the view passed on points into it.
std::string TfZoomText::text() const {
    const QByteArray utf8 = ZoomMemo->toPlainText().toUtf8();
    return fromEditorLineEnds(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), crlf_);
}

void TfZoomText::warn(const std::string& message) {
    messages_.show(message, MessageType::Warning, MessageButtons::Ok);
}

void TfZoomText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Running FormShow for them would take the edited text as the revert copy and forget the
    // changes made.
    if (!event->spontaneous())
        FormShow();
}

void TfZoomText::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

// Loading has already set Changed through textChanged, so it is cleared here, once the text to
// revert to is known.
void TfZoomText::FormShow() {
    ZoomMemo->setFocus();
    InitialText = ZoomMemo->toPlainText();
    UpdateButtons();
    Changed = false;
}

// The find dialogs are windows of their own, opened without blocking, so they have to be closed
// along with the editor. The revert copy is needed only while the window is shown.
void TfZoomText::FormHide() {
    InitialText.clear();
    FindDialog->hide();
    ReplaceDialog->hide();
}

void TfZoomText::ZoomMemoChange() {
    Changed = true;
    // Counts the bytes of text(), with the line ends converted back, so the figure can differ from
    // the number of characters on screen.
    lSize->setText(QString::number(text().size()) + QStringLiteral(" Bytes"));
    // The revert button follows the document's modified flag and not Changed, which stays set
    // until the next showing.
    bbZoomUndo->setEnabled(ZoomMemo->document()->isModified());
}

// Only looks at the event and passes it on, so the control still handles the click. The filter
// runs before the control does; a selection change made by the event itself arrives through
// copyAvailable.
bool TfZoomText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ZoomMemo->viewport() && (event->type() == QEvent::MouseButtonRelease ||
                                            event->type() == QEvent::MouseButtonDblClick)) {
        UpdateButtons();
    }
    return QDialog::eventFilter(watched, event);
}

void TfZoomText::UpdateButtons() {
    const bool selection = ZoomMemo->textCursor().hasSelection();
    bbSelCut->setEnabled(selection);
    bbSelCopy->setEnabled(selection);
    bbZoomUndo->setEnabled(ZoomMemo->document()->isModified());
}

void TfZoomText::bbZoomUndoClick() {
    // Setting the text this way also empties the undo history, so a revert can't be taken back
    // with undo.
    ZoomMemo->setPlainText(InitialText);
    // Cleared after the text is set and before UpdateButtons, which reads the flag to grey out the
    // revert button.
    ZoomMemo->document()->setModified(false);
    UpdateButtons();
}

// The wrap mode also decides what displayLines returns, and so where lines break in a saved file
// or on paper. The horizontal scroll bar is needed only when lines may run past the edge.
void TfZoomText::bbWrapClick() {
    if (ZoomMemo->lineWrapMode() != QPlainTextEdit::NoWrap) {
        ZoomMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        ZoomMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        ZoomMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        ZoomMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

// Goes through a cursor because setPlainText would drop the undo history. The cursor is not the
// control's own, so a caller that wants a certain selection afterwards must set it with select().
void TfZoomText::replaceAllText(const QString& text) {
    QTextCursor c(ZoomMemo->document());
    c.select(QTextCursor::Document);
    c.insertText(text);
}

// Takes character positions, not bytes. The caret ends up behind the selection, and a length of 0
// only places the caret.
void TfZoomText::select(int start, int length) {
    QTextCursor c(ZoomMemo->document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    ZoomMemo->setTextCursor(c);
}

void TfZoomText::bbFlowClick() {
    const QByteArray utf8 = ZoomMemo->toPlainText().toUtf8();
    const std::string flowed =
        FlowText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    replaceAllText(QString::fromStdString(flowed));
    // Set outright, so that the revert button is enabled after a flow even if the insertion left
    // the flag alone.
    ZoomMemo->document()->setModified(true);
    UpdateButtons();
}

void TfZoomText::bbSelCopyClick() {
    ZoomMemo->copy();
}

void TfZoomText::bbSelCutClick() {
    // The removal fires textChanged, so Changed and the size follow without further work here.
    ZoomMemo->cut();
}

void TfZoomText::bbFindClick() {
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
}

void TfZoomText::bbReplaceClick() {
    ReplaceDialog->show();
    ReplaceDialog->raise();
    ReplaceDialog->activateWindow();
}

// Copies the text and selection into an EditorText, lets FindInEditor move the selection, then
// maps it back to character positions. On failure the control's selection stays as it was.
void TfZoomText::FindDialogFind(TFindDialog& dialog) {
    const QString plain = ZoomMemo->toPlainText();
    const QTextCursor c = ZoomMemo->textCursor();
    EditorText e;
    e.text = plain.toStdString();
    e.selStart = byteOffset(plain, c.selectionStart());
    e.selLength = byteOffset(plain, c.selectionEnd()) - e.selStart;
    const std::string search = dialog.findText();
    if (FindInEditor(e, search, dialog.options())) {
        const int start = charPosition(e.text, e.selStart);
        // Start and end are converted separately, because a length in bytes says nothing about the
        // length in characters: a match on "é" is 2 bytes but 1 position.
        select(start, charPosition(e.text, e.selStart + e.selLength) - start);
        // The search was started from another window, so the editor is brought forward to show the
        // match.
        raise();
        activateWindow();
    } else {
        messages_.show(NotFoundMessage(search), MessageType::Plain, MessageButtons::Ok);
    }
}

void TfZoomText::ReplaceDialogReplace(ReplaceCommand command) {
    const QString plain = ZoomMemo->toPlainText();
    const QTextCursor c = ZoomMemo->textCursor();
    EditorText e;
    e.text = plain.toStdString();
    e.selStart = byteOffset(plain, c.selectionStart());
    e.selLength = byteOffset(plain, c.selectionEnd()) - e.selStart;
    const std::string before = e.text;
    const std::string message =
        ReplaceInEditor(e, ReplaceDialog->findText(), ReplaceDialog->replaceText(),
                        ReplaceDialog->options(), command);
    // A Replace that only moved on to the next match leaves the text alone; skipping the write
    // then keeps it from counting as a change or adding an undo step.
    if (e.text != before)
        replaceAllText(QString::fromStdString(e.text));
    // The offsets refer to the text after replacement, so e.text is measured here and not plain.
    // This also has to follow replaceAllText, or the positions might not exist yet.
    const int start = charPosition(e.text, e.selStart);
    select(start, charPosition(e.text, e.selStart + e.selLength) - start);
    if (!message.empty())
        messages_.show(message, MessageType::Plain, MessageButtons::Ok);
}

// With wrapping on, lays each paragraph out again in the control's font and inner width to find
// its line breaks. An empty paragraph still gives one empty line, and without a usable width
// paragraphs are returned whole.
QStringList TfZoomText::displayLines() const {
    QStringList lines;
    const bool wrap = ZoomMemo->lineWrapMode() != QPlainTextEdit::NoWrap;
    const qreal width = ZoomMemo->viewport()->width() - 2 * ZoomMemo->document()->documentMargin();
    for (QTextBlock b = ZoomMemo->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!wrap || text.isEmpty() || width <= 0) {
            lines << text;
            continue;
        }
        QTextLayout layout(text, ZoomMemo->font());
        QTextOption option = layout.textOption();
        // Breaks between words where possible and inside a word only when it is wider than the
        // line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's start and length are read, since it
            // decides how much text the line holds.
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

// Writes UTF-8 with CR LF after every line, whatever line ends the item has. An existing file is
// replaced, and an empty text gives a file of one empty line, 2 bytes.
bool TfZoomText::saveTo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        messages_.show(("Cannot create file " + path + ". " + file.errorString()).toStdString(),
                       MessageType::Error, MessageButtons::Ok);
        return false;
    }
    QByteArray out;
    for (const QString& line : displayLines())
        out += line.toUtf8() + "\r\n";
    // QFile buffers its output, so a full disk may show up only on flush; both results are checked
    // before success is returned.
    if (file.write(out) != out.size() || !file.flush()) {
        messages_.show(("Cannot write file " + path + ". " + file.errorString()).toStdString(),
                       MessageType::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

void TfZoomText::bbZoomTextSaveClick() {
    QFileDialog dialog(this, QStringLiteral("Save Text As..."), QString(),
                       QStringLiteral("Text Files (*.TXT *.txt);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be dropped because saveTo has already reported any failure.
    saveTo(dialog.selectedFiles().front());
}

void TfZoomText::printOn(QPrinter& printer) {
    // The name must be set before painting begins, as that is when the print job starts.
    printer.setDocName(QString::fromLatin1(kTextPrintTitle));
    QPainter painter;
    if (!painter.begin(&printer)) {
        messages_.show("The printer could not start the document.", MessageType::Error,
                       MessageButtons::Ok);
        return;
    }
    // Taken from the painter after begin, so the heights are in the printer's resolution and not
    // the screen's.
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    const int pageHeight = painter.viewport().height();
    int y = 0;
    for (const QString& line : displayLines()) {
        // A line that does not fit goes to the next page, so that no line is lost.
        if (y > 0 && y + h > pageHeight) {
            printer.newPage();
            y = 0;
        }
        // drawText expects the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(0, y + metrics.ascent()), line);
        y += h;
    }
    painter.end();
}

void TfZoomText::bbZoomTextPrintClick() {
    // The dialog writes the user's choices into this printer, which printOn then uses.
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOn(printer);
}

void TfZoomText::bbTemplateClick() {
    const std::optional<std::string> name = template_.execute();
    if (!name || name->empty())
        return;
    // Puts the field in at the caret, replacing a selection if there is one. "ShortDate" adds 11
    // characters: the start byte, nine letters and the end byte, which ExpandTemplates looks for
    // later.
    ZoomMemo->insertPlainText(QChar(kTemplateStart) + QString::fromStdString(*name) +
                              QChar(kTemplateEnd));
}

}  // namespace corvanta
