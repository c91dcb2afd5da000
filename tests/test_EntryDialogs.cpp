/*
 * Operates the dialogs for adding and changing a bookkeeping entry with key presses and mouse
 * clicks, then checks the stored entries and the account balances. The dialogs are modal, so a
 * test first sets a hook that will act on the next one and then calls the show function, which
 * returns after the hook has closed the form. Expected entries are written as TEntry lines and
 * compared with Rows(), which builds the same format from the database. Refusals are read from the
 * messages recorded by the fixture's Ui.
 */
#include "TestSupport.h"
#include "AddBookkeep.h"
#include "FormsSupport.h"
#include "InOutTypeView.h"
#include "ModBookKeep.h"
#include "FormsFixture.h"
#include "TreeView.h"
#include "TypingSupport.h"
#include "VornEdtBut.h"
#include "VornFloatIntEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>
#include <vector>


namespace {

// An entry as a line: kind|category|title|remark|amount|operator|account|day.
struct TEntry {
    // 0 is income and 1 is expense, the same numbers as the positions of the radio buttons.
    std::int32_t Kind;
    QString Type, Title, Remark;
    const char* Fare;
    QString Oper, Account;
    QDate Day;

    // The order of the fields, the bar between them and the ISO date must stay in step with
    // Rows(), or equal entries would compare as different.
    QString Line() const
    {
        return QStringList{QString::number(Kind), Type, Title, Remark, QLatin1String(Fare), Oper, Account,
                           Day.toString(Qt::ISODate)}
            .join('|');
    }
};

// Holds quotes, which could end an SQL literal, and pattern characters; it must come back
// unchanged from the database and the form.
const QString Quoted = QStringLiteral("说\"好\" 'x' 50%_[*]");
const QDate Day = QDate(2024, 5, 1);

// Empties the box, the focus in it.
void Empty(QLineEdit* box)
{
    // Deletes through a key event, so the box sees an edit by the user and not a text set by code.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
}

// Puts `text` in place of what the box holds.
void Retype(QLineEdit* box, const QString& text)
{
    Empty(box);
    TypeText(box, text);
}

// Types an amount key by key, as the numeric box filters them.
void RetypeAmount(QLineEdit* box, const char* amount)
{
    Empty(box);
    QTest::keyClicks(box, QLatin1String(amount));
}

// Index 0 picks income and 1 expense, counting the buttons in the order they are found in the
// group.
void ChooseKind(TFormBasebookkeep* form, int index)
{
    // On the button's circle: the space right of its caption takes no clicks.
    QRadioButton* item = form->rgInOutType->findChildren<QRadioButton*>().at(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
}

QStringList Labels(const TFormBasebookkeep* form)
{
    return {form->LabInOutType->text(), form->LabFare->text()};
}

const QStringList IncomeLabels{"收入类型：", "收入金额："};
const QStringList ExpenseLabels{"支出类型：", "支出金额："};

// Accounts 现金 (100) and 银行 (0), operators 张三 and 李四; the handler installed.
class EntryDialogsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // The order of adding matters: the operator box is expected to list 张三 before 李四.
        for (const char* name : {"张三", "李四"}) {
            OperObj->OperName = QString::fromUtf8(name);
            OperObj->Add();
        }
    }

    // Not called by SetUp, because some tests need a ledger without accounts or with others added
    // first.
    void AddAccounts()
    {
        AddAccount(QStringLiteral("现金"), "100");
        AddAccount(QStringLiteral("银行"), "0");
    }

    // Books through the shared BookKeepObj, setting each field the entry has so that nothing
    // carries over from an earlier call. The returned id is the highest in the table, which is the
    // new entry as long as ids ascend.
    QString Book(const TEntry& entry)
    {
        BookKeepObj->InOutType = entry.Kind;
        BookKeepObj->TypeName = entry.Type;
        BookKeepObj->TitleName = entry.Title;
        BookKeepObj->Remark = entry.Remark;
        BookKeepObj->Fare = Amount(entry.Fare);
        BookKeepObj->OperName = entry.Oper;
        BookKeepObj->AccountName = entry.Account;
        BookKeepObj->InDate = entry.Day;
        BookKeepObj->Add();
        DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
        return DbAccess->Query->Fields(0).AsString();
    }

