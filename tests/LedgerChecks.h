#pragma once

#include "ADOConnection.h"
#include "ADODataSet.h"
#include "Currency.h"
#include "LedgerSchema.h"
#include "TestSupport.h"

#include <QDir>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// Every row of the six tables through `connection`, one text per row:
// the table's name and the fields, "|" between them, NULL as "<NULL>".
inline QStringList LedgerRows(TADOConnection& connection)
{
    QStringList rows;
    for (const QString& table : LedgerTables()) {
        TADODataSet data;
        data.SetConnection(&connection);
        data.SetStatement(TStatement(QStringLiteral("select * from %1 order by rowid").arg(table)));
        data.Open();
        for (data.First(); !data.Eof(); data.Next()) {
            QStringList fields{table};
            for (int i = 0; i < data.FieldCount(); ++i)
                fields << (data.Fields(i).IsNull() ? QStringLiteral("<NULL>") : data.Fields(i).AsString());
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The rows of the ledger file `fileName`, through a connection of its own;
// raises EDatabaseError when it does not open or lacks a table.
inline QStringList LedgerRows(const QString& fileName, const QString& password = TestPassword)
{
    TADOConnection connection;
    connection.SetConnectionParams(fileName, password);
    connection.Open();
    return LedgerRows(connection);
}

// Adds an account with the opening balance `opening` in units, which its
// remark holds as well, as DisagreeingAccounts reads it.
inline void AddOpenedAccount(TADOConnection& connection, const QString& name, std::int64_t opening)
{
    connection.Execute(TStatement("insert into Account(AccountName, Remark, Fare) values (?, ?, ?)",
                                  {name, QString::number(opening), Currency::FromUnits(opening)}));
}

// The accounts made by AddOpenedAccount whose balance or totals disagree
// with the opening balance and the sums of their entries.
inline const char* const DisagreeingAccounts =
    "select AccountName from (select a.AccountName, a.Fare, a.InFare, a.OutFare, "
    "cast(a.Remark as integer) as Opening, "
    "coalesce(sum(case when b.InOutType = 0 then b.Fare end), 0) as Income, "
    "coalesce(sum(case when b.InOutType <> 0 then b.Fare end), 0) as Expense "
    "from Account a left join BookKeep b on b.AccountName = a.AccountName group by a.rowid) "
    "where Fare <> Opening + Income - Expense or InFare <> Income or OutFare <> Expense";

// The names in `folder`, hidden ones too, sorted.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The text of every log file in `folder`.
inline QString LogText(const QString& folder)
{
    QString text;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("Log*.log")}, QDir::Files, QDir::Name))
        text += QString::fromUtf8(ReadFileBytes(QDir(folder).filePath(file)));
    return text;
}

#ifdef JET_FIXTURES
// A Jet 4.0 file of the fixtures.
inline QString JetFixture(const char* name)
{
    return QStringLiteral(JET_FIXTURES "/") + QLatin1String(name);
}

// The bytes of a Jet 4.0 fixture; raises when the file is missing or not
// the 59 pages every fixture has, so no test indexes a short file.
inline QByteArray JetFixtureBytes(const char* name)
{
    const QByteArray bytes = ReadFileBytes(JetFixture(name));
    if (bytes.size() != 59 * 4096)
        throw std::runtime_error("The Jet fixture " + JetFixture(name).toStdString() + " is missing or not 241664 bytes");
    return bytes;
}
#endif
