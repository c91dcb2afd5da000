/*
 * Opens the ledger and carries queries, statement batches, backup and restore to it over one
 * connection that three data sets share. Connect and Restore both go through OpenConnection, which
 * reads the password, imports a Jet file when it finds one in the ledger's place, opens the file
 * and checks its schema. Failed queries and file work come out as EDBException with a friendly
 * message, while a missing row keeps its own exception type. The free functions that run
 * statements forward to the global DbAccess, so it has to exist before they are called.
 */
#include "UntDbAccess.h"

#include "Application.h"
#include "Exceptions.h"
#include "FileCopy.h"
#include "IniSettings.h"
#include "JetFile.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "UException.h"
#include "UntPublic.h"
#include "VornDBGrid.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <new>

std::unique_ptr<TDbAccess> DbAccess;

namespace {

// Splitting and joining both use this mark, so a statement in the text form must not contain it.
const QString BatchSeparator = QStringLiteral("@#@");
const QString QueryFailed = QStringLiteral("数据库查询错误，请检查！");
const QString RestoreFailed = QStringLiteral("数据库恢复失败！");

// Empty once leading and trailing blanks and control characters go.
bool IsBlank(const QString& text)
{
    // True for an empty text as well, since all_of holds over no characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= ' '; });
}

// The message of a failure: the program's own, or the library's text.
QString FailureMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("out of memory");
    return QString::fromUtf8(error.what());
}

// Runs `work` and turns its failure, the program's own or a library's,
// into the database error with the friendly message `userMessage` and the
// statement text `sql`.
template <typename Work>
void AsDbError(const QString& userMessage, const QString& sql, Work work)
{
    // An EDBException raised inside work would be wrapped again and lose its own friendly message.
    // Restore therefore calls Backup between its AsDbError blocks and not within one.
    try {
        work();
    } catch (const std::exception& error) {
        throw EDBException(FailureMessage(error), userMessage, sql);
    }
}

// Runs `work` and turns a failure into the query error with `statement`.
template <typename Work>
void AsQuery(const TStatement& statement, Work work)
{
    AsDbError(QueryFailed, statement.Text, work);
}

}  // namespace

QString SettingsFileName()
{
    return SettingsFileIn(AppPath);
}

QString DatabasePassword(const QString& SettingsFile)
{
    const QString password = ReadIniString(SettingsFile, QStringLiteral("Database"), QStringLiteral("Password"));
    static const QRegularExpression fourteenDigits(QStringLiteral("^[0-9]{14}$"));
    // An empty or shorter value, or one with a letter in it, is refused here, before a file is
    // opened with it.
    if (!fourteenDigits.match(password).hasMatch())
        throw EDatabaseError(QStringLiteral("The settings file %1 holds no [Database] Password= of 14 digits").arg(SettingsFile));
    return password;
}

TDbAccess::TDbAccess()
{
    // The connection is made first because the data sets are handed its bare pointer. Nothing is
    // opened until Connect.
    Connection = std::make_unique<TADOConnection>();
    Connection->LoginPrompt = false;
    GridQuery = std::make_unique<TADODataSet>();
    DataSource = std::make_unique<TDataSource>();
    Query = std::make_unique<TADODataSet>();
    CountQuery = std::make_unique<TADODataSet>();
    GridQuery->SetConnection(Connection.get());
    CountQuery->SetConnection(Connection.get());
    Query->SetConnection(Connection.get());
}

TDbAccess::~TDbAccess()
{
    // Users go before what they use: the source, the data sets, then the connection. Left to the
    // members' declaration order, GridQuery would go before the DataSource that refers to it.
    DataSource.reset();
    GridQuery.reset();
    Query.reset();
    CountQuery.reset();
    Connection.reset();
}

QString TDbAccess::DatabaseFileName() const
{
    return LedgerFileIn(AppPath);
}

void TDbAccess::OpenConnection()
{
    const QString password = DatabasePassword(SettingsFileName());
    // The import comes before the connection, because it replaces the very file that is opened
    // next.
    if (IsJet4File(DatabaseFileName()))
        ImportJetLedger(password);
    Connection->SetConnectionParams(DatabaseFileName(), password);
    Connection->Open();
    Connection->RequireSchema(LedgerSchema());
}

