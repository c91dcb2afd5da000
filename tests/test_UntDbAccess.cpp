/*
 * Checks the database layer from single statements up to whole ledger files: batches, counting,
 * the shared grid query, backup, restore and the connection at start-up. Most tests work on the
 * global DbAccess, which the fixture connects to a ledger in a temporary folder; those about
 * starting release it first and connect anew. Failures come as EDBException with a message for the
 * user, the engine's text and the SQL, and CatchDb hands that error to the test. After a failure
 * the tests also look at what must be left: a connection that still works, closed queries and an
 * unchanged ledger.
 */
#include "CoreFixture.h"
#include "FileCopy.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "SqliteApi.h"
#include "UException.h"
#include "VornDBGrid.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Runs the work and returns a copy of the EDBException it raises. When nothing is raised the test
// is marked as failed and gets an empty error, so its further checks still run. Exceptions of
// other types pass through.
template <typename Work>
EDBException CatchDb(Work work)
{
    try {
        work();
    } catch (const EDBException& error) {
        return error;
    }
    ADD_FAILURE() << "no EDBException";
    return EDBException(QString(), QString(), QString());
}

TEST(SplitStringTest, PiecesBetweenSeparators)
{
    // Every separator gives one more piece, empty ones included, and blanks are kept. The search
    // goes from left to right without overlap: "@#@#@" has one separator at its start, which
    // leaves "#@".
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"", {""}},
        {"a", {"a"}},
        {"a@#@b", {"a", "b"}},
        {"a@#@", {"a", ""}},
        {"@#@a", {"", "a"}},
        {"a@#@@#@b", {"a", "", "b"}},
        {" a @#@ b ", {" a ", " b "}},
        {"@#@#@", {"", "#@"}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(SplitString(text, "@#@"), pieces) << text.toStdString();
}

TEST(BatchTextFormTest, JoinsTextsNeverValues)
{
    // The text form shows "?" where the value was bound. Errors carry this form, so bound values
    // stay out of them.
    const TStatementBatch batch = {TStatement("insert into Oper(OperName) values (?)", {QStringLiteral("秘密")}),
                                   TStatement("delete from Oper")};
    EXPECT_EQ(BatchTextForm(batch), "insert into Oper(OperName) values (?)@#@delete from Oper");
}

using DbAccessTest = LedgerTest;

TEST_F(DbAccessTest, AFailingStatementRollsTheWholeBatchBack)
{
    // The bad statement stands between two good ones: the first has already run when it fails and
    // must be undone, and the third must not run.
    const TStatementBatch batch = {
        TStatement("insert into Oper(OperName) values (?)", {QStringLiteral("第一")}),
        TStatement("insert into NoSuchTable values (1)"),
        TStatement("insert into Oper(OperName) values ('第三')"),
    };
    const EDBException error = CatchDb([&] { ExecSQL(batch); });
    EXPECT_EQ(error.UserMessage, QStringLiteral("数据库操作失败！"));
    EXPECT_EQ(error.SQL, "insert into Oper(OperName) values (?)@#@insert into NoSuchTable values (1)@#@"
                         "insert into Oper(OperName) values ('第三')");
    EXPECT_TRUE(error.Message().contains("NoSuchTable"));
    EXPECT_EQ(Count("select * from Oper"), 0);
    // A transaction left open would keep the ledger locked and make the next batch fail at its
    // start.
    EXPECT_FALSE(DbAccess->Connection->InTransaction());
    // The connection goes on working.
    ExecSQL(TStatementBatch{TStatement("insert into Oper(OperName) values ('x')")});
    EXPECT_EQ(Count("select * from Oper"), 1);
}

TEST_F(DbAccessTest, BlankStatementsAreSkippedAndOthersRunUntrimmed)
{
    // Texts that hold nothing but blanks and separators are no error, and nothing runs.
    for (const QString text : {"", "   ", "@#@", " \t@#@\r\n", "@#@@#@ "})
        EXPECT_NO_THROW(ExecSQL(text)) << text.toStdString();

    // This splits into four pieces, two of them empty. The second insert runs with the blanks
    // around it.
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('A')@#@@#@  insert into Oper(OperName) values ('B')  @#@"));
    DbAccess->OpenQuery(TStatement("select OperName from Oper"));
    ASSERT_EQ(DbAccess->Query->RecordCount(), 2);
    EXPECT_EQ(DbAccess->Query->Fields(0).AsString(), "A");
    DbAccess->Query->Next();
    EXPECT_EQ(DbAccess->Query->Fields(0).AsString(), "B");
}

