#include "store/text_search.h"

#include <array>

namespace corvanta {
namespace {

std::bitset<256> makeDelimiters() {
    std::bitset<256> d;
    d.set();
    for (int c = '0'; c <= '9'; ++c)
        d.reset(static_cast<std::size_t>(c));
    for (int c = 'A'; c <= 'Z'; ++c)
        d.reset(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c)
        d.reset(static_cast<std::size_t>(c));
    return d;
}

bool isDelimiter(char c) {
    return WordDelimiters()[static_cast<unsigned char>(c)];
}

using CaseTable = std::array<unsigned char, 256>;

CaseTable makeCaseTable(bool foldCase) {
    CaseTable t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(foldCase && c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return t;
}

// The byte map of a search: ASCII letters in upper case, or every byte as it is. Built once.
const CaseTable& caseTable(bool matchCase) {
    static const CaseTable folded = makeCaseTable(true);
    static const CaseTable asIs = makeCaseTable(false);
    return matchCase ? asIs : folded;
}

}  // namespace

const std::bitset<256>& WordDelimiters() {
    static const std::bitset<256> delimiters = makeDelimiters();
    return delimiters;
}

void NextWordStart(const char* text, bool down, int& pos, int& count) {
    if (down) {
        while (count > 0 && !isDelimiter(text[pos]))
            ++pos, --count;
        while (count > 0 && isDelimiter(text[pos]))
            ++pos, --count;
    } else {
        while (count > 0 && isDelimiter(text[pos]))
            --pos, --count;
        while (count > 0 && !isDelimiter(text[pos]))
            --pos, --count;
        if (isDelimiter(text[pos]))
            ++pos, ++count;
    }
}

std::optional<int> FindInText(const char* text, int n, int selStart, int selLength,
                              std::string_view search, const SearchOptions& options) {
    const int m = static_cast<int>(search.size());
    if (n <= 0 || m == 0)
        return std::nullopt;
    int start, count;
    if (options.down) {
        start = selStart + selLength;
        count = n - start - m;
        if (count < 0)
            return std::nullopt;
    } else {
        start = selStart - m;
        count = start;
    }
    if (start < 0 || start > n)
        return std::nullopt;

    const CaseTable& upper = caseTable(options.matchCase);
    auto at = [&](int i) { return upper[static_cast<unsigned char>(text[i])]; };
    auto matchesAt = [&](int pos) {
        if (pos < 0 || pos + m > n)
            return false;
        for (int i = 0; i < m; ++i) {
            if (at(pos + i) !=
                upper[static_cast<unsigned char>(search[static_cast<std::size_t>(i)])]) {
                return false;
            }
        }
        return true;
    };

    int pos = start;
    // Searching down, a word that begins right at the start position is a candidate itself;
    // skipping to the next word start there would miss a word at the start of the text.
    bool skipFirstWordMove = options.wholeWord && options.down && start < n &&
                             !isDelimiter(text[start]) &&
                             (start == 0 || isDelimiter(text[start - 1]));
    while (count >= 0) {
        if (options.wholeWord && !skipFirstWordMove)
            NextWordStart(text, options.down, pos, count);
        skipFirstWordMove = false;
        if (matchesAt(pos)) {
            if (!options.wholeWord || count == 0)
                return pos;
            // Inside the text a whole word must be followed by a delimiter.
            if (pos + m < n ? isDelimiter(text[pos + m]) : true)
                return pos;
        }
        pos += options.down ? 1 : -1;
        --count;
    }
    return std::nullopt;
}

}  // namespace corvanta
