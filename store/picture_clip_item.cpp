#include "store/picture_clip_item.h"

namespace corvanta {

TPictureClipItem::TPictureClipItem(StoreEnv& env, ByteReader& in) : TClipItem(env, in) {
    pictureReserved = in.reserved();
    const std::uint8_t kind = in.u8();
    if (kind > 1)
        throw FormatError(in.offset() - 1, "unknown picture kind");
    Kind = static_cast<PictureKind>(kind);
    FileName = in.str();
}

std::unique_ptr<TPictureClipItem> TPictureClipItem::LoadFromStream(StoreEnv& env, ByteReader& in) {
    return std::unique_ptr<TPictureClipItem>(new TPictureClipItem(env, in));
}

std::unique_ptr<TPictureClipItem> TPictureClipItem::CreateFromClipboard(
    StoreEnv& env, Clipboard& clipboard, OptString caption, OptString program, double time,
    std::uint16_t formatIndex, PictureKind kind) {
    std::unique_ptr<TPictureClipItem> item(
        new TPictureClipItem(env, std::move(caption), std::move(program), time, formatIndex));
    item->Kind = kind;
    std::unique_ptr<Picture> picture;
    try {
        picture = env.pictures.fromClipboard(clipboard, kind);
    } catch (const std::exception&) {
        // The item stays, without a file; it shows as a picture that cannot be loaded.
    }
    item->FileName =
        env.itemFilePath(item->ItemNumber, kind == PictureKind::Bitmap ? ".bmp" : ".wmf");
    if (picture) {
        env.pictures.save(*picture, *item->FileName);
        item->Size = static_cast<std::int32_t>(env.files.fileSize(*item->FileName).value_or(0));
    }
    return item;
}

std::string TPictureClipItem::GetDisplayName() const {
    if (Nickname)
        return *Nickname;
    return "Unidentified Image";
}

std::string TPictureClipItem::GetTypeName() const {
    return Kind == PictureKind::Bitmap ? "Bitmap" : "Metafile";
}

std::string TPictureClipItem::GetSizeText() const {
    if (!FileName)
        return "0";
    return std::to_string(env_.files.fileSize(*FileName).value_or(0));
}

void TPictureClipItem::SaveToStream(ByteWriter& out) const {
    TClipItem::SaveToStream(out);
    out.u16(pictureReserved);
    out.u8(static_cast<std::uint8_t>(Kind));
    out.str(FileName);
}

bool TPictureClipItem::LoadPicture() {
    if (LoadFailed)
        return false;
    if (picture)
        return true;
    if (FileName)
        picture = env_.pictures.load(*FileName, Kind);
    if (!picture)
        LoadFailed = true;
    return picture != nullptr;
}

template <typename F>
void TPictureClipItem::withPicture(F&& use) {
    const bool wasLoaded = picture != nullptr;
    if (!LoadPicture())
        return;
    struct Release {
        TPictureClipItem& item;
        bool keep;
        ~Release() {
            if (!keep)
                item.FreePicture();
        }
    } release{*this, wasLoaded};
    use(*picture);
}

bool TPictureClipItem::PutOnClipboard(Clipboard& clipboard) {
    withPicture([&](const Picture& p) {
        ClipboardSession session(clipboard);
        env_.pictures.toClipboard(p, clipboard);
    });
    return true;
}

void TPictureClipItem::SaveToFile(const std::string& path) {
    withPicture([&](const Picture& p) { env_.pictures.save(p, path); });
}

void TPictureClipItem::Discard() {
    if (FileName)
        env_.files.removeFile(*FileName);
}

}  // namespace corvanta
