#include "editor/qt/template_form.h"

#include <QLineEdit>
#include <QShowEvent>

#include "editor/qt/editor_glyphs.h"
#include "editor/templates.h"
#include "help/qt/context_help.h"

namespace corvanta {

TfTemplate::TfTemplate(MessagePort& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      messages_(messages) {
    setObjectName(QStringLiteral("fTemplate"));
    setWindowTitle(QStringLiteral("Add Template Item at Cursor"));
    setFixedSize(kTemplateClientWidth, kTemplateClientHeight);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(14);
    setFont(f);

    EPBorder1 = new QGroupBox(QStringLiteral(" Template Item Name"), this);
    EPBorder1->setObjectName(QStringLiteral("EPBorder1"));
    EPBorder1->setGeometry(10, 15, 370, 75);
    cbItem = new QComboBox(this);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbItem->setEditable(true);
    cbItem->setInsertPolicy(QComboBox::NoInsert);
    cbItem->setGeometry(20, 44, 350, 24);
    cbItem->lineEdit()->setMaxLength(static_cast<int>(kTemplateNameLimit));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(148, 108, 30, 31);
    SpeedButton1->setIcon(editorGlyph(QStringLiteral("bbHelp")));
    connectHelpButton(*SpeedButton1);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(192, 108, 90, 31);
    bOK->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(290, 108, 90, 31);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> TfTemplate::execute() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return cbItem->currentText().toStdString();
}

void TfTemplate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfTemplate::FormShow() {
    cbItem->clear();
    for (const BuiltInTemplate& b : BuiltInTemplates())
        cbItem->addItem(QString::fromLatin1(b.name.data(), static_cast<qsizetype>(b.name.size())));
    cbItem->setCurrentIndex(-1);
    cbItem->setEditText(QString());
    cbItem->setFocus();
}

void TfTemplate::bOKClick() {
    if (!IsAcceptableTemplateName(cbItem->currentText().toStdString())) {
        messages_.show(kTemplateNameRefusal, MessageType::Error, MessageButtons::Ok);
        return;
    }
    accept();
}

}  // namespace corvanta
