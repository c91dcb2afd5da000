/*
 * Checks the data set and its connection against keyed database files made in temporary folders.
 * The fixture's tests insert rows through the connection, open a select on that same connection
 * and compare what the data set gives with values kept in memory. A walk goes First, Eof, Next and
 * ends standing on the last record, so a test has to call First or set a position before it reads
 * from the top again. Expected sort orders are either written out by hand or computed with a
 * stable sort over the texts' UTF-8 bytes. Observers are locals that die before the fixture's data
 * set, so tests that add them also take them off.
 */
#include "ADOConnection.h"
#include "ADODataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "RowPipe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A keyed file with one table of each kind of column.
class DataSetTest : public ::testing::Test {
protected:
    // Runs before each test, so each one starts with an empty table T in a file of its own. The
    // data set is given its connection but no statement; a test opens it after inserting its rows.
    void SetUp() override
    {
        CreateDatabaseFile(Dir.File("t.dat"), TestPassword,
                           {TStatement("create table T (Id integer, Name text, Amount currency, Day date)")});
        Connection.SetConnectionParams(Dir.File("t.dat"), TestPassword);
        Connection.Open();
        DataSet.SetConnection(&Connection);
    }

    // Values are bound in the order of T's columns. TNull in place of a value stores NULL, and a
    // text may be passed for the day to store something that is no plain date.
    void Insert(std::int64_t id, TParamValue name, TParamValue amount, TParamValue day)
    {
        Connection.Execute(TStatement("insert into T values (?, ?, ?, ?)", {id, name, amount, day}));
    }

    // Closes first, so a test may call it again for a second result. `order` is pasted onto the
    // end of the statement and may hold a where clause as well. Name is given the alias 名称, so
    // lookups and sorts by that name show that the result's column names count, not the table's.
    void OpenAll(const char* order = "")
    {
        DataSet.Close();
        DataSet.SetStatement(TStatement(QStringLiteral("select Id, Name as 名称, Amount, Day from T ") + order));
        DataSet.Open();
    }

    // Walks the whole result in its current order and leaves the data set on the last record with
    // Eof true. A position that a test had set before the call is lost.
    std::vector<QString> Column(int field)
    {
        std::vector<QString> texts;
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
            texts.push_back(DataSet.Fields(field).AsString());
        return texts;
    }

    // Members are destroyed in reverse order: the data set goes before the connection it points
    // to, and the connection before the folder that holds its file. Keep this order when adding
    // members.
    TTestDir Dir;
    TADOConnection Connection;
    TADODataSet DataSet;
};

// Keeps the events in the order they arrive, so a test can check both their number and their kind.
struct EventLog : TDataSetObserver {
    std::vector<TDataEvent> Events;
    void DataSetEvent(TDataEvent event) override { Events.push_back(event); }
    void DataSetDestroyed() override {}
};

TEST_F(DataSetTest, FieldsAreTypedByTheirDeclaredTypeAndReadByPositionAndName)
{
    Insert(7, QStringLiteral("现金"), Currency::FromUnits(5701234), QDate(2024, 1, 31));
    Insert(8, TNull{}, TNull{}, TNull{});
    OpenAll("order by Id");

    ASSERT_EQ(DataSet.RecordCount(), 2);
    ASSERT_EQ(DataSet.FieldCount(), 4);
    EXPECT_EQ(DataSet.Fields(0).DataType(), TFieldType::Integer);
    EXPECT_EQ(DataSet.Fields(1).DataType(), TFieldType::Text);
    EXPECT_EQ(DataSet.Fields(2).DataType(), TFieldType::Currency);
    EXPECT_EQ(DataSet.Fields(3).DataType(), TFieldType::Date);
    EXPECT_EQ(DataSet.Fields(1).FieldName(), QStringLiteral("名称"));

    EXPECT_EQ(DataSet.RecNo(), 1);
    // The column is called Id; the lookup by "id" shows that letter case is ignored.
    EXPECT_EQ(DataSet.FieldByName("id").AsInteger(), 7);
    EXPECT_EQ(DataSet.FieldByName(QStringLiteral("名称")).AsString(), QStringLiteral("现金"));
    EXPECT_EQ(DataSet.Fields(2).AsCurrency(), Currency::FromUnits(5701234));
    // A currency counts ten-thousandths: 5701234 units are 570.1234, and the text shows all four
    // decimals.
    EXPECT_EQ(DataSet.Fields(2).AsString(), "570.1234");
    EXPECT_EQ(DataSet.Fields(3).AsDateTime(), QDate(2024, 1, 31));
    EXPECT_EQ(DataSet.Fields(3).AsString(), "2024-01-31");

    EXPECT_TRUE(DataSet.Fields(1).TextIs("现金"));
    // TextIs compares the whole text, so the first character of 现金 alone does not match.
    EXPECT_FALSE(DataSet.Fields(1).TextIs("现"));
    EXPECT_TRUE(DataSet.Fields(3).TextIs("2024-01-31"));
    EXPECT_TRUE(DataSet.Fields(2).TextIs("570.1234"));

    DataSet.Next();
    EXPECT_TRUE(DataSet.Fields(1).TextIs(""));
    for (int field = 1; field < 4; ++field) {
        EXPECT_TRUE(DataSet.Fields(field).IsNull());
        EXPECT_EQ(DataSet.Fields(field).AsString(), "");
    }
    // NULL reads as a usable default in the typed getters: zero for an amount, 1899-12-30 for a
    // day, which is day zero of OLE dates. IsNull is what tells such a value from a stored one.
    EXPECT_EQ(DataSet.Fields(2).AsCurrency(), Currency());
    EXPECT_EQ(DataSet.Fields(3).AsDateTime(), QDate(1899, 12, 30));
    EXPECT_THROW(DataSet.FieldByName("Missing"), EDatabaseError);
}

