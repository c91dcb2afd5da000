/*
 * Drives the main window's backup, restore and initialisation commands by calling their click
 * handlers directly on a ledger file that the fixture fills. A test queues message answers and
 * file names in the recording Ui before a click, and the handlers take them in order; an empty
 * file name queue counts as a cancelled dialog. The outcome is then read from outside the window:
 * bytes of the ledger and of its safety copy, row counts, log text and recorded messages. The last
 * two tests swap in a seam that opens the desktop's real file dialogs and operate those through a
 * hook set beforehand.
 */
#include "FormsSupport.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "Main.h"
#include "RecordsFixture.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <utility>

#include <gtest/gtest.h>

namespace {

// The desktop's own seam, whichever is installed.
TUiSeam& DesktopUi()
{
    // With null installed, Ui() yields the desktop's seam for a moment. The previous seam goes
    // back before the return, so a recording seam stays in force while the caller holds the
    // desktop's.
    TUiSeam* const installed = SetUi(nullptr);
    TUiSeam& desktop = Ui();
    SetUi(installed);
    return desktop;
}

// The main window over a ledger with one of everything.
class MaintenanceTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // One call carries four statements, parted by @#@.
        ExecSQL(QStringLiteral("insert into Oper(OperName) values ('某人')@#@"
                               "insert into InType(SelfIndex, ParentIndex, TypeName) values (1, 0, '工资')@#@"
                               "insert into OutType(SelfIndex, ParentIndex, TypeName) values (1, 0, '食品')@#@"
                               "insert into Bookmark(Remark) values ('备忘')"));
        // The account must exist before the entry that names it. The single BookKeep row made here
        // is the count of 1 that the restore tests look for.
        AddAccount(QStringLiteral("现金"), "10");
        AddEntry(0, QStringLiteral("现金"), "5");
    }

    // The list window the commands close first.
    void OpenList() { Main.ShowMDIChild<TFormBaseMDIChild>(); }

    QString LogText() const
    {
        // Joins whatever log files match, so no test depends on the exact file name. Without a log
        // file the result is empty, which is how tests assert that nothing was logged.
        QString text;
        for (const QString& file : QDir(Dir.Path()).entryList({"Log*.log"}))
            text += QString::fromUtf8(ReadFileBytes(Dir.File(file)));
        return text;
    }

    int Rows()
    {
        // Sums the rows over all ledger tables, so a change in one table shows without naming it,
        // unless another table's count changes the opposite way.
        int rows = 0;
        for (const QString& table : LedgerTables())
            rows += Count(QStringLiteral("select * from ") + table);
        return rows;
    }

    // Constructed together with the fixture, thus before SetUp puts rows in the ledger.
    TFormMain Main;
};

TEST_F(MaintenanceTest, BackupAlwaysAppendsBatAndRemembersTheName)
{
    // The suffix is added even where the name already has it: x becomes x.bat, and x.bat becomes
    // x.bat.bat.
    Ui.FileNames = {Dir.File("x"), Dir.File("x.bat")};
    Main.N11Click();
    Main.N11Click();
    EXPECT_EQ(ReadFileBytes(Dir.File("x.bat")), ReadFileBytes(LedgerFileIn(Dir.Path())));
    EXPECT_EQ(ReadFileBytes(Dir.File("x.bat.bat")), ReadFileBytes(LedgerFileIn(Dir.Path())));
    ASSERT_EQ(Ui.FileDialogs.size(), 2u);
    EXPECT_EQ(Ui.FileDialogs[0].Filter, QStringLiteral("数据文件 (*.bat)|*.bat"));
    // The second dialog starts from the name as it was picked, without the added suffix.
    EXPECT_EQ(Ui.FileDialogs[1].FileName, Dir.File("x"));
    // Both queued names are used up. Neither the two backups nor the cancelled one may show a
    // message or write to the log.
    Main.N11Click();  // cancelled
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(MaintenanceTest, RestoreAsksClosesTheListThenReplacesTheLedgerFromTheBackup)
{
    BackupDatabase(Dir.File("good.bat"));
    // The backup holds one entry and the ledger now two, so a count of 1 after the restore can
    // only come from the backup.
    AddEntry(1, QStringLiteral("现金"), "1");
    const QByteArray before = ReadFileBytes(LedgerFileIn(Dir.Path()));

    OpenList();
    // A refusal must come before any effect, so the list window stays open.
    Ui.Answers = {TMsgResult::No};
    Main.N12Click();
    EXPECT_NE(Main.ActiveMDIChild(), nullptr);

    // The list closes after the Yes but before a file is chosen; cancelling the dialog therefore
    // still loses the list, while no safety copy has been written yet.
    Ui.Answers = {TMsgResult::Yes};
    Main.N12Click();  // the open dialog is cancelled
    EXPECT_EQ(Main.ActiveMDIChild(), nullptr);
    EXPECT_FALSE(QFile::exists(SafetyCopyIn(Dir.Path())));

    Ui.Answers = {TMsgResult::Yes};
    Ui.FileNames = {Dir.File("good.bat")};
    Main.N12Click();
    // The safety copy is the two-entry ledger as it stood before being replaced.
    EXPECT_EQ(ReadFileBytes(SafetyCopyIn(Dir.Path())), before);
    EXPECT_EQ(Count("select * from BookKeep"), 1);
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("：数据恢复！\r\n")));
    // The last message is still the question, so a successful restore shows no further message.
    EXPECT_EQ(Ui.Messages.back().Caption, QStringLiteral("确认"));
    EXPECT_EQ(Ui.Messages.back().Text, QStringLiteral("你确定要恢复数据吗？你做的操作可能会覆盖最新的数据！"));
}

