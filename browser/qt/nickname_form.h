// fNickname, the dialog "Nickname and Keyboard ShortCut": a nickname field and the drop-down
// of offered Ctrl+Shift+letter shortcuts over the core's NicknameDialog. Created once and
// reused; every opening refills it from the dialog's fields.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "browser/nickname.h"

namespace corvanta {

inline constexpr int kNicknameClientWidth = 390;
inline constexpr int kNicknameClientHeight = 182;

class TfNickname : public QDialog, public NicknameForm {
public:
    explicit TfNickname(QWidget* parent = nullptr);

    // Shows the dialog modally for the dialog's item; true when it closed with Ok.
    bool execute(NicknameDialog& dialog) override;

    QLabel* Label1 = nullptr;
    QLineEdit* ebNickname = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* kbCombo = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void FormShow();
    void bOKClick();

    NicknameDialog* dialog_ = nullptr;
};

}  // namespace corvanta
