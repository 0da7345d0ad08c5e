/*
 * Fills a store with made-up clips for the preview and the sample folder. Text items are created
 * from strings directly; pictures and other formats are first offered on a fake clipboard and then
 * captured from it through the item classes' own creation functions. Bitmaps are painted with
 * QPainter, and metafiles are put together word by word. The finished items are appended to nodes
 * of the store's pages.
 */
#include "browser/qt/tools/sample_store_data.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/qt/placeable_metafile.h"
#include "platform/qt/qt_picture_io.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"

namespace corvanta::sample {
namespace {

// Words are written low byte first, so 0x020B becomes 0B 02. Bits above the sixteenth are dropped,
// which is why larger values are passed in two halves.
void word(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A metafile record: its size in words (6 for the header words + the parameters), the
// function number, the parameters.
void record(Bytes& b, unsigned function, std::initializer_list<unsigned> params) {
    // The size counts itself (two words) and the function number (one): four parameters make a
    // record of 7 words, none makes 3.
    const unsigned words = 3 + static_cast<unsigned>(params.size());
    word(b, words & 0xFFFF);
    word(b, words >> 16);
    word(b, function);
    for (unsigned p : params)
        word(b, p);
}

Bytes imageBytes(const QImage& image) {
    return bitmapFileBytes(image);
}

QImage sampleBitmap(int w, int h, QColor a, QColor b, int variant) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    // The line grows with the picture, 25 pixels at a width of 1000, and never falls below 1: at a
    // width of 40 or less the division gives 1 or 0.
    p.setPen(QPen(Qt::white, std::max(1, w / 40)));
    p.setBrush(Qt::NoBrush);
    if (variant % 3 == 0)
        p.drawEllipse(QRectF(w * 0.2, h * 0.2, w * 0.6, h * 0.6));
    else if (variant % 3 == 1)
        p.drawRect(QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5));
    else
        p.drawLine(QPointF(0, h), QPointF(w, 0));
    return image;
}

}  // namespace

// Builds a rectangle filled with one colour and an ellipse with another on top. Metafile records
// hold their parameters in reverse order of the drawing call, so height comes before width, and
// bottom and right before top and left.
Bytes sampleMetafile(int width, int height, unsigned rectColour, unsigned ellipseColour) {
    Bytes body;
    record(body, 0x020B, {0, 0});  // SetWindowOrg
    record(body, 0x020C, {static_cast<unsigned>(height), static_cast<unsigned>(width)});  // Ext
    // The colour is split into its low and high word: 0x00C08040 is stored as 0x8040 and 0x00C0.
    record(body, 0x02FC, {0, rectColour & 0xFFFF, rectColour >> 16, 0});  // CreateBrushIndirect
    record(body, 0x012D, {0});                                            // SelectObject 0
    record(body, 0x041B, {static_cast<unsigned>(height), static_cast<unsigned>(width), 0, 0});
    record(body, 0x02FC, {0, ellipseColour & 0xFFFF, ellipseColour >> 16, 0});
    // Created objects are numbered by the first free slot. The first brush is never deleted, so
    // the second one is number 1.
    record(body, 0x012D, {1});
    // The ellipse keeps a margin of a fifth on each side: at a width of 1440 it runs from 288 to
    // 1152.
    record(body, 0x0418,
           {static_cast<unsigned>(height * 4 / 5), static_cast<unsigned>(width * 4 / 5),
            static_cast<unsigned>(height / 5), static_cast<unsigned>(width / 5)});
    record(body, 0x0000, {});  // end of file
    Bytes standard;
    // The header's 9 words count too. The records above come to 49 words, which gives 58.
    const unsigned totalWords = 9 + static_cast<unsigned>(body.size() / 2);
    word(standard, 1);       // memory metafile
    word(standard, 9);       // header words
    word(standard, 0x0300);  // version
    word(standard, totalWords & 0xFFFF);
    word(standard, totalWords >> 16);
    word(standard, 2);  // objects
    // This has to match the longest record above, which has four parameters: 3 + 4 = 7. A longer
    // record would need a larger number here.
    word(standard, 7);  // largest record, in words
    word(standard, 0);
    word(standard, 0);
    standard.insert(standard.end(), body.begin(), body.end());
    return toPlaceableMetafile(standard);
}