TEST_F(DataSetTest, EmptyTextIsNotNullAndRepeatedTextsReadBackExactly)
{
    // One transaction holds all 5001 inserts, which saves a commit for each row.
    Connection.BeginTrans();
    Insert(1, QString(""), Currency(), QDate(2024, 1, 1));
    // Odd i store one shared text and even i a text of their own, so a repeated text is always
    // parted from its next copy by a different one. Row i + 2 holds the text for i, since Id 1 is
    // taken by the row above.
    for (int i = 0; i < 5000; ++i)
        Insert(i + 2, i % 2 ? QStringLiteral("同一个") : QStringLiteral("标题%1").arg(i), Currency(), QDate(2024, 1, 1));
    Connection.CommitTrans();
    OpenAll("order by Id");

    EXPECT_FALSE(DataSet.Fields(1).IsNull());
    EXPECT_EQ(DataSet.Fields(1).AsString(), "");
    int position = 0;
    for (DataSet.Next(); !DataSet.Eof(); DataSet.Next(), ++position) {
        const QString expected = position % 2 ? QStringLiteral("同一个") : QStringLiteral("标题%1").arg(position);
        ASSERT_EQ(DataSet.Fields(1).AsString(), expected) << position;
    }
    // Without this count a walk that stopped early would pass, because the loop checks just the
    // rows it reaches.
    EXPECT_EQ(position, 5000);
}

TEST_F(DataSetTest, NeighbouringTextsThatDifferInOneByteReadBackApart)
{
    // Each text of every length that the store compares its own way, then
    // the same with one byte changed (the first, a middle or the last one),
    // then the text again.
    std::vector<QString> names = {"", "", QStringLiteral("现金"), QStringLiteral("现钱"), QStringLiteral("现金")};
    for (const QString text : {"abc", "abcde", "abcdefghi", "abcdefghijklmnopq"}) {
        // For "abc" the positions are 0, 1 and 2, which gives Xbc, aXc and abX. The lengths are 3,
        // 5, 9 and 17, and the unchanged text stands on both sides of the changed one, so a
        // comparison that skips a byte shows up in either direction.
        for (const qsizetype at : {qsizetype{0}, text.size() / 2, text.size() - 1}) {
            QString changed = text;
            changed[at] = u'X';
            names.insert(names.end(), {text, changed, text});
        }
    }
    Connection.BeginTrans();
    for (std::size_t i = 0; i < names.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), names[i], Currency(), QDate(2024, 1, 1));
    // The last two rows follow the names: first a NULL, then an empty text. Both read as the same
    // string, so the column comparison below cannot tell them apart and the IsNull checks at the
    // end do it.
    Insert(static_cast<std::int64_t>(names.size() + 1), TNull{}, Currency(), QDate(2024, 1, 1));
    Insert(static_cast<std::int64_t>(names.size() + 2), QString(""), Currency(), QDate(2024, 1, 1));
    Connection.CommitTrans();
    OpenAll("order by Id");

    std::vector<QString> expected = names;
    expected.insert(expected.end(), {"", ""});
    EXPECT_EQ(Column(1), expected);
    // RecNo counts from 1, so names.size() is the last row before the NULL; the two Next calls
    // then step onto the NULL and the row after it.
    DataSet.SetRecNo(static_cast<int>(names.size()));
    EXPECT_FALSE(DataSet.Fields(1).IsNull());
    DataSet.Next();
    EXPECT_TRUE(DataSet.Fields(1).IsNull());
    DataSet.Next();
    EXPECT_FALSE(DataSet.Fields(1).IsNull());
}

