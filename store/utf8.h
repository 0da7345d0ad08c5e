// UTF-8 aware cuts: byte limits hold as written, but a cut never splits a sequence.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvanta {

// The longest prefix of s that has at most maxBytes bytes and does not end inside a
// UTF-8 multi-byte sequence.
std::string_view utf8Prefix(std::string_view s, std::size_t maxBytes);

}  // namespace corvanta
