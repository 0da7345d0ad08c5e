// The about box "About Corvanta": the product line and what is true of this machine
// (processor, memory available, the Qt and X server versions), with one OK button.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

#include "browser/about_text.h"

namespace corvanta {

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    // Shows the box modally, its facts read afresh; xServer names the X server ("" unknown).
    void execute(const std::string& xServer);
    // The facts of this machine as the box shows them.
    static AboutFacts machineFacts(const std::string& xServer);

    QLabel* ProductName = nullptr;
    QLabel* Facts = nullptr;
    QPushButton* OKButton = nullptr;
};

}  // namespace corvanta