TEST_F(MaintenanceTest, ARestoreOfGarbageOrAnotherPasswordKeepsTheLedger)
{
    QFile garbage(Dir.File("garbage.bat"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x7f'));
    garbage.close();
    // A well-formed ledger under a different password, so this case fails for another reason than
    // the garbage bytes do.
    MakeLedger(Dir.File("other.bat"), QStringLiteral("11112222333344"));
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(Dir.Path()));
    for (const char* file : {"garbage.bat", "other.bat"}) {
        Ui.Answers = {TMsgResult::Yes};
        Ui.FileNames = {Dir.File(file)};
        EXPECT_THROW(Main.N12Click(), EDBException) << file;
        EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ledger) << file;
        // The count runs a query after the failure, so the connection must be usable again as well
        // as the file unchanged.
        EXPECT_EQ(Count("select * from BookKeep"), 1) << file;
    }
    EXPECT_FALSE(LogText().contains(QStringLiteral("数据恢复！")));
}

TEST_F(MaintenanceTest, AnUnwritableSafetyCopyStopsBothCommandsBeforeAnyChange)
{
    // A directory occupying the safety copy's path makes it impossible to write a file there.
    ASSERT_TRUE(QDir().mkdir(SafetyCopyIn(Dir.Path())));
    BackupDatabase(Dir.File("good.bat"));
    const int rows = Rows();
    // One Yes for each command, the restore first and the initialisation second.
    Ui.Answers = {TMsgResult::Yes, TMsgResult::Yes};
    Ui.FileNames = {Dir.File("good.bat")};
    try {
        Main.N12Click();
        ADD_FAILURE() << "the restore went on";
    } catch (const EDBException& error) {
        // The text speaks of a failed backup although a restore was asked for, because the step
        // that failed is the safety copy.
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库备份失败！"));
    }
    EXPECT_THROW(Main.N4Click(), EDBException);
    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(MaintenanceTest, InitialisationLeavesTheTwoDefaultOperatorsAndNothingElse)
{
    OpenList();
    Ui.Answers = {TMsgResult::No};
    Main.N4Click();
    EXPECT_NE(Main.ActiveMDIChild(), nullptr);

    // The second run starts from an initialised ledger. Were the default operators added without
    // removing the old ones, the total would be 4 instead of 2.
    for (int run = 0; run < 2; ++run) {
        Ui.Answers = {TMsgResult::Yes};
        Main.N4Click();
        EXPECT_EQ(Main.ActiveMDIChild(), nullptr);
        EXPECT_EQ(Rows(), 2) << run;
        QStringList names;
        OperObj->FillNames(names);
        EXPECT_EQ(names, (QStringList{QStringLiteral("顶梁柱"), QStringLiteral("半边天")}));
        EXPECT_EQ(Count("select * from Oper where OperPass is null"), 2);
        EXPECT_EQ(Ui.Messages.back().Text, QStringLiteral("初始成功！"));
    }
    EXPECT_EQ(LogText().count(QStringLiteral("：数据初始化！\r\n")), 2);
    // The second safety copy holds the state after the first run.
    EXPECT_EQ(ReadFileBytes(SafetyCopyIn(Dir.Path())).size(), ReadFileBytes(LedgerFileIn(Dir.Path())).size());
}

TEST_F(MaintenanceTest, AFailingInitialisationLeavesEveryTable)
{
    // Writes to Oper fail, yet the total over all tables must stay the same, so deletions made in
    // other tables before the failure may not remain.
    FailWritesTo("Oper");
    const int rows = Rows();
    Ui.Answers = {TMsgResult::Yes};
    EXPECT_THROW(Main.N4Click(), EDBException);
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(LogText().contains(QStringLiteral("数据初始化！")));
}

// Restoring the safety copy is the way back from an initialisation.
TEST_F(MaintenanceTest, RestoringTheSafetyCopyUndoesAnInitialisation)
{
    // Contents are kept here rather than a count, so the restored rows must match in their values
    // too.
    const QStringList rows = LedgerRows(*DbAccess->Connection);
    const std::array<QString, 3> account = AccountRow(QStringLiteral("现金"));
    Ui.Answers = {TMsgResult::Yes};
    Main.N4Click();
    ASSERT_EQ(Rows(), 2);
    const QByteArray initialised = ReadFileBytes(LedgerFileIn(Dir.Path()));

    OpenList();
    Ui.Answers = {TMsgResult::Yes};
    // The source of this restore is also the path where the command leaves its new safety copy.
    // Ledger and copy thus change places, and the backup's content must not be lost when the copy
    // is written.
    Ui.FileNames = {SafetyCopyIn(Dir.Path())};
    Main.N12Click();
    EXPECT_EQ(Main.ActiveMDIChild(), nullptr);
    EXPECT_EQ(LedgerRows(*DbAccess->Connection), rows);
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), account);
    // The safety copy now holds the ledger as it was just before.
    EXPECT_EQ(ReadFileBytes(SafetyCopyIn(Dir.Path())), initialised);
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("：数据恢复！\r\n")));

    // And back again.
    Ui.Answers = {TMsgResult::Yes};
    Ui.FileNames = {SafetyCopyIn(Dir.Path())};
    Main.N12Click();
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(LedgerRows(SafetyCopyIn(Dir.Path())), rows);
}

