// The four category trees (Text, Bitmaps, Metafiles, Others), always of one shape.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "store/category_tree.h"
#include "store/file_damage.h"

namespace corvanta {

enum Page : int { TextPage = 0, BitmapsPage = 1, MetafilesPage = 2, OthersPage = 3 };
inline constexpr int kPageCount = 4;

class ClipStore {
public:
    // Each page gets exactly one node "Active List" with an empty list.
    void makeDefault();

    CategoryTree& page(int p) { return pages_[static_cast<std::size_t>(p)]; }
    const CategoryTree& page(int p) const { return pages_[static_cast<std::size_t>(p)]; }
    TClipStringList& activeList(int p) { return page(p).node(1).list; }

    // Category commands applied to all four pages at once, so node n names the same
    // category everywhere. Return the new node's number.
    int addCategory(const std::string& name);
    int addSubCategory(int parent, const std::string& name);
    // Deletes node n (not node 1) with its sub-categories on every page; their items are
    // discarded (files deleted).
    void deleteCategory(int n);

    bool shapesMatch() const;

private:
    std::array<CategoryTree, kPageCount> pages_;
};

// The index file "corvanta.dta": the four pages in the order Text, Bitmaps, Metafiles,
// Others; no header.
Bytes writeIndex(const ClipStore& store);
// The same into a writer (a file's, when saving): throws std::length_error, before the
// category's records, when a category holds more than the file can count.
void writeIndex(const ClipStore& store, ByteWriter& out);
// A piece of an index image: the first `length` bytes of `bytes`.
struct IndexPiece {
    Bytes bytes;
    std::size_t length = 0;
};
// The bytes of writeIndex made by up to buffers.size() threads at once (the calling one
// among them; fewer for a small store), each into one of the buffers, whose sizes are the
// room at hand: the pieces one after another are the file. Each piece keeps its buffer for
// the next image. The store must not change until it returns.
std::vector<IndexPiece> writeIndexPieces(const ClipStore& store, std::vector<Bytes> buffers);
// Reads into `store` (cleared first). On damage, `store` holds what could be read, made
// into four trees of one shape with node 1 "Active List", and the damage is returned.
std::optional<FileDamage> readIndex(StoreEnv& env, const std::uint8_t* data, std::size_t size,
                                    ClipStore& store);
inline std::optional<FileDamage> readIndex(StoreEnv& env, const Bytes& file, ClipStore& store) {
    return readIndex(env, file.data(), file.size(), store);
}

}  // namespace corvanta
