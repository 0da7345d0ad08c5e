// fPlugIn, "Install Plug-In Viewer": Locate picks a viewer library with the file dialog and
// shows the clipboard format and the program it reports; Install enters it in the settings
// file; Finished closes. Several viewers can be installed in one opening. Created once and
// reused; every opening empties the fields.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

#include "browser/plugin_install.h"

namespace corvanta {

inline constexpr int kPlugInClientWidth = 454;
inline constexpr int kPlugInClientHeight = 338;

class TfPlugIn : public QDialog {
    Q_OBJECT
public:
    explicit TfPlugIn(QWidget* parent = nullptr);

    // Shows the dialog modally over the installer until Finished (or a close).
    void execute(PlugInInstaller& installer);

    // Runs with the file dialog of Locate shown, before the user answers (tests fill it in).
    std::function<void(QFileDialog& dialog)> whileLocating;

    QTextEdit* Memo1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EbDllName = nullptr;
    QLineEdit* ebFormatName = nullptr;
    QLineEdit* EbProgname = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* bLocate = nullptr;
    QPushButton* bInstall = nullptr;
    QPushButton* bFinished = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Closed while Locate's file dialog is open (a loss of activation closes the dialog):
    // the file dialog goes with it and nothing is located.
    void hideEvent(QHideEvent* event) override;

private:
    void bLocateClick();
    void bInstallClick();
    void showFields();

    PlugInInstaller* installer_ = nullptr;
    QPointer<QFileDialog> locating_;
};

}  // namespace corvanta
