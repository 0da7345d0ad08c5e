// A general item: any other clipboard format as raw bytes, in memory (up to 256 bytes at
// capture) or in its ".oth" file.
#pragma once

#include <memory>

#include "store/clip_item.h"

namespace corvanta {

class TGeneralClipItem : public TClipItem {
public:
    // The clipboard's data of formatNumber; no data gives an empty item.
    static std::unique_ptr<TGeneralClipItem> CreateFromClipboard(
        StoreEnv& env, Clipboard& clipboard, std::uint32_t formatNumber,
        const std::string& formatName, CompactString caption, CompactString program, double time,
        std::uint16_t formatIndex);
    static std::unique_ptr<TGeneralClipItem> LoadFromStream(StoreEnv& env, ByteReader& in);
    // Steps over the record LoadFromStream reads, with its checks.
    static void SkipStream(ByteReader& in);

    ItemKind kind() const override { return ItemKind::General; }
    std::string GetDisplayName() const override;
    std::string GetTypeName() const override { return FormatName.value_or(""); }
    std::string GetSizeText() const override { return std::to_string(Size); }
    void SaveToStream(ByteWriter& out) const override;
    void Discard() override;
    bool PutOnClipboard(Clipboard& clipboard) override;
    void SaveToFile(const std::string& path) override;

    // At most Size bytes of data, from the file when there is one (throws FileError), else
    // from Data.
    Bytes ReadData() const;
    // The first maxBytes of that data at most; only they are read from the file.
    Bytes ReadDataPrefix(std::size_t maxBytes) const;

    CompactString FileName;
    std::optional<Bytes> Data;
    CompactString FormatName;
    std::uint16_t generalReserved = 0;
    std::uint16_t FormatId = 0;

private:
    TGeneralClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
                     std::uint16_t formatIndex)
        : TClipItem(env, std::move(caption), std::move(program), time, formatIndex) {}
    TGeneralClipItem(StoreEnv& env, ByteReader& in);
};

}  // namespace corvanta
