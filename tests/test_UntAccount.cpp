/*
 * Checks the account records through the shared AccountObj: adding, renaming, deleting, listing
 * and finding them by name. Each test fills the fields of AccountObj and calls its methods, then
 * reads the tables back with counts, loads or AccountRow. Entries added with AddEntry give an
 * account its totals and make it one that may not be deleted. Names are compared without regard to
 * letter case, so many tests reach one account under two spellings.
 */
#include "NamePairs.h"
#include "RecordsFixture.h"
#include "VornDBGrid.h"

#include <gtest/gtest.h>

namespace {

using AccountTest = RecordsTest;
using Row = std::array<QString, 3>;

const QString NameTaken = QStringLiteral("该账户已经存在！");
const QString NameInUse = QStringLiteral("该账户已经使用，不能删除！");
// What RaisedMessage returns when the call raises nothing, so that success and refusal can be
// compared in one expression.
const QString NothingRaised = QStringLiteral("<nothing raised>");

// The rows of `table` whose AccountName is `name`, letter case included.
int ExactlyNamed(const char* table, const QString& name)
{
    // The explicit binary collation overrides the case-blind comparison of names, so a row left
    // under another spelling is not counted. The table name is put into the text because SQL
    // cannot bind an identifier; the name itself is bound.
    return CountRecords(
        TStatement(QStringLiteral("select * from %1 where AccountName = ? collate binary").arg(QLatin1String(table)),
                   {name}));
}

TEST_F(AccountTest, ANewAccountListsItsOpeningBalanceAndNoTotals)
{
    AddAccount(QStringLiteral("现金"), "500.5");
    TVornDBGrid grid;
    AccountObj->ShowInGrid(&grid);
    QStringList titles;
    for (int i = 0; i < grid.ColumnCount(); ++i)
        titles << grid.ColumnTitle(i);
    EXPECT_EQ(titles, (QStringList{"账户名称", "账户余额", "收入", "支出", "备注"}));
    const TADODataSet& list = *DbAccess->GridQuery;
    ASSERT_EQ(list.RecordCount(), 1);
    // Without entries the balance is the opening amount and both totals are 0, not blank.
    EXPECT_EQ(list.Fields(1).AsString(), "500.5");
    EXPECT_EQ(list.Fields(2).AsString(), "0");
    EXPECT_EQ(list.Fields(3).AsString(), "0");
}

TEST_F(AccountTest, NamesAreTakenWithoutRegardToLetterCase)
{
    AddAccount("Card", "0");
    AccountObj->AccountName = "CARD";
    EXPECT_EQ(RaisedMessage([] { AccountObj->Add(); }), QStringLiteral("该账户已经存在！"));
    EXPECT_EQ(Count("select * from Account"), 1);
    EXPECT_TRUE(AccountObj->Exists("card"));
}

TEST_F(AccountTest, NamesThatDifferOnlyInLetterCaseAreOneNameInEveryScript)
{
    for (const TNamePair& pair : NamePairs) {
        SCOPED_TRACE(pair.Trace());
        // Each pair starts from empty tables; the separator makes the two deletes one batch.
        ExecSQL(QStringLiteral("delete from Account@#@delete from BookKeep"));
        AddAccount(pair.First, "100");
        EXPECT_EQ(AccountObj->Exists(pair.Second), pair.Same);
        EXPECT_EQ(RaisedMessage([this, &pair] { AddAccount(pair.Second, "1"); }), pair.Same ? NameTaken : NothingRaised);
        EXPECT_EQ(Count("select * from Account"), pair.Same ? 1 : 2);
        // Kind 1 is an expense: the balance goes from 100 to 70, and the first account now has an
        // entry that blocks its deletion.
        AddEntry(1, pair.First, "30");

        // Another case of its own name is no other account's name.
        AccountObj->AccountName = pair.Second;
        AccountObj->Remark = QString();
        // For one name in two spellings this update merely respells the account. For two different
        // names the second account exists by now, so its name is refused.
        EXPECT_EQ(RaisedMessage([&pair] { AccountObj->Update(pair.First); }), pair.Same ? NothingRaised : NameTaken);
        // Two different names: the second account has no entry and goes, which leaves one account
        // for the rename below. One name: both spellings reach the account with the entry, so both
        // deletes are refused.
        EXPECT_EQ(RaisedMessage([&pair] { AccountObj->Delete(pair.Second); }), pair.Same ? NameInUse : NothingRaised);
        EXPECT_EQ(RaisedMessage([&pair] { AccountObj->Delete(pair.First); }), NameInUse);

        // A rename under another case of the stored name reaches its row and its entries.
        AccountObj->AccountName = "Renamed";
        // When the pair is two different names, the upper-case form of the first serves as the
        // other spelling of the stored name.
        AccountObj->Update(pair.Same ? pair.First : pair.First.toUpper());
        EXPECT_EQ(Count("select * from Account"), 1);
        EXPECT_EQ(ExactlyNamed("Account", "Renamed"), 1);
        EXPECT_EQ(ExactlyNamed("BookKeep", "Renamed"), 1);
        // Balance, income and expense: 100 - 30 = 70, with the totals found under the new name
        // because the entry was renamed too.
        EXPECT_EQ(AccountRow("Renamed"), (Row{"70", "0", "30"}));
    }
}

TEST_F(AccountTest, UpdateRenamesTheAccountAndItsEntriesOnly)
{
    AddAccount("Card", "100");
    AddAccount(QStringLiteral("现金"), "0");
    AddEntry(1, "Card", "30");

    // Saving an account under its own name, in the same or another letter case, must not be taken
    // for a clash with itself.
    for (const char* name : {"Card", "card"}) {
        AccountObj->AccountName = name;
        AccountObj->Remark = QStringLiteral("备注\r\n第二行");
        EXPECT_NO_THROW(AccountObj->Update("Card")) << name;
    }
    AccountObj->AccountName = QStringLiteral("现金");
    EXPECT_EQ(RaisedMessage([] { AccountObj->Update("card"); }), QStringLiteral("该账户已经存在！"));

    AccountObj->AccountName = QStringLiteral("信用卡");
    AccountObj->Update("card");
    // The balance and totals of the renamed account still include the expense: 100 - 30 = 70.
    EXPECT_EQ(AccountRow(QStringLiteral("信用卡")), (Row{"70", "0", "30"}));
    EXPECT_EQ(AccountObj->Remark, QStringLiteral("备注\r\n第二行"));
    EXPECT_EQ(Count("select * from BookKeep where AccountName = '信用卡'"), 1);
    EXPECT_EQ(RaisedMessage([] { AccountObj->Delete(QStringLiteral("信用卡")); }), QStringLiteral("该账户已经使用，不能删除！"));

    // This account has no entries, so unlike the other one it can be deleted.
    AccountObj->Delete(QStringLiteral("现金"));
    EXPECT_FALSE(AccountObj->Exists(QStringLiteral("现金")));
}

TEST_F(AccountTest, ARenameWhoseSecondStatementFailsChangesNeither)
{
    AddAccount("A", "0");
    AddEntry(0, "A", "1");
    // The update writes to both tables in one batch. With writes to BookKeep failing, the new name
    // already given to the account must be rolled back, or its entry would be left under a name
    // that has no account.
    FailWritesTo("BookKeep");
    AccountObj->AccountName = "B";
    AccountObj->Remark = "x";
    EXPECT_THROW(AccountObj->Update("A"), EDBException);
    EXPECT_TRUE(AccountObj->Exists("A"));
    EXPECT_FALSE(AccountObj->Exists("B"));
}

TEST_F(AccountTest, AwkwardNamesAreStoredAndFoundExactly)
{
    // Blanks that must not be trimmed, quotes, pattern characters, SQL text, a character outside
    // the 16-bit range, a tab, and 65536 characters of three UTF-8 bytes each, 196608 bytes in
    // all.
    const std::vector<QString> names = {
        QStringLiteral("  "),
        QStringLiteral("O'Brien \"家\""),
        QStringLiteral("100%_"),
        QStringLiteral("x'); drop table Account; --"),
        QStringLiteral("零钱😀"),
        QStringLiteral("tab\there"),
        QString(65536, QChar(0x94B1)),
    };
    for (const QString& name : names)
        AddAccount(name, "1");
    QStringList listed;
    AccountObj->FillNames(listed);
    // The names come back unchanged and in the order they were added.
    EXPECT_EQ(listed, QStringList(names.begin(), names.end()));
    for (const QString& name : names) {
        AccountObj->Load(name);
        EXPECT_EQ(AccountObj->AccountName, name);
    }
    // Pattern characters in a name are no pattern.
    EXPECT_FALSE(AccountObj->Exists("100%"));
}

TEST_F(AccountTest, FillNamesListsEachNameOnce)
{
    // The list is replaced, not appended to: the old item goes even when there are no accounts,
    // and a second call does not double the names.
    QStringList names = {"stale"};
    AccountObj->FillNames(names);
    EXPECT_TRUE(names.isEmpty());
    AddAccount("A", "0");
    AccountObj->FillNames(names);
    AccountObj->FillNames(names);
    EXPECT_EQ(names, QStringList{"A"});
}

}  // namespace
