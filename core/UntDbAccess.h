#pragma once

#include "ADOConnection.h"
#include "ADODataSet.h"
#include "DataSource.h"
#include "Statement.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class TVornDBGrid;

// The one road to the ledger file: its connection, the one list query that
// feeds every grid, the query whose rows callers read, the count query,
// statement batches in one transaction, backup and restore.
class TDbAccess {
public:
    TDbAccess();
    ~TDbAccess();
    TDbAccess(const TDbAccess&) = delete;
    TDbAccess& operator=(const TDbAccess&) = delete;

    std::unique_ptr<TADOConnection> Connection;
    std::unique_ptr<TDataSource> DataSource;
    std::unique_ptr<TADODataSet> GridQuery;
    std::unique_ptr<TADODataSet> CountQuery;
    std::unique_ptr<TADODataSet> Query;

    // Removes the temporaries that a killed run left in AppPath, then
    // opens the ledger there with the password of the settings and checks
    // that it holds the ledger's objects and no other; a failure is shown
    // at once and the application is asked to end. A Jet 4.0 file there is first imported into a new ledger and
    // kept beside it under the first free name of KeptJetFileIn.
    void Connect();
    TDataSource* PrepareGridSource();
    void OpenGridQuery(const TStatement& Statement, TVornDBGrid* Grid, bool AutoSize);
    void OpenQuery(const TStatement& Statement);
    // Runs the list query again and keeps the column widths, but for a
    // list that was opened empty with fitted widths: its columns, fitted to
    // the titles alone, are fitted once more when a re-run brings rows.
    void RequeryGrid();
    int CountRows(const TStatement& Statement);
    // A statement that must change one row and does not rolls the batch
    // back and raises its ERowMissing; any other failure the database error.
    void ExecuteBatch(const TStatementBatch& Batch);
    // A batch in its text form: statements joined by "@#@", no values.
    void ExecuteBatch(const QString& BatchText);
    void Backup(const QString& FileName);
    // Replaces the ledger with `FileName` (a ledger, or a Jet 4.0 file that
    // is imported) only when that file is a whole ledger with the same
    // password, of the ledger's objects alone, that passes the full
    // integrity check; otherwise raises the restore error and the ledger stays as
    // it was. With `SafetyCopy`, the ledger is first backed up there, once
    // the chosen file has been read and checked (so the safety copy itself
    // can be restored); a failed backup stops the restore as Backup reports
    // it.
    void Restore(const QString& FileName, const QString& SafetyCopy = QString());

    QString DatabaseFileName() const;

private:
    void OpenConnection();
    void ImportJetLedger(const QString& password);

    // The grid whose list was opened empty and fitted to its titles.
    QPointer<TVornDBGrid> FTitleFittedGrid;
};

// Made at start-up, after the units' initialisations; freed by
// UntDbAccessFinalization.
extern std::unique_ptr<TDbAccess> DbAccess;

void ExecSQL(const TStatementBatch& Batch);
void ExecSQL(const QString& BatchText);
int CountRecords(const TStatement& Statement);
void BackupDatabase(const QString& FileName);
void RestoreDatabase(const QString& FileName, const QString& SafetyCopy = QString());

// Replaces `Items` with the first field of every row of `Statement`, in
// the order the rows come. When the query fails, raises the query error
// (EDBException) and leaves `Items` empty.
void FillFirstField(const TStatement& Statement, QStringList& Items);

// Whether two names are one name: equal when the case of every letter is
// folded (Unicode), as the statements compare names with foldcase().
bool NamesEqual(const QString& A, const QString& B);

// A query of the different values of the entries' column `Column`
// (AccountName or OperName) that are one name with the value bound to its
// one "?" marker. It steps through the column's index from one value to the
// next, so its cost grows with the number of different names, not of entries.
QString EntryNamesEqualTo(const QString& Column);

// The condition that the entries' column `Column` is one name with the
// value bound to its one "?" marker, through EntryNamesEqualTo.
QString EntryNameIs(const QString& Column);

// The pieces of `Text` between the occurrences of `Separator`; n
// separators give n + 1 pieces, empty ones included.
QStringList SplitString(const QString& Text, const QString& Separator);

// The text form of a batch: its statements' texts joined by "@#@".
QString BatchTextForm(const TStatementBatch& Batch);

// The settings file in AppPath.
QString SettingsFileName();
// The database password of a settings file: 14 decimal digits; raises
// EDatabaseError when the file holds none.
QString DatabasePassword(const QString& SettingsFile);

// Frees DbAccess, and with it the connection and its data sets.
void UntDbAccessFinalization();
