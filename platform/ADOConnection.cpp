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

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

// `text` in lower case without comments or identifier quotes, a blank only
// between two words; string literals stay as they are.
QString NormalisedSql(const QString& text)
{
    QString sql;
    bool apart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        QStringView piece = rest.first(1);
        if (rest.startsWith(u'\'')) {
            const qsizetype end = rest.indexOf(u'\'', 1);
            piece = end < 0 ? rest : rest.first(end + 1);
        } else if (rest.startsWith(u"--") || rest.startsWith(u"/*")) {
            const QStringView close = rest.startsWith(u"--") ? u"\n" : u"*/";
            const qsizetype end = rest.indexOf(close, 2);
            i += end < 0 ? rest.size() : end + close.size() - 1;
            apart = true;
            continue;
        } else if (rest.front().isSpace() || QStringView(u"\"`[]").contains(rest.front())) {
            apart = apart || rest.front().isSpace();
            continue;
        }
        if (apart && !sql.isEmpty() && IsWordChar(sql.back()) && IsWordChar(piece.front()))
            sql += ' ';
        apart = false;
        sql += piece.startsWith(u'\'') ? piece.toString() : piece.toString().toLower();
        i += piece.size() - 1;
    }
    return sql;
}

// The CHECK constraints of a CREATE TABLE text, each in its normalised
// form "check(...)".
QStringList CheckConstraints(const QString& createText)
{
    const QString sql = NormalisedSql(createText);
    const QString keyword = QStringLiteral("check(");
    QStringList checks;
    for (qsizetype at = sql.indexOf(keyword); at >= 0; at = sql.indexOf(keyword, at + 1)) {
        if (at > 0 && IsWordChar(sql[at - 1]))
            continue;
        int depth = 0;
        bool literal = false;
        for (qsizetype i = at + keyword.size() - 1; i < sql.size(); ++i) {
            if (sql[i] == '\'')
                literal = !literal;
            else if (!literal && sql[i] == '(')
                ++depth;
            else if (!literal && sql[i] == ')' && --depth == 0) {
                checks << sql.mid(at, i - at + 1);
                break;
            }
        }
    }
    return checks;
}

QString ColumnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// How `db` holds the table `table` (found without letter case); a layout
// without a name when it holds none.
TTableLayout StoredLayout(sqlite3* db, const QString& table)
{
    SqliteStmtPtr find = PrepareStatement(
        db, TStatement("select name, sql from sqlite_master where type = 'table' and name = ? collate nocase", {table}));
    const int rc = sqlite3_step(find.get());
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        RaiseSqliteError(db);
    TTableLayout layout{ColumnText(find.get(), 0), {}, CheckConstraints(ColumnText(find.get(), 1))};
    // A pragma takes no bound value; the name is the engine's own, quoted.
    QString quoted = layout.Name;
    quoted.replace('"', QStringLiteral("\"\""));
    SqliteStmtPtr columns = PrepareStatement(db, TStatement(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)));
    int step;
    while ((step = sqlite3_step(columns.get())) == SQLITE_ROW)
        layout.Columns.push_back({ColumnText(columns.get(), 1), ColumnText(columns.get(), 2)});
    if (step != SQLITE_DONE)
        RaiseSqliteError(db);
    return layout;
}

// Raises EDatabaseError with the first difference of a stored table from
// what `wanted` asks.
void CheckTable(const TTableLayout& wanted, const TTableLayout& stored)
{
    if (stored.Name.isEmpty())
        throw EDatabaseError(QStringLiteral("The database file has no table ") + wanted.Name);
    for (const TTableLayout::TColumn& column : wanted.Columns) {
        const auto found = std::find_if(stored.Columns.begin(), stored.Columns.end(), [&](const auto& candidate) {
            return candidate.Name.compare(column.Name, Qt::CaseInsensitive) == 0;
        });
        if (found == stored.Columns.end())
            throw EDatabaseError(QStringLiteral("The table %1 of the database file has no column %2")
                                     .arg(wanted.Name, column.Name));
        if (found->Type.compare(column.Type, Qt::CaseInsensitive) != 0)
            throw EDatabaseError(QStringLiteral("The column %1.%2 of the database file is declared \"%3\", not %4")
                                     .arg(wanted.Name, column.Name, found->Type, column.Type));
    }
    for (const QString& check : wanted.Checks) {
        if (!stored.Checks.contains(check))
            throw EDatabaseError(QStringLiteral("The table %1 of the database file lacks the constraint %2")
                                     .arg(wanted.Name, check));
    }
}

void CheckTables(sqlite3* db, const TDatabaseLayout& layout)
{
    for (const TTableLayout& table : layout)
        CheckTable(table, StoredLayout(db, table.Name));
}

}  // namespace

void TADOConnection::RequireTables(const TDatabaseLayout& layout)
{
    CheckTables(Handle(), layout);
}

void CheckDatabaseFile(const QString& fileName, const QString& password, const TDatabaseLayout& layout)
{
    SqliteDbPtr db = OpenKeyedDatabase(fileName, password, true);
    {
        SqliteStmtPtr check = PrepareStatement(db.get(), TStatement("PRAGMA quick_check"));
        if (sqlite3_step(check.get()) != SQLITE_ROW)
            RaiseSqliteError(db.get());
        const QString verdict = ColumnText(check.get(), 0);
        if (verdict != QLatin1String("ok"))
            throw EDatabaseError(QStringLiteral("The database file is damaged: ") + verdict);
    }
    CheckTables(db.get(), layout);
}

TDatabaseLayout SchemaLayout(const TStatementBatch& schema, const QStringList& tables)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDbPtr db(raw);
    if (rc != SQLITE_OK)
        RaiseSqliteError(raw);
    for (const TStatement& statement : schema) {
        SqliteStmtPtr stmt = PrepareStatement(raw, statement);
        if (stmt && sqlite3_step(stmt.get()) != SQLITE_DONE)
            RaiseSqliteError(raw);
    }
    TDatabaseLayout layout;
    for (const QString& table : tables) {
        layout.push_back(StoredLayout(raw, table));
        if (layout.back().Name.isEmpty())
            throw EDatabaseError(QStringLiteral("The schema makes no table ") + table);
    }
    return layout;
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
