// fNewCat, the name of a new category or subcategory: a field of at most 64 characters,
// emptied and focused at every opening, under the caption its caller sets. Created once and
// reused.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "browser/category_operations.h"

namespace corvanta {

inline constexpr int kNewCatClientWidth = 390;
inline constexpr int kNewCatClientHeight = 145;

class TfNewCat : public QDialog, public NewCategoryForm {
    Q_OBJECT
public:
    explicit TfNewCat(QWidget* parent = nullptr);

    // Shows the dialog modally with that caption; true when it closed with Ok, the field's
    // text (UTF-8) in name.
    bool execute(const std::string& caption, std::string& name) override;

    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLineEdit* ebNewCatName = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace corvanta