void TDbAccess::ImportJetLedger(const QString& password)
{
    const QString ledger = DatabaseFileName();
    const QString building = TemporaryNameBeside(ledger);
    QString kept = KeptJetFileIn(AppPath, 0);
    // With the names for 0 and 1 taken, the loop tries 1, then 2, and stops there, so files kept
    // earlier are left alone.
    for (int n = 1; QFile::exists(kept); ++n)
        kept = KeptJetFileIn(AppPath, n);
    try {
        // The order protects the Jet file: the new ledger is built beside it, the old one is
        // copied to its kept name, and only then does the new one take its place. If a step fails,
        // the next attempt starts over from the Jet file.
        ImportJetFile(ledger, password, building, LedgerSchemaStatements());
        CopyFileAtomic(ledger, kept);
        ReplaceFile(building, ledger);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}

void TDbAccess::Connect()
{
    // What a killed run was writing beside the ledger is of no use.
    RemoveStaleTemporaries(AppPath, IsOwnFileName);
    try {
        OpenConnection();
    } catch (const Exception& error) {
        // Open may have succeeded and the schema check failed, so the connection is closed and not
        // left on a file that is no ledger.
        Connection->Close();
        // With the empty SQL, ShowErrorDetail shows the failure but writes no log entry.
        ShowErrorDetail(QStringLiteral("数据库连接失败！"), error.Message(), QString());
        TApplication::Terminate();
    }
}

TDataSource* TDbAccess::PrepareGridSource()
{
    // Leaves the shared list query closed and without a statement, so the grid attached next does
    // not start on the rows of the previous list.
    GridQuery->Close();
    GridQuery->SetStatement(TStatement());
    DataSource->SetDataSet(GridQuery.get());
    return DataSource.get();
}

void TDbAccess::OpenGridQuery(const TStatement& Statement, TVornDBGrid* Grid, bool AutoSize)
{
    Grid->SetDataSource(PrepareGridSource());
    GridQuery->SetStatement(Statement);
    // Forgotten before the query opens, so that neither a failed open nor a list with rows leaves
    // a refit pending from the list before.
    FTitleFittedGrid = nullptr;
    AsQuery(Statement, [this] { GridQuery->Open(); });
    if (AutoSize) {
        AutoSizeColumns(Grid);
        if (GridQuery->IsEmpty())
            FTitleFittedGrid = Grid;
    }
}

// There is one Query for all callers: opening it discards the rows of the caller before, so a loop
// over its rows must not call OpenQuery or FillFirstField.
void TDbAccess::OpenQuery(const TStatement& Statement)
{
    Query->CommandType = TCommandType::cmdText;
    Query->Close();
    Query->SetStatement(Statement);
    AsQuery(Statement, [this] { Query->Open(); });
}

void TDbAccess::RequeryGrid()
{
    GridQuery->Requery();
    // The refit needs a grid that still exists (the QPointer turns null when it is destroyed),
    // still shows this source, and has rows now. While the list stays empty the grid is
    // remembered; after one fit it is forgotten, and later re-runs keep the widths.
    if (FTitleFittedGrid && FTitleFittedGrid->DataSource() == DataSource.get() && !GridQuery->IsEmpty()) {
        AutoSizeColumns(FTitleFittedGrid);
        FTitleFittedGrid = nullptr;
    }
}

// Counts the rows that the statement returns, not a value in them: a select count(*) would give 1
// whatever it counted.
int TDbAccess::CountRows(const TStatement& Statement)
{
    int count = 0;
    CountQuery->SetStatement(Statement);
    AsQuery(Statement, [this, &count] {
        // Closed on success and on failure, so the next call sets its statement on a closed data
        // set.
        try {
            CountQuery->Open();
            count = CountQuery->RecordCount();
        } catch (...) {
            CountQuery->Close();
            throw;
        }
        CountQuery->Close();
    });
    return count;
}

void TDbAccess::ExecuteBatch(const TStatementBatch& Batch)
{
    try {
        Connection->BeginTrans();
        for (const TStatement& statement : Batch) {
            if (IsBlank(statement.Text))
                continue;
            const int changed = Connection->Execute(statement);
            // With a RowMissing text exactly one row must change: 0 and 2 both stop the batch.
            // Without it any number will do.
            if (!statement.RowMissing.isEmpty() && changed != 1)
                throw ERowMissing(statement.RowMissing);
        }
        Connection->CommitTrans();
    } catch (const ERowMissing&) {
        // Caught ahead of the general handler, so that callers can tell a missing row from a
        // database failure.
        Connection->RollbackTrans();
        throw;
    } catch (const std::exception& error) {
        Connection->RollbackTrans();
        throw EDBException(FailureMessage(error), QStringLiteral("数据库操作失败！"), BatchTextForm(Batch));
    }
}

void TDbAccess::ExecuteBatch(const QString& BatchText)
{
    TStatementBatch batch;
    // The text "A@#@B@#@" gives A, B and an empty piece, which the other overload skips.
    for (const QString& piece : SplitString(BatchText, BatchSeparator))
        batch.emplace_back(piece);
    ExecuteBatch(batch);
}

void TDbAccess::Backup(const QString& FileName)
{
    AsDbError(QStringLiteral("数据库备份失败！"), QString(), [&] { CopyFileAtomic(DatabaseFileName(), FileName); });
}

void TDbAccess::Restore(const QString& FileName, const QString& SafetyCopy)
{
    // The checks run on a copy beside the ledger, and the connection stays open until that copy
    // has passed and the backup is done.
    const QString candidate = TemporaryNameBeside(DatabaseFileName());
    try {
        AsDbError(RestoreFailed, QString(), [&] {
            const QString password = DatabasePassword(SettingsFileName());
            if (IsJet4File(FileName))
                ImportJetFile(FileName, password, candidate, LedgerSchemaStatements());
            else
                CopyFileAtomic(FileName, candidate);
            CheckDatabaseFile(candidate, password, LedgerSchema());
        });
        // A read-only check of a ledger saved in WAL mode leaves its -wal and -shm.
        RemoveJournalsOf(candidate);
        // The chosen file is read and whole; so it may be the safety copy.
        if (!SafetyCopy.isEmpty())
            Backup(SafetyCopy);
        AsDbError(RestoreFailed, QString(), [&] {
            // The connection has to let go of the ledger before the file is replaced under it.
            Connection->Close();
            ReplaceFile(candidate, DatabaseFileName());
        });
    } catch (...) {
        QFile::remove(candidate);
        RemoveJournalsOf(candidate);
        // The ledger is unchanged: connect to it again.
        try {
            OpenConnection();
        } catch (const Exception&) {
            // Left closed; the next query reports the connection's own error.
        }
        // The inner handler has ended by now, so this rethrows the restore's failure, not the
        // reconnection's.
        throw;
    }
    // Stands outside the try because the candidate has become the ledger and there is nothing left
    // to undo.
    AsDbError(RestoreFailed, QString(), [this] { OpenConnection(); });
}

void ExecSQL(const TStatementBatch& Batch)
{
    DbAccess->ExecuteBatch(Batch);
}

void ExecSQL(const QString& BatchText)
{
    DbAccess->ExecuteBatch(BatchText);
}

int CountRecords(const TStatement& Statement)
{
    return DbAccess->CountRows(Statement);
}

void BackupDatabase(const QString& FileName)
{
    DbAccess->Backup(FileName);
}

void RestoreDatabase(const QString& FileName, const QString& SafetyCopy)
{
    DbAccess->Restore(FileName, SafetyCopy);
}

void FillFirstField(const TStatement& Statement, QStringList& Items)
{
    Items.clear();
    DbAccess->OpenQuery(Statement);
    TADODataSet& query = *DbAccess->Query;
    const int count = query.RecordCount();
    for (int i = 0; i < count; ++i) {
        Items << query.Fields(0).AsString();
        query.Next();
    }
}

bool NamesEqual(const QString& A, const QString& B)
{
    // The database folds the case, so the answer agrees with the conditions in other statements.
    // "Food" and "food" give one row, hence true; different names give none. It needs an open
    // connection.
    return CountRecords(TStatement("select 1 where foldcase(?) = foldcase(?)", {A, B})) > 0;
}

// With Ann, ann and Bob in the column, the first step yields one of the first two, the next yields
// Bob, and the one after yields null, which ends the recursion. Column goes into the text as it
// stands, so it must be a fixed column name; only the name looked for is bound.
QString EntryNamesEqualTo(const QString& Column)
{
    // The column compares without ASCII case (NOCASE), and values equal that
    // way are one name: one value of each such group stands for all.
    return QStringLiteral("with recursive Used(Name) as (select min(%1) from BookKeep union all "
                          "select (select min(%1) from BookKeep where %1 > Name) from Used where Name is not null) "
                          "select Name from Used where foldcase(Name) = foldcase(?)")
        .arg(Column);
}

QString EntryNameIs(const QString& Column)
{
    return Column + QStringLiteral(" in (") + EntryNamesEqualTo(Column) + ')';
}

QStringList SplitString(const QString& Text, const QString& Separator)
{
    QStringList pieces;
    qsizetype start = 0;
    // In "a@#@b" the separator is found at 1, which gives "a" and moves start to 4; the next
    // search fails and "b" is added after the loop. Separator must not be empty, because its
    // length is what moves start past a match.
    for (qsizetype at; (at = Text.indexOf(Separator, start)) >= 0; start = at + Separator.size())
        pieces << Text.mid(start, at - start);
    pieces << Text.mid(start);
    return pieces;
}

QString BatchTextForm(const TStatementBatch& Batch)
{
    QStringList texts;
    for (const TStatement& statement : Batch)
        texts << statement.Text;
    return texts.join(BatchSeparator);
}

void UntDbAccessFinalization()
{
    DbAccess.reset();
}
