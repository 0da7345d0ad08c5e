// fInfo, "Clip Item Information": the six facts of one item. Created once and reused.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "browser/item_info.h"

namespace corvanta {

inline constexpr int kInfoClientWidth = 432;
inline constexpr int kInfoClientHeight = 222;

class TfInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfInfo(QWidget* parent = nullptr);

    // Shows the facts modally.
    void execute(const ItemInfoFields& fields);

    QFrame* Bevel1 = nullptr;
    QLabel* lFormat = nullptr;
    QLabel* lCaptured = nullptr;
    QLabel* lProgram = nullptr;
    QLabel* lNickname = nullptr;
    QLabel* lSize = nullptr;
    QLabel* lShortCut = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace corvanta
