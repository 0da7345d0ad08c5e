// Little-endian byte streams for the program's own file formats (index and profile file).
// The reader never trusts its input: every read checks that the bytes are there and throws
// FormatError with the offset where the data ran out or was wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/compact_string.h"

namespace corvanta {

using Bytes = std::vector<std::uint8_t>;

// A string that may be absent (a null reference in the stored form), which differs from "".
using OptString = std::optional<std::string>;

class FormatError : public std::runtime_error {
public:
    FormatError(std::size_t offset, const std::string& what);
    std::size_t offset() const { return offset_; }
    // What was wrong, without the offset, e.g. "file ends inside a string".
    const std::string& reason() const { return reason_; }

private:
    std::size_t offset_;
    std::string reason_;
};

class ByteWriter {
public:
    // Receives the written bytes in pieces; may throw to end the writing.
    using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;

    // Collects everything in memory (bytes(), take()).
    ByteWriter() = default;
    // Hands the bytes to sink whenever 64 KB have gathered, and the rest on flush().
    explicit ByteWriter(Sink sink) : out_(kChunk), sink_(std::move(sink)) {}
    // Collects in memory over buffer, whose size is the room at hand: a buffer kept from an
    // earlier image spares the allocation and the first touch of its pages.
    explicit ByteWriter(Bytes buffer) : out_(std::move(buffer)) {}

    void u8(std::uint8_t v) { raw(&v, 1); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v);
    // n may be 0 with data null (the data of an empty buffer).
    void raw(const void* data, std::size_t n) {
        if (n == 0)
            return;
        if (n <= out_.size() - len_) {
            std::memcpy(out_.data() + len_, data, n);
            len_ += n;
        } else {
            rawSlow(data, n);
        }
    }
    // Stored string: 16-bit length L = characters + 1, the characters, one zero byte;
    // L = 0 for an absent string. Longer strings are cut at 65534 bytes on a UTF-8 boundary.
    void str(const OptString& s);
    void str(std::nullopt_t) { strOf(false, {}); }
    void str(const std::string& s) { strOf(true, s); }
    void str(const char* s) { strOf(true, s); }
    void str(const CompactString& s) { strOf(s.has_value(), s.view()); }
    void str(const PrefixString& s) { strOf(s.has_value(), s.view()); }

    // What was written so far (in-memory writers).
    const Bytes& bytes() {
        out_.resize(len_);
        return out_;
    }
    Bytes take() {
        out_.resize(len_);
        len_ = 0;
        return std::move(out_);
    }
    // Hands what is gathered to the sink (nothing without one).
    void flush();

private:
    static constexpr std::size_t kChunk = 65536;
    void strOf(bool present, std::string_view s);
    void rawSlow(const void* data, std::size_t n);
    Bytes out_;  // out_.size() is the capacity; len_ bytes are written
    std::size_t len_ = 0;
    Sink sink_;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const Bytes& b) : ByteReader(b.data(), b.size()) {}
    // The reader keeps a pointer to the bytes: a temporary would be gone at once.
    explicit ByteReader(Bytes&&) = delete;

    // The fixed-size reads are inline: a store's load makes a dozen of them per item.
    std::uint8_t u8() { return *need(1, "a byte field"); }
    std::uint16_t u16() {
        const std::uint8_t* p = need(2, "a 16-bit field");
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32() {
        const std::uint8_t* p = need(4, "a 32-bit field");
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64() {
        const std::uint8_t* p = need(8, "a date field");
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(p[i]) << (8 * i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    Bytes raw(std::size_t n);
    OptString str();
    // The same string, as an item holds it.
    CompactString compactStr();
    // The same, sharing one block for equal strings when a pool is attached (program names,
    // captions and format names that many items share).
    CompactString sharedStr();
    // The characters of a stored string, viewing the reader's bytes (valid while they are).
    std::optional<std::string_view> strView();
    // Equal strings read by sharedStr() share the pool's blocks; nullptr for none.
    void sharePool(StringPool* pool) { pool_ = pool; }
    // Strings read by compactStr() are made in these slabs; nullptr for blocks of their own.
    void useSlabs(StringSlabs* slabs) { slabs_ = slabs; }
    // Reads the 16-bit reserved word that begins every stored record; it is kept, not checked.
    std::uint16_t reserved() { return u16(); }

    // Steps over fields without reading them, with the same checks as their reads.
    void skip(std::size_t n) { need(n, "a data block"); }
    // Whether the string is present.
    bool skipStr();
    // Goes on reading at offset at (at most the size).
    void seek(std::size_t at) { pos_ = at < size_ ? at : size_; }

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }

private:
    const std::uint8_t* need(std::size_t n, const char* what) {
        if (n > size_ - pos_)
            ranOut(what);
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    [[noreturn]] void ranOut(const char* what) const;
    // A stored string's bytes (its characters and the zero), len of them; nullptr for an
    // absent string.
    const std::uint8_t* storedString(std::uint16_t& len);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    StringPool* pool_ = nullptr;
    StringSlabs* slabs_ = nullptr;
};

}  // namespace corvanta
