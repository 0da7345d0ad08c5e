/*
 * Fills a tree widget from a page's category tree and turns the user's selection into node
 * numbers. The fill method builds the items in node order, stamps each with its number and records
 * it in nodes_, so lookups work both ways. Clicks reach nodeClicked by two paths: a change of the
 * current item, and a press on the item that was already current. The filling_ flag silences both
 * while code, not the user, moves the selection.
 */
#include "browser/qt/category_outline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace corvanta {
namespace {

constexpr int kNodeNumberRole = Qt::UserRole + 1;

// Every row 16 pixels high.
class OutlineRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class still works out the width from text and icon; only the height is replaced,
    // which keeps the promise made by setUniformRowHeights.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kOutlineRowHeight);
        return size;
    }
};

// The leaf picture: a small green leaf with its stem.
QIcon leafIcon() {
    QImage image(kLeafPictureSize, kLeafPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath leaf;
    leaf.moveTo(2, 12);
    leaf.cubicTo(1, 5, 6, 1.5, 12.5, 1.5);
    leaf.cubicTo(12.5, 8, 8, 12.5, 2, 12);
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.setBrush(QColor(70, 170, 60));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.drawLine(QPointF(1, 13), QPointF(9, 5));
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// The lambda ignores a change to no current item, so clearing the selection reports nothing.
CategoryOutline::CategoryOutline(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setItemDelegate(new OutlineRowDelegate(this));
    setIconSize(QSize(kLeafPictureSize, kLeafPictureSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIndentation(14);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                if (!filling_ && current)
                    emit nodeClicked(numberOf(current));
            });
}

// The current item is read before the base class handles the press, because that handling may move
// it. A press on another node is reported by currentItemChanged instead, so a click does not
// report twice. The old pointer is only compared, not followed.
void CategoryOutline::mousePressEvent(QMouseEvent* event) {
    // A click on the node that is already selected refreshes its page as well.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    if (!filling_ && event->button() == Qt::LeftButton && hit && hit == before &&
        hit == currentItem())
        emit nodeClicked(numberOf(hit));
}

void CategoryOutline::fill(const CategoryTree& tree, int selected) {
    filling_ = true;
    clear();
    nodes_.clear();
    static const QIcon leaf = leafIcon();
    // For levels 1, 2, 2, 1 the third node cuts the stack back to one entry and hangs under node
    // 1; the fourth empties it and becomes a top-level item.
    std::vector<QTreeWidgetItem*> parents;  // the last node of each level
    for (int n = 1; n <= tree.count(); ++n) {
        const CategoryNode& node = tree.node(n);
        // A level below 1 counts as 1, since level - 1 is unsigned and would wrap around for 0.
        const std::size_t level = static_cast<std::size_t>(std::max(node.level, 1));
        if (parents.size() > level - 1)
            parents.resize(level - 1);
        QTreeWidgetItem* item =
            parents.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(node.name));
        item->setData(0, kNodeNumberRole, n);
        nodes_.push_back(item);
        parents.push_back(item);
    }
    // Only after all nodes are in place is it known which have no children.
    for (QTreeWidgetItem* item : nodes_) {
        if (item->childCount() == 0)
            item->setIcon(0, leaf);
    }
    expandAll();
    selectNode(selected);
    filling_ = false;
}

// Deeper nodes keep their own expanded state, so reopening a top-level node shows its branch as it
// was.
void CategoryOutline::collapseTopLevel() {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(false);
}

QTreeWidgetItem* CategoryOutline::itemOfNode(int number) const {
    if (number < 1 || number > nodeCount())
        return nullptr;
    return nodes_[static_cast<std::size_t>(number - 1)];
}

int CategoryOutline::numberOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, kNodeNumberRole).toInt() : 0;
}

int CategoryOutline::selectedNode() const {
    return numberOf(currentItem());
}

void CategoryOutline::selectNode(int number) {
    // The earlier value is put back rather than false, because fill calls this while its own flag
    // must stay set.
    const bool wasFilling = filling_;
    filling_ = true;
    if (QTreeWidgetItem* item = itemOfNode(number))
        setCurrentItem(item);
    else
        setCurrentItem(nullptr);
    filling_ = wasFilling;
}

QString CategoryOutline::nodePath(int number) const {
    QStringList names;
    // Walks from the node up to its top-level ancestor, putting each name in front. An unknown
    // number gives a null item, so the loop does not run.
    for (const QTreeWidgetItem* item = itemOfNode(number); item; item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char(kOutlineSeparator));
}

}  // namespace corvanta