TEST_F(DataSetTest, TextsOfSeveralColumnsReadBackAsStored)
{
    // Columns of few texts and of many, side by side, as an entry list has them.
    Connection.Execute(TStatement("create table U (Id integer, Kind text, Account text, Title text, Remark text)"));
    const std::vector<QString> kinds = {QStringLiteral("收入"), QStringLiteral("支出")};
    const std::vector<QString> accounts = {QStringLiteral("现金"), "Card", QStringLiteral("招商银行信用卡"), ""};
    std::vector<std::vector<QString>> rows;
    // A fixed seed makes the same rows on each run, so a failure can be repeated.
    std::uint32_t pick = 7;
    const auto next = [&pick](std::size_t count) {
        pick = pick * 1103515245u + 12345u;
        // Takes the upper half of the number, because the low bits of such a generator repeat
        // after short cycles. The result lies in 0..count - 1, so count must not be zero.
        return (pick >> 16) % count;
    };
    Connection.BeginTrans();
    for (int i = 0; i < 6000; ++i) {
        const QString title = next(3) == 0 ? QStringLiteral("午餐") : QStringLiteral("午餐%1").arg(i);
        const QString remark = next(2) == 0 ? QString("") : QStringLiteral("备注 %1").arg(next(50));
        // A braced list is evaluated from left to right, so the kind is drawn before the account
        // and the sequence stays the same with any compiler. The row kept here is both what is
        // inserted and what is expected later.
        rows.push_back({kinds[next(kinds.size())], accounts[next(accounts.size())], title, remark});
        Connection.Execute(TStatement("insert into U values (?, ?, ?, ?, ?)",
                                      {std::int64_t{i}, rows.back()[0], rows.back()[1], rows.back()[2], rows.back()[3]}));
    }
    Connection.CommitTrans();
    DataSet.SetStatement(TStatement("select Kind, Account, Title, Remark from U order by Id"));
    DataSet.Open();

    std::size_t row = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next(), ++row) {
        for (int field = 0; field < 4; ++field)
            ASSERT_EQ(DataSet.Fields(field).AsString(), rows[row][static_cast<std::size_t>(field)]) << row << ' ' << field;
    }
    EXPECT_EQ(row, rows.size());
}

TEST_F(DataSetTest, MostlyDistinctTextsWithRepeatsReadBackAndSortStably)
{
    // Far more distinct texts than the store looks up, each now and then
    // repeated by the next row.
    std::vector<QString> names;
    for (int i = 0; i < 9000; ++i) {
        // 7919 and 9000 share no factor, so the 9000 values of i give 9000 different numbers in a
        // scattered order: 0, 7919, 6838 and so on. Every fifth is then stored twice in a row,
        // which makes 10800 rows.
        names.push_back(QStringLiteral("标题%1").arg(i * 7919 % 9000));
        if (i % 5 == 0)
            names.push_back(names.back());
    }
    Connection.BeginTrans();
    for (std::size_t i = 0; i < names.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), names[i], Currency(), QDate(2024, 1, 1));
    Connection.CommitTrans();
    OpenAll("order by Id");
    ASSERT_EQ(Column(1), names);

    DataSet.SetSort(QStringLiteral("名称"));
    std::vector<std::pair<QByteArray, std::int64_t>> sorted;
    for (std::size_t i = 0; i < names.size(); ++i)
        sorted.emplace_back(names[i].toUtf8(), static_cast<std::int64_t>(i + 1));
    // Compares the bytes alone and leaves the Id out, so the two rows of a repeated text must keep
    // their inserted order. By bytes 标题10 comes before 标题2.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t position = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next(), ++position)
        ASSERT_EQ(DataSet.Fields(0).AsInteger(), sorted[position].second) << position;
}

// The order of the cases matters. Days stand next to equal days, to days that differ in one part,
// to NULL and to texts that are no day, so a reading carried over from the row before would give a
// wrong result.
TEST_F(DataSetTest, DayTextsAreReadAsTheirOwnDaysWhateverTheRowBefore)
{
    struct Case {
        TParamValue Stored;
        QDate Read;  // invalid: NULL
    };
    // A time after the day is dropped. The 30th of February and a day without dashes read as NULL
    // although a text is stored; the bad day comes twice to show that its repeat is not taken for
    // a good one.
    const std::vector<Case> cases = {
        {QString("2024-01-31"), QDate(2024, 1, 31)},
        {QString("2024-01-31"), QDate(2024, 1, 31)},
        {QString("2024-01-30"), QDate(2024, 1, 30)},
        {QString("2024-01-30 08:15:00"), QDate(2024, 1, 30)},
        {QString("2023-01-30"), QDate(2023, 1, 30)},
        {TNull{}, QDate()},
        {QString("2023-01-30"), QDate(2023, 1, 30)},
        {QString("2023-02-30"), QDate()},
        {QString("2023-02-30"), QDate()},
        {QString(""), QDate()},
        {QString("2023-03-01"), QDate(2023, 3, 1)},
        {QString("20230301"), QDate()},
        {QString("2023-03-01"), QDate(2023, 3, 1)},
    };
    Connection.BeginTrans();
    for (std::size_t i = 0; i < cases.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), QString("x"), Currency(), cases[i].Stored);
    Connection.CommitTrans();
    OpenAll("order by Id");

    std::size_t row = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next(), ++row) {
        const QDate read = cases[row].Read;
        EXPECT_EQ(DataSet.Fields(3).IsNull(), !read.isValid()) << row;
        // A row that reads as NULL must still give the default day, not an invalid date.
        EXPECT_EQ(DataSet.Fields(3).AsDateTime(), read.isValid() ? read : QDate(1899, 12, 30)) << row;
    }
    EXPECT_EQ(row, cases.size());
}

