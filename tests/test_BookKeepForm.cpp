/*
 * Drives the bookkeeping window with widget events and checks what it lists, totals, asks and
 * writes to the ledger. A test seeds the ledger, opens the window inside the main form, acts
 * through buttons, trees and dialogs, then reads the rows back from the shared grid query and the
 * figures from the status bar. The list changes only when a query runs, so rows booked behind an
 * open window stay out of it until the next one. A handler for a modal dialog has to be in place
 * before the click that opens the dialog, because that click returns only once the dialog is
 * closed.
 */
#include "BookKeep.h"
#include "FormsFixture.h"
#include "FormsSupport.h"
#include "LedgerFiles.h"
#include "Main.h"
#include "NamePairs.h"
#include "StatusBar.h"
#include "VornDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using Totals = std::array<QString, 4>;

// A node record that counts its destructions.
struct TCountedNode : TNodeData {
    // Shared by the nodes of both trees and kept from one case to the next, so a test has to zero
    // it before it counts.
    static inline int Destroyed = 0;
    // Overrides the base's virtual destructor, so a tree that deletes its node data through a
    // TNodeData pointer is counted too.
    ~TCountedNode() override { ++Destroyed; }
};

// Every test starts with one account, 现金, opened at 1000. A balance expected later is therefore
// 1000 plus the booked income minus the booked expense, unless the test replaces the account.
class BookkeepFormTest : public FormsTest {
protected:
    // The account is written only after the base has set up. The main form is shown because the
    // tests click at item positions and compare panel positions, which need a finished layout.
    void SetUp() override
    {
        FormsTest::SetUp();
        AddAccount(QStringLiteral("现金"), "1000");
        Main.show();
    }

    // The reverse order of SetUp: the window goes first, while the fixture it works on still
    // stands. Main itself is a member and outlives this call.
    void TearDown() override
    {
        Main.DestroyActiveMDIChild();
        FormsTest::TearDown();
    }

    // An entry of a category, booked by `oper` (none when empty).
    void Book(std::int32_t kind, const QString& type, const char* amount, const QString& title,
              QDate day = QDate::currentDate(), const QString& oper = QString())
    {
        // AddEntry also moves the account's totals. The update after it touches only the category
        // and the operator, so the balances stay in step with the entries.
        const QString id = AddEntry(kind, QStringLiteral("现金"), amount, title, day);
        ExecSQL(TStatementBatch{TStatement("update BookKeep set TypeName = ?, OperName = ? where ID = ?", {type, oper, id})});
    }

    // Each row is the node's own index, its parent's index and its name; parent 0 puts it directly
    // under the root. {1, 0, "工资"}, {2, 1, "奖金"} makes 奖金 a child of 工资.
    void Categories(const char* table, const std::vector<std::tuple<int, int, QString>>& rows)
    {
        TStatementBatch batch;
        for (const auto& [selfIndex, parentIndex, name] : rows) {
            // A table name cannot be bound as a parameter, so it goes into the text while the
            // values are bound. The values follow the table's column order, as no columns are
            // named.
            batch.push_back(TStatement(QStringLiteral("insert into %1 values (?, ?, ?)").arg(QLatin1String(table)),
                                       {std::int64_t{selfIndex}, std::int64_t{parentIndex}, name}));
        }
        ExecSQL(batch);
    }

    // Showing the form again replaces the window that is open, so a pointer from an earlier call
    // must not be used after this one.
    TFormBookkeep* Open()
    {
        Main.ShowMDIChild<TFormBookkeep>();
        auto* form = qobject_cast<TFormBookkeep*>(Main.ActiveMDIChild());
        EXPECT_NE(form, nullptr);
        return form;
    }

    // The titles of the listed entries, in the list's order.
    static QStringList Titles()
    {
        // Rows are read by position, without First or Next, so looking at the titles does not
        // choose another row for Modify and Delete to act on.
        const TADODataSet& list = *DbAccess->GridQuery;
        QStringList titles;
        for (int position = 0; position < list.RecordCount(); ++position)
            titles << list.DisplayText(position, 5);
        return titles;
    }

