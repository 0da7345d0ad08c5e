#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

#include <QPainter>

namespace corvanta::forms {

Bytes smallMetafile() {
    // Placeable header: key, handle, box 0,0,1440,720, 1440 per inch, reserved, checksum.
    Bytes b = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0,
               0x05, 0xD0, 0x02, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
    b[20] = static_cast<std::uint8_t>(sum & 0xFF);
    b[21] = static_cast<std::uint8_t>(sum >> 8);
    const Bytes standard = {
        0x01, 0x00, 0x09, 0x00, 0x00, 0x03,  // memory metafile, 9-word header, version 3
        0x28, 0x00, 0x00, 0x00,              // 40 words in all
        0x01, 0x00,                          // one object
        0x07, 0x00, 0x00, 0x00,              // largest record: 7 words
        0x00, 0x00,                          // no parameters
        // SetWindowOrg 0,0
        0x05, 0x00, 0x00, 0x00, 0x0B, 0x02, 0x00, 0x00, 0x00, 0x00,
        // SetWindowExt 720 high, 1440 wide
        0x05, 0x00, 0x00, 0x00, 0x0C, 0x02, 0xD0, 0x02, 0xA0, 0x05,
        // CreateBrushIndirect solid red
        0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
        // SelectObject 0
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00,
        // Rectangle 0,0 - 1440,720
        0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0xD0, 0x02, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00,
        // end of file
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    b.insert(b.end(), standard.begin(), standard.end());
    return b;
}

QImage solidImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

StoreFixture::StoreFixture() {
    env.dataDir = dir.path();
    store.makeDefault();
}

TTextClipItem* StoreFixture::addText(int node, const std::string& text, const char* nickname) {
    auto item = TTextClipItem::CreateFromBlock(env, text + '\0', "Editor", "editor", 739000.5, 0);
    if (nickname)
        item->SetNickname(nickname);
    TTextClipItem* raw = item.get();
    store.page(TextPage).node(node).list.append(std::move(item));
    return raw;
}

TPictureClipItem* StoreFixture::addBitmap(int node, const QImage& image, const char* nickname) {
    clip.offer({{kFormatBitmap, bitmapFileBytes(image)}});
    auto item = TPictureClipItem::CreateFromClipboard(env, clip, "Paint", "paint", 739000.5, 0,
                                                      PictureKind::Bitmap);
    if (nickname)
        item->SetNickname(nickname);
    TPictureClipItem* raw = item.get();
    store.page(BitmapsPage).node(node).list.append(std::move(item));
    return raw;
}

TPictureClipItem* StoreFixture::addMetafile(int node) {
    clip.offer({{kFormatMetafile, smallMetafile()}});
    auto item = TPictureClipItem::CreateFromClipboard(env, clip, "Draw", "draw", 739000.5, 0,
                                                      PictureKind::Metafile);
    TPictureClipItem* raw = item.get();
    store.page(MetafilesPage).node(node).list.append(std::move(item));
    return raw;
}

TGeneralClipItem* StoreFixture::addGeneral(int node, const std::string& format,
                                           const std::string& data, const char* nickname) {
    const std::uint32_t number = clip.registerFormat(format);
    clip.offer({{number, Bytes(data.begin(), data.end())}});
    auto item = TGeneralClipItem::CreateFromClipboard(env, clip, number, format, "Browser",
                                                      "browser", 739000.5, 1);
    if (nickname)
        item->SetNickname(nickname);
    TGeneralClipItem* raw = item.get();
    store.page(OthersPage).node(node).list.append(std::move(item));
    return raw;
}

void BrowserFixture::show() {
    ui = std::make_unique<BrowserUi>(store, env, messages);
    ui->install(window);
    window.resize(448, 304);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

QImage BrowserFixture::render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

void BrowserFixture::clickRow(ClipListView& list, int row) {
    const QRect r = list.visualRect(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
}

void BrowserFixture::clickNode(CategoryOutline& outline, int node) {
    const QRect r = outline.visualItemRect(outline.itemOfNode(node));
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, r.center());
}

void BrowserFixture::clickCell(ThumbnailGridView& grid, GridCell cell) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(cell).center());
}

void BrowserFixture::setPage(int page) {
    ui->MainNoteBook->setCurrentIndex(page);
    QApplication::processEvents();
}

}  // namespace corvanta::forms

namespace corvanta::forms {

std::vector<TestFactory>& testClasses() {
    static std::vector<TestFactory> classes;
    return classes;
}

}  // namespace corvanta::forms
