// The editor's modeless find and find-and-replace dialogs: the find text (up to 255
// characters), the direction (down preselected), Match case and Whole word; the replace
// dialog adds the replacement and the commands Replace and Replace All.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <string>

#include "editor/replace.h"
#include "store/search_options.h"

namespace corvanta {

class TFindDialog : public QDialog {
public:
    // withReplace: the replace dialog, else the find dialog.
    TFindDialog(bool withReplace, QWidget* parent);

    std::string findText() const { return FindText->text().toStdString(); }
    std::string replaceText() const;
    SearchOptions options() const;

    // "Find Next" in either dialog.
    std::function<void()> onFind;
    // "Replace" and "Replace All" in the replace dialog.
    std::function<void(ReplaceCommand)> onReplace;

    QLineEdit* FindText = nullptr;
    QLineEdit* ReplaceText = nullptr;  // the replace dialog only
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QPushButton* FindNext = nullptr;
    QPushButton* Replace = nullptr;     // the replace dialog only
    QPushButton* ReplaceAll = nullptr;  // the replace dialog only
    QPushButton* Cancel = nullptr;
};

}  // namespace corvanta