TEST_F(DbAccessTest, CountsRowsAndClosesTheCountQuery)
{
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('A')@#@insert into Oper(OperName) values ('B')"));
    EXPECT_EQ(CountRecords(TStatement("select * from Oper where OperName = ?", {QStringLiteral("nobody")})), 0);
    EXPECT_FALSE(DbAccess->CountQuery->Active());
    // The stored name is "A": the column compares without regard to letter case, for bound values
    // too.
    EXPECT_EQ(CountRecords(TStatement("select OperName from Oper where OperName = ?", {QStringLiteral("a")})), 1);
    EXPECT_EQ(Count("select * from Oper"), 2);

    const EDBException error = CatchDb([&] { Count("select * from Nothing"); });
    EXPECT_EQ(error.UserMessage, QStringLiteral("数据库查询错误，请检查！"));
    EXPECT_EQ(error.SQL, "select * from Nothing");
    // The count query is closed after a failure as well as after a count.
    EXPECT_FALSE(DbAccess->CountQuery->Active());
}

TEST_F(DbAccessTest, AFailedQueryRaisesTheQueryErrorAndLeavesItClosed)
{
    // A good query is open first, so the check below shows that a failed one leaves neither the
    // old rows nor an active query behind.
    DbAccess->OpenQuery(TStatement("select * from Oper"));
    const EDBException error = CatchDb([&] { DbAccess->OpenQuery(TStatement("select nonsense from Oper")); });
    EXPECT_EQ(error.UserMessage, QStringLiteral("数据库查询错误，请检查！"));
    EXPECT_EQ(error.SQL, "select nonsense from Oper");
    EXPECT_FALSE(DbAccess->Query->Active());
}

// Raises the failure of `raise`, once, when the data set it watches opens:
// a failure inside the query's open that is none of the program's own.
class TFailingOpen final : public TDataSetObserver {
public:
    // Registers itself with the data set for as long as it lives.
    TFailingOpen(TADODataSet& dataSet, std::function<void()> raise) : FDataSet(&dataSet), FRaise(std::move(raise))
    {
        dataSet.AddObserver(this);
    }
    ~TFailingOpen()
    {
        // The pointer is null when the data set was destroyed first; there is nothing to leave
        // then.
        if (FDataSet)
            FDataSet->RemoveObserver(this);
    }
    // The data set holds the address of this object, so a copy would be an observer that was never
    // registered.
    TFailingOpen(const TFailingOpen&) = delete;
    TFailingOpen& operator=(const TFailingOpen&) = delete;

    void DataSetEvent(TDataEvent event) override
    {
        // A layout change while the data set is active means that it has just opened. FRaise is
        // emptied before the call, so events that follow, such as those of the cleanup after the
        // failure, do not raise again.
        if (event == TDataEvent::LayoutChanged && FDataSet->Active() && FRaise)
            std::exchange(FRaise, nullptr)();
    }
    void DataSetDestroyed() override { FDataSet = nullptr; }

private:
    TADODataSet* FDataSet;
    std::function<void()> FRaise;
};

// The database tests with the application-wide handler installed.
class DbAccessHandlerTest : public LedgerTest {
protected:
    // The handler is installed after the ledger is up and removed before it is taken down, the
    // reverse order.
    void SetUp() override
    {
        LedgerTest::SetUp();
        UExceptionInitialization();
    }
    void TearDown() override
    {
        UExceptionFinalization();
        LedgerTest::TearDown();
    }
};

