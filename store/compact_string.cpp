#include "store/compact_string.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace corvanta {

CompactString::Block* CompactString::emptyBlock() noexcept {
    // The block of every present empty string: never freed, never counted.
    struct EmptyBlock {
        Block block{{0}, 0};
        char zero = 0;
    };
    static EmptyBlock empty;
    static_assert(offsetof(EmptyBlock, zero) == sizeof(Block));
    return &empty.block;
}

CompactString::CompactString(std::string_view s) {
    if (s.empty()) {
        word_ = reinterpret_cast<std::uintptr_t>(emptyBlock());
        return;
    }
    if (s.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("string too long");
    void* raw = ::operator new(sizeof(Block) + s.size() + 1);
    Block* b = new (raw) Block{{1}, static_cast<std::uint32_t>(s.size())};
    char* c = reinterpret_cast<char*>(b + 1);
    std::memcpy(c, s.data(), s.size());
    c[s.size()] = '\0';
    word_ = reinterpret_cast<std::uintptr_t>(b);
}

CompactString::CompactString(const std::optional<std::string>& s) {
    if (s)
        *this = CompactString(std::string_view(*s));
}

namespace {

std::atomic<std::size_t> liveSlabCount{0};

}  // namespace

void CompactString::retain() const noexcept {
    if (word_ & kInSlab) {
        slabOf(slabString())->refs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (word_ && block() != emptyBlock())
        const_cast<Block*>(block())->refs.fetch_add(1, std::memory_order_relaxed);
}

void CompactString::release() noexcept {
    if (word_ & kInSlab) {
        releaseSlab(slabOf(slabString()));
        return;
    }
    if (!word_ || block() == emptyBlock())
        return;
    Block* b = reinterpret_cast<Block*>(word_);
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~Block();
        ::operator delete(b);
    }
}

void CompactString::releaseSlab(Slab* slab) noexcept {
    if (slab->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        slab->~Slab();
        ::operator delete(slab);
        liveSlabCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

StringSlabs::~StringSlabs() {
    if (slab_)
        CompactString::releaseSlab(slab_);
}

void StringSlabs::startSlab() {
    if (slab_)
        CompactString::releaseSlab(slab_);
    slab_ = nullptr;
    void* raw = ::operator new(kSlabBytes);
    slab_ = new (raw) CompactString::Slab{{1}};
    liveSlabCount.fetch_add(1, std::memory_order_relaxed);
    used_ = sizeof(CompactString::Slab);
}

CompactString StringSlabs::make(std::string_view s) {
    if (s.empty() || s.size() > kLongestInSlab)
        return CompactString(s);
    using SlabString = CompactString::SlabString;
    // Places in a slab and the lengths of its strings fit the 16-bit fields.
    static_assert(kSlabBytes <= 65536 && kLongestInSlab < kSlabBytes);
    static_assert(alignof(SlabString) == 2 && alignof(CompactString::Slab) <= 4);
    // Each string starts at an even place.
    const std::size_t need = (sizeof(SlabString) + s.size() + 1 + 1) & ~std::size_t(1);
    if (!slab_ || kSlabBytes - used_ < need)
        startSlab();
    char* at = reinterpret_cast<char*>(slab_) + used_;
    auto* header = new (at)
        SlabString{static_cast<std::uint16_t>(s.size()), static_cast<std::uint16_t>(used_)};
    char* c = reinterpret_cast<char*>(header + 1);
    std::memcpy(c, s.data(), s.size());
    c[s.size()] = '\0';
    used_ += need;
    slab_->refs.fetch_add(1, std::memory_order_relaxed);
    CompactString made;
    made.word_ = reinterpret_cast<std::uintptr_t>(header) | CompactString::kInSlab;
    return made;
}

std::size_t StringSlabs::liveSlabs() noexcept {
    return liveSlabCount.load(std::memory_order_relaxed);
}

PrefixString PrefixString::prefixOf(const CompactString& text, std::size_t n) {
    PrefixString p;
    if (!text.has_value())
        return p;
    p.whole_ = text;
    p.size_ = static_cast<std::uint32_t>(std::min(n, text.view().size()));
    return p;
}

PrefixString PrefixString::sharing(std::string_view s, const CompactString& text) {
    if (text.has_value() && text.view().substr(0, s.size()) == s)
        return prefixOf(text, s.size());
    return PrefixString(s);
}

namespace {

template <typename S>
std::ostream& print(std::ostream& out, const S& s) {
    if (!s.has_value())
        return out << "(absent)";
    return out << '"' << s.view() << '"';
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CompactString& s) {
    return print(out, s);
}

std::ostream& operator<<(std::ostream& out, const PrefixString& s) {
    return print(out, s);
}

CompactString StringPool::intern(std::string_view s) {
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const std::size_t hash = std::hash<std::string_view>()(s);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (!slot.string.has_value()) {
            slot.hash = hash;
            slot.string = slabs_.make(s);
            ++used_;
            return slot.string;
        }
        if (slot.hash == hash && slot.string.view() == s)
            return slot.string;
    }
}

void StringPool::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(std::max<std::size_t>(64, old.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (!slot.string.has_value())
            continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].string.has_value())
            i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

}  // namespace corvanta
