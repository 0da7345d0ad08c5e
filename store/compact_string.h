// The strings of stored items, held compactly. A store of years holds tens of thousands of
// items, each with up to six strings; most are short, and many items share their program
// name and window caption. CompactString is one pointer: absent (which differs from ""), or
// an immutable block with the length, the characters and a terminating zero, shared by its
// copies (so a copy costs no allocation and an interned string is held once). A change
// replaces the block; it never changes a block that another item may hold.
//
// A block is either a heap block of its own, or a part of a slab (StringSlabs): the strings
// read from an index lie one after another in 64 KB slabs, without a heap block's header and
// rounding each, and a slab goes when the last reference to any of its strings goes.
//
// Both types read like std::optional<std::string>: has_value(), a test for presence, * and ->
// for the characters (a StringRef), value_or(), comparison with strings, std::nullopt and
// optional strings, and conversion to std::optional<std::string>.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

// The characters of an item string: a std::string_view (it compares, searches and slices like
// one) that also converts to a std::string where one is wanted.
class StringRef : public std::string_view {
public:
    constexpr StringRef() noexcept = default;
    constexpr StringRef(std::string_view v) noexcept : std::string_view(v) {}
    constexpr StringRef(const char* s) noexcept : std::string_view(s) {}
    operator std::string() const { return std::string(data(), size()); }
    // A stored file name is used as a path as it is.
    operator std::filesystem::path() const { return std::filesystem::path(str()); }
    std::string str() const { return std::string(data(), size()); }
};

inline std::string operator+(const StringRef& a, const StringRef& b) {
    return a.str().append(b);
}
inline std::string operator+(const StringRef& a, const char* b) {
    return a.str().append(b);
}
inline std::string operator+(const char* a, const StringRef& b) {
    return std::string(a).append(b);
}
inline std::string operator+(const StringRef& a, const std::string& b) {
    return a.str().append(b);
}
inline std::string operator+(const std::string& a, const StringRef& b) {
    return std::string(a).append(b);
}

// Operations shared by the two string types, written once over has_value() and ref().
template <typename D>
class OptionalStringOps {
public:
    explicit operator bool() const noexcept { return self().has_value(); }
    StringRef operator*() const noexcept { return self().ref(); }
    struct Arrow {
        StringRef ref;
        const StringRef* operator->() const noexcept { return &ref; }
    };
    Arrow operator->() const noexcept { return Arrow{self().ref()}; }
    // The characters; throws std::bad_optional_access when absent.
    StringRef value() const {
        if (!self().has_value())
            throw std::bad_optional_access();
        return self().ref();
    }
    std::string value_or(std::string_view fallback) const {
        return self().has_value() ? self().ref().str() : std::string(fallback);
    }
    operator std::optional<std::string>() const {
        if (!self().has_value())
            return std::nullopt;
        return self().ref().str();
    }

    friend bool operator==(const D& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const D& a, std::string_view b) noexcept {
        return a.has_value() && a.ref() == b;
    }
    friend bool operator==(const D& a, const std::string& b) noexcept {
        return a == std::string_view(b);
    }
    friend bool operator==(const D& a, const char* b) noexcept { return a == std::string_view(b); }
    friend bool operator==(const D& a, const std::optional<std::string>& b) noexcept {
        return b ? a == std::string_view(*b) : !a.has_value();
    }

private:
    const D& self() const noexcept { return static_cast<const D&>(*this); }
};

class CompactString : public OptionalStringOps<CompactString> {
public:
    constexpr CompactString() noexcept = default;
    constexpr CompactString(std::nullopt_t) noexcept {}
    CompactString(std::string_view s);
    CompactString(const std::string& s) : CompactString(std::string_view(s)) {}
    CompactString(const char* s) : CompactString(std::string_view(s)) {}
    CompactString(const std::optional<std::string>& s);
    CompactString(const CompactString& o) noexcept : word_(o.word_) { retain(); }
    CompactString(CompactString&& o) noexcept : word_(o.word_) { o.word_ = 0; }
    ~CompactString() { release(); }
    CompactString& operator=(CompactString o) noexcept {
        std::swap(word_, o.word_);
        return *this;
    }

    bool has_value() const noexcept { return word_ != 0; }
    void reset() noexcept {
        release();
        word_ = 0;
    }
    // The characters ("" when absent).
    StringRef ref() const noexcept {
        if (word_ & kInSlab) {
            const SlabString* s = slabString();
            return StringRef({reinterpret_cast<const char*>(s + 1), s->size});
        }
        return word_ ? StringRef({reinterpret_cast<const char*>(block() + 1), block()->size})
                     : StringRef();
    }
    std::string_view view() const noexcept { return ref(); }
    // The characters followed by a zero byte ("" when absent); valid while this string is
    // not changed.
    const char* c_str() const noexcept { return word_ ? ref().data() : ""; }
    // Whether both hold the very same block (an interned string).
    bool sharesBlockWith(const CompactString& o) const noexcept { return word_ == o.word_; }
    // Whether the characters lie in a slab (see StringSlabs).
    bool inSlab() const noexcept { return (word_ & kInSlab) != 0; }