// Out of memory or out of threads while a query opens, as a click handler
// runs it: the handler shows the query error with the library's text and
// logs it with the statement.
TEST_F(DbAccessHandlerTest, AFailureFromOutsideTheProgramInAQueryIsTheQueryError)
{
    // A way to run a query, with the data set that opens in it, where the failure has to be
    // planted.
    struct Step {
        const char* Name;
        TADODataSet* DataSet;
        std::function<void(const TStatement&)> Run;
        TStatement Statement;
    };
    const std::vector<Step> steps = {
        {"open", DbAccess->Query.get(), [](const TStatement& statement) { DbAccess->OpenQuery(statement); },
         TStatement("select OperName from Oper where OperName <> ?", {QStringLiteral("甲")})},
        {"count", DbAccess->CountQuery.get(), [](const TStatement& statement) { CountRecords(statement); },
         TStatement("select * from Account")},
    };
    struct Failure {
        std::function<void()> Raise;
        QString Message;
    };
    // The text expected for bad_alloc is not its what() but the program's own wording. The other
    // two show the text of the exception, with Chinese read as UTF-8.
    const std::vector<Failure> failures = {
        {[] { throw std::bad_alloc(); }, "out of memory"},
        {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         "Resource temporarily unavailable"},
        {[] { throw std::runtime_error("磁盘空间不足"); }, QStringLiteral("磁盘空间不足")},
    };
    QPushButton button(QStringLiteral("查询"));
    button.show();
    std::function<void()> onClick;
    // Connected once for all rounds: the lambda holds onClick by reference, and each round puts
    // its own query there.
    QObject::connect(&button, &QPushButton::clicked, [&onClick] { onClick(); });
    for (const Step& step : steps) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(::testing::Message() << step.Name << ": " << failure.Message.toStdString());
            // Lives for one round, so its observer is gone before the next round plants another
            // failure.
            TFailingOpen failing(*step.DataSet, failure.Raise);
            onClick = [&step] { step.Run(step.Statement); };
            Ui.Messages.clear();
            // The failure leaves the slot as an exception and travels through Qt's event delivery,
            // as it would with a real click, before the handler gets it.
            QTest::mouseClick(&button, Qt::LeftButton);

            const QString shown = QStringLiteral("数据库查询错误，请检查！\r\n详细信息：") + failure.Message;
            ASSERT_EQ(Ui.Messages.size(), 1u);
            EXPECT_EQ(Ui.Messages[0].Text, shown);
            // The handler keeps the statement's text with its "?", not the bound value.
            EXPECT_EQ(AppErrorHandler->SQL, step.Statement.Text);
            // In the log the statement follows the shown message on a line of its own.
            EXPECT_TRUE(LogText(Dir.Path()).contains(shown + "\r\n" + step.Statement.Text));
            EXPECT_FALSE(DbAccess->CountQuery->Active());
        }
    }
}

TEST_F(DbAccessTest, EveryGridShowsTheNewestListAndRequeryShowsChanges)
{
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('A')@#@insert into Account(AccountName, Fare) values ('现金', 10000)"));
    TVornDBGrid first;
    TVornDBGrid second;
    DbAccess->OpenGridQuery(TStatement("select OperName as 用户名 from Oper "), &first, true);
    EXPECT_EQ(first.model()->rowCount(), 1);
    EXPECT_EQ(first.ColumnTitle(0), QStringLiteral("用户名"));

    DbAccess->OpenGridQuery(TStatement("select AccountName as 账户名称, Fare as 账户余额 from Account "), &second, true);
    // Both grids share one data source over GridQuery, so the second list appears in the first
    // grid too, with its 2 columns instead of 1.
    EXPECT_EQ(first.DataSource(), second.DataSource());
    EXPECT_EQ(first.ColumnCount(), 2);
    EXPECT_EQ(first.ColumnTitle(1), QStringLiteral("账户余额"));

    ExecSQL(QStringLiteral("insert into Account(AccountName, Fare) values ('银行', 20000)"));
    // Moving to the last row makes it visible that the re-run goes back to the first.
    DbAccess->GridQuery->Last();
    DbAccess->RequeryGrid();
    EXPECT_EQ(second.model()->rowCount(), 2);
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 1);
    // Amounts are stored as ten-thousandths: 10000 in the table reads as 1.
    EXPECT_EQ(DbAccess->GridQuery->Fields(1).AsString(), "1");

    const EDBException error = CatchDb([&] { DbAccess->OpenGridQuery(TStatement("select * from Nothing"), &second, true); });
    EXPECT_EQ(error.UserMessage, QStringLiteral("数据库查询错误，请检查！"));
    // After a failed list the grid is empty but still attached, so the next good list will show in
    // it.
    EXPECT_EQ(second.model()->rowCount(), 0);
    EXPECT_EQ(second.DataSource(), DbAccess->DataSource.get());
}

