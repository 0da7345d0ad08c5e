// Find and replace in the editor's text: the text with its selection, as the find and
// replace dialogs work on it.
#pragma once

#include <string>
#include <string_view>

#include "store/search_options.h"

namespace corvanta {

// The longest find text the dialogs take.
inline constexpr std::size_t kFindTextLimit = 255;

// The editor's text and its selection (byte offsets; an empty selection is the caret).
struct EditorText {
    std::string text;
    int selStart = 0;
    int selLength = 0;
};

// Searches from the selection (down from its end, up from its start); a match becomes the
// selection. An empty search or an empty text finds nothing.
bool FindInEditor(EditorText& editor, std::string_view search, const SearchOptions& options);

// "Cannot find \"<text>\"."
std::string NotFoundMessage(std::string_view findText);

enum class ReplaceCommand { Replace, ReplaceAll };

// Replace: a selection that equals the find text (letter case ignored, whatever Match case
// says) is replaced, then the next match is selected. Replace All replaces every further
// match; searching up it goes on before each inserted text, so a replacement that holds the
// find text is never met again. Returns the not-found message to show, or "" (Replace All
// never shows one).
std::string ReplaceInEditor(EditorText& editor, std::string_view findText,
                            std::string_view replacement, const SearchOptions& options,
                            ReplaceCommand command);

}  // namespace corvanta
