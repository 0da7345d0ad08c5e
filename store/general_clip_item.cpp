#include "store/general_clip_item.h"

#include <algorithm>

namespace corvanta {
namespace {

constexpr std::int32_t kInMemoryDataLimit = 256;  // larger data lives in a file

}  // namespace

TGeneralClipItem::TGeneralClipItem(StoreEnv& env, ByteReader& in) : TClipItem(env, in) {
    generalReserved = in.reserved();
    FileName = in.compactStr();
    FormatId = in.u16();
    FormatName = in.sharedStr();
    if (!FileName) {
        if (Size < 0)
            throw FormatError(in.offset(), "negative data size");
        Data = in.raw(static_cast<std::size_t>(Size));
    }
}

std::unique_ptr<TGeneralClipItem> TGeneralClipItem::LoadFromStream(StoreEnv& env, ByteReader& in) {
    return std::unique_ptr<TGeneralClipItem>(new TGeneralClipItem(env, in));
}

void TGeneralClipItem::SkipStream(ByteReader& in) {
    const std::int32_t size = TClipItem::SkipStream(in);
    in.skip(2);  // generalReserved
    const bool inFile = in.skipStr();
    in.skip(2);  // FormatId
    in.skipStr();
    if (!inFile) {
        if (size < 0)
            throw FormatError(in.offset(), "negative data size");
        in.skip(static_cast<std::size_t>(size));
    }
}

std::unique_ptr<TGeneralClipItem> TGeneralClipItem::CreateFromClipboard(
    StoreEnv& env, Clipboard& clipboard, std::uint32_t formatNumber, const std::string& formatName,
    CompactString caption, CompactString program, double time, std::uint16_t formatIndex) {
    std::unique_ptr<TGeneralClipItem> item(
        new TGeneralClipItem(env, std::move(caption), std::move(program), time, formatIndex));
    item->FormatId = static_cast<std::uint16_t>(formatNumber);
    item->FormatName = formatName;
    std::optional<Bytes> data = clipboard.data(formatNumber);
    if (!data)
        data.emplace();
    item->Size = static_cast<std::int32_t>(data->size());
    if (item->Size > kInMemoryDataLimit) {
        // Data that cannot get its file is refused whole (the FileError goes to the caller).
        item->FileName = env.createItemFile(item->ItemNumber, ItemFileType::General, *data);
    } else {
        item->Data = std::move(*data);
    }
    return item;
}

std::string TGeneralClipItem::GetDisplayName() const {
    if (Nickname)
        return *Nickname;
    CivilDateTime t = decodeClipTime(CaptureTime);
    return env().locale.shortDate(t) + " " + env().locale.longTime(t) + " " +
           ProgramName.value_or("");
}

void TGeneralClipItem::SaveToStream(ByteWriter& out) const {
    TClipItem::SaveToStream(out);
    out.u16(generalReserved);
    out.str(FileName);
    out.u16(FormatId);
    out.str(FormatName);
    if (!FileName) {
        // Exactly Size bytes follow; Data always holds Size bytes for an in-memory item.
        const Bytes empty;
        const Bytes& d = Data ? *Data : empty;
        const std::size_t n = Size > 0 ? static_cast<std::size_t>(Size) : 0;
        out.raw(d.data(), std::min(n, d.size()));
        for (std::size_t i = d.size(); i < n; ++i)
            out.u8(0);
    }
}

Bytes TGeneralClipItem::ReadData() const {
    return ReadDataPrefix(Size > 0 ? static_cast<std::size_t>(Size) : 0);
}

Bytes TGeneralClipItem::ReadDataPrefix(std::size_t maxBytes) const {
    const std::size_t n = std::min(Size > 0 ? static_cast<std::size_t>(Size) : 0, maxBytes);
    Bytes d;
    if (FileName) {
        d = env().files.readFilePrefix(
            env().itemFileOrThrow(FileName, ItemFileType::General, "Cannot open file "), n);
    } else if (Data) {
        d.assign(Data->begin(),
                 Data->begin() + static_cast<std::ptrdiff_t>(std::min(n, Data->size())));
    }
    // Never more than the item's size; a file shorter than Size gives what it holds.
    if (d.size() > n)
        d.resize(n);
    return d;
}

bool TGeneralClipItem::PutOnClipboard(Clipboard& clipboard) {
    std::uint32_t number = FormatId;
    // Registered numbers hold only for one run of the system: look the name up again.
    if (number >= kFirstRegisteredFormat) {
        number = clipboard.registerFormat(FormatName.value_or(""));
    }
    clipboard.setData(number, ReadData());
    return true;
}

void TGeneralClipItem::SaveToFile(const std::string& path) {
    env().files.writeFile(path, ReadData());
}

void TGeneralClipItem::Discard() {
    if (std::optional<std::string> path = env().itemFileOf(FileName, ItemFileType::General))
        env().files.removeFile(*path);
}

}  // namespace corvanta
