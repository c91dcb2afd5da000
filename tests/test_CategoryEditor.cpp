/*
 * Runs the income and expense category editors against a small fixed tree and checks the tree, the
 * label, the table rows and the messages after each action. Open fills the table and then shows
 * the editor without blocking; Press clicks a button and answers the input box that comes up
 * modally during the click. Rows and Shape turn the table and the tree into string lists, so both
 * can be compared with one expected state. Tests that open the same editor repeatedly empty its
 * table first, and clear the recorded messages where earlier cases leave some.
 */
#include "TestSupport.h"
#include "FormsSupport.h"
#include "InType.h"
#include "InputBox.h"
#include "OutType.h"
#include "FormsFixture.h"
#include "TypingSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable failures.

namespace {

// What the input box showed when it came up.
struct TBoxSeen {
    // Stays false when no box came up, which empty strings alone could not tell from a box that
    // showed nothing.
    bool Opened = false;
    QString Caption;
    QString Prompt;
    QString Text;
};

// What differs between the two editors, so that one test body can run for both through their
// common base class.
struct TKind {
    const char* Name;
    QString Caption;
    QString Table;
    std::function<std::unique_ptr<TFormCategoryEditor>()> Make;
};

// `Make` defers construction until a test calls it: these constants are initialized before main(),
// when no QApplication exists yet and a widget cannot be created.
const TKind Income{"income", QStringLiteral("收入类别"), QStringLiteral("InType"),
                   [] { return std::make_unique<TFormInType>(); }};
const TKind Expense{"expense", QStringLiteral("支出类别"), QStringLiteral("OutType"),
                    [] { return std::make_unique<TFormOutType>(); }};

class CategoryEditorTest : public FormsTest {
protected:
    // 工资 (奖金) and 利息 under the root.
    void InsertRows(const QString& table)
    {
        TStatementBatch batch;
        for (const auto& [selfIndex, parentIndex, name] :
             {std::tuple{1, 0, "工资"}, std::tuple{2, 1, "奖金"}, std::tuple{3, 0, "利息"}}) {
            // The table name is put into the text because SQL parameters can stand for values but
            // not for identifiers. The values themselves are bound.
            batch.push_back(TStatement(QStringLiteral("insert into %1 values (?, ?, ?)").arg(table),
                                       {std::int64_t{selfIndex}, std::int64_t{parentIndex}, QString::fromUtf8(name)}));
        }
        ExecSQL(batch);
    }

    std::unique_ptr<TFormCategoryEditor> Open(const TKind& kind)
    {
        // The rows go in before the editor is made, so it finds them when it loads. They are
        // inserted on each call with the same indexes 1 to 3, hence a second call for one table
        // needs it emptied first.
        InsertRows(kind.Table);
        auto editor = kind.Make();
        // show() and not exec(), so control comes back to the test while the editor is open.
        editor->show();
        return editor;
    }

    // Rows as "SelfIndex/ParentIndex/TypeName".
    static QStringList Rows(const QString& table)
    {
        QStringList rows;
        // Joins each row into one string, so 奖金 under 工资 reads "2/1/奖金". The order by index puts a
        // newly added row 4 last.
        FillFirstField(TStatement(QStringLiteral("select SelfIndex || '/' || ParentIndex || '/' || TypeName from %1 "
                                                 "order by SelfIndex")
                                      .arg(table)),
                       rows);
        return rows;
    }

    // The tree, a node per line, indented by its level.
    static QStringList Shape(const TFormCategoryEditor& editor)
    {
        QStringList shape;
        // The root has level 0 and gets no dash, its children get one, so "--奖金" is a grandchild
        // of the root.
        for (const TTreeNode* node : editor.tv1->Nodes())
            shape << QString(node->Level(), u'-') + node->Text();
        return shape;
    }

