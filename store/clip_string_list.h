// The items of one category on one page, in order (index 0 is the top). Each entry has a
// label that nothing in the store reads; the list owns its items.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/clip_item.h"

namespace corvanta {

// One entry of a list: its item. The label an entry was inserted under is kept by the list
// apart (few entries have one: a loaded entry has none and reads as its item's display
// name), so an entry is one pointer.
struct ClipEntry {
    std::unique_ptr<TClipItem> item;
};

// One entry of the shortcut drop-down: a text and the letter code it carries.
struct ShortcutChoice {
    std::string text;
    std::uint16_t letter = 0;
    // False when the letter cannot be had (another program holds the key combination).
    bool available = true;
};

// An item the user gave a nickname or a shortcut: kept out of the trim of its list.
inline bool isNamed(const TClipItem& item) {
    return item.HasNickname() || item.Shortcut != 0;
}

enum class DeleteMode { AllFormats = 0, OnlyThisFormat = 1, AllOtherFormats = 2 };

// One entry as the index file stores it: the kind tag, then the item record.
void SaveEntryItem(const TClipItem& item, ByteWriter& out);
// Reads one entry's kind tag and item record; throws FormatError on an unknown tag. New items
// of env are numbered above the item's number.
std::unique_ptr<TClipItem> LoadEntryItem(StoreEnv& env, ByteReader& in);
// The same, leaving env's numbering to the caller (a read on several threads).
std::unique_ptr<TClipItem> ReadEntryItem(StoreEnv& env, ByteReader& in);
// Steps over one entry, with the checks of ReadEntryItem.
void SkipEntryItem(ByteReader& in);

class TClipStringList {
public:
    TClipStringList() = default;
    TClipStringList(TClipStringList&&) noexcept = default;
    TClipStringList& operator=(TClipStringList&&) noexcept = default;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    TClipItem& item(std::size_t i) const { return *entries_.at(i).item; }
    std::string label(std::size_t i) const {
        const TClipItem& it = item(i);
        const CompactString* given = labelOf(&it);
        return given ? std::string(given->view()) : it.GetDisplayName();
    }
    // The label entry i was inserted under; none for an entry inserted without one.
    std::optional<std::string> insertedLabel(std::size_t i) const {
        const CompactString* given = labelOf(&item(i));
        return given ? std::optional<std::string>(std::string(given->view())) : std::nullopt;
    }
    const std::vector<ClipEntry>& entries() const { return entries_; }

    void insert(std::size_t index, std::string label, std::unique_ptr<TClipItem> item);
    // Inserts without a label, as a loaded entry (it reads as its item's display name).
    void insert(std::size_t index, std::unique_ptr<TClipItem> item);
    void append(std::string label, std::unique_ptr<TClipItem> item);
    void append(std::unique_ptr<TClipItem> item);
    // Room for count entries in all, so that appends up to it do not move the entries.
    void reserve(std::size_t count) { entries_.reserve(count); }
    // Takes the entry out of the list; its item and file stay.
    std::unique_ptr<TClipItem> take(std::size_t index);
    // Deletes the item for good (its file too) and removes the entry.
    void discardAt(std::size_t index);
    // Discards the oldest plain entries until at most limit remain (a negative limit keeps
    // none). Named items (isNamed) are never discarded: a list with more named items than
    // its limit keeps all of them and loses every plain one. Returns the item numbers of the
    // discarded items, top to bottom.
    std::vector<std::int32_t> trimTo(int limit);
    // Takes out the entries trimTo would discard, top to bottom, and leaves their items and
    // files alone: the caller records their removal before their files go. numbers, when
    // given, receives their item numbers in the same order.
    std::vector<std::unique_ptr<TClipItem>> takeSurplus(
        int limit, std::vector<std::int32_t>* numbers = nullptr);
    int indexOf(const TClipItem* item) const;

    void SaveToStream(ByteWriter& out) const;
    // Appends the entries of a stored list. When the record is damaged, the entries read
    // completely stay in the list and the FormatError is thrown on.
    void LoadFromStream(StoreEnv& env, ByteReader& in);

    bool DeleteClipFormats(double time, const TClipItem* item, DeleteMode mode);
    bool PutClipFormat(double time, std::uint16_t index, Clipboard& clipboard);
    TClipItem* FindByShortcut(std::uint16_t letter) const;
    void MarkUsedShortcuts(std::array<bool, 26>& used) const;
    void RemoveUsedShortcuts(std::vector<ShortcutChoice>& choices, std::uint16_t keep) const;
    void AddFormatNames(std::vector<std::string>& names) const;

    std::uint16_t reserved = 0;

private:
    const CompactString* labelOf(const TClipItem* item) const;
    void forgetLabel(const TClipItem* item);

    std::vector<ClipEntry> entries_;
    // The labels entries were inserted under, by item.
    std::unordered_map<const TClipItem*, CompactString> labels_;
};

}  // namespace corvanta