// A list of the accounts' names in `grid`, with its columns fitted or not.
void OpenAccountNames(TVornDBGrid& grid, bool autoSize)
{
    DbAccess->OpenGridQuery(TStatement("select AccountName as 账户名称 from Account "), &grid, autoSize);
}

void AddAccountNamed(const QString& name)
{
    ExecSQL(TStatementBatch{TStatement("insert into Account(AccountName, Remark) values (?, '')", {name})});
}

TEST_F(DbAccessTest, RequeryKeepsAWidthTheUserSetThoughLongerValuesCome)
{
    AddAccountNamed(QStringLiteral("现金"));
    // The width must survive with fitted columns and with unfitted ones.
    for (const bool autoSize : {true, false}) {
        SCOPED_TRACE(autoSize);
        TVornDBGrid grid;
        OpenAccountNames(grid, autoSize);
        // Narrower than the values, so any new fitting at the re-run would change it.
        grid.horizontalHeader()->resizeSection(0, 30);
        AddAccountNamed(QStringLiteral("招商银行储蓄卡和一个很长的账户名称"));
        DbAccess->RequeryGrid();
        EXPECT_EQ(grid.columnWidth(0), 30);
    }
}

// Fitted to its title alone, a list opened empty would cut the first values
// added; the first re-run that brings rows fits it, and only that one.
TEST_F(DbAccessTest, AListOpenedEmptyIsFittedAtTheFirstRequeryThatBringsRows)
{
    TVornDBGrid grid;
    OpenAccountNames(grid, true);
    // A re-run that brings no rows leaves the fitting to a later one.
    DbAccess->RequeryGrid();

    const QString name = QStringLiteral("招商银行储蓄卡和一个很长的账户名称");
    AddAccountNamed(name);
    DbAccess->RequeryGrid();
    // The fitted width is that of the longest value in the grid's font plus 4 pixels.
    EXPECT_EQ(grid.columnWidth(0), QFontMetrics(grid.font()).horizontalAdvance(name) + 4);

    // The list has been fitted once by now, so a width set by the user stays, even though the next
    // name is twice as long.
    grid.horizontalHeader()->resizeSection(0, 30);
    AddAccountNamed(name + name);
    DbAccess->RequeryGrid();
    EXPECT_EQ(grid.columnWidth(0), 30);
}

TEST_F(DbAccessTest, BackupReplacesATargetAndReportsAnUnwritablePlace)
{
    const QString target = Dir.File("backup.bat");
    // An older file at the target must be replaced completely, with none of its bytes left.
    QFile stale(target);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    BackupDatabase(target);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(LedgerFileIn(Dir.Path())));

    // The folder does not exist, so the copy cannot be created. No statement is at fault, hence
    // the empty SQL, and the ledger stays connected.
    const EDBException error = CatchDb([&] { BackupDatabase(Dir.File("no/such/folder/x.bat")); });
    EXPECT_EQ(error.UserMessage, QStringLiteral("数据库备份失败！"));
    EXPECT_TRUE(error.SQL.isEmpty());
    EXPECT_FALSE(error.Message().isEmpty());
    EXPECT_TRUE(DbAccess->Connection->Connected());
}

TEST_F(DbAccessTest, RestoreBringsBackABackupAndReconnects)
{
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('保留')"));
    BackupDatabase(Dir.File("b.bat"));
    // This row is newer than the backup and must be gone after the restore, which leaves a count
    // of 1.
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('之后')"));

    RestoreDatabase(Dir.File("b.bat"));
    EXPECT_TRUE(DbAccess->Connection->Connected());
    EXPECT_EQ(Count("select * from Oper"), 1);
    EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ReadFileBytes(Dir.File("b.bat")));
}

