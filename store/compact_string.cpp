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
        block_ = emptyBlock();
        return;
    }
    if (s.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("string too long");
    void* raw = ::operator new(sizeof(Block) + s.size() + 1);
    block_ = new (raw) Block{{1}, static_cast<std::uint32_t>(s.size())};
    char* c = reinterpret_cast<char*>(block_ + 1);
    std::memcpy(c, s.data(), s.size());
    c[s.size()] = '\0';
}

CompactString::CompactString(const std::optional<std::string>& s) {
    if (s)
        *this = CompactString(std::string_view(*s));
}

void CompactString::retain() const noexcept {
    if (block_ && block_ != emptyBlock())
        block_->refs.fetch_add(1, std::memory_order_relaxed);
}

void CompactString::release() noexcept {
    if (!block_ || block_ == emptyBlock())
        return;
    if (block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        ::operator delete(block_);
    }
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
            slot.string = CompactString(s);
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
