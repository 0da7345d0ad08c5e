// The category outline of one page: the page's category tree as a tree control, nodes
// numbered 1, 2, ... in outline order (a node, its children, then its next sibling), full
// paths joined by backslashes, 16-pixel rows, and a leaf picture on nodes without children.
#pragma once

#include <QTreeWidget>

#include "store/category_tree.h"

namespace corvanta {

inline constexpr int kOutlineRowHeight = 16;
inline constexpr int kLeafPictureSize = 14;
inline constexpr char kOutlineSeparator = '\\';

class CategoryOutline : public QTreeWidget {
    Q_OBJECT
public:
    explicit CategoryOutline(QWidget* parent = nullptr);

    // Shows the tree's nodes, all expanded; the selection becomes the node of that number
    // (none for 0 or a number beyond the tree). Reports no click.
    void fill(const CategoryTree& tree, int selected);
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    QTreeWidgetItem* itemOfNode(int number) const;
    int numberOf(const QTreeWidgetItem* item) const;
    // The selected node's number, 0 for none.
    int selectedNode() const;
    // Selects a node without reporting a click.
    void selectNode(int number);
    // Collapses every top-level node (the Text page's outline at start-up).
    void collapseTopLevel();
    // "Parent\Child" of a node; empty for a number that is not a node.
    QString nodePath(int number) const;

signals:
    // The user selected a node, with the mouse or the keyboard.
    void nodeClicked(int number);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<QTreeWidgetItem*> nodes_;  // index = number - 1
    bool filling_ = false;
};

}  // namespace corvanta