// The check of a backup that another SQLite program saved in WAL mode leaves
// nothing beside the ledger, and the ledger journals as the program's own.
TEST_F(DbAccessTest, RestoringALedgerSavedInWalModeLeavesNoFilesOfItsCheck)
{
    // A folder of its own, so that whatever appears beside the ledger comes from the restore and
    // not from preparing the backup.
    TTestDir elsewhere;
    const QString backup = elsewhere.File("wal.bat");
    MakeLedger(backup);
    {
        // The block closes the connection before the restore. When its last connection closes,
        // SQLite normally moves the WAL into the database file, but the file remains marked as
        // WAL.
        TADOConnection other;
        other.SetConnectionParams(backup, TestPassword);
        other.Execute(TStatement("PRAGMA journal_mode=WAL"));
        other.Execute(TStatement("insert into Oper(OperName) values ('WAL')"));
    }
    const QStringList before = FolderEntries(Dir.Path());

    RestoreDatabase(backup);
    EXPECT_EQ(FolderEntries(Dir.Path()), before);
    EXPECT_EQ(Count("select * from Oper where OperName = 'WAL'"), 1);
    DbAccess->OpenQuery(TStatement("PRAGMA journal_mode"));
    // The mark for WAL travels with the file, so the restore has to set the journal mode back to
    // "delete".
    EXPECT_EQ(DbAccess->Query->Fields(0).AsString(), "delete");
}

// A file chosen for a restore that is no ledger of the same password never
// replaces the ledger.
TEST_F(DbAccessTest, RestoreOfAFileThatIsNoLedgerKeepsTheLedger)
{
    ExecSQL(QStringLiteral("insert into Oper(OperName) values ('当前')"));
    // The bytes are the measure for every candidate below: a refused restore may not change one of
    // them.
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(Dir.Path()));

    // The file is closed when the lambda returns, so its bytes are on disk before the name is
    // used.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(Dir.File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Dir.File(name);
    };
    // Two files that are real databases: one under another password, one under the right password
    // but with a single table. The second shows that opening the file is not enough to accept it.
    CreateDatabaseFile(Dir.File("other.bat"), QStringLiteral("11112222333344"), {TStatement("create table Oper (x)")});
    CreateDatabaseFile(Dir.File("tables.bat"), TestPassword, {TStatement("create table Oper (OperName text)")});
    const std::vector<QString> candidates = {
        Dir.File("missing.bat"),
        write("empty.bat", QByteArray()),
        write("garbage.bat", QByteArray(8192, 'x')),
        write("truncated.bat", ledger.left(ledger.size() / 2)),
        Dir.File("other.bat"),
        Dir.File("tables.bat"),
    };
    for (const QString& candidate : candidates) {
        const EDBException error = CatchDb([&] { RestoreDatabase(candidate); });
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库恢复失败！")) << candidate.toStdString();
        EXPECT_FALSE(error.Message().isEmpty());
        EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ledger) << candidate.toStdString();
        // The ledger has to be open again after every refusal, since the next candidate and the
        // count use it.
        EXPECT_TRUE(DbAccess->Connection->Connected());
        EXPECT_EQ(Count("select * from Oper"), 1);
    }
    // No leftovers beside the ledger.
    const QStringList files = QDir(Dir.Path()).entryList(QDir::Files);
    for (const QString& file : files)
        EXPECT_FALSE(file.contains("tmp")) << file.toStdString();
}

// A device or a pipe never ends: a restore refuses it at once.
TEST_F(DbAccessTest, RestoreRefusesWhatIsNoRegularFile)
{
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(Dir.Path()));
    const QString pipe = Dir.File("pipe.bat");
    // Opening a pipe for reading waits until someone writes to it, and nobody does here: a restore
    // that opened it in the usual way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& chosen : {QStringLiteral("/dev/zero"), pipe, Dir.Path()}) {
        const EDBException error = CatchDb([&] { RestoreDatabase(chosen); });
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库恢复失败！")) << chosen.toStdString();
        EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ledger);
        EXPECT_TRUE(DbAccess->Connection->Connected());
    }
}

// A way to make a connection fail: Spoil gets a folder with good settings and a good ledger and
// damages one of them.
struct ConnectCase {
    const char* Name;
    std::function<void(const TTestDir&)> Spoil;
};