TEST_F(DataSetTest, SumToEndAddsUpFromTheCurrentRecordAndEndsOnTheLast)
{
    // The fifth text has a trailing space and the fourth row has no text; neither equals 收入, so
    // both amounts count among the others. The third row matches but has no amount and adds
    // nothing.
    const std::vector<std::tuple<TParamValue, TParamValue>> rows = {
        {QString("收入"), Currency::FromUnits(15000)}, {QString("支出"), Currency::FromUnits(2500)},
        {QString("收入"), TNull{}},                      {TNull{}, Currency::FromUnits(-700)},
        {QString("收入 "), Currency::FromUnits(10000)},   {QString("收入"), Currency::FromUnits(1)},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), std::get<0>(rows[i]), std::get<1>(rows[i]), QDate(2024, 1, 1));
    OpenAll("order by Id");
    EventLog log;
    DataSet.AddObserver(&log);

    TSplitSums sums = DataSet.SumToEnd(2, 1, "收入");
    // Matching is 15000 + 0 + 1 = 15001 units, the others are 2500 - 700 + 10000 = 11800.
    EXPECT_EQ(sums.Matching, Currency::FromUnits(15001));
    EXPECT_EQ(sums.Others, Currency::FromUnits(11800));
    EXPECT_TRUE(DataSet.Eof());
    EXPECT_EQ(DataSet.RecNo(), 6);
    // Six records are passed but observers hear a single move, so a view attached to the data set
    // updates once for the whole sum.
    EXPECT_EQ(log.Events, std::vector<TDataEvent>{TDataEvent::RecordMoved});

    // At the end there is nothing left to add, and nothing moves.
    sums = DataSet.SumToEnd(2, 1, "收入");
    EXPECT_EQ(sums.Matching, Currency());
    EXPECT_EQ(sums.Others, Currency());
    EXPECT_EQ(log.Events.size(), 1u);

    // From the fifth record of the order by amount: the two largest.
    DataSet.SetSort(QStringLiteral("Amount"));
    // Sorted by amount the rows run NULL, -700, 1, 2500, 10000, 15000, so the fifth and sixth are
    // left. The sum follows the sorted order, not the order of the query.
    DataSet.SetRecNo(5);
    sums = DataSet.SumToEnd(2, 1, "收入");
    EXPECT_EQ(sums.Matching, Currency::FromUnits(15000));
    EXPECT_EQ(sums.Others, Currency::FromUnits(10000));
    EXPECT_EQ(DataSet.RecNo(), 6);
    // By a number's text, and adding whole numbers.
    DataSet.First();
    // Field 0 is both the amount and the text compared: Id 3 matches, and 1 + 2 + 4 + 5 + 6 = 18
    // are the others. Integers are added as whole amounts, not as ten-thousandths.
    sums = DataSet.SumToEnd(0, 0, "3");
    EXPECT_EQ(sums.Matching, Currency::FromWhole(3));
    EXPECT_EQ(sums.Others, Currency::FromWhole(18));
    DataSet.First();
    // A field number past the last column is an error, also as the field to compare.
    EXPECT_THROW(DataSet.SumToEnd(2, 9, "收入"), EDatabaseError);
    DataSet.RemoveObserver(&log);

    OpenAll("where Id > 100");
    sums = DataSet.SumToEnd(2, 1, "收入");
    EXPECT_EQ(sums.Matching, Currency());
    EXPECT_EQ(sums.Others, Currency());
    DataSet.Close();
    // A closed data set sums to zero here, while reading a field of a closed one raises an error.
    EXPECT_EQ(DataSet.SumToEnd(2, 1, "收入").Others, Currency());
}

