#include "ADOConnection.h"

#include "Exceptions.h"
#include "FileCopy.h"
#include "SqliteApi.h"

#include <QFile>
#include <QFileInfo>

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionParams(QString fileName, QString password)
{
    FFileName = std::move(fileName);
    FPassword = std::move(password);
}

void TADOConnection::Open()
{
    if (FDb)
        return;
    SqliteDbPtr db = OpenKeyedDatabase(FFileName, FPassword, false);
    // A file copy of an idle database is then a whole database.
    ExecSqliteText(db.get(), "PRAGMA journal_mode=DELETE");
    ExecSqliteText(db.get(), "PRAGMA synchronous=FULL");
    FDb = db.release();
}

void TADOConnection::Close()
{
    if (!FDb)
        return;
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FInTransaction = false;
}

void TADOConnection::EnsureOpen()
{
    if (!FDb)
        Open();
}

sqlite3* TADOConnection::Handle()
{
    EnsureOpen();
    return FDb;
}

void TADOConnection::ExecText(const char* sql)
{
    ExecSqliteText(Handle(), sql);
}

void TADOConnection::BeginTrans()
{
    ExecText("BEGIN IMMEDIATE");
    FInTransaction = true;
}

void TADOConnection::CommitTrans()
{
    ExecText("COMMIT");
    FInTransaction = false;
}

void TADOConnection::RollbackTrans()
{
    FInTransaction = false;
    // The engine may have rolled back already after a failed statement.
    if (FDb && !sqlite3_get_autocommit(FDb))
        ExecText("ROLLBACK");
}

int TADOConnection::Execute(const TStatement& statement)
{
    sqlite3* db = Handle();
    SqliteStmtPtr stmt = PrepareStatement(db, statement);
    if (!stmt)
        return 0;
    const int before = sqlite3_total_changes(db);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteError(db);
    return sqlite3_total_changes(db) - before;
}

namespace {

void CheckTables(sqlite3* db, const QStringList& tables)
{
    for (const QString& table : tables) {
        SqliteStmtPtr find = PrepareStatement(
            db, TStatement("select 1 from sqlite_master where type = 'table' and name = ? collate nocase", {table}));
        const int rc = sqlite3_step(find.get());
        if (rc == SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("The database file has no table ") + table);
        if (rc != SQLITE_ROW)
            RaiseSqliteError(db);
    }
}

}  // namespace

void TADOConnection::RequireTables(const QStringList& tables)
{
    CheckTables(Handle(), tables);
}

void CheckDatabaseFile(const QString& fileName, const QString& password, const QStringList& tables)
{
    SqliteDbPtr db = OpenKeyedDatabase(fileName, password, true);
    {
        SqliteStmtPtr check = PrepareStatement(db.get(), TStatement("PRAGMA quick_check"));
        if (sqlite3_step(check.get()) != SQLITE_ROW)
            RaiseSqliteError(db.get());
        const QString verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
        if (verdict != QLatin1String("ok"))
            throw EDatabaseError(QStringLiteral("The database file is damaged: ") + verdict);
    }
    CheckTables(db.get(), tables);
}

void CreateDatabaseFile(const QString& fileName, const QString& password, const TStatementBatch& statements)
{
    if (QFileInfo::exists(fileName))
        throw EInOutError(QStringLiteral("File exists: ") + fileName);
    const QString building = TemporaryNameBeside(fileName);
    try {
        {
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(QFile::encodeName(building).constData(), &raw,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            SqliteDbPtr db(raw);
            if (rc != SQLITE_OK)
                RaiseSqliteError(raw);
            const QByteArray key = password.toUtf8();
            if (sqlite3_key(raw, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
                RaiseSqliteError(raw);
            ExecSqliteText(raw, "PRAGMA cipher_page_size=4096");
            ExecSqliteText(raw, "PRAGMA journal_mode=DELETE");
            ExecSqliteText(raw, "PRAGMA synchronous=FULL");
            ExecSqliteText(raw, "BEGIN");
            for (const TStatement& statement : statements) {
                SqliteStmtPtr stmt = PrepareStatement(raw, statement);
                if (stmt && sqlite3_step(stmt.get()) != SQLITE_DONE)
                    RaiseSqliteError(raw);
            }
            ExecSqliteText(raw, "COMMIT");
        }
        // The ledger is for its owner alone, like its settings.
        QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
        ReplaceFile(building, fileName);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}
