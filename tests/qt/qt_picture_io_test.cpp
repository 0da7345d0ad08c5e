// The Qt picture object on an in-memory clipboard and real item files in a temporary folder.
#include "platform/qt/qt_picture_io.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/qt/placeable_metafile.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::FakeClipboard;
using testing::FakeFormat;
using testing::TempDir;

// The fake clipboard, also recording the extra representations and the order of events.
class RecordingClipboard : public FakeClipboard {
public:
    // Holds one line for each overridden call in the order they came, so a test can compare the
    // whole sequence. Offering content and capturing from it add nothing here.
    std::vector<std::string> events;
    std::vector<std::pair<std::string, Bytes>> representations;

protected:
    // Each override that passes its call on notes it first, so the fake still behaves as usual.
    void emptyClipboard() override {
        events.push_back("empty");
        FakeClipboard::emptyClipboard();
    }
    void addFormat(std::uint32_t format, Bytes data) override {
        events.push_back("set " + std::to_string(format));
        FakeClipboard::addFormat(format, std::move(data));
    }
    // Kept in this class only and not passed to FakeClipboard, so a representation never shows up
    // in content().
    void addRepresentation(std::uint32_t format, const std::string& target, Bytes data) override {
        events.push_back("represent " + std::to_string(format) + " " + target);
        representations.emplace_back(target, std::move(data));
    }
    void commit() override {
        events.push_back("commit");
        FakeClipboard::commit();
    }
};

// A quality of -1 leaves the choice to Qt's image writer. A failed write is reported as a test
// failure, but the bytes written so far are still returned.
Bytes encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray raw;
    QBuffer buffer(&raw);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return Bytes(raw.begin(), raw.end());
}

// Qt recognises the format from the bytes; undecodable bytes give a null image, which the size
// check in expectSamePixels then catches.
QImage decoded(const Bytes& bytes) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

// 5 x 3 pixels (rows of 15 bytes, padded to 16 in a bitmap file), every pixel different.
QImage sampleImage() {
    // RGB32 has no alpha, and the formula stays within a byte: the last pixel, x 4 and y 2, is
    // 160, 160, 15.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 7 + x * y));
    return image;
}

void expectSamePixels(const QImage& actual, const QImage& expected) {
    // Must be fatal, because the loops would otherwise read pixels outside a smaller image. It
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            EXPECT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
}

// Reads low byte first, so 46 00 00 00 gives 70. The top byte is widened before its shift because
// 80 hex or more shifted by 24 would not fit a signed int. The index is not checked: callers make
// sure that four bytes are there.
std::uint32_t u32At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Every test gets a new folder and clipboard. The file system is declared before the picture
// object because members are built in that order and io is given it.
class QtPictureIoTest : public ::testing::Test {
protected:
    TempDir dir;
    PosixFileSystem files;
    QtPictureIo io{files};
    RecordingClipboard clipboard;

    std::unique_ptr<Picture> capture(std::uint32_t format, Bytes data, PictureKind kind) {
        clipboard.offer({FakeFormat{format, std::move(data)}});
        // The session stays open while the picture is read and ends on return, also when
        // fromClipboard throws.
        ClipboardSession session(clipboard);
        return io.fromClipboard(clipboard, kind);
    }
    // Reads the file back as raw bytes, so tests check what is on disk without going through
    // load().
    Bytes saved(const Picture& picture, const std::string& name) {
        io.save(picture, dir.file(name));
        return files.readFile(dir.file(name));
    }
};

TEST_F(QtPictureIoTest, PngBecomesStandardBitmapFile) {
    // The twelve colour values all differ, so a wrong row or channel order shows up in the bytes.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(1, 0, qRgb(4, 5, 6));
    image.setPixel(0, 1, qRgb(7, 8, 9));
    image.setPixel(1, 1, qRgb(10, 11, 12));
    image.setDotsPerMeterX(3780);  // 96 dots per inch
    image.setDotsPerMeterY(3780);
    auto picture = capture(kFormatBitmap, encoded(image, "png"), PictureKind::Bitmap);
    // Two pixels take 6 bytes, padded to 8 a row. Two rows make 16, and with headers of 14 and 40
    // bytes the file has 70.
    const Bytes expected = {
        // file header: "BM", file size 70, reserved, pixels at 54
        0x42, 0x4D, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
        // info header: 40 bytes, 2 x 2, 1 plane, 24 bits, no compression, 16 bytes of pixels,
        // 3780 x 3780 per metre, no colour table
        0x28, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00, 0xC4, 0x0E,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // bottom row first, blue-green-red, rows padded to 4 bytes
        0x09, 0x08, 0x07, 0x0C, 0x0B, 0x0A, 0x00, 0x00,  //
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x00, 0x00};
    EXPECT_EQ(saved(*picture, "00000001.bmp"), expected);
}