    // Count, income, expense and balance as the status bar shows them.
    static Totals Shown(const TFormBookkeep* form)
    {
        // Panels alternate between a caption and its figure, so the figures sit at the odd
        // indexes.
        return {form->stat1->PanelText(1), form->stat1->PanelText(3), form->stat1->PanelText(5),
                form->stat1->PanelText(7)};
    }

    // Returns the first node whose text matches exactly. A missing one is recorded as a test
    // failure and yields null.
    static TTreeNode* Node(const TTreeView* tree, const QString& text)
    {
        for (TTreeNode* node : tree->Nodes()) {
            if (node->Text() == text)
                return node;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    // SetSelected alone runs no query; the mouse click after it does. The click goes to the
    // viewport, where an item view receives its mouse events and in whose coordinates
    // visualItemRect answers.
    static void Click(TTreeView* tree, const QString& text)
    {
        TTreeNode* node = Node(tree, text);
        tree->SetSelected(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }

    static void Query(TFormBookkeep* form) { QTest::mouseClick(form->btnQuery, Qt::LeftButton); }

    // A table of the entries' name without their columns hides them from
    // every statement until it is dropped.
    static void HideEntries() { DbAccess->Connection->Execute(TStatement("create temp table BookKeep (ID)")); }
    // SQLite looks a bare name up among the temporary tables first, which is what makes the hiding
    // work. Here the temp prefix makes sure that the ledger's own BookKeep can never be the table
    // dropped.
    static void ShowEntries() { DbAccess->Connection->Execute(TStatement("drop table temp.BookKeep")); }

    // Types an amount, sets a title in an entry dialog and presses its OK.
    static void FillEntry(QWidget* dialog, const char* amount, const QString& title)
    {
        // Selecting the old text first lets the typed digits replace it: a change dialog opens
        // with the entry's amount, and 1000 typed over 8 must give 1000.
        auto* fare = dialog->findChild<QLineEdit*>(QStringLiteral("edtFare"));
        fare->selectAll();
        QTest::keyClicks(fare, QLatin1String(amount));
        auto* titleEdit = dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"));
        titleEdit->setText(title);
        // OK does not always close the dialog: it stays open in the keep-open mode and when the
        // write is refused, and the caller's handler then has to leave it with Escape.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    }

    TFormMain Main;
};

// Four entries straddle both ends of the default range. Those of the day before the month and of
// tomorrow (1 and 8) must stay out, which leaves 2 of income, 0.5 of expense and a balance of 1.5.
TEST_F(BookkeepFormTest, TheFirstShowingListsThisMonthThroughTodayForEveryone)
{
    OperObj->OperName = QStringLiteral("张三");
    OperObj->Add();
    const QDate today = QDate::currentDate();
    // On the first of a month this equals today. The expectations still hold, as the day before it
    // belongs to the previous month.
    const QDate first(today.year(), today.month(), 1);
    Book(0, QString(), "1", QStringLiteral("上月末"), first.addDays(-1));
    Book(0, QString(), "2", QStringLiteral("月初"), first, QStringLiteral("张三"));
    Book(1, QString(), "0.5", QStringLiteral("今天"), today);
    Book(1, QString(), "8", QStringLiteral("明天"), today.addDays(1));

    TFormBookkeep* form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("记账"));
    // One operator plus the entry for everyone, 全部, which comes last and is preselected.
    EXPECT_EQ(form->cbbUserID->count(), 2);
    EXPECT_EQ(form->cbbUserID->itemText(0), QStringLiteral("张三"));
    EXPECT_EQ(form->cbbUserID->currentText(), QStringLiteral("全部"));
    EXPECT_FALSE(form->cbbUserID->isEditable());
    EXPECT_EQ(form->DBBegin->date(), first);
    EXPECT_EQ(form->DBOver->date(), today);
    EXPECT_EQ(form->tv1->Selected(), nullptr);
    EXPECT_EQ(form->tv2->Selected(), nullptr);
    EXPECT_EQ(Titles(), (QStringList{"月初", "今天"}));
    EXPECT_EQ(Shown(form), (Totals{"2", "2", "0.5", "1.5"}));
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
    EXPECT_EQ(form->DBGrid1->ColumnCount(), 9);

    // The entry without an operator is listed only for everyone.
    form->cbbUserID->setCurrentIndex(0);
    // Choosing an operator does not change the list by itself; the button applies it. The ID
    // column is checked again afterwards because the query has filled the list anew.
    Query(form);
    EXPECT_EQ(Titles(), QStringList{"月初"});
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
}

TEST_F(BookkeepFormTest, TheControlsAndThePanelsAreAsTheWindowOffersThem)
{
    TFormBookkeep* form = Open();
    QStringList panels;
    for (int i = 0; i < form->stat1->PanelCount(); ++i)
        panels << form->stat1->PanelText(i);
    // An empty list shows zeros, not blanks; blanks are what a closed list shows after a failed
    // query.
    EXPECT_EQ(panels, (QStringList{"记录数：", "0", "收入合计：", "0", "支出合计：", "0", "收入-支出：", "0"}));
    EXPECT_EQ(form->btnQuery->text(), QStringLiteral("查询"));
    EXPECT_TRUE(form->DBBegin->calendarPopup());
    EXPECT_EQ(form->tv1->Images().size(), 3u);
    EXPECT_EQ(form->tv1->topLevelItemCount(), 1);
    EXPECT_EQ(form->tv2->topLevelItem(0)->text(0), QStringLiteral("支出类别"));
    QLabel* note = nullptr;
    for (QLabel* label : form->Panel1->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("默认为本月查询"))
            note = label;
    }
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The query panel sits below the trees, left of the list.
    EXPECT_GT(form->Panel1->mapTo(form, QPoint()).y(), form->pnl4->mapTo(form, QPoint()).y());
    // Mapping both corners into the form gives them one coordinate system, however the panels are
    // nested.
    EXPECT_LT(form->pnl2->mapTo(form, QPoint()).x(), form->pnl1->mapTo(form, QPoint()).x());
}

TEST_F(BookkeepFormTest, ATreeClickQueriesByItsNodeAndClearsTheOtherTree)
{
    Categories("InType", {{1, 0, "工资"}, {2, 1, "奖金"}});
    Categories("OutType", {{1, 0, "餐饮"}});
    Book(0, QStringLiteral("工资"), "100", QStringLiteral("三月工资"));
    Book(0, QStringLiteral("奖金"), "50", QStringLiteral("年终奖"));
    Book(1, QStringLiteral("餐饮"), "30", QStringLiteral("晚饭"));
    Book(1, QString(), "5", QStringLiteral("车费"));
    TFormBookkeep* form = Open();
    EXPECT_EQ(Titles().size(), 4);

    // The root stands for the whole kind: both income entries are listed, 100 + 50 = 150. The
    // expense root below also lists 车费, which has no category.
    Click(form->tv1, QStringLiteral("收入类别"));
    EXPECT_EQ(Titles(), (QStringList{"三月工资", "年终奖"}));
    EXPECT_EQ(Shown(form), (Totals{"2", "150", "0", "150"}));

    // Exactly the category, not the ones beneath it.
    Click(form->tv1, QStringLiteral("工资"));
    EXPECT_EQ(Titles(), QStringList{"三月工资"});

    // This click has to drop the selection in the income tree. Were both kept, no entry could
    // satisfy the two and the list would be empty, as the end of this test shows.
    Click(form->tv2, QStringLiteral("餐饮"));
    EXPECT_EQ(form->tv1->Selected(), nullptr);
    EXPECT_EQ(Titles(), QStringList{"晚饭"});
    EXPECT_EQ(Shown(form), (Totals{"1", "0", "30", "-30"}));

    Click(form->tv2, QStringLiteral("支出类别"));
    EXPECT_EQ(Titles(), (QStringList{"晚饭", "车费"}));

    // A selection made with the keys runs nothing and clears nothing; the
    // next query applies both trees.
    form->tv1->setFocus();
    // NoUpdate moves the current item without selecting it, so it is the space key that makes the
    // selection, and no mouse click takes part.
    form->tv1->setCurrentItem(Node(form->tv1, QStringLiteral("工资")), 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(form->tv1, Qt::Key_Space);
    ASSERT_NE(form->tv1->Selected(), nullptr);
    EXPECT_NE(form->tv2->Selected(), nullptr);
    EXPECT_EQ(Titles(), (QStringList{"晚饭", "车费"}));
    // Now the income category 工资 and the expense root apply together. An entry has one kind only,
    // so nothing matches and all figures are zero.
    Query(form);
    EXPECT_EQ(Titles(), QStringList{});
    EXPECT_EQ(Shown(form), (Totals{"0", "0", "0", "0"}));
}

TEST_F(BookkeepFormTest, TheQueryControlsNarrowTheList)
{
    Book(0, QString(), "12.5", QStringLiteral("早 餐"));
    Book(1, QString(), "40", QStringLiteral("午餐"));
    Book(1, QString(), "7.25", QStringLiteral("晚 饭"));
    TFormBookkeep* form = Open();
    const QDate today = QDate::currentDate();

    struct Case {
        const char* Name;
        QDate Begin;
        QDate End;
        QString Title;
        QStringList Titles;
        Totals Shown;
    };
    // Expected figures are count, income, expense and balance: for today 40 + 7.25 = 47.25 and
    // 12.5 - 47.25 = -34.75. A range that ends before it begins gives an empty list, not an error.
    // A single blank is searched for as it stands, so it finds the two titles that contain one.
    const std::vector<Case> cases = {
        {"today", today, today, QString(), {"早 餐", "午餐", "晚 饭"}, {"3", "12.5", "47.25", "-34.75"}},
        {"begin after end", today.addDays(1), today, QString(), {}, {"0", "0", "0", "0"}},
        {"one blank", today, today, QStringLiteral(" "), {"早 餐", "晚 饭"}, {"2", "12.5", "7.25", "5.25"}},
        {"a word", today, today, QStringLiteral("餐"), {"早 餐", "午餐"}, {"2", "12.5", "40", "-27.5"}},
        {"days before", today.addDays(-9), today.addDays(-1), QString(), {}, {"0", "0", "0", "0"}},
    };
    // Each case sets both dates and the title, so none inherits a condition from the case before.
    for (const Case& c : cases) {
        form->DBBegin->setDate(c.Begin);
        form->DBOver->setDate(c.End);
        form->edtTitle->setText(c.Title);
        Query(form);
        EXPECT_EQ(Titles(), c.Titles) << c.Name;
        EXPECT_EQ(Shown(form), c.Shown) << c.Name;
    }
}

TEST_F(BookkeepFormTest, TheTotalsLeaveTheListOnItsLastRow)
{
    Book(0, QString(), "1", QStringLiteral("一"));
    Book(0, QString(), "2", QStringLiteral("二"));
    Open();
    // Record numbers count from 1. The position matters because Modify and Delete act on the
    // current row: with no row picked, that is the last one.
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 2);
}

TEST_F(BookkeepFormTest, DeleteAsksForTheTitleAndDeletesOnYesOnly)
{
    Book(0, QString(), "100", QStringLiteral("工资"));
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    TFormBookkeep* form = Open();
    const QString question = QStringLiteral("你确定要删除\" 晚饭 \"吗?");

    // The scripted reply to the next question. Ui.Messages keeps growing during the test, so the
    // second delete finds its question at index 1 and its success message at index 2.
    Ui.Answers = {TMsgResult::No};
    form->TButDel->click();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, question);
    EXPECT_EQ(Ui.Messages[0].DefaultButton, TMsgResult::No);
    EXPECT_EQ(Titles(), (QStringList{"工资", "晚饭"}));

    // The popup's item presses the button.
    Ui.Answers = {TMsgResult::Yes};
    form->N3->trigger();
    ASSERT_EQ(Ui.Messages.size(), 3u);
    EXPECT_EQ(Ui.Messages[1].Text, question);
    EXPECT_EQ(Ui.Messages[2].Text, QStringLiteral("删除成功！"));
    EXPECT_EQ(Titles(), QStringList{"工资"});
    EXPECT_EQ(Shown(form), (Totals{"1", "100", "0", "100"}));
    // 1000 + 100 - 30 was 1070; deleting the expense of 30 gives it back, hence 1100 and no
    // expense left.
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"1100", "100", "0"}));
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));

    // A row the user picks is the one asked for.
    Book(1, QString(), "5", QStringLiteral("车费"));
    // The new entry reaches the list only through this query, which leaves 车费, the last row, as
    // the current one. The click then moves to row 0, aiming at column 1 because column 0 is
    // hidden and has no area to hit.
    Query(form);
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                      form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 1)).center());
    Ui.Answers = {TMsgResult::No};
    form->TButDel->click();
    EXPECT_EQ(Ui.Messages.back().Text, QStringLiteral("你确定要删除\" 工资 \"吗?"));
}

