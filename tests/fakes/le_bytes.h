// Bytes written by hand for the tests of byte-exact formats: little-endian numbers, the stored
// string of the program's own files, and pieces joined into one run.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "store/byte_stream.h"

namespace corvanta::testing {

inline void u16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void u32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void f64(Bytes& b, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// A stored string: 16-bit length (characters + 1), the characters, a zero byte.
inline void str(Bytes& b, const std::string& s) {
    u16(b, static_cast<unsigned>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// 16-bit little-endian words.
inline Bytes words(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace corvanta::testing
