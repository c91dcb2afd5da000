#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>
#include <vector>

class TTreeView;

// The record a tree node carries; each kind of tree derives its own.
class TNodeData {
public:
    virtual ~TNodeData() = default;
};

// One node of a TTreeView. Owns its record, which goes with the node.
class TTreeNode : public QTreeWidgetItem {
public:
    TTreeNode(const QString& text, int imageIndex, int selectedIndex, std::unique_ptr<TNodeData> data);

    QString Text() const { return text(0); }
    void SetText(const QString& text) { setText(0, text); }
    // 0 for a top-level node.
    int Level() const;
    // Null for a top-level node.
    TTreeNode* Parent() const;
    TNodeData* Data() const { return FData.get(); }
    int ImageIndex() const { return FImageIndex; }
    int SelectedIndex() const { return FSelectedIndex; }
    // Shows the node's children.
    void Expand() { setExpanded(true); }
    // This node and every node beneath it, in view order.
    std::vector<TTreeNode*> Subtree();

    // The icon of the view's image list for ImageIndex, or for
    // SelectedIndex while the node is selected.
    QVariant data(int column, int role) const override;

private:
    std::unique_ptr<TNodeData> FData;
    int FImageIndex;
    int FSelectedIndex;
};

// A one-column tree view without header whose nodes are TTreeNodes; its
// nodes are never edited in place. Names are shown whole: a view narrower
// than its widest node scrolls sideways.
class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent = nullptr);

    // Removes every node.
    void Clear() { clear(); }
    // Appends a node as the last child of `parent`, or as the last
    // top-level node when `parent` is null.
    TTreeNode* AddChild(TTreeNode* parent, const QString& text, int imageIndex, int selectedIndex,
                        std::unique_ptr<TNodeData> data);
    // Removes `node` with every node beneath it.
    void Delete(TTreeNode* node);
    // Every node in view order: depth first, from the first top-level node.
    std::vector<TTreeNode*> Nodes() const;

    // The selected node, or null.
    TTreeNode* Selected() const;
    // Selects `node`; null leaves no node selected.
    void SetSelected(TTreeNode* node);

    // Repainting stays suspended until as many ends as begins have come.
    void BeginUpdate();
    void EndUpdate();

    // The icons that ImageIndex and SelectedIndex choose from.
    const std::vector<QIcon>& Images() const { return FImages; }
    void SetImages(std::vector<QIcon> images);

    // Raised when the selection changes, and by Change.
    std::function<void(TTreeView* sender, TTreeNode* node)> OnChange;
    // Raised when the view is clicked.
    std::function<void(TTreeView* sender)> OnClick;
    // Calls OnChange for `node` when a handler is set.
    void Change(TTreeNode* node);

protected:
    int sizeHintForColumn(int column) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<QIcon> FImages;
    int FUpdateCount = 0;
};

// Suspends a view's repainting for its lifetime.
class TTreeUpdate {
public:
    explicit TTreeUpdate(TTreeView& view) : FView(view) { FView.BeginUpdate(); }
    ~TTreeUpdate() { FView.EndUpdate(); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TTreeView& FView;
};
