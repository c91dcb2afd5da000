/*
 * Offers a set of files that are no ledger of the test password, and a few that are, to a direct
 * restore, to the restore command and to a connection. BadFiles() lists them with the expected
 * verdicts, and the fixture's SetUp() puts each at Chosen(i), named by its index. The two restore
 * tests work through the list on one ledger and share RestoreKeepsOrReplaces(), so a file that is
 * taken becomes the ledger the next file meets. The connection test gives each file a folder of
 * its own, where it has to stand unchanged afterwards or, for an imported Jet file, in its kept
 * copy.
 */
#include "FileCopy.h"
#include "JetFile.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "Main.h"
#include "RecordsFixture.h"
#include "SqliteApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

namespace {

const QString OtherPassword = QStringLiteral("11112222333344");
const QString RestoreFailed = QStringLiteral("数据库恢复失败！");
const QString ConnectFailed = QStringLiteral("数据库连接失败！\r\n详细信息：");

// What stands at the chosen name.
enum class TShape { Bytes, Folder, Pipe, Nothing };

// An entry with RestoreTakes set needs Rows, because a restore that succeeds is compared with
// them; ConnectTakes without Rows is allowed and leaves the rows unchecked.
struct TBadFile {
    QString Name;
    TShape Shape;
    QByteArray Bytes;
    bool RestoreTakes;
    bool ConnectTakes;
    QStringList Rows = {};  // what a ledger made from it holds, when that is known
    QString Reason = {};    // what the message of a refusal says, when it is pinned
};

QByteArray RandomBytes(qsizetype size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(rng());
    return bytes;
}

// The bytes of a file that `make` writes.
QByteArray MadeBytes(const std::function<void(const QString&)>& make)
{
    TTestDir dir;
    const QString file = dir.File(QStringLiteral("made"));
    make(file);
    return ReadFileBytes(file);
}

// A database with the six tables made by the engine alone: without a key
// (plaintext SQLite), or keyed at SQLCipher's own page size of 1024.
void MakeForeignDatabase(const QString& fileName, bool keyed)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before `rc` is looked at: SQLite as a rule hands out a handle even when the open
    // fails, and the ASSERT below would leave without closing it.
    const SqliteDbPtr db(raw);
    ASSERT_EQ(rc, SQLITE_OK);
    const QByteArray key = TestPassword.toUtf8();
    if (keyed) {
        // SQLCipher needs the key before the first statement touches the file; without it the
        // pages are written in plain form, which is what the unkeyed variant is after.
        ASSERT_EQ(sqlite3_key(raw, key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    }
    for (const TStatement& statement : LedgerSchemaStatements()) {
        const SqliteStmtPtr stmt = PrepareStatement(raw, statement);
        ASSERT_EQ(sqlite3_step(stmt.get()), SQLITE_DONE) << statement.Text.toStdString();
    }
    ExecSqliteText(raw, "insert into Oper(OperName) values ('foreign')");
}

// A ledger of the schema, then `statements` run on it.
void MakeLedgerAndRun(const QString& fileName, const QStringList& statements)
{
    MakeLedger(fileName);
    TADOConnection connection;
    connection.SetConnectionParams(fileName, TestPassword);
    connection.Open();
    for (const QString& statement : statements)
        connection.Execute(TStatement(statement));
}

// A ledger whose table `table` was made again by `create`, holding `rows`.
QByteArray LedgerRebuilding(const QString& table, const QString& create, const QStringList& rows = {})
{
    // SQLite drops a table's indexes along with it and `create` makes none, so a rebuilt BookKeep
    // has lost BookKeepByDate too. The expected message names the table all the same.
    return MadeBytes([&](const QString& file) {
        MakeLedgerAndRun(file, QStringList{QStringLiteral("drop table ") + table, create} + rows);
    });
}

// A ledger with entries whose index BookKeepByDate holds their titles: its
// definition in the schema table was written over the definition it was
// made with.
QByteArray LedgerWithAnIndexOfOtherEntries()
{
    const auto byDate = std::find_if(LedgerSchema().begin(), LedgerSchema().end(),
                                     [](const TSchemaObject& object) { return object.Name == "BookKeepByDate"; });
    EXPECT_NE(byDate, LedgerSchema().end());
    return MadeBytes([&](const QString& file) {
        MakeLedgerAndRun(file, {"insert into BookKeep(TitleName, InDate) values ('一', '2026-01-01')",
                                "insert into BookKeep(TitleName, InDate) values ('二', '2026-01-02')",
                                "drop index BookKeepByDate", "create index BookKeepByDate on BookKeep (TitleName)"});
        TADOConnection connection;
        connection.SetConnectionParams(file, TestPassword);
        // SQLite refuses to update sqlite_master until writable_schema is on.
        connection.Execute(TStatement("PRAGMA writable_schema = ON"));
        // Changes the text of the definition alone; the stored entries stay. By its definition the
        // index should now hold the dates, but it still holds 一 and 二, which shows only when its
        // entries are compared with the table.
        connection.Execute(TStatement("update sqlite_master set sql = ? where name = 'BookKeepByDate'", {byDate->Sql}));
    });
}

// `rows` with every password hash shown as "<hash>": each import draws
// new salts.
QStringList Unsalted(QStringList rows)
{
    // The match runs from the prefix of the hash up to the next "|", so the columns behind it are
    // kept and still compared.
    static const QRegularExpression hash(QStringLiteral("\\$argon2id\\$[^|]*"));
    for (QString& row : rows)
        row.replace(hash, QStringLiteral("<hash>"));
    return rows;
}

// The rows of a whole import of the Jet fixture.
QStringList JetRows()
{
    TTestDir dir;
    ImportJetFile(JetFixture("ledger-pw.mdb"), TestPassword, dir.File("imported"), LedgerSchemaStatements());
    return LedgerRows(dir.File("imported"));
}

// Every kind of file that is no ledger of this password, a few that are,
// and cut copies of `ledger` (a ledger with `rows`) and of a Jet file.
std::vector<TBadFile> BadFiles(const QByteArray& ledger, const QStringList& rows)
{
    const QStringList jetRows = JetRows();
    const QByteArray jet = JetFixtureBytes("ledger-pw.mdb");
    const QByteArray plain = MadeBytes([](const QString& file) { MakeForeignDatabase(file, false); });
    // An unkeyed SQLite file begins with this text and an encrypted one does not, so this proves
    // the sample is what its name says. EXPECT, as ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(plain.startsWith("SQLite format 3"));
    // The two flags are RestoreTakes and ConnectTakes, in this order. In the sample with the
    // SQLite header the text counts 16 bytes with its closing null, which makes 8192 with the 8176
    // random ones. Both Jet files that are taken are expected to give jetRows, so the two fixtures
    // have to hold the same records.
    std::vector<TBadFile> files = {
        // The engine opens a file of no more than one byte as an empty database.
        {"empty", TShape::Bytes, {}, false, false},
        {"one byte", TShape::Bytes, QByteArray(1, '\0'), false, false},
        {"two bytes", TShape::Bytes, QByteArray(2, '\0'), false, false},
        {"garbage 100", TShape::Bytes, RandomBytes(100, 1), false, false},
        {"garbage 4096", TShape::Bytes, RandomBytes(4096, 2), false, false},
        {"garbage 65536", TShape::Bytes, RandomBytes(65536, 3), false, false},
        {"garbage behind a SQLite header", TShape::Bytes,
         QByteArray("SQLite format 3", 16) + RandomBytes(8176, 4), false, false},
        {"text", TShape::Bytes, "plain text, not a ledger\n", false, false},
        {"other password", TShape::Bytes, MadeBytes([](const QString& file) { MakeLedger(file, OtherPassword); }),
         false, false},
        {"plaintext SQLite", TShape::Bytes, plain, false, false},
        {"SQLCipher's own page size", TShape::Bytes,
         MadeBytes([](const QString& file) { MakeForeignDatabase(file, true); }), false, false},
        {"a folder", TShape::Folder, {}, false, false},
        {"a pipe", TShape::Pipe, {}, false, false, {}, "Not a regular file: "},
        {"nothing", TShape::Nothing, {}, false, false},
        {"Jet file of another password", TShape::Bytes, JetFixtureBytes("ledger-otherpw.mdb"), false,
         false},
        {"Jet file of this password", TShape::Bytes, jet, true, true, jetRows},
        {"Jet file without a password", TShape::Bytes, JetFixtureBytes("ledger.mdb"), true, true, jetRows},
        // The last 12 bytes of a page are padding that no check covers.
        {"ledger without its last byte", TShape::Bytes, ledger.chopped(1), true, true, rows},
        {"ledger without its last 12 bytes", TShape::Bytes, ledger.chopped(12), true, true, rows},
        // Its page check cut off too; a connection reads the schema only, a restore checks every page.
        {"ledger without its last 32 bytes", TShape::Bytes, ledger.chopped(32), false, true},
    };
    // The engine opens a ledger that lacks a table; a restore refuses it.
    for (const QString& table : LedgerTables()) {
        // A connection refuses these too, as the second flag says, and the message has to name the
        // dropped table in both cases.
        files.push_back({"ledger without " + table, TShape::Bytes,
                         MadeBytes([&table](const QString& file) { MakeLedgerAndRun(file, {"drop table " + table}); }),
                         false, false, {}, "The database file has no table " + table});
    }
    // Objects that are not the schema's: tables made otherwise, objects
    // more, and an index whose entries are not its definition's.
    const auto notMade = [](const QString& table) {
        return QStringLiteral("The table %1 of the database file is not made as a ledger makes it").arg(table);
    };
    const auto foreign = [](const QString& object) {
        return QStringLiteral("The database file holds the %1, which no ledger holds").arg(object);
    };
    // Without the checks the row goes in with a fraction, a text and a null as its amounts, values
    // that a check for typeof 'integer' would turn down.
    files.push_back({"ledger whose Account lost its checks", TShape::Bytes,
                     LedgerRebuilding("Account",
                                      "create table Account (AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "
                                      "Remark TEXT NOT NULL DEFAULT '', Fare CURRENCY NOT NULL DEFAULT 0, "
                                      "InFare CURRENCY NOT NULL DEFAULT 0, OutFare CURRENCY)",
                                      {QStringLiteral("insert into Account values ('坏账', '', 1.5, 'x', NULL)")}),
                     false, false, {}, notMade("Account")});
    // SQLite stores the statement with its comments, so the text of the check on Fare is in the
    // schema although Fare is not checked. A comparison that merely looked for that text would
    // accept the table.
    files.push_back({"ledger whose Account has its checks in a comment", TShape::Bytes,
                     LedgerRebuilding("Account",
                                      "create table Account (AccountName TEXT, Remark TEXT, "
                                      "Fare CURRENCY /* CHECK (typeof(Fare) = 'integer') */, "
                                      "InFare CURRENCY CHECK (typeof(InFare) = 'integer'), "
                                      "OutFare CURRENCY CHECK (typeof(OutFare) = 'integer'))"),
                     false, false, {}, notMade("Account")});
    // CHECK (1) passes every value, and SQLite reads the bracketed texts as column names. The
    // words of all three checks stand outside a comment this time, still without effect.
    files.push_back({"ledger whose Account checks nothing, its checks' text a column's name", TShape::Bytes,
                     LedgerRebuilding("Account",
                                      "CREATE TABLE Account (AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "
                                      "Remark TEXT NOT NULL DEFAULT '', "
                                      "Fare CURRENCY NOT NULL DEFAULT 0 CHECK (1), "
                                      "InFare CURRENCY NOT NULL DEFAULT 0 CHECK (1), "
                                      "OutFare CURRENCY NOT NULL DEFAULT 0 CHECK (1), "
                                      "[CHECK (typeof(Fare) = 'integer')] TEXT, "
                                      "[CHECK (typeof(InFare) = 'integer')] TEXT, "
                                      "[CHECK (typeof(OutFare) = 'integer')] TEXT)"),
                     false, false, {}, notMade("Account")});
    files.push_back({"ledger whose BookKeep has no InDate", TShape::Bytes,
                     LedgerRebuilding("BookKeep",
                                      "create table BookKeep (ID INTEGER PRIMARY KEY AUTOINCREMENT, InOutType INTEGER, "
                                      "TypeName TEXT, TitleName TEXT, Remark TEXT, "
                                      "Fare CURRENCY CHECK (typeof(Fare) = 'integer'), OperName TEXT, AccountName TEXT)"),
                     false, false, {}, notMade("BookKeep")});
    // An ID that is no primary key is not numbered by SQLite: two entries added without one would
    // both get the default 1.
    files.push_back({"ledger whose BookKeep has no key", TShape::Bytes,
                     LedgerRebuilding("BookKeep",
                                      "CREATE TABLE BookKeep (ID INTEGER DEFAULT 1, "
                                      "InOutType INTEGER NOT NULL DEFAULT 0, "
                                      "TypeName TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "
                                      "TitleName TEXT NOT NULL DEFAULT '', Remark TEXT NOT NULL DEFAULT '', "
                                      "Fare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof(Fare) = 'integer'), "
                                      "OperName TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "
                                      "AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE, InDate DATE)"),
                     false, false, {}, notMade("BookKeep")});
    // The same table in other letters, blanks and quotes, and a column more.
    files.push_back({"ledger whose Account is written otherwise", TShape::Bytes,
                     LedgerRebuilding("Account",
                                      "CREATE TABLE \"ACCOUNT\" (accountname text not null default '' collate nocase,\n"
                                      "  remark text not null default '', -- the remark\n"
                                      "  fare currency not null default 0 check( typeof( \"Fare\" )='integer' ),\n"
                                      "  INFARE Currency NOT NULL DEFAULT 0 CHECK (TYPEOF(infare) = 'integer'),\n"
                                      "  OutFare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof([OutFare]) = 'integer'),\n"
                                      "  Extra TEXT)"),
                     false, false, {}, "The database file has no table Account"});
    // A pair holds the object as the message names it and the statement that makes it, the latter
    // as a list because MakeLedgerAndRun() takes one. Wipe would leave just the newest entry after
    // an insert, and Keep would make a delete skip its rows without an error.
    const QStringList objectsMore[][2] = {
        {{"trigger Wipe"},
         {"CREATE TRIGGER Wipe AFTER INSERT ON BookKeep BEGIN DELETE FROM BookKeep WHERE ID <> new.ID; END"}},
        {{"trigger Keep"}, {"CREATE TRIGGER Keep BEFORE DELETE ON BookKeep BEGIN SELECT RAISE(IGNORE); END"}},
        {{"view Entries"}, {"CREATE VIEW Entries AS SELECT * FROM BookKeep"}},
        {{"table Extra"}, {"CREATE TABLE Extra (Name TEXT)"}},
        {{"index BookKeepByTitle"}, {"CREATE INDEX BookKeepByTitle ON BookKeep (TitleName)"}},
    };
    for (const auto& [object, create] : objectsMore) {
        files.push_back({"ledger with the " + object[0], TShape::Bytes,
                         MadeBytes([&](const QString& file) { MakeLedgerAndRun(file, create); }), false, false, {},
                         foreign(object[0])});
    }
    // A start reads the schema table alone; a restore checks every index entry.
    files.push_back({"ledger whose date index holds the titles", TShape::Bytes, LedgerWithAnIndexOfOtherEntries(),
                     false, true, {}, "The database file is damaged: "});
    // Some cuts fall on multiples of 4096, others a byte beside one or well inside a block, so
    // both neat and torn ends are tried. first() needs a length within the data, so the ledger has
    // to have at least 8192 bytes; the entries made in SetUp() see to that.
    for (const qsizetype cut : {qsizetype{16}, qsizetype{100}, qsizetype{1024}, qsizetype{4095}, qsizetype{4096},
                                qsizetype{4097}, qsizetype{8192}, ledger.size() / 2, ledger.size() - 4096}) {
        files.push_back({QStringLiteral("ledger cut at %1 of %2").arg(cut).arg(ledger.size()), TShape::Bytes,
                         ledger.first(cut), false, false});
    }
    // The last cut takes a single byte: a ledger can lack its last 12 and be taken, but a Jet file
    // has to be whole.
    for (const qsizetype cut : {qsizetype{0x15}, qsizetype{0x100}, qsizetype{4096}, qsizetype{8192}, jet.size() / 2,
                                jet.size() - 4096, jet.size() - 1}) {
        files.push_back({QStringLiteral("Jet file cut at %1 of %2").arg(cut).arg(jet.size()), TShape::Bytes,
                         jet.first(cut), false, false});
    }
    return files;
}

void Place(const TBadFile& file, const QString& at)
{
    switch (file.Shape) {
    case TShape::Bytes:
        WriteNewFile(at, file.Bytes);
        break;
    case TShape::Folder:
        ASSERT_TRUE(QDir().mkdir(at));
        break;
    case TShape::Pipe:
        // Read-only: the engine's read-write open fails, and a read-only one blocks.
        ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0400), 0);
        break;
    case TShape::Nothing:
        break;
    }
}

