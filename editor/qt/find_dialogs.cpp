#include "editor/qt/find_dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvanta {

TFindDialog::TFindDialog(bool withReplace, QWidget* parent) : QDialog(parent) {
    setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(withReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);

    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setMaxLength(static_cast<int>(kFindTextLimit));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd what:"), FindText);
    if (withReplace) {
        ReplaceText = new QLineEdit(this);
        ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
        fields->addRow(QStringLiteral("Re&place with:"), ReplaceText);
    }

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    Up = new QRadioButton(QStringLiteral("&Up"), direction);
    Down = new QRadioButton(QStringLiteral("&Down"), direction);
    Down->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(Up);
    dirLayout->addWidget(Down);
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* checks = new QVBoxLayout;
    checks->addWidget(WholeWord);
    checks->addWidget(MatchCase);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addLayout(checks);
    optionsRow->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(optionsRow);

    FindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNext->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNext);
    if (withReplace) {
        Replace = new QPushButton(QStringLiteral("&Replace"), this);
        ReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
        buttons->addWidget(Replace);
        buttons->addWidget(ReplaceAll);
        connect(Replace, &QPushButton::clicked, this, [this] {
            if (onReplace)
                onReplace(ReplaceCommand::Replace);
        });
        connect(ReplaceAll, &QPushButton::clicked, this, [this] {
            if (onReplace)
                onReplace(ReplaceCommand::ReplaceAll);
        });
    }
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(Cancel);
    buttons->addStretch();
    connect(FindNext, &QPushButton::clicked, this, [this] {
        if (onFind)
            onFind();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::close);

    // The commands need a find text, as the system's dialogs have it.
    auto enable = [this] {
        const bool any = !FindText->text().isEmpty();
        FindNext->setEnabled(any);
        if (Replace) {
            Replace->setEnabled(any);
            ReplaceAll->setEnabled(any);
        }
    };
    connect(FindText, &QLineEdit::textChanged, this, enable);
    enable();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
}

std::string TFindDialog::replaceText() const {
    return ReplaceText ? ReplaceText->text().toStdString() : std::string();
}

SearchOptions TFindDialog::options() const {
    SearchOptions o;
    o.down = Down->isChecked();
    o.matchCase = MatchCase->isChecked();
    o.wholeWord = WholeWord->isChecked();
    return o;
}

}  // namespace corvanta
