// Where a stored file (index or profile file) was found damaged.
#pragma once

#include <cstddef>
#include <string>

namespace corvanta {

struct FileDamage {
    std::size_t offset = 0;  // byte offset where reading stopped
    std::string what;        // e.g. "file ends inside a string"
};

}  // namespace corvanta
