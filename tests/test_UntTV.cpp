/*
 * Tests the tree view by itself, then the income and expense category trees that are built on it
 * and stored in the tables InType and OutType. The first part watches node records being released,
 * the order of nodes, selection, icons and repainting. The second part works on a ledger database
 * and compares the view (Shape), the table (Rows) and the booked entries (Entries) after an edit.
 * Its tests mostly insert rows, load the tree, select a node and then edit, because an edit takes
 * its place or target from the selection.
 */
#include "TestSupport.h"
#include "CoreFixture.h"
#include "Exceptions.h"
#include "TreeView.h"
#include "UException.h"
#include "UntInType.h"
#include "UntOutType.h"

#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

// Readable failures.

namespace {

// The message of the Exception that `work` raises; empty when none.
template <typename Work>
QString Raised(Work work)
{
    // Only Exception and what derives from it is caught; anything else leaves the function and
    // fails the test. An Exception with an empty message looks the same as none.
    try {
        work();
    } catch (const Exception& error) {
        return error.Message();
    }
    return {};
}

// ---- The tree view -------------------------------------------------------

// Counts the records that go.
class TCountedData : public TNodeData {
public:
    // Keeps a reference, so the counter has to outlive the records.
    explicit TCountedData(int& released) : FReleased(released) {}
    ~TCountedData() override { ++FReleased; }

private:
    int& FReleased;
};

// A view holding A (B (C)), D, each node with a counted record.
struct TCountedTree {
    // The order of the members matters. Add, which fills in the nodes, needs the counter and the
    // view to exist already, and on destruction the view goes before the counter that its records
    // still raise.
    int Released = 0;
    std::unique_ptr<TTreeView> View = std::make_unique<TTreeView>();
    TTreeNode* A = Add(nullptr, "A");
    TTreeNode* B = Add(A, "B");
    TTreeNode* C = Add(B, "C");
    TTreeNode* D = Add(nullptr, "D");

