#include "store/item_pool.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>

#include "store/sanitizer_marks.h"

namespace corvanta {
namespace {

constexpr std::size_t kGrain = 8;
constexpr std::size_t kClassCount = ItemPool::kLargestPooled / kGrain;

struct FreeSlot {
    FreeSlot* next;
};

struct Chunk {
    unsigned char* base = nullptr;  // kChunkBytes; slot i at base + i * slot size
    FreeSlot* free = nullptr;       // slots given back
    std::size_t fresh = 0;          // slots from here on were never handed out
    std::size_t live = 0;
    // In the list of chunks with room.
    Chunk* prev = nullptr;
    Chunk* next = nullptr;
    bool listed = false;
};

class SizeClass {
public:
    explicit SizeClass(std::size_t slotBytes)
        : slotBytes_(slotBytes), slotsPerChunk_(ItemPool::kChunkBytes / slotBytes) {}

    void* allocate() {
        const std::lock_guard<std::mutex> lock(mutex_);
        Chunk* c = withRoom_;
        if (!c)
            c = addChunk();
        void* p;
        if (c->free) {
            FreeSlot* slot = c->free;
            markUsable(slot, slotBytes_);
            c->free = slot->next;
            p = slot;
        } else {
            p = c->base + c->fresh * slotBytes_;
            ++c->fresh;
            markUsable(p, slotBytes_);
        }
        ++c->live;
        if (!c->free && c->fresh == slotsPerChunk_)
            unlist(c);
        return p;
    }

    // Takes every untouched slot of the chunk with room, or of a new chunk when it has none:
    // [first, end), counted as live from now on.
    std::pair<unsigned char*, unsigned char*> takeRun() {
        const std::lock_guard<std::mutex> lock(mutex_);
        Chunk* c = withRoom_;
        if (!c || c->fresh == slotsPerChunk_)
            c = addChunk();
        unsigned char* first = c->base + c->fresh * slotBytes_;
        c->live += slotsPerChunk_ - c->fresh;
        c->fresh = slotsPerChunk_;
        if (!c->free)
            unlist(c);
        return {first, c->base + slotsPerChunk_ * slotBytes_};
    }

    // The slots [first, end) of a run, never handed out: the chunk's untouched tail again,
    // so that their pages stay untouched too.
    void giveBack(unsigned char* first, unsigned char* end) noexcept {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = chunkOf(first);
        Chunk& c = it->second;
        c.fresh = static_cast<std::size_t>(first - c.base) / slotBytes_;
        c.live -= static_cast<std::size_t>(end - first) / slotBytes_;
        settle(it);
    }

    std::size_t slotBytes() const noexcept { return slotBytes_; }

    void release(void* p) noexcept {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = chunkOf(p);
        Chunk& c = it->second;
        auto* slot = static_cast<FreeSlot*>(p);
        slot->next = c.free;
        c.free = slot;
        markUnusable(slot, slotBytes_);
        --c.live;
        settle(it);
    }

    std::size_t chunkCount() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return chunks_.size();
    }

private:
    using Chunks = std::map<std::uintptr_t, Chunk>;

    // The chunk that begins at or before p: p came from it.
    Chunks::iterator chunkOf(const void* p) {
        auto it = chunks_.upper_bound(reinterpret_cast<std::uintptr_t>(p));
        return --it;
    }
    // After slots came back to the chunk at it: it has room, and goes once empty, unless it
    // is the only one with room left.
    void settle(Chunks::iterator it) noexcept {
        Chunk& c = it->second;
        if (!c.listed)
            list(&c);
        if (c.live == 0 && (c.prev || c.next)) {
            unlist(&c);
            markUsable(c.base, ItemPool::kChunkBytes);
            ::operator delete(c.base);
            chunks_.erase(it);
        }
    }

    Chunk* addChunk() {
        auto* base = static_cast<unsigned char*>(::operator new(ItemPool::kChunkBytes));
        markUnusable(base, ItemPool::kChunkBytes);
        Chunk& c = chunks_[reinterpret_cast<std::uintptr_t>(base)];
        c.base = base;
        list(&c);
        return &c;
    }
    void list(Chunk* c) {
        c->prev = nullptr;
        c->next = withRoom_;
        if (withRoom_)
            withRoom_->prev = c;
        withRoom_ = c;
        c->listed = true;
    }
    void unlist(Chunk* c) {
        if (c->prev)
            c->prev->next = c->next;
        else
            withRoom_ = c->next;
        if (c->next)
            c->next->prev = c->prev;
        c->prev = c->next = nullptr;
        c->listed = false;
    }

    std::mutex mutex_;
    const std::size_t slotBytes_;
    const std::size_t slotsPerChunk_;
    Chunks chunks_;  // by base address
    Chunk* withRoom_ = nullptr;
};

// Made on first use and never destroyed: items may be freed while static objects go.
SizeClass* sizeClasses() {
    alignas(SizeClass) static unsigned char storage[sizeof(SizeClass) * kClassCount];
    static SizeClass* const classes = [] {
        auto* c = reinterpret_cast<SizeClass*>(storage);
        for (std::size_t i = 0; i < kClassCount; ++i)
            new (c + i) SizeClass((i + 1) * kGrain);
        return c;
    }();
    return classes;
}

std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

// A thread's runs of slots while a ThreadBatch lives on it: slots [next, end) per class.
struct ThreadRuns {
    int depth = 0;
    unsigned char* next[kClassCount] = {};
    unsigned char* end[kClassCount] = {};
};
thread_local ThreadRuns threadRuns;

}  // namespace

void* ItemPool::allocate(std::size_t size) {
    if (size == 0 || size > kLargestPooled)
        return ::operator new(size);
    const std::size_t k = classOf(size);
    ThreadRuns& runs = threadRuns;
    if (runs.depth == 0)
        return sizeClasses()[k].allocate();
    SizeClass& c = sizeClasses()[k];
    if (runs.next[k] == runs.end[k])
        std::tie(runs.next[k], runs.end[k]) = c.takeRun();
    void* p = runs.next[k];
    runs.next[k] += c.slotBytes();
    markUsable(p, c.slotBytes());
    return p;
}

ItemPool::ThreadBatch::ThreadBatch() noexcept {
    ++threadRuns.depth;
}

ItemPool::ThreadBatch::~ThreadBatch() {
    ThreadRuns& runs = threadRuns;
    if (--runs.depth > 0)
        return;
    for (std::size_t k = 0; k < kClassCount; ++k) {
        if (runs.next[k] != runs.end[k])
            sizeClasses()[k].giveBack(runs.next[k], runs.end[k]);
        runs.next[k] = runs.end[k] = nullptr;
    }
}

void ItemPool::release(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    sizeClasses()[classOf(size)].release(p);
}

std::size_t ItemPool::chunkCount() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kClassCount; ++i)
        n += sizeClasses()[i].chunkCount();
    return n;
}

}  // namespace corvanta
