/*
 * Repeats each category change on all pages in turn, so that one node number means the same
 * category everywhere. The number returned is the last page's and fits the others because the
 * trees have one shape. shapesMatch checks that shape by comparing levels and names with the first
 * page.
 */
#include "store/clip_store.h"

#include <stdexcept>

namespace corvanta {

void ClipStore::makeDefault() {
    for (CategoryTree& t : pages_) {
        t.clear();
        t.addTopLevel(kActiveListName);
    }
}

int ClipStore::addCategory(const std::string& name) {
    int n = 0;
    for (CategoryTree& t : pages_)
        n = t.addTopLevel(name);
    return n;
}

int ClipStore::addSubCategory(int parent, const std::string& name) {
    int n = 0;
    for (CategoryTree& t : pages_)
        n = t.addChild(parent, name);
    return n;
}

void ClipStore::deleteCategory(int n) {
    // Zero and negative numbers are refused too. A number past the end throws std::out_of_range on
    // the first page, before any page has changed.
    if (n <= 1)
        throw std::invalid_argument("the Active List cannot be deleted");
    for (CategoryTree& t : pages_)
        t.removeWithSubtree(n);
}

bool ClipStore::shapesMatch() const {
    const CategoryTree& first = pages_[0];
    for (const CategoryTree& t : pages_) {
        if (t.count() != first.count())
            return false;
        for (int n = 1; n <= t.count(); ++n) {
            if (t.node(n).level != first.node(n).level || t.node(n).name != first.node(n).name) {
                return false;
            }
        }
    }
    return first.count() >= 1 && first.node(1).level == 1;
}

}  // namespace corvanta
