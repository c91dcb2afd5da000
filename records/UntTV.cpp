#include "UntTV.h"

#include "Exceptions.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

#include <algorithm>

namespace {

constexpr int RootImage = 0;
constexpr int CategoryImage = 1;
constexpr int SelectedCategoryImage = 2;

// Every node of a category tree carries a TNodeIndex.
PNodeIndex IndexOf(const TTreeNode* node)
{
    // The cast is unchecked, so nodes with another kind of data must not be put into this view.
    return static_cast<PNodeIndex>(node->Data());
}

}  // namespace

TVornTree::TVornTree(TTreeView* treeView, const QString& tableName, const QString& rootText)
    : TableName(tableName), RootText(rootText), TreeView(treeView)
{
    TreeView->Clear();
    // The root's number 0 lets rows with ParentIndex 0 find it as their parent in LoadTree.
    RootNode = TreeView->AddChild(nullptr, RootText, RootImage, RootImage, std::make_unique<TNodeIndex>(0, 0));
}

void TVornTree::LoadTree()
{
    // New categories get a number above those in the view, so ascending order brings a parent in
    // before its children: 5 under 3 finds node 3 present.
    DbAccess->OpenQuery(OnTable("select SelfIndex,ParentIndex,TypeName from %1  order by SelfIndex asc", {}));
    TADODataSet& query = *DbAccess->Query;
    {
        // The inner braces end this object's life before the root is expanded.
        const TTreeUpdate update(*TreeView);
        for (query.First(); !query.Eof(); query.Next()) {
            auto record = std::make_unique<TNodeIndex>(static_cast<std::int32_t>(query.Fields(0).AsInteger()),
                                                       static_cast<std::int32_t>(query.Fields(1).AsInteger()));
            // The raw pointer has to be taken now, because moving the record into the node leaves
            // `record` null.
            NodeData = record.get();
            const QString name = query.Fields(2).AsString();
            // A row whose parent was not loaded before it goes under the root.
            TTreeNode* parent = RootNode;
            // Searches the nodes added so far for each row, so the work grows with the square of
            // the row count.
            for (TTreeNode* node : TreeView->Nodes()) {
                if (IndexOf(node)->SelfIndex == NodeData->ParentIndex) {
                    parent = node;
                    break;
                }
            }
            AddCategoryNode(parent, name, std::move(record));
        }
    }
    RootNode->Expand();
}

std::int32_t TVornTree::MaxSelfIndex()
{
    // Starting from 0 makes 1 the first number given out. With 1, 2 and 5 in the view the next is
    // 6; once 5 is deleted, the next is 3.
    std::int32_t maxIndex = 0;
    for (const TTreeNode* node : TreeView->Nodes())
        maxIndex = std::max(maxIndex, IndexOf(node)->SelfIndex);
    return maxIndex;
}

std::int32_t TVornTree::SelectedSelfIndex()
{
    const TTreeNode* selected = TreeView->Selected();
    return selected != nullptr ? IndexOf(selected)->SelfIndex : 0;
}

std::int32_t TVornTree::SelectedParentIndex()
{
    const TTreeNode* selected = TreeView->Selected();
    const TTreeNode* parent = selected != nullptr ? selected->Parent() : nullptr;
    return parent != nullptr ? IndexOf(parent)->SelfIndex : 0;
}

// Looks through the whole tree, so a name may not recur even under a different parent.
bool TVornTree::NameExists(const QString& Name)
{
    const std::vector<TTreeNode*> nodes = TreeView->Nodes();
    return std::ranges::any_of(nodes, [&Name](const TTreeNode* node) { return node->Text() == Name; });
}

bool TVornTree::AddChildCategory(const QString& Name)
{
    CheckNameFree(Name);
    TTreeNode* selected = TreeView->Selected();
    TTreeNode* parent = selected != nullptr ? selected : RootNode;
    const std::int32_t selfIndex = MaxSelfIndex() + 1;
    // Gives 0 when nothing is selected, which agrees with RootNode as the parent node.
    const std::int32_t parentIndex = SelectedSelfIndex();
    AddCategory(parent, selfIndex, parentIndex, Name);
    parent->Expand();
    return true;
}

bool TVornTree::AddSiblingCategory(const QString& Name)
{
    CheckNameFree(Name);
    TTreeNode* selected = TreeView->Selected();
    TTreeNode* anchor = selected != nullptr ? selected : RootNode;
    const std::int32_t selfIndex = MaxSelfIndex() + 1;
    const std::int32_t parentIndex = SelectedParentIndex();
    // The root can have no sibling, so the new node goes beneath it; SelectedParentIndex gives 0
    // in that case, and the row and the node agree.
    AddCategory(anchor == RootNode ? RootNode : anchor->Parent(), selfIndex, parentIndex, Name);
    if (anchor == RootNode)
        RootNode->Expand();
    return true;
}