TEST_F(DataSetTest, Utf8TextIsTheFieldsTextInUtf8)
{
    // Texts as the file may hold them: plain, empty, with a byte order
    // mark that Qt drops, with bytes that are no UTF-8; numbers at their
    // ends of the range; days beyond four digits.
    Connection.Execute(TStatement(
        "insert into T values (1, '现金', 9223372036854775807, '2024-01-31'), "
        "(-9223372036854775807 - 1, '', -9223372036854775807 - 1, '9999-12-31'), "
        "(3, cast(X'EFBBBF61' as text), 10000, '0001-01-01'), (4, cast(X'61C0AF62FF' as text), -10000, null), "
        "(5, cast(X'61EFBBBF' as text), 5000, null), (6, null, null, null)"));
    OpenAll("order by Id");
    ASSERT_EQ(DataSet.RecordCount(), 6);

    // Starts with old content on purpose: Utf8Text must replace what the string holds, not add to
    // it. The same string is used for every cell, so leftovers from one cell would show in the
    // next.
    std::string text = "left over";
    int cells = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        for (int field = 0; field < DataSet.FieldCount(); ++field, ++cells) {
            DataSet.Fields(field).Utf8Text(text);
            // AsString is the yardstick. Whatever Qt makes of a byte order mark or of broken bytes
            // when it decodes them, Utf8Text must give the same in UTF-8.
            EXPECT_EQ(QByteArray::fromStdString(text), DataSet.Fields(field).AsString().toUtf8())
                << DataSet.RecNo() << ' ' << field;
        }
    }
    EXPECT_EQ(cells, 24);
    DataSet.First();
    // The smallest Id sorts first, so this is the row with the lowest amount. Its size is one more
    // than the highest 64-bit number, so code that negates it before printing would overflow.
    DataSet.Fields(2).Utf8Text(text);
    EXPECT_EQ(text, "-922337203685477.5808");
    DataSet.Next();
    DataSet.Fields(1).Utf8Text(text);
    EXPECT_EQ(text, "现金");
    DataSet.Fields(2).Utf8Text(text);
    EXPECT_EQ(text, "922337203685477.5807");
    DataSet.Next();
    DataSet.Fields(1).Utf8Text(text);
    // Id 3 holds a byte order mark followed by the letter a; the mark is gone from the text.
    EXPECT_EQ(text, "a");

    OpenAll("where Id > 100");
    // With no current record the string is still cleared, so the letter from the read above does
    // not stay in it.
    DataSet.Fields(1).Utf8Text(text);
    EXPECT_EQ(text, "");
}

TEST_F(DataSetTest, WalkEndsOnTheLastRecordAndAnEmptyResultHasNoRecordNumber)
{
    OpenAll();
    EXPECT_TRUE(DataSet.Eof());
    EXPECT_EQ(DataSet.RecNo(), -1);
    EXPECT_TRUE(DataSet.Fields(1).IsNull());
    EXPECT_EQ(DataSet.Fields(1).AsString(), "");
    EXPECT_EQ(DataSet.Fields(2).AsCurrency(), Currency());
    DataSet.Close();
    // An open result without rows answers with NULL fields, but a closed data set has no fields to
    // read and raises.
    EXPECT_THROW(DataSet.Fields(0).AsString(), EDatabaseError);

    Insert(1, QStringLiteral("a"), Currency(), QDate(2024, 1, 1));
    Insert(2, QStringLiteral("b"), Currency(), QDate(2024, 1, 1));
    OpenAll("order by Id");
    EXPECT_EQ(Column(1), (std::vector<QString>{"a", "b"}));
    // Column has walked past the end: Eof is true, yet the last record is still current and its
    // fields can be read.
    EXPECT_TRUE(DataSet.Eof());
    EXPECT_EQ(DataSet.RecNo(), 2);
    EXPECT_EQ(DataSet.Fields(1).AsString(), "b");
}

TEST_F(DataSetTest, SortIsStableAlternatesDirectionAndBookmarksSurviveIt)
{
    const std::vector<std::pair<const char*, std::int64_t>> rows = {
        {"b", 300}, {"a", 100}, {"b", 100}, {"c", -50}, {"a", 200}};
    for (std::size_t i = 0; i < rows.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), QString(rows[i].first), Currency::FromWhole(rows[i].second), QDate(2024, 1, 1));
    OpenAll("order by Id");
    DataSet.Next();
    // Taken on the row with Id 2 before any sort; it names the record and not its position.
    const TRecordBookmark second = DataSet.GetBookmark();

    DataSet.SetSort(QStringLiteral("名称"));
    EXPECT_EQ(Column(0), (std::vector<QString>{"2", "5", "1", "3", "4"}));
    DataSet.SetSort(QStringLiteral("名称 DESC"));
    // Descending order does not turn equal rows round: 1 still comes before 3, and 2 before 5.
    EXPECT_EQ(Column(0), (std::vector<QString>{"4", "1", "3", "2", "5"}));
    DataSet.SetSort(QStringLiteral("Amount"));
    // Rows 2 and 3 both have 100. The sort before had 3 ahead of 2, so 2 coming first shows that
    // ties follow the order of the query and not the last sort.
    EXPECT_EQ(Column(0), (std::vector<QString>{"4", "2", "3", "5", "1"}));
    DataSet.SetSort(QStringLiteral("名称, Amount DESC"));
    // DESC belongs to the one column it follows: names still rise, and amounts fall within a name,
    // so 5 (200) comes before 2 (100).
    EXPECT_EQ(Column(0), (std::vector<QString>{"5", "2", "1", "3", "4"}));
    EXPECT_EQ(DataSet.Sort(), QStringLiteral("名称, Amount DESC"));

    DataSet.GotoBookmark(second);
    EXPECT_EQ(DataSet.Fields(0).AsInteger(), 2);
    EXPECT_EQ(DataSet.RecNo(), 2);

    DataSet.SetSort(QString());
    // An empty sort brings back the order of the query.
    EXPECT_EQ(Column(0), (std::vector<QString>{"1", "2", "3", "4", "5"}));
    EXPECT_THROW(DataSet.SetSort(QStringLiteral("Nope")), EDatabaseError);
}

