// The index file: for each of the four pages the node count, then per node its parent's
// number, its name and its clip list.
#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <thread>

#include "store/clip_store.h"
#include "store/index_pages.h"
#include "store/index_parallel_read.h"

namespace corvanta {
namespace {

constexpr int kMaxNodes = 32767;
constexpr std::size_t kMaxEntries = 65535;
// An index this large (some 3,000 clips) is read on several threads, each a good share.
constexpr std::size_t kParallelReadFrom = 1 << 20;
constexpr std::size_t kEntriesPerThread = 4096;

// Writes the page's records into out, except the entries of each list: those are handed to
// entries, at their place after the list's entry count.
void writePage(ByteWriter& out, const CategoryTree& tree,
               const std::function<void(const TClipStringList&)>& entries) {
    if (tree.count() > kMaxNodes) {
        throw std::length_error("The index file can hold at most 32767 categories.");
    }
    out.u16(static_cast<std::uint16_t>(tree.count()));
    for (int n = 1; n <= tree.count(); ++n) {
        const CategoryNode& node = tree.node(n);
        if (node.list.size() > kMaxEntries) {
            throw std::length_error("The category \"" + tree.path(n) + "\" holds " +
                                    std::to_string(node.list.size()) +
                                    " clips; the index file can hold at most 65535 in one "
                                    "category.");
        }
        out.u16(static_cast<std::uint16_t>(tree.parentOf(n)));
        out.str(node.name);
        // The clip list record (TClipStringList::SaveToStream), its entries apart.
        out.u16(node.list.reserved);
        out.u16(static_cast<std::uint16_t>(node.list.size()));
        entries(node.list);
    }
}

// After a damaged read: the Text page's tree (as far as it was read) gives the shape of
// all four; every page gets the nodes it lacks, empty, and loses nodes beyond that shape.
void makeConsistent(ClipStore& store) {
    CategoryTree& text = store.page(TextPage);
    if (text.count() == 0)
        text.addTopLevel(kActiveListName);
    for (int p = BitmapsPage; p < kPageCount; ++p) {
        CategoryTree& tree = store.page(p);
        CategoryTree rebuilt;
        for (int n = 1; n <= text.count(); ++n) {
            const bool same = n <= tree.count() && tree.node(n).level == text.node(n).level &&
                              tree.node(n).name == text.node(n).name;
            TClipStringList list = same ? std::move(tree.node(n).list) : TClipStringList();
            rebuilt.addChild(text.parentOf(n), text.node(n).name, std::move(list));
        }
        tree = std::move(rebuilt);
    }
}

}  // namespace

void writeIndex(const ClipStore& store, ByteWriter& out) {
    const auto entries = [&out](const TClipStringList& list) {
        for (const ClipEntry& e : list.entries())
            SaveEntryItem(*e.item, out);
    };
    for (int p = 0; p < kPageCount; ++p)
        writePage(out, store.page(p), entries);
}

std::vector<IndexPiece> writeIndexPieces(const ClipStore& store, std::vector<Bytes> buffers) {
    if (buffers.empty())
        buffers.emplace_back();
    // The file in order as a list of steps: the records between the entries, written here,
    // and the entries, written by the threads.
    struct Step {
        const TClipItem* item;  // an entry, or (null) the header below
        std::size_t header;
    };
    std::vector<Bytes> headers;
    std::vector<Step> steps;
    std::size_t count = 0;
    for (int p = 0; p < kPageCount; ++p) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n)
            count += tree.node(n).list.size() + 1;
    }
    steps.reserve(count);
    ByteWriter pending;
    const auto endHeader = [&] {
        if (pending.bytes().empty())
            return;
        headers.push_back(pending.take());
        steps.push_back(Step{nullptr, headers.size() - 1});
    };
    const auto entries = [&](const TClipStringList& list) {
        endHeader();
        for (const ClipEntry& e : list.entries())
            steps.push_back(Step{e.item.get(), 0});
    };
    for (int p = 0; p < kPageCount; ++p)
        writePage(pending, store.page(p), entries);
    endHeader();

    // Threads only where each has a good share to write.
    constexpr std::size_t kStepsPerThread = 8192;
    const std::size_t threads =
        std::clamp<std::size_t>(steps.size() / kStepsPerThread, 1, buffers.size());
    std::vector<IndexPiece> pieces(buffers.size());
    std::vector<std::exception_ptr> failures(threads);
    const auto write = [&](std::size_t t) {
        try {
            ByteWriter out(std::move(buffers[t]));
            const std::size_t from = steps.size() * t / threads;
            const std::size_t to = steps.size() * (t + 1) / threads;
            for (std::size_t i = from; i < to; ++i) {
                if (steps[i].item) {
                    SaveEntryItem(*steps[i].item, out);
                } else {
                    const Bytes& h = headers[steps[i].header];
                    out.raw(h.data(), h.size());
                }
            }
            pieces[t].length = out.bytes().size();
            pieces[t].bytes = out.take();
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(write, t);
    write(0);
    for (std::thread& h : helpers)
        h.join();
    for (const std::exception_ptr& f : failures) {
        if (f)
            std::rethrow_exception(f);
    }
    // The buffers no thread used go back with the pieces, empty.
    for (std::size_t t = threads; t < buffers.size(); ++t)
        pieces[t].bytes = std::move(buffers[t]);
    return pieces;
}

Bytes writeIndex(const ClipStore& store) {
    ByteWriter out;
    writeIndex(store, out);
    return out.take();
}

std::optional<FileDamage> readIndex(StoreEnv& env, const std::uint8_t* data, std::size_t size,
                                    ClipStore& store) {
    // A large index is read on several threads; should that fail, the one-thread read below
    // tells where and keeps what it can.
    if (size >= kParallelReadFrom) {
        const unsigned threads = indexReadThreads();
        if (threads > 1 &&
            readIndexInParallel(env, data, size, store, threads, kEntriesPerThread)) {
            return std::nullopt;
        }
    }
    for (int p = 0; p < kPageCount; ++p)
        store.page(p).clear();
    ByteReader in(data, size);
    // The items' strings lie packed in slabs. Program names, captions and format names
    // repeat across items: each is held once.
    StringSlabs slabs;
    StringPool pool;
    in.useSlabs(&slabs);
    in.sharePool(&pool);
    std::optional<FileDamage> damage;
    try {
        // Items are read straight into their node, so a damaged list keeps what it read.
        readIndexPages(in, store, [&env, &store](int page, int node, ByteReader& list) {
            store.page(page).node(node).list.LoadFromStream(env, list);
        });
    } catch (const FormatError& e) {
        damage = FileDamage{e.offset(), e.reason()};
    }
    if (damage)
        makeConsistent(store);
    return damage;
}

}  // namespace corvanta