void TVornTree::DeleteCategory()
{
    TTreeNode* selected = SelectedCategory("请选择要删除的类别", "不能删除根类别");
    if (!AskConfirm(QStringLiteral("确定要删除") + selected->Text() + QStringLiteral("类别吗？")))
        return;
    TStatementBatch batch{OnTable("delete from %1 where SelfIndex = ?", {std::int64_t{IndexOf(selected)->SelfIndex}})};
    // Rows are removed through their parent's number: with 5 under 3 and 7 under 5, ParentIndex 3
    // removes row 5 and ParentIndex 5 removes row 7. The selected row needs the separate statement
    // above. Entries in BookKeep are not touched.
    for (const TTreeNode* node : selected->Subtree())
        batch.push_back(OnTable("delete from %1 where ParentIndex = ?", {std::int64_t{IndexOf(node)->SelfIndex}}));
    ExecSQL(batch);
    TreeView->Delete(selected);
}

bool TVornTree::RenameCategory(const QString& NewName)
{
    TTreeNode* selected = SelectedCategory("请选择要修改的类别", "不能修改根类别");
    CheckNameFree(NewName);
    ExecSQL(TStatementBatch{ChangingOneRow(
        OnTable("update %1 set TypeName = ? where SelfIndex = ?", {NewName, std::int64_t{IndexOf(selected)->SelfIndex}}),
        QStringLiteral("该类别已经不存在！"))});
    selected->SetText(NewName);
    TreeView->Change(selected);
    return true;
}

TStatement TVornTree::OnTable(const char* text, std::initializer_list<TParamValue> params) const
{
    // A table name cannot be an SQL parameter, so it is put into the text, while values stay
    // behind question marks.
    return TStatement(QString::fromUtf8(text).arg(TableName), params);
}

void TVornTree::CheckNameFree(const QString& Name)
{
    if (NameExists(Name))
        throw Exception(QStringLiteral("该名称已经存在，请重新输入！"));
}

TTreeNode* TVornTree::SelectedCategory(const QString& noneMessage, const QString& rootMessage)
{
    TTreeNode* selected = TreeView->Selected();
    if (selected == nullptr)
        throw Exception(noneMessage);
    if (selected == RootNode)
        throw Exception(rootMessage);
    return selected;
}

void TVornTree::AddCategory(TTreeNode* parent, std::int32_t selfIndex, std::int32_t parentIndex, const QString& Name)
{
    ExecSQL(TStatementBatch{OnTable("insert into %1 (SelfIndex,ParentIndex,TypeName) values (?,?,?)",
                                    {std::int64_t{selfIndex}, std::int64_t{parentIndex}, Name})});
    auto record = std::make_unique<TNodeIndex>(selfIndex, parentIndex);
    NodeData = record.get();
    AddCategoryNode(parent, Name, std::move(record));
}

TTreeNode* TVornTree::AddCategoryNode(TTreeNode* parent, const QString& Name, std::unique_ptr<TNodeIndex> record)
{
    return TreeView->AddChild(parent, Name, CategoryImage, SelectedCategoryImage, std::move(record));
}

TCategoryKind::TCategoryKind(TTreeView* treeView, const QString& tableName, const QString& rootText,
                             std::int64_t inOutType)
    : Tree(std::make_unique<TVornTree>(treeView, tableName, rootText)), FInOutType(inOutType)
{
}

void TCategoryKind::LoadTree()
{
    Tree->LoadTree();
}

// The tree's result is dropped; a refused name reaches the caller as an exception.
void TCategoryKind::AddChildCategory(const QString& Name)
{
    Tree->AddChildCategory(Name);
}

void TCategoryKind::AddSiblingCategory(const QString& Name)
{
    Tree->AddSiblingCategory(Name);
}

void TCategoryKind::DeleteCategory()
{
    Tree->DeleteCategory();
}

void TCategoryKind::RenameCategory(const QString& NewName, const QString& OldName)
{
    Tree->RenameCategory(NewName);
    const TStatement statement(
        QStringLiteral("update BookKeep set TypeName = ? where ") + EntryNameIs(QStringLiteral("TypeName"))
            + QStringLiteral(" and InOutType = ?"),
        {NewName, OldName, FInOutType});
    SQL = statement.Text;
    ExecSQL(TStatementBatch{statement});
}

std::vector<QIcon> CategoryImages()
{
    std::vector<QIcon> images;
    // The position in the list is the image index, so the files must keep the order of RootImage,
    // CategoryImage and SelectedCategoryImage.
    for (int i = 0; i < 3; ++i)
        images.emplace_back(QStringLiteral(":/pictures/tree-%1.png").arg(i));
    return images;
}
