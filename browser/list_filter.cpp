#include "browser/list_filter.h"

#include <climits>

#include "store/file_system.h"
#include "store/text_clip_item.h"
#include "store/text_search.h"

namespace corvanta {
namespace {

constexpr SearchOptions kFilterSearch{true, false, false};

bool contains(std::string_view text, std::string_view filter) {
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        text = text.substr(0, static_cast<std::size_t>(INT_MAX));
    return FindInText(text.data(), static_cast<int>(text.size()), 0, 0, filter, kFilterSearch)
        .has_value();
}

bool textInFile(const TTextClipItem& text) {
    return !text.TextData && text.FileName;
}

// The code point of the UTF-8 sequence at s[i], moving i past it; -1 for a malformed one.
long decodeAt(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    long cp;
    long least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return -1;
        const auto c = static_cast<unsigned char>(s[i++]);
        if ((c & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

}  // namespace

bool FilterAccepts(std::string_view typed) {
    if (typed.empty())
        return false;
    for (std::size_t i = 0; i < typed.size();) {
        const long cp = decodeAt(typed, i);
        // Malformed, blank, or a control character (C0, DEL, C1).
        if (cp < 0x21 || (cp >= 0x7F && cp <= 0xA0))
            return false;
    }
    return true;
}

namespace {

// A text item: its display name is the nickname, else the preview; the preview is the start
// of the text, searched with it unless it no longer is.
bool textMatches(TTextClipItem& text, std::string_view filter, bool searchFiles) {
    if (text.Nickname && contains(*text.Nickname, filter))
        return true;
    const std::string_view preview = text.Preview ? *text.Preview : std::string_view();
    if (textInFile(text) && !searchFiles)
        return contains(preview, filter);
    try {
        if (text.ContainsText(filter, kFilterSearch))
            return true;
    } catch (const FileError&) {
        // A missing or unreadable file: the item matches by what its row shows.
        return contains(preview, filter);
    }
    const bool previewIsTextStart =
        text.TextData && std::string_view(*text.TextData).substr(0, preview.size()) == preview;
    return !previewIsTextStart && contains(preview, filter);
}

}  // namespace

bool ItemMatchesFilter(TClipItem& item, std::string_view filter, bool searchFiles) {
    if (filter.empty())
        return true;
    switch (item.kind()) {
        case ItemKind::Text:
            return textMatches(static_cast<TTextClipItem&>(item), filter, searchFiles);
        case ItemKind::General:
            return contains(item.GetDisplayName(), filter) || contains(item.GetTypeName(), filter);
        case ItemKind::Picture:
            return contains(item.GetDisplayName(), filter);
    }
    return false;
}

bool FilterSearchesFiles(const std::vector<ViewRow>& rows) {
    std::size_t files = 0;
    std::size_t bytes = 0;
    for (const ViewRow& row : rows) {
        if (!row.item || row.item->kind() != ItemKind::Text)
            continue;
        const auto& text = static_cast<const TTextClipItem&>(*row.item);
        if (!textInFile(text))
            continue;
        ++files;
        bytes += text.Size > 0 ? static_cast<std::size_t>(text.Size) : 0;
        if (files > kFilterFileTexts || bytes > kFilterFileBytes)
            return false;
    }
    return true;
}

const std::vector<std::size_t>& ListFilter::matches() const {
    static const std::vector<std::size_t> none;
    return levels_.empty() ? none : levels_.back().rows;
}

std::vector<std::size_t> ListFilter::match(const std::vector<ViewRow>& rows,
                                           const std::vector<std::size_t>* among) const {
    std::vector<std::size_t> found;
    auto test = [&](std::size_t i) {
        if (i < rows.size() && rows[i].item &&
            ItemMatchesFilter(*rows[i].item, text_, searchFiles_))
            found.push_back(i);
    };
    if (among) {
        for (std::size_t i : *among)
            test(i);
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i)
            test(i);
    }
    return found;
}

bool ListFilter::Type(std::string_view typed, const std::vector<ViewRow>& rows) {
    if (!FilterAccepts(typed) || text_.size() + typed.size() > kFilterMaxBytes)
        return false;
    if (!active())
        searchFiles_ = FilterSearchesFiles(rows);
    text_ += typed;
    // A text that contains the longer filter contains the shorter one: only the rows that
    // matched so far can match now.
    std::vector<std::size_t> found = match(rows, levels_.empty() ? nullptr : &levels_.back().rows);
    levels_.push_back({text_.size(), std::move(found)});
    return true;
}

bool ListFilter::Backspace(const std::vector<ViewRow>& rows) {
    if (!active())
        return false;
    std::size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80)
        --n;
    text_.resize(n);
    if (!active()) {
        Clear();
        return true;
    }
    while (!levels_.empty() && levels_.back().length > n)
        levels_.pop_back();
    if (levels_.empty() || levels_.back().length != n)
        Refilter(rows);
    return true;
}

void ListFilter::Refilter(const std::vector<ViewRow>& rows) {
    levels_.clear();
    if (!active())
        return;
    searchFiles_ = FilterSearchesFiles(rows);
    levels_.push_back({text_.size(), match(rows, nullptr)});
}

void ListFilter::Clear() {
    text_.clear();
    levels_.clear();
    searchFiles_ = false;
}

std::string ListFilter::Status(std::size_t rowCount) const {
    if (!active())
        return {};
    std::string line = "Filter: " + text_ + "  (" + std::to_string(matches().size()) + " of " +
                       std::to_string(rowCount) + ")";
    if (!searchFiles_)
        line += "  long texts are matched by their start only";
    return line;
}

}  // namespace corvanta