    friend bool operator==(const CompactString& a, const CompactString& b) noexcept {
        return a.word_ == b.word_ || (a.has_value() && b.has_value() && a.ref() == b.ref());
    }

private:
    friend class StringSlabs;
    // A block of its own: the references to it, the length, then the characters.
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
    };
    // A string in a slab: the length and the distance from the slab's start, then the
    // characters. The slab counts the references to all of its strings.
    struct SlabString {
        std::uint16_t size;
        std::uint16_t offset;
    };
    struct Slab {
        std::atomic<std::uint32_t> refs;
    };
    // word_ is the address of a Block, or of a SlabString with this bit set (a SlabString
    // lies at an even address, a Block at a multiple of 8), or 0 for an absent string.
    static constexpr std::uintptr_t kInSlab = 1;

    const Block* block() const noexcept { return reinterpret_cast<const Block*>(word_); }
    const SlabString* slabString() const noexcept {
        return reinterpret_cast<const SlabString*>(word_ & ~kInSlab);
    }
    static Slab* slabOf(const SlabString* s) noexcept {
        return reinterpret_cast<Slab*>(
            const_cast<char*>(reinterpret_cast<const char*>(s) - s->offset));
    }
    void retain() const noexcept;
    void release() noexcept;
    static Block* emptyBlock() noexcept;
    static void releaseSlab(Slab* slab) noexcept;

    std::uintptr_t word_ = 0;
};

// A string that is often the first bytes of another item string (a text's preview is the
// start of its text): then it holds that string's block with a length of its own, and costs
// no block of its own.
class PrefixString : public OptionalStringOps<PrefixString> {
public:
    PrefixString() noexcept = default;
    PrefixString(std::nullopt_t) noexcept {}
    PrefixString(std::string_view s) : whole_(s), size_(static_cast<std::uint32_t>(s.size())) {}
    PrefixString(const std::string& s) : PrefixString(std::string_view(s)) {}
    PrefixString(const char* s) : PrefixString(std::string_view(s)) {}
    PrefixString(const std::optional<std::string>& s)
        : whole_(s), size_(s ? static_cast<std::uint32_t>(s->size()) : 0) {}
    PrefixString(const CompactString& s)
        : whole_(s), size_(static_cast<std::uint32_t>(s.view().size())) {}
    // text's first n bytes, sharing text's block when text starts with them; n is cut at
    // text's length.
    static PrefixString prefixOf(const CompactString& text, std::size_t n);
    // s, sharing text's block when text starts with s.
    static PrefixString sharing(std::string_view s, const CompactString& text);

    bool has_value() const noexcept { return whole_.has_value(); }
    void reset() noexcept {
        whole_.reset();
        size_ = 0;
    }
    StringRef ref() const noexcept { return StringRef(whole_.view().substr(0, size_)); }
    std::string_view view() const noexcept { return ref(); }
    bool sharesBlockWith(const CompactString& o) const noexcept {
        return whole_.sharesBlockWith(o);
    }

    friend bool operator==(const PrefixString& a, const PrefixString& b) noexcept {
        return a.has_value() == b.has_value() && a.ref() == b.ref();
    }

private:
    CompactString whole_;
    std::uint32_t size_ = 0;
};

std::ostream& operator<<(std::ostream& out, const CompactString& s);
std::ostream& operator<<(std::ostream& out, const PrefixString& s);

// Makes the strings read from an index, in slabs: each string takes its length, its place
// in the slab, the characters and a zero, packed one after another. A slab is freed when the
// last reference to any of its strings goes (and this maker has moved on or gone); strings
// made later elsewhere keep blocks of their own. Long strings get blocks of their own too.
// One thread makes strings through one StringSlabs; the strings may go anywhere after.
class StringSlabs {
public:
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    // Longer strings get a block of their own.
    static constexpr std::size_t kLongestInSlab = 4096;

    StringSlabs() = default;
    ~StringSlabs();
    StringSlabs(const StringSlabs&) = delete;
    StringSlabs& operator=(const StringSlabs&) = delete;

    CompactString make(std::string_view s);

    // The slabs in memory now, of every maker (for tests and figures).
    static std::size_t liveSlabs() noexcept;

private:
    void startSlab();
    CompactString::Slab* slab_ = nullptr;  // the slab being filled; holds one reference
    std::size_t used_ = 0;                 // its bytes in use
};

// Gives equal strings one block while a store is read: the program names, captions and
// format names that many items share. An open-addressing table of the blocks with their
// hashes, in one array: a lookup touches one slot and, on a match, one block. The strings
// lie in slabs of the pool's own, close together, so that the blocks a load keeps comparing
// with stay in the cache.
class StringPool {
public:
    CompactString intern(std::string_view s);

private:
    struct Slot {
        std::size_t hash = 0;
        CompactString string;  // absent: a free slot
    };
    void grow();
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t used_ = 0;
    StringSlabs slabs_;
};

}  // namespace corvanta
