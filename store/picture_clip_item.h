// A picture item: a bitmap (".bmp") or metafile (".wmf") always kept in its file and loaded
// only for the length of one operation.
#pragma once

#include <memory>

#include "store/clip_item.h"
#include "store/picture_io.h"

namespace corvanta {

class TPictureClipItem : public TClipItem {
public:
    // Takes the clipboard's picture of that kind into a new item file. A picture that cannot
    // be taken still gives an item (Size 0, nothing written under FileName); one that cannot
    // be encoded or written is refused with a FileError, leaving no file.
    static std::unique_ptr<TPictureClipItem> CreateFromClipboard(
        StoreEnv& env, Clipboard& clipboard, CompactString caption, CompactString program,
        double time, std::uint16_t formatIndex, PictureKind kind);
    static std::unique_ptr<TPictureClipItem> LoadFromStream(StoreEnv& env, ByteReader& in);
    // Steps over the record LoadFromStream reads, with its checks.
    static void SkipStream(ByteReader& in);
    // An item for the bitmap or metafile file `file` of DataDir that no index names.
    static std::unique_ptr<TPictureClipItem> FromItemFile(StoreEnv& env, const ItemFileName& file,
                                                          std::int32_t size, double time,
                                                          CompactString program);

    ItemKind kind() const override { return ItemKind::Picture; }
    std::string GetDisplayName() const override;
    std::string GetTypeName() const override;
    // The size of the item's file, measured now ("0" when it cannot be examined).
    std::string GetSizeText() const override;
    void SaveToStream(ByteWriter& out) const override;
    void Discard() override;
    bool PutOnClipboard(Clipboard& clipboard) override;
    void SaveToFile(const std::string& path) override;

    // Where the item file is (DataDir and the stored name's last component); nothing when
    // FileName is absent or names no picture file of this kind.
    std::optional<std::string> FilePath() const;
    // Loads the item file into picture unless a load failed before; a failure sets
    // LoadFailed and reaches no one. Returns whether a picture is loaded.
    bool LoadPicture();
    void FreePicture() { picture.reset(); }

    // The narrow fields together, ahead of the pointers.
    PictureKind Kind = PictureKind::Bitmap;  // PictureKind
    bool LoadFailed = false;                 // never stored
    std::uint16_t pictureReserved = 0;
    std::unique_ptr<Picture> picture;
    CompactString FileName;

private:
    TPictureClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
                     std::uint16_t formatIndex)
        : TClipItem(env, std::move(caption), std::move(program), time, formatIndex) {}
    TPictureClipItem(StoreEnv& env, ByteReader& in);
    TPictureClipItem(StoreEnv& env, std::int32_t itemNumber, double time, CompactString program)
        : TClipItem(env, itemNumber, time, std::move(program)) {}
    // Loads the picture for one operation and frees it again on every way out.
    template <typename F>
    void withPicture(F&& use);
};

}  // namespace corvanta
