// Frees items that have left the store, off the thread that took them out. A trim of a long
// Active List takes out tens of thousands of items at once; freeing their memory is the
// larger part of the trim's time, and nothing of it needs the user-interface thread.
//
// Only items no one else refers to may be handed over: they are out of every list, and
// their files, if any, are already gone. A few items are freed at once, where a hand-over
// costs more than the freeing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "store/clip_item.h"

namespace corvanta {

class ItemDisposer {
public:
    // Batches smaller than this are freed by the caller.
    static constexpr std::size_t kHandOverFrom = 256;

    ItemDisposer() = default;
    // Frees whatever is still waiting, then ends the worker.
    ~ItemDisposer();
    ItemDisposer(const ItemDisposer&) = delete;
    ItemDisposer& operator=(const ItemDisposer&) = delete;

    void dispose(std::vector<std::unique_ptr<TClipItem>> items);
    // Blocks until every item handed over is freed.
    void drain();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::unique_ptr<TClipItem>>> waiting_;
    bool busy_ = false;  // the worker is freeing a batch it took
    bool ending_ = false;
    std::thread worker_;  // started by the first hand-over
};

}  // namespace corvanta
