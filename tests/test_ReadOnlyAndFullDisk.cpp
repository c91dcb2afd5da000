/*
 * Runs the ledger program in a folder mounted read-only and on a one-megabyte tmpfs filled up to a
 * chosen number of free pages. Operations that cannot write must raise or show their message and
 * leave files and rows as they were. Both fixtures build on one that owns the mount and takes it
 * off after the base class has torn down. The read-only fixture fills the ledger first and mounts
 * afterwards, while the full-disk one mounts first so that the ledger is created on the small file
 * system. Where mounting is not permitted, the tests are skipped.
 */
#include "ExcelExport.h"
#include "FileCopy.h"
#include "FormsFixture.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "Main.h"
#include "VornDBGrid.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Compared in full with the user message of an exception, but only as the first line of the box
// shown, where details follow.
const QString WriteFailed = QStringLiteral("数据库操作失败！");
const QString BackupFailed = QStringLiteral("数据库备份失败！");
const QString RestoreFailed = QStringLiteral("数据库恢复失败！");
const QString ConnectFailed = QStringLiteral("数据库连接失败！\r\n详细信息：");
const QString ExportFailed = QStringLiteral("操作Excel时出现错误,导出数据失败!");
// The unit in which free space is counted, filled and given back.
constexpr qint64 PageBytes = 4096;

