#include "browser/qt/profile_form.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "browser/qt/dialog_form.h"

namespace corvanta {
namespace {

// The rows of lbFormats: 16 pixels high, the four texts at the header's section edges, in
// the highlight colours for the selected row.
class FormatRowDelegate : public QStyledItemDelegate {
public:
    FormatRowDelegate(TfProfile& form, QObject* parent)
        : QStyledItemDelegate(parent), form_(form) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kProfileNameSection, 16};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        const FormatRowTexts* row = form_.rowTexts(index.row());
        if (!row)
            return;
        const std::pair<int, const std::string*> columns[] = {
            {0, &row->name},
            {kProfileNameSection, &row->mode},
            {kProfileNameSection + kProfileModeSection, &row->limit},
            {kProfileNameSection + kProfileModeSection + kProfileLimitSection, &row->priority},
        };
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            const int left = option.rect.left() + columns[i].first;
            const int right = i + 1 < std::size(columns) ? option.rect.left() + columns[i + 1].first
                                                         : option.rect.right();
            painter->drawText(QRect(left, option.rect.top(), right - left, option.rect.height()),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QString::fromStdString(*columns[i].second));
        }
    }

private:
    TfProfile& form_;
};

void setRadio(QRadioButton* button, bool on) {
    // All three may be off: exclusivity would keep one checked.
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(true);
}

}  // namespace

