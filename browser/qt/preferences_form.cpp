/*
 * Edits the list sizes and two switches of a Settings object that the caller owns. execute fills
 * the widgets from preferenceFields and runs the dialog; OK sends the widget contents through
 * applyPreferences and closes only if that reports no error. The settings, the message port and
 * the callback are held in members for the length of execute, because the click handler takes no
 * arguments.
 */
#include "browser/qt/preferences_form.h"

#include "browser/qt/dialog_form.h"

namespace corvanta {

TfPrefer::TfPrefer(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fPrefer", QString::fromLatin1(kPreferencesCaption), kPreferClientWidth,
                    kPreferClientHeight, 10);

    GroupBox1 = new QGroupBox(QStringLiteral(" Active List Sizes "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 10, 346, 104);
    // Positions inside the dialog, as designed; the group box is their parent.
    const std::tuple<QLabel**, const char*, const char*, int, int> labels[] = {
        {&Label1, "Label1", "Text", 15, 30},
        {&Label2, "Label2", "Bitmap", 187, 30},
        {&Label3, "Label3", "Metafile", 15, 64},
        {&Label4, "Label4", "Other", 187, 64},
    };
    // The group box stands at 10,10 and a child is placed relative to it, so 10 is taken off each
    // coordinate: Label2 at 187,30 goes to 177,20 in the box. A change to the box's position must
    // be matched here and in the edits' loop.
    for (const auto& [label, name, caption, left, top] : labels) {
        *label = new QLabel(QString::fromLatin1(caption), GroupBox1);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->move(left - 10, top - 10);
    }
    const std::tuple<QLineEdit**, const char*, int, int> edits[] = {
        {&ebTextSize, "ebTextSize", 79, 25},
        {&ebBitmapSize, "ebBitmapSize", 251, 25},
        {&ebMetafileSize, "ebMetafileSize", 79, 59},
        {&ebOtherSize, "ebOtherSize", 251, 59},
    };
    // The same conversion as for the labels: ebBitmapSize at 251,25 goes to 241,15 in the box.
    for (const auto& [edit, name, left, top] : edits) {
        *edit = new QLineEdit(GroupBox1);
        (*edit)->setObjectName(QString::fromLatin1(name));
        (*edit)->setGeometry(left - 10, top - 10, 70, 24);
    }

    GroupFrame = new QGroupBox(QStringLiteral(" General "), this);
    GroupFrame->setObjectName(QStringLiteral("GroupFrame"));
    // A little taller than designed: it holds two switches, one above the other.
    GroupFrame->setGeometry(10, 133, 346, 68);
    cbToolTips = new QCheckBox(QStringLiteral("Tooltips On"), GroupFrame);
    cbToolTips->setObjectName(QStringLiteral("cbToolTips"));
    // Only the left position is converted from the dialog's; 16 is already relative to the group
    // box.
    cbToolTips->move(25 - 10, 16);
    cbKeepClipboard =
        new QCheckBox(QStringLiteral("Keep clipboard when its program ends"), GroupFrame);
    cbKeepClipboard->setObjectName(QStringLiteral("cbKeepClipboard"));
    // Placed by the first switch's preferred height, so that the two do not overlap when the font
    // or style makes it taller.
    cbKeepClipboard->move(25 - 10, cbToolTips->y() + cbToolTips->sizeHint().height());
    cbKeepClipboard->adjustSize();  // wider than a widget's first size

    SpeedButton1 = contextHelpButton(this, "SpeedButton1", 136, 208);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(172, 207, 85, 26);
    // Keeps Enter on OK even after the focus has moved to Cancel.
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(271, 207, 85, 26);
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });

    // Each call puts its second widget right after its first, so the calls form one chain and
    // their order matters. A new field has to be linked in between its neighbours.
    setTabOrder(ebTextSize, ebBitmapSize);
    setTabOrder(ebBitmapSize, ebMetafileSize);
    setTabOrder(ebMetafileSize, ebOtherSize);
    setTabOrder(ebOtherSize, cbToolTips);
    setTabOrder(cbToolTips, cbKeepClipboard);
    setTabOrder(cbKeepClipboard, Button2);
    setTabOrder(Button2, bOK);
}

bool TfPrefer::execute(Settings& settings, MessagePort& messages,
                       const std::function<void()>& written) {
    // Set before exec, since bOKClick does its work through these members while the modal loop
    // runs.
    settings_ = &settings;
    messages_ = &messages;
    written_ = written;
    // The fields are read afresh at each opening, so edits left over from a cancelled one are
    // overwritten.
    const PreferenceFields f = preferenceFields(settings);
    ebTextSize->setText(QString::fromStdString(f.ebTextSize));
    ebBitmapSize->setText(QString::fromStdString(f.ebBitmapSize));
    ebMetafileSize->setText(QString::fromStdString(f.ebMetafileSize));
    ebOtherSize->setText(QString::fromStdString(f.ebOtherSize));
    cbToolTips->setChecked(f.cbToolTips);
    cbKeepClipboard->setChecked(f.cbKeepClipboard);
    ebTextSize->setFocus(Qt::OtherFocusReason);
    centreOnScreen(*this);
    const bool ok = exec() == QDialog::Accepted;
    // The caller's objects are good only for this call. Emptying written_ also releases whatever
    // the callback captured.
    settings_ = nullptr;
    messages_ = nullptr;
    written_ = nullptr;
    return ok;
}

void TfPrefer::bOKClick() {
    if (!settings_)
        return;
    // The values are matched by position, so they must follow the member order of
    // PreferenceFields; two swapped sizes would still compile.
    const PreferenceFields f{ebTextSize->text().toStdString(),
                             ebBitmapSize->text().toStdString(),
                             ebMetafileSize->text().toStdString(),
                             ebOtherSize->text().toStdString(),
                             cbToolTips->isChecked(),
                             cbKeepClipboard->isChecked()};
    // A returned string is the error text. Leaving without accept keeps the modal loop running,
    // with the user's entries still in the fields to be corrected.
    if (const std::optional<std::string> error = applyPreferences(f, *settings_)) {
        messages_->show(*error, MessageType::Error, MessageButtons::Ok);
        return;
    }
    // The callback may be empty, and calling an empty std::function throws. It runs before accept,
    // so its work is done by the time execute returns.
    if (written_)
        written_();
    accept();
}

}  // namespace corvanta