// A file system mounted over a folder while it lives. What stays busy at
// the end is detached, to go once it is let go.
class TMount {
public:
    // The path is made absolute once, so that mounting and unmounting name the same folder
    // whatever the working directory is later.
    explicit TMount(const QString& folder) : FFolder(QFile::encodeName(QFileInfo(folder).absoluteFilePath())) {}
    ~TMount()
    {
        // Each pass takes off the topmost mount at the path, so the loop runs once for each layer
        // that was counted.
        for (; FLayers > 0; --FLayers) {
            if (::umount2(FFolder.constData(), 0) != 0)
                ::umount2(FFolder.constData(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    TMount(const TMount&) = delete;
    TMount& operator=(const TMount&) = delete;

    // Each returns 0 or the error of the mount.
    int Tmpfs(const char* options) { return Layer(::mount("tmpfs", FFolder.constData(), "tmpfs", 0, options)); }
    // The folder as it is, read-only.
    int ReadOnly()
    {
        // The folder need not be a mount point, and a remount works only on one, so it is first
        // bound onto itself. If the remount then fails, the bind is already counted and the
        // destructor takes it off.
        if (const int error = Layer(::mount(FFolder.constData(), FFolder.constData(), nullptr, MS_BIND, nullptr)))
            return error;
        // MS_BIND beside MS_REMOUNT makes only this mount read-only; the file system beneath stays
        // writable.
        return ::mount(nullptr, FFolder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 ? 0
                                                                                                               : errno;
    }

private:
    int Layer(int result)
    {
        // errno is read before any other call can change it, and only a mount that succeeded is
        // counted for the destructor.
        if (result != 0)
            return errno;
        ++FLayers;
        return 0;
    }

    QByteArray FFolder;
    int FLayers = 0;
};

// Checks a mount; skips the test where this system lets no test mount.
void MountOrSkip(int error)
{
    // Skipping and asserting return from this function only, so a caller has to ask afterwards
    // whether to go on, as Mounted does.
    if (error == EPERM || error == EACCES)
        GTEST_SKIP() << "mounting is not permitted here (" << std::strerror(error)
                     << "); the test needs root with CAP_SYS_ADMIN";
    ASSERT_EQ(error, 0) << std::strerror(error);
}

// A ledger with a few rows, the main window and an entry list, in a
// folder on a file system of the test's own.
class MountedLedgerTest : public FormsTest {
protected:
    // Rows, a backup of them elsewhere, then one entry more.
    void AddRows()
    {
        OperObj->OperName = QStringLiteral("管家");
        OperObj->Add();
        AddAccount(QStringLiteral("现金"), "100");
        // Twenty entries of the same amount whose first argument alternates between 0 and 1, ten
        // of each, so that together they leave the account balance at 100.
        for (int i = 0; i < Entries - 1; ++i)
            AddEntry(i % 2, QStringLiteral("现金"), "1.25", QStringLiteral("第%1笔").arg(i));
        // The backup lacks the entry added next, so a restore that took place against expectation
        // would show as a changed list of rows.
        BackupDatabase(Elsewhere.File("good.bat"));
        AddEntry(0, QStringLiteral("现金"), "1.25");
    }

    // Counts the entry added after the backup too: 20 from the loop and 1 more.
    static constexpr int Entries = 21;

    // Whether the test goes on after a mount that returned `error`.
    static bool Mounted(int error)
    {
        MountOrSkip(error);
        // Looks at the state of the running test, since neither a skip nor a fatal failure inside
        // MountOrSkip leaves the calling function.
        return !IsSkipped() && !HasFatalFailure();
    }

    void TearDown() override
    {
        // The base class tears down while the mount still covers the folder; only then is the
        // folder beneath uncovered.
        FormsTest::TearDown();
        Mount.reset();
    }

    QByteArray LedgerBytes() const { return ReadFileBytes(LedgerFileIn(Dir.Path())); }
    QStringList Rows() const { return LedgerRows(*DbAccess->Connection); }
    QStringList Folder() const { return FolderEntries(Dir.Path()); }

    // The friendly message of the database error that `work` raises.
    template <typename Work>
    QString Failure(Work work)
    {
        // Only database errors are turned into text; an exception of another type passes through
        // and fails the test.
        try {
            work();
        } catch (const EDBException& error) {
            return error.UserMessage;
        }
        // Equal to none of the expected messages, so a missing failure shows up in the caller's
        // comparison.
        return QStringLiteral("<nothing raised>");
    }

    // Exports the entries to `name`; the texts of the boxes shown.
    QStringList Export(const QString& name)
    {
        DbAccess->OpenGridQuery(TStatement("select ID as 编号, TitleName as 标题 from BookKeep"), &Grid, true);
        // Emptied so that the returned texts come from this export alone.
        Ui.Messages.clear();
        Ui.FileNames = {name};
        ExportToExcel(&Grid);
        return MessageTexts();
    }

    // Optional because the fixtures mount at different moments, and one test unmounts and mounts
    // again.
    std::optional<TMount> Mount;
    TTestDir Elsewhere;  // on the test's usual file system
    TFormMain Main;
    TVornDBGrid Grid;
};

// The application folder read-only, as a program installed for all
// users finds it; the program starts there.
class ReadOnlyFolderTest : public MountedLedgerTest {
protected:
    void SetUp() override
    {
        MountedLedgerTest::SetUp();
        AddRows();
        // A file opened before the mount would stay writable through its old descriptor. The
        // connection is therefore closed here and opened anew through the read-only mount.
        DbAccess.reset();
        Mount.emplace(Dir.Path());
        if (!Mounted(Mount->ReadOnly()))
            return;
        // Taken before the program connects, so a change made by connecting would be noticed as
        // well.
        Before = LedgerBytes();
        Names = Folder();
        DbAccess = std::make_unique<TDbAccess>();
        DbAccess->Connect();
    }

    void ExpectUnchanged()
    {
        EXPECT_EQ(LedgerBytes(), Before);
        EXPECT_EQ(Folder(), Names);
    }

    QByteArray Before;
    QStringList Names;
};

TEST_F(ReadOnlyFolderTest, TheLedgerOpensForReadingAndEveryWriteFailsWithoutAChange)
{
    ASSERT_TRUE(DbAccess->Connection->Connected());
    EXPECT_TRUE(Ui.Messages.empty());
    const QStringList rows = Rows();
    EXPECT_EQ(Count("select * from BookKeep"), Entries);

    // Each entry is a different kind of write; the last is a batch of two deletes, neither of
    // which may take effect.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"entry", [this] { AddEntry(0, QStringLiteral("现金"), "1"); }},
        {"account", [this] { AddAccount("Card", "1"); }},
        {"operator",
         [] {
             OperObj->OperName = "Kid";
             OperObj->Add();
         }},
        {"batch", [] { ExecSQL(QStringLiteral("delete from Bookmark@#@delete from BookKeep")); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        Ui.Messages.clear();
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const EDBException& error) {
            EXPECT_EQ(error.UserMessage, WriteFailed);
            // Shown as the program shows it; the log entry is lost without a word.
            AppErrorHandler->ReportException(error);
        }
        // A transaction left open by the failed write would carry over into the next one.
        EXPECT_FALSE(DbAccess->Connection->InTransaction());
        EXPECT_EQ(Rows(), rows);
        // One report gives exactly one box, so a failure to write the log must not add a second.
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_TRUE(Ui.Messages[0].Text.startsWith(WriteFailed + "\r\n"));
    }
    ExpectUnchanged();
}

TEST_F(ReadOnlyFolderTest, ABackupGoesElsewhereOnly)
{
    // The same failure is expected from the function called directly and from the menu command.
    EXPECT_EQ(Failure([this] { BackupDatabase(Dir.File("copy.bat")); }), BackupFailed);
    Ui.FileNames = {Dir.File("menu")};
    EXPECT_EQ(Failure([this] { Main.N11Click(); }), BackupFailed);
    ExpectUnchanged();
    BackupDatabase(Elsewhere.File("copy.bat"));
    // The backup is byte for byte the ledger file, and making it needs no write access to the
    // ledger's own folder.
    EXPECT_EQ(ReadFileBytes(Elsewhere.File("copy.bat")), Before);
}

TEST_F(ReadOnlyFolderTest, RestoreAndInitialisationStopBeforeAnyChange)
{
    const QStringList rows = Rows();
    EXPECT_EQ(Failure([this] { RestoreDatabase(Elsewhere.File("good.bat")); }), RestoreFailed);
    // The failed restore must leave the program with a working connection, on which the rows are
    // read below.
    EXPECT_TRUE(DbAccess->Connection->Connected());
    // The chosen file is read into the folder before the safety copy is made.
    Ui.Answers = {TMsgResult::Yes};
    Ui.FileNames = {Elsewhere.File("good.bat")};
    EXPECT_EQ(Failure([this] { Main.N12Click(); }), RestoreFailed);
    Ui.Answers = {TMsgResult::Yes};
    // The message is the one for backups, as initialisation stops at its safety copy.
    EXPECT_EQ(Failure([this] { Main.N4Click(); }), BackupFailed);
    EXPECT_EQ(Rows(), rows);
    ExpectUnchanged();
}

TEST_F(ReadOnlyFolderTest, AnExportIntoTheFolderFailsAndOneElsewhereWorks)
{
    // Comparing the whole list also checks that just one box was shown.
    EXPECT_EQ(Export(Dir.File("list")), QStringList{ExportFailed});
    ExpectUnchanged();
    // The name is given without an extension; the export adds .xlsx and names the full path in its
    // message.
    EXPECT_EQ(Export(Elsewhere.File("list")), QStringList{"导出数据到" + Elsewhere.File("list.xlsx") + "成功!"});
}

TEST_F(ReadOnlyFolderTest, AJetLedgerThatCannotBeImportedIsAConnectionFailure)
{
    // The connection is closed and the mount taken off, because the ledger file can be replaced
    // only while the folder is writable.
    DbAccess.reset();
    Mount.reset();
    QFile::remove(LedgerFileIn(Dir.Path()));
    ASSERT_TRUE(QFile::copy(JetFixture("ledger-pw.mdb"), LedgerFileIn(Dir.Path())));
    Mount.emplace(Dir.Path());
    if (!Mounted(Mount->ReadOnly()))
        return;
    const QStringList folder = Folder();

    TDbAccess access;
    access.Connect();
    EXPECT_FALSE(access.Connection->Connected());
    // Connect shows its failure in a box instead of raising it, so there is no exception to catch.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(Ui.Messages[0].Text.startsWith(ConnectFailed));
    EXPECT_EQ(Folder(), folder);
    // The Jet file still stands in the ledger's place, unchanged.
    EXPECT_EQ(LedgerBytes(), JetFixtureBytes("ledger-pw.mdb"));
}

// The application folder on a small file system of its own, filled up to
// the page but for what a test leaves free.
class FullDiskTest : public MountedLedgerTest {
protected:
    void SetUp() override
    {
        // Mounted before the base class sets up, so that what it creates in the folder lies on the
        // small file system.
        Mount.emplace(Dir.Path());
        if (!Mounted(Mount->Tmpfs("size=1m,mode=0700")))
            return;
        MountedLedgerTest::SetUp();
        AddRows();
        // Unbuffered, so that each write reaches the file system at once and the free space
        // measured after it is right.
        ASSERT_TRUE(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    }

    void TearDown() override
    {
        // An open file would keep the file system busy when it is unmounted.
        Filler.close();
        MountedLedgerTest::TearDown();
    }

    // Rounds up to whole pages: 1 and 4096 bytes give 1, 4097 bytes give 2, and 0 gives 0.
    static qint64 Pages(qint64 bytes) { return (bytes + PageBytes - 1) / PageBytes; }

    qint64 FreePages() const
    {
        struct statvfs info;
        EXPECT_EQ(::statvfs(QFile::encodeName(Dir.Path()).constData(), &info), 0);
        return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize) / PageBytes;
    }

    // Fills the file system but for `pages` pages.
    void LeaveFree(qint64 pages)
    {
        const QByteArray chunk(PageBytes, '\0');
        // Shrinking the file in an earlier call can leave the position past its end, so writing
        // goes on from the present end.
        ASSERT_TRUE(Filler.seek(Filler.size()));
        // Fills the disk completely first, whatever the ledger has taken or given back since the
        // last call. A short write is accepted, which is why the size is rounded up below.
        while (FreePages() > 0)
            ASSERT_GT(Filler.write(chunk), 0);
        // Cuts the wanted pages off the end: a filler of 200 pages with 3 to be left free shrinks
        // to 197. The filler must hold at least that many pages.
        ASSERT_TRUE(Filler.resize((Pages(Filler.size()) - pages) * PageBytes));
        ASSERT_EQ(FreePages(), pages);
    }

    // The temporary files, journals and logs in the folder.
    QStringList Leftovers() const
    {
        QStringList names = Folder();
        names.removeIf([](const QString& name) {
            return !name.contains(".tmp-") && !name.endsWith("-journal") && !name.startsWith("Log");
        });
        return names;
    }

    // Only names the file; it is opened after the mount, since otherwise it would lie in the
    // folder beneath and fill nothing.
    QFile Filler{Dir.File("filler")};
};

TEST_F(FullDiskTest, AWriteEitherTakesPlaceOrFailsAndRollsBack)
{
    // The character takes three bytes in UTF-8, so the 60,000 bytes need 15 pages of 4096.
    const QString remark(20000, QChar(0x8d26));  // 60 KB in a few overflow pages
    // The twenty alternating entries cancel out and the last one adds 1.25, so the balance starts
    // at 101.25.
    const Currency opening = Amount("100") + Amount("1.25");
    int written = 0;
    for (const qint64 free : {0, 1, 2, 3, 4, 6, 8, 12, 16, 18, 20, 22, 24, 26, 28, 30, 32, 48, 64}) {
        SCOPED_TRACE(::testing::Message() << free << " pages free");
        ASSERT_NO_FATAL_FAILURE(LeaveFree(free));
        const QStringList rows = Rows();
        Ui.Messages.clear();
        try {
            BookKeepObj->InOutType = 1;
            BookKeepObj->AccountName = QStringLiteral("现金");
            BookKeepObj->Fare = Amount("3");
            BookKeepObj->Remark = remark;
            BookKeepObj->Add();
            ++written;
        } catch (const EDBException& error) {
            EXPECT_EQ(error.UserMessage, WriteFailed);
            AppErrorHandler->ReportException(error);
            ASSERT_EQ(Ui.Messages.size(), 1u);
            EXPECT_TRUE(Ui.Messages[0].Text.startsWith(WriteFailed + "\r\n"));
            EXPECT_EQ(Rows(), rows);
        }
        EXPECT_FALSE(DbAccess->Connection->InTransaction());
        // SQLite answers with the single row "ok" when it finds no damage.
        DbAccess->OpenQuery(TStatement("PRAGMA integrity_check"));
        EXPECT_EQ(DbAccess->Query->Fields(0).AsString(), QStringLiteral("ok"));
        EXPECT_EQ(Count("select * from BookKeep"), Entries + written);
        // Currency counts 10,000 units to the whole, so each written entry takes 30000 units, or
        // 3, off the balance: after two it is 95.25.
        EXPECT_EQ(AccountRow(QStringLiteral("现金"))[0], CurrToStr(opening - Currency::FromUnits(std::int64_t{30000} * written)));
        // A journal left behind would be taken for an unfinished transaction at the next opening.
        EXPECT_FALSE(QFileInfo::exists(LedgerFileIn(Dir.Path()) + "-journal"));
        if (free == 0) {
            EXPECT_EQ(written, 0);
            EXPECT_FALSE(LogText(Dir.Path()).contains(WriteFailed)) << "the log was written on a full disk";
        }
    }
    EXPECT_GT(written, 0) << "no write took place with 64 pages free";
    // With room again, nothing is missing and the next write takes place.
    ASSERT_TRUE(Filler.resize(0));
    AddEntry(0, QStringLiteral("现金"), "1");
    EXPECT_EQ(Count("select * from BookKeep"), Entries + written + 1);
    // Compares the rows read from the file by its path with those seen by the open connection.
    EXPECT_EQ(LedgerRows(LedgerFileIn(Dir.Path())), Rows());
}

TEST_F(FullDiskTest, ABackupThatDoesNotFitLeavesNoFile)
{
    const QByteArray before = LedgerBytes();
    // From no room at all to one page short: for a ledger of 20 pages these are 0, 1, 10 and 19.
    for (const qint64 free : {qint64{0}, qint64{1}, Pages(before.size()) / 2, Pages(before.size()) - 1}) {
        SCOPED_TRACE(::testing::Message() << free << " pages free");
        ASSERT_NO_FATAL_FAILURE(LeaveFree(free));
        const QStringList folder = Folder();
        EXPECT_EQ(Failure([this] { BackupDatabase(Dir.File("copy.bat")); }), BackupFailed);
        Ui.FileNames = {Dir.File("menu")};
        EXPECT_EQ(Failure([this] { Main.N11Click(); }), BackupFailed);
        EXPECT_EQ(Folder(), folder);
        EXPECT_EQ(LedgerBytes(), before);
    }
}

TEST_F(FullDiskTest, AnExportThatDoesNotFitLeavesNoFile)
{
    // This export goes where there is room, only to learn how many pages the workbook needs.
    Export(Elsewhere.File("list"));
    const qint64 pages = Pages(QFileInfo(Elsewhere.File("list.xlsx")).size());
    ASSERT_GT(pages, 1);
    for (const qint64 free : {qint64{0}, qint64{1}, pages - 1}) {
        SCOPED_TRACE(::testing::Message() << free << " pages free");
        ASSERT_NO_FATAL_FAILURE(LeaveFree(free));
        const QStringList folder = Folder();
        EXPECT_EQ(Export(Dir.File("list")), QStringList{ExportFailed});
        EXPECT_EQ(Folder(), folder);
    }
}

TEST_F(FullDiskTest, ARestoreThatDoesNotFitKeepsTheLedger)
{
    const QByteArray before = LedgerBytes();
    const QStringList rows = Rows();
    // In pages of the current ledger. With 20 of them, the last case leaves 21 free, enough to
    // read the backup in but not for a second copy.
    const qint64 copy = Pages(before.size());
    const struct {
        qint64 Free;
        bool Command;      // through the menu, which also makes its safety copy
        QString Failure;
    } cases[] = {
        {0, false, RestoreFailed},
        {copy / 2, false, RestoreFailed},
        // The chosen file is read in first, then the safety copy is made.
        {0, true, RestoreFailed},
        {copy / 2, true, RestoreFailed},
        {copy + 1, true, BackupFailed},  // room for the restored file, not for the safety copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Free << " pages free" << (c.Command ? ", menu" : ""));
        // Removed before the disk is filled; afterwards its pages would add to the free ones.
        QFile::remove(SafetyCopyIn(Dir.Path()));
        ASSERT_NO_FATAL_FAILURE(LeaveFree(c.Free));
        Ui.Answers = {TMsgResult::Yes};
        Ui.FileNames = {Elsewhere.File("good.bat")};
        EXPECT_EQ(Failure([this, &c] { c.Command ? Main.N12Click() : RestoreDatabase(Elsewhere.File("good.bat")); }),
                  c.Failure);
        EXPECT_EQ(LedgerBytes(), before);
        EXPECT_TRUE(DbAccess->Connection->Connected());
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Leftovers(), QStringList());
    }
}

TEST_F(FullDiskTest, TheProgramStartsOnAFullDiskButImportsNoJetLedger)
{
    // Opening an existing ledger and reading it must need no free page.
    ASSERT_NO_FATAL_FAILURE(LeaveFree(0));
    const QStringList rows = Rows();
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ASSERT_TRUE(DbAccess->Connection->Connected());
    EXPECT_EQ(Rows(), rows);
    DbAccess.reset();

    const QByteArray jet = JetFixtureBytes("ledger-pw.mdb");
    // Room for neither, and for the new ledger but not the kept Jet file.
    for (const qint64 free : {qint64{2}, Pages(jet.size()) / 2}) {
        SCOPED_TRACE(::testing::Message() << free << " pages free");
        // Room is made first, as the Jet file has to be written whole before the disk is filled
        // again.
        ASSERT_TRUE(Filler.resize(0));
        QFile::remove(LedgerFileIn(Dir.Path()));
        WriteNewFile(LedgerFileIn(Dir.Path()), jet);
        ASSERT_NO_FATAL_FAILURE(LeaveFree(free));
        const QStringList folder = Folder();
        Ui.Messages.clear();
        // Lives for one pass only, so it is gone before the next pass replaces the ledger file.
        TDbAccess access;
        access.Connect();
        EXPECT_FALSE(access.Connection->Connected());
        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_TRUE(Ui.Messages[0].Text.startsWith(ConnectFailed));
        EXPECT_EQ(Folder(), folder);
        EXPECT_EQ(LedgerBytes(), jet);
    }
}

}  // namespace
