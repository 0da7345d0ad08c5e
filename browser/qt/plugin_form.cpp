/*
 * Runs the plug-in installation dialog over a PlugInInstaller that the caller owns. The installer
 * holds the state: Locate and Install each call it and then showFields copies its fields into the
 * read-only edits. The format name in turn decides, through its change signal, whether Install can
 * be pressed. installer_ is set only during execute, and locating_ points to the file dialog only
 * while that is open, so that hiding this window can end it.
 */
#include "browser/qt/plugin_form.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "browser/qt/dialog_form.h"

namespace corvanta {

TfPlugIn::TfPlugIn(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fPlugIn", QString::fromLatin1(kPlugInCaption), kPlugInClientWidth,
                    kPlugInClientHeight, 10);
    // No system menu: the dialog ends with Finished.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(10, 10, 434, 60);
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);
    QFont memoFont = designedDialogFont(11);
    memoFont.setBold(true);
    Memo1->setFont(memoFont);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(
        QStringLiteral("Plug-In Viewers show further clipboard formats. More viewer libraries "
                       "can be obtained for download."));
    // Every paragraph centred.
    QTextCursor all(Memo1->document());
    // Done after setPlainText, which replaces the document. The selection spans the whole text so
    // that the format reaches all paragraphs, and merging changes only their alignment.
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(10, 84, 434, 193);

    const std::tuple<QLabel**, const char*, const char*, int, QLineEdit**, const char*, int>
        rows[] = {
            {&Label1, "Label1", "Dll Name:-", 98, &EbDllName, "EbDllName", 123},
            {&Label2, "Label2", "Supports Clipboard Format:-", 158, &ebFormatName, "ebFormatName",
             182},
            {&Label3, "Label3", "For Program:-", 217, &EbProgname, "EbProgname", 241},
        };
    // Each row carries the address of a member pointer, so the loop both creates the widget and
    // stores it in the member. Every caption stands about 25 pixels above its edit, as with 98 and
    // 123.
    for (const auto& [label, labelName, caption, labelTop, edit, editName, editTop] : rows) {
        *label = new QLabel(QString::fromLatin1(caption), this);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        (*label)->setGeometry(20, labelTop, 410, 18);
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(QString::fromLatin1(editName));
        (*edit)->setGeometry(20, editTop, 410, 25);
        (*edit)->setReadOnly(true);
    }

    SpeedButton1 = contextHelpButton(this, "SpeedButton1", 88, 300);

    const std::tuple<QPushButton**, const char*, const char*, int> buttons[] = {
        {&bLocate, "bLocate", "Locate", 162},
        {&bInstall, "bInstall", "Install", 261},
        {&bFinished, "bFinished", "Finished", 359},
    };
    // None of these buttons is an auto-default one, so the default mark set below stays on Locate
    // when the focus moves.
    for (const auto& [button, name, caption, left] : buttons) {
        *button = new QPushButton(QString::fromLatin1(caption), this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setGeometry(left, 300, 85, 26);
        (*button)->setAutoDefault(false);
    }
    bLocate->setDefault(true);
    // textChanged is sent only on a change, so the state that matches the empty field has to be
    // set by hand here.
    bInstall->setEnabled(false);
    // The signal also comes from setText in showFields, so a located format name enables Install
    // and a reset disables it again.
    connect(ebFormatName, &QLineEdit::textChanged, this,
            [this](const QString& text) { bInstall->setEnabled(!text.isEmpty()); });
    connect(bLocate, &QPushButton::clicked, this, [this] { bLocateClick(); });
    connect(bInstall, &QPushButton::clicked, this, [this] { bInstallClick(); });
    connect(bFinished, &QPushButton::clicked, this, &QDialog::accept);
}

void TfPlugIn::execute(PlugInInstaller& installer) {
    installer_ = &installer;
    // The reset comes before showFields, so that nothing from the previous opening is displayed.
    installer.reset();
    showFields();
    centreOnScreen(*this);
    exec();
    installer_ = nullptr;
}

void TfPlugIn::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog opens on Locate, not on the first of the read-only edits.
    if (!event->spontaneous())
        bLocate->setFocus(Qt::OtherFocusReason);
}

void TfPlugIn::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Rejecting ends the nested exec in bLocateClick, which then returns without calling the
    // installer. The QPointer also turns null by itself if the file dialog is destroyed.
    if (locating_)
        locating_->reject();
}

void TfPlugIn::showFields() {
    if (!installer_)
        return;
    const PlugInFields& f = installer_->fields();
    EbDllName->setText(QString::fromStdString(f.EbDllName));
    ebFormatName->setText(QString::fromStdString(f.ebFormatName));
    EbProgname->setText(QString::fromStdString(f.EbProgname));
    // Where the entry names the library by its path, the path is shown on the file name.
    EbDllName->setToolTip(QString::fromStdString(installer_->entryValue()));
}

void TfPlugIn::bLocateClick() {
    if (!installer_)
        return;
    // A new dialog at every Locate: it opens with an empty file name.
    QFileDialog dialog(this, QString::fromLatin1(kLocateViewerTitle));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // The dialog is then made of Qt widgets, which code given the QFileDialog in whileLocating can
    // reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromLatin1(kLocateViewerFilter));
    dialog.selectFile(QString());
    // exec blocks until the user answers, so the hook is queued and runs from the dialog's own
    // event loop. Using the dialog as context drops the call if the dialog is gone first.
    if (whileLocating)
        QTimer::singleShot(0, &dialog, [this, &dialog] { whileLocating(dialog); });
    locating_ = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    locating_ = nullptr;
    // This window may have been hidden while the file dialog was open; even a chosen file is then
    // ignored.
    if (!chosen || !isVisible())
        return;
    installer_->locate(dialog.selectedFiles().first().toStdString());
    showFields();
}

void TfPlugIn::bInstallClick() {
    if (!installer_)
        return;
    installer_->install();
    // Shows the installer's state after the attempt, so the edits and the Install button follow
    // whatever it left in its fields.
    showFields();
}

}  // namespace corvanta
