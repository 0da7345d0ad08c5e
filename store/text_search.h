// The program's one text search over a character buffer, used by the editor's find and
// replace and by the item search. Text is UTF-8; without Match case the ASCII letters are
// folded (bytes from 128 up compare as they are, and they count as word delimiters).
#pragma once

#include <bitset>
#include <optional>
#include <string_view>

#include "store/search_options.h"

namespace corvanta {

// Every byte value except 0-9, A-Z and a-z.
const std::bitset<256>& WordDelimiters();

// Moves pos and count to the start of the next word (down) or of the word before (up).
void NextWordStart(const char* text, bool down, int& pos, int& count);

// Position of the first match of search in text[0..n), searching down from the end of the
// selection or up from its start; nothing when not found.
std::optional<int> FindInText(const char* text, int n, int selStart, int selLength,
                              std::string_view search, const SearchOptions& options);

}  // namespace corvanta
