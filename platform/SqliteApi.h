#pragma once

// SQLCipher's sqlite3.h, with the key routines declared. Never the system
// SQLite: only SQLCipher is linked.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <QString>

#include <memory>

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDbPtr = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using SqliteStmtPtr = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// How long a ledger statement waits for another program's lock.
constexpr int LedgerLockWaitMs = 5000;

// The one way a ledger file is opened: an existing file (never created),
// one thread to a connection (no mutex), keyed with `password`, page size
// 4096, the key proved with a read; a writable one journals in DELETE mode
// with synchronous FULL. Raises EDatabaseError with the engine's message.
// Every statement on the connection, the first read too, waits up to
// LedgerLockWaitMs for another program's transaction on the file before it
// fails as locked.
// Statements on the connection have the function foldcase(text): the text
// with the case of every letter folded (Unicode), NULL for NULL, so names
// that differ only in letter case have one foldcase. The stored schema never
// uses it: any SQLite client still reads the file.
SqliteDbPtr OpenKeyedDatabase(const QString& fileName, const QString& password, bool readOnly);

// Raises EDatabaseError with the engine's message for `db`.
[[noreturn]] void RaiseSqliteError(sqlite3* db);

// Runs text without parameters or rows; raises on failure.
void ExecSqliteText(sqlite3* db, const char* sql);

// Prepares `text` and binds `params`; raises on failure.
struct TStatement;
SqliteStmtPtr PrepareStatement(sqlite3* db, const TStatement& statement);
