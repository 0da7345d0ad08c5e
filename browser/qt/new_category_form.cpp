/*
 * Builds a small fixed dialog with one name field and runs it modally for each request. The
 * widgets are children of the dialog, so Qt deletes them with it. execute sets the caption before
 * exec; exec shows the window, which brings showEvent in to empty and focus the field, and the
 * text is read once the dialog has closed.
 */
#include "browser/qt/new_category_form.h"

#include <QShowEvent>

#include "browser/qt/dialog_form.h"

namespace corvanta {

TfNewCat::TfNewCat(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fNewCat", QString::fromUtf8(kNewCategoryCaption), kNewCatClientWidth,
                    kNewCatClientHeight, 10);

    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(15, 10, 100, 18);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(10, 34, 369, 61);

    ebNewCatName = new QLineEdit(this);
    ebNewCatName->setObjectName(QStringLiteral("ebNewCatName"));
    ebNewCatName->setGeometry(20, 54, 346, 25);
    ebNewCatName->setMaxLength(kCategoryNameMaxLength);

    SpeedButton1 = contextHelpButton(this, "SpeedButton1", 156, 112);

    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(192, 112, 90, 25);
    // Without this, Cancel would become the default button on gaining focus and Enter would press
    // it.
    bCancel->setAutoDefault(false);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    bOK = new QPushButton(QStringLiteral("Ok"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(295, 112, 85, 25);
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfNewCat::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // returning here keeps what the user has typed.
    if (event->spontaneous())
        return;
    ebNewCatName->clear();
    ebNewCatName->setFocus(Qt::OtherFocusReason);
}

bool TfNewCat::execute(const std::string& caption, std::string& name) {
    setWindowTitle(QString::fromStdString(caption));
    ebNewCatName->clear();
    centreOnScreen(*this);
    const bool ok = exec() == QDialog::Accepted;
    // The text is copied out after a cancel as well, so a caller must check the result before
    // using name.
    name = ebNewCatName->text().toStdString();
    return ok;
}

}  // namespace corvanta
