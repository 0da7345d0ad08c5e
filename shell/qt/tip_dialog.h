// The tip-of-the-day dialog: caption "Corvanta", the title "Did you know?", one tip at a
// time with "Next Tip", the check box "Show Tips at Startup" and OK.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <cstddef>

namespace corvanta {

class TipDialog : public QDialog {
public:
    explicit TipDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with the check box set as given; the check box's state when
    // it closes. The first opening shows the first tip; each later opening goes on with the
    // tip after the last one shown.
    bool execute(bool showAtStartup);

private:
    void showTip(std::size_t index);

    QLabel* title_;
    QLabel* tip_;
    QCheckBox* showAtStartup_;
    QPushButton* nextTip_;
    QPushButton* ok_;
    std::size_t current_ = 0;
    bool opened_ = false;
};

}  // namespace corvanta
