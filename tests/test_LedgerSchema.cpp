#include "CoreFixture.h"
#include "LedgerSchema.h"

#include <gtest/gtest.h>

namespace {

using SchemaTest = LedgerTest;

TEST_F(SchemaTest, InsertsThatNameFewColumnsGetTheDefaultsTheRecordsRelyOn)
{
    // Currency counts in units of a ten-thousandth: 5000000 units read back as 500, and -1 unit as
    // -0.0001, the smallest step that must survive storage.
    ExecSQL(TStatementBatch{
        TStatement("insert into Account(AccountName, Remark, Fare) values (?, ?, ?)",
                   {QStringLiteral("现金"), QString(), Currency::FromUnits(5000000)}),
        TStatement("insert into Oper(OperName) values (?)", {QStringLiteral("顶梁柱")}),
        TStatement("insert into BookKeep(InOutType, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?)",
                   {std::int64_t{1}, QString(), QString(), QString(), Currency::FromUnits(-1), QString(),
                    QStringLiteral("现金"), QDate(2024, 5, 5)}),
        TStatement("insert into BookKeep(AccountName, InDate) values ('现金', '2024-05-06')"),
    });

    DbAccess->OpenQuery(TStatement("select AccountName, Fare, InFare, OutFare from Account"));
    // InFare and OutFare were not named in the insert, so what is read here comes from the column
    // defaults.
    EXPECT_EQ(DbAccess->Query->FieldByName("InFare").AsCurrency(), Currency());
    EXPECT_FALSE(DbAccess->Query->FieldByName("OutFare").IsNull());
    EXPECT_EQ(DbAccess->Query->FieldByName("Fare").AsString(), "500");

    DbAccess->OpenQuery(TStatement("select OperPass from Oper"));
    // OperPass has no default: an operator inserted by name alone has a null password, not an
    // empty one.
    EXPECT_TRUE(DbAccess->Query->Fields(0).IsNull());

    DbAccess->OpenQuery(TStatement("select ID, OperName, Fare, InDate from BookKeep order by ID"));
    ASSERT_EQ(DbAccess->Query->RecordCount(), 2);
    EXPECT_EQ(DbAccess->Query->Fields(0).AsInteger(), 1);
    // This row was given a default-constructed QString for OperName, which must still be stored as
    // a non-null value.
    EXPECT_FALSE(DbAccess->Query->Fields(1).IsNull());
    EXPECT_EQ(DbAccess->Query->Fields(2).AsString(), "-0.0001");
    EXPECT_EQ(DbAccess->Query->Fields(3).AsDateTime(), QDate(2024, 5, 5));
    DbAccess->Query->Next();
    // The second insert names no ID, and the rows are numbered from 1 in the order of insertion.
    EXPECT_EQ(DbAccess->Query->Fields(0).AsInteger(), 2);
}

TEST_F(SchemaTest, NamesAndTablesCompareWithoutLetterCase)
{
    ExecSQL(QStringLiteral("insert into Account(AccountName, Remark, Fare) values ('Card', '', 0)@#@"
                           "insert into bookkeep(AccountName, OperName, TypeName, InDate) values ('card', 'Mum', 'Food', '2024-01-01')"));
    // Table name, column name and value each differ in case from what was created or inserted.
    EXPECT_EQ(Count("select AccountName from ACCOUNT where accountname = 'CARD'"), 1);
    EXPECT_EQ(Count("select ID from BookKeep where OperName = 'mum' and TypeName = 'FOOD' and AccountName = 'Card'"), 1);
    // Titles and remarks keep their case.
    ExecSQL(QStringLiteral("insert into BookKeep(TitleName, InDate) values ('Lunch', '2024-01-01')"));
    // The stored title is Lunch, so a search for lunch must find no row.
    EXPECT_EQ(Count("select ID from BookKeep where TitleName = 'lunch'"), 0);
}

TEST_F(SchemaTest, DeletedIdsAreNotGivenAgain)
{
    ExecSQL(QStringLiteral("insert into BookKeep(InDate) values ('2024-01-01')@#@insert into BookKeep(InDate) values ('2024-01-02')"));
    // The highest ID is the one deleted: numbering by the largest ID left plus one would give 2
    // again, while the test expects 3.
    ExecSQL(QStringLiteral("delete from BookKeep where ID = 2"));
    ExecSQL(QStringLiteral("insert into BookKeep(InDate) values ('2024-01-03')"));
    DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
    EXPECT_EQ(DbAccess->Query->Fields(0).AsInteger(), 3);
}

TEST(LedgerTablesTest, EveryTableOfTheListIsMadeByTheSchema)
{
    TTestDir dir;
    MakeLedger(dir.File("l.dat"));
    EXPECT_NO_THROW(CheckDatabaseFile(dir.File("l.dat"), TestPassword, LedgerSchema()));
    EXPECT_EQ(LedgerTables().size(), 6);
}

TEST(LedgerTablesTest, TheSchemaHoldsTheTablesTheEntriesIndexesAndNothingElse)
{
    QStringList objects;
    for (const TSchemaObject& object : LedgerSchema()) {
        objects << object.Type + ' ' + object.Name + ' ' + object.Table;
        EXPECT_TRUE(object.Sql.startsWith(QStringLiteral("CREATE ") + object.Type.toUpper())) << object.Sql.toStdString();
    }
    QStringList tables;
    for (const QString& table : LedgerTables())
        tables << "table " + table + ' ' + table;
    tables << "table sqlite_sequence sqlite_sequence";
    tables.sort();
    const QStringList indexes = {"index BookKeepByAccount BookKeep", "index BookKeepByDate BookKeep",
                                 "index BookKeepByOper BookKeep", "index BookKeepByType BookKeep"};
    EXPECT_EQ(objects, tables + indexes);
}

}  // namespace
