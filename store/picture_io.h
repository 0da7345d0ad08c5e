// The picture object: bitmaps and metafiles taken from the clipboard, kept in item files
// (".bmp" a standard bitmap file, ".wmf" a placeable metafile) and put back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/clipboard.h"

namespace corvanta {

enum class PictureKind : std::uint8_t { Bitmap = 0, Metafile = 1 };

class Picture {
public:
    virtual ~Picture() = default;
    virtual PictureKind kind() const = 0;
};

class PictureIo {
public:
    virtual ~PictureIo() = default;
    // The clipboard's bitmap or metafile; throws std::exception when there is none or it
    // cannot be decoded.
    virtual std::unique_ptr<Picture> fromClipboard(Clipboard& clipboard, PictureKind kind) = 0;
    // An item file; nothing when it is missing, unreadable or corrupt.
    virtual std::unique_ptr<Picture> load(const std::string& path, PictureKind kind) = 0;
    // The bytes of the item-file format of the picture's kind; throws std::exception when
    // the picture cannot be encoded.
    virtual Bytes fileBytes(const Picture& picture) = 0;
    // Writes the item-file format of the picture's kind to a file the user chose (an existing
    // file is replaced); throws FileError.
    virtual void save(const Picture& picture, const std::string& path) = 0;
    // Puts the picture on the (open) clipboard in the formats of its kind.
    virtual void toClipboard(const Picture& picture, Clipboard& clipboard) = 0;
};

}  // namespace corvanta