// Whether `at` is still what Place put there; a pipe is never read.
bool StandsAsPlaced(const TBadFile& file, const QString& at)
{
    struct stat info {};
    // lstat() does not follow a link, so a link to an equal file does not count as the file, and
    // asking for the type does not open a pipe.
    const bool exists = ::lstat(QFile::encodeName(at).constData(), &info) == 0;
    switch (file.Shape) {
    case TShape::Bytes:
        // The type is tested before the bytes are read: reading a pipe at this name would block.
        return exists && S_ISREG(info.st_mode) && ReadFileBytes(at) == file.Bytes;
    case TShape::Folder:
        return exists && S_ISDIR(info.st_mode);
    case TShape::Pipe:
        return exists && S_ISFIFO(info.st_mode);
    case TShape::Nothing:
        return !exists;
    }
    return false;
}

void ReportLost(int lost)
{
    std::cout << lost << " current ledgers lost or changed\n";
    EXPECT_EQ(lost, 0);
}

// A ledger with rows in every table, and every bad file ready in a folder
// of their own.
class BadFilesTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // "@#@" separates the statements of one ExecSQL() call. With the accounts and entries
        // below, the six tables each get rows.
        ExecSQL(QStringLiteral("insert into Oper(OperName) values ('管家')@#@"
                               "insert into InType(SelfIndex, ParentIndex, TypeName) values (1, 0, '工资')@#@"
                               "insert into OutType(SelfIndex, ParentIndex, TypeName) values (1, 0, '食品')@#@"
                               "insert into Bookmark(Remark) values ('备忘')"));
        AddAccount(QStringLiteral("现金"), "100");
        AddAccount("Card", "-5.5");
        // Income and expense alternate, and each third entry goes to Card: entry 0 is income on
        // Card, entry 1 an expense on 现金. That makes 67 entries on Card and 133 on 现金.
        for (int i = 0; i < 200; ++i)
            AddEntry(i % 2, i % 3 ? QStringLiteral("现金") : "Card", "12.34", QStringLiteral("第%1笔").arg(i));
        // Bytes and rows are taken from the same state of the ledger, since copies cut by up to 12
        // bytes are expected to bring back just these rows.
        Files = BadFiles(LedgerBytes(), LedgerRows(*DbAccess->Connection));
        for (std::size_t i = 0; i < Files.size(); ++i)
            Place(Files[i], Chosen(i));
        // A failed ASSERT in Place() or in a maker leaves just that function, so it is asked for
        // here; tests on a half-made set would mean nothing.
        ASSERT_FALSE(HasFatalFailure()) << "the bad files are not all made";
    }

    QString Chosen(std::size_t i) const { return Samples.File(QString::number(i)); }
    QByteArray LedgerBytes() const { return ReadFileBytes(LedgerFileIn(Dir.Path())); }

    struct TOutcome {
        bool Refused;
        bool Lost;  // the ledger as it was is neither in place nor in the safety copy
    };

    // Runs a restore of file `i` and checks what it left.
    TOutcome RestoreKeepsOrReplaces(std::size_t i, const std::function<void()>& restore, bool safetyCopy)
    {
        const TBadFile& file = Files[i];
        const QByteArray before = LedgerBytes();
        const QStringList rows = LedgerRows(*DbAccess->Connection);
        bool refused = false;
        try {
            restore();
        } catch (const EDBException& error) {
            refused = true;
            EXPECT_EQ(error.UserMessage, RestoreFailed);
            EXPECT_FALSE(error.Message().isEmpty());
            if (!file.Reason.isEmpty()) {
                EXPECT_TRUE(error.Message().contains(file.Reason)) << error.Message().toStdString();
            }
        }
        EXPECT_EQ(refused, !file.RestoreTakes);
        // The program's connection reads the ledger that stands.
        EXPECT_TRUE(DbAccess->Connection->Connected());
        const QStringList now = LedgerRows(*DbAccess->Connection);
        // Reading the file by its path and through the open connection has to agree; a connection
        // still on a replaced file would show the old rows.
        EXPECT_EQ(LedgerRows(LedgerFileIn(Dir.Path())), now);
        EXPECT_EQ(Unsalted(now), Unsalted(refused ? rows : file.Rows));
        for (const QString& name : FolderEntries(Dir.Path()))
            EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString();
        // Bytes are compared rather than rows, so a rewrite with equal content counts as a change
        // as well. After a refusal the ledger itself has to match, after a success the safety
        // copy; where no safety copy is expected, a success has nothing to compare and counts as
        // kept.
        const bool kept = refused ? LedgerBytes() == before
                                  : !safetyCopy || ReadFileBytes(SafetyCopyIn(Dir.Path())) == before;
        EXPECT_TRUE(kept);
        return {refused, !kept};
    }

    TTestDir Samples;
    std::vector<TBadFile> Files;
    TFormMain Main;
};

