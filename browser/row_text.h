// The text a list row shows for an item's display name: one line, with each line break shown
// as a visible mark, so that "Line one\nLine two" never reads "Line oneLine two".
#pragma once

#include <string>
#include <string_view>

namespace corvanta {

// The mark drawn for a line break (U+23CE RETURN SYMBOL), with a blank on each side.
inline constexpr std::string_view kLineBreakMark = " \xE2\x8F\x8E ";

// CR LF, a lone CR and a lone LF each become one kLineBreakMark; nothing else changes.
std::string rowText(std::string_view displayName);

}  // namespace corvanta
