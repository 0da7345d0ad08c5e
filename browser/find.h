// Find and Find Next over the text items of the Text page: the categories in outline order,
// each list from the top, the first item whose text contains the search text (match case
// and whole word as chosen). The search runs downwards only and never wraps to node 1.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "browser/views.h"
#include "shell/message_port.h"
#include "store/search_options.h"

namespace corvanta {

inline constexpr const char* kNotFoundText = "Not Found";
inline constexpr std::size_t kFindTextMaxChars = 255;

// The longest prefix of text with at most kFindTextMaxChars characters (UTF-8 sequences
// are never split).
std::string findTextOf(std::string_view text);

struct FindHit {
    int node = 0;
    std::size_t position = 0;
};

// The first text item, from position r of node n's list (later nodes from their tops) to
// the end of the last node, that contains text; none when n is beyond the tree or nothing
// matches. An item whose file cannot be read does not match; its error is kept in problem
// (the first one only).
std::optional<FindHit> SearchFrom(const ClipStore& store, int n, std::size_t r,
                                  std::string_view text, const SearchOptions& options,
                                  std::optional<std::string>* problem = nullptr);

// What a Find or Find Next did.
struct FindOutcome {
    // A search ran (the window updates the Text page's commands then).
    bool searched = false;
    // Where it stopped: the Text outline selects the node (its top-level ancestor's branch
    // and the node itself are expanded) and TextList the row.
    std::optional<FindHit> hit;
};

// The find button of the find dialog: the text (cut to 255 characters) and options become
// LastFindText and LastFindOptions, and the search runs from node 1, row 0.
FindOutcome FindDialogFind(BrowserViews& views, const ClipStore& store, MessagePort& messages,
                           std::string_view text, const SearchOptions& options);

// bbFindNext / mFindNext: after the last Find, the search goes on below the selected row of
// TextList (from the next category when the row is its last one; nothing, and no box, after
// the last row of the last category).
FindOutcome bbFindNextClick(BrowserViews& views, const ClipStore& store, MessagePort& messages);

}  // namespace corvanta
