/*
 * Builds a tree whose nodes carry their own records and choose their icon at the moment they are
 * painted. AddChild creates the nodes, and the casts back from Qt's item type rely on that. A
 * change of selection, by the user or by SetSelected, runs through selectionChanged and Change to
 * the OnChange handler.
 */
#include "TreeView.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Every item of a TTreeView is a TTreeNode: AddChild makes them all.
TTreeNode* AsNode(QTreeWidgetItem* item)
{
    // The cast is unchecked: an item put into the view by Qt's own calls and not as a TTreeNode
    // would break it. Null stays null.
    return static_cast<TTreeNode*>(item);
}

void AppendSubtree(TTreeNode* node, std::vector<TTreeNode*>& nodes)
{
    // The node goes in before its children, which gives view order: A with children B and C, B
    // holding D, yields A, B, D, C.
    nodes.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        AppendSubtree(AsNode(node->child(i)), nodes);
}

}  // namespace

TTreeNode::TTreeNode(const QString& text, int imageIndex, int selectedIndex, std::unique_ptr<TNodeData> data)
    : FData(std::move(data)), FImageIndex(imageIndex), FSelectedIndex(selectedIndex)
{
    setText(0, text);
}

int TTreeNode::Level() const
{
    int level = 0;
    // Counts the ancestors: a grandchild of a top-level node passes two parents and gets 2.
    for (const QTreeWidgetItem* item = parent(); item != nullptr; item = item->parent())
        ++level;
    return level;
}

TTreeNode* TTreeNode::Parent() const
{
    return AsNode(parent());
}

std::vector<TTreeNode*> TTreeNode::Subtree()
{
    std::vector<TTreeNode*> nodes;
    AppendSubtree(this, nodes);
    return nodes;
}

QVariant TTreeNode::data(int column, int role) const
{
    if (column != 0 || role != Qt::DecorationRole)
        return QTreeWidgetItem::data(column, role);
    // A node that has not been added to a view, or was taken out of one, has no image list and so
    // no icon.
    const auto* view = qobject_cast<const TTreeView*>(treeWidget());
    if (view == nullptr)
        return {};
    const int index = isSelected() ? FSelectedIndex : FImageIndex;
    const std::vector<QIcon>& images = view->Images();
    // An index outside the list, such as -1, means a node without an icon.
    if (index < 0 || static_cast<std::size_t>(index) >= images.size())
        return {};
    return images[static_cast<std::size_t>(index)];
}

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // The column fits the widest shown node, so the view scrolls sideways
    // to the end of a long name.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const QString& text, int imageIndex, int selectedIndex,
                               std::unique_ptr<TNodeData> data)
{
    auto node = std::make_unique<TTreeNode>(text, imageIndex, selectedIndex, std::move(data));
    // Kept for the return value, since release hands ownership to the tree and empties `node`.
    TTreeNode* added = node.get();
    if (parent != nullptr)
        parent->addChild(node.release());
    else
        addTopLevelItem(node.release());
    return added;
}

// Pointers to the node, to any node beneath it and to their records dangle after this call.
void TTreeView::Delete(TTreeNode* node)
{
    QTreeWidgetItem* parent = node->parent();
    // Taken out of the view, the node goes with its subtree here.
    const std::unique_ptr<QTreeWidgetItem> taken(parent != nullptr ? parent->takeChild(parent->indexOfChild(node))
                                                                    : takeTopLevelItem(indexOfTopLevelItem(node)));
}

std::vector<TTreeNode*> TTreeView::Nodes() const
{
    std::vector<TTreeNode*> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i)
        AppendSubtree(AsNode(topLevelItem(i)), nodes);
    return nodes;
}

TTreeNode* TTreeView::Selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : AsNode(items.first());
}

void TTreeView::SetSelected(TTreeNode* node)
{
    // Single selection: the current node is the selected one, and no
    // current node leaves none selected.
    setCurrentItem(node);
}

void TTreeView::BeginUpdate()
{
    // Only the outermost pair acts: for two nested pairs the count goes 1, 2, 1, 0, and painting
    // resumes at 0.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TTreeView::EndUpdate()
{
    if (--FUpdateCount == 0)
        setUpdatesEnabled(true);
}

void TTreeView::SetImages(std::vector<QIcon> images)
{
    FImages = std::move(images);
    // Nodes hold indexes and not icons, so a repaint is enough to show the new list.
    viewport()->update();
}

void TTreeView::Change(TTreeNode* node)
{
    if (OnChange)
        OnChange(this, node);
}

// With the widest node at 120 pixels and a view of 300 the column gets 300; with a node of 500 it
// gets 500 and the view scrolls.
int TTreeView::sizeHintForColumn(int column) const
{
    // Never narrower than the view: a selected node is marked across it.
    return std::max(QTreeWidget::sizeHintForColumn(column), viewport()->width());
}

void TTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The base class goes first so that its own handling is done before a handler runs.
    QTreeWidget::selectionChanged(selected, deselected);
    // The handler receives null when the selection has become empty.
    Change(Selected());
}

void TTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // Any release of the left button in the view counts, over blank space too, so a handler cannot
    // assume a selected node.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}