    static void Select(TFormCategoryEditor& editor, const QString& text)
    {
        // Takes the first node with this text, which is enough because the names in these trees
        // are unique.
        for (TTreeNode* node : editor.tv1->Nodes()) {
            if (node->Text() == text) {
                editor.tv1->SetSelected(node);
                return;
            }
        }
        // Records a failure without ending the test; the selection is then left as it was.
        ADD_FAILURE() << "no node " << text.toStdString();
    }

    // Presses `button`; the input box that comes up records what it shows,
    // gets `name` typed and is confirmed, or cancelled without a name.
    static TBoxSeen Press(QPushButton* button, const std::optional<QString>& name)
    {
        TBoxSeen seen;
        // Must exist before the click below: the click does not return until the box has closed,
        // so the box can be answered only from this handler.
        const TOnNextModal answer([&](QWidget* modal) {
            auto* box = qobject_cast<TFormInPutBox*>(modal);
            // Leaves the handler, not the test. `seen` then keeps Opened false, which callers can
            // check.
            ASSERT_NE(box, nullptr);
            // Read before anything is typed, so Text is what the box opened with and not the new
            // name.
            seen = {true, box->windowTitle(), box->LabTitle->text(), box->EdtValues->text()};
            if (name) {
                TypeText(box->EdtValues, *name);
                QTest::keyClick(box->EdtValues, Qt::Key_Return);
            } else {
                QTest::keyClick(box->EdtValues, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return seen;
    }

    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (const TMessageRequest& message : Ui.Messages) {
            // Leaves out questions and notices, so a confirmed delete yields an empty list
            // although its question was recorded.
            if (message.Icon == TMsgIcon::Error)
                texts << message.Text;
        }
        return texts;
    }
};

// The widgets among `names` in the order Tab visits them, from btnCancel.
QStringList TabOrder(QWidget* start, const QStringList& names)
{
    QStringList order;
    // The focus chain is a ring, so the walk ends on coming back to `start`, which itself is never
    // listed. Widgets not asked for, such as inner ones, are skipped.
    for (QWidget* widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain()) {
        if (names.contains(widget->objectName()))
            order << widget->objectName();
    }
    return order;
}

TEST_F(CategoryEditorTest, EachEditorShowsItsKindAndItsTable)
{
    const QStringList buttons{"btnAdd", "btnAddChild", "btnUpdate", "btnDel"};
    // The two editors differ in tab order: the income editor visits its buttons before the tree,
    // the expense editor the tree before its buttons.
    for (const auto& [kind, tabOrder] : {std::pair{&Income, buttons + QStringList{"tv1"}},
                                         std::pair{&Expense, QStringList{"tv1"} + buttons}}) {
        SCOPED_TRACE(kind->Name);
        const auto editor = Open(*kind);
        EXPECT_EQ(editor->windowTitle(), kind->Caption);
        EXPECT_EQ(editor->FTypeCaption, kind->Caption);
        EXPECT_EQ(editor->LabName->text(), kind->Caption);
        EXPECT_EQ(editor->Label1->text(), QStringLiteral("所选类别"));
        EXPECT_EQ(Shape(*editor), (QStringList{kind->Caption, "-工资", "--奖金", "-利息"}));
        EXPECT_FALSE(editor->btnOK->isVisible());
        EXPECT_EQ(TabOrder(editor->btnCancel, buttons + QStringList{"tv1"}), tabOrder);

        // The label follows the selection.
        Select(*editor, "奖金");
        EXPECT_EQ(editor->LabName->text(), QStringLiteral("奖金"));
        Select(*editor, kind->Caption);
        EXPECT_EQ(editor->LabName->text(), kind->Caption);
        // With nothing selected the label falls back to the caption of the kind, the same text as
        // for the root.
        editor->tv1->SetSelected(nullptr);
        EXPECT_EQ(editor->LabName->text(), kind->Caption);
    }
}

TEST_F(CategoryEditorTest, TheBoxIsCaptionedWithTheKindOpensEmptyAndCancelChangesNothing)
{
    for (const TKind* kind : {&Income, &Expense}) {
        SCOPED_TRACE(kind->Name);
        const auto editor = Open(*kind);
        Select(*editor, "工资");
        const QStringList rows = Rows(kind->Table);
        // Both add buttons open a box with the same caption, for instance 增加收入类别; just the update
        // button has another verb.
        for (const auto& [button, action] : {std::pair{editor->btnAdd, "增加"}, std::pair{editor->btnAddChild, "增加"},
                                             std::pair{editor->btnUpdate, "修改"}}) {
            SCOPED_TRACE(button->objectName().toStdString());
            const TBoxSeen seen = Press(button, std::nullopt);
            EXPECT_TRUE(seen.Opened);
            EXPECT_EQ(seen.Caption, QString::fromUtf8(action) + kind->Caption);
            EXPECT_EQ(seen.Prompt, kind->Caption);
            // Holds for the update button too: the box does not offer the current name 工资 for
            // editing.
            EXPECT_EQ(seen.Text, QString());
        }
        EXPECT_EQ(Rows(kind->Table), rows);
        EXPECT_EQ(Shape(*editor), (QStringList{kind->Caption, "-工资", "--奖金", "-利息"}));
        EXPECT_EQ(editor->LabName->text(), QStringLiteral("工资"));
        EXPECT_TRUE(Ui.Messages.empty());
    }
}

TEST_F(CategoryEditorTest, AddsGoBesideOrBeneathTheSelectionOrUnderTheRoot)
{
    // The new row always gets index 4, after the three inserted ones, and its parent shows where
    // it went. Beside 奖金 means the parent of 奖金, hence 4/1; beneath it means 4/2. The root has no
    // siblings, so both buttons add under it with parent 0, as they do with no selection. The
    // first case also shows that blanks around a name are kept.
    const struct {
        const char* selected;  // null: nothing selected
        bool child;
        QString name;
        QString row;
        QStringList shape;
    } cases[] = {
        {nullptr, false, "  兼职 ", "4/0/  兼职 ", {"收入类别", "-工资", "--奖金", "-利息", "-  兼职 "}},
        {nullptr, true, "兼职", "4/0/兼职", {"收入类别", "-工资", "--奖金", "-利息", "-兼职"}},
        {"收入类别", false, "兼职", "4/0/兼职", {"收入类别", "-工资", "--奖金", "-利息", "-兼职"}},
        {"收入类别", true, "兼职", "4/0/兼职", {"收入类别", "-工资", "--奖金", "-利息", "-兼职"}},
        {"工资", false, "兼职", "4/0/兼职", {"收入类别", "-工资", "--奖金", "-利息", "-兼职"}},
        {"工资", true, "加班", "4/1/加班", {"收入类别", "-工资", "--奖金", "--加班", "-利息"}},
        {"奖金", false, "加班", "4/1/加班", {"收入类别", "-工资", "--奖金", "--加班", "-利息"}},
        {"奖金", true, "年终", "4/2/年终", {"收入类别", "-工资", "--奖金", "---年终", "-利息"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.selected ? c.selected : "nothing") << (c.child ? " child" : " sibling"));
        // Removes the rows of the previous case, so that Open can insert its three again and the
        // next free index is once more 4.
        ExecSQL(TStatementBatch{TStatement("delete from InType")});
        const auto editor = Open(Income);
        if (c.selected)
            Select(*editor, QString::fromUtf8(c.selected));
        Press(c.child ? editor->btnAddChild : editor->btnAdd, c.name);
        // The fourth row in index order is the new one. value() gives an empty string if it is
        // missing, so a failed add is reported by the comparison instead of an invalid access.
        EXPECT_EQ(Rows("InType").value(3), c.row);
        EXPECT_EQ(Shape(*editor), c.shape);
        EXPECT_TRUE(Ui.Messages.empty());
    }
}

TEST_F(CategoryEditorTest, ARenameShowsTheNewNameAtOnceAndCarriesItIntoTheEntriesOfItsKind)
{
    // One entry of each kind carries the same category name, so a rename that ignored InOutType
    // would change both.
    ExecSQL(TStatementBatch{TStatement("insert into BookKeep (InOutType, TypeName) values (0, '工资')"),
                            TStatement("insert into BookKeep (InOutType, TypeName) values (1, '工资')")});
    const auto editor = Open(Income);
    Select(*editor, "工资");
    Press(editor->btnUpdate, QStringLiteral("薪水"));
    // Checked on the open editor without reloading it, since the rename has to reach the label and
    // the tree directly.
    EXPECT_EQ(editor->LabName->text(), QStringLiteral("薪水"));
    EXPECT_EQ(Shape(*editor), (QStringList{"收入类别", "-薪水", "--奖金", "-利息"}));
    EXPECT_EQ(Rows("InType"), (QStringList{"1/0/薪水", "2/1/奖金", "3/0/利息"}));
    QStringList entries;
    FillFirstField(TStatement("select InOutType || ' ' || TypeName from BookKeep order by ID"), entries);
    // Kind 0 is the income side and follows the rename; the entry of kind 1 keeps 工资.
    EXPECT_EQ(entries, (QStringList{"0 薪水", "1 工资"}));
    EXPECT_TRUE(Ui.Messages.empty());
}

// The category object refuses only once the box is confirmed; the editor
// stays open and the tree and the table stay as they were.
TEST_F(CategoryEditorTest, RefusalsComeAsErrorsAfterTheBoxHasClosed)
{
    // Names must be unique across the whole tree: 利息 cannot become 奖金 although the two have
    // different parents, and the caption of the root counts as taken as well. The first two cases
    // are refused for their selection, whatever name is typed.
    const struct {
        const char* selected;
        // A pointer to member, because the editor whose button is meant does not exist until the
        // loop body opens it.
        QPushButton* TFormCategoryEditor::*button;
        QString name;
        QString error;
    } cases[] = {
        {nullptr, &TFormCategoryEditor::btnUpdate, "薪水", "请选择要修改的类别"},
        {"收入类别", &TFormCategoryEditor::btnUpdate, "薪水", "不能修改根类别"},
        {"利息", &TFormCategoryEditor::btnUpdate, "奖金", "该名称已经存在，请重新输入！"},
        {"工资", &TFormCategoryEditor::btnAdd, "奖金", "该名称已经存在，请重新输入！"},
        {"工资", &TFormCategoryEditor::btnAddChild, "收入类别", "该名称已经存在，请重新输入！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        ExecSQL(TStatementBatch{TStatement("delete from InType")});
        Ui.Messages.clear();
        const auto editor = Open(Income);
        if (c.selected)
            Select(*editor, QString::fromUtf8(c.selected));
        // Kept from before the attempt, as the label differs by case: the selected name, or the
        // caption when nothing is selected.
        const QString label = editor->LabName->text();
        const TBoxSeen seen = Press((*editor).*c.button, c.name);
        // The box opens even with nothing selected or with the root selected; the refusal does not
        // come before the name is confirmed.
        EXPECT_TRUE(seen.Opened);
        EXPECT_EQ(ErrorTexts(), QStringList{c.error});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->LabName->text(), label);
        EXPECT_EQ(Shape(*editor), (QStringList{"收入类别", "-工资", "--奖金", "-利息"}));
        EXPECT_EQ(Rows("InType"), (QStringList{"1/0/工资", "2/1/奖金", "3/0/利息"}));
    }
}

TEST_F(CategoryEditorTest, DeleteAsksFirstAndTheLabelFollowsTheSelectionAfterwards)
{
    // Deleting 工资 takes its child 奖金 along and leaves 利息 alone, while deleting 利息 leaves the other
    // two. Answering No changes nothing.
    const struct {
        const char* selected;
        std::optional<TMsgResult> answer;  // none: no question
        QStringList errors;
        QStringList rows;
    } cases[] = {
        {"工资", TMsgResult::No, {}, {"1/0/工资", "2/1/奖金", "3/0/利息"}},
        {"工资", TMsgResult::Yes, {}, {"3/0/利息"}},
        {"利息", TMsgResult::Yes, {}, {"1/0/工资", "2/1/奖金"}},
        {nullptr, std::nullopt, {"请选择要删除的类别"}, {"1/0/工资", "2/1/奖金", "3/0/利息"}},
        {"收入类别", std::nullopt, {"不能删除根类别"}, {"1/0/工资", "2/1/奖金", "3/0/利息"}},
    };
    for (const auto& c : cases) {
        // The number of remaining rows tells the two 工资 cases apart in a failure: 3 after No, 1
        // after Yes.
        SCOPED_TRACE(testing::Message() << (c.selected ? c.selected : "nothing") << ' ' << c.rows.size());
        ExecSQL(TStatementBatch{TStatement("delete from InType")});
        Ui.Messages.clear();
        const auto editor = Open(Income);
        if (c.selected)
            Select(*editor, QString::fromUtf8(c.selected));
        // Queued before the click because the question is asked and answered during it. Nothing is
        // queued for the refusals, which must not ask.
        if (c.answer)
            Ui.Answers.push_back(*c.answer);
        QTest::mouseClick(editor->btnDel, Qt::LeftButton);
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Icon, c.answer ? TMsgIcon::Question : TMsgIcon::Error);
        if (c.answer) {
            EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("确定要删除%1类别吗？").arg(QString::fromUtf8(c.selected)));
        }
        EXPECT_EQ(ErrorTexts(), c.errors);
        EXPECT_EQ(Rows("InType"), c.rows);
        // One more than the table has rows, because the root is a node without a row.
        EXPECT_EQ(editor->tv1->Nodes().size(), c.rows.size() + 1);
        const TTreeNode* selected = editor->tv1->Selected();
        // Does not prescribe which node is selected after a delete, just that the label agrees
        // with it, or shows the caption if none is.
        EXPECT_EQ(editor->LabName->text(), selected ? selected->Text() : QStringLiteral("收入类别"));
    }
}

TEST_F(CategoryEditorTest, EveryWayOutReleasesTheCategoryObject)
{
    const std::pair<const char*, std::function<void(TFormInType&)>> ways[] = {
        {"Escape", [](TFormInType& editor) { QTest::keyClick(editor.tv1, Qt::Key_Escape); }},
        {"Cancel", [](TFormInType& editor) { QTest::mouseClick(editor.btnCancel, Qt::LeftButton); }},
        {"close box", [](TFormInType& editor) { editor.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // Built directly as TFormInType, not through Open, since FInType has to be reached and the
        // base class type would not give access to it.
        TFormInType editor;
        bool heldWhileOpen = false;
        const TOnNextModal answer([&](QWidget*) {
            // Sampled while the dialog is open; without it, a pointer that had never been set
            // would also pass the null check after exec().
            heldWhileOpen = editor.FInType != nullptr;
            leave(editor);
        });
        EXPECT_EQ(editor.exec(), QDialog::Rejected);
        EXPECT_TRUE(heldWhileOpen);
        // The editor still exists here, so the release must have come with closing and not with
        // its destructor.
        EXPECT_EQ(editor.FInType, nullptr);
    }
}

TEST_F(CategoryEditorTest, TheOpenersShowTheirEditorModally)
{
    for (const auto& [opener, caption] : {std::pair{&ShowFormInType, QStringLiteral("收入类别")},
                                          std::pair{&ShowFormOutType, QStringLiteral("支出类别")}}) {
        QString shown;
        // The opener blocks until its dialog closes, so the title is read and Escape sent from in
        // here. Each pass sets up a handler of its own for the one dialog it opens.
        const TOnNextModal answer([&](QWidget* modal) {
            shown = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        opener();
        EXPECT_EQ(shown, caption);
    }
}

}  // namespace
