// A text item: the text in memory (TextData, up to 1024 bytes at capture) or in its
// ".txt" file.
#pragma once

#include <memory>
#include <string_view>

#include "store/clip_item.h"
#include "store/search_options.h"

namespace corvanta {

class TTextClipItem;

// A text fetched from its item. For a file-based text the block is read from the file and
// freed when the handle goes; for an in-memory text it is a view of TextData. This pairs
// GetText and ReleaseText by construction.
class FetchedText {
public:
    FetchedText(FetchedText&&) noexcept = default;
    FetchedText& operator=(FetchedText&&) noexcept = default;
    ~FetchedText() = default;

    // Size bytes of the text; the byte after them is always a zero.
    std::string_view bytes() const { return {data_, size_}; }
    // The text up to its first zero byte.
    const char* c_str() const { return data_; }

private:
    friend class TTextClipItem;
    FetchedText(const char* data, std::size_t size, std::unique_ptr<char[]> block)
        : data_(data), size_(size), block_(std::move(block)) {}
    const char* data_;
    std::size_t size_;
    std::unique_ptr<char[]> block_;
};

class TTextClipItem : public TClipItem {
public:
    // The clipboard's text (format 1) as a new item; throws std::runtime_error
    // "Null Text Handle" when the clipboard has no text.
    static std::unique_ptr<TTextClipItem> CreateFromClipboard(StoreEnv& env, Clipboard& clipboard,
                                                              CompactString caption,
                                                              CompactString program, double time,
                                                              std::uint16_t formatIndex);
    // A new item from a text block, as the capture reads it (also used by tests and the
    // multi-capture merge).
    static std::unique_ptr<TTextClipItem> CreateFromBlock(StoreEnv& env, std::string_view block,
                                                          CompactString caption,
                                                          CompactString program, double time,
                                                          std::uint16_t formatIndex);
    static std::unique_ptr<TTextClipItem> LoadFromStream(StoreEnv& env, ByteReader& in);
    // Steps over the record LoadFromStream reads, with its checks.
    static void SkipStream(ByteReader& in);
    // An item for the text file `file` of DataDir that no index names: the text stays in the
    // file, Size is its length and the preview is read from its start (throws FileError).
    static std::unique_ptr<TTextClipItem> FromItemFile(StoreEnv& env, const ItemFileName& file,
                                                       std::int32_t size, double time,
                                                       CompactString program);

    ItemKind kind() const override { return ItemKind::Text; }
    std::string GetDisplayName() const override;
    std::string GetTypeName() const override { return "Text"; }
    std::string GetSizeText() const override { return std::to_string(Size); }
    void SaveToStream(ByteWriter& out) const override;
    void Discard() override;
    bool PutOnClipboard(Clipboard& clipboard) override;
    void SaveToFile(const std::string& path) override;

    // Fetches the text and refreshes Size; throws FileError "Cannot open file %s".
    FetchedText GetText();
    void SetText(std::string_view text);
    // Appends other's text (other stays unchanged; the caller disposes of it). The merged
    // item's source reads "Merged Item Auto" when merged by multi-capture mode, else
    // "Merged Item Manually".
    void Append(TTextClipItem& other, bool multiCaptureOn);
    void UpdatePreview();
    bool ContainsText(std::string_view search, const SearchOptions& options);

    CompactString TextData;
    CompactString FileName;
    // Most previews are the start of TextData and share its block. The reserved word
    // after it takes the room left behind its length.
    [[no_unique_address]] PrefixString Preview;
    std::uint16_t textReserved = 0;

private:
    TTextClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
                  std::uint16_t formatIndex)
        : TClipItem(env, std::move(caption), std::move(program), time, formatIndex) {}
    TTextClipItem(StoreEnv& env, ByteReader& in);
    // CreateFromBlock's work. `owned` (or nullptr) holds the block's bytes and may be cut: a
    // long text is written to its file from it, without a copy, or its spill file (or
    // nullptr), when that holds the text, becomes the item file.
    static std::unique_ptr<TTextClipItem> Create(StoreEnv& env, std::string_view block,
                                                 Bytes* owned, SpillFile* spill,
                                                 CompactString caption, CompactString program,
                                                 double time, std::uint16_t formatIndex);
    TTextClipItem(StoreEnv& env, std::int32_t itemNumber, double time, CompactString program)
        : TClipItem(env, itemNumber, time, std::move(program)) {}
    // Preview := preview, sharing TextData's block when the text starts with it.
    void setPreview(std::string_view preview) {
        Preview = PrefixString::sharing(preview, TextData);
    }
};

// The text length of a clipboard block, found without scanning the whole block: every byte
// before the block's last 128-byte part counts as text, and the terminator is looked for
// only within that last part.
std::size_t measureTextLength(std::string_view block);

// The first 62 bytes of a zero-terminated text, never splitting a UTF-8 sequence.
std::string previewOf(const char* text);

}  // namespace corvanta
