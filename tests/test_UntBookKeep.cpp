/*
 * Checks that entries and the balances of their accounts stay in step, and that the entry list
 * applies its filter. The tests set the fields of the shared BookKeepObj, call Add, Update or
 * Delete, and compare AccountRow, which gives balance, income total and expense total. An entry's
 * kind is 0 for income and 1 for expense. Update has to be given the old kind, account and amount,
 * so the tests take them from a Load before they change the fields. The list tests go through
 * ShowInGrid and read the rows from the shared GridQuery.
 */
#include "RecordsFixture.h"
#include "UException.h"
#include "VornDBGrid.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Row = std::array<QString, 3>;
using BookKeepTest = RecordsTest;

TEST_F(BookKeepTest, EntriesMoveTheirAccountAndTheDeleteTakesItBack)
{
    // 500 + 100 = 600, then 600 - 30 = 570. Deleting the income takes its 100 from the balance and
    // from the income total, which gives 470 and 0, and leaves the expense total alone.
    AddAccount(QStringLiteral("现金"), "500");
    const QString income = AddEntry(0, QStringLiteral("现金"), "100");
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (Row{"600", "100", "0"}));
    AddEntry(1, QStringLiteral("现金"), "30");
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (Row{"570", "100", "30"}));
    BookKeepObj->Delete(income);
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (Row{"470", "0", "30"}));
    // The fields hold the deleted entry.
    EXPECT_EQ(BookKeepObj->ID, income);
    EXPECT_EQ(BookKeepObj->Fare, Amount("100"));

    // The smallest amount a Currency holds, with a negative sign: an income below zero lowers the
    // balance, 470 - 0.0001 = 469.9999, and is still counted as income.
    AddEntry(0, QStringLiteral("现金"), "-0.0001");
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (Row{"469.9999", "-0.0001", "30"}));
}

// One change of an entry: the kind, account and amount it is added with, the ones it is updated
// to, and what must come of it. Accounts A and B both start at 1000.
struct UpdateCase {
    const char* Name;
    std::int32_t OldKind;
    const char* OldAccount;
    const char* Old;
    std::int32_t NewKind;
    const char* NewAccount;
    const char* New;
    // Expected balance, income total and expense total of each account after the update.
    Row A;
    Row B;
    // The number of statements in the batch of the update: 1 when no balance moves, 2 when the
    // account name stays the same, 3 when the old and new names differ.
    int Statements;
};

