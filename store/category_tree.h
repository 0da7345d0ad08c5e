// The category tree of one page: nodes numbered 1, 2, ... in outline order (depth first, a
// parent before its children). Node 1 is "Active List". Each node owns one clip list.
#pragma once

#include <string>
#include <vector>

#include "store/clip_string_list.h"

namespace corvanta {

inline constexpr const char* kActiveListName = "Active List";

struct CategoryNode {
    std::string name;
    int level = 1;  // 1 for a top-level node
    TClipStringList list;
};

class CategoryTree {
public:
    int count() const { return static_cast<int>(nodes_.size()); }
    // Node by number, 1-based.
    CategoryNode& node(int number) { return nodes_.at(static_cast<std::size_t>(number - 1)); }
    const CategoryNode& node(int number) const {
        return nodes_.at(static_cast<std::size_t>(number - 1));
    }

    // Number of the parent node, 0 for a top-level node.
    int parentOf(int number) const;
    // "Parent\Child\Grandchild".
    std::string path(int number) const;
    // The last node of number's subtree (number itself when it has no children).
    int lastDescendant(int number) const;

    // Adds the last top-level node; returns its number.
    int addTopLevel(std::string name, TClipStringList list = {});
    // Adds the last child of parent (0 = a top-level node); returns its number. Nodes after
    // it are renumbered.
    int addChild(int parent, std::string name, TClipStringList list = {});
    // Removes node number with its sub-categories; their items are discarded.
    void removeWithSubtree(int number);
    void clear() { nodes_.clear(); }

private:
    std::vector<CategoryNode> nodes_;
};

}  // namespace corvanta
