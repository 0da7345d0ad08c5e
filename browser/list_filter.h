// Type to filter: the text typed into a focused item list narrows its rows to the items whose
// display name or text contains it, ASCII letters folded, with the text search the item search
// uses. Each typed character narrows the rows that matched before; Backspace goes back to the
// rows of the shorter text without searching again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/clip_item.h"

namespace corvanta {

// One row of TextList or OthersList: its text and the item it shows. The item belongs to a
// category list; rows are refilled after every change of the lists they show.
struct ViewRow {
    std::string text;
    TClipItem* item = nullptr;
};

// Texts kept in item files are read for a filter only while the list holds at most this many
// of them, of at most kFilterFileBytes together; longer lists match those texts by their
// preview (the start of the text) alone, so that a keystroke never reads thousands of files.
inline constexpr std::size_t kFilterFileTexts = 250;
inline constexpr std::size_t kFilterFileBytes = 8 * 1024 * 1024;
// The longest filter, in bytes.
inline constexpr std::size_t kFilterMaxBytes = 255;

// Whether typed text may extend a filter: valid UTF-8 of printable characters, no blank and
// no control character (Space keeps selecting the current row).
bool FilterAccepts(std::string_view typed);

// Whether an item matches a filter: its display name (the nickname, else the text's preview,
// or for other formats the capture date and program), for other formats also the format name
// shown beside it, and a text item's text in memory, or in its file when searchFiles is set.
// An empty filter matches every item. A text file that cannot be read matches by its names.
bool ItemMatchesFilter(TClipItem& item, std::string_view filter, bool searchFiles);

// Whether the texts in item files of these rows are small and few enough to be searched.
bool FilterSearchesFiles(const std::vector<ViewRow>& rows);

class ListFilter {
public:
    bool active() const { return !text_.empty(); }
    const std::string& text() const { return text_; }
    // Whether the texts in item files are searched for the rows last given.
    bool searchesFiles() const { return searchFiles_; }
    // The positions of the matching rows among the rows last given, in order.
    const std::vector<std::size_t>& matches() const;

    // Appends typed text and narrows the matches among rows, the list's full rows (the same
    // rows while the filter lasts). Refused (false, nothing changes): text FilterAccepts
    // refuses, or a filter that would grow beyond kFilterMaxBytes.
    bool Type(std::string_view typed, const std::vector<ViewRow>& rows);
    // Removes the last character (a whole UTF-8 sequence); the last one removed ends the
    // filter. False when there was no filter.
    bool Backspace(const std::vector<ViewRow>& rows);
    // The rows changed under the filter (a refill): matches again over all of them.
    void Refilter(const std::vector<ViewRow>& rows);
    void Clear();

    // The status line while filtering: the filter and how many of the rows match, with a
    // note when texts in files were matched by their start only. Empty without a filter.
    std::string Status(std::size_t rowCount) const;

private:
    struct Level {
        std::size_t length;  // bytes of the filter these rows match
        std::vector<std::size_t> rows;
    };
    std::vector<std::size_t> match(const std::vector<ViewRow>& rows,
                                   const std::vector<std::size_t>* among) const;

    std::string text_;
    // The matches of each typed prefix, shortest first; the last one is the current text's.
    std::vector<Level> levels_;
    bool searchFiles_ = false;
};

}  // namespace corvanta
