/*
 * Runs Find and Find Next as one forward scan over the text page's categories. Both commands only
 * work out a starting node and row; searchAndShow then calls SearchFrom with the text and options
 * kept in the views and turns the result into a selection or a box. Find stores that text first,
 * and Find Next does nothing while it is empty.
 */
#include "browser/find.h"

#include "store/file_system.h"
#include "store/text_clip_item.h"

namespace corvanta {
namespace {

// Searches and shows the outcome: the found row selected, else the box.
FindOutcome searchAndShow(BrowserViews& views, const ClipStore& store, MessagePort& messages, int n,
                          std::size_t r) {
    FindOutcome out;
    out.searched = true;
    std::optional<std::string> problem;
    // Unreadable items do not stop the search, so an error box can come up before a successful hit
    // or before the not-found box.
    out.hit = SearchFrom(store, n, r, views.LastFindText, views.LastFindOptions, &problem);
    if (problem)
        messages.show(*problem, MessageType::Error, MessageButtons::Ok);
    if (!out.hit) {
        messages.show(kNotFoundText, MessageType::Warning, MessageButtons::Ok);
        return out;
    }
    // A hit's position counts in the whole category, so it equals a row number only without a
    // filter and after the list is filled for the hit's node.
    views.ClearFilter();
    views.selectedNode[TextPage] = out.hit->node;
    views.FillTextList();
    views.TextListSelectedRow = static_cast<int>(out.hit->position);
    return out;
}

}  // namespace

std::string findTextOf(std::string_view text) {
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stopping at the lead byte of character 256 keeps all bytes of character 255: 300
            // two-byte characters are cut to 510 bytes.
            if (chars == kFindTextMaxChars)
                break;
            ++chars;
        }
        ++i;
    }
    return std::string(text.substr(0, i));
}

std::optional<FindHit> SearchFrom(const ClipStore& store, int n, std::size_t r,
                                  std::string_view text, const SearchOptions& options,
                                  std::optional<std::string>* problem) {
    const CategoryTree& tree = store.page(TextPage);
    if (n < 1)
        n = 1;
    for (int node = n; node <= tree.count(); ++node) {
        const TClipStringList& list = tree.node(node).list;
        // r counts only in node n; if it lies past that list's end, the loop moves on to the next
        // node.
        for (std::size_t p = node == n ? r : 0; p < list.size(); ++p) {
            auto* item = dynamic_cast<TTextClipItem*>(&list.item(p));
            if (!item)
                continue;
            try {
                if (item->ContainsText(text, options))
                    return FindHit{node, p};
            } catch (const FileError& e) {
                if (problem && !*problem)
                    *problem = describe(e);
            }
        }
    }
    return std::nullopt;
}

FindOutcome FindDialogFind(BrowserViews& views, const ClipStore& store, MessagePort& messages,
                           std::string_view text, const SearchOptions& options) {
    views.LastFindText = findTextOf(text);
    views.LastFindOptions = options;
    // Overrides the caller's direction, since SearchFrom only walks downwards.
    views.LastFindOptions.down = true;
    return searchAndShow(views, store, messages, 1, 0);
}

FindOutcome bbFindNextClick(BrowserViews& views, const ClipStore& store, MessagePort& messages) {
    if (views.LastFindText.empty())
        return {};
    // The rows of a typed filter are not the category's: the search goes on below the
    // selected item's place in its category.
    views.ClearFilter();
    int n = views.selectedNode[TextPage];
    const int rows = static_cast<int>(views.TextList.size());
    int r = views.TextListSelectedRow >= 0 && views.TextListSelectedRow < rows
                ? views.TextListSelectedRow + 1
                : 0;
    // With five rows and row 4 selected, r is 5 and the search moves to row 0 of the next node. An
    // empty category gives 0 > -1 and moves on as well.
    if (r > rows - 1) {
        ++n;
        if (n > store.page(TextPage).count())
            return {};
        r = 0;
    }
    return searchAndShow(views, store, messages, n, static_cast<std::size_t>(r));
}

}  // namespace corvanta
