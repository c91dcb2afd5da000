/*
 * Opens the category chooser through ShowFormInOutTypeView and operates it from inside while it is
 * modal. A TOnNextModal is set up before the call, because the call returns only once the dialog
 * has closed; its callback receives the form, clicks or types, and has to close it. Afterwards the
 * test compares the dialog result, the name handed back through the reference and the messages
 * recorded in Ui.
 */
#include "TestSupport.h"
#include "FormsSupport.h"
#include "InOutTypeView.h"
#include "FormsFixture.h"
#include "TreeView.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>
#include <vector>


namespace {

// Income: 工资 (奖金), 利息; expense: 餐饮.
class InOutTypeViewTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // The columns are own index, parent index and name. Parent 0 puts a category directly
        // under the root, so (2, 1, '奖金') hangs below 工资, whose index is 1. The two tables are
        // numbered independently.
        for (const char* row : {"insert into InType values (1, 0, '工资')", "insert into InType values (2, 1, '奖金')",
                                "insert into InType values (3, 0, '利息')", "insert into OutType values (1, 0, '餐饮')"})
            DbAccess->Connection->Execute(TStatement(row));
    }

    // The node of `text` in the chooser's tree.
    static TTreeNode* Node(TFormInOutTypeView* form, const QString& text)
    {
        for (TTreeNode* node : form->tv1->Nodes()) {
            if (node->Text() == text)
                return node;
        }
        // Recorded without stopping, since a fatal assertion cannot be used in a function that
        // returns a value.
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    // Press and release, then the double-click and its release.
    static void DoubleClick(TFormInOutTypeView* form, TTreeNode* node)
    {
        QWidget* viewport = form->tv1->viewport();
        // The rectangle is in viewport coordinates, which is why the events go to the viewport and
        // not to the tree. An item inside a folded branch has no valid rectangle, so its parents
        // must be expanded first.
        const QPoint at = form->tv1->visualItemRect(node).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

};

TEST_F(InOutTypeViewTest, RefusesNothingAndTheRootThenADoubleClickChoosesACategoryOfItsOwnName)
{
    QString name = QStringLiteral("旧");
    const TOnNextModal chooser([&](QWidget* widget) {
        auto* form = qobject_cast<TFormInOutTypeView*>(widget);
        // A fatal assertion leaves only this callback, not the test around it.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("选择类别"));
        EXPECT_EQ(form->tv1->Selected(), nullptr);
        TTreeNode* root = Node(form, QStringLiteral("收入类别"));
        EXPECT_TRUE(root->isExpanded());
        // OK with nothing selected gives the first message and the double-click on the root the
        // second; the form must stay open through both. MessageTexts is compared in this order at
        // the end.
        form->btnOK->click();
        DoubleClick(form, root);
        EXPECT_TRUE(form->isVisible());
        // The double-click folded the root up.
        root->setExpanded(true);
        // A category with sub-categories hands back its own name alone.
        DoubleClick(form, Node(form, QStringLiteral("工资")));
        // If the last double-click did not close the form, the modal call would wait for ever;
        // rejecting it turns that into a failed result check.
        if (form->isVisible())
            form->reject();
    });
    EXPECT_EQ(ShowFormInOutTypeView(name, 0), QDialog::Accepted);
    EXPECT_EQ(name, QStringLiteral("工资"));
    EXPECT_EQ(MessageTexts(), (QStringList{"请先选择类别！", "不能选择根类别！"}));
}

TEST_F(InOutTypeViewTest, EveryKindButZeroShowsTheExpenseTree)
{
    // -1 and 2 show that the choice is zero against everything else, not a matter of sign or of
    // the value 1. The texts are in tree order, with a category before its sub-categories: 工资, 奖金,
    // 利息.
    const std::vector<std::tuple<int, QStringList>> cases = {
        {0, {"收入类别", "工资", "奖金", "利息"}},
        {1, {"支出类别", "餐饮"}},
        {2, {"支出类别", "餐饮"}},
        {-1, {"支出类别", "餐饮"}},
    };
    for (const auto& [kind, texts] : cases) {
        SCOPED_TRACE(kind);
        QStringList shown;
        const TOnNextModal chooser([&](QWidget* widget) {
            auto* form = static_cast<TFormInOutTypeView*>(widget);
            // The texts are copied out while the form is up and compared after it has closed.
            for (const TTreeNode* node : form->tv1->Nodes())
                shown << node->Text();
            form->reject();
        });
        QString name;
        ShowFormInOutTypeView(name, kind);
        EXPECT_EQ(shown, texts);
    }
}

TEST_F(InOutTypeViewTest, EveryWayOutReleasesTheTreeAndOnlyOkHandsBackAName)
{
    using TWayOut = std::function<void(TFormInOutTypeView*)>;
    const std::vector<std::tuple<const char*, TWayOut, int, QString>> cases = {
        {"Enter on a category",
         [](TFormInOutTypeView* form) {
             form->tv1->SetSelected(Node(form, QStringLiteral("利息")));
             QTest::keyClick(form->tv1, Qt::Key_Return);
         },
         QDialog::Accepted, QStringLiteral("利息")},
        {"Cancel", [](TFormInOutTypeView* form) { form->btnCancel->click(); }, QDialog::Rejected, QString()},
        {"Escape",
         [](TFormInOutTypeView* form) {
             // A category is selected before Escape, so the empty name expected for this case
             // shows that a mere selection is not handed back.
             form->tv1->SetSelected(Node(form, QStringLiteral("利息")));
             QTest::keyClick(form->tv1, Qt::Key_Escape);
         },
         QDialog::Rejected, QString()},
        {"the close box", [](TFormInOutTypeView* form) { form->close(); }, QDialog::Rejected, QString()},
    };
    for (const auto& [way, leave, result, chosen] : cases) {
        SCOPED_TRACE(way);
        const TOnNextModal chooser([&](QWidget* widget) {
            auto* form = static_cast<TFormInOutTypeView*>(widget);
            EXPECT_NE(form->CategoryTree(), nullptr);
            form->tv1->setFocus();
            leave(form);
            EXPECT_FALSE(form->isVisible());
            // The form object is still in use here, so the tree has to be released by closing the
            // form and not by destroying it.
            EXPECT_EQ(form->CategoryTree(), nullptr);
        });
        // Starting from a name that is not empty shows that a rejected dialog clears it; an empty
        // start would pass even if the name were never touched.
        QString name = QStringLiteral("旧");
        EXPECT_EQ(ShowFormInOutTypeView(name, 0), result);
        EXPECT_EQ(name, chosen);
    }
    // The messages are not reset between the cases, so this one check after the loop covers all
    // four ways out.
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(InOutTypeViewTest, AFailedLoadReachesTheHandlerAndLeavesTheChooserOpen)
{
    // Dropped after the set-up has filled it, so that loading kind 1 fails when the dialog reads
    // its rows.
    DbAccess->Connection->Execute(TStatement("drop table OutType"));
    const TOnNextModal chooser([&](QWidget* widget) {
        auto* form = static_cast<TFormInOutTypeView*>(widget);
        EXPECT_TRUE(form->isVisible());
        // Only the root: the rows could not be read.
        EXPECT_EQ(form->tv1->Nodes().size(), 1u);
        form->reject();
    });
    QString name;
    EXPECT_EQ(ShowFormInOutTypeView(name, 1), QDialog::Rejected);
    // The call above returns normally, so the failed load shows only as this one message. The size
    // is asserted first because the next line reads element 0.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Error);
}

}  // namespace
