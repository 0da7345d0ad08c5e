// The application's style with its standard icons made on first use. Qt's styles read their
// standard icons from PNG files through QImageReader, which loads every image-format plugin of
// the system to ask whether it reads PNG (and libQt6Svg, libjpeg with them); the menu bar's
// overflow button asks for its icon when the main window is built, long before it is ever
// drawn. Here such an icon is an engine that asks the base style for the real icon the first
// time the icon is drawn, measured or looked at, and answers from it from then on.
#pragma once

#include <QProxyStyle>

namespace corvanta {

class DeferredIconStyle : public QProxyStyle {
public:
    // Takes ownership of base, as QProxyStyle does.
    explicit DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Sets the application style to the current one under a DeferredIconStyle. Call right after
// the QApplication is made; a style that cannot be made again by its name is left as it is.
void deferStandardIcons();

}  // namespace corvanta