    // Reads the entries in the order they were booked. Amounts pass through CurrToStr, so expected
    // values are written without trailing zeros, such as 12.5 or 0.
    QStringList Rows()
    {
        DbAccess->OpenQuery(TStatement(
            "select InOutType, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate from BookKeep order by ID"));
        TADODataSet& query = *DbAccess->Query;
        QStringList rows;
        for (query.First(); !query.Eof(); query.Next()) {
            rows << QStringList{query.Fields(0).AsString(), query.Fields(1).AsString(), query.Fields(2).AsString(),
                                query.Fields(3).AsString(), CurrToStr(query.Fields(4).AsCurrency()),
                                query.Fields(5).AsString(), query.Fields(6).AsString(),
                                query.Fields(7).AsDateTime().toString(Qt::ISODate)}
                        .join('|');
        }
        return rows;
    }

};

TEST_F(EntryDialogsTest, ANewDialogStartsOnIncomeTheFirstAccountAndNoOperator)
{
    AddAccounts();
    const TOnNextModal dialog([](QWidget* widget) {
        auto* form = qobject_cast<TFormAddBookkeep*>(widget);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("增加记账"));
        EXPECT_EQ(form->InOutTypeIndex(), 0);
        // The focus sits on the checked radio button, here the first one.
        EXPECT_EQ(form->focusWidget(), form->rgInOutType->findChildren<QRadioButton*>().at(0));
        EXPECT_EQ(Labels(form), IncomeLabels);
        EXPECT_EQ(form->DBInDate->date(), QDate::currentDate());
        EXPECT_EQ(form->cbbAccount->currentText(), QStringLiteral("现金"));
        QStringList operators;
        for (int i = 0; i < form->cbbOper->count(); ++i)
            operators << form->cbbOper->itemText(i);
        // The operators come in the order they were added, and 全部 follows them as the last item.
        // It stands for no operator: an entry saved with it has an empty operator name.
        EXPECT_EQ(operators, (QStringList{"张三", "李四", "全部"}));
        EXPECT_EQ(form->cbbOper->currentText(), QStringLiteral("全部"));
        EXPECT_EQ(form->edtFare->text(), QStringLiteral("0"));
        EXPECT_EQ(form->chk1->text(), QStringLiteral("添加后不关闭窗口"));
        EXPECT_FALSE(form->chk1->isChecked());
        form->reject();
    });
    EXPECT_EQ(ShowFormAddBookkeep(), QDialog::Rejected);
}