TEST_F(DataSetTest, SortOrdersTextsByTheirBytesAndKeepsTheOrderOfEqualOnes)
{
    const QString x24(24, u'x');
    const QString zero(1, QChar(0));
    // The names built around 24 letters x share a long start and differ just before, at or after
    // its end. Those with a zero character would look equal to shorter ones if a comparison
    // stopped at the zero: "ab", then "ab" and zero, then the same with c, is the right order.
    const std::vector<QString> names = {
        x24 + "a", "ab", x24, QString(23, u'x') + "y", "", QString(25, u'x'), "ab" + zero + "c", "a", x24 + zero,
        QStringLiteral("现金a"), "ab" + zero, "Z", QString(9, u'x'), x24, "z", QString(8, u'x'), QStringLiteral("现金"),
        "ab", x24 + "a", "",
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        Insert(static_cast<std::int64_t>(i + 1), names[i], Currency(), QDate(2024, 1, 1));
    std::vector<std::pair<std::string, QString>> sorted;
    for (std::size_t i = 0; i < names.size(); ++i)
        sorted.emplace_back(names[i].toStdString(), QString::number(i + 1));
    // std::string compares its chars as unsigned bytes, so Z comes before a, and the Chinese names
    // come after all the ASCII ones.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QString> expected;
    for (const auto& [text, id] : sorted)
        expected.push_back(id);

    OpenAll("order by Id");
    DataSet.SetSort(QStringLiteral("名称"));
    EXPECT_EQ(Column(0), expected);
    DataSet.SetSort(QStringLiteral("名称 DESC"));
    // Sorts the already sorted pairs again. Equal texts still stand in Id order from the first
    // sort, and a stable sort keeps them so, which is the tie rule expected for DESC.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    expected.clear();
    for (const auto& [text, id] : sorted)
        expected.push_back(id);
    EXPECT_EQ(Column(0), expected);
}

TEST_F(DataSetTest, RequeryShowsNewRowsKeepsTheSortAndStandsOnTheFirstRow)
{
    Insert(1, QStringLiteral("b"), Currency(), QDate(2024, 1, 1));
    OpenAll();
    DataSet.SetSort(QStringLiteral("名称"));
    Insert(2, QStringLiteral("a"), Currency(), QDate(2024, 1, 1));
    // Moves to the end first, so that standing on row 1 after Requery means something. The new row
    // a was inserted last but is sorted ahead of b, which shows that the sort was applied to the
    // new rows.
    DataSet.Last();
    DataSet.Requery();
    EXPECT_EQ(DataSet.RecordCount(), 2);
    EXPECT_EQ(DataSet.RecNo(), 1);
    EXPECT_EQ(DataSet.Fields(1).AsString(), "a");
    EXPECT_EQ(DataSet.Sort(), QStringLiteral("名称"));
}

TEST_F(DataSetTest, DisabledControlsHearOneEventWhenEnabledAgain)
{
    Insert(1, QStringLiteral("a"), Currency(), QDate(2024, 1, 1));
    Insert(2, QStringLiteral("b"), Currency(), QDate(2024, 1, 1));
    OpenAll();
    EventLog log;
    DataSet.AddObserver(&log);
    DataSet.DisableControls();
    // Disabling nests: two calls need two EnableControls calls, and the first of them must not
    // send anything yet.
    DataSet.DisableControls();
    DataSet.Next();
    DataSet.SetSort(QStringLiteral("名称"));
    DataSet.EnableControls();
    EXPECT_TRUE(log.Events.empty());
    DataSet.EnableControls();
    // The move and the sort made while disabled are replaced by one DataSetChanged, the broader
    // event; after that a move is reported as a move again.
    EXPECT_EQ(log.Events, (std::vector<TDataEvent>{TDataEvent::DataSetChanged}));
    DataSet.Next();
    EXPECT_EQ(log.Events.back(), TDataEvent::RecordMoved);
    DataSet.RemoveObserver(&log);
}

TEST_F(DataSetTest, AnObserverMayDetachItselfOrAnotherWhileItHearsAnEvent)
{
    Insert(1, QStringLiteral("a"), Currency(), QDate(2024, 1, 1));
    Insert(2, QStringLiteral("b"), Currency(), QDate(2024, 1, 1));
    OpenAll();
    // Detaches itself and the observer after it at its first event.
    struct Leaving : EventLog {
        TADODataSet* DataSet = nullptr;
        EventLog* Next = nullptr;
        void DataSetEvent(TDataEvent event) override
        {
            // Records the event before detaching, so the count of one shows that it was heard once
            // and not again.
            EventLog::DataSetEvent(event);
            DataSet->RemoveObserver(this);
            DataSet->RemoveObserver(Next);
        }
    };
    EventLog before;
    Leaving leaving;
    EventLog after;
    EventLog staying;
    leaving.DataSet = &DataSet;
    leaving.Next = &after;
    // The order matters: `after` is added behind `leaving`, so it is taken off while the first
    // event is still under way and must not hear it. `staying` comes last and must not be skipped
    // because the list has shrunk.
    for (TDataSetObserver* observer : std::initializer_list<TDataSetObserver*>{&before, &leaving, &after, &staying})
        DataSet.AddObserver(observer);
    DataSet.Next();
    DataSet.First();
    EXPECT_EQ(before.Events.size(), 2u);
    EXPECT_EQ(leaving.Events.size(), 1u);
    EXPECT_TRUE(after.Events.empty());
    EXPECT_EQ(staying.Events.size(), 2u);
    // The observers live in this function and the data set outlives them, so the two still
    // attached are taken off before they die.
    DataSet.RemoveObserver(&before);
    DataSet.RemoveObserver(&staying);
}

TEST_F(DataSetTest, AFailedOpenLeavesTheDataSetClosed)
{
    DataSet.SetStatement(TStatement("select * from NoSuchTable"));
    EXPECT_THROW(DataSet.Open(), EDatabaseError);
    EXPECT_FALSE(DataSet.Active());
    // One placeholder and no value for it. SQLite itself would read an unbound placeholder as NULL
    // and find no rows; Open has to raise instead.
    DataSet.SetStatement(TStatement("select * from T where Id = ?", {}));
    EXPECT_THROW(DataSet.Open(), EDatabaseError);
}

TEST_F(DataSetTest, BoundValuesNeverChangeWhatTheStatementDoes)
{
    // Pasted between quotes, this text would close the string and drop the table. Bound as a value
    // it is plain text: it finds its own row and reads back unchanged.
    const QString hostile = QStringLiteral("x'); drop table T; --");
    Insert(1, hostile, Currency(), QDate(2024, 1, 1));
    DataSet.SetStatement(TStatement("select Name from T where Name = ?", {hostile}));
    DataSet.Open();
    ASSERT_EQ(DataSet.RecordCount(), 1);
    EXPECT_EQ(DataSet.Fields(0).AsString(), hostile);
}

// Rows 1..count from one statement: a NULL name every seventh row, a
// NULL amount every fifth, an amount that the engine holds as a real number
// every third, and days that change every tenth row.
void InsertMany(TADOConnection& connection, int count)
{
    // The first fitting case wins, so row 15 has a NULL amount and no real one. The column's
    // numeric affinity turns the text 3.25 into a real number, while an integer is stored as it is
    // and counts ten-thousandths. The day comes from a whole-number division: rows 1 to 9 share
    // 2024-01-01, and row 10 starts the next day.
    connection.Execute(TStatement(
        "insert into T with recursive N(n) as (select 1 union all select n + 1 from N where n < ?) "
        "select n, case when n % 7 = 0 then null else 'name ' || (n % 97) end, "
        "case when n % 5 = 0 then null when n % 3 = 0 then n || '.25' else n * 10000 end, "
        "date('2024-01-01', '+' || (n / 10) || ' days') from N",
        {std::int64_t{count}}));
}

TEST_F(DataSetTest, AResultOfManyBatchesReadsBackRowByRowAsStored)
{
    // Three full batches and 17 rows more, so the seams between batches and a last, partly filled
    // batch are both read.
    const int count = 3 * static_cast<int>(TRowPipe::BatchRows) + 17;
    InsertMany(Connection, count);
    OpenAll("order by Id");
    ASSERT_EQ(DataSet.RecordCount(), count);
    int n = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        ++n;
        ASSERT_EQ(DataSet.Fields(0).AsInteger(), n);
        ASSERT_EQ(DataSet.Fields(1).IsNull(), n % 7 == 0) << n;
        ASSERT_EQ(DataSet.Fields(1).AsString(), n % 7 == 0 ? QString() : QStringLiteral("name %1").arg(n % 97)) << n;
        ASSERT_EQ(DataSet.Fields(2).IsNull(), n % 5 == 0) << n;
        // Repeats the order of cases in the insert. Row 3 was stored as 3.25 and reads as 3 *
        // 10000 + 2500 = 32500 units; row 4 was stored as 40000 and reads as that.
        const std::int64_t units = n % 5 == 0 ? 0 : n % 3 == 0 ? std::int64_t{n} * 10000 + 2500 : std::int64_t{n} * 10000;
        ASSERT_EQ(DataSet.Fields(2).AsCurrency(), Currency::FromUnits(units)) << n;
        ASSERT_EQ(DataSet.Fields(3).AsDateTime(), QDate(2024, 1, 1).addDays(n / 10)) << n;
    }
    EXPECT_EQ(n, count);
}

