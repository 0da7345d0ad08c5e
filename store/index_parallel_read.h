// The index read on several threads. One pass builds the category trees and steps over the
// entries to learn where each one lies; then the threads read the entries, each a share of
// them with strings of its own, and the lists take them in file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/clip_store.h"

namespace corvanta {

// Reads an undamaged index into store (cleared first) on up to `threads` threads, the calling
// one among them, each with at least minEntriesPerThread entries (fewer threads for fewer
// entries). The result is the store readIndex makes. Returns false, with store cleared, on
// any damage or failure: readIndex's one-thread read then tells where and keeps what it can.
bool readIndexInParallel(StoreEnv& env, const std::uint8_t* data, std::size_t size,
                         ClipStore& store, unsigned threads, std::size_t minEntriesPerThread);

// The threads for a start-up read on this machine: some cores stay for the toolkit's start.
unsigned indexReadThreads();

}  // namespace corvanta
