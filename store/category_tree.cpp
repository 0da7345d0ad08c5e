/*
 * Works on a tree kept as a flat vector in outline order, where position and level alone tell
 * which node belongs to which. A node's parent is the nearest earlier node of a lower level, and
 * its subtree is the run of deeper nodes right after it. Adding or removing a node shifts the
 * numbers behind it, so a number held across such a call may name another node.
 */
#include "store/category_tree.h"

#include <stdexcept>

namespace corvanta {

int CategoryTree::parentOf(int number) const {
    const int level = node(number).level;
    for (int n = number - 1; n >= 1; --n) {
        if (node(n).level < level)
            return n;
    }
    return 0;
}

std::string CategoryTree::path(int number) const {
    std::string p = node(number).name;
    for (int parent = parentOf(number); parent != 0; parent = parentOf(parent)) {
        p = node(parent).name + "\\" + p;
    }
    return p;
}

int CategoryTree::lastDescendant(int number) const {
    const int level = node(number).level;
    int last = number;
    while (last < count() && node(last + 1).level > level)
        ++last;
    return last;
}

int CategoryTree::addTopLevel(std::string name, TClipStringList list) {
    nodes_.push_back(CategoryNode{std::move(name), 1, std::move(list)});
    return count();
}

int CategoryTree::addChild(int parent, std::string name, TClipStringList list) {
    if (parent == 0)
        return addTopLevel(std::move(name), std::move(list));
    if (parent < 0 || parent > count())
        throw std::out_of_range("no such category");
    const int at = lastDescendant(parent) + 1;  // number of the new node
    // With levels 1, 2, 2, 1, a new child of node 1 goes in at index 3 as node 4, and the old node
    // 4 becomes 5.
    nodes_.insert(nodes_.begin() + (at - 1),
                  CategoryNode{std::move(name), node(parent).level + 1, std::move(list)});
    return at;
}

void CategoryTree::removeWithSubtree(int number) {
    const int last = lastDescendant(number);
    for (int n = number; n <= last; ++n) {
        TClipStringList& list = node(n).list;
        // Emptied from the end, so that no entry has to move up.
        while (!list.empty())
            list.discardAt(list.size() - 1);
    }
    nodes_.erase(nodes_.begin() + (number - 1), nodes_.begin() + last);
}

}  // namespace corvanta