// A failure to store a row, or to step to one, in the first batch (stored
// in place) or a later one (stored beside the stepping): whichever comes
// first in the rows is raised, and the data set stays closed. The rows come
// in the order they were inserted, one step each: no sort runs them all first.
TEST_F(DataSetTest, TheFirstFailureInTheRowsIsRaisedWhicheverBatchItIsIn)
{
    // Ids count from 1, so this is the fifth row of the third batch.
    const std::int64_t later = 2 * static_cast<std::int64_t>(TRowPipe::BatchRows) + 5;
    InsertMany(Connection, static_cast<int>(3 * TRowPipe::BatchRows));
    // No row has Id 0, so a case with this value leaves that kind of failure out.
    const std::int64_t none = 0;
    struct Case {
        std::int64_t BadAmount;  // no number, stored as text
        std::int64_t Overflow;   // a step that fails
        bool Converting;
    };
    // The last two cases put both failures in neighbouring rows. With the bad amount one row
    // ahead, the step may already have failed when the amount is converted, and the conversion
    // error must still win; the other way round the failed step must win.
    for (const Case& c : {Case{5, none, true}, Case{later, none, true}, Case{none, 5, false}, Case{none, later, false},
                          Case{later, later + 1, true}, Case{later + 1, later, false}}) {
        SCOPED_TRACE(testing::Message() << c.BadAmount << " " << c.Overflow);
        // Clears the bad amount of the case before, or two would stand in the table. It has to run
        // before the next update, which would otherwise be undone at once.
        Connection.Execute(TStatement("update T set Amount = Id * 10000 where typeof(Amount) = 'text'"));
        Connection.Execute(TStatement("update T set Amount = 'x' where Id = ?", {c.BadAmount}));
        DataSet.Close();
        // abs of the lowest 64-bit integer has no result in range, so SQLite fails the step to
        // that one row; the rows before it are delivered as usual.
        DataSet.SetStatement(TStatement(
            "select Id, Amount, case when Id = ? then abs(-9223372036854775807 - 1) else 0 end from T",
            {c.Overflow}));
        if (c.Converting)
            EXPECT_THROW(DataSet.Open(), EConvertError);
        else
            EXPECT_THROW(DataSet.Open(), EDatabaseError);
        EXPECT_FALSE(DataSet.Active());
    }
    // Without either, the same statement opens.
    Connection.Execute(TStatement("update T set Amount = Id * 10000 where typeof(Amount) = 'text'"));
    // Opening the same data set after six failed opens also shows that none of them left it
    // unusable.
    DataSet.SetStatement(TStatement("select Id, Amount, 0 from T"));
    DataSet.Open();
    EXPECT_EQ(DataSet.RecordCount(), static_cast<int>(3 * TRowPipe::BatchRows));
}

