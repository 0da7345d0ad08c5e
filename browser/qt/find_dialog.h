// The main window's find dialog: the text to find (at most 255 characters), match case and
// whole word; the search always runs downwards, so no direction is offered. Modeless and
// reused: it stays open until its Find Next button or Cancel (or a loss of activation)
// closes it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

#include "store/search_options.h"

namespace corvanta {

inline constexpr const char* kFindDialogCaption = "Find";

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    // Shows the dialog (raised when already open) with its last text selected.
    void execute();
    // The find button: the dialog has closed; the text (UTF-8) and the options.
    std::function<void(const std::string& text, const SearchOptions& options)> onFind;

    QLabel* FindLabel = nullptr;
    QLineEdit* FindText = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    QPushButton* FindButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void FindDialogFind();
};

}  // namespace corvanta
