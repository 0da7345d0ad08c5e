#include "editor/qt/template_entry_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "editor/qt/editor_glyphs.h"
#include "help/qt/context_help.h"

namespace corvanta {

TfTEntry::TfTEntry(ItemHolds& holds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      holds_(holds) {
    setObjectName(QStringLiteral("fTEntry"));
    setWindowTitle(QStringLiteral("Template Processing"));
    resize(kTemplateEntryWidth, kTemplateEntryHeight);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(14);
    setFont(f);

    EPBorder1 = new QGroupBox(QStringLiteral(" Replacements "), this);
    EPBorder1->setObjectName(QStringLiteral("EPBorder1"));
    EPBorder1->setGeometry(15, 10, 562, 341);
    sgReplacements = new QTableWidget(0, 2, this);
    sgReplacements->setObjectName(QStringLiteral("sgReplacements"));
    sgReplacements->setGeometry(39, 34, 514, 297);
    sgReplacements->horizontalHeader()->hide();
    sgReplacements->verticalHeader()->hide();
    sgReplacements->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgReplacements->verticalHeader()->setDefaultSectionSize(16);
    sgReplacements->setColumnWidth(0, 128);
    sgReplacements->setColumnWidth(1, 351);
    sgReplacements->setShowGrid(true);
    sgReplacements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves through the value fields, which are always open.
    sgReplacements->setTabKeyNavigation(false);
    Label1 = new QLabel(QStringLiteral("(Use TAB to move down the list)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(15, 364, 237, 41);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(325, 364, 31, 31);
    SpeedButton1->setIcon(editorGlyph(QStringLiteral("bbHelp")));
    SpeedButton1->setToolTip(QStringLiteral("Context Sensitive Help "));
    connectHelpButton(*SpeedButton1);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(374, 364, 100, 31);
    bOK->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(482, 364, 95, 31);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    qApp->installEventFilter(this);
}

TfTEntry::~TfTEntry() {
    qApp->removeEventFilter(this);
}

QLineEdit* TfTEntry::valueEditor(int row) const {
    return qobject_cast<QLineEdit*>(sgReplacements->cellWidget(row, 1));
}

bool TfTEntry::askValues(const std::vector<std::string>& names, std::vector<std::string>& values) {
    ItemHold hold(holds_);
    FormShow(names);
    if (exec() != QDialog::Accepted)
        return false;
    values = values_;
    return true;
}

void TfTEntry::FormShow(const std::vector<std::string>& names) {
    sgReplacements->clearContents();
    sgReplacements->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        auto* name =
            new QTableWidgetItem(QString::fromStdString(names[static_cast<std::size_t>(row)]));
        name->setFlags(Qt::ItemIsEnabled);
        sgReplacements->setItem(row, 0, name);
        auto* value = new QLineEdit(sgReplacements);
        value->setFrame(false);
        sgReplacements->setCellWidget(row, 1, value);
    }
    values_.assign(names.size(), std::string());
    if (!names.empty()) {
        sgReplacements->setCurrentCell(0, 1);
        valueEditor(0)->setFocus();
    }
}

void TfTEntry::bOKClick() {
    for (int row = 0; row < sgReplacements->rowCount(); ++row) {
        if (QLineEdit* e = valueEditor(row))
            values_[static_cast<std::size_t>(row)] = e->text().toStdString();
    }
    accept();
}

bool TfTEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // In help mode the keys belong to help mode's mask.
        const bool helpMode = widget == ContextHelp::instance().mask();
        if (widget && !helpMode && widget->window() == this &&
            (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            bOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace corvanta