TEST_F(EntryDialogsTest, KeepOpenBooksEntryAfterEntryUntilOkWithTheBoxOffOrCancel)
{
    // After an OK with the box on, amount, title and remark are reset while kind, category,
    // operator, account and day stay. The second entry therefore differs from the first in just
    // those three fields.
    const TEntry first{1, "餐饮", Quoted, "第一行\n第二行 %", "12.5", "李四", "银行", Day};
    const TEntry second{1, "餐饮", "", "", "0", "李四", "银行", Day};
    const TEntry third{1, "餐饮", "", "", "3", "李四", "银行", Day};
    using TFinish = std::function<void(TFormAddBookkeep*)>;
    // Each case gives the final act, the dialog's result, the stored rows and the balance, income
    // and expense of 银行. With a third entry the expense is 12.5 + 0 + 3 = 15.5; after Cancel it
    // stays 12.5, since entries already booked are not undone.
    const std::vector<std::tuple<const char*, TFinish, int, QStringList, std::array<QString, 3>>> cases = {
        {"OK with the box off",
         [](TFormAddBookkeep* form) {
             QTest::mouseClick(form->chk1, Qt::LeftButton);
             RetypeAmount(form->edtFare, "3");
             QTest::mouseClick(form->btnOK, Qt::LeftButton);
         },
         QDialog::Accepted, {first.Line(), second.Line(), third.Line()}, {"-15.5", "0", "15.5"}},
        {"Cancel", [](TFormAddBookkeep* form) { QTest::mouseClick(form->btnCancel, Qt::LeftButton); },
         QDialog::Rejected, {first.Line(), second.Line()}, {"-12.5", "0", "12.5"}},
    };
    AddAccounts();
    for (const auto& [finish, act, result, rows, bank] : cases) {
        SCOPED_TRACE(finish);
        // Both cases share one ledger. Deleting entries by SQL does not touch the balances, so
        // these are set to zero by a statement of their own.
        DbAccess->Connection->Execute(TStatement("delete from BookKeep"));
        DbAccess->Connection->Execute(TStatement("update Account set Fare = 0, InFare = 0, OutFare = 0"));
        const TOnNextModal dialog([&](QWidget* widget) {
            auto* form = static_cast<TFormAddBookkeep*>(widget);
            ChooseKind(form, 1);
            EXPECT_EQ(Labels(form), ExpenseLabels);
            // No expense category of this name exists.
            Retype(form->cbbInOutType, first.Type);
            form->DBInDate->setDate(Day);
            // Down moves from 现金, the first account, to 银行; Up moves from 全部, the last operator
            // item, to 李四.
            QTest::keyClick(form->cbbAccount, Qt::Key_Down);
            QTest::keyClick(form->cbbOper, Qt::Key_Up);
            RetypeAmount(form->edtFare, first.Fare);
            Retype(form->edtTitle, first.Title);
            form->mmoRemark->setFocus();
            TypeText(form->mmoRemark, first.Remark);
            // Turns the box on, so the OK that follows books the entry and leaves the dialog open.
            QTest::mouseClick(form->chk1, Qt::LeftButton);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            ASSERT_TRUE(form->isVisible());
            EXPECT_EQ(form->edtFare->text(), QStringLiteral("0"));
            EXPECT_EQ(form->edtTitle->text(), QString());
            EXPECT_EQ(form->mmoRemark->toPlainText(), QString());
            // Enter in the title box acts as OK and books the second entry, with the amount 0 left
            // by the reset.
            QTest::keyClick(form->edtTitle, Qt::Key_Return);
            ASSERT_TRUE(form->isVisible());
            act(form);
        });
        EXPECT_EQ(ShowFormAddBookkeep(), result);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(AccountRow("银行"), bank);
    }
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(EntryDialogsTest, AnExpenseEntryOpensForChangeWithItsValuesAndIsSavedWithTheBalancesMoved)
{
    // The account is stored as Cash but the entry is booked on cash. The booking must find it
    // regardless of case, and the dialog then shows and saves the account's own spelling.
    AddAccount("Cash", "100");
    const QString id = Book({1, "餐饮", Quoted, "a\nb", "12.34", "张三", "cash", QDate(2024, 2, 29)});
    const TOnNextModal dialog([](QWidget* widget) {
        auto* form = qobject_cast<TFormModBookKeep*>(widget);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("修改记账"));
        // The option to keep the dialog open belongs to adding, so the change dialog has no check
        // box at all.
        EXPECT_EQ(form->findChild<QCheckBox*>(), nullptr);
        EXPECT_EQ(form->InOutTypeIndex(), 1);
        EXPECT_EQ(form->focusWidget(), form->rgInOutType->findChildren<QRadioButton*>().at(1));
        EXPECT_EQ(Labels(form), ExpenseLabels);
        EXPECT_EQ(form->cbbInOutType->text(), QStringLiteral("餐饮"));
        EXPECT_EQ(form->DBInDate->date(), QDate(2024, 2, 29));
        EXPECT_EQ(form->cbbAccount->currentText(), QStringLiteral("Cash"));
        EXPECT_EQ(form->edtFare->text(), QStringLiteral("12.34"));
        EXPECT_EQ(form->cbbOper->currentText(), QStringLiteral("张三"));
        EXPECT_EQ(form->edtTitle->text(), Quoted);
        EXPECT_EQ(form->mmoRemark->toPlainText(), QStringLiteral("a\nb"));
        RetypeAmount(form->edtFare, "20");
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    // Checked before the dialog opens: 100 - 12.34 = 87.66.
    EXPECT_EQ(AccountRow("Cash"), (std::array<QString, 3>{"87.66", "0", "12.34"}));
    EXPECT_EQ(ShowFormModBookKeep(id), QDialog::Accepted);
    const TEntry saved{1, "餐饮", Quoted, "a\nb", "20", "张三", "Cash", QDate(2024, 2, 29)};
    EXPECT_EQ(Rows(), QStringList{saved.Line()});
    // The change takes the old amount back before booking the new one: 87.66 + 12.34 - 20 = 80,
    // with 20 as the whole expense.
    EXPECT_EQ(AccountRow("Cash"), (std::array<QString, 3>{"80", "0", "20"}));
}

TEST_F(EntryDialogsTest, AnEntryWithoutOperatorOpensOnAllAndIsSavedAgainWithoutOne)
{
    AddAccounts();
    const TEntry entry{0, "工资", Quoted, "x\n'y'", "5", "", "现金", Day};
    const QString id = Book(entry);
    const TOnNextModal dialog([](QWidget* widget) {
        auto* form = static_cast<TFormModBookKeep*>(widget);
        EXPECT_EQ(Labels(form), IncomeLabels);
        // An empty operator name selects the last item, 全部.
        EXPECT_EQ(form->cbbOper->currentIndex(), form->cbbOper->count() - 1);
        QTest::keyClick(form->edtTitle, Qt::Key_Return);
    });
    EXPECT_EQ(ShowFormModBookKeep(id), QDialog::Accepted);
    EXPECT_EQ(Rows(), QStringList{entry.Line()});
    // Saving without a change must leave the balance at 100 + 5 = 105; if the old amount were not
    // taken back first, it would be 110.
    EXPECT_EQ(AccountRow("现金"), (std::array<QString, 3>{"105", "5", "0"}));
}

TEST_F(EntryDialogsTest, AnAmountThatIsNoNumberOrOutOfRangeIsRefusedByTheHandlerAndNothingIsWritten)
{
    // A lone sign, a lone point or nothing reach OK only by Enter, before
    // the box normalises its text.
    const std::vector<std::tuple<const char*, bool>> cases = {
        {"-", true}, {".", true}, {"", true}, {"922337203685478", false}, {"-99999999999999999", false}};
    AddAccounts();
    for (const auto& [amount, byEnter] : cases) {
        SCOPED_TRACE(amount);
        Ui.Messages.clear();
        const TOnNextModal dialog([&](QWidget* widget) {
            auto* form = static_cast<TFormAddBookkeep*>(widget);
            RetypeAmount(form->edtFare, amount);
            if (byEnter)
                QTest::keyClick(form->edtFare, Qt::Key_Return);
            else
                QTest::mouseClick(form->btnOK, Qt::LeftButton);
            EXPECT_TRUE(form->isVisible());
            // The refused text stays in the box as typed, so the user can correct it.
            EXPECT_EQ(form->edtFare->text(), QLatin1String(amount));
            form->reject();
        });
        ShowFormAddBookkeep();
        // The expected text is taken from the conversion itself, so the dialog must pass on that
        // error unaltered. The next check makes sure the conversion does raise one, as otherwise
        // the comparison would prove nothing.
        const QString message = RaisedMessage([&] { StrToCurr(QLatin1String(amount)); });
        ASSERT_NE(message, QStringLiteral("<nothing raised>"));
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Text, message);
        EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_EQ(AccountRow("现金"), (std::array<QString, 3>{"100", "0", "0"}));
    }
}

TEST_F(EntryDialogsTest, WithoutAnyAccountTheAddDialogRefusesEveryOk)
{
    const TOnNextModal dialog([](QWidget* widget) {
        auto* form = static_cast<TFormAddBookkeep*>(widget);
        // SetUp adds operators but no account, so there is nothing to select.
        EXPECT_EQ(form->cbbAccount->currentIndex(), -1);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        QTest::keyClick(form->edtTitle, Qt::Key_Return);
        EXPECT_TRUE(form->isVisible());
        form->reject();
    });
    EXPECT_EQ(ShowFormAddBookkeep(), QDialog::Rejected);
    // One message for the click and one for Enter: both ways to OK pass the same check.
    EXPECT_EQ(MessageTexts(), (QStringList{"请先设置账户信息！", "请先设置账户信息！"}));
    EXPECT_TRUE(Rows().isEmpty());
}

// Its amount cannot be taken back from an account that is gone: the change
// is refused until that account stands again.
TEST_F(EntryDialogsTest, AnEntryOfAGoneAccountIsRefusedUntilAnAccountIsChosenAndItsAccountStandsAgain)
{
    AddAccount("旧账户", "0");
    const QString id = AddEntry(0, "旧账户", "7");
    // Removes the account by SQL alone, so the entry of 7 remains and still names it.
    DbAccess->Connection->Execute(TStatement("delete from Account"));
    AddAccounts();
    const TOnNextModal dialog([this](QWidget* widget) {
        auto* form = static_cast<TFormModBookKeep*>(widget);
        // The entry's account is not in the list, and the dialog selects none instead of falling
        // back to the first.
        EXPECT_EQ(form->cbbAccount->currentIndex(), -1);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        // Selects 银行. The second OK passes the check for a chosen account and fails on the entry's
        // old one.
        form->cbbAccount->setCurrentIndex(1);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(MessageTexts(), (QStringList{"请先设置账户信息！", "该记录的账户已经不存在！"}));
        // The refused change must not have credited the new account.
        EXPECT_EQ(AccountRow("银行"), (std::array<QString, 3>{"0", "0", "0"}));
        // An account of the same name is enough, although it is a new row with a zero balance.
        AddAccount("旧账户", "0");
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ShowFormModBookKeep(id), QDialog::Accepted);
    const TEntry saved{0, "", "", "", "7", "", "银行", QDate(2024, 3, 15)};
    EXPECT_EQ(Rows(), QStringList{saved.Line()});
    EXPECT_EQ(AccountRow("银行"), (std::array<QString, 3>{"7", "7", "0"}));
    // The 7 is taken from an account that starts again at 0, which leaves its balance and income
    // at -7 while 银行 gains 7.
    EXPECT_EQ(AccountRow("旧账户"), (std::array<QString, 3>{"-7", "-7", "0"}));
}

TEST_F(EntryDialogsTest, TheKindEmptiesTheCategoryAndTheChooserFillsItOnlyOnOk)
{
    AddAccounts();
    DbAccess->Connection->Execute(TStatement("insert into OutType values (1, 0, '餐饮')"));
    // Runs `act` on the chooser that the category button opens.
    const auto fromChooser = [](TFormBasebookkeep* form, std::function<void(TFormInOutTypeView*)> act) {
        // The chooser is a second modal window over the dialog, and the click on the button
        // returns only when it closes. The waiter must therefore be set up before the click.
        const TWhenReady chooser(
            [] { return qobject_cast<TFormInOutTypeView*>(QApplication::activeModalWidget()) != nullptr; },
            [act] { act(static_cast<TFormInOutTypeView*>(QApplication::activeModalWidget())); });
        form->cbbInOutType->findChild<QToolButton*>()->click();
    };
    const TOnNextModal dialog([&](QWidget* widget) {
        auto* form = static_cast<TFormAddBookkeep*>(widget);
        Retype(form->cbbInOutType, "工资");
        ChooseKind(form, 1);
        // A category belongs to one kind, so switching the kind drops the text, even one typed by
        // hand.
        EXPECT_EQ(form->cbbInOutType->text(), QString());
        Retype(form->cbbInOutType, "手填");
        QString root;
        fromChooser(form, [&root](TFormInOutTypeView* chooser) {
            root = chooser->tv1->Nodes().front()->Text();
            // Leaving the chooser with Escape must keep the typed category. The root's text shows
            // that the tree is the one for expenses.
            QTest::keyClick(chooser->tv1, Qt::Key_Escape);
        });
        EXPECT_EQ(root, QStringLiteral("支出类别"));
        EXPECT_EQ(form->cbbInOutType->text(), QStringLiteral("手填"));
        fromChooser(form, [](TFormInOutTypeView* chooser) {
            // The last node is the one category inserted above, below the root.
            chooser->tv1->SetSelected(chooser->tv1->Nodes().back());
            chooser->btnOK->click();
            // Should OK not close the chooser, it is closed here, since the click that opened it
            // would otherwise never return.
            if (chooser->isVisible())
                chooser->reject();
        });
        EXPECT_EQ(form->cbbInOutType->text(), QStringLiteral("餐饮"));
        ChooseKind(form, 0);
        EXPECT_EQ(Labels(form), IncomeLabels);
        EXPECT_EQ(form->cbbInOutType->text(), QString());
        form->DBInDate->setDate(Day);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ShowFormAddBookkeep(), QDialog::Accepted);
    // The category chosen for expense is gone after the switch back to income, and 全部 is stored as
    // an empty operator.
    const TEntry saved{0, "", "", "", "0", "", "现金", Day};
    EXPECT_EQ(Rows(), QStringList{saved.Line()});
}

}  // namespace