TEST_F(BookkeepFormTest, ModifyAndDeleteDoNothingOnAnEmptyList)
{
    TFormBookkeep* form = Open();
    int dialogs = 0;
    // Should a dialog open after all, Escape closes it, so the test fails on the count instead of
    // hanging in the modal loop.
    const TOnNextModal watch([&](QWidget* dialog) {
        ++dialogs;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form->TButMod->click();
    form->TButDel->click();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(BookkeepFormTest, AddReRunsTheLastQueryOnOkOnly)
{
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    TFormBookkeep* form = Open();

    // Booked in the keep-open mode, then left with Escape: nothing is re-run.
    {
        // With chk1 set, OK books the entry and keeps the dialog open. Escape then ends it as a
        // cancel, so the ledger holds two entries while the list still shows one.
        const TOnNextModal keepOpen([](QWidget* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("chk1"))->setChecked(true);
            FillEntry(dialog, "3", QStringLiteral("红包"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form->TButADD->click();
    }
    EXPECT_EQ(Titles(), QStringList{"晚饭"});
    EXPECT_EQ(Count("select * from BookKeep"), 2);

    // The changed title counts only at the next query.
    form->edtTitle->setText(QStringLiteral("晚饭"));
    {
        // The re-run repeats the conditions of the last query, not what the controls hold now. All
        // three entries are therefore listed although the title field already says 晚饭: 3 + 100 =
        // 103 of income, less 30, is 73.
        const TOnNextModal ok([](QWidget* dialog) { FillEntry(dialog, "100", QStringLiteral("工资")); });
        form->N1->trigger();
    }
    EXPECT_EQ(Titles(), (QStringList{"晚饭", "红包", "工资"}));
    EXPECT_EQ(Shown(form), (Totals{"3", "103", "30", "73"}));
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
    Query(form);
    EXPECT_EQ(Titles(), QStringList{"晚饭"});
}

TEST_F(BookkeepFormTest, ModifyOpensTheCurrentEntryAndReRunsOnOk)
{
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    Book(1, QString(), "8", QStringLiteral("车费"));
    TFormBookkeep* form = Open();
    QString shownTitle;
    // The title is read before FillEntry overwrites it, as it tells which entry the dialog was
    // opened for.
    const auto change = [&shownTitle](QWidget* dialog) {
        shownTitle = dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->text();
        FillEntry(dialog, "1000", QStringLiteral("打车"));
    };
    {
        // After the totals the last row is the current one.
        const TOnNextModal modify(change);
        form->TButMod->click();
    }
    EXPECT_EQ(shownTitle, QStringLiteral("车费"));
    EXPECT_EQ(Titles(), (QStringList{"晚饭", "打车"}));
    // The change replaces the amount of 8 by 1000, so the expense is 30 + 1000 = 1030.
    EXPECT_EQ(Shown(form), (Totals{"2", "0", "1030", "-1030"}));

    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                      form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 1)).center());
    {
        const TOnNextModal cancel([&shownTitle](QWidget* dialog) {
            shownTitle = dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form->N2->trigger();
    }
    EXPECT_EQ(shownTitle, QStringLiteral("晚饭"));
}

// An entry carried over from a file whose names ignore letter case may
// name its account or operator in other letters: it is that account's and
// that operator's. A name of another letter is no account's.
TEST_F(BookkeepFormTest, AnEntryNamingItsAccountAndOperatorInOtherLettersMovesThatAccount)
{
    for (const TNamePair& pair : NamePairs) {
        SCOPED_TRACE(pair.Trace());
        // The pairs share one ledger, so each starts from empty tables; the fixture's own account
        // goes too. The marker @#@ separates the statements of one text.
        ExecSQL(QStringLiteral("delete from BookKeep@#@delete from Oper@#@delete from Account"));
        Ui.Messages.clear();
        AddAccount(pair.First, "50");
        OperObj->OperName = pair.First;
        OperObj->Add();
        // The entry is inserted directly, under the second spelling, so nothing books it on the
        // account. The update does that by hand: 50 + 20 = 70, with 20 as income.
        ExecSQL(TStatementBatch{
            TStatement("insert into BookKeep(InOutType, TitleName, Fare, OperName, AccountName, InDate) "
                       "values (0, '旧账', ?, ?, ?, ?)",
                       {Amount("20"), pair.Second, pair.Second, QDate::currentDate()}),
            TStatement("update Account set Fare = ?, InFare = ?", {Amount("70"), Amount("20")})});
        TFormBookkeep* form = Open();
        form->cbbUserID->setCurrentIndex(form->cbbUserID->findText(pair.First));
        Query(form);
        EXPECT_EQ(Titles(), pair.Same ? QStringList{"旧账"} : QStringList());
        // The last item is 全部. It lists the entry whether or not the operator's name matched, so
        // Delete has a row to work on in both cases.
        form->cbbUserID->setCurrentIndex(form->cbbUserID->count() - 1);
        Query(form);

        Ui.Answers = {TMsgResult::Yes};
        QTest::mouseClick(form->TButDel, Qt::LeftButton);
        // If the names are the same, the delete takes the 20 back and the account returns to 50.
        // If not, it is refused after the question, and both the entry and the account's 70 and 20
        // stay.
        if (pair.Same) {
            EXPECT_EQ(MessageTexts().value(1), QStringLiteral("删除成功！"));
            EXPECT_EQ(AccountRow(pair.First), (std::array<QString, 3>{"50", "0", "0"}));
            EXPECT_TRUE(Titles().isEmpty());
        } else {
            EXPECT_EQ(MessageTexts().value(1), QStringLiteral("该记录的账户已经不存在！"));
            EXPECT_EQ(AccountRow(pair.First), (std::array<QString, 3>{"70", "20", "0"}));
            EXPECT_EQ(Titles(), QStringList{"旧账"});
        }
        EXPECT_EQ(MessageTexts().size(), 2);
    }
}

// What another program on the same folder does while a dialog is open.
void ByAnotherProgram(const QString& folder, const char* statement)
{
    // A connection of its own, so the change reaches the window's connection only through the
    // ledger file. It ends with this function, before the dialog goes on.
    TADOConnection other;
    other.SetConnectionParams(LedgerFileIn(folder), TestPassword);
    other.Execute(TStatement(statement));
}

// An account or an entry that another program removed is no success: the
// batch writes nothing and says what is gone; a dialog stays open.
TEST_F(BookkeepFormTest, AnEntryOfAnAccountThatAnotherProgramRemovedIsRefused)
{
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    TFormBookkeep* form = Open();
    const QString gone = QStringLiteral("该账户已经不存在！");
    // Takes the account away while the dialog is open and presses OK, which must be refused with
    // the dialog still showing. Then it puts the account back at 970, which is 1000 - 30, and
    // clears the messages so that the next use starts from the same state.
    const auto refused = [this, &gone](QWidget* dialog, const char* amount) {
        ByAnotherProgram(Dir.Path(), "delete from Account");
        FillEntry(dialog, amount, QStringLiteral("打车"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(MessageTexts().value(0), gone);
        AddAccount(QStringLiteral("现金"), "970");
        Ui.Messages.clear();
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    const QStringList before = {"1|晚饭|30|现金"};
    // Reads the table through the general query, not the grid's, so the displayed list keeps its
    // rows and position.
    const auto entries = [this] {
        QStringList rows;
        DbAccess->OpenQuery(TStatement("select InOutType, TitleName, Fare, AccountName from BookKeep order by ID"));
        for (TADODataSet& query = *DbAccess->Query; !query.Eof(); query.Next()) {
            rows << QStringList{query.Fields(0).AsString(), query.Fields(1).AsString(),
                                CurrToStr(query.Fields(2).AsCurrency()), query.Fields(3).AsString()}
                        .join('|');
        }
        return rows;
    };
    {
        const TOnNextModal add([&](QWidget* dialog) { refused(dialog, "8"); });
        QTest::mouseClick(form->TButADD, Qt::LeftButton);
    }
    EXPECT_EQ(entries(), before);
    {
        const TOnNextModal modify([&](QWidget* dialog) { refused(dialog, "8"); });
        QTest::mouseClick(form->TButMod, Qt::LeftButton);
    }
    EXPECT_EQ(entries(), before);
    // AddAccount starts the totals at zero. A row of exactly 970, 0, 0 therefore shows that
    // neither refused dialog booked anything on the account that was put back.
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"970", "0", "0"}));

    ByAnotherProgram(Dir.Path(), "delete from Account");
    Ui.Answers = {TMsgResult::Yes};
    QTest::mouseClick(form->TButDel, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), (QStringList{"你确定要删除\" 晚饭 \"吗?", "该记录的账户已经不存在！"}));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(Titles(), QStringList{"晚饭"});

    // An entry that another program deleted is gone for a change too.
    AddAccount(QStringLiteral("现金"), "970");
    Ui.Messages.clear();
    {
        // This time the account exists and the entry is gone. The change must neither return the
        // old 30 nor book the new 8, so the account stays at 970.
        const TOnNextModal modify([this](QWidget* dialog) {
            ByAnotherProgram(Dir.Path(), "delete from BookKeep");
            FillEntry(dialog, "8", QStringLiteral("打车"));
            EXPECT_TRUE(dialog->isVisible());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(form->TButMod, Qt::LeftButton);
    }
    EXPECT_EQ(MessageTexts(), QStringList{"该记录已经不存在！"});
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"970", "0", "0"}));
}

// A list that a failed query or re-run closed shows no count and no totals
// of the list before it; the next query that succeeds shows its own.
TEST_F(BookkeepFormTest, AFailedQueryOrReRunLeavesNoFiguresOfTheListBefore)
{
    Book(0, QString(), "100", QStringLiteral("工资"));
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    TFormBookkeep* form = Open();
    // Hides the entries once the dialog has booked or changed one.
    const auto okThenHide = [](QWidget* dialog) {
        // OK comes first, so the booking still finds the real table. The entries are hidden before
        // the handler returns, and thus before the window runs its query again: only the re-run
        // fails.
        FillEntry(dialog, "5", QStringLiteral("车费"));
        HideEntries();
    };
    struct Case {
        const char* Name;
        std::function<void()> Fail;
    };
    const std::vector<Case> cases = {
        {"query",
         [form] {
             HideEntries();
             Query(form);
         }},
        {"tree click",
         [form] {
             HideEntries();
             Click(form->tv2, QStringLiteral("支出类别"));
         }},
        {"re-run after an add",
         [form, okThenHide] {
             const TOnNextModal add(okThenHide);
             QTest::mouseClick(form->TButADD, Qt::LeftButton);
         }},
        {"re-run after a change",
         [form, okThenHide] {
             const TOnNextModal modify(okThenHide);
             QTest::mouseClick(form->TButMod, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the selection that the tree case leaves behind, so the query lists both kinds
        // again. The check after it makes sure there are figures to lose; without them the case
        // would prove nothing.
        form->tv2->SetSelected(nullptr);
        Query(form);
        ASSERT_NE(Shown(form)[0], QStringLiteral("0"));
        Ui.Messages.clear();

        c.Fail();
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
        // Four empty texts, unlike the zeros of a query that succeeds and finds no rows.
        EXPECT_EQ(Shown(form), Totals{});
        // Without this the next case would begin with the entries still hidden, and its opening
        // query would fail.
        ShowEntries();
    }
    form->tv2->SetSelected(nullptr);
    Query(form);
    // The add booked 5 as income and the change rewrote that same last row with equal values. That
    // gives three entries, 100 + 5 = 105 of income and 105 - 30 = 75.
    EXPECT_EQ(Shown(form), (Totals{"3", "105", "30", "75"}));
}

// The batch rolled back, the list and its figures stay as they were.
TEST_F(BookkeepFormTest, AFailedDeleteLeavesTheListAndItsFigures)
{
    Book(0, QString(), "100", QStringLiteral("工资"));
    Book(1, QString(), "30", QStringLiteral("晚饭"));
    TFormBookkeep* form = Open();
    // Set only after the entries are booked and listed, since from here on writes to BookKeep
    // fail.
    FailWritesTo("BookKeep");
    Ui.Answers = {TMsgResult::Yes};
    QTest::mouseClick(form->TButDel, Qt::LeftButton);
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[1].Icon, TMsgIcon::Error);
    EXPECT_EQ(Titles(), (QStringList{"工资", "晚饭"}));
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(Shown(form), (Totals{"2", "100", "30", "70"}));
}

// A tree narrower than a category's name scrolls sideways to its end; one
// of short names does not scroll and marks a selected node across its width.
TEST_F(BookkeepFormTest, ATreeScrollsSidewaysToShowALongCategoryNameWhole)
{
    const QString name = QStringLiteral("家庭日常生活开支之水电燃气物业管理费及房屋维修保养费用");
    Categories("OutType", {{1, 0, QStringLiteral("餐饮")}, {2, 1, name}});
    TFormBookkeep* form = Open();
    TTreeView* tree = form->tv2;
    TTreeNode* node = Node(tree, name);
    // An item under a collapsed parent has no visual rectangle, so the node is revealed before it
    // is measured.
    node->Parent()->Expand();
    const int textWidth = tree->fontMetrics().horizontalAdvance(name);
    // The precondition of the test: if the name fitted into the pane, the scrolling checks below
    // would say nothing.
    ASSERT_LT(tree->viewport()->width(), textWidth);

    EXPECT_GE(tree->visualItemRect(node).width(), textWidth);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    // visualItemRect moves with the scroll position, so at the far end the item's right edge must
    // have come inside the viewport.
    EXPECT_LE(tree->visualItemRect(node).right(), tree->viewport()->width());

    // The other tree's names are short, also once its pane is made wider.
    const TTreeView* shortNames = form->tv1;
    const int narrow = shortNames->viewport()->width();
    for (const int wider : {0, 100}) {
        SCOPED_TRACE(wider);
        // Moves the splitter by taking the extra width from the list's side. The last check of the
        // test confirms that the pane really grew, so the second round is not a repeat of the
        // first.
        form->spl1->setSizes({form->pnl2->width() + wider, form->pnl1->width() - wider});
        EXPECT_EQ(shortNames->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(shortNames->columnWidth(0), shortNames->viewport()->width());
    }
    EXPECT_GT(shortNames->viewport()->width(), narrow);
}

TEST_F(BookkeepFormTest, TheTreesGoExactlyOnceWithTheWindow)
{
    struct Case {
        const char* Name;
        bool Closed;
    };
    for (const Case c : {Case{"replaced", false}, Case{"closed", true}}) {
        TFormBookkeep* form = Open();
        // A QPointer turns null when its object is destroyed, so it can be asked after the window
        // has gone, when form itself must not be touched.
        const QPointer<TTreeView> tree = form->tv1;
        for (TTreeView* view : {form->tv1, form->tv2}) {
            // The tree takes over the node data with the unique_ptr. One counted node per tree
            // makes 2 the right total: fewer would be a leak, more a double deletion.
            view->AddChild(view->Nodes().front(), QStringLiteral("计数"), 1, 2, std::make_unique<TCountedNode>());
        }
        TCountedNode::Destroyed = 0;
        if (c.Closed) {
            form->TButClose->click();
            // A deferred deletion waits for the event loop, which does not run here, so the
            // pending deletions are delivered by hand. Replacing the window needs no such step:
            // the old one is gone when ShowMDIChild returns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(Main.ActiveMDIChild(), nullptr) << c.Name;
        } else {
            Main.ShowMDIChild<TFormBookkeep>();
        }
        EXPECT_TRUE(tree.isNull()) << c.Name;
        EXPECT_EQ(TCountedNode::Destroyed, 2) << c.Name;
    }
}

}  // namespace