TEST_F(BookKeepTest, UpdateCorrectsTheOldAndTheNewAccountInEveryCase)
{
    // From an income of 100 to an expense of 40 in one account: 1100 - 100 - 40 = 960, with the
    // income total back at 0. Moved to B instead, A returns to 1000 and B falls to 960. For "A"
    // against "a" the names count as different, hence 3 statements, but both corrections land on
    // the same row: 1100 - 100 + 80 = 1080.
    const std::vector<UpdateCase> cases = {
        {"same account, kind and amount", 0, "A", "100", 0, "A", "100", {"1100", "100", "0"}, {"1000", "0", "0"}, 1},
        {"income to income", 0, "A", "100", 0, "A", "80", {"1080", "80", "0"}, {"1000", "0", "0"}, 2},
        {"expense to expense", 1, "A", "30", 1, "A", "50", {"950", "0", "50"}, {"1000", "0", "0"}, 2},
        {"income to expense", 0, "A", "100", 1, "A", "40", {"960", "0", "40"}, {"1000", "0", "0"}, 2},
        {"expense to income", 1, "A", "30", 0, "A", "20", {"1020", "20", "0"}, {"1000", "0", "0"}, 2},
        {"other account, income", 0, "A", "100", 0, "B", "70", {"1000", "0", "0"}, {"1070", "70", "0"}, 3},
        {"other account, expense", 1, "A", "30", 1, "B", "50", {"1000", "0", "0"}, {"950", "0", "50"}, 3},
        {"other account, income to expense", 0, "A", "100", 1, "B", "40", {"1000", "0", "0"}, {"960", "0", "40"}, 3},
        {"other account, expense to income", 1, "A", "30", 0, "B", "30", {"1000", "0", "0"}, {"1030", "30", "0"}, 3},
        {"names differing in case take the other path", 0, "A", "100", 0, "a", "80", {"1080", "80", "0"},
         {"1000", "0", "0"}, 3},
        {"same amount, other account", 1, "B", "0.0001", 1, "A", "0.0001", {"999.9999", "0", "0.0001"},
         {"1000", "0", "0"}, 3},
    };
    for (const UpdateCase& test : cases) {
        // Each case starts from empty tables, so the balances of one case do not run on into the
        // next.
        ExecSQL(QStringLiteral("delete from Account@#@delete from BookKeep"));
        AddAccount("A", "1000");
        AddAccount("B", "1000");
        const QString id = AddEntry(test.OldKind, test.OldAccount, test.Old, QStringLiteral("旧标题"));

        // The old values are copied before the fields are overwritten. Update needs them to take
        // the old amount back, and the object holds just the new ones by then.
        BookKeepObj->Load(id);
        const std::int32_t oldKind = BookKeepObj->InOutType;
        const QString oldAccount = BookKeepObj->AccountName;
        const Currency oldFare = BookKeepObj->Fare;
        BookKeepObj->InOutType = test.NewKind;
        BookKeepObj->AccountName = test.NewAccount;
        BookKeepObj->Fare = Amount(test.New);
        BookKeepObj->TitleName = QStringLiteral("新标题");
        BookKeepObj->Update(oldKind, oldAccount, oldFare);

        EXPECT_EQ(AccountRow("A"), test.A) << test.Name;
        EXPECT_EQ(AccountRow("B"), test.B) << test.Name;
        // The batch in SQL is split at the separator that joins its statements.
        EXPECT_EQ(SplitString(BookKeepObj->SQL, "@#@").size(), test.Statements) << test.Name;
        BookKeepObj->Load(id);
        EXPECT_EQ(BookKeepObj->TitleName, QStringLiteral("新标题")) << test.Name;
        EXPECT_EQ(BookKeepObj->Fare, Amount(test.New)) << test.Name;
    }
}

TEST_F(BookKeepTest, LoadOfAMissingNumberGivesNothingAndItsDeleteRaisesChangingNothing)
{
    AddAccount(QStringLiteral("现金"), "10");
    AddEntry(0, QStringLiteral("现金"), "5", QStringLiteral("有"));
    // A number without a row is kept as the ID, while the other fields are reset to empty values
    // and not left from the entry before. The date becomes 30 December 1899, day zero of the
    // TDateTime count.
    BookKeepObj->Load("999");
    EXPECT_EQ(BookKeepObj->ID, "999");
    EXPECT_EQ(BookKeepObj->InOutType, 0);
    EXPECT_EQ(BookKeepObj->AccountName, "");
    EXPECT_EQ(BookKeepObj->TitleName, "");
    EXPECT_EQ(BookKeepObj->Fare, Currency());
    EXPECT_EQ(BookKeepObj->InDate, QDate(1899, 12, 30));

    // The delete must notice that the row is gone before it corrects an account: the balance stays
    // 10 + 5 = 15.
    EXPECT_EQ(RaisedMessage([] { BookKeepObj->Delete("999"); }), QStringLiteral("该记录已经不存在！"));
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (Row{"15", "5", "0"}));
    EXPECT_EQ(Count("select * from BookKeep"), 1);
}

