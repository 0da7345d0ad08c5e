// The icon in the desktop's system tray, shown while a tray exists (also one that starts
// after Corvanta: the toolkit watches for the tray, no timer looks) and absent otherwise. A click
// calls the window up as Ctrl+0 does; its menu shows the window, captures the clipboard, turns
// "Start at Login" on or off and ends the program. The tooltip says how many clips are stored.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <cstddef>
#include <functional>

#include "shell/autostart.h"
#include "shell/message_port.h"

namespace corvanta {

// Corvanta's icon in every size the program carries, over the pixels built into the program
// (no copy, no decoder). Made once: the window icon and the tray share it.
QIcon corvantaIcon();

class TrayIcon : public QObject {
public:
    struct Actions {
        std::function<void()> show;     // as Ctrl+0
        std::function<void()> capture;  // the manual capture
        std::function<void()> exit;     // the end of the session, as at SIGTERM
        std::function<std::size_t()> clipCount;
    };

    // Boxes (a failed "Start at Login") go through messages.
    TrayIcon(const QIcon& icon, Actions actions, Autostart& autostart, MessagePort& messages);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The store changed: the tooltip's count follows.
    void clipsChanged() { refresh(); }

private:
    // Brings the tooltip up to date.
    void refresh();
    void setStartAtLogin(bool on);

    Actions actions_;
    Autostart& autostart_;
    MessagePort& messages_;
    QMenu menu_;
    QAction* startAtLogin_ = nullptr;
    QSystemTrayIcon icon_;
    std::size_t shownCount_ = static_cast<std::size_t>(-1);
};

}  // namespace corvanta