TEST(ConnectionTest, OpensOnlyAnExistingFileWithItsPassword)
{
    TTestDir dir;
    TADOConnection connection;
    connection.SetConnectionParams(dir.File("missing.dat"), TestPassword);
    EXPECT_THROW(connection.Open(), EDatabaseError);
    // SQLite makes a missing file by default, so the failed Open must also have left nothing on
    // the disk.
    EXPECT_FALSE(QFile::exists(dir.File("missing.dat")));

    MakeLedger(dir.File("l.dat"));
    connection.SetConnectionParams(dir.File("l.dat"), QStringLiteral("11112222333344"));
    // Caught by hand, since the message has to be looked at: it must not repeat the password that
    // was tried. FAIL ends the test and throws nothing, so the handler below does not swallow it.
    try {
        connection.Open();
        FAIL() << "a wrong password opened the ledger";
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(error.Message().contains(QStringLiteral("11112222333344")));
    }
    EXPECT_FALSE(connection.Connected());

    connection.SetConnectionParams(dir.File("l.dat"), TestPassword);
    // Uses the connection that has failed twice, so a failed Open must leave it fit for another
    // try.
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    // The file is encrypted: no table name stands in it in the clear.
    EXPECT_FALSE(ReadFileBytes(dir.File("l.dat")).contains("BookKeep"));
}

}  // namespace