TEST_F(BookKeepTest, AFailingBatchOrAnAmountOutOfRangeWritesNothing)
{
    // Currency counts ten-thousandths in 64 bits, so its largest amount is 922337203685477.5807.
    // The balance here is 899999999999999 after the expense; adding 100000000000000 passes that
    // limit, though each amount alone fits.
    AddAccount(QStringLiteral("现金"), "900000000000000");
    const QString id = AddEntry(1, QStringLiteral("现金"), "1");
    const Row before = AccountRow(QStringLiteral("现金"));

    // The balance would leave the currency range.
    BookKeepObj->InOutType = 0;
    BookKeepObj->Fare = Amount("100000000000000");
    try {
        BookKeepObj->Add();
        ADD_FAILURE() << "an out-of-range balance was written";
    } catch (const EDBException& error) {
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库操作失败！"));
    }
    // The difference itself leaves the range.
    BookKeepObj->Load(id);
    // With -2 as the old amount the difference leaves 64 bits whichever way it is taken: INT64_MAX
    // + 2 is too large, and -2 - INT64_MAX is one below INT64_MIN. With -1 the second form would
    // still fit. The error is then EOverflow and not a database error.
    BookKeepObj->Fare = Currency::FromUnits(INT64_MAX);
    EXPECT_THROW(BookKeepObj->Update(1, QStringLiteral("现金"), Currency::FromUnits(-2)), EOverflow);

    // The delete writes to both tables. When the correction of the account fails, the entry has to
    // come back too, hence the unchanged row and the count of 1.
    FailWritesTo("Account");
    BookKeepObj->Load(id);
    EXPECT_THROW(BookKeepObj->Delete(id), EDBException);
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), before);
    EXPECT_EQ(Count("select * from BookKeep"), 1);
}

// Entries spread over days, operators, kinds, categories and titles.
class EntryListTest : public RecordsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since adding the account and the entries needs the open
        // ledger.
        RecordsTest::SetUp();
        AddAccount("A", "0");
        // The days lie on the edges of March: the 1st and the 31st are inside, 29 February and 1
        // April just outside. Only one title holds a blank and a percent sign, and one entry has
        // no operator.
        Entry(0, QStringLiteral("工资"), QStringLiteral("三月工资"), QStringLiteral("顶梁柱"), QDate(2024, 3, 1));
        Entry(1, QStringLiteral("食品"), QStringLiteral("午餐 50%"), QStringLiteral("半边天"), QDate(2024, 3, 15));
        Entry(1, QStringLiteral("食品"), QStringLiteral("晚餐_外卖"), QString(), QDate(2024, 3, 31));
        Entry(0, QStringLiteral("奖金"), QStringLiteral("Bonus"), QStringLiteral("顶梁柱"), QDate(2024, 4, 1));
        Entry(1, QStringLiteral("交通"), QStringLiteral("bus"), QStringLiteral("半边天"), QDate(2024, 2, 29));
    }

    void Entry(std::int32_t kind, const QString& type, const QString& title, const QString& oper, QDate day)
    {
        // BookKeepObj is shared and keeps its values between calls, so the remark is cleared too
        // instead of being carried over.
        BookKeepObj->InOutType = kind;
        BookKeepObj->TypeName = type;
        BookKeepObj->TitleName = title;
        BookKeepObj->OperName = oper;
        BookKeepObj->AccountName = "A";
        BookKeepObj->Fare = Amount("1");
        BookKeepObj->Remark = QString();
        BookKeepObj->InDate = day;
        BookKeepObj->Add();
    }

    // Runs the filter as the list does and returns the titles, column 5, sorted. Callers must sort
    // what they expect in the same way, as the order of the list is not compared.
    QStringList Titles(const TBookKeepFilter& filter)
    {
        BookKeepObj->ShowInGrid(&Grid, filter);
        QStringList titles;
        TADODataSet& list = *DbAccess->GridQuery;
        for (list.First(); !list.Eof(); list.Next())
            titles << list.Fields(5).AsString();
        titles.sort();
        return titles;
    }

    TVornDBGrid Grid;
};

TEST_F(EntryListTest, TheListHasNineTitledColumnsAndTheKindText)
{
    TBookKeepFilter march;
    march.BeginDate = QDate(2024, 3, 1);
    march.EndDate = QDate(2024, 3, 31);
    // Choosing income leaves the single entry of 1 March, whose kind 0 must appear as text.
    march.InTypeSelected = true;
    BookKeepObj->ShowInGrid(&Grid, march);
    QStringList titles;
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        titles << Grid.ColumnTitle(i);
    EXPECT_EQ(titles, (QStringList{"编号", "收入支出", "类型", "金额", "对应账户", "标题", "备注", "记账人", "时间"}));
    const TADODataSet& list = *DbAccess->GridQuery;
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.Fields(1).AsString(), QStringLiteral("收入"));
    EXPECT_EQ(list.Fields(3).AsCurrency(), Amount("1"));
    EXPECT_EQ(list.Fields(8).AsString(), "2024-03-01");
    // The number column keeps its integer type, and is not turned into text by the query.
    EXPECT_EQ(list.Fields(0).DataType(), TFieldType::Integer);
}

