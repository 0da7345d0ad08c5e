#include "platform/qt/qt_picture_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>
#include <stdexcept>

#include "platform/qt/placeable_metafile.h"

namespace corvanta {

namespace {

const QtPicture& ours(const Picture& picture) {
    const auto* p = dynamic_cast<const QtPicture*>(&picture);
    if (!p)
        throw std::invalid_argument("the picture was not made by the Qt picture object");
    return *p;
}

// Decodes raster bytes in any format Qt reads, told by their content; a null image when they
// do not decode. Qt's reader refuses images beyond its allocation limit (256 MB).
QImage decodeImage(const Bytes& bytes, QString* error = nullptr) {
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Photos carry their orientation in the metadata; the item shows them upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

Bytes encodeImage(const QImage& image, const char* format) {
    QByteArray raw;
    QBuffer buffer(&raw);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (image.isNull() || !writer.write(image))
        return {};
    return Bytes(raw.begin(), raw.end());
}

QRgb overWhite(QRgb c) {
    const int a = qAlpha(c);
    auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}

// A bitmap file has no transparency: transparent parts become white (the page colour)
// rather than the black that dropping the alpha channel would give.
QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QImage flat = image;
        QList<QRgb> colours = flat.colorTable();
        for (QRgb& c : colours)
            c = overWhite(c);
        flat.setColorTable(colours);
        return flat;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

std::uint32_t u32At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t u16At(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Whether a .bmp file holds all the pixels its headers promise. Qt's reader fills the rest
// of a cut file with whatever it finds; a cut item file is corrupt. Files in other formats
// (a bitmap that another program rewrote) are left to Qt.
bool bitmapFileComplete(const Bytes& b) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        return true;
    if (b.size() < 18)
        return false;
    const std::uint64_t pixelsAt = u32At(b, 10);
    const std::uint32_t headerSize = u32At(b, 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    if (headerSize == 12 && b.size() >= 26) {
        width = u16At(b, 18);
        height = u16At(b, 20);
        bits = u16At(b, 24);
    } else if (headerSize >= 40 && b.size() >= 54) {
        width = static_cast<std::int32_t>(u32At(b, 18));
        height = static_cast<std::int32_t>(u32At(b, 22));
        bits = u16At(b, 28);
        compression = u32At(b, 30);
    } else {
        return false;
    }
    if (height < 0)
        height = -height;  // top-down rows
    if (width <= 0 || height == 0 || bits == 0)
        return false;
    if (pixelsAt < 14 + std::uint64_t{headerSize} || pixelsAt > b.size())
        return false;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed)
        return true;  // run-length and embedded formats: Qt checks them
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    return static_cast<std::uint64_t>(height) <= (b.size() - pixelsAt) / rowBytes;
}

}  // namespace

Bytes bitmapFileBytes(const QImage& image) {
    return encodeImage(opaque(image), "bmp");
}

std::unique_ptr<Picture> QtPictureIo::fromClipboard(Clipboard& clipboard, PictureKind kind) {
    if (kind == PictureKind::Metafile) {
        const std::optional<Bytes> data = clipboard.data(kFormatMetafile);
        if (!data || data->empty())
            throw std::runtime_error("no metafile on the clipboard");
        return std::make_unique<QtPicture>(toPlaceableMetafile(*data));
    }
    const std::optional<Bytes> data = clipboard.data(kFormatBitmap);
    if (!data || data->empty())
        throw std::runtime_error("no bitmap on the clipboard");
    QString error;
    QImage image = decodeImage(*data, &error);
    if (image.isNull())
        throw std::runtime_error("the clipboard's bitmap cannot be decoded: " +
                                 error.toStdString());
    return std::make_unique<QtPicture>(std::move(image));
}

std::unique_ptr<Picture> QtPictureIo::load(const std::string& path, PictureKind kind) {
    Bytes bytes;
    try {
        bytes = files_.readFile(path);
    } catch (const FileError&) {
        return nullptr;
    }
    if (kind == PictureKind::Metafile) {
        try {
            checkPlaceableMetafile(bytes);
        } catch (const FormatError&) {
            return nullptr;
        }
        return std::make_unique<QtPicture>(std::move(bytes));
    }
    // A bitmap file that another program rewrote in its own format still loads.
    if (!bitmapFileComplete(bytes))
        return nullptr;
    QImage image = decodeImage(bytes);
    if (image.isNull())
        return nullptr;
    return std::make_unique<QtPicture>(std::move(image));
}

Bytes QtPictureIo::fileBytes(const Picture& picture) {
    const QtPicture& p = ours(picture);
    if (p.kind() == PictureKind::Metafile)
        return p.metafile();
    Bytes bmp = bitmapFileBytes(p.image());
    if (bmp.empty())
        throw std::runtime_error("the image cannot be encoded");
    return bmp;
}

void QtPictureIo::save(const Picture& picture, const std::string& path) {
    Bytes bytes;
    try {
        bytes = fileBytes(picture);
    } catch (const std::runtime_error& e) {
        throw FileError("Cannot create file " + path, e.what());
    }
    files_.writeFile(path, bytes);
}

void QtPictureIo::toClipboard(const Picture& picture, Clipboard& clipboard) {
    const QtPicture& p = ours(picture);
    ClipboardSession session(clipboard);
    if (p.kind() == PictureKind::Metafile) {
        clipboard.setData(kFormatMetafile, p.metafile());
        return;
    }
    Bytes png = encodeImage(p.image(), "png");
    Bytes bmp = bitmapFileBytes(p.image());
    // Only a null image fails to encode; like a picture that cannot be loaded, it is not put.
    if (png.empty() || bmp.empty())
        return;
    clipboard.setData(kFormatBitmap, std::move(png));
    clipboard.setRepresentation(kFormatBitmap, "image/bmp", std::move(bmp));
}

std::optional<QImage> pictureImage(const Picture& picture) {
    const auto* p = dynamic_cast<const QtPicture*>(&picture);
    if (!p || p->kind() != PictureKind::Bitmap)
        return std::nullopt;
    return p->image();
}

std::optional<Bytes> pictureMetafile(const Picture& picture) {
    const auto* p = dynamic_cast<const QtPicture*>(&picture);
    if (!p || p->kind() != PictureKind::Metafile)
        return std::nullopt;
    return p->metafile();
}

}  // namespace corvanta
