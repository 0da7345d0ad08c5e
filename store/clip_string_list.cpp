/*
 * Keeps an ordered list of owned clip items, with optional labels filed under the item's address,
 * and carries the items to and from the index stream. Adding an entry or taking one out drops the
 * label filed under that address, so a later item given the same memory cannot inherit it. take
 * and takeSurplus hand the ownership to the caller and leave the item's file alone, while
 * discardAt, trimTo and DeleteClipFormats also call Discard.
 */
#include "store/clip_string_list.h"

#include <algorithm>

#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"

namespace corvanta {

// The tag written here is what ReadEntryItem and SkipEntryItem switch on, so the values of
// ItemKind are part of the file format.
void SaveEntryItem(const TClipItem& item, ByteWriter& out) {
    out.u16(static_cast<std::uint16_t>(item.kind()));
    item.SaveToStream(out);
}

std::unique_ptr<TClipItem> ReadEntryItem(StoreEnv& env, ByteReader& in) {
    // Taken before the tag is read, so that the error gives the position of the tag itself.
    const std::size_t tagAt = in.offset();
    switch (in.u16()) {
        case 0:
            return TTextClipItem::LoadFromStream(env, in);
        case 1:
            return TPictureClipItem::LoadFromStream(env, in);
        case 2:
            return TGeneralClipItem::LoadFromStream(env, in);
        default:
            throw FormatError(tagAt, "unknown item kind tag");
    }
}

std::unique_ptr<TClipItem> LoadEntryItem(StoreEnv& env, ByteReader& in) {
    std::unique_ptr<TClipItem> item = ReadEntryItem(env, in);
    // Reached only when the whole record was read; a damaged record throws before its number is
    // noted. ReadEntryItem alone leaves env without this note.
    env.noteLoadedItemNumber(item->ItemNumber);
    return item;
}

// Must accept the same tags as ReadEntryItem and step over exactly the bytes it would read, or the
// next record starts at the wrong place.
void SkipEntryItem(ByteReader& in) {
    const std::size_t tagAt = in.offset();
    switch (in.u16()) {
        case 0:
            return TTextClipItem::SkipStream(in);
        case 1:
            return TPictureClipItem::SkipStream(in);
        case 2:
            return TGeneralClipItem::SkipStream(in);
        default:
            throw FormatError(tagAt, "unknown item kind tag");
    }
}

const CompactString* TClipStringList::labelOf(const TClipItem* item) const {
    if (labels_.empty())
        return nullptr;
    const auto it = labels_.find(item);
    return it == labels_.end() ? nullptr : &it->second;
}

void TClipStringList::forgetLabel(const TClipItem* item) {
    if (!labels_.empty())
        labels_.erase(item);
}

void TClipStringList::insert(std::size_t index, std::string label,
                             std::unique_ptr<TClipItem> item) {
    // The address is kept before the move empties the pointer. The label goes in last, because the
    // inner insert drops whatever label that address had.
    const TClipItem* key = item.get();
    insert(index, std::move(item));
    labels_.insert_or_assign(key, CompactString(label));
}

void TClipStringList::insert(std::size_t index, std::unique_ptr<TClipItem> item) {
    forgetLabel(item.get());
    // An index past the end appends.
    index = std::min(index, entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index),
                    ClipEntry{std::move(item)});
}

void TClipStringList::append(std::string label, std::unique_ptr<TClipItem> item) {
    const TClipItem* key = item.get();
    append(std::move(item));
    labels_.insert_or_assign(key, CompactString(label));
}

void TClipStringList::append(std::unique_ptr<TClipItem> item) {
    forgetLabel(item.get());
    entries_.push_back(ClipEntry{std::move(item)});
}

std::unique_ptr<TClipItem> TClipStringList::take(std::size_t index) {
    // A bad index throws here, before the list has changed.
    std::unique_ptr<TClipItem> item = std::move(entries_.at(index).item);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    forgetLabel(item.get());
    return item;
}

void TClipStringList::discardAt(std::size_t index) {
    // The entry leaves the list before its file is deleted; the item itself is freed on return.
    std::unique_ptr<TClipItem> item = take(index);
    item->Discard();
}

std::vector<std::int32_t> TClipStringList::trimTo(int limit) {
    std::vector<std::int32_t> removed;
    // The numbers are filled in before the first Discard, and the items live until the loop ends.
    for (const std::unique_ptr<TClipItem>& item : takeSurplus(limit, &removed))
        item->Discard();
    return removed;
}

