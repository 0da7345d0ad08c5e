// A clip item: one clipboard format of one capture. Items of one capture share CaptureTime
// and are numbered by FormatIndex; ItemNumber names the item's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/byte_stream.h"
#include "store/clipboard.h"
#include "store/item_pool.h"
#include "store/store_env.h"

namespace corvanta {

// The kind tag written in front of each item record in the index file.
enum class ItemKind : std::uint16_t { Text = 0, Picture = 1, General = 2 };

class TClipItem {
public:
    virtual ~TClipItem();
    TClipItem(const TClipItem&) = delete;
    TClipItem& operator=(const TClipItem&) = delete;

    // Items come from the item pool (store/item_pool.h); the size of the item's own class
    // is passed to the delete through the virtual destructor.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual ItemKind kind() const = 0;
    // Nickname, else what the class shows for itself.
    virtual std::string GetDisplayName() const;
    virtual std::string GetTypeName() const = 0;
    virtual std::string GetSizeText() const = 0;
    // The item record (base record, then the class's part); never touches the item file.
    virtual void SaveToStream(ByteWriter& out) const;
    // Deletes the item's file. The owner drops the item right after; only this deletes
    // an item for good (dropping an item without it keeps the file).
    virtual void Discard() = 0;
    // Puts this format on the clipboard; returns true. A text item throws PasteCancelled,
    // having put nothing, when the user cancels the values of its template fields.
    virtual bool PutOnClipboard(Clipboard& clipboard) = 0;
    // Writes the item's data to a file the user chose (an existing file is replaced).
    virtual void SaveToFile(const std::string& path) = 0;

    bool HasNickname() const { return Nickname.has_value(); }
    // ProgramName, a blank, WindowCaption when WindowCaption is present; "" otherwise.
    std::string GetSourceText() const;
    // An empty text leaves no nickname; a longer text is cut at 255 bytes.
    void SetNickname(std::string_view text);

    // Laid out without gaps (a store holds tens of thousands of items): the pointers first,
    // the narrow fields last. The strings are CompactStrings, and an item's caption and
    // program name share their blocks with the other items of the same window when the
    // store is read.
    double CaptureTime = 0;
    CompactString Nickname;
    CompactString WindowCaption;
    CompactString ProgramName;
    std::int32_t Size = 0;
    std::int32_t ItemNumber = 0;
    std::uint16_t reserved = 0;
    std::uint16_t Shortcut = 0;  // 'A'..'Z' of the Ctrl+Shift shortcut, 0 = none
    std::uint16_t FormatIndex = 0;
    std::uint8_t Modified = 0;

private:
    // The environment the item was made in, as its place in a table of the environments
    // that have items (one byte where a reference takes eight; at most 255 environments
    // hold items at once). Taken last by every constructor, given back by the destructor.
    std::uint8_t envSlot_ = 0;
    static std::uint8_t enterEnv(StoreEnv& env);
    static std::uint8_t enterSlot(StoreEnv& env);

protected:
    StoreEnv& env() const noexcept;

    // A new item: takes the next item number.
    TClipItem(StoreEnv& env, CompactString caption, CompactString program, double time,
              std::uint16_t formatIndex);
    // A loaded item: reads the base record and keeps the stored number.
    TClipItem(StoreEnv& env, ByteReader& in);
    // Steps over the base record, with the checks of the constructor above; returns its Size.
    static std::int32_t SkipStream(ByteReader& in);
    // An item brought back from an item file that no index names: the file's number, the
    // first format of a clip of its own.
    TClipItem(StoreEnv& env, std::int32_t itemNumber, double time, CompactString program);
};

// While one lives on a thread, the items that thread makes take their memory (see
// ItemPool::ThreadBatch) and their count in the environments' table in runs taken ahead,
// not one at a time under a lock and a counter that every thread shares: for a load on
// several threads at once. What is left of the runs goes back when it ends.
class ItemBatch {
public:
    ItemBatch() noexcept;
    ~ItemBatch();
    ItemBatch(const ItemBatch&) = delete;
    ItemBatch& operator=(const ItemBatch&) = delete;

private:
    ItemPool::ThreadBatch memory_;
};

}  // namespace corvanta
