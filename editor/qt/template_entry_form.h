// fTEntry, "Template Processing": the values of a pasted text's own template fields, one
// row per name. It stays on top of every window while the paste waits for it.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <string>
#include <vector>

#include "editor/templates.h"
#include "shell/shell_state.h"

namespace corvanta {

inline constexpr int kTemplateEntryWidth = 607;
inline constexpr int kTemplateEntryHeight = 439;

class TfTEntry : public QDialog, public TemplateEntryPort {
public:
    // holds: the paste's item is held while the dialog is open.
    explicit TfTEntry(ItemHolds& holds, QWidget* parent = nullptr);
    ~TfTEntry() override;

    // Shows the dialog modally with one row per name; on OK values holds what was typed.
    bool askValues(const std::vector<std::string>& names,
                   std::vector<std::string>& values) override;

    // The value field of a row (the grid's editable column).
    QLineEdit* valueEditor(int row) const;

    QGroupBox* EPBorder1 = nullptr;
    QTableWidget* sgReplacements = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // context help: present, not yet offered
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    void bOKClick();

protected:
    // Key preview: Enter anywhere in the dialog confirms it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow(const std::vector<std::string>& names);

    ItemHolds& holds_;
    std::vector<std::string> values_;
};

}  // namespace corvanta