TEST_F(BadFilesTest, RestoringABadFileKeepsTheLedger)
{
    int lost = 0;
    // The files build on each other: once the Jet file of this password has been taken, the next
    // file meets the imported rows, not those of SetUp().
    for (std::size_t i = 0; i < Files.size(); ++i) {
        SCOPED_TRACE(Files[i].Name.toStdString());
        lost += RestoreKeepsOrReplaces(i, [&] { RestoreDatabase(Chosen(i)); }, false).Lost;
    }
    ReportLost(lost);
}

TEST_F(BadFilesTest, TheRestoreCommandKeepsTheLedgerOrItsSafetyCopy)
{
    int lost = 0;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        SCOPED_TRACE(Files[i].Name.toStdString());
        const QString log = LogText(Dir.Path());
        // One answer for the question and one name for the file choice; both have to be used up
        // below, which shows that the command asked for them.
        Ui.Answers = {TMsgResult::Yes};
        Ui.FileNames = {Chosen(i)};
        const TOutcome outcome = RestoreKeepsOrReplaces(i, [this] { Main.N12Click(); }, true);
        lost += outcome.Lost;
        EXPECT_TRUE(Ui.Answers.empty() && Ui.FileNames.empty());
        // Only a restore that took place is logged.
        EXPECT_EQ(LogText(Dir.Path()).size() > log.size(), !outcome.Refused);
    }
    ReportLost(lost);
}