std::vector<std::unique_ptr<TClipItem>> TClipStringList::takeSurplus(
    int limit, std::vector<std::int32_t>* numbers) {
    // A limit of zero or less keeps only the named items.
    const std::size_t keep = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    std::vector<std::unique_ptr<TClipItem>> taken;
    if (numbers)
        numbers->clear();
    if (entries_.size() <= keep)
        return taken;
    // The oldest plain items go, as many as the list is over its limit; an item the user
    // named (a nickname or a shortcut) is never trimmed. One pass from the end finds where
    // the items that go begin and the few named ones among them; the items are read only
    // there.
    std::size_t surplus = entries_.size() - keep;
    // Example: entries a b c N d e with N named and limit 3 give a surplus of 3. The scan passes
    // e, d, N and c and stops with first = 2. Then c, d and e are taken, N moves to index 2, and a
    // b N remain. With too few plain items the scan ends at 0 and the list stays over its limit.
    std::size_t first = entries_.size();
    std::vector<std::size_t> namedAfterFirst;  // descending
    if (numbers)
        numbers->reserve(surplus);
    while (first > 0 && surplus > 0) {
        --first;
        const TClipItem& item = *entries_[first].item;
        if (isNamed(item)) {
            namedAfterFirst.push_back(first);
        } else {
            --surplus;
            if (numbers)
                numbers->push_back(item.ItemNumber);  // read while the item is at hand
        }
    }
    // Collected from the end upwards; turned round, the numbers match the order of the items
    // returned.
    if (numbers)
        std::reverse(numbers->begin(), numbers->end());
    taken.reserve(entries_.size() - first - namedAfterFirst.size());
    // The entries before `first` stay where they are; after it, the named ones close up in
    // order and the others go, top to bottom.
    std::size_t to = first;
    for (std::size_t from = first; from < entries_.size(); ++from) {
        // The indexes were gathered in descending order, so the back is always the next named
        // entry on the way down.
        if (!namedAfterFirst.empty() && namedAfterFirst.back() == from) {
            namedAfterFirst.pop_back();
            // The two are equal only when the scan reached the top of the list and named items
            // stand there.
            if (to != from)
                entries_[to] = std::move(entries_[from]);
            ++to;
            continue;
        }
        forgetLabel(entries_[from].item.get());
        taken.push_back(std::move(entries_[from].item));
    }
    // What is left from here on are entries whose items were moved out.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(to), entries_.end());
    return taken;
}

int TClipStringList::indexOf(const TClipItem* item) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].item.get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

void TClipStringList::SaveToStream(ByteWriter& out) const {
    out.u16(reserved);
    out.u16(static_cast<std::uint16_t>(entries_.size()));
    for (const ClipEntry& e : entries_)
        SaveEntryItem(*e.item, out);
}

void TClipStringList::LoadFromStream(StoreEnv& env, ByteReader& in) {
    reserved = in.reserved();
    // The entries are added to those already in the list, without labels. If a record throws, the
    // ones read before it stay.
    const std::uint16_t count = in.u16();
    // The count is read from the file: it is trusted only as far as the rest of the file
    // could hold that many entries (each takes more than 32 bytes).
    entries_.reserve(entries_.size() + std::min<std::size_t>(count, in.remaining() / 32));
    for (std::uint16_t i = 0; i < count; ++i)
        append(LoadEntryItem(env, in));
}

bool TClipStringList::DeleteClipFormats(double time, const TClipItem* item, DeleteMode mode) {
    bool removed = false;
    // Runs from the end, because discardAt closes the gap and would make a forward loop skip the
    // next entry. The item passed in is compared by address only, as it may be freed on the way.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const TClipItem* it = entries_[i].item.get();
        if (it->CaptureTime != time)
            continue;
        const bool hit = mode == DeleteMode::AllFormats ||
                         (mode == DeleteMode::OnlyThisFormat && it == item) ||
                         (mode == DeleteMode::AllOtherFormats && it != item);
        if (hit) {
            discardAt(i);
            removed = true;
        }
    }
    return removed;
}

bool TClipStringList::PutClipFormat(double time, std::uint16_t index, Clipboard& clipboard) {
    bool more = false;
    for (const ClipEntry& e : entries_) {
        TClipItem& it = *e.item;
        if (it.CaptureTime != time || it.FormatIndex < index)
            continue;
        // True as long as this or a higher format exists, so a caller can count index up until the
        // result is false. With formats 0, 1 and 3, index 2 puts nothing but still returns true,
        // and index 4 returns false.
        more = true;
        if (it.FormatIndex == index)
            it.PutOnClipboard(clipboard);
    }
    return more;
}

TClipItem* TClipStringList::FindByShortcut(std::uint16_t letter) const {
    // Zero marks an item without a shortcut; without this test the first such item would be found.
    if (letter == 0)
        return nullptr;
    for (const ClipEntry& e : entries_) {
        if (e.item->Shortcut == letter)
            return e.item.get();
    }
    return nullptr;
}

// Only sets flags and never clears them, so one array can gather the letters of several lists.
void TClipStringList::MarkUsedShortcuts(std::array<bool, 26>& used) const {
    for (const ClipEntry& e : entries_) {
        const std::uint16_t s = e.item->Shortcut;
        // Only the letters A..Z are shortcuts; other stored values are ignored.
        if (s >= 'A' && s <= 'Z')
            used[static_cast<std::size_t>(s - 'A')] = true;
    }
}

void TClipStringList::RemoveUsedShortcuts(std::vector<ShortcutChoice>& choices,
                                          std::uint16_t keep) const {
    for (const ClipEntry& e : entries_) {
        const std::uint16_t s = e.item->Shortcut;
        // The letter in keep stays on offer even though an item uses it. A stored value that is
        // not among the choices changes nothing.
        if (s == 0 || s == keep)
            continue;
        auto it = std::find_if(choices.begin(), choices.end(),
                               [s](const ShortcutChoice& c) { return c.letter == s; });
        if (it != choices.end())
            choices.erase(it);
    }
}

void TClipStringList::AddFormatNames(std::vector<std::string>& names) const {
    for (const ClipEntry& e : entries_) {
        std::string name = e.item->GetTypeName();
        // Names already present are kept and not repeated, so calls on several lists build one set
        // in order of first appearance.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
}

}  // namespace corvanta
