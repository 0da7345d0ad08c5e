// The program's icon over the pixels built into it: every size of the installed PNGs, pixel
// for pixel, and its pixmaps showing those pixels where they are, without a copy or a decoder.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/qt/icon_pixels.h"
#include "shell/qt/tray_icon.h"

namespace corvanta {
namespace {

QImage installedPng(int size) {
    return QImage(QString::fromStdString(std::string(CORVANTA_ICON_DIR) + "/" +
                                         std::to_string(size) + "/corvanta.png"))
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(CorvantaIcon, CarriesEveryInstalledSizePixelForPixel) {
    const QIcon icon = corvantaIcon();
    std::vector<int> sizes;
    for (const QSize& s : icon.availableSizes()) {
        EXPECT_EQ(s.width(), s.height());
        sizes.push_back(s.width());
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    for (int size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const QImage png = installedPng(size);
        ASSERT_EQ(png.size(), QSize(size, size));
        const QImage shown =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(size, size));
        EXPECT_TRUE(shown == png);
    }
}

TEST(CorvantaIcon, PixmapsShowTheBuiltInPixelsWithoutACopy) {
    const QIcon icon = corvantaIcon();
    for (const IconPixels& p : corvantaIconPixels()) {
        SCOPED_TRACE("size " + std::to_string(p.size));
        const QImage image = icon.pixmap(QSize(p.size, p.size)).toImage();
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(reinterpret_cast<const void*>(image.constBits()),
                  reinterpret_cast<const void*>(p.pixels));
    }
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    // The icon needs the toolkit's pixmaps, which need an application; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
