#include "ADOConnection.h"
#include "ADODataSet.h"
#include "Exceptions.h"
#include "FileCopy.h"
#include "JetFile.h"
#include "LedgerChecks.h"
#include "LedgerSchema.h"
#include "PasswordHash.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <ostream>

// Readable failures.

namespace {

// Fits ledger-pw.mdb, while OtherPassword fits ledger-otherpw.mdb; ledger.mdb accepts either of
// them and an empty one too.
const QString PwPassword = QStringLiteral("20061018000000");
const QString OtherPassword = QStringLiteral("11112222333344");

// The names in `folder`, hidden ones too, sorted.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// `bytes` with `with` written over them at `offset`.
QByteArray Patched(QByteArray bytes, qsizetype offset, const QByteArray& with)
{
    // The parameter is a copy, so the caller's bytes stay as they are. As many bytes are replaced
    // as `with` holds, which keeps the length as long as the patch lies within the data.
    return bytes.replace(offset, with.size(), with);
}

// `bytes` with the one UTF-16LE occurrence of `from` replaced by `to`, of the same length.
QByteArray Renamed(const QByteArray& bytes, const QString& from, const QString& to)
{
    // size() counts UTF-16 units of two bytes, so "InDate" is searched as 12 bytes. The units are
    // taken in the byte order of the machine, which matches the file on a little-endian one.
    const QByteArray old(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
    // With more than one match, the patch could land in some other place than the definition
    // meant.
    EXPECT_EQ(bytes.count(old), 1) << from.toStdString();
    return Patched(bytes, bytes.indexOf(old), QByteArray(reinterpret_cast<const char*>(to.utf16()), to.size() * 2));
}

// Every row of `select`, fields joined by "|", NULL shown as "<NULL>".
QStringList Rows(TADOConnection& connection, const QString& select)
{
    TADODataSet data;
    data.SetConnection(&connection);
    data.SetStatement(TStatement(select));
    data.Open();
    QStringList rows;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList fields;
        for (int i = 0; i < data.FieldCount(); ++i) {
            const TField field = data.Fields(i);
            // NULL is told apart from empty text: a NULL password gives "顶梁柱|<NULL>", an empty
            // remark gives "Card||-50.5|0|50.5".
            fields.append(field.IsNull() ? QStringLiteral("<NULL>") : field.AsString());
        }
        rows.append(fields.join('|'));
    }
    return rows;
}

TEST(JetFile, RecognisesJet4HeadersOnly)
{
    TTestDir dir;
    const QByteArray plain = JetFixtureBytes("ledger.mdb");
    MakeLedger(dir.File(QStringLiteral("ledger.dat")));
    WriteNewFile(dir.File(QStringLiteral("garbage")), QByteArray(4096, 'x'));
    WriteNewFile(dir.File(QStringLiteral("empty")), QByteArray());
    WriteNewFile(dir.File(QStringLiteral("jet3")), Patched(plain, 0x14, QByteArray(1, '\0')));
    WriteNewFile(dir.File(QStringLiteral("ace")), Patched(plain, 0x14, QByteArray(1, '\2')));
    WriteNewFile(dir.File(QStringLiteral("first-bytes")), plain.first(0x15));
    const struct {
        QString File;
        bool Jet4;
    } cases[] = {
        {JetFixture("ledger.mdb"), true},
        {JetFixture("ledger-pw.mdb"), true},
        {JetFixture("ledger-otherpw.mdb"), true},
        {dir.File(QStringLiteral("first-bytes")), true},
        {dir.File(QStringLiteral("ledger.dat")), false},
        {dir.File(QStringLiteral("garbage")), false},
        {dir.File(QStringLiteral("empty")), false},
        {dir.File(QStringLiteral("jet3")), false},
        {dir.File(QStringLiteral("ace")), false},
        {dir.File(QStringLiteral("missing")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsJet4File(c.File), c.Jet4) << c.File.toStdString();
}

TEST(JetFile, ChecksTheDatabasePassword)
{
    const struct {
        const char* File;
        QString Password;
        bool Accepted;
    } cases[] = {
        {"ledger-pw.mdb", PwPassword, true},
        {"ledger-pw.mdb", OtherPassword, false},
        {"ledger-pw.mdb", PwPassword.chopped(1), false},
        {"ledger-pw.mdb", QString(), false},
        {"ledger-otherpw.mdb", OtherPassword, true},
        {"ledger-otherpw.mdb", PwPassword, false},
        {"ledger.mdb", PwPassword, true},
        {"ledger.mdb", QString(), true},
    };
    for (const auto& c : cases) {
        const QString file = JetFixture(c.File);
        SCOPED_TRACE(std::string(c.File) + " / " + c.Password.toStdString());
        try {
            CheckJetPassword(file, c.Password);
            EXPECT_TRUE(c.Accepted);
        } catch (const EDatabaseError& error) {
            EXPECT_FALSE(c.Accepted);
            EXPECT_EQ(error.Message(), QStringLiteral("The database password of %1 does not match").arg(file));
        }
    }
}

TEST(JetFile, ImportsEveryRow)
{
    const struct {
        const char* File;
        QString Password;
    } cases[] = {
        {"ledger-pw.mdb", PwPassword},
        {"ledger.mdb", OtherPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TTestDir dir;
        const QString target = dir.File(QStringLiteral("bookkeep.dat"));
        const QByteArray jetBytes = JetFixtureBytes(c.File);
        ImportJetFile(JetFixture(c.File), c.Password, target, LedgerSchemaStatements());
        EXPECT_EQ(ReadFileBytes(JetFixture(c.File)), jetBytes);
        EXPECT_EQ(Entries(dir.Path()), QStringList(QStringLiteral("bookkeep.dat")));
        CheckDatabaseFile(target, c.Password, LedgerSchema());

        TADOConnection connection;
        connection.SetConnectionParams(target, c.Password);
        // The plain password of the old file is stored hashed; no password stays none.
        const QStringList opers = Rows(connection, QStringLiteral("select OperName, OperPass from Oper order by rowid"));
        ASSERT_EQ(opers.size(), 2);
        EXPECT_EQ(opers[0], QStringLiteral("顶梁柱|<NULL>"));
        const QString stored = opers[1].section('|', 1);
        EXPECT_EQ(opers[1].section('|', 0, 0), QStringLiteral("半边天"));
        EXPECT_TRUE(IsPasswordStoredForm(stored)) << stored.toStdString();
        EXPECT_TRUE(FitsPasswordStoredForm(QStringLiteral("abc123"), stored));
        EXPECT_FALSE(FitsPasswordStoredForm(QStringLiteral("ABC123"), stored));
        EXPECT_EQ(Rows(connection, QStringLiteral("select AccountName, Remark, Fare, InFare, OutFare from Account "
                                                  "order by rowid")),
                  QStringList({QStringLiteral("现金|钱包里的现金|570|100|30"),
                               QStringLiteral("工商银行|line1\r\nline2|1000.1234|0|0"),
                               QStringLiteral("Card||-50.5|0|50.5")}));
        EXPECT_EQ(Rows(connection, QStringLiteral("select SelfIndex, ParentIndex, TypeName from InType order by rowid")),
                  QStringList({QStringLiteral("1|0|工资"), QStringLiteral("2|0|奖金"), QStringLiteral("3|1|基本工资")}));
        EXPECT_EQ(Rows(connection, QStringLiteral("select SelfIndex, ParentIndex, TypeName from OutType order by rowid")),
                  QStringList({QStringLiteral("1|0|食品"), QStringLiteral("2|1|蔬菜"), QStringLiteral("3|0|交通"),
                               QStringLiteral("4|2|有机蔬菜")}));
        EXPECT_EQ(Rows(connection, QStringLiteral("select ID, InOutType, TypeName, TitleName, Remark, Fare, OperName, "
                                                  "AccountName, InDate, typeof(InDate) from BookKeep order by rowid")),
                  QStringList({QStringLiteral("1|0|工资|十二月工资||100|顶梁柱|现金|2024-12-05|text"),
                               QStringLiteral("2|1|蔬菜|买菜|it's \"quoted\"|30||现金|2024-12-06|text"),
                               QStringLiteral("3|1|交通|||50.5|半边天|Card|2024-01-31|text")}));

        const QStringList memos = Rows(connection, QStringLiteral("select Remark from Bookmark order by rowid"));
        ASSERT_EQ(memos.size(), 1);
        const QString& memo = memos.front();
        EXPECT_EQ(memo.size(), 20000);
        EXPECT_EQ(memo.toUtf8().size(), 31100);
        EXPECT_EQ(memo.split(QStringLiteral("\r\n")).size(), 371);
        EXPECT_TRUE(memo.startsWith(QStringLiteral("第0001行：家庭账本备忘录的中文内容，用来检查长备注有没有被截断。\r\n"
                                                   "Line 0002: household ledger memo, ASCII text to catch memo truncation.\r\n")));
        EXPECT_TRUE(memo.endsWith(QStringLiteral("-\r\nEND-OF-MEMO")));
    }
}

TEST(JetFile, BadFilesLeaveNoLedger)
{
    const QByteArray pw = JetFixtureBytes("ledger-pw.mdb");
    const auto mismatch = QStringLiteral("The database password of %1 does not match");
    const auto damaged = QStringLiteral("The Jet database %1 is damaged: ");
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Message;  // %1: the Jet file
    } cases[] = {
        {"other password", JetFixtureBytes("ledger-otherpw.mdb"), mismatch},
        {"password field changed", Patched(pw, 0x42, QByteArray(1, static_cast<char>(pw[0x42] ^ 0x01))), mismatch},
        {"cut in the header", pw.first(0x100), damaged + QStringLiteral("its first page is cut short")},
        {"cut inside a page", pw.first(pw.size() - 1000),
         damaged + QStringLiteral("its size is no whole number of pages")},
        {"first page only", pw.first(4096), damaged + QStringLiteral("its catalog cannot be read")},
        {"cut before a table", pw.first(40 * 4096), damaged + QStringLiteral("the table BookKeep cannot be read")},
        {"cut before a row", pw.first(50 * 4096), damaged + QStringLiteral("the table Bookmark holds 0 of its 1 rows")},
        {"column renamed", Renamed(pw, QStringLiteral("InDate"), QStringLiteral("InDatX")),
         QStringLiteral("The table BookKeep of the Jet database %1 has no column InDate")},
        {"table renamed", Renamed(pw, QStringLiteral("Bookmark"), QStringLiteral("Bookmarx")),
         QStringLiteral("The Jet database %1 has no table Bookmark")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDir dir;
        const QString jet = dir.File(QStringLiteral("bookkeep.mdb"));
        const QString target = dir.File(QStringLiteral("bookkeep.dat"));
        WriteNewFile(jet, c.Bytes);
        try {
            ImportJetFile(jet, PwPassword, target, LedgerSchemaStatements());
            ADD_FAILURE() << "imported";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), c.Message.arg(jet));
        }
        EXPECT_EQ(Entries(dir.Path()), QStringList(QStringLiteral("bookkeep.mdb")));
        EXPECT_EQ(ReadFileBytes(jet), c.Bytes);
    }
}

}  // namespace
