// What the browser's dialogs share: the designed font, a fixed-size dialog frame, centring
// on the screen and the small help button.
#pragma once

#include <QDialog>
#include <QFont>
#include <QToolButton>

namespace corvanta {

// "MS Sans Serif" (a sans-serif face where it is missing) at the given size.
QFont designedDialogFont(int pointSize);
// A dialog border of that client size: no resizing, no minimise or maximise box.
void makeFixedDialog(QDialog& dialog, const char* objectName, const QString& caption, int width,
                     int height, int pointSize);
// Centres the window on the primary screen.
void centreOnScreen(QWidget& window);
// The 25 by 25 help button at its place; a click starts context help on the dialog.
QToolButton* contextHelpButton(QWidget* parent, const char* objectName, int left, int top);

}  // namespace corvanta