    TTreeNode* Add(TTreeNode* parent, const QString& text)
    {
        // The icon indexes 1 and 2 are read back in the test of levels and parents.
        return View->AddChild(parent, text, 1, 2, std::make_unique<TCountedData>(Released));
    }
};

QStringList Texts(const std::vector<TTreeNode*>& nodes)
{
    QStringList texts;
    for (const TTreeNode* node : nodes)
        texts << node->Text();
    return texts;
}

TEST(TreeViewTest, RecordsGoWithTheirNodes)
{
    // The number is that of the records released: deleting A takes B and C along and gives 3,
    // while clearing or destroying the view gives 4.
    const std::vector<std::tuple<const char*, std::function<void(TCountedTree&)>, int>> cases = {
        {"a leaf deleted", [](TCountedTree& tree) { tree.View->Delete(tree.C); }, 1},
        {"a subtree deleted", [](TCountedTree& tree) { tree.View->Delete(tree.A); }, 3},
        {"a top-level leaf deleted", [](TCountedTree& tree) { tree.View->Delete(tree.D); }, 1},
        {"the view cleared", [](TCountedTree& tree) { tree.View->Clear(); }, 4},
        {"the view destroyed", [](TCountedTree& tree) { tree.View.reset(); }, 4},
    };
    for (const auto& [name, action, released] : cases) {
        TCountedTree tree;
        // B is selected first, so deleting A also covers the removal of the selected node.
        tree.View->SetSelected(tree.B);
        action(tree);
        EXPECT_EQ(tree.Released, released) << name;
        // The last case has destroyed the view, which leaves no nodes to count.
        if (tree.View) {
            EXPECT_EQ(tree.View->Nodes().size(), std::size_t(4 - released)) << name;
        }
    }
}

TEST(TreeViewTest, NodesInViewOrderWithLevelsAndParents)
{
    TCountedTree tree;
    TTreeNode* E = tree.Add(tree.A, "E");
    EXPECT_EQ(tree.A->child(1), E);
    EXPECT_FALSE(tree.A->isExpanded());

    // Nodes come depth first: E was added last but stands before D, because it belongs to A, and
    // after C, because B's subtree comes first.
    EXPECT_EQ(Texts(tree.View->Nodes()), QStringList({"A", "B", "C", "E", "D"}));
    EXPECT_EQ(Texts(tree.A->Subtree()), QStringList({"A", "B", "C", "E"}));
    EXPECT_EQ(Texts(tree.C->Subtree()), QStringList({"C"}));
    EXPECT_EQ(tree.A->Level(), 0);
    EXPECT_EQ(tree.B->Level(), 1);
    EXPECT_EQ(tree.C->Level(), 2);
    EXPECT_EQ(tree.A->Parent(), nullptr);
    EXPECT_EQ(tree.C->Parent(), tree.B);
    EXPECT_EQ(E->Parent(), tree.A);
    EXPECT_EQ(tree.C->ImageIndex(), 1);
    EXPECT_EQ(tree.C->SelectedIndex(), 2);

    tree.C->SetText("C2");
    EXPECT_EQ(tree.C->Text(), "C2");
    // Expanding opens the one node and leaves its children as they were.
    tree.A->Expand();
    EXPECT_TRUE(tree.A->isExpanded());
    EXPECT_FALSE(tree.B->isExpanded());
}

TEST(TreeViewTest, SelectionChangesAndChangeRaiseOnChange)
{
    TCountedTree tree;
    std::vector<std::pair<TTreeView*, TTreeNode*>> calls;
    tree.View->OnChange = [&calls](TTreeView* sender, TTreeNode* node) { calls.emplace_back(sender, node); };
    TTreeView* view = tree.View.get();

    tree.View->SetSelected(tree.C);
    EXPECT_EQ(tree.View->Selected(), tree.C);
    tree.View->SetSelected(tree.D);
    EXPECT_EQ(tree.View->Selected(), tree.D);
    tree.View->SetSelected(nullptr);
    EXPECT_EQ(tree.View->Selected(), nullptr);
    // Change raises the handler for the node it is given, here one that was not selected.
    tree.View->Change(tree.A);
    EXPECT_EQ(calls, (std::vector<std::pair<TTreeView*, TTreeNode*>>{
                         {view, tree.C}, {view, tree.D}, {view, nullptr}, {view, tree.A}}));
}

TEST(TreeViewTest, NodesShowTheirIconAndTheSelectedOneItsSelectedIcon)
{
    std::vector<QIcon> icons;
    for (const Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue}) {
        QPixmap picture(16, 16);
        picture.fill(color);
        icons.emplace_back(picture);
    }
    const auto iconKey = [](const TTreeNode* node) {
        // Copies of a QIcon share their cache key, so equal keys mean the same icon without
        // comparing pixels.
        return node->data(0, Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    TTreeView view;
    TTreeNode* root = view.AddChild(nullptr, "root", 0, 0, nullptr);
    TTreeNode* node = view.AddChild(root, "node", 1, 2, nullptr);
    // Three icons have the indexes 0 to 2, so index 3 has no picture and the node must show none.
    TTreeNode* beyond = view.AddChild(root, "beyond", 3, 3, nullptr);
    EXPECT_FALSE(node->data(0, Qt::DecorationRole).isValid());

    // The nodes were there before the images, so setting the images has to reach existing nodes.
    view.SetImages(icons);
    EXPECT_EQ(iconKey(root), icons[0].cacheKey());
    EXPECT_EQ(iconKey(node), icons[1].cacheKey());
    view.SetSelected(node);
    // The node was added with the indexes 1 and 2: icon 1 while another node is selected, icon 2
    // while it is selected itself.
    EXPECT_EQ(iconKey(node), icons[2].cacheKey());
    view.SetSelected(root);
    EXPECT_EQ(iconKey(node), icons[1].cacheKey());
    EXPECT_EQ(iconKey(root), icons[0].cacheKey());
    EXPECT_FALSE(beyond->data(0, Qt::DecorationRole).isValid());
}

TEST(TreeViewTest, LeftClicksRaiseOnClick)
{
    TTreeView view;
    std::vector<TTreeView*> clicks;
    view.OnClick = [&clicks](TTreeView* sender) { clicks.push_back(sender); };
    QTest::mouseClick(view.viewport(), Qt::LeftButton);
    QTest::mouseClick(view.viewport(), Qt::RightButton);
    // A single entry: the left click is raised, the right click is not.
    EXPECT_EQ(clicks, std::vector<TTreeView*>{&view});
}

TEST(TreeViewTest, RepaintResumesWithTheLastEndUpdate)
{
    TTreeView view;
    // Updates nest: BeginUpdate and the TTreeUpdate below hold the view twice. The end of the
    // scope gives back one hold, EndUpdate the other, and only then does painting resume.
    view.BeginUpdate();
    {
        const TTreeUpdate update(view);
        EXPECT_FALSE(view.updatesEnabled());
    }
    EXPECT_FALSE(view.updatesEnabled());
    view.EndUpdate();
    EXPECT_TRUE(view.updatesEnabled());
}

// ---- The category trees --------------------------------------------------

// The view as lines: two blanks a level, the text, SelfIndex/ParentIndex.
QStringList Shape(const TTreeView& view)
{
    QStringList lines;
    for (const TTreeNode* node : view.Nodes()) {
        // The cast is unchecked, so Shape is only for views whose nodes carry a TNodeIndex. A node
        // "Fruit" on level 2 with the numbers 2 and 1 becomes "    Fruit 2/1".
        const auto* record = static_cast<const TNodeIndex*>(node->Data());
        lines << QString(2 * node->Level(), ' ')
                     + QStringLiteral("%1 %2/%3").arg(node->Text()).arg(record->SelfIndex).arg(record->ParentIndex);
    }
    return lines;
}

// The tree that InsertStandardRows makes.
const QStringList StandardShape = {
    "收入类别 0/0", "  食品 1/0", "    Fruit 2/1", "      Apple 4/2", "    Meat 3/1", "  Salary 5/0",
};

class CategoryTreeTest : public LedgerTest {
protected:
    // Rows of `table` as "SelfIndex/ParentIndex TypeName", by SelfIndex.
    QStringList Rows(const QString& table)
    {
        // The fields are joined in the statement because Lines collects only the first field of a
        // row.
        return Lines(QStringLiteral("select SelfIndex || '/' || ParentIndex || ' ' || TypeName from %1"
                                    " order by SelfIndex")
                         .arg(table));
    }

    // Entries as "InOutType TypeName", in the order they were booked.
    QStringList Entries() { return Lines("select InOutType || ' ' || TypeName from BookKeep order by ID"); }

    void Insert(const QString& table, const std::vector<std::tuple<int, int, QString>>& rows)
    {
        TStatementBatch batch;
        for (const auto& [selfIndex, parentIndex, name] : rows) {
            // A table name cannot be a bound parameter, so it is put into the text; the values are
            // bound.
            batch.push_back(TStatement(QStringLiteral("insert into %1 values (?, ?, ?)").arg(table),
                                       {std::int64_t{selfIndex}, std::int64_t{parentIndex}, name}));
        }
        ExecSQL(batch);
    }

    // The rows of StandardShape, out of order.
    void InsertStandardRows(const QString& table)
    {
        // Meat (3) goes in before its parent 食品 (1), so the expected tree only comes out when the
        // load sorts by SelfIndex.
        Insert(table, {{5, 0, "Salary"}, {3, 1, "Meat"}, {1, 0, "食品"}, {4, 2, "Apple"}, {2, 1, "Fruit"}});
    }

    void Book(int inOutType, const QString& typeName)
    {
        ExecSQL(TStatementBatch{TStatement("insert into BookKeep (InOutType, TypeName) values (?, ?)",
                                           {std::int64_t{inOutType}, typeName})});
    }

    TTreeNode* Node(const QString& text)
    {
        // Takes the first node in view order with this text. It searches View only; nodes of
        // OutView are reached by position.
        for (TTreeNode* node : View.Nodes()) {
            if (node->Text() == text)
                return node;
        }
        // A miss fails the test but does not stop it; the nullptr returned is also the value that
        // clears a selection.
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    // Loads the income rows into a view of their own.
    QStringList Reloaded()
    {
        // A new view can only show what the table holds, so this tells a stored change from one
        // made in the view alone.
        TTreeView view;
        TInType(&view).LoadTree();
        return Shape(view);
    }

    // The views stand before In and Out, which are given pointers to them: made first, destroyed
    // last.
    TTreeView View;
    TTreeView OutView;
    TInType In{&View};
    TOutType Out{&OutView};

private:
    QStringList Lines(const QString& sql)
    {
        QStringList lines;
        FillFirstField(TStatement(sql), lines);
        return lines;
    }
};

TEST_F(CategoryTreeTest, AnEmptyTableShowsTheRootAloneAndTheFirstCategoryIsOne)
{
    // Both kinds go through the same steps by way of their common base, so table and root caption
    // are the only differences.
    const std::vector<std::tuple<TCategoryKind*, TTreeView*, QString, QString>> kinds = {
        {&In, &View, "InType", "收入类别"},
        {&Out, &OutView, "OutType", "支出类别"},
    };
    for (const auto& [kind, view, table, rootText] : kinds) {
        kind->LoadTree();
        // The text is compared exactly, with the two blanks before "order".
        EXPECT_EQ(DbAccess->Query->Statement().Text,
                  QStringLiteral("select SelfIndex,ParentIndex,TypeName from %1  order by SelfIndex asc").arg(table));
        EXPECT_EQ(Shape(*view), QStringList{rootText + " 0/0"});
        EXPECT_EQ(kind->Tree->RootNode->ImageIndex(), 0);
        EXPECT_EQ(kind->Tree->RootNode->SelectedIndex(), 0);
        // The root counts as 0, so the first category in an empty table gets number 1.
        EXPECT_EQ(kind->Tree->MaxSelfIndex(), 0);

        kind->AddChildCategory("Food");
        EXPECT_EQ(Rows(table), QStringList{"1/0 Food"});
        EXPECT_EQ(Shape(*view), QStringList({rootText + " 0/0", "  Food 1/0"}));
        // The new category is the last node in view order, being the only child of the root.
        const TTreeNode* food = view->Nodes().back();
        EXPECT_EQ(food->ImageIndex(), 1);
        EXPECT_EQ(food->SelectedIndex(), 2);
    }
}

TEST_F(CategoryTreeTest, LoadNestsRowsBySelfIndexAndExpandsTheRootOnly)
{
    InsertStandardRows("InType");
    In.LoadTree();
    EXPECT_EQ(Shape(View), StandardShape);
    EXPECT_TRUE(In.Tree->RootNode->isExpanded());
    for (const char* name : {"食品", "Fruit", "Apple", "Meat"})
        EXPECT_FALSE(Node(name)->isExpanded()) << name;
    EXPECT_EQ(In.Tree->MaxSelfIndex(), 5);
    // Out has not been loaded here: the root is there from construction on.
    EXPECT_EQ(Shape(OutView), QStringList{"支出类别 0/0"});
}

TEST_F(CategoryTreeTest, RowsWithoutAnEarlierParentGoUnderTheRoot)
{
    // Rows are placed in the order of SelfIndex. Early (6) names 8, which comes later, and Lost
    // (7) names 99, which does not exist, so both go under the root but keep their stored
    // ParentIndex. Child (9) finds 6 already placed.
    Insert("InType", {{6, 8, "Early"}, {7, 99, "Lost"}, {8, 0, "Late"}, {9, 6, "Child"}});
    In.LoadTree();
    EXPECT_EQ(Shape(View),
              QStringList({"收入类别 0/0", "  Early 6/8", "    Child 9/6", "  Lost 7/99", "  Late 8/0"}));
    EXPECT_EQ(Raised([this] { In.AddChildCategory("Lost"); }), "该名称已经存在，请重新输入！");
    // A sibling takes the number of the parent in the view.
    View.SetSelected(Node("Lost"));
    // Lost is stored with parent 99 but stands under the root, so its new sibling gets parent 0.
    // The number is the largest one, 9, plus 1.
    In.AddSiblingCategory("New");
    EXPECT_EQ(Rows("InType").back(), "10/0 New");
}

TEST_F(CategoryTreeTest, AddPlacesTheCategoryByTheSelection)
{
    struct TCase {
        const char* selected;  // "" for none
        bool child;
        int line;              // where the new category stands in StandardShape
        const char* shown;
        const char* row;
        const char* expanded;  // "" when no expanding is asked
    };
    const std::vector<TCase> cases = {
        {"", true, 6, "  New 6/0", "6/0 New", "收入类别"},
        {"", false, 6, "  New 6/0", "6/0 New", "收入类别"},
        {"收入类别", true, 6, "  New 6/0", "6/0 New", "收入类别"},
        {"收入类别", false, 6, "  New 6/0", "6/0 New", "收入类别"},
        {"Fruit", false, 5, "    New 6/1", "6/1 New", ""},
        {"Apple", false, 4, "      New 6/2", "6/2 New", ""},
        {"Fruit", true, 4, "      New 6/2", "6/2 New", "Fruit"},
        {"Meat", true, 5, "      New 6/3", "6/3 New", "Meat"},
    };
    InsertStandardRows("InType");
    In.LoadTree();
    for (const TCase& c : cases) {
        const std::string label = std::string(c.selected) + (c.child ? " child" : " sibling");
        TTreeNode* selected = *c.selected ? Node(c.selected) : nullptr;
        View.SetSelected(selected);
        // The root is closed before the edit, so finding it open afterwards is the work of the
        // add.
        In.Tree->RootNode->setExpanded(false);

        if (c.child)
            In.AddChildCategory("New");
        else
            In.AddSiblingCategory("New");

        QStringList shape = StandardShape;
        shape.insert(c.line, c.shown);
        EXPECT_EQ(Shape(View), shape) << label;
        EXPECT_EQ(Rows("InType").back(), c.row) << label;
        if (*c.expanded) {
            EXPECT_TRUE(Node(c.expanded)->isExpanded()) << label;
        }
        // Adding does not move the selection to the new category.
        EXPECT_EQ(View.Selected(), selected) << label;

        // Takes the new category out again, so that the next case starts from StandardShape and
        // number 6 is free once more.
        View.SetSelected(Node("New"));
        Ui.Answers = {TMsgResult::Yes};
        In.DeleteCategory();
    }
}

TEST_F(CategoryTreeTest, TakenNamesAreRefusedWithinOneTreeOnly)
{
    InsertStandardRows("InType");
    In.LoadTree();
    Out.LoadTree();
    // Gives the rename its target and puts new siblings under the root.
    View.SetSelected(Node("Salary"));
    // The rename is also tried with Salary, the present name of the selected category, and is
    // refused like the others.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> edits = {
        {"child", [this](const QString& name) { In.AddChildCategory(name); }},
        {"sibling", [this](const QString& name) { In.AddSiblingCategory(name); }},
        {"rename", [this](const QString& name) { In.RenameCategory(name, "Salary"); }},
    };
    for (const auto& [edit, run] : edits) {
        // The first name is the root's caption: it has no row in the table but counts as taken.
        for (const QString name : {"收入类别", "食品", "Apple", "Salary"}) {
            EXPECT_EQ(Raised([&] { run(name); }), "该名称已经存在，请重新输入！")
                << edit << ' ' << name.toStdString();
            EXPECT_EQ(Shape(View), StandardShape);
            EXPECT_EQ(Rows("InType").size(), 5);
        }
    }
    EXPECT_EQ(Raised([this] { Out.AddChildCategory("支出类别"); }), "该名称已经存在，请重新输入！");
    // The income tree holds these names, one as its root caption, but the expense tree has its own
    // set and accepts them.
    for (const QString name : {"收入类别", "食品", "Apple"})
        Out.AddChildCategory(name);
    EXPECT_EQ(Rows("OutType"), QStringList({"1/0 收入类别", "2/0 食品", "3/0 Apple"}));

    // Names are compared exactly, so another letter case or an extra blank makes a new name.
    for (const QString name : {"fruit", "Fruit ", " Fruit", "FRUIT"})
        In.AddSiblingCategory(name);
    // The first six lines are those of StandardShape.
    EXPECT_EQ(Shape(View).mid(6), QStringList({"  fruit 6/0", "  Fruit  7/0", "   Fruit 8/0", "  FRUIT 9/0"}));
}

TEST_F(CategoryTreeTest, DeleteRemovesTheSubtreeOnceConfirmed)
{
    InsertStandardRows("InType");
    InsertStandardRows("OutType");
    // An entry booked under a category that is about to go; it must keep its name.
    Book(0, "Fruit");
    In.LoadTree();
    View.SetSelected(Node("食品"));

    // No answer is queued, so the box gets its default reply and nothing may change.
    In.DeleteCategory();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "确定要删除食品类别吗？");
    EXPECT_EQ(Shape(View), StandardShape);
    EXPECT_EQ(Rows("InType").size(), 5);

    Ui.Answers = {TMsgResult::Yes};
    In.DeleteCategory();
    // Fruit, Apple and Meat go with 食品. The table, and a tree loaded afresh from it, must agree
    // with the view.
    EXPECT_EQ(Shape(View), QStringList({"收入类别 0/0", "  Salary 5/0"}));
    EXPECT_EQ(Rows("InType"), QStringList{"5/0 Salary"});
    EXPECT_EQ(Reloaded(), Shape(View));
    // The expense table holds the same numbers and names, so a delete aimed at the wrong table
    // would show here.
    EXPECT_EQ(Rows("OutType").size(), 5);
    EXPECT_EQ(Entries(), QStringList{"0 Fruit"});
}

TEST_F(CategoryTreeTest, DeleteWritesOneBatch)
{
    InsertStandardRows("InType");
    // The trigger refuses to let go of Apple, two levels below the category being deleted, so the
    // failure comes after other rows of the batch have been deleted.
    ExecSQL("create trigger KeepApple before delete on InType when old.TypeName = 'Apple' "
            "begin select raise(abort, 'kept'); end");
    In.LoadTree();
    View.SetSelected(Node("食品"));
    Ui.Answers = {TMsgResult::Yes};
    try {
        In.DeleteCategory();
        ADD_FAILURE() << "no EDBException";
    } catch (const EDBException& error) {
        // One delete by SelfIndex for the category itself, then one by ParentIndex for each of the
        // four nodes in its subtree: 食品, Fruit, Apple and Meat.
        EXPECT_EQ(error.SQL, "delete from InType where SelfIndex = ?@#@delete from InType where ParentIndex = ?@#@"
                             "delete from InType where ParentIndex = ?@#@delete from InType where ParentIndex = ?@#@"
                             "delete from InType where ParentIndex = ?");
    }
    // The rows deleted before the failure are back, and the view, which changes only after a
    // successful write, has kept its nodes.
    EXPECT_EQ(Rows("InType").size(), 5);
    EXPECT_EQ(Shape(View), StandardShape);
}

TEST_F(CategoryTreeTest, TheLargestNumberIsTakenAgainAfterItsDelete)
{
    InsertStandardRows("InType");
    In.LoadTree();
    View.SetSelected(Node("Salary"));
    Ui.Answers = {TMsgResult::Yes};
    // With Salary (5) gone the largest number is 4, so the next category is 5 again.
    In.DeleteCategory();
    In.AddSiblingCategory("Bonus");
    EXPECT_EQ(Rows("InType").back(), "5/0 Bonus");
}

TEST_F(CategoryTreeTest, DeleteAndRenameNeedASelectedCategory)
{
    InsertStandardRows("InType");
    In.LoadTree();
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> cases = {
        {"", [this] { In.DeleteCategory(); }, "请选择要删除的类别"},
        {"收入类别", [this] { In.DeleteCategory(); }, "不能删除根类别"},
        {"", [this] { In.RenameCategory("New", "Meat"); }, "请选择要修改的类别"},
        {"收入类别", [this] { In.RenameCategory("New", "收入类别"); }, "不能修改根类别"},
    };
    for (const auto& [selected, run, message] : cases) {
        View.SetSelected(*selected ? Node(selected) : nullptr);
        EXPECT_EQ(Raised(run), message) << message;
    }
    // The refusals come before the confirming box, so no question was asked.
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Shape(View), StandardShape);
    EXPECT_EQ(Rows("InType").size(), 5);
}

