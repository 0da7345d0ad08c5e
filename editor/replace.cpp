/*
 * Does find and replace on a plain string with a selection, apart from any window. The selection
 * carries the state between steps: a match becomes the selection, a replacement uses it up and
 * leaves a caret, and the next search starts from there. Offsets and lengths are in bytes
 * throughout.
 */
#include "editor/replace.h"

#include <algorithm>

#include "store/ascii.h"
#include "store/text_search.h"

namespace corvanta {
namespace {

// The selection := replacement; the caret stands after it.
void replaceSelection(EditorText& e, std::string_view replacement) {
    // With an empty selection this inserts at the caret and removes nothing.
    e.text.replace(static_cast<std::size_t>(e.selStart), static_cast<std::size_t>(e.selLength),
                   replacement);
    e.selStart += static_cast<int>(replacement.size());
    e.selLength = 0;
}

}  // namespace

// When nothing is found the selection is left untouched, so callers can go on using it.
bool FindInEditor(EditorText& editor, std::string_view search, const SearchOptions& options) {
    if (search.empty() || editor.text.empty())
        return false;
    const int n = static_cast<int>(editor.text.size());
    const std::optional<int> p =
        FindInText(editor.text.c_str(), n, std::clamp(editor.selStart, 0, n),
                   std::max(editor.selLength, 0), search, options);
    if (!p)
        return false;
    editor.selStart = *p;
    editor.selLength = static_cast<int>(search.size());
    return true;
}

std::string NotFoundMessage(std::string_view findText) {
    return "Cannot find \"" + std::string(findText) + "\".";
}

std::string ReplaceInEditor(EditorText& editor, std::string_view findText,
                            std::string_view replacement, const SearchOptions& options,
                            ReplaceCommand command) {
    const int n = static_cast<int>(editor.text.size());
    editor.selStart = std::clamp(editor.selStart, 0, n);
    // In a text of 10 bytes, a selection of 5 starting at 8 is cut to 2.
    editor.selLength = std::clamp(editor.selLength, 0, n - editor.selStart);
    const std::string_view selected =
        std::string_view(editor.text)
            .substr(
                static_cast<std::size_t>(editor.selStart),
                std::min<std::size_t>(static_cast<std::size_t>(editor.selLength), kFindTextLimit));
    if (editor.selLength > 0 && equalsIgnoringAsciiCase(selected, findText))
        replaceSelection(editor, replacement);
    bool found = FindInEditor(editor, findText, options);
    while (found && command == ReplaceCommand::ReplaceAll) {
        // Searching up for "a" in "a a" to put in "aa": the match at 2 is replaced and the caret
        // returns from 4 to 2, so the next match is the one at 0.
        const int at = editor.selStart;
        replaceSelection(editor, replacement);
        // Searching up goes on before the inserted text, never into it.
        if (!options.down)
            editor.selStart = at;
        found = FindInEditor(editor, findText, options);
    }
    if (!found && command == ReplaceCommand::Replace)
        return NotFoundMessage(findText);
    return std::string();
}

}  // namespace corvanta
