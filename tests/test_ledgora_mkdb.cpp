/*
 * Runs the built ledgora-mkdb program on test folders and judges it by its exit code and the files
 * it leaves. The cases cover an empty folder, one that already holds settings or a ledger, and
 * input that must be refused.
 */
#include "ADOConnection.h"
#include "ADODataSet.h"
#include "IniSettings.h"
#include "LedgerFiles.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns the exit code, or -1 after a crash, so a crash can't pass for the 0 of a successful run.
// The wait is limited to 60 seconds.
int RunMkdb(const QString& dir)
{
    QProcess process;
    process.start(QStringLiteral(LEDGORA_MKDB), {dir});
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(MkdbTest, MakesSettingsAndAnEmptyLedgerWithTheTwoDefaultOperators)
{
    TTestDir dir;
    ASSERT_EQ(RunMkdb(dir.Path()), 0);

    const QString settings = SettingsFileIn(dir.Path());
    // Masks out the owner's read and write bits and expects nothing left: mode 0600 passes, while
    // 0640 leaves a group bit and fails.
    EXPECT_EQ(QFileInfo(settings).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    const QString password = ReadIniString(settings, "Database", "Password");
    EXPECT_TRUE(QRegularExpression("^[0-9]{14}$").match(password).hasMatch()) << password.toStdString();

    TADOConnection connection;
    connection.SetConnectionParams(LedgerFileIn(dir.Path()), password);
    connection.Open();
    TADODataSet operators;
    operators.SetConnection(&connection);
    operators.SetStatement(TStatement("select OperName, OperPass from Oper"));
    operators.Open();
    ASSERT_EQ(operators.RecordCount(), 2);
    EXPECT_EQ(operators.Fields(0).AsString(), QStringLiteral("顶梁柱"));
    // The password column must be null, not merely an empty string.
    EXPECT_TRUE(operators.Fields(1).IsNull());
    operators.Next();
    EXPECT_EQ(operators.Fields(0).AsString(), QStringLiteral("半边天"));
    EXPECT_TRUE(operators.Fields(1).IsNull());
    for (const char* table : {"Account", "InType", "OutType", "BookKeep", "Bookmark"}) {
        TADODataSet rows;
        rows.SetConnection(&connection);
        rows.SetStatement(TStatement(QStringLiteral("select * from ") + table));
        rows.Open();
        EXPECT_EQ(rows.RecordCount(), 0) << table;
    }
}

TEST(MkdbTest, NeverOverwritesAndKeepsTheSettingsItFinds)
{
    TTestDir dir;
    WriteNewIniFile(SettingsFileIn(dir.Path()), "Database", {{"Password", TestPassword}});
    ASSERT_EQ(RunMkdb(dir.Path()), 0);
    EXPECT_EQ(ReadIniString(SettingsFileIn(dir.Path()), "Database", "Password"), TestPassword);
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(dir.Path()));
    // Without this, two empty reads would compare equal below and prove nothing.
    ASSERT_FALSE(ledger.isEmpty());

    // Both files exist now, so this run must leave the ledger unchanged byte for byte.
    ASSERT_EQ(RunMkdb(dir.Path()), 0);
    EXPECT_EQ(ReadFileBytes(LedgerFileIn(dir.Path())), ledger);
}

TEST(MkdbTest, FailsClearlyAndMakesNoLedger)
{
    TTestDir dir;
    EXPECT_NE(RunMkdb(dir.File("no-such-folder")), 0);

    // The settings file exists, so the tool keeps its password and fails only later, when it comes
    // to use it for the ledger.
    WriteNewIniFile(SettingsFileIn(dir.Path()), "Database", {{"Password", "short"}});
    EXPECT_NE(RunMkdb(dir.Path()), 0);
    EXPECT_FALSE(QFileInfo::exists(LedgerFileIn(dir.Path())));
}

}  // namespace
