#include "store/text_clip_item.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "store/text_search.h"
#include "store/utf8.h"

namespace corvanta {
namespace {

constexpr std::size_t kInMemoryTextLimit = 1024;  // larger texts live in a file
constexpr std::int32_t kExpansionLimit = 32760;   // texts from here on are pasted as stored
constexpr std::int32_t kSearchLimit = 32760;      // bytes searched by ContainsText
constexpr std::size_t kPreviewBytes = 62;
// The longest text an index record holds whole (a 16-bit length with the terminator).
constexpr std::size_t kLongestStoredString = 65534;

Bytes toBytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

std::string_view upToZero(std::string_view block) {
    return block.substr(0, std::min(block.find('\0'), block.size()));
}

}  // namespace

std::size_t measureTextLength(std::string_view block) {
    const std::size_t s = block.size();
    if (s == 0)
        return 0;
    const std::size_t q = s / 128, r = s % 128;
    const std::size_t start = r > 0 ? q * 128 : (q - 1) * 128;
    std::string_view part = block.substr(start, r > 0 ? r : 128);
    return start + std::min(part.find('\0'), part.size());
}

std::string previewOf(const char* text) {
    std::size_t n = 0;
    while (n < kPreviewBytes + 4 && text[n] != '\0')
        ++n;
    return std::string(utf8Prefix(std::string_view(text, n), kPreviewBytes));
}

TTextClipItem::TTextClipItem(StoreEnv& env, ByteReader& in) : TClipItem(env, in) {
    textReserved = in.reserved();
    FileName = in.compactStr();
    // The preview is read as a view of the reader's bytes, to share the text's block.
    const std::optional<std::string_view> preview = in.strView();
    if (!FileName)
        TextData = in.compactStr();
    if (preview)
        setPreview(*preview);
}

std::unique_ptr<TTextClipItem> TTextClipItem::LoadFromStream(StoreEnv& env, ByteReader& in) {
    return std::unique_ptr<TTextClipItem>(new TTextClipItem(env, in));
}

void TTextClipItem::SkipStream(ByteReader& in) {
    TClipItem::SkipStream(in);
    in.skip(2);  // textReserved
    const bool inFile = in.skipStr();
    in.skipStr();  // the preview
    if (!inFile)
        in.skipStr();
}

std::unique_ptr<TTextClipItem> TTextClipItem::CreateFromClipboard(
    StoreEnv& env, Clipboard& clipboard, CompactString caption, CompactString program, double time,
    std::uint16_t formatIndex) {
    // The captured bytes are the item's own from here: a long text goes to its file from them,
    // or its spill file, written while it arrived, becomes that file.
    const std::shared_ptr<SpillFile> spill = clipboard.takeSpill(kFormatText);
    std::optional<Bytes> data = clipboard.takeData(kFormatText);
    if (!data)
        throw std::runtime_error("Null Text Handle");
    if (data->empty())
        throw std::runtime_error("Bad Text Pointer");
    std::string_view block(reinterpret_cast<const char*>(data->data()), data->size());
    return Create(env, block, &*data, spill.get(), std::move(caption), std::move(program), time,
                  formatIndex);
}

std::unique_ptr<TTextClipItem> TTextClipItem::CreateFromBlock(StoreEnv& env, std::string_view block,
                                                              CompactString caption,
                                                              CompactString program, double time,
                                                              std::uint16_t formatIndex) {
    return Create(env, block, nullptr, nullptr, std::move(caption), std::move(program), time,
                  formatIndex);
}

std::unique_ptr<TTextClipItem> TTextClipItem::Create(StoreEnv& env, std::string_view block,
                                                     Bytes* owned, SpillFile* spill,
                                                     CompactString caption, CompactString program,
                                                     double time, std::uint16_t formatIndex) {
    std::unique_ptr<TTextClipItem> item(
        new TTextClipItem(env, std::move(caption), std::move(program), time, formatIndex));
    const std::size_t length = measureTextLength(block);
    item->Size = static_cast<std::int32_t>(length);
    if (length > kInMemoryTextLimit) {
        const std::string_view text = block.substr(0, length);
        try {
            if (owned) {
                // Cut to the text in place: the views of the block stay valid.
                owned->resize(length);
                item->FileName =
                    env.createItemFile(item->ItemNumber, ItemFileType::Text, *owned, spill);
            } else {
                item->FileName =
                    env.createItemFile(item->ItemNumber, ItemFileType::Text, toBytes(text));
            }
        } catch (const FileError& e) {
            // A text that cannot get its file (a full disk) is kept in memory, and so in the
            // index, when the index can hold it; the capture goes on and the caller learns why.
            const std::string_view inMemory = upToZero(text);
            if (inMemory.size() > kLongestStoredString)
                throw;
            item->TextData = inMemory;
            env.lastWriteProblem = e;
        }
    } else {
        item->TextData = upToZero(block);
    }
    item->setPreview(utf8Prefix(upToZero(block.substr(0, kPreviewBytes + 4)), kPreviewBytes));
    return item;
}

std::unique_ptr<TTextClipItem> TTextClipItem::FromItemFile(StoreEnv& env, const ItemFileName& file,
                                                           std::int32_t size, double time,
                                                           CompactString program) {
    std::unique_ptr<TTextClipItem> item(
        new TTextClipItem(env, file.number, time, std::move(program)));
    item->FileName = env.itemFilePath(file.number, ItemFileType::Text);
    item->Size = size;
    Bytes start = env.files.readFilePrefix(*item->FileName, kPreviewBytes + 4);
    start.push_back(0);
    item->Preview = previewOf(reinterpret_cast<const char*>(start.data()));
    return item;
}

std::string TTextClipItem::GetDisplayName() const {
    if (Nickname)
        return *Nickname;
    return Preview.value_or("");
}

void TTextClipItem::SaveToStream(ByteWriter& out) const {
    TClipItem::SaveToStream(out);
    out.u16(textReserved);
    out.str(FileName);
    out.str(Preview);
    if (!FileName)
        out.str(TextData);
}

FetchedText TTextClipItem::GetText() {
    if (TextData || !FileName) {
        // In memory (or, for a record that holds neither, an empty text).
        static const char kEmpty[1] = {0};
        if (!TextData) {
            Size = 0;
            return FetchedText(kEmpty, 0, nullptr);
        }
        Size = static_cast<std::int32_t>(TextData->size());
        return FetchedText(TextData.c_str(), TextData->size(), nullptr);
    }
    Bytes content = env().files.readFile(
        env().itemFileOrThrow(FileName, ItemFileType::Text, "Cannot open file "));
    const std::size_t n = content.size();
    std::unique_ptr<char[]> block(new char[n + 1]());
    if (n > 0)
        std::memcpy(block.get(), content.data(), n);
    Size = static_cast<std::int32_t>(n);
    const char* p = block.get();
    return FetchedText(p, n, std::move(block));
}

void TTextClipItem::SetText(std::string_view text) {
    if (!FileName) {
        TextData = text;
    } else {
        const std::string path =
            env().itemFileOrThrow(FileName, ItemFileType::Text, "Cannot create file ");
        Bytes content = toBytes(text);
        content.push_back(0);
        // Written beside the old file and renamed over it: a failed write keeps the old text,
        // and a link under the name is replaced, never written through.
        env().files.writeFileDurably(path, content);
        TextData.reset();
    }
    Size = static_cast<std::int32_t>(text.size() + 1);
}

void TTextClipItem::Append(TTextClipItem& other, bool multiCaptureOn) {
    FetchedText t2 = other.GetText();
    FetchedText t1 = GetText();
    const std::size_t total = static_cast<std::size_t>(other.Size) + static_cast<std::size_t>(Size);
    std::string block(total + 1, '\0');
    std::size_t own = static_cast<std::size_t>(Size);
    // A stored terminator is not copied into the middle of the merged text.
    if (own > 0 && t1.bytes()[own - 1] == '\0')
        --own;
    std::memcpy(block.data(), t1.bytes().data(), own);
    std::memcpy(block.data() + own, t2.bytes().data(), static_cast<std::size_t>(other.Size));
    // The new file is written before anything of the item changes, so a failed write
    // leaves the item as it was.
    const std::optional<std::string> oldFile = env().itemFileOf(FileName, ItemFileType::Text);
    if (total > kInMemoryTextLimit) {
        const std::string path = env().itemFilePath(ItemNumber, ItemFileType::Text);
        const Bytes content = toBytes(std::string_view(block.data(), total));
        if (oldFile == path) {
            env().files.writeFileDurably(path, content);
        } else if (!env().files.createNewFile(path, content)) {
            // The name holds another clip's file: it is never replaced.
            throw FileError("Cannot create file " + path, "File exists");
        }
        if (oldFile && *oldFile != path)
            env().files.removeFile(*oldFile);
        FileName = path;
        TextData.reset();
    } else {
        if (oldFile)
            env().files.removeFile(*oldFile);
        FileName.reset();
        TextData = upToZero(block);
    }
    Size = static_cast<std::int32_t>(total);
    Modified = 1;
    CaptureTime = env().clock.now();
    WindowCaption = multiCaptureOn ? "Auto" : "Manually";
    ProgramName = "Merged Item";
}

void TTextClipItem::UpdatePreview() {
    FetchedText t = GetText();
    setPreview(previewOf(t.c_str()));
}

bool TTextClipItem::ContainsText(std::string_view search, const SearchOptions& options) {
    FetchedText t = GetText();
    const std::int32_t n = std::min(Size, kSearchLimit);
    SearchOptions fromStart = options;
    fromStart.down = true;
    return FindInText(t.c_str(), n, 0, 0, search, fromStart).has_value();
}

bool TTextClipItem::PutOnClipboard(Clipboard& clipboard) {
    FetchedText t = GetText();
    std::string_view text;
    std::optional<std::string> expanded;
    if (Size < kExpansionLimit) {
        // Below the limit the text goes up to its first zero byte, with its template fields
        // filled in; larger texts as stored.
        text = std::string_view(t.c_str());
        if (env().textExpansion) {
            expanded = env().textExpansion->expand(*this, text);
            if (!expanded)
                throw PasteCancelled();
            text = *expanded;
        }
    } else {
        text = t.bytes();
    }
    Bytes block(text.begin(), text.end());
    block.push_back(0);
    clipboard.setData(kFormatText, std::move(block));
    return true;
}

void TTextClipItem::SaveToFile(const std::string& path) {
    FetchedText t = GetText();
    env().files.writeFile(path, toBytes(t.bytes()));
}

void TTextClipItem::Discard() {
    if (std::optional<std::string> path = env().itemFileOf(FileName, ItemFileType::Text))
        env().files.removeFile(*path);
}

}  // namespace corvanta
