#include "store/picture_clip_item.h"

namespace corvanta {
namespace {

ItemFileType fileTypeOf(PictureKind kind) {
    return kind == PictureKind::Bitmap ? ItemFileType::Bitmap : ItemFileType::Metafile;
}

}  // namespace

TPictureClipItem::TPictureClipItem(StoreEnv& env, ByteReader& in) : TClipItem(env, in) {
    pictureReserved = in.reserved();
    const std::uint8_t kind = in.u8();
    if (kind > 1)
        throw FormatError(in.offset() - 1, "unknown picture kind");
    Kind = static_cast<PictureKind>(kind);
    FileName = in.compactStr();
}

std::unique_ptr<TPictureClipItem> TPictureClipItem::LoadFromStream(StoreEnv& env, ByteReader& in) {
    return std::unique_ptr<TPictureClipItem>(new TPictureClipItem(env, in));
}

void TPictureClipItem::SkipStream(ByteReader& in) {
    TClipItem::SkipStream(in);
    in.skip(2);  // pictureReserved
    if (in.u8() > 1)
        throw FormatError(in.offset() - 1, "unknown picture kind");
    in.skipStr();
}

std::unique_ptr<TPictureClipItem> TPictureClipItem::CreateFromClipboard(
    StoreEnv& env, Clipboard& clipboard, CompactString caption, CompactString program, double time,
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
    const ItemFileType type = fileTypeOf(kind);
    if (!picture) {
        item->FileName = env.itemFilePath(item->ItemNumber, type);
        return item;
    }
    Bytes bytes;
    try {
        bytes = env.pictures.fileBytes(*picture);
    } catch (const std::exception& e) {
        throw FileError("Cannot create file " + env.itemFilePath(item->ItemNumber, type), e.what());
    }
    // A picture that cannot get its file is refused whole (the FileError goes to the caller).
    item->FileName = env.createItemFile(item->ItemNumber, type, bytes);
    item->Size = static_cast<std::int32_t>(bytes.size());
    return item;
}

std::unique_ptr<TPictureClipItem> TPictureClipItem::FromItemFile(StoreEnv& env,
                                                                 const ItemFileName& file,
                                                                 std::int32_t size, double time,
                                                                 CompactString program) {
    std::unique_ptr<TPictureClipItem> item(
        new TPictureClipItem(env, file.number, time, std::move(program)));
    item->Kind = file.type == ItemFileType::Metafile ? PictureKind::Metafile : PictureKind::Bitmap;
    item->FileName = env.itemFilePath(file.number, fileTypeOf(item->Kind));
    item->Size = size;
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

std::optional<std::string> TPictureClipItem::FilePath() const {
    return env().itemFileOf(FileName, fileTypeOf(Kind));
}

std::string TPictureClipItem::GetSizeText() const {
    std::optional<std::string> path = FilePath();
    if (!path)
        return "0";
    return std::to_string(env().files.fileSize(*path).value_or(0));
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
    if (std::optional<std::string> path = FilePath())
        picture = env().pictures.load(*path, Kind);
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
        env().pictures.toClipboard(p, clipboard);
    });
    return true;
}

void TPictureClipItem::SaveToFile(const std::string& path) {
    withPicture([&](const Picture& p) { env().pictures.save(p, path); });
}

void TPictureClipItem::Discard() {
    if (std::optional<std::string> path = FilePath())
        env().files.removeFile(*path);
}

}  // namespace corvanta
