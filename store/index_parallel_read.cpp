#include "store/index_parallel_read.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "store/clip_string_list.h"
#include "store/index_pages.h"

namespace corvanta {
namespace {

// The entries of one list as they lie in the file: entry first + k begins where entry
// first + k - 1 ends, the first at `start`.
struct Run {
    int page;
    int node;
    std::size_t first;
    std::size_t count;
    std::size_t start;
};

struct Layout {
    std::vector<Run> runs;
    std::vector<std::size_t> ends;  // where each entry ends, in file order
};

// The category trees into store, and where every entry lies. Throws FormatError on damage.
Layout readLayout(const std::uint8_t* data, std::size_t size, ClipStore& store) {
    Layout layout;
    layout.ends.reserve(size / 64);
    ByteReader in(data, size);
    readIndexPages(in, store, [&layout, &store](int page, int node, ByteReader& list) {
        // The list record (TClipStringList::LoadFromStream), its entries stepped over.
        store.page(page).node(node).list.reserved = list.reserved();
        const std::uint16_t entries = list.u16();
        layout.runs.push_back(Run{page, node, layout.ends.size(), entries, list.offset()});
        for (std::uint16_t e = 0; e < entries; ++e) {
            SkipEntryItem(list);
            layout.ends.push_back(list.offset());
        }
    });
    return layout;
}

// Reads entries [from, to) into items, with strings of this thread's own.
void readEntries(StoreEnv& env, const std::uint8_t* data, std::size_t size, const Layout& layout,
                 std::size_t from, std::size_t to, std::vector<std::unique_ptr<TClipItem>>& items) {
    const ItemBatch batch;
    StringSlabs slabs;
    StringPool pool;
    ByteReader in(data, size);
    in.useSlabs(&slabs);
    in.sharePool(&pool);
    // The run that holds entry `from`: the first that ends after it.
    auto run = std::upper_bound(layout.runs.begin(), layout.runs.end(), from,
                                [](std::size_t i, const Run& r) { return i < r.first + r.count; });
    for (std::size_t i = from; i < to; ++i) {
        while (i >= run->first + run->count)
            ++run;
        in.seek(i == run->first ? run->start : layout.ends[i - 1]);
        items[i] = ReadEntryItem(env, in);
        if (in.offset() != layout.ends[i])
            throw FormatError(in.offset(), "entry read to another end than stepped over");
    }
}

}  // namespace

bool readIndexInParallel(StoreEnv& env, const std::uint8_t* data, std::size_t size,
                         ClipStore& store, unsigned threads, std::size_t minEntriesPerThread) {
    for (int p = 0; p < kPageCount; ++p)
        store.page(p).clear();
    try {
        const Layout layout = readLayout(data, size, store);
        const std::size_t total = layout.ends.size();
        const std::size_t shares = std::clamp<std::size_t>(
            total / std::max<std::size_t>(minEntriesPerThread, 1), 1, std::max(threads, 1u));
        std::vector<std::unique_ptr<TClipItem>> items(total);
        std::vector<std::exception_ptr> failures(shares);
        const auto share = [&](std::size_t t) {
            try {
                readEntries(env, data, size, layout, total * t / shares, total * (t + 1) / shares,
                            items);
            } catch (...) {
                failures[t] = std::current_exception();
            }
        };
        std::vector<std::thread> helpers;
        // Room made first: from here on only a thread's start can fail, and it is told.
        helpers.reserve(shares);
        std::vector<std::size_t> unstarted;  // shares no thread could be started for
        unstarted.reserve(shares);
        for (std::size_t t = 1; t < shares; ++t) {
            try {
                helpers.emplace_back(share, t);
            } catch (const std::system_error&) {
                unstarted.push_back(t);
            }
        }
        share(0);
        for (std::size_t t : unstarted)
            share(t);
        for (std::thread& h : helpers)
            h.join();
        for (const std::exception_ptr& f : failures) {
            if (f)
                std::rethrow_exception(f);
        }
        for (const Run& r : layout.runs) {
            TClipStringList& list = store.page(r.page).node(r.node).list;
            list.reserve(r.count);
            for (std::size_t i = r.first; i < r.first + r.count; ++i) {
                env.noteLoadedItemNumber(items[i]->ItemNumber);
                list.append(std::move(items[i]));
            }
        }
        return true;
    } catch (...) {
        for (int p = 0; p < kPageCount; ++p)
            store.page(p).clear();
        return false;
    }
}

unsigned indexReadThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 2 ? cores - 2 : 1u, 1u, 4u);
}

}  // namespace corvanta