// March, with the changes that `set` makes.
TBookKeepFilter March(const std::function<void(TBookKeepFilter&)>& set = {})
{
    TBookKeepFilter filter;
    filter.BeginDate = QDate(2024, 3, 1);
    filter.EndDate = QDate(2024, 3, 31);
    // Calling an empty std::function would throw, so plain March() skips the change.
    if (set)
        set(filter);
    return filter;
}

TEST_F(EntryListTest, EveryConditionOfTheFilterApplies)
{
    struct FilterCase {
        const char* Name;
        TBookKeepFilter Filter;
        QStringList Titles;
    };
    using F = TBookKeepFilter;
    // Every title from March, the result when a condition excludes nothing.
    const QStringList march = {"三月工资", "午餐 50%", "晚餐_外卖"};
    // Conditions are joined with "and", so choosing income and expense together finds nothing.
    // Pattern characters in the title text keep their meaning: "%" finds all three March titles
    // although one contains it, and "午_ 5" finds "午餐 50%" because "_" stands for one character. A
    // quote is plain text that matches no title.
    const std::vector<FilterCase> cases = {
        {"whole days, both ends", March(), march},
        {"one day", March([](F& f) { f.BeginDate = f.EndDate = QDate(2024, 2, 29); }), {"bus"}},
        {"begin after end", March([](F& f) { std::swap(f.BeginDate, f.EndDate); }), {}},
        {"operator", March([](F& f) { f.OperName = QStringLiteral("顶梁柱"); }), {"三月工资"}},
        {"all income", March([](F& f) { f.InTypeSelected = true; }), {"三月工资"}},
        {"one income category", March([](F& f) { f.InTypeSelected = true; f.InTypeName = QStringLiteral("工资"); }),
         {"三月工资"}},
        {"all expense", March([](F& f) { f.OutTypeSelected = true; }), {"午餐 50%", "晚餐_外卖"}},
        {"one expense category", March([](F& f) { f.OutTypeSelected = true; f.OutTypeName = QStringLiteral("交通"); }),
         {}},
        {"income and expense", March([](F& f) { f.InTypeSelected = f.OutTypeSelected = true; }), {}},
        {"title words", March([](F& f) { f.TitleText = QStringLiteral("餐"); }), {"午餐 50%", "晚餐_外卖"}},
        {"a blank", March([](F& f) { f.TitleText = " "; }), {"午餐 50%"}},
        {"the user's %", March([](F& f) { f.TitleText = "%"; }), march},
        {"the user's _", March([](F& f) { f.TitleText = QStringLiteral("午_ 5"); }), {"午餐 50%"}},
        {"50%", March([](F& f) { f.TitleText = "50%"; }), {"午餐 50%"}},
        {"letter case", March([](F& f) { f.BeginDate = QDate(2024, 4, 1); f.EndDate = QDate(2024, 4, 30); f.TitleText = "BONUS"; }),
         {"Bonus"}},
        {"a quote", March([](F& f) { f.TitleText = "'"; }), {}},
    };
    for (const FilterCase& test : cases) {
        QStringList expected = test.Titles;
        expected.sort();
        EXPECT_EQ(Titles(test.Filter), expected) << test.Name;
    }
}

}  // namespace

namespace {

// The engine refuses a pattern past 50,000 bytes: the query error says so.
TEST_F(EntryListTest, ATitleFilterTooLongForTheEngineIsAQueryError)
{
    try {
        // Each of the 20000 characters takes three bytes in UTF-8, so the pattern is over 60000
        // bytes long.
        Titles(March([](TBookKeepFilter& f) { f.TitleText = QString(20000, QChar(0x8D26)); }));
        ADD_FAILURE() << "the over-long pattern ran";
    } catch (const EDBException& error) {
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库查询错误，请检查！"));
        EXPECT_TRUE(error.Message().contains("LIKE"));
    }
}

}  // namespace
