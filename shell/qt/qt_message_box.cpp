#include "shell/qt/qt_message_box.h"

#include <QMessageBox>
#include <QString>

namespace corvanta {
namespace {

QMessageBox::Icon iconOf(MessageType type) {
    switch (type) {
        case MessageType::Information:
            return QMessageBox::Information;
        case MessageType::Warning:
            return QMessageBox::Warning;
        case MessageType::Error:
            return QMessageBox::Critical;
        case MessageType::Confirmation:
            return QMessageBox::Question;
        case MessageType::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Closing a box without a button (Esc, the window's close button) answers as its escape
// button: Cancel where there is one, else No, else Ok.
MessageAnswer answerOf(int button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            break;
    }
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            break;
    }
    return MessageAnswer::Cancel;
}

}  // namespace

MessageAnswer QtMessageBox::show(const std::string& text, MessageType type,
                                 MessageButtons buttons) {
    QMessageBox box(iconOf(type), QStringLiteral("Corvanta"), QString::fromStdString(text),
                    buttonsOf(buttons));
    box.setTextFormat(Qt::PlainText);
    return answerOf(box.exec(), buttons);
}

}  // namespace corvanta
