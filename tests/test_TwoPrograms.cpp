#include "ADOConnection.h"
#include "Exceptions.h"
#include "IniSettings.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "SqliteApi.h"
#include "TestSupport.h"
#include "UntBookKeep.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The child's folder, its name and how many entries it adds, in its environment.
const char* const FolderVariable = "LEDGORA_TWO_FOLDER";
const char* const NameVariable = "LEDGORA_TWO_NAME";
const char* const AddsVariable = "LEDGORA_TWO_ADDS";
const char* const ChildTest = "TwoPrograms.DISABLED_ChildStartsAndAdds";

const QStringList AccountNames = {QStringLiteral("现金"), QStringLiteral("工商银行"), "Card"};

// The engine's wait is not fair: a child may wait until the others have
// made all their adds. They are few enough for that to take well within
// LedgerLockWaitMs.
constexpr int Writers = 3;
constexpr int AddsEach = 50;

// Run by the parent tests only, in a process of its own: starts as the
// program does ("starting", then "ready" and the number of entries it
// sees), waits for a line on its input, then adds its entries, each titled
// with its name and number, and reports each one saved or failed.
TEST(TwoPrograms, DISABLED_ChildStartsAndAdds)
{
    // Never outlives the test that started it.
    ASSERT_EQ(::prctl(PR_SET_PDEATHSIG, SIGKILL), 0);
    const char* folder = std::getenv(FolderVariable);
    const char* name = std::getenv(NameVariable);
    const char* adds = std::getenv(AddsVariable);
    ASSERT_TRUE(folder && name && adds) << "started by the TwoProgramsTest tests only";
    AppPath = QFile::decodeName(folder) + '/';
    TRecordingUi ui;
    std::printf("starting\n");
    std::fflush(stdout);
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    for (const TMessageRequest& message : ui.Messages)
        std::printf("box %s\n", message.Text.toUtf8().constData());
    ASSERT_TRUE(DbAccess->Connection->Connected());
    std::printf("ready %d\n", CountRecords(TStatement("select * from BookKeep")));
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    UntBookKeepInitialization();
    for (int n = 0, count = std::atoi(adds); n < count; ++n) {
        const QString title = QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(n);
        BookKeepObj->InOutType = n % 2;
        BookKeepObj->AccountName = AccountNames[n % AccountNames.size()];
        BookKeepObj->Fare = Currency::FromUnits(std::int64_t{n + 1} * 10000 + 37);
        BookKeepObj->TitleName = title;
        BookKeepObj->InDate = QDate(2024, 3, 15);
        try {
            BookKeepObj->Add();
            std::printf("saved %s\n", title.toUtf8().constData());
        } catch (const Exception& error) {
            std::printf("failed %s: %s\n", title.toUtf8().constData(), error.Message().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    UntBookKeepFinalization();
    UntDbAccessFinalization();
}

// The texts after `word` and a blank in the lines of `output` that start so.
QStringList Reported(const QByteArray& output, const char* word)
{
    const QByteArray start = QByteArray(word) + ' ';
    QStringList texts;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(start))
            texts << QString::fromUtf8(line.mid(start.size()));
    }
    return texts;
}

// A ledger with the accounts of AccountNames, and the children that use it.
class TwoProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteNewIniFile(SettingsFileIn(Dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        MakeLedger(LedgerFileIn(Dir.Path()));
        TADOConnection connection;
        connection.SetConnectionParams(LedgerFileIn(Dir.Path()), TestPassword);
        for (qsizetype i = 0; i < AccountNames.size(); ++i)
            AddOpenedAccount(connection, AccountNames[i], std::int64_t{1000000} * i - 1234);
    }

    void TearDown() override
    {
        UntDbAccessFinalization();
        AppPath.clear();
    }

    // Starts a child that adds `adds` entries titled `name`-n.
    void StartChild(QProcess& child, const QString& name, int adds)
    {
        StartChildTest(child, ChildTest,
                       {{FolderVariable, Dir.Path()}, {NameVariable, name}, {AddsVariable, QString::number(adds)}});
    }

    // Reads the child's output into `output` until it holds `text`.
    static void ReadUntil(QProcess& child, QByteArray& output, const QByteArray& text)
    {
        while (!output.contains(text)) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << "no \"" << text.toStdString() << "\" from the child:\n"
                                                       << output.toStdString();
            output += child.readAll();
        }
    }

    // Tells the child to add its entries.
    static void Go(QProcess& child)
    {
        child.write("go\n");
        ASSERT_TRUE(child.waitForBytesWritten(30000));
        child.closeWriteChannel();
    }

    // Reads the child's output until it ends, and expects it to end well.
    static void WaitForEnd(QProcess& child, QByteArray& output)
    {
        ASSERT_TRUE(child.waitForFinished(60000));
        output += child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    }

    TTestDir Dir;
    TRecordingUi Ui;
};

