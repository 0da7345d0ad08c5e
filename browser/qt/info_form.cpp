/*
 * Lays out the item information window once and refills it for each showing. The constructor makes
 * the caption and value labels from a table and stores each value label in its member; execute()
 * writes the texts into those members, centres the window and blocks until it is closed.
 */
#include "browser/qt/info_form.h"

#include "browser/qt/dialog_form.h"

namespace corvanta {

TfInfo::TfInfo(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fInfo", QString::fromLatin1(kItemInfoCaption), kInfoClientWidth,
                    kInfoClientHeight, 10);
    // Created before the labels, so that it lies beneath them in the stacking order.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(10, 10, 411, 167);

    // Caption and its name (the context help of a caption shows its value's help), value,
    // top, value height (the source text wraps onto a second line).
    const std::tuple<const char*, const char*, QLabel**, const char*, int, int, int> rows[] = {
        {"Format:-", "FormatLabel", &lFormat, "lFormat", 20, 295, 17},
        {"Captured:-", "CapturedLabel", &lCaptured, "lCaptured", 39, 291, 17},
        {"From:-", "FromLabel", &lProgram, "lProgram", 59, 295, 38},
        {"Nickname:-", "NicknameLabel", &lNickname, "lNickname", 107, 295, 17},
        {"Size:-", "SizeLabel", &lSize, "lSize", 126, 295, 17},
        {"ShortCut:-", "ShortcutLabel", &lShortCut, "lShortCut", 146, 295, 17},
    };
    // Each row carries the address of a member pointer, so the loop sets the member itself, which
    // execute() later writes through. The first row puts its caption at (25, 20) and its value at
    // (118, 20). Values are plain text, so markup in a nickname is shown literally.
    for (const auto& [caption, captionName, value, name, top, width, height] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(captionName));
        label->setGeometry(25, top, 85, 17);
        *value = new QLabel(this);
        (*value)->setObjectName(QString::fromLatin1(name));
        (*value)->setGeometry(118, top, width, height);
        (*value)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*value)->setTextFormat(Qt::PlainText);
    }
    // This label spans 59 to 97, which leaves its second line clear of the next row at 107.
    lProgram->setWordWrap(true);

    SpeedButton1 = contextHelpButton(this, "SpeedButton1", 304, 188);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(340, 188, 84, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TfInfo::execute(const ItemInfoFields& f) {
    // Every label is set on each call; one left out would still show the previous item's text.
    lFormat->setText(QString::fromStdString(f.lFormat));
    lCaptured->setText(QString::fromStdString(f.lCaptured));
    lProgram->setText(QString::fromStdString(f.lProgram));
    lNickname->setText(QString::fromStdString(f.lNickname));
    lSize->setText(QString::fromStdString(f.lSize));
    lShortCut->setText(QString::fromStdString(f.lShortCut));
    centreOnScreen(*this);
    exec();
}

}  // namespace corvanta
