#include "shell/qt/tip_dialog.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/program.h"

namespace corvanta {

TipDialog::TipDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kTipCaption));
    setObjectName(QStringLiteral("TipDialog"));

    title_ = new QLabel(QString::fromUtf8(kTipTitle));
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title_->setFont(big);

    tip_ = new QLabel;
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip_->setFixedWidth(360);
    tip_->setMinimumHeight(96);

    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(title_);
    panelLayout->addWidget(tip_, 1);

    showAtStartup_ = new QCheckBox(QString::fromUtf8(kTipCheckBox));
    nextTip_ = new QPushButton(QString::fromUtf8(kTipNextButton));
    nextTip_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAtStartup_);
    buttons->addStretch(1);
    buttons->addWidget(nextTip_);
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    connect(nextTip_, &QPushButton::clicked, this,
            [this] { showTip((current_ + 1) % kDayTips.size()); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TipDialog::showTip(std::size_t index) {
    current_ = index;
    tip_->setText(QString::fromUtf8(kDayTips[index]));
}

bool TipDialog::execute(bool showAtStartup) {
    showTip(opened_ ? (current_ + 1) % kDayTips.size() : 0);
    opened_ = true;
    showAtStartup_->setChecked(showAtStartup);
    ok_->setFocus();
    exec();
    return showAtStartup_->isChecked();
}

}  // namespace corvanta
