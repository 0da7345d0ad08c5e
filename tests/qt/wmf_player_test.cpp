// Metafiles drawn into images on the offscreen platform: a few pixels show where each kind of
// record lands, in which colour, and that a damaged metafile draws nothing.
#include "platform/qt/wmf_player.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fakes/metafile_bytes.h"

namespace corvanta {
namespace {

using testing::concat;
using testing::record;
using testing::rectangle;
using testing::selectObject;
using testing::solidBrush;
using testing::words;

// Placeable header with the box 0,0 .. 1000,1000 at 1440 per inch, the standard header
// (four objects), the records and the end-of-file record. Drawn into 100 x 100 pixels, ten
// logical units make one pixel.
Bytes metafile(std::initializer_list<Bytes> records) {
    const Bytes placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
                             0x03, 0xE8, 0x03, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    return concat(
        {placeable, words({2, 9, 0x0300, 0, 0, 4, 0, 0, 0}), concat(records), words({3, 0, 0})});
}

Bytes nullPen() {
    return record(0x02FA, {5, 0, 0, 0, 0});
}

// A 2 x 2 DIB, 24 bits, bottom-up: top row red, white; bottom row blue, green.
const Bytes kDib2x2 = concat({
    Bytes{0x28, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0}, Bytes(24, 0),
    Bytes{0xFF, 0, 0, 0, 0xFF, 0, 0, 0},        // bottom row: blue, green, padding
    Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},  // top row: red, white, padding
});

QImage whiteImage(int width = 100, int height = 100) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage drawn(const Bytes& wmf, QRectF target = QRectF(0, 0, 100, 100)) {
    QImage image = whiteImage();
    QPainter painter(&image);
    EXPECT_TRUE(drawMetafile(painter, target, wmf));
    painter.end();
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

int inkIn(const QImage& image, const QRect& area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++ink;
    return ink;
}

struct Probe {
    int x, y;
    QColor color;
};

void expectPixels(const QImage& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(at(image, p.x, p.y), p.color) << "at " << p.x << "," << p.y;
}

TEST(WmfPlayer, RedRectangleFillsItsInsideOnly) {
    const QImage image =
        drawn(metafile({solidBrush(255, 0, 0), selectObject(0), rectangle(200, 200, 800, 600)}));
    // The black pen outlines the rectangle 20 .. 80 by 20 .. 60.
    expectPixels(image, {{50, 40, Qt::red},
                         {21, 21, Qt::red},
                         {78, 58, Qt::red},
                         {10, 10, Qt::white},
                         {90, 50, Qt::white},
                         {50, 70, Qt::white},
                         {20, 40, Qt::black}});
}

TEST(WmfPlayer, LineUsesTheDefaultBlackPen) {
    // MoveTo 100,505 and LineTo 900,505: a one-pixel line along row 50.
    const QImage image = drawn(metafile({record(0x0214, {505, 100}), record(0x0213, {505, 900})}));
    expectPixels(
        image, {{50, 50, Qt::black}, {50, 48, Qt::white}, {50, 52, Qt::white}, {5, 50, Qt::white}});
}

TEST(WmfPlayer, ShapesAreFilledWithTheirBrush) {
    struct Case {
        std::string name;
        Bytes shape;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"polygon: a triangle with its point down",
         record(0x0324, {3, 100, 100, 900, 100, 500, 900}),
         {{50, 20, Qt::green}, {50, 80, Qt::green}, {15, 80, Qt::white}, {85, 80, Qt::white}}},
        {"ellipse",
         record(0x0418, {900, 900, 100, 100}),
         {{50, 50, Qt::green}, {12, 12, Qt::white}, {88, 88, Qt::white}}},
        {"pie from 3 o'clock to 12 o'clock is the top right quarter",
         record(0x081A, {100, 500, 500, 900, 900, 900, 100, 100}),
         {{65, 35, Qt::green}, {35, 35, Qt::white}, {65, 65, Qt::white}, {35, 65, Qt::white}}},
        {"pie with the same start and end is the whole ellipse",
         record(0x081A, {500, 900, 500, 900, 900, 900, 100, 100}),
         {{35, 65, Qt::green}, {65, 35, Qt::green}}},
        {"poly-polygon: a square with a square hole",
         record(0x0538, {2, 4, 4, 100, 100, 900, 100, 900, 900, 100, 900,  // outer
                         400, 400, 600, 400, 600, 600, 400, 600}),         // hole
         {{20, 20, Qt::green}, {50, 50, Qt::white}}},
        {"pattern blit fills with the brush",
         record(0x061D, {0x0021, 0x00F0, 200, 300, 100, 100}),
         {{20, 20, Qt::green}, {38, 28, Qt::green}, {45, 20, Qt::white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPixels(drawn(metafile({solidBrush(0, 255, 0), selectObject(0), nullPen(),
                                     selectObject(1), c.shape})),
                     c.probes);
    }
}

TEST(WmfPlayer, DibPixelsAreStretchedIntoTheDestination) {
    // StretchDIB: rop SRCCOPY, colour usage, source height, width, y, x, destination
    // height, width, y, x, then the DIB.
    auto stretch = [](int height) {
        return record(
            0x0F43,
            concat({words({0x0020, 0x00CC, 0, 2, 2, 0, 0, height, 1000, height < 0 ? 1000 : 0, 0}),
                    kDib2x2}));
    };
    expectPixels(drawn(metafile({stretch(1000)})),
                 {{25, 25, Qt::red}, {75, 25, Qt::white}, {25, 75, Qt::blue}, {75, 75, Qt::green}});
    // A negative height turns the image upside down.
    expectPixels(drawn(metafile({stretch(-1000)})),
                 {{25, 25, Qt::blue}, {75, 25, Qt::green}, {25, 75, Qt::red}, {75, 75, Qt::white}});
}

TEST(WmfPlayer, WindowRecordsMapOntoTheTarget) {
    // Window origin 0,100 and extent 10,-100: y grows upwards; the rectangle 0,0 .. 5,50 is
    // the bottom left quarter of the target 100,0 .. 200,100.
    QImage image = whiteImage(200, 100);
    QPainter painter(&image);
    ASSERT_TRUE(drawMetafile(
        painter, QRectF(100, 0, 100, 100),
        metafile({record(0x020B, {100, 0}), record(0x020C, {-100, 10}), solidBrush(0, 0, 255),
                  selectObject(0), nullPen(), selectObject(1), rectangle(0, 0, 5, 50),
                  // beyond the window: cut at the target
                  rectangle(-10, 0, -1, 100)})));
    painter.end();
    expectPixels(
        image,
        {{125, 75, Qt::blue}, {125, 25, Qt::white}, {175, 75, Qt::white}, {50, 50, Qt::white}});
}

TEST(WmfPlayer, ClipRectanglesCutTheDrawing) {
    const QImage image = drawn(metafile({
        solidBrush(255, 0, 0),
        selectObject(0),
        nullPen(),
        selectObject(1),
        record(0x0416, {800, 800, 200, 200}),  // IntersectClipRect 200,200 .. 800,800
        record(0x0415, {600, 600, 400, 400}),  // ExcludeClipRect 400,400 .. 600,600
        rectangle(0, 0, 1000, 1000),
    }));
    expectPixels(
        image, {{30, 30, Qt::red}, {10, 10, Qt::white}, {90, 50, Qt::white}, {50, 50, Qt::white}});
}

TEST(WmfPlayer, DamagedMetafileDrawsNothing) {
    Bytes damaged = metafile({solidBrush(255, 0, 0), selectObject(0), rectangle(0, 0, 1000, 1000)});
    damaged.resize(damaged.size() - 10);  // the rectangle runs past the end
    QImage image = whiteImage();
    QPainter painter(&image);
    EXPECT_FALSE(drawMetafile(painter, QRectF(0, 0, 100, 100), damaged));
    EXPECT_FALSE(drawMetafile(painter, QRectF(0, 0, 100, 100), Bytes{1, 2, 3}));
    painter.end();
    EXPECT_EQ(inkIn(image, image.rect()), 0);
}

TEST(WmfPlayer, SizeInPixelsAt96PerInch) {
    // Placeable box 0,0 .. 1000,1000 at 1440 per inch.
    EXPECT_EQ(metafileSize(metafile({})), QSizeF(1000 * 96 / 1440.0, 1000 * 96 / 1440.0));
    // Bare: the first window extent in twips, or 1000 x 1000 pixels.
    const Bytes header = words({1, 9, 0x0300, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(metafileSize(concat({header, record(0x020C, {720, 2880})})), QSizeF(192, 48));
    EXPECT_EQ(metafileSize(header), QSizeF(1000, 1000));
    EXPECT_FALSE(metafileSize(Bytes{1, 2, 3}).isValid());
}

// Fonts need a QGuiApplication; it is made once, on the offscreen platform, and lives until
// the program ends.
bool guiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance())
        return false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qt_adapter_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);  // ends with the program
    return true;
}

TEST(WmfPlayer, TextIsDrawnAtItsPointInItsColour) {
    ASSERT_TRUE(guiApplication());
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no fonts installed";
    // A font 300 units (30 pixels) high, blue text, transparent background, TextOut "Hi" with
    // its top left corner at 200,200.
    Bytes font = words({-300, 0, 0, 0, 400});
    font.insert(font.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'S', 'a', 'n', 's', 0, 0});
    const QImage image = drawn(metafile({
        record(0x02FB, font),
        selectObject(0),
        record(0x0209, {0, 0xFF}),
        record(0x0102, {1}),
        record(0x0521, concat({words({2}), Bytes{'H', 'i'}, words({200, 200})})),
    }));
    EXPECT_GT(inkIn(image, QRect(20, 20, 40, 30)), 20);
    EXPECT_EQ(inkIn(image, QRect(0, 0, 100, 18)), 0);
    EXPECT_EQ(inkIn(image, QRect(0, 55, 100, 45)), 0);
    EXPECT_EQ(inkIn(image, QRect(0, 0, 18, 100)), 0);
    // The ink is the text colour (edges may be smoothed).
    bool blue = false;
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 60; ++x)
            blue = blue || at(image, x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

TEST(WmfPlayer, OpaqueExtTextOutFillsItsRectangle) {
    // An empty ExtTextOut with ETO_OPAQUE: the rectangle 100,100 .. 500,300 in the
    // background colour, yellow; drawn without fonts too.
    const QImage image = drawn(metafile({
        record(0x0201, {0xFFFF, 0x0000}),
        record(0x0A32, {0, 0, 0, 0x0002, 100, 100, 500, 300}),
    }));
    expectPixels(image, {{30, 20, Qt::yellow}, {60, 20, Qt::white}, {30, 40, Qt::white}});
}

}  // namespace
}  // namespace corvanta