TEST_F(CategoryTreeTest, RenameCarriesTheNameIntoEntriesOfItsKind)
{
    InsertStandardRows("InType");
    InsertStandardRows("OutType");
    // Meat exists in both kinds: 0 marks an income entry, 1 an expense entry. Only the entry of
    // the renamed kind may change.
    Book(0, "Meat");
    Book(1, "Meat");
    Book(0, "Fruit");
    In.LoadTree();
    Out.LoadTree();

    View.SetSelected(Node("Meat"));
    In.RenameCategory("Beef", "Meat");
    EXPECT_EQ(Node("Beef")->Text(), "Beef");
    EXPECT_EQ(Rows("InType")[2], "3/1 Beef");
    EXPECT_EQ(Rows("OutType")[2], "3/1 Meat");
    EXPECT_EQ(Entries(), QStringList({"0 Beef", "1 Meat", "0 Fruit"}));
    // SQL holds the last statement of the rename, the one that updates the entries.
    EXPECT_EQ(In.SQL, "update BookKeep set TypeName = ? where " + EntryNameIs("TypeName") + " and InOutType = ?");
    EXPECT_EQ(Reloaded()[4], "    Beef 3/1");

    // Meat is the fifth line of the standard tree, index 4.
    OutView.SetSelected(OutView.Nodes()[4]);
    Out.RenameCategory("Pork", "Meat");
    EXPECT_EQ(Entries(), QStringList({"0 Beef", "1 Pork", "0 Fruit"}));
}

