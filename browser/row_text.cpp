/*
 * Builds a one-line copy of a name in a single pass over its bytes.
 */
#include "browser/row_text.h"

namespace corvanta {

std::string rowText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\r' || c == '\n') {
            // Skipping the LF makes CR LF one mark; LF CR still gives two.
            if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
                ++i;
            out += kLineBreakMark;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace corvanta