TfProfile::TfProfile(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fProfile", QString::fromLatin1(kProfileCaption), kProfileClientWidth,
                    kProfileClientHeight, 8);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 357, 317);

    Label1 = new QLabel(QStringLiteral("Application:-"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(20, 12);

    cbAppNames = new QComboBox(this);
    cbAppNames->setObjectName(QStringLiteral("cbAppNames"));
    cbAppNames->setEditable(false);
    cbAppNames->setGeometry(20, 32, 333, 24);
    connect(cbAppNames, &QComboBox::activated, this, [this](int index) {
        if (!dialog_ || dialog_->updating || index < 0)
            return;
        dialog_->cbAppNamesIndex = index;
        dialog_->FillFormatList(cbAppNames->itemText(index).toStdString());
        showRows();
        showOptions();
    });

    FormatHeader = new QHeaderView(Qt::Horizontal, this);
    FormatHeader->setObjectName(QStringLiteral("FormatHeader"));
    auto* headerModel = new QStandardItemModel(0, 4, FormatHeader);
    headerModel->setHorizontalHeaderLabels({QStringLiteral("Format Name"), QStringLiteral("Mode"),
                                            QStringLiteral("Limit (K)"),
                                            QStringLiteral("Priority")});
    FormatHeader->setModel(headerModel);
    FormatHeader->setSectionResizeMode(QHeaderView::Fixed);
    FormatHeader->setStretchLastSection(false);
    FormatHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormatHeader->resizeSection(0, kProfileNameSection);
    FormatHeader->resizeSection(1, kProfileModeSection);
    FormatHeader->resizeSection(2, kProfileLimitSection);
    FormatHeader->resizeSection(3, kProfilePrioritySection);
    FormatHeader->setGeometry(20, 64, 333, 21);

    lbFormats = new QListWidget(this);
    lbFormats->setObjectName(QStringLiteral("lbFormats"));
    lbFormats->setGeometry(20, 84, 333, 133);
    lbFormats->setUniformItemSizes(true);
    lbFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    lbFormats->setItemDelegate(new FormatRowDelegate(*this, lbFormats));
    connect(lbFormats, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!dialog_ || dialog_->updating)
            return;
        dialog_->lbFormatsClick(row);
        showOptions();
    });

    GroupBox1 = new QGroupBox(QStringLiteral(" Auto Capture Limit "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 224, 333, 45);
    ebLimit = new QLineEdit(GroupBox1);
    ebLimit->setObjectName(QStringLiteral("ebLimit"));
    ebLimit->setGeometry(8, 16, 121, 20);
    connect(ebLimit, &QLineEdit::textChanged, this, [this] { OptionChange(); });
    Label2 = new QLabel(QStringLiteral("Kilobytes"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(136, 20);

    CaptureGroup = new QGroupBox(QStringLiteral(" Capture "), this);
    CaptureGroup->setObjectName(QStringLiteral("CaptureGroup"));
    CaptureGroup->setGeometry(20, 280, 333, 37);
    const std::tuple<QRadioButton**, const char*, const char*, int> radios[] = {
        {&rbAuto, "rbAuto", "Auto", 12},
        {&rbManual, "rbManual", "Manual", 68},
        {&rbNever, "rbNever", "Never", 140},
    };
    for (const auto& [button, name, caption, left] : radios) {
        *button = new QRadioButton(QString::fromLatin1(caption), CaptureGroup);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->move(left, 16);
        connect(*button, &QRadioButton::clicked, this, [this] { OptionChange(); });
    }

    cbPriority = new QCheckBox(QStringLiteral("Priority Format?"), this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    cbPriority->setGeometry(236, 296, 113, 17);
    connect(cbPriority, &QCheckBox::clicked, this, [this] { OptionChange(); });
    // The check box lies over the group's frame: it is drawn above it.
    cbPriority->raise();

    bbContextHelp = contextHelpButton(this, "bbContextHelp", 184, 340);

    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setGeometry(220, 340, 69, 25);
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, [this] {
        if (dialog_)
            dialog_->bbOKClick();
        accept();
    });

    bbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setGeometry(300, 340, 65, 25);
    bbCancel->setAutoDefault(false);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfProfile::execute(ProfileDialog& dialog, const std::string& sourceProgram,
                        const std::vector<FormatEntry>& clipboard) {
    dialog_ = &dialog;
    dialog.open();
    dialog.FormShow(sourceProgram, clipboard);
    showLists();
    centreOnScreen(*this);
    const bool ok = exec() == QDialog::Accepted;
    if (!ok)
        dialog.cancel();
    dialog_ = nullptr;
    lbFormats->clear();
    return ok;
}

const FormatRowTexts* TfProfile::rowTexts(int row) const {
    if (!dialog_ || row < 0 || row >= static_cast<int>(dialog_->lbFormats.size()))
        return nullptr;
    return &dialog_->lbFormats[static_cast<std::size_t>(row)];
}

void TfProfile::showLists() {
    dialog_->updating = true;
    cbAppNames->clear();
    for (const std::string& name : dialog_->cbAppNames)
        cbAppNames->addItem(QString::fromStdString(name));
    cbAppNames->setCurrentIndex(dialog_->cbAppNamesIndex);
    dialog_->updating = false;
    showRows();
    showOptions();
}

void TfProfile::showRows() {
    dialog_->updating = true;
    lbFormats->clear();
    for (const FormatRowTexts& row : dialog_->lbFormats)
        lbFormats->addItem(QString::fromStdString(row.name));
    lbFormats->setCurrentRow(dialog_->lbFormatsIndex);
    dialog_->updating = false;
}

void TfProfile::showOptions() {
    const FormatOptionControls& o = dialog_->options;
    dialog_->updating = true;
    for (QWidget* w :
         std::initializer_list<QWidget*>{rbAuto, rbManual, rbNever, ebLimit, cbPriority})
        w->setEnabled(o.enabled);
    setRadio(rbAuto, o.rbAuto);
    setRadio(rbManual, o.rbManual);
    setRadio(rbNever, o.rbNever);
    ebLimit->setText(QString::fromStdString(o.ebLimit));
    cbPriority->setChecked(o.cbPriority);
    dialog_->updating = false;
}

void TfProfile::OptionChange() {
    if (!dialog_ || dialog_->updating)
        return;
    dialog_->OptionChange({true, rbAuto->isChecked(), rbManual->isChecked(), rbNever->isChecked(),
                           ebLimit->text().toStdString(), cbPriority->isChecked()});
    lbFormats->viewport()->update();
}

}  // namespace corvanta
