// fZoomText, the text editor: one text item at a time, shown modally, with its toolbar
// (revert, save, print, copy, cut, find, replace, wrap, flow, template field, cancel, OK,
// help), the text and a status bar (capture date, size, original or modified).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <string>

#include "editor/qt/find_dialogs.h"
#include "editor/qt/template_form.h"
#include "editor/text_edit.h"
#include "shell/message_port.h"

class QPrinter;

namespace corvanta {

inline constexpr int kZoomTextWidth = 510;
inline constexpr int kZoomTextHeight = 342;
inline constexpr int kZoomToolbarHeight = 37;
inline constexpr int kZoomStatusHeight = 28;

class TfZoomText : public QDialog, public TextEditorWindow {
public:
    TfZoomText(MessagePort& messages, TfTemplate& templateForm, QWidget* parent = nullptr);

    void load(std::string_view text, const std::string& caption, const std::string& date,
              const std::string& status) override;
    bool runModal() override;
    std::string text() const override;
    void warn(const std::string& message) override;

    // The control's lines as saving and printing take them: with wrapping on, each display
    // line is a line.
    QStringList displayLines() const;
    // Writes the lines, each followed by CR LF, to path; a file that cannot be created is
    // reported in a box (false).
    bool saveTo(const QString& path);
    // Draws the lines on printer, one character height apart, page after page.
    void printOn(QPrinter& printer);

    // The handlers, as the toolbar and the dialogs call them.
    void bbZoomUndoClick();
    void bbWrapClick();
    void bbFlowClick();
    void bbSelCopyClick();
    void bbSelCutClick();
    void bbFindClick();
    void bbReplaceClick();
    void FindDialogFind(TFindDialog& dialog);
    void ReplaceDialogReplace(ReplaceCommand command);
    void bbZoomTextSaveClick();
    void bbZoomTextPrintClick();
    void bbTemplateClick();
    void UpdateButtons();

    // Set by every change of the text; cleared when the window is shown.
    bool Changed = false;

    QWidget* Panel6 = nullptr;
    QToolButton* bbZoomUndo = nullptr;
    QToolButton* bbZoomTextSave = nullptr;
    QToolButton* bbZoomTextPrint = nullptr;
    QToolButton* bbSelCopy = nullptr;
    QToolButton* bbSelCut = nullptr;
    QToolButton* bbFind = nullptr;
    QToolButton* bbReplace = nullptr;
    QToolButton* bbWrap = nullptr;
    QToolButton* bbFlow = nullptr;
    QToolButton* bbTemplate = nullptr;
    QToolButton* bbCancel = nullptr;
    QToolButton* bbOK = nullptr;
    QToolButton* bbHelp = nullptr;  // context help: present, not yet offered
    QPlainTextEdit* ZoomMemo = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* lOrigDate = nullptr;
    QLabel* lSize = nullptr;
    QLabel* lStatus = nullptr;
    QLabel* Panel9 = nullptr;
    TFindDialog* FindDialog = nullptr;
    TFindDialog* ReplaceDialog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormHide();
    void ZoomMemoChange();
    void layoutControls();
    // The whole text replaced as one edit (undoable, a change like any other).
    void replaceAllText(const QString& text);
    void select(int start, int length);

    MessagePort& messages_;
    TfTemplate& template_;
    QString InitialText;
    bool crlf_ = false;  // the item's line ends are CR LF pairs
};

}  // namespace corvanta