TEST_F(QtPictureIoTest, CapturedImagesLoadBackWithTheirPixels) {
    const QImage image = sampleImage();
    // Encoded once and used both as clipboard data and, decoded, as the expected image, so the
    // loss of the format does not count as a difference.
    const Bytes jpeg = encoded(image, "jpeg", 90);
    // GIF89a, 2 x 1, colour table red and blue, pixels 0 and 1 (LZW codes clear, 0, 1, end).
    const Bytes gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0x80, 0x00,
                       0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                       0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0A, 0x00, 0x3B};
    QImage redBlue(2, 1, QImage::Format_RGB32);
    redBlue.setPixel(0, 0, qRgb(255, 0, 0));
    redBlue.setPixel(1, 0, qRgb(0, 0, 255));
    struct Case {
        const char* format;
        Bytes data;
        QImage expected;
    };
    const std::vector<Case> cases = {
        {"png", encoded(image, "png"), image},
        // A lossy format keeps what Qt decoded from it.
        {"jpeg", jpeg, decoded(jpeg)},
        {"gif", gif, redBlue},
        {"bmp", encoded(image, "bmp"), image},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto picture = capture(kFormatBitmap, c.data, PictureKind::Bitmap);
        // The name ends in the clipboard format, yet the file must start with BM in each case:
        // what was captured does not decide how it is stored.
        const std::string name = std::string("item.") + c.format;
        const Bytes file = saved(*picture, name);
        // Both headers together take 54 bytes; a shorter file ends the test here, before the fixed
        // offsets below are read.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        // Offset 2 holds the file size and offset 14 the size of the info header.
        EXPECT_EQ(u32At(file, 2), file.size());
        EXPECT_EQ(u32At(file, 14), 40u);
        auto loaded = io.load(dir.file(name), PictureKind::Bitmap);
        // Ends the test on a failed load, since the next line dereferences the picture.
        ASSERT_NE(loaded, nullptr);
        expectSamePixels(*pictureImage(*loaded), c.expected);
    }
}

