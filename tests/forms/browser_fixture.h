// A main window with the clip browser installed over a small store of real item files in a
// temporary folder (text in memory, bitmaps and metafiles as files, other formats), shown on
// the offscreen platform.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QTest>

#include <memory>
#include <string>

#include "browser/qt/browser_window.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_picture_io.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta::forms {

// A placeable metafile of a rectangle filling a box of 1440 by 720 units at 1440 per inch.
Bytes smallMetafile();
// A solid image.
QImage solidImage(int width, int height, QColor colour);

struct StoreFixture {
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock;
    testing::FixedLocale locale;
    QtPictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    testing::FakeClipboard clip;
    ClipStore store;
    testing::ScriptedMessages messages;

    StoreFixture();
    TTextClipItem* addText(int node, const std::string& text, const char* nickname = nullptr);
    TPictureClipItem* addBitmap(int node, const QImage& image, const char* nickname = nullptr);
    TPictureClipItem* addMetafile(int node);
    TGeneralClipItem* addGeneral(int node, const std::string& format, const std::string& data,
                                 const char* nickname = nullptr);
};

struct BrowserFixture : StoreFixture {
    QMainWindow window;
    std::unique_ptr<BrowserUi> ui;

    // Installs the browser and shows the window at 448 by 304.
    void show();
    // The page's view of the window after a repaint, as an image.
    static QImage render(QWidget& widget);
    // A left click in the middle of a row of a list.
    void clickRow(ClipListView& list, int row);
    // A left click on a node of an outline.
    void clickNode(CategoryOutline& outline, int node);
    void clickCell(ThumbnailGridView& grid, GridCell cell);
    void setPage(int page);
};

}  // namespace corvanta::forms
