/*
 * Gives dialogs a common font, frame and help button, and places windows on the screen. Each
 * function stands alone, but a window needs its final size before it is centred.
 */
#include "browser/qt/dialog_form.h"

#include <QGuiApplication>
#include <QScreen>

#include "help/qt/context_help.h"

namespace corvanta {

QFont designedDialogFont(int pointSize) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

void makeFixedDialog(QDialog& dialog, const char* objectName, const QString& caption, int width,
                     int height, int pointSize) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(caption);
    dialog.setFont(designedDialogFont(pointSize));
    // Changing the window flags hides a widget that is already showing, so this belongs before the
    // dialog is shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(width, height);
    // A group's caption sits on its frame's top line, as the designed layouts place their
    // controls.
    dialog.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 1px; }"));
}

void centreOnScreen(QWidget& window) {
    // On a 1920 by 1080 screen at the origin, a 400 by 300 window goes to 959 - 199 = 760 and 539
    // - 149 = 390. Without a screen the window stays where it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        window.move(s->geometry().center() - window.rect().center());
}

QToolButton* contextHelpButton(QWidget* parent, const char* objectName, int left, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QStringLiteral("?"));
    button->setGeometry(left, top, 25, 25);
    // Clicking the button leaves the keyboard focus on the control that had it.
    button->setFocusPolicy(Qt::NoFocus);
    connectHelpButton(*button);
    return button;
}

}  // namespace corvanta