TEST_F(CategoryTreeTest, RenamingACategoryThatIsGoneRaisesAndRenamesNothing)
{
    InsertStandardRows("InType");
    Book(0, "Meat");
    In.LoadTree();
    View.SetSelected(Node("Meat"));
    // Another program on the same folder removes the category.
    DbAccess->Connection->Execute(TStatement("delete from InType where TypeName = 'Meat'"));
    try {
        In.RenameCategory("Beef", "Meat");
        ADD_FAILURE() << "the rename of a category that is gone went through";
    } catch (const ERowMissing& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("该类别已经不存在！"));
    }
    // The missing row is noticed before the entries are touched, so both the view and the entry
    // keep the old name.
    EXPECT_EQ(View.Selected()->Text(), "Meat");
    EXPECT_EQ(Entries(), QStringList{"0 Meat"});
}

TEST_F(CategoryTreeTest, RenameCarriesIntoEntriesThatDifferInLetterCase)
{
    // The tree treats Tea and tea as two categories, while entries are matched to a name without
    // regard to letter case. Renaming Tea thus changes one category row but both entries.
    Insert("InType", {{1, 0, "Tea"}, {2, 0, "tea"}});
    Book(0, "Tea");
    Book(0, "tea");
    In.LoadTree();
    View.SetSelected(Node("Tea"));
    In.RenameCategory("Coffee", "Tea");
    EXPECT_EQ(Rows("InType"), QStringList({"1/0 Coffee", "2/0 tea"}));
    EXPECT_EQ(Entries(), QStringList({"0 Coffee", "0 Coffee"}));
}

