#pragma once

#include "SqliteApi.h"
#include "Statement.h"

#include <QString>
#include <QStringList>

#include <vector>

// One row of a database's schema table: an object that a CREATE statement
// made, with the statement's text as the engine keeps it (none for the
// engine's own indexes).
struct TSchemaObject {
    QString Type;
    QString Name;
    QString Table;
    QString Sql;
    friend bool operator==(const TSchemaObject&, const TSchemaObject&) = default;
};
// Every object of a database: its tables, then the rest, by type and name.
using TDatabaseSchema = std::vector<TSchemaObject>;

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

    // Raises EDatabaseError with the first difference unless the open file
    // holds exactly the objects of `schema`, each made by the same text.
    // Reads the schema table only, no rows.
    void RequireSchema(const TDatabaseSchema& schema);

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

// Proves that `fileName` is a database keyed with `password` that holds
// exactly the objects of `schema`, as RequireSchema does, and passes the
// engine's full integrity check; it is opened read-only and left unchanged.
// Raises EDatabaseError with the reason otherwise.
void CheckDatabaseFile(const QString& fileName, const QString& password, const TDatabaseSchema& schema);

// The objects that `statements` make in an empty database, built in memory.
TDatabaseSchema SchemaOf(const TStatementBatch& statements);

// Makes a new database file keyed with `password` and runs `statements` in
// one transaction. The file is built under a temporary name, readable by
// its owner only from the start, and renamed into place, so it either
// stands whole or not at all; an existing file is never touched
// (EInOutError). Engine failures raise EDatabaseError.
void CreateDatabaseFile(const QString& fileName, const QString& password, const TStatementBatch& statements);
