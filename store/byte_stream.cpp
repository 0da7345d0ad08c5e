#include "store/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "store/utf8.h"

namespace corvanta {

FormatError::FormatError(std::size_t offset, const std::string& what)
    : std::runtime_error(what + " at byte " + std::to_string(offset)),
      offset_(offset),
      reason_(what) {}

void ByteWriter::flush() {
    if (!sink_ || len_ == 0)
        return;
    sink_(out_.data(), len_);
    len_ = 0;
}

void ByteWriter::rawSlow(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (sink_) {
        flush();
        if (n >= kChunk) {
            // A large block goes straight through instead of being copied into the buffer.
            sink_(p, n);
            return;
        }
    } else {
        out_.resize(std::max(out_.size() * 2, len_ + n) + 256);
    }
    std::memcpy(out_.data() + len_, p, n);
    len_ += n;
}

void ByteWriter::u16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    raw(b, 2);
}

void ByteWriter::u32(std::uint32_t v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    raw(b, 4);
}

void ByteWriter::f64(double v) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    raw(b, 8);
}

void ByteWriter::str(const OptString& s) {
    if (s)
        strOf(true, *s);
    else
        strOf(false, {});
}

void ByteWriter::strOf(bool present, std::string_view s) {
    if (!present) {
        u16(0);
        return;
    }
    std::string_view v = utf8Prefix(s, 0xFFFE);
    u16(static_cast<std::uint16_t>(v.size() + 1));
    raw(v.data(), v.size());
    u8(0);
}

void ByteReader::ranOut(const char* what) const {
    throw FormatError(pos_, std::string("file ends inside ") + what);
}

Bytes ByteReader::raw(std::size_t n) {
    const std::uint8_t* p = need(n, "a data block");
    return Bytes(p, p + n);
}

OptString ByteReader::str() {
    if (std::optional<std::string_view> v = strView())
        return std::string(*v);
    return std::nullopt;
}

CompactString ByteReader::compactStr() {
    if (std::optional<std::string_view> v = strView())
        return slabs_ ? slabs_->make(*v) : CompactString(*v);
    return CompactString();
}

CompactString ByteReader::sharedStr() {
    std::optional<std::string_view> v = strView();
    if (!v)
        return CompactString();
    if (pool_)
        return pool_->intern(*v);
    return slabs_ ? slabs_->make(*v) : CompactString(*v);
}

const std::uint8_t* ByteReader::storedString(std::uint16_t& len) {
    const std::size_t start = pos_;
    len = u16();
    if (len == 0)
        return nullptr;
    if (len > remaining())
        throw FormatError(start, "string longer than the rest of the file");
    const std::uint8_t* p = need(len, "a string");
    if (p[len - 1] != 0)
        throw FormatError(start, "string without its terminating zero");
    return p;
}

bool ByteReader::skipStr() {
    std::uint16_t len = 0;
    return storedString(len) != nullptr;
}

std::optional<std::string_view> ByteReader::strView() {
    std::uint16_t len = 0;
    const std::uint8_t* p = storedString(len);
    if (!p)
        return std::nullopt;
    // Characters up to the first zero: a stored string is a zero-terminated C string.
    const char* c = reinterpret_cast<const char*>(p);
    const void* zero = std::memchr(c, 0, len - 1u);
    std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - c) : len - 1u;
    return std::string_view(c, n);
}

}  // namespace corvanta
