// Flowing a text: the line ends inside each paragraph become spaces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

// The flow works on at most this many bytes; the rest of a longer text follows unchanged.
inline constexpr std::size_t kFlowBufferChars = 32758;

// A line end is a CR LF pair, a lone LF or a lone CR. One that is directly preceded or
// followed by another line end stays (the empty lines between paragraphs); every other one
// becomes exactly one space. Nothing else is touched.
std::string FlowText(std::string_view text);

}  // namespace corvanta
