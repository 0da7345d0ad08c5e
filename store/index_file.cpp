// The index file: for each of the four pages the node count, then per node its parent's
// number, its name and its clip list.
#include <stdexcept>

#include "store/clip_store.h"

namespace corvanta {
namespace {

constexpr int kMaxNodes = 32767;
constexpr std::size_t kMaxEntries = 65535;

void writePage(ByteWriter& out, const CategoryTree& tree) {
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
        node.list.SaveToStream(out);
    }
}

void readPage(StoreEnv& env, ByteReader& in, CategoryTree& tree) {
    const std::uint16_t count = in.u16();
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t at = in.offset();
        const std::uint16_t parent = in.u16();
        // Parent numbers are positions in the tree being rebuilt.
        if (parent > tree.count())
            throw FormatError(at, "parent category not yet read");
        OptString name = in.str();
        const int n = tree.addChild(parent, name.value_or(std::string()));
        // Items are read straight into the node, so a damaged list keeps what it read.
        tree.node(n).list.LoadFromStream(env, in);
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
    for (int p = 0; p < kPageCount; ++p)
        writePage(out, store.page(p));
}

Bytes writeIndex(const ClipStore& store) {
    ByteWriter out;
    writeIndex(store, out);
    return out.take();
}

std::optional<FileDamage> readIndex(StoreEnv& env, const Bytes& file, ClipStore& store) {
    for (int p = 0; p < kPageCount; ++p)
        store.page(p).clear();
    ByteReader in(file);
    // Program names, captions and format names repeat across items: each is held once.
    StringPool pool;
    in.sharePool(&pool);
    std::optional<FileDamage> damage;
    try {
        for (int p = 0; p < kPageCount; ++p)
            readPage(env, in, store.page(p));
        if (!in.atEnd())
            throw FormatError(in.offset(), "unexpected data after the last page");
        if (!store.shapesMatch())
            throw FormatError(in.offset(), "pages of different shapes");
    } catch (const FormatError& e) {
        damage = FileDamage{e.offset(), e.reason()};
    }
    if (damage)
        makeConsistent(store);
    return damage;
}

}  // namespace corvanta
