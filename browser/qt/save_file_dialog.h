// The platform's adapters of the save and viewer commands: the save dialog (QFileDialog with
// the four filters, nothing added to the name typed) and the start of a program by name as a
// detached process.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "browser/item_export.h"

namespace corvanta {

// The filters as the file dialog takes them, in the order of kSaveFilters.
QStringList saveDialogFilters();

class QtSaveDialog : public SaveDialog {
public:
    explicit QtSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> run(int filterIndex) override;

    // Runs with the dialog shown, before the user answers (tests fill it in).
    std::function<void(QWidget& dialog)> whileOpen;

private:
    QPointer<QWidget> parent_;
};

class DetachedProgramStarter : public ProgramStarter {
public:
    bool start(const std::string& program) override;
};

}  // namespace corvanta