TEST_F(DbAccessTest, AFailedConnectionIsShownWithTheEngineMessageAndNotLogged)
{
    const std::vector<ConnectCase> cases = {
        {"missing file", [](const TTestDir& dir) { QFile::remove(LedgerFileIn(dir.Path())); }},
        {"foreign file",
         [](const TTestDir& dir) {
             QFile file(LedgerFileIn(dir.Path()));
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("plain text, not a ledger");
         }},
        {"other password",
         [](const TTestDir& dir) {
             QFile::remove(LedgerFileIn(dir.Path()));
             MakeLedger(LedgerFileIn(dir.Path()), QStringLiteral("99998888777766"));
         }},
        {"no settings", [](const TTestDir& dir) { QFile::remove(SettingsFileIn(dir.Path())); }},
        {"empty file",
         [](const TTestDir& dir) {
             // SQLite takes an empty file for a new database and opens it without an error, so
             // this case has to be refused by a check beyond the opening.
             QFile::resize(LedgerFileIn(dir.Path()), 0);
         }},
    };
    // Each case connects a TDbAccess of its own, in a new folder that AppPath points to.
    DbAccess.reset();
    for (const ConnectCase& test : cases) {
        TTestDir dir;
        AppPath = dir.Path();
        WriteNewIniFile(SettingsFileIn(dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        MakeLedger(LedgerFileIn(dir.Path()));
        test.Spoil(dir);
        Ui.Messages.clear();

        TDbAccess access;
        access.Connect();
        EXPECT_FALSE(access.Connection->Connected()) << test.Name;
        ASSERT_EQ(Ui.Messages.size(), 1u) << test.Name;
        EXPECT_EQ(Ui.Messages[0].Caption, QStringLiteral("错误"));
        EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("数据库连接失败！\r\n详细信息：")));
        // The message must go on after the heading, with the reason for the failure.
        EXPECT_GT(Ui.Messages[0].Text.size(), QStringLiteral("数据库连接失败！\r\n详细信息：").size()) << test.Name;
        EXPECT_FALSE(Ui.Messages[0].Text.contains(TestPassword)) << test.Name;
        EXPECT_TRUE(QDir(dir.Path()).entryList({"Log*"}).isEmpty()) << test.Name;
    }
}

// Starting after a killed import, restore or backup: what such a run was
// writing beside the ledger goes, whatever else is there stays, a user's
// file whose name looks like a temporary too.
TEST_F(DbAccessTest, StartingRemovesTheTemporariesAKilledRunLeftAndNothingElse)
{
    // Released first, so that the connection further down is a real start that finds the
    // leftovers.
    DbAccess.reset();
    // Names that come near a temporary's form. Some break the form itself: five or seven
    // characters after ".tmp-", a hyphen among them, capital letters in "TMP", or something added
    // behind. Others, such as "notes.tmp-August", have six characters and the right form but do
    // not begin with the name of a file the program makes temporaries for.
    const QStringList others = {SafetyCopyIn({}),
                                LogFileIn({}, QDate(2024, 1, 1)),
                                "notes.tmp-abcde",
                                "notes.tmp-abcdefg",
                                "notes.tmp-abc-de",
                                ".tmp-abcdef",
                                "notes.TMP-abcdef",
                                "notes.tmp-abcdef.bak",
                                "notes.tmp-abcdef-wal",
                                LedgerFileIn({}) + "-journal.tmp",
                                "notes.tmp-August",
                                "家庭照片.jpg.tmp-ABCDEF",
                                "报税2025.xlsx.tmp-final1",
                                ".hidden.tmp-secret",
                                "backup.bat.tmp-abcdef",
                                LedgerFileIn({}) + ".bak.tmp-abcdef"};
    for (const QString& name : others)
        WriteNewFile(Dir.File(name), "kept");
    // A folder and a link whose names end like a temporary must stay as well, and so must the file
    // in the folder.
    ASSERT_TRUE(QDir(Dir.Path()).mkdir("folder.tmp-abcdef"));
    WriteNewFile(Dir.File("folder.tmp-abcdef/inside"), "kept");
    ASSERT_TRUE(QFile::link(Dir.File("notes.tmp-abcde"), Dir.File("link.tmp-abcdef")));
    // Taken before the leftovers are written, so after the start the folder must match this list
    // exactly.
    const QStringList kept = FolderEntries(Dir.Path());
    // Names as the import, the restore and the copies make them, with the
    // journals the engine leaves beside them.
    const QString candidate = TemporaryNameBeside(LedgerFileIn(Dir.Path()));
    // A temporary can have a temporary of its own, as the second name shows; the kept Jet files
    // are numbered, and two numbers stand for them.
    for (const QString& stale :
         {candidate, TemporaryNameBeside(candidate), TemporaryNameBeside(SafetyCopyIn(Dir.Path())),
          TemporaryNameBeside(KeptJetFileIn(Dir.Path(), 0)), TemporaryNameBeside(KeptJetFileIn(Dir.Path(), 3))}) {
        // The empty suffix is the temporary itself, the others are the files SQLite puts beside a
        // database.
        for (const char* journal : {"", "-journal", "-wal", "-shm"})
            WriteNewFile(stale + journal, "left by a killed run");
    }

    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    EXPECT_TRUE(DbAccess->Connection->Connected());
    EXPECT_EQ(FolderEntries(Dir.Path()), kept);
    for (const QString& name : others)
        EXPECT_EQ(ReadFileBytes(Dir.File(name)), "kept") << name.toStdString();
    EXPECT_EQ(ReadFileBytes(Dir.File("folder.tmp-abcdef/inside")), "kept");
}

