// fProfile, "Application Profile": the program drop-down, the owner-drawn format list under
// its header and the option controls of the selected format, over the core's ProfileDialog.
// Created once and reused; every opening rebuilds its lists from the profile list.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "browser/profile_dialog.h"

namespace corvanta {

inline constexpr int kProfileClientWidth = 375;
inline constexpr int kProfileClientHeight = 369;
// The header's sections: where each column of a format row starts.
inline constexpr int kProfileNameSection = 166;
inline constexpr int kProfileModeSection = 53;
inline constexpr int kProfileLimitSection = 58;
inline constexpr int kProfilePrioritySection = 39;

class TfProfile : public QDialog {
    Q_OBJECT
public:
    explicit TfProfile(QWidget* parent = nullptr);

    // Shows the dialog modally over the dialog's state, after its FormShow; true after OK.
    // Anything but OK (Cancel, the close button, a loss of activation) restores the list.
    bool execute(ProfileDialog& dialog, const std::string& sourceProgram,
                 const std::vector<FormatEntry>& clipboard);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbAppNames = nullptr;
    QHeaderView* FormatHeader = nullptr;
    QListWidget* lbFormats = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* ebLimit = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* CaptureGroup = nullptr;
    QRadioButton* rbAuto = nullptr;
    QRadioButton* rbManual = nullptr;
    QRadioButton* rbNever = nullptr;
    QCheckBox* cbPriority = nullptr;
    QToolButton* bbContextHelp = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

    // The texts of a row as drawn (for the form tests).
    const FormatRowTexts* rowTexts(int row) const;

private:
    void showLists();
    void showRows();
    void showOptions();
    void OptionChange();

    ProfileDialog* dialog_ = nullptr;
};

}  // namespace corvanta
