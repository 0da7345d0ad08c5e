// ASCII-only text helpers, the same whatever the locale: the blanks around the fields of the
// program's plain-text files (settings, help index) and the letter case of the names and
// keys that compare without regard to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

// Space, tab, carriage return, vertical tab and form feed; not the line feed, which ends lines.
inline bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// `s` without its leading and trailing blanks.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isAsciiBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isAsciiBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// 'A'..'Z' to 'a'..'z'; every other byte as it is.
inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

}  // namespace corvanta
