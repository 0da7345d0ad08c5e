/*
 * Queues large batches for one worker, which frees them with the mutex released; one condition
 * variable signals new work, shutdown and completion, so each wait tests its own predicate.
 */
#include "store/item_disposer.h"

#include <utility>

namespace corvanta {

ItemDisposer::~ItemDisposer() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void ItemDisposer::dispose(std::vector<std::unique_ptr<TClipItem>> items) {
    if (items.size() < kHandOverFrom)
        return;  // freed here, as items goes
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(items));
        // Tested under the lock, so concurrent first hand-overs start only one thread.
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    // Waking just one thread could pick a waiter in drain and leave the worker asleep.
    changed_.notify_all();
}

void ItemDisposer::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void ItemDisposer::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;  // ending, with nothing left
        std::vector<std::vector<std::unique_ptr<TClipItem>>> batches = std::move(waiting_);
        waiting_.clear();
        // Set before unlocking: waiting_ is already empty, so without it drain would return while
        // items are still being freed.
        busy_ = true;
        lock.unlock();
        batches.clear();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace corvanta
