// Memory for clip items. A store holds tens of thousands of items of a few sizes; malloc
// gives each its own block with a header and rounds it up to 16 bytes. The pool carves items
// of one size class (a multiple of 8 bytes) out of 64 KB chunks instead, with no header and
// no rounding beyond 8 bytes. A chunk goes back to the heap when its last item is freed
// (one empty chunk per class is kept for the next items).
//
// Items are freed on other threads (the disposer's worker), so every operation is locked;
// each size class has a lock of its own. A thread in a ThreadBatch takes slots in runs under
// the lock and hands them out without it.
#pragma once

#include <cstddef>

namespace corvanta {

class ItemPool {
public:
    // Sizes above this come from the heap as they are.
    static constexpr std::size_t kLargestPooled = 256;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    // size bytes aligned to 8 (16 for sizes from the heap); throws std::bad_alloc.
    static void* allocate(std::size_t size);
    // p came from allocate(size) with this size.
    static void release(void* p, std::size_t size) noexcept;

    // The chunks the pool holds for all size classes (for tests and figures).
    static std::size_t chunkCount();

    // While one lives on a thread, that thread takes the untouched slots of a chunk at a time
    // and hands them out without the lock: for a thread that makes many items while others
    // do too (a load on several threads). The slots it has not handed out go back when the
    // outermost one ends. Items from it are freed anywhere, as any others.
    class ThreadBatch {
    public:
        ThreadBatch() noexcept;
        ~ThreadBatch();
        ThreadBatch(const ThreadBatch&) = delete;
        ThreadBatch& operator=(const ThreadBatch&) = delete;
    };
};

}  // namespace corvanta
