#include "editor/flow.h"

namespace corvanta {
namespace {

// Length of the line end at i (2 for CR LF, 1 for a lone CR or LF), 0 when there is none.
std::size_t lineEndAt(std::string_view t, std::size_t i) {
    if (i >= t.size())
        return 0;
    if (t[i] == '\r')
        return i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
    return t[i] == '\n' ? 1 : 0;
}

// Whether a line end ends exactly at position i (just before it).
bool lineEndBefore(std::string_view t, std::size_t i) {
    if (i == 0)
        return false;
    if (t[i - 1] == '\n')
        return true;
    // A CR followed by an LF belongs to a pair that ends one further on.
    return t[i - 1] == '\r' && (i >= t.size() || t[i] != '\n');
}

}  // namespace

std::string FlowText(std::string_view text) {
    std::string_view work = text.substr(0, kFlowBufferChars);
    // A CR LF pair is never split between the flowed part and the rest.
    if (work.size() < text.size() && !work.empty() && work.back() == '\r' &&
        text[work.size()] == '\n') {
        work.remove_suffix(1);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < work.size()) {
        const std::size_t end = lineEndAt(work, i);
        if (end == 0) {
            out.push_back(work[i]);
            ++i;
            continue;
        }
        const bool keep = lineEndBefore(work, i) || lineEndAt(work, i + end) > 0;
        if (keep)
            out.append(work.substr(i, end));
        else
            out.push_back(' ');
        i += end;
    }
    out.append(text.substr(work.size()));
    return out;
}

}  // namespace corvanta
