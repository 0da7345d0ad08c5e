// fTemplate, "Add Template Item at Cursor": the name of a template field to insert, one of
// the built-in names from the list or a name of the user's own.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include <optional>
#include <string>

#include "shell/message_port.h"

namespace corvanta {

inline constexpr int kTemplateClientWidth = 390;
inline constexpr int kTemplateClientHeight = 150;

class TfTemplate : public QDialog {
public:
    explicit TfTemplate(MessagePort& messages, QWidget* parent = nullptr);

    // Shows the dialog modally; the name typed or chosen when it closed with OK.
    std::optional<std::string> execute();

    QGroupBox* EPBorder1 = nullptr;
    QComboBox* cbItem = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // context help: present, not yet offered
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    void bOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    MessagePort& messages_;
};

}  // namespace corvanta
