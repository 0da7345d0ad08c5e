// The picture object over QtGui: bitmaps are decoded into a QImage from whatever raster
// format the clipboard's owner offered and kept as standard .bmp item files; metafiles are
// kept as placeable metafile bytes. Needs no QGuiApplication and no display.
#pragma once

#include <QImage>

#include <memory>
#include <optional>
#include <string>

#include "store/file_system.h"
#include "store/picture_io.h"

namespace corvanta {

// A picture of this adapter: a bitmap holds its image, a metafile its placeable bytes.
class QtPicture : public Picture {
public:
    explicit QtPicture(QImage image) : kind_(PictureKind::Bitmap), image_(std::move(image)) {}
    explicit QtPicture(Bytes metafile)
        : kind_(PictureKind::Metafile), metafile_(std::move(metafile)) {}

    PictureKind kind() const override { return kind_; }
    const QImage& image() const { return image_; }       // null for a metafile
    const Bytes& metafile() const { return metafile_; }  // empty for a bitmap

private:
    PictureKind kind_;
    QImage image_;
    Bytes metafile_;
};

class QtPictureIo : public PictureIo {
public:
    explicit QtPictureIo(FileSystem& files) : files_(files) {}

    // Bitmap: the clipboard's image in any format Qt reads. Metafile: a metafile with or
    // without placeable header (one is added). Throws std::runtime_error (FormatError for
    // a damaged metafile) when there is none or it cannot be decoded.
    std::unique_ptr<Picture> fromClipboard(Clipboard& clipboard, PictureKind kind) override;
    // Nothing when the file is missing or unreadable, or its content does not decode.
    std::unique_ptr<Picture> load(const std::string& path, PictureKind kind) override;
    // Bitmap: a .bmp file (file header, 40-byte info header, colour table when indexed,
    // 24-bit pixels otherwise; transparency is laid on white). Metafile: the placeable
    // bytes. Throws std::runtime_error when the image cannot be encoded.
    Bytes fileBytes(const Picture& picture) override;
    // The bytes of fileBytes, owner-only through the FileSystem; throws FileError.
    void save(const Picture& picture, const std::string& path) override;
    // Bitmap: format 2 as PNG and, in the same session, the representation "image/bmp".
    // Metafile: format 3 as the placeable bytes.
    void toClipboard(const Picture& picture, Clipboard& clipboard) override;

private:
    FileSystem& files_;
};

// The image of a bitmap picture of this adapter, for drawing; nothing for anything else.
std::optional<QImage> pictureImage(const Picture& picture);
// The placeable metafile bytes of a metafile picture of this adapter; nothing otherwise.
std::optional<Bytes> pictureMetafile(const Picture& picture);

// The bytes of the .bmp item file of an image (see QtPictureIo::save); empty when the image
// cannot be encoded.
Bytes bitmapFileBytes(const QImage& image);

}  // namespace corvanta