// The desktop's own dialogs of the backup and the restore name their file
// type once.
TEST_F(MaintenanceTest, TheBackupAndRestoreDialogsShowTheirFileTypeOnce)
{
    // Only the two file dialogs go to the desktop; questions are still answered from the queue.
    struct TDesktopFileDialogs : TRecordingUi {
        TUiSeam& Desktop = DesktopUi();
        QString SaveFileName(const TFileDialogRequest& request) override { return Desktop.SaveFileName(request); }
        QString OpenFileName(const TFileDialogRequest& request) override { return Desktop.OpenFileName(request); }
    } ui;
    // A single Yes serves both commands: the backup asks nothing and the restore takes it, which
    // the empty queue at the end confirms.
    ui.Answers = {TMsgResult::Yes};
    for (const auto& [name, command] :
         {std::pair{"backup", &TFormMain::N11Click}, std::pair{"restore", &TFormMain::N12Click}}) {
        QStringList filters;
        // The hook must be set before the command runs, because the command does not return until
        // its modal dialog closes.
        const TOnNextModal look([&filters](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            dialog->reject();
        });
        (Main.*command)();
        // The request's filter has the form description|pattern; the dialog must show just the
        // description part, with the pattern in it once.
        EXPECT_EQ(filters, QStringList{QStringLiteral("数据文件 (*.bat)")}) << name;
    }
    EXPECT_TRUE(ui.Answers.empty());
}

// The desktop's own open dialog takes a typed name of a file that does not
// exist; the restore of it then fails and changes nothing.
TEST_F(MaintenanceTest, ATypedNameOfNoFileIsTakenAndItsRestoreChangesNothing)
{
    struct TDesktopOpenDialog : TRecordingUi {
        TUiSeam& Desktop = DesktopUi();
        QString OpenFileName(const TFileDialogRequest& request) override { return Desktop.OpenFileName(request); }
    } ui;
    ui.Answers = {TMsgResult::Yes};
    const QString missing = Dir.File("missing.bat");
    bool accepted = false;
    const TOnNextModal typeName([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // This is the object name Qt gives the name box inside its own, non-native file dialog.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(missing);
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QAbstractButton* open = nullptr;
        for (QAbstractButton* button : buttons->buttons()) {
            // The button is found by its role, which does not depend on the caption or its
            // language.
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                open = button;
        }
        ASSERT_NE(open, nullptr);
        open->click();
        accepted = !dialog->isVisible();
        // A dialog that refused the name would stay open and block the command, so it is closed
        // here and the failure is reported through the flag after the command returns.
        if (!accepted)
            dialog->reject();
    });
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(Dir.Path()));
    try {
        Main.N12Click();
        ADD_FAILURE() << "no restore failed";
    } catch (const EDBException& error) {
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库恢复失败！"));
    }
    EXPECT_TRUE(accepted);
    // The chosen name stays in the dialog component even though the restore failed.
    EXPECT_EQ(Main.dlgOpen1.FileName, missing);
    EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ledger);
    EXPECT_TRUE(DbAccess->Connection->Connected());
    EXPECT_EQ(Count("select * from BookKeep"), 1);
    // The missing file is noticed before the safety copy is made, so an earlier copy would not be
    // overwritten for nothing.
    EXPECT_FALSE(QFileInfo::exists(SafetyCopyIn(Dir.Path())));
    // Trying to open the missing backup must not create an empty file under its name.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(LogText().isEmpty());
}

}  // namespace
