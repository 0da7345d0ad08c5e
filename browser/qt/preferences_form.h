// fPrefer, "Preferences": the four Active List sizes and "Tooltips On", over the core's
// preference conversion. Created once and reused; every opening refills the fields.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "browser/preferences.h"
#include "shell/message_port.h"

namespace corvanta {

inline constexpr int kPreferClientWidth = 368;
inline constexpr int kPreferClientHeight = 243;

class TfPrefer : public QDialog {
    Q_OBJECT
public:
    explicit TfPrefer(QWidget* parent = nullptr);

    // Shows the dialog modally over the settings. OK converts the sizes into them; a bad
    // size shows its box through messages and keeps the dialog open (the sizes before it
    // are stored). After a good OK, written runs (the settings are written and the tooltips
    // switched). True after OK.
    bool execute(Settings& settings, MessagePort& messages, const std::function<void()>& written);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* ebTextSize = nullptr;
    QLineEdit* ebBitmapSize = nullptr;
    QLineEdit* ebMetafileSize = nullptr;
    QLineEdit* ebOtherSize = nullptr;
    QGroupBox* GroupFrame = nullptr;
    QCheckBox* cbToolTips = nullptr;
    QCheckBox* cbKeepClipboard = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* bOK = nullptr;

private:
    void bOKClick();

    Settings* settings_ = nullptr;
    MessagePort* messages_ = nullptr;
    std::function<void()> written_;
};

}  // namespace corvanta
