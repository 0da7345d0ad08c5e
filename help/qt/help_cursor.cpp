#include "help/qt/help_cursor.h"

#include <QBitmap>
#include <QImage>

namespace corvanta {
namespace {

// X black, . white, anything else clear. Every clear pixel next to a black one turns white,
// so that the cursor shows on dark and light backgrounds alike.
constexpr const char* kShape[32] = {
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "       X                        ",  // the tip: the hot spot
    "       XX                       ",  //
    "       X.X          XXXXX       ",  //
    "       X..X        XXX XXX      ",  //
    "       X...X       XX   XX      ",  //
    "       X....X      XX   XX      ",  //
    "       X.....X          XX      ",  //
    "       X......X        XX       ",  //
    "       X.......X      XX        ",  //
    "       X........X    XX         ",  //
    "       X.........X   XX         ",  //
    "       X......XXXXX  XX         ",  //
    "       X...X..X                 ",  //
    "       X..XX..X      XX         ",  //
    "       X.X  X..X     XX         ",  //
    "       XX   X..X                ",  //
    "       X     X..X               ",  //
    "             X..X               ",  //
    "              XX                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
    "                                ",  //
};

char at(int x, int y) {
    if (x < 0 || y < 0 || x >= 32 || y >= 32)
        return ' ';
    return kShape[y][x];
}

}  // namespace

QCursor helpCursor() {
    // A cursor's bitmap: 1 is black; its mask: 1 is drawn.
    QImage bits(32, 32, QImage::Format_Mono);
    QImage mask(32, 32, QImage::Format_Mono);
    // Index 1 is black, which a bitmap takes as its set bit.
    const QList<QRgb> colours{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    bits.setColorTable(colours);
    mask.setColorTable(colours);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char c = at(x, y);
            bool outline = false;
            for (int dy = -1; dy <= 1 && !outline; ++dy)
                for (int dx = -1; dx <= 1 && !outline; ++dx)
                    outline = at(x + dx, y + dy) == 'X';
            if (c == 'X') {
                bits.setPixel(x, y, 1);
                mask.setPixel(x, y, 1);
            } else if (c == '.' || outline) {
                mask.setPixel(x, y, 1);
            }
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), kHelpCursorHotX,
                   kHelpCursorHotY);
}

}  // namespace corvanta
