/*
 * Builds the dialog's controls at fixed positions and passes each search request to the onFind
 * callback. The same window serves every search: execute() brings it up, and a click on the find
 * button runs FindDialogFind, which reads the controls, closes the dialog and then calls out. The
 * controls are children of the dialog, so Qt deletes them with it.
 */
#include "browser/qt/find_dialog.h"

#include "browser/find.h"
#include "browser/qt/dialog_form.h"

namespace corvanta {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "FindDialog", QString::fromUtf8(kFindDialogCaption), 352, 100, 8);
    setModal(false);

    FindLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    FindLabel->setObjectName(QStringLiteral("FindLabel"));
    FindLabel->setGeometry(8, 14, 70, 16);

    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setGeometry(80, 10, 172, 22);
    FindText->setMaxLength(static_cast<int>(kFindTextMaxChars));
    // The buddy lets the label's Alt+N move the focus into the field.
    FindLabel->setBuddy(FindText);

    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    WholeWord->setGeometry(8, 46, 180, 20);

    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    MatchCase->setGeometry(8, 70, 180, 20);

    FindButton = new QPushButton(QStringLiteral("&Find Next"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setGeometry(262, 8, 82, 25);
    FindButton->setDefault(true);
    // Nothing to find in an empty text.
    FindButton->setEnabled(false);
    connect(FindText, &QLineEdit::textChanged, this,
            [this](const QString& text) { FindButton->setEnabled(!text.isEmpty()); });
    connect(FindButton, &QPushButton::clicked, this, [this] { FindDialogFind(); });

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(262, 40, 82, 25);
    // With auto-default on, Return while Cancel has the focus would cancel; now it still triggers
    // the find button.
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFindDialog::execute() {
    // A dialog that is already open keeps the place the user gave it.
    if (!isVisible())
        centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    FindText->selectAll();
    FindText->setFocus(Qt::OtherFocusReason);
}

void TFindDialog::FindDialogFind() {
    // The controls are read before accept(), so the callback gets the values as they stood at the
    // click.
    const std::string text = FindText->text().toStdString();
    SearchOptions options;
    options.down = true;
    options.matchCase = MatchCase->isChecked();
    options.wholeWord = WholeWord->isChecked();
    // A Find closes the dialog before it searches.
    accept();
    // Calling an empty std::function throws, so without a handler the dialog just closes.
    if (onFind)
        onFind(text, options);
}

}  // namespace corvanta