void fillSampleStore(StoreEnv& env, ClipStore& store) {
    // Comes first, because the items below go into nodes the default store must already have, such
    // as node 1.
    store.makeDefault();
    const int work = store.addCategory("Work");
    const int letters = store.addSubCategory(work, "Letters");
    store.addCategory("Pictures");
    testing::FakeClipboard clip;
    const double time = env.clock.now();
    auto text = [&](int node, const std::string& body, const char* nickname) {
        // The zero byte added to the body ends the text block, as clipboard text does.
        auto item = TTextClipItem::CreateFromBlock(env, body + '\0', "Untitled - Editor", "editor",
                                                   time, 0);
        if (nickname)
            item->SetNickname(nickname);
        // The nickname is set before this line because the move leaves item empty.
        store.page(TextPage).node(node).list.append(std::move(item));
    };
    text(1, "Meeting moved to Thursday 10:00, room 4.", nullptr);
    text(1, "https://example.org/corvanta/manual.html", nullptr);
    text(1, "Dear Sir or Madam,\r\n\r\nThank you for your letter of the 3rd.\r\n",
         "Letter opening");
    text(1, "SELECT name, size FROM items WHERE category = 'Work' ORDER BY size;", nullptr);
    text(1, "Kind regards,\r\nA. Writer", "Signature");
    // The replacement is 40 characters long, like the part it replaces, so the text stays 3000
    // bytes.
    text(1, std::string(3000, 'x').replace(0, 40, "A long text of three thousand bytes: xxx"),
         nullptr);
    text(work, "Quarterly figures: 1.2M, 1.4M, 1.9M", nullptr);
    text(letters, "To whom it may concern,", nullptr);

    const QColor colours[][2] = {{QColor(30, 90, 200), QColor(120, 200, 255)},
                                 {QColor(200, 60, 40), QColor(255, 200, 80)},
                                 {QColor(20, 140, 60), QColor(180, 240, 120)},
                                 {QColor(110, 40, 160), QColor(240, 160, 220)}};
    const QSize sizes[] = {{160, 120},  {40, 30}, {300, 90}, {60, 200},
                           {1000, 800}, {64, 64}, {120, 120}};
    // The count has to match the sizes above. Colours repeat after four pictures and shapes after
    // three: number 4, 1000 by 800, has the first colours again but a rectangle instead of an
    // ellipse.
    for (int i = 0; i < 7; ++i) {
        clip.offer(
            {{kFormatBitmap, imageBytes(sampleBitmap(sizes[i].width(), sizes[i].height(),
                                                     colours[i % 4][0], colours[i % 4][1], i))}});
        auto item = TPictureClipItem::CreateFromClipboard(env, clip, "Paint", "paint", time, 0,
                                                          PictureKind::Bitmap);
        if (i == 5)
            item->SetNickname("Logo");
        store.page(BitmapsPage).node(1).list.append(std::move(item));
    }
    // One bitmap whose file has gone: its cell shows "File Error".
    {
        clip.offer({{kFormatBitmap, imageBytes(sampleBitmap(50, 50, Qt::gray, Qt::white, 0))}});
        auto item = TPictureClipItem::CreateFromClipboard(env, clip, "Paint", "paint", time, 0,
                                                          PictureKind::Bitmap);
        // The file is removed after the item was created, so the item still refers to it. FileName
        // is dereferenced and must hold a name by then.
        env.files.removeFile(*item->FileName);
        store.page(BitmapsPage).node(1).list.append(std::move(item));
    }
    const unsigned metaColours[][2] = {
        {0x00C08040, 0x0040C0FF}, {0x0000A000, 0x00FFFFFF}, {0x00202080, 0x0000FFFF}};
    for (int i = 0; i < 3; ++i) {
        // The height stays at 1440 while the width grows to 1440, 2160 and 2880, giving shapes of
        // 1:1, 3:2 and 2:1.
        clip.offer({{kFormatMetafile,
                     sampleMetafile(1440 + i * 720, 1440, metaColours[i][0], metaColours[i][1])}});
        auto item = TPictureClipItem::CreateFromClipboard(env, clip, "Draw", "draw", time, 0,
                                                          PictureKind::Metafile);
        store.page(MetafilesPage).node(1).list.append(std::move(item));
    }

    auto general = [&](int node, const std::string& format, const std::string& data,
                       const char* nickname) {
        // The clip has to be offered under the same number that the item is then created with.
        const std::uint32_t number = clip.registerFormat(format);
        clip.offer({{number, Bytes(data.begin(), data.end())}});
        auto item = TGeneralClipItem::CreateFromClipboard(env, clip, number, format, "Browser",
                                                          "browser", time, 1);
        if (nickname)
            item->SetNickname(nickname);
        store.page(OthersPage).node(node).list.append(std::move(item));
    };
    general(1, "HTML Format",
            "Version:0.9\r\nStartHTML:00000097\r\n<html><body>Hello</body></html>", nullptr);
    general(1, "Rich Text Format", "{\\rtf1\\ansi Hello \\b world\\b0.}", nullptr);
    general(1, "text/html", "<b>bold</b> and <i>italic</i>", "Styled snippet");
    // The length is given because the text contains zero bytes; without it the string would end
    // after the first six characters.
    std::string wave("RIFF\x24\x08\0\0WAVEfmt ", 16);
    wave.resize(400, '\x7F');
    general(1, "Riff Wave Format", wave, nullptr);
    general(work, "HTML Format", "<p>Work item</p>", nullptr);
}

}  // namespace corvanta::sample