TEST_F(BadFilesTest, ConnectingToABadFileLeavesItAsItWas)
{
    DbAccess.reset();
    int lost = 0;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        const TBadFile& file = Files[i];
        SCOPED_TRACE(file.Name.toStdString());
        TTestDir dir;
        AppPath = dir.Path();
        WriteNewIniFile(SettingsFileIn(dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        Place(file, LedgerFileIn(dir.Path()));
        const QStringList entries = FolderEntries(dir.Path());
        Ui.Messages.clear();

        // Declared after `dir`, so it is destroyed first and does not outlive the folder its
        // database is in.
        TDbAccess access;
        access.Connect();
        const bool connected = access.Connection->Connected();
        EXPECT_EQ(connected, file.ConnectTakes);
        if (connected) {
            EXPECT_TRUE(Ui.Messages.empty());
        } else {
            ASSERT_EQ(Ui.Messages.size(), 1u);
            EXPECT_TRUE(Ui.Messages[0].Text.startsWith(ConnectFailed));
            if (!file.Reason.isEmpty()) {
                EXPECT_TRUE(Ui.Messages[0].Text.contains(file.Reason)) << Ui.Messages[0].Text.toStdString();
            }
        }
        // A Jet file is kept beside the ledger made from it; any other file stays as it was.
        const QString jetCopy = KeptJetFileIn(dir.Path(), 0);
        const bool imported = QFileInfo::exists(jetCopy);
        // Chosen(i) is asked, not the ledger's name, which holds the new ledger after an import.
        // `connected` comes first, so the pipe sample, which is not taken, is not opened here.
        EXPECT_EQ(imported, connected && IsJet4File(Chosen(i)));
        if (connected && !file.Rows.isEmpty()) {
            EXPECT_EQ(Unsalted(LedgerRows(*access.Connection)), Unsalted(file.Rows));
        }
        if (imported) {
            EXPECT_EQ(FolderEntries(dir.Path()), (QStringList{KeptJetFileIn({}, 0), LedgerFileIn({}), SettingsFileIn({})}));
        } else {
            EXPECT_EQ(FolderEntries(dir.Path()), entries);
        }
        // The original is looked for where it has to be now: under its kept name after an import,
        // else at the ledger's name. For the shape Nothing this means that connecting has created
        // no ledger.
        const bool kept = StandsAsPlaced(file, imported ? jetCopy : LedgerFileIn(dir.Path()));
        EXPECT_TRUE(kept);
        lost += !kept;
    }
    ReportLost(lost);
}

}  // namespace
