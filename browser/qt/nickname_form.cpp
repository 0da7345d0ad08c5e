/*
 * Shows the core's NicknameDialog in Qt widgets and carries its values both ways. execute attaches
 * the core dialog, FormShow copies its fields into the widgets, and bOKClick copies them back
 * before the window closes. dialog_ is set only while execute runs, and the caller keeps ownership
 * of the object.
 */
#include "browser/qt/nickname_form.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardItemModel>

#include "help/qt/context_help.h"

namespace corvanta {

namespace {

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    return font;
}

}  // namespace

TfNickname::TfNickname(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fNickname"));
    setWindowTitle(QString::fromUtf8(kNicknameCaption));
    setFont(dialogFont());
    // A dialog border: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kNicknameClientWidth, kNicknameClientHeight);

    Label1 = new QLabel(QStringLiteral("Nickname"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 10, 95, 16);

    ebNickname = new QLineEdit(this);
    ebNickname->setObjectName(QStringLiteral("ebNickname"));
    ebNickname->setGeometry(10, 30, 370, 24);
    ebNickname->setToolTip(QStringLiteral("Blank out to remove a previously assigned nickname"));
    // Stored strings hold at most 255 bytes; the item cuts a longer text.
    ebNickname->setMaxLength(255);

    Label2 = new QLabel(QStringLiteral("Keyboard Shortcut"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 69, 159, 16);

    kbCombo = new QComboBox(this);
    kbCombo->setObjectName(QStringLiteral("kbCombo"));
    kbCombo->setEditable(false);
    kbCombo->setGeometry(10, 89, 370, 24);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setGeometry(143, 138, 31, 31);
    // Clicking the help button leaves the focus in the field being edited, and Tab passes it by.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connectHelpButton(*SpeedButton1);

    bOK = new QPushButton(QStringLiteral("Ok"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(187, 138, 90, 31);
    bOK->setDefault(true);
    // Ok goes through bOKClick and not straight to accept, because the values must reach the core
    // dialog before the window closes.
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });

    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(290, 138, 90, 31);
    bCancel->setAutoDefault(false);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(ebNickname, kbCombo);
    setTabOrder(kbCombo, bOK);
    setTabOrder(bOK, bCancel);
}

bool TfNickname::execute(NicknameDialog& dialog) {
    // Must come before FormShow, which uses dialog_ without a check.
    dialog_ = &dialog;
    FormShow();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        // Moves the window by the difference of the two centres: on a 1920 by 1080 screen at 0,0
        // the centre is 959,539, that of the 390 by 182 dialog is 194,90, so it goes to 765,449.
        move(area.center() - rect().center());
    }
    const int result = exec();
    // The reference is only good for this call, so the pointer is dropped as soon as the modal
    // loop ends.
    dialog_ = nullptr;
    return result == QDialog::Accepted;
}

void TfNickname::FormShow() {
    // The core dialog prepares itself first; its fields are read only after that.
    dialog_->FormShow();
    ebNickname->setText(QString::fromStdString(dialog_->ebNickname));
    // The window is reused, so rows from the previous opening would otherwise remain ahead of the
    // new ones.
    kbCombo->clear();
    // A combo box uses a QStandardItemModel unless given another model. If the cast fails, the
    // rows are still added but none can be disabled.
    auto* model = qobject_cast<QStandardItemModel*>(kbCombo->model());
    for (const ShortcutChoice& c : dialog_->kbCombo) {
        kbCombo->addItem(QString::fromStdString(c.text), QVariant(static_cast<int>(c.letter)));
        // A letter another program holds is shown, but cannot be chosen.
        if (!c.available && model)
            if (QStandardItem* row = model->item(kbCombo->count() - 1))
                row->setEnabled(false);
    }
    // Set after the rows exist, since an index has no row to select before then. Rows are added in
    // the order of the core's list, so an index means the same choice in both.
    kbCombo->setCurrentIndex(dialog_->kbComboIndex);
    ebNickname->selectAll();
    ebNickname->setFocus(Qt::OtherFocusReason);
}

void TfNickname::bOKClick() {
    if (!dialog_)
        return;
    // bOKClick of the core takes no arguments, so the text and the index have to be stored in its
    // fields before the call.
    dialog_->ebNickname = ebNickname->text().toStdString();
    dialog_->kbComboIndex = kbCombo->currentIndex();
    dialog_->bOKClick();
    accept();
}

}  // namespace corvanta