// Writers that add at once, each entry its own batch: every add waits its
// turn, none fails, and every account adds up.
TEST_F(TwoProgramsTest, AddsAtOnceWaitTheirTurnAndEveryOneIsStored)
{
    std::vector<std::unique_ptr<QProcess>> children;
    std::vector<QByteArray> outputs(Writers);
    for (int i = 0; i < Writers; ++i) {
        children.push_back(std::make_unique<QProcess>());
        ASSERT_NO_FATAL_FAILURE(StartChild(*children.back(), QStringLiteral("w%1").arg(i), AddsEach));
    }
    for (int i = 0; i < Writers; ++i)
        ASSERT_NO_FATAL_FAILURE(ReadUntil(*children[i], outputs[i], "ready "));
    for (const std::unique_ptr<QProcess>& child : children)
        ASSERT_NO_FATAL_FAILURE(Go(*child));
    QStringList saved;
    for (int i = 0; i < Writers; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(WaitForEnd(*children[i], outputs[i]));
        EXPECT_EQ(Reported(outputs[i], "failed"), QStringList());
        EXPECT_EQ(Reported(outputs[i], "saved").size(), AddsEach);
        saved << Reported(outputs[i], "saved");
    }

    AppPath = Dir.Path();
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ASSERT_TRUE(DbAccess->Connection->Connected());
    QStringList stored;
    FillFirstField(TStatement("select TitleName from BookKeep"), stored);
    saved.sort();
    stored.sort();
    EXPECT_EQ(stored, saved);
    QStringList disagreeing;
    FillFirstField(TStatement(DisagreeingAccounts), disagreeing);
    EXPECT_EQ(disagreeing, QStringList()) << "accounts that disagree with their entries";
}

// A start while another program holds the lock that its commit takes waits
// for the commit, then reads what was committed.
TEST_F(TwoProgramsTest, AStartWaitsForAnotherProgramsCommit)
{
    TADOConnection other;
    other.SetConnectionParams(LedgerFileIn(Dir.Path()), TestPassword);
    other.Execute(TStatement("begin exclusive"));
    other.Execute(TStatement("insert into BookKeep(TitleName) values ('held')"));

    QProcess child;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(StartChild(child, "s", 0));
    ASSERT_NO_FATAL_FAILURE(ReadUntil(child, output, "starting\n"));
    // No read gets past the lock: a child that ends meanwhile has failed.
    EXPECT_FALSE(child.waitForFinished(LedgerLockWaitMs / 10)) << (output + child.readAll()).toStdString();
    other.Execute(TStatement("commit"));

    ASSERT_NO_FATAL_FAILURE(ReadUntil(child, output, "ready "));
    ASSERT_NO_FATAL_FAILURE(Go(child));
    ASSERT_NO_FATAL_FAILURE(WaitForEnd(child, output));
    EXPECT_EQ(Reported(output, "ready"), QStringList{"1"});
    EXPECT_EQ(Reported(output, "box"), QStringList());
}

}  // namespace
