#include "store/utf8.h"

namespace corvanta {

std::string_view utf8Prefix(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s;
    std::size_t n = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the sequence that the cut
    // would split, unless the byte at the cut is itself a sequence start.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

}  // namespace corvanta
