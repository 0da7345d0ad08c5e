// The deferred standard icons: the main window's menu bar is built without loading an image
// plugin, and an icon, once drawn, is the base style's own, pixel for pixel. Each test runs in
// a process of its own (CTest runs the cases one by one), so the plugins a case finds mapped
// were loaded by that case.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "shell/qt/deferred_icon_style.h"

namespace corvanta {
namespace {

bool imagePluginMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    }
    return false;
}

class DeferredIconStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "deferred_icon_style_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc, argv);
        styleBefore_ = QApplication::style()->name();
        deferStandardIcons();
    }
    std::unique_ptr<QApplication> app_;
    QString styleBefore_;  // the style the toolkit chose, before the proxy
};

TEST_F(DeferredIconStyleTest, TheApplicationStyleIsTheSameStyleUnderTheProxy) {
    auto* style = dynamic_cast<DeferredIconStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), styleBefore_);
}

TEST_F(DeferredIconStyleTest, AMainWindowWithAMenuBarLoadsNoImagePlugin) {
    ASSERT_FALSE(imagePluginMapped());
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(imagePluginMapped());
}

class DeferredIconPixels : public DeferredIconStyleTest,
                           public ::testing::WithParamInterface<QStyle::StandardPixmap> {};

TEST_P(DeferredIconPixels, AnIconDrawnIsTheBaseStylesOwn) {
    auto* style = dynamic_cast<DeferredIconStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const QIcon deferred = style->standardIcon(GetParam());
    const QIcon real = style->baseStyle()->standardIcon(GetParam());
    ASSERT_FALSE(real.isNull());
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(deferred.availableSizes(), real.availableSizes());
    for (int size : {16, 24, 32}) {
        const QImage a = deferred.pixmap(size, size).toImage();
        const QImage b = real.pixmap(size, size).toImage();
        EXPECT_EQ(a, b) << "at " << size << " px";
    }
    // A copy of the icon made before its first use draws the same.
    const QIcon copy = style->standardIcon(GetParam());
    EXPECT_EQ(QIcon(copy).pixmap(16, 16).toImage(), real.pixmap(16, 16).toImage());
}

INSTANTIATE_TEST_SUITE_P(StandardIcons, DeferredIconPixels,
                         ::testing::Values(QStyle::SP_ToolBarHorizontalExtensionButton,
                                           QStyle::SP_ToolBarVerticalExtensionButton,
                                           QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton),
                         [](const ::testing::TestParamInfo<QStyle::StandardPixmap>& info) {
                             switch (info.param) {
                                 case QStyle::SP_ToolBarHorizontalExtensionButton:
                                     return std::string("ToolBarHorizontalExtension");
                                 case QStyle::SP_ToolBarVerticalExtensionButton:
                                     return std::string("ToolBarVerticalExtension");
                                 case QStyle::SP_MessageBoxWarning:
                                     return std::string("MessageBoxWarning");
                                 default:
                                     return std::string("DialogOkButton");
                             }
                         });

}  // namespace
}  // namespace corvanta
