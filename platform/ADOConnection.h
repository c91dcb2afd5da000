#pragma once

#include "SqliteApi.h"
#include "Statement.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a file's table must hold: at least these columns, each with its
// declared type (which types its values), and these CHECK constraints,
// in the normalised form of CheckConstraints.
struct TTableLayout {
    struct TColumn {
        QString Name;
        QString Type;
    };
    QString Name;
    std::vector<TColumn> Columns;
    QStringList Checks;
};
using TDatabaseLayout = std::vector<TTableLayout>;

// The one connection to a password-protected ledger file (SQLCipher).
// Opens an existing file only; never creates one.
class TADOConnection {
public:
    TADOConnection() = default;
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // Never asks the user for a name or password.
    bool LoginPrompt = false;

    // What the connection opens: the file and its database password.
    // The password is a secret: it is never part of a message.
    void SetConnectionParams(QString fileName, QString password);
    const QString& FileName() const { return FFileName; }

    // Opens read-write without create, keys the file and proves the key
    // with a read. Raises EDatabaseError with the engine's message, or
    // EInOutError at once for a pipe, a device or a folder.
    void Open();
    void Close();
    bool Connected() const { return FDb != nullptr; }
    // Opens the connection when it is closed.
    void EnsureOpen();

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return FInTransaction; }

    // Raises EDatabaseError with the reason unless the open file holds
    // every table of `layout` as it says (names compared without letter
    // case). Reads the stored schema only, no rows.
    void RequireTables(const TDatabaseLayout& layout);

    // Runs a statement that returns no rows; returns the number of rows
    // that it inserted, updated or deleted (its triggers' included).
    int Execute(const TStatement& statement);

    sqlite3* Handle();

private:
    void ExecText(const char* sql);

    QString FFileName;
    QString FPassword;
    SqliteDbPtr FDb;
    bool FInTransaction = false;
};

// Proves that `fileName` is a whole database keyed with `password` that
// holds every table of `layout` as RequireTables does; it is opened
// read-only and left unchanged. Raises EDatabaseError with the reason
// otherwise.
void CheckDatabaseFile(const QString& fileName, const QString& password, const TDatabaseLayout& layout);

// The layout of each of `tables` as `schema` makes it, built in memory.
TDatabaseLayout SchemaLayout(const TStatementBatch& schema, const QStringList& tables);

// Makes a new database file keyed with `password` and runs `statements` in
// one transaction. The file is built under a temporary name, readable by
// its owner only from the start, and renamed into place, so it either
// stands whole or not at all; an existing file is never touched
// (EInOutError). Engine failures raise EDatabaseError.
void CreateDatabaseFile(const QString& fileName, const QString& password, const TStatementBatch& statements);