TEST_F(CategoryTreeTest, RenameTellsTheChangeHandler)
{
    InsertStandardRows("InType");
    In.LoadTree();
    View.SetSelected(Node("Meat"));
    In.RenameCategory("Beef", "Meat");
    // The renamed node is still the selected one.
    EXPECT_EQ(Node("Beef"), View.Selected());

    std::vector<std::pair<TTreeView*, QString>> calls;
    // Set after the first rename, so only the second is recorded. The handler reads the text when
    // called and finds Lamb, so the node has its new name before the handler runs.
    View.OnChange = [&calls](TTreeView* sender, TTreeNode* node) { calls.emplace_back(sender, node->Text()); };
    In.RenameCategory("Lamb", "Beef");
    EXPECT_EQ(calls, (std::vector<std::pair<TTreeView*, QString>>{{&View, "Lamb"}}));
}

TEST_F(CategoryTreeTest, AFailedWriteLeavesTheViewAsItWas)
{
    InsertStandardRows("InType");
    Book(0, "Meat");
    In.LoadTree();
    View.SetSelected(Node("Meat"));
    // With the table renamed away, any write to InType fails, while BookKeep stays usable and
    // would show a rename that went too far.
    ExecSQL("alter table InType rename to Moved");
    // One answer is enough, since of the four edits only the delete asks.
    Ui.Answers = {TMsgResult::Yes};
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"child", [this] { In.AddChildCategory("New"); }},
        {"sibling", [this] { In.AddSiblingCategory("New"); }},
        {"delete", [this] { In.DeleteCategory(); }},
        {"rename", [this] { In.RenameCategory("Beef", "Meat"); }},
    };
    for (const auto& [name, edit] : edits) {
        EXPECT_THROW(edit(), EDBException) << name;
        EXPECT_EQ(Shape(View), StandardShape) << name;
    }
    EXPECT_EQ(Entries(), QStringList{"0 Meat"});

    TTreeView view;
    TInType failing(&view);
    EXPECT_THROW(failing.LoadTree(), EDBException);
    // A failed load leaves the root alone, as in a tree that was never loaded.
    EXPECT_EQ(Shape(view), QStringList{"收入类别 0/0"});
}

TEST_F(CategoryTreeTest, ARenameWhoseEntriesFailKeepsTheNewName)
{
    InsertStandardRows("InType");
    Book(0, "Meat");
    In.LoadTree();
    View.SetSelected(Node("Meat"));
    // Lets the category's own update succeed and the update of the entries fail.
    ExecSQL("alter table BookKeep rename to Moved");
    EXPECT_THROW(In.RenameCategory("Beef", "Meat"), EDBException);
    // The two updates do not form one transaction: the category row, written first, keeps Beef,
    // and the view shows what the table holds.
    EXPECT_EQ(Rows("InType")[2], "3/1 Beef");
    EXPECT_EQ(Shape(View)[4], "    Beef 3/1");
    // The table gets its name back so that Entries can read it; the entry still says Meat.
    ExecSQL("alter table Moved rename to BookKeep");
    EXPECT_EQ(Entries(), QStringList{"0 Meat"});
}

}  // namespace
