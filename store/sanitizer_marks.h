// Marks for AddressSanitizer on memory the store hands out itself (pooled items, strings in
// slabs): a freed part is marked unusable, so that a use after free is still caught there.
// Without the sanitizer they are nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_ASAN 1
#endif
#endif

#if defined(CORVANTA_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace corvanta {

inline void markUnusable([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#if defined(CORVANTA_ASAN)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

inline void markUsable([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#if defined(CORVANTA_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

}  // namespace corvanta
