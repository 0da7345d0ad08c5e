#include "shell/qt/tray_icon.h"

#include <QImage>
#include <QPixmap>

#include <exception>
#include <stdexcept>
#include <utility>

#include "data/qt/icon_pixels.h"
#include "shell/tray_status.h"

namespace corvanta {

QIcon corvantaIcon() {
    QIcon icon;
    for (const IconPixels& p : corvantaIconPixels()) {
        // Images over the program's read-only pixels, kept as they are: no scan for opaque
        // pixels, no conversion to another format.
        const QImage image(reinterpret_cast<const uchar*>(p.pixels), p.size, p.size,
                           p.size * static_cast<int>(sizeof *p.pixels), QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoOpaqueDetection | Qt::NoFormatConversion));
    }
    return icon;
}

TrayIcon::TrayIcon(const QIcon& icon, Actions actions, Autostart& autostart, MessagePort& messages)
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

    icon_.setIcon(icon);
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
