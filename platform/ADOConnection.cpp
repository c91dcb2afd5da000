#include "ADOConnection.h"

#include "Exceptions.h"
#include "FileCopy.h"
#include "SqliteApi.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
    RefuseNonRegularFile(FFileName);
    FDb = OpenKeyedDatabase(FFileName, FPassword, false);
}

void TADOConnection::Close()
{
    FDb.reset();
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
    return FDb.get();
}

void TADOConnection::ExecText(const char* sql)
{
    ExecSqliteText(Handle(), sql);
}

void TADOConnection::BeginTrans()
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
    // change.
    ExecText("BEGIN IMMEDIATE");
    FInTransaction = true;
}

void TADOConnection::CommitTrans()
{
    ExecText("COMMIT");
    // When COMMIT raises, the flag stays set and the caller can still roll back.
    FInTransaction = false;
}

void TADOConnection::RollbackTrans()
{
    FInTransaction = false;
    // The engine may have rolled back already after a failed statement.
    if (FDb && !sqlite3_get_autocommit(FDb.get()))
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

QString ColumnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The rows of `db`'s schema table, tables first.
TDatabaseSchema StoredSchema(sqlite3* db)
{
    SqliteStmtPtr rows = PrepareStatement(
        db, TStatement("select type, name, tbl_name, sql from sqlite_master order by type <> 'table', type, name"));
    TDatabaseSchema schema;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        schema.push_back(
            {ColumnText(rows.get(), 0), ColumnText(rows.get(), 1), ColumnText(rows.get(), 2), ColumnText(rows.get(), 3)});
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteError(db);
    return schema;
}

const TSchemaObject* Find(const TDatabaseSchema& schema, const TSchemaObject& object)
{
    const auto found = std::find_if(schema.begin(), schema.end(), [&](const TSchemaObject& candidate) {
        return candidate.Type == object.Type && candidate.Name == object.Name;
    });
    return found == schema.end() ? nullptr : &*found;
}

// Raises EDatabaseError with the first difference of `db`'s objects from
// `wanted`.
void CompareSchema(sqlite3* db, const TDatabaseSchema& wanted)
{
    const TDatabaseSchema stored = StoredSchema(db);
    for (const TSchemaObject& object : wanted) {
        const TSchemaObject* found = Find(stored, object);
        if (!found)
            throw EDatabaseError(QStringLiteral("The database file has no %1 %2").arg(object.Type, object.Name));
        if (!(*found == object))
            throw EDatabaseError(QStringLiteral("The %1 %2 of the database file is not made as a ledger makes it")
                                     .arg(object.Type, object.Name));
    }
    for (const TSchemaObject& object : stored) {
        if (!Find(wanted, object))
            throw EDatabaseError(
                QStringLiteral("The database file holds the %1 %2, which no ledger holds").arg(object.Type, object.Name));
    }
}

// Raises EDatabaseError with the engine's first finding unless `db` passes
// its full integrity check: every page, every row and every index entry.
void CheckIntegrity(sqlite3* db)
{
    SqliteStmtPtr check = PrepareStatement(db, TStatement("PRAGMA integrity_check"));
    if (sqlite3_step(check.get()) != SQLITE_ROW)
        RaiseSqliteError(db);
    const QString verdict = ColumnText(check.get(), 0);
    if (verdict != QLatin1String("ok"))
        throw EDatabaseError(QStringLiteral("The database file is damaged: ") + verdict);
}

}  // namespace

void TADOConnection::RequireSchema(const TDatabaseSchema& schema)
{
    CompareSchema(Handle(), schema);
}

void CheckDatabaseFile(const QString& fileName, const QString& password, const TDatabaseSchema& schema)
{
    SqliteDbPtr db = OpenKeyedDatabase(fileName, password, true);
    CompareSchema(db.get(), schema);
    CheckIntegrity(db.get());
}

TDatabaseSchema SchemaOf(const TStatementBatch& statements)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDbPtr db(raw);
    if (rc != SQLITE_OK)
        RaiseSqliteError(raw);
    for (const TStatement& statement : statements) {
        SqliteStmtPtr stmt = PrepareStatement(raw, statement);
        if (stmt && sqlite3_step(stmt.get()) != SQLITE_DONE)
            RaiseSqliteError(raw);
    }
    return StoredSchema(raw);
}

void CreateDatabaseFile(const QString& fileName, const QString& password, const TStatementBatch& statements)
{
    if (QFileInfo::exists(fileName))
        throw EInOutError(QStringLiteral("File exists: ") + fileName);
    // The ledger is for its owner alone, like its settings, from its first
    // byte; the engine gives its journal the same mode.
    const QString building = WriteTemporaryBeside(fileName, QByteArray());
    try {
        {
            // The empty file opens as an empty database.
            const SqliteDbPtr db = OpenKeyedDatabase(building, password, false);
            sqlite3* raw = db.get();
            ExecSqliteText(raw, "BEGIN");
            for (const TStatement& statement : statements) {
                SqliteStmtPtr stmt = PrepareStatement(raw, statement);
                if (stmt && sqlite3_step(stmt.get()) != SQLITE_DONE)
                    RaiseSqliteError(raw);
            }
            ExecSqliteText(raw, "COMMIT");
        }
        ReplaceFile(building, fileName);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}
