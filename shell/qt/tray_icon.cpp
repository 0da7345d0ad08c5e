#include "shell/qt/tray_icon.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "shell/tray_status.h"

namespace corvanta {

QIcon corvantaIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/corvanta.png").arg(size), QSize(size, size));
    return icon;
}

TrayIcon::TrayIcon(Actions actions, Autostart& autostart, MessagePort& messages)
    : actions_(std::move(actions)), autostart_(autostart), messages_(messages) {
    menu_.setObjectName(QStringLiteral("TrayMenu"));
    QAction* show = menu_.addAction(QString::fromUtf8(kTrayShowText));
    QObject::connect(show, &QAction::triggered, this, [this] { actions_.show(); });
    QAction* capture = menu_.addAction(QString::fromUtf8(kTrayCaptureText));
    QObject::connect(capture, &QAction::triggered, this, [this] { actions_.capture(); });
    menu_.addSeparator();
    startAtLogin_ = menu_.addAction(QString::fromUtf8(kTrayStartAtLoginText));
    startAtLogin_->setCheckable(true);
    QObject::connect(startAtLogin_, &QAction::triggered, this,
                     [this](bool checked) { setStartAtLogin(checked); });
    menu_.addSeparator();
    QAction* exit = menu_.addAction(QString::fromUtf8(kTrayExitText));
    QObject::connect(exit, &QAction::triggered, this, [this] { actions_.exit(); });
    // The state is the autostart file's, read each time the menu opens: the user may have
    // changed the file meanwhile.
    QObject::connect(&menu_, &QMenu::aboutToShow, this,
                     [this] { startAtLogin_->setChecked(autostart_.enabled()); });

    icon_.setIcon(corvantaIcon());
    icon_.setContextMenu(&menu_);
    QObject::connect(&icon_, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             actions_.show();
                     });
    refresh();
    // Shown also without a tray: the toolkit embeds the icon when a tray comes.
    icon_.show();
}

void TrayIcon::refresh() {
    const std::size_t count = actions_.clipCount();
    if (count != shownCount_) {
        shownCount_ = count;
        icon_.setToolTip(QString::fromStdString(trayToolTip(count)));
    }
}

void TrayIcon::setStartAtLogin(bool on) {
    try {
        autostart_.setEnabled(on);
    } catch (const FileError& e) {
        messages_.show(describe(e), MessageType::Error, MessageButtons::Ok);
    } catch (const std::exception& e) {
        messages_.show(e.what(), MessageType::Error, MessageButtons::Ok);
    }
    startAtLogin_->setChecked(autostart_.enabled());
}

}  // namespace corvanta
