#pragma once

#include "Statement.h"
#include "TreeView.h"

#include <QIcon>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// The record of a category tree's node: its row's two numbers; (0, 0) for
// the root.
struct TNodeIndex : TNodeData {
    TNodeIndex(std::int32_t selfIndex, std::int32_t parentIndex) : SelfIndex(selfIndex), ParentIndex(parentIndex) {}

    std::int32_t SelfIndex;
    std::int32_t ParentIndex;
};

using PNodeIndex = TNodeIndex*;

// The pictures of a category tree's nodes: the root, a category and a
// selected category, at image indexes 0, 1 and 2.
std::vector<QIcon> CategoryImages();

// One category table shown in a tree view under a root node. After the
// load the view is the working copy: names and numbers are looked up in
// its nodes, and every edit is written to the table before the view.
class TVornTree {
public:
    // Empties the view and adds the root.
    TVornTree(TTreeView* treeView, const QString& tableName, const QString& rootText);

    QString TableName;
    QString RootText;
    TTreeView* TreeView;  // not owned
    PNodeIndex NodeData = nullptr;  // the record made last
    TTreeNode* RootNode = nullptr;

    // Adds every row of the table to the view; call once.
    void LoadTree();
    std::int32_t MaxSelfIndex();
    // 0 when nothing is selected.
    std::int32_t SelectedSelfIndex();
    // 0 when nothing or the root is selected.
    std::int32_t SelectedParentIndex();
    // Whether some node's text, the root's included, is `Name` exactly.
    bool NameExists(const QString& Name);
    // Adds a category under the selected node, or under the root.
    bool AddChildCategory(const QString& Name);
    // Adds a category beside the selected one, or under the root.
    bool AddSiblingCategory(const QString& Name);
    // Deletes the selected category with all beneath it once confirmed.
    void DeleteCategory();
    // Renames the selected category and tells the view's change handler.
    bool RenameCategory(const QString& NewName);

private:
    // A statement on the tree's table, named where `text` holds %1.
    TStatement OnTable(const char* text, std::initializer_list<TParamValue> params) const;
    void CheckNameFree(const QString& Name);
    // The selected node; raises `noneMessage` when there is none and
    // `rootMessage` when it is the root.
    TTreeNode* SelectedCategory(const QString& noneMessage, const QString& rootMessage);
    // Writes the category's row, then appends its node to `parent`.
    void AddCategory(TTreeNode* parent, std::int32_t selfIndex, std::int32_t parentIndex, const QString& Name);
    TTreeNode* AddCategoryNode(TTreeNode* parent, const QString& Name, std::unique_ptr<TNodeIndex> record);
};

// The category tree of one kind of entries, which carries a category's
// new name into the entries of its kind.
class TCategoryKind {
public:
    std::unique_ptr<TVornTree> Tree;
    QString SQL;  // the entries update built last

    void LoadTree();
    void AddChildCategory(const QString& Name);
    void AddSiblingCategory(const QString& Name);
    void DeleteCategory();
    // Renames the selected category, then in a second batch the entries of
    // this kind named `OldName`.
    void RenameCategory(const QString& NewName, const QString& OldName);

protected:
    TCategoryKind(TTreeView* treeView, const QString& tableName, const QString& rootText, std::int64_t inOutType);
    ~TCategoryKind() = default;
    TCategoryKind(const TCategoryKind&) = delete;
    TCategoryKind& operator=(const TCategoryKind&) = delete;

private:
    std::int64_t FInOutType;
};