TEST_F(QtPictureIoTest, TransparencyIsLaidOnWhite) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 0, 0, 255));
    // Alpha 128 over white leaves 255 - 128 = 127 of the white in red and green, while blue stays
    // 255.
    image.setPixel(2, 0, qRgba(0, 0, 255, 128));
    // Here the transparency sits in a colour table entry and not in the pixels, so it has to be
    // resolved through the table.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 128, 0)});
    // For an indexed image setPixel takes the index into the colour table, not a colour.
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    struct Case {
        const char* name;
        QImage image;
        std::vector<QRgb> expected;
    };
    const std::vector<Case> cases = {
        {"true colour", image, {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(127, 127, 255)}},
        {"colour table", indexed, {qRgb(255, 255, 255), qRgb(0, 128, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = capture(kFormatBitmap, encoded(c.image, "png"), PictureKind::Bitmap);
        io.save(*picture, dir.file("alpha.bmp"));
        auto loaded = io.load(dir.file("alpha.bmp"), PictureKind::Bitmap);
        ASSERT_NE(loaded, nullptr);
        const QImage back = *pictureImage(*loaded);
        // The loop uses x as an index into expected, so a wider image has to stop the test first.
        ASSERT_EQ(back.width(), static_cast<int>(c.expected.size()));
        for (int x = 0; x < back.width(); ++x) {
            const QRgb p = back.pixel(x, 0), e = c.expected[x];
            EXPECT_EQ(qAlpha(p), 255);
            // One step of difference is allowed for rounding when the colours are mixed with
            // white.
            EXPECT_NEAR(qRed(p), qRed(e), 1) << x;
            EXPECT_NEAR(qGreen(p), qGreen(e), 1) << x;
            EXPECT_NEAR(qBlue(p), qBlue(e), 1) << x;
        }
    }
}

TEST_F(QtPictureIoTest, UndecodableClipboardBitmapThrows) {
    const Bytes png = encoded(sampleImage(), "png");
    Bytes damaged = png;
    // The PNG signature and header chunk fill the first 33 bytes and stay intact, so the data
    // still looks like a PNG and fails only further in.
    for (std::size_t i = 40; i < damaged.size(); ++i)
        damaged[i] ^= 0x5A;  // the pixel data
    struct Case {
        const char* name;
        // No value stands for a format that is offered but cannot be read.
        std::optional<Bytes> data;
    };
    const std::vector<Case> cases = {
        {"damaged PNG", damaged},
        {"PNG cut after its header", Bytes(png.begin(), png.begin() + 33)},
        {"not an image", testing::bytesOf("just some text")},
        {"empty", Bytes{}},
        {"unreadable", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard.offer({FakeFormat{kFormatBitmap, c.data}});
        // Ends with each pass of the loop, so the next offer is made with no session open.
        ClipboardSession session(clipboard);
        EXPECT_THROW(io.fromClipboard(clipboard, PictureKind::Bitmap), std::runtime_error);
    }
    // With only text on offer there is no picture of either kind, and both requests must throw
    // instead of returning nothing.
    clipboard.offer({FakeFormat{kFormatText, testing::bytesOf("no picture")}});
    ClipboardSession session(clipboard);
    EXPECT_THROW(io.fromClipboard(clipboard, PictureKind::Bitmap), std::runtime_error);
    EXPECT_THROW(io.fromClipboard(clipboard, PictureKind::Metafile), std::runtime_error);
}

TEST_F(QtPictureIoTest, MissingOrCorruptItemFilesLoadAsNothing) {
    auto picture = capture(kFormatBitmap, encoded(sampleImage(), "png"), PictureKind::Bitmap);
    // A good file is the base for the damaged ones, so each bitmap case made from it fails for its
    // own damage alone.
    const Bytes bmp = saved(*picture, "good.bmp");
    Bytes scrambled = bmp;
    // Bytes 10 to 13 hold where the pixels start. The change turns 54 into 65535, while the file
    // has 54 + 3 x 16 = 102 bytes.
    scrambled[10] = 0xFF;  // pixels would start beyond the end of the file
    scrambled[11] = 0xFF;
    struct Case {
        const char* name;
        std::optional<Bytes> content;  // nothing: the file does not exist
        PictureKind kind;
    };
    // The byte missing from the last row is only padding, since 15 of its 16 bytes are pixels, and
    // still the file is refused. A bitmap is refused as a metafile, and so is a metafile that
    // lacks the placeable header.
    const std::vector<Case> cases = {
        {"missing bitmap", std::nullopt, PictureKind::Bitmap},
        {"missing metafile", std::nullopt, PictureKind::Metafile},
        {"empty bitmap", Bytes{}, PictureKind::Bitmap},
        {"bitmap cut after its headers", Bytes(bmp.begin(), bmp.begin() + 54), PictureKind::Bitmap},
        {"bitmap cut in its last row", Bytes(bmp.begin(), bmp.end() - 1), PictureKind::Bitmap},
        {"bitmap with its pixels beyond the end", scrambled, PictureKind::Bitmap},
        {"text as bitmap", testing::bytesOf("not a picture at all"), PictureKind::Bitmap},
        {"bitmap as metafile", bmp, PictureKind::Metafile},
        {"bare metafile as item file",
         Bytes{0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00},
         PictureKind::Metafile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.item");
        // All cases share one path, so what the previous case left has to go before a case without
        // content.
        files.removeFile(path);
        if (c.content)
            files.writeFile(path, *c.content);
        // Loading answers damage with a null pointer, unlike capturing from the clipboard, which
        // throws.
        EXPECT_EQ(io.load(path, c.kind), nullptr);
    }
}

TEST_F(QtPictureIoTest, BitmapGoesToClipboardAsPngAndBmpInOneEmptying) {
    const QImage image = sampleImage();
    auto picture = capture(kFormatBitmap, encoded(image, "png"), PictureKind::Bitmap);
    // Puts something there that must be gone afterwards, which the content size of 1 below
    // confirms.
    clipboard.offer({FakeFormat{kFormatText, testing::bytesOf("older content")}});
    {
        ClipboardSession session(clipboard);
        io.toClipboard(*picture, clipboard);
    }
    // Both forms go in between a single emptying and a single commit; a second emptying would drop
    // the PNG set before it. The bitmap form is a representation of format 2, not a format of its
    // own.
    EXPECT_EQ(clipboard.events,
              (std::vector<std::string>{"empty", "set 2", "represent 2 image/bmp", "commit"}));
    ASSERT_EQ(clipboard.content().size(), 1u);
    const Bytes& png = *clipboard.content()[0].data;
    ASSERT_GE(png.size(), 8u);
    // The eight bytes that every PNG file starts with.
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    expectSamePixels(decoded(png), image);
    ASSERT_EQ(clipboard.representations.size(), 1u);
    const Bytes& bmp = clipboard.representations[0].second;
    // The second form must be exactly the bytes that bitmapFileBytes makes, and the next check
    // shows that they decode to the original pixels.
    EXPECT_EQ(bmp, bitmapFileBytes(image));
    expectSamePixels(decoded(bmp), image);
}

TEST_F(QtPictureIoTest, MetafileRoundTrip) {
    // Standard header and one end-of-file record, without placeable header.
    const Bytes bare = {0x01, 0x00, 0x09, 0x00, 0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    auto picture = capture(kFormatMetafile, bare, PictureKind::Metafile);
    const Bytes placeable = toPlaceableMetafile(bare);
    // The header is already there after capture, not added only on saving, so memory, file and
    // clipboard all hold the same bytes.
    EXPECT_EQ(pictureMetafile(*picture), placeable);
    EXPECT_EQ(saved(*picture, "00000002.wmf"), placeable);

    auto loaded = io.load(dir.file("00000002.wmf"), PictureKind::Metafile);
    ASSERT_NE(loaded, nullptr);
    // A metafile picture has no image to give, and asking for one yields no value instead of an
    // error.
    EXPECT_EQ(pictureImage(*loaded), std::nullopt);
    {
        ClipboardSession session(clipboard);
        io.toClipboard(*loaded, clipboard);
    }
    // A metafile goes out in one form only, so no representation appears between set and commit.
    EXPECT_EQ(clipboard.events, (std::vector<std::string>{"empty", "set 3", "commit"}));
    ASSERT_EQ(clipboard.content().size(), 1u);
    EXPECT_EQ(clipboard.content()[0].data, placeable);
}

TEST_F(QtPictureIoTest, DamagedClipboardMetafileThrows) {
    // Its one record claims 0x40 words where 6 bytes remain.
    const Bytes damaged = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x14, 0x02};
    // The record would need 128 bytes. The error must come out of the capture itself, so no
    // picture is made that could be saved later.
    EXPECT_THROW(capture(kFormatMetafile, damaged, PictureKind::Metafile), FormatError);
}

TEST_F(QtPictureIoTest, ItemFilesAreOwnerOnly) {
    auto bitmap = capture(kFormatBitmap, encoded(sampleImage(), "png"), PictureKind::Bitmap);
    const Bytes bare = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    auto metafile = capture(kFormatMetafile, bare, PictureKind::Metafile);
    // Both kinds are saved, so the permissions are checked for bitmaps and for metafiles.
    io.save(*bitmap, dir.file("00000003.bmp"));
    io.save(*metafile, dir.file("00000004.wmf"));
    namespace fs = std::filesystem;
    for (const char* name : {"00000003.bmp", "00000004.wmf"}) {
        // The whole permission set is compared, so one extra bit for group or others fails the
        // test just as a missing owner bit does.
        EXPECT_EQ(fs::status(dir.file(name)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }
}

}  // namespace
}  // namespace corvanta
