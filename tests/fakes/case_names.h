// Names for the cases of a parameterised test, so that a failing line in the log says which
// case it was: the case's number and its text with everything but letters and digits as "_".
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::testing {

inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index) + "_";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? c : '_';
    }
    if (text.empty())
        name += "empty";
    return name;
}

}  // namespace corvanta::testing
