/*
 * Opens SQLCipher connections and turns a TStatement into a prepared statement with its values
 * bound. OpenKeyedDatabase sets up the handle in a fixed order of key, page size, first read,
 * journal settings and foldcase, and PrepareStatement then works on such a handle. Failures leave
 * as EDatabaseError, and the smart pointers release the handles while the exception unwinds.
 */
#include "SqliteApi.h"

#include "Exceptions.h"
#include "Statement.h"

#include <QFileInfo>

namespace {

QString EngineMessage(sqlite3* db)
{
    // A null handle means that SQLite could not allocate even the connection, so there is nothing
    // to ask for a message.
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

void BindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const TParamValue& value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<TNull>(value)) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; `utf8` is gone before the statement is
        // stepped.
        rc = sqlite3_bind_text64(stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt, index, *number);
    } else if (const auto* amount = std::get_if<Currency>(&value)) {
        // An amount is stored as the integer that Units gives, so no floating-point rounding
        // enters the file.
        rc = sqlite3_bind_int64(stmt, index, amount->Units());
    } else {
        // A day is bound as ISO text, for example 2024-03-05, which sorts as text in date order.
        const QByteArray day = std::get<QDate>(value).toString(Qt::ISODate).toLatin1();
        rc = sqlite3_bind_text(stmt, index, day.constData(), static_cast<int>(day.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        RaiseSqliteError(db);
}

// foldcase(text): see OpenKeyedDatabase.
void FoldCase(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // The byte count is asked for after sqlite3_value_text, which may convert the value: it then
    // measures the UTF-8 text and not the earlier form.
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(values[0])).toCaseFolded().toUtf8();
    sqlite3_result_text64(context, folded.constData(), static_cast<sqlite3_uint64>(folded.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

void RegisterFoldCase(sqlite3* db)
{
    // Deterministic lets SQLite compute foldcase(?) once for a query instead of once for each row.
    if (sqlite3_create_function_v2(db, "foldcase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldCase, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        RaiseSqliteError(db);
}

}  // namespace

void RaiseSqliteError(sqlite3* db)
{
    throw EDatabaseError(EngineMessage(db));
}

void ExecSqliteText(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseSqliteError(db);
}

SqliteDbPtr OpenKeyedDatabase(const QString& fileName, const QString& password, bool readOnly)
{
    sqlite3* raw = nullptr;
    // One thread uses a connection: no lock around every call.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, flags, nullptr);
    // Owned before `rc` is looked at, because a failed open usually still yields a handle that
    // must be closed.
    SqliteDbPtr db(raw);
    if (rc != SQLITE_OK) {
        QString message = EngineMessage(raw);
        if (!QFileInfo::exists(fileName))
            message += QStringLiteral(": ") + fileName;
        throw EDatabaseError(message);
    }
    sqlite3_busy_timeout(raw, LedgerLockWaitMs);
    const QByteArray key = password.toUtf8();
    // This must precede every statement that reads the file, as the pages cannot be decrypted
    // without the key.
    if (sqlite3_key(raw, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
        RaiseSqliteError(raw);
    // The page size takes effect only after the key is set and before the first page is read.
    ExecSqliteText(raw, "PRAGMA cipher_page_size=4096");
    // A wrong key or a foreign file shows at the first read.
    ExecSqliteText(raw, "SELECT count(*) FROM sqlite_master");
    if (!readOnly) {
        // A file copy of an idle database is then a whole database.
        ExecSqliteText(raw, "PRAGMA journal_mode=DELETE");
        ExecSqliteText(raw, "PRAGMA synchronous=FULL");
    }
    // SQLite keeps functions with the connection and not in the file, so each opening registers it
    // again.
    RegisterFoldCase(raw);
    return db;
}

SqliteStmtPtr PrepareStatement(sqlite3* db, const TStatement& statement)
{
    const QByteArray text = statement.Text.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK)
        RaiseSqliteError(db);
    SqliteStmtPtr stmt(raw);
    // SQLite compiles the first statement only and points `tail` behind it. Blanks may follow, but
    // a second statement, or a comment after the semicolon, is refused rather than silently
    // dropped.
    if (!QByteArray(tail).trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("A statement text holds more than one statement"));
    if (!raw)  // a text of blanks or comments only
        return stmt;
    const int markers = sqlite3_bind_parameter_count(raw);
    if (markers != static_cast<int>(statement.Params.size()))
        throw EDatabaseError(QStringLiteral("The statement has %1 parameter markers but %2 values are bound")
                                 .arg(markers)
                                 .arg(statement.Params.size()));
    // SQLite numbers markers from 1 and the vector from 0: Params[0] goes to marker 1.
    for (int i = 0; i < markers; ++i)
        BindValue(db, raw, i + 1, statement.Params[static_cast<std::size_t>(i)]);
    return stmt;
}