// While it lives, the engine's default file system notes the mode of each
// file it opens, as the file stands right after the open.
class TEngineOpens {
public:
    // Registers a copy of the default file system as the new default. All its functions are those
    // of the original except the opening of files.
    TEngineOpens()
    {
        static sqlite3_vfs noting;  // outlives every connection opened through it
        Unix = sqlite3_vfs_find(nullptr);
        noting = *Unix;
        noting.zName = "noting";
        // A lambda without captures converts to the plain function pointer that SQLite needs,
        // which is why Unix and Modes are static.
        noting.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            // The original is passed on, not the copy, so the real open works with its own
            // structure. SQLite may give no name for a temporary file; such a file is not noted.
            const int rc = Unix->xOpen(Unix, name, file, flags, outFlags);
            struct stat info {};
            if (rc == SQLITE_OK && name && ::stat(name, &info) == 0)
                Modes[QFile::decodeName(name)] = info.st_mode & 07777;
            return rc;
        };
        EXPECT_EQ(sqlite3_vfs_register(&noting, 1), SQLITE_OK);
    }
    ~TEngineOpens()
    {
        // Makes the original the default again, so connections opened later are not noted.
        sqlite3_vfs_register(Unix, 1);
        Modes.clear();
    }
    TEngineOpens(const TEngineOpens&) = delete;
    TEngineOpens& operator=(const TEngineOpens&) = delete;

    static inline sqlite3_vfs* Unix = nullptr;
    static inline std::map<QString, mode_t> Modes;
};

// The import at start-up and at a restore builds its ledger under a
// temporary name; no one else may read it, nor its journal, at any time.
TEST_F(DbAccessTest, EveryFileTheEngineOpensIsOwnerOnlyFromTheStartWhateverTheUmask)
{
    // Closes the connection that the fixture opened before the noting began.
    DbAccess.reset();
    // With a umask of 0 the system takes no permission away: a file made with the usual mode would
    // be open to everyone, so 0600 can come only from the program.
    const TUmask mask(0);
    const TEngineOpens opens;
    QFile::remove(LedgerFileIn(Dir.Path()));
    // A Jet file in the ledger's place makes the start import it; the restore below imports a
    // second one.
    WriteNewFile(LedgerFileIn(Dir.Path()), JetFixtureBytes("ledger-pw.mdb"));
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ASSERT_TRUE(DbAccess->Connection->Connected());
    RestoreDatabase(JetFixture("ledger.mdb"));
    // Closes the ledger while the noting still lasts, before the modes are read.
    DbAccess.reset();

    int temporaries = 0;
    int journals = 0;
    for (const auto& [name, mode] : opens.Modes) {
        // Files outside the ledger's folder are not what this test is about.
        if (!name.startsWith(Dir.Path()))
            continue;
        EXPECT_EQ(mode, 0600u) << name.toStdString();
        // Each test adds 0 or 1. The journal of a temporary has both marks in its name and counts
        // in both sums.
        temporaries += name.contains(".tmp-");
        journals += name.endsWith("-journal");
    }
    // These counts guard against a test that passes because no temporary or journal was noted at
    // all.
    EXPECT_GE(temporaries, 2);
    EXPECT_GE(journals, 2);
    EXPECT_TRUE(FolderEntries(Dir.Path()).filter(".tmp-").isEmpty());
}

}  // namespace
