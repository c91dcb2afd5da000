#include "ADOConnection.h"
#include "IniSettings.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "TestSupport.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

#include <QCoreApplication>
#include <QFileInfo>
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
#include <random>
#include <vector>

namespace {

// The child's folder and seed, in its environment.
const char* const LedgerVariable = "LEDGORA_CRASH_LEDGER";
const char* const SeedVariable = "LEDGORA_CRASH_SEED";
const char* const ChildTest = "CrashSafety.DISABLED_ChildRunsBatchesUntilKilled";

constexpr int Kills = 30;
constexpr int FewestMs = 5;
constexpr int MostMs = 200;
// A child that is never killed stops after this many batches.
constexpr int MostBatches = 100000;

// Account names; the accounts are renamed among them.
const QStringList AccountPool = {QStringLiteral("现金"), QStringLiteral("工商银行"), "Card", QStringLiteral("支付宝"),
                                 "Wallet", QStringLiteral("招商银行"), QStringLiteral("信用卡"), QStringLiteral("零钱")};
constexpr int Accounts = 4;

const char* const OrphanEntries =
    "select ID from BookKeep b where not exists (select 1 from Account a where a.AccountName = b.AccountName)";
// Every add or update titles its entry with the next batch number.
const char* const NewestTitle = "select coalesce(max(cast(TitleName as integer)), 0) from BookKeep";

std::int64_t NewestBatch()
{
    DbAccess->OpenQuery(TStatement(NewestTitle));
    return DbAccess->Query->Fields(0).AsInteger();
}

// The child: record operations in a loop, each its own batch, on the
// ledger of its environment, until it is killed. Reports each batch that
// titles an entry once it is committed.
class TBatchRunner {
public:
    explicit TBatchRunner(std::uint32_t seed) : FRng(seed)
    {
        AccountObj->FillNames(FAccounts);
        DbAccess->OpenQuery(TStatement("select ID from BookKeep"));
        for (TADODataSet& rows = *DbAccess->Query; !rows.Eof(); rows.Next())
            FEntries.push_back(rows.Fields(0).AsInteger());
        FBatch = NewestBatch();
        DbAccess->OpenQuery(TStatement("select ID from BookKeep where TitleName = ?", {QString::number(FBatch)}));
        FNewest = DbAccess->Query->RecordCount() > 0 ? DbAccess->Query->Fields(0).AsInteger() : 0;
    }

    void RunOne()
    {
        const int dice = Pick(100);
        if (dice < 35 || FEntries.size() < 2)
            AddEntry();
        else if (dice < 65)
            UpdateEntry();
        else if (dice < 85)
            DeleteEntry();
        else
            RenameAccount();
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRng); }

    // Fills the entry with a new batch number as its title.
    void Fill()
    {
        BookKeepObj->InOutType = Pick(2);
        BookKeepObj->AccountName = FAccounts[Pick(FAccounts.size())];
        BookKeepObj->Fare = Currency::FromUnits(std::int64_t{Pick(2000001) - 1000000} * 10000 + Pick(10000));
        BookKeepObj->TitleName = QString::number(FBatch + 1);
        // Up to a few pages of text, so that a batch writes several pages.
        BookKeepObj->Remark = QString(Pick(4) == 0 ? Pick(3000) : 0, QChar(0x8d26));
        BookKeepObj->InDate = QDate(2024, 1, 1).addDays(Pick(366));
    }

    void Committed(std::int64_t id)
    {
        FNewest = id;
        std::printf("committed %lld\n", static_cast<long long>(++FBatch));
        std::fflush(stdout);
    }

    void AddEntry()
    {
        Fill();
        BookKeepObj->TypeName = QString();
        BookKeepObj->OperName = QString();
        BookKeepObj->Add();
        DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
        FEntries.push_back(DbAccess->Query->Fields(0).AsInteger());
        Committed(FEntries.back());
    }

    void UpdateEntry()
    {
        const std::int64_t id = FEntries[Pick(FEntries.size())];
        BookKeepObj->Load(QString::number(id));
        const std::int32_t kind = BookKeepObj->InOutType;
        const QString account = BookKeepObj->AccountName;
        const Currency fare = BookKeepObj->Fare;
        Fill();
        BookKeepObj->Update(kind, account, fare);
        Committed(id);
    }

    // Any entry but the one that holds the newest batch number.
    void DeleteEntry()
    {
        auto at = FEntries.begin() + Pick(FEntries.size());
        if (*at == FNewest)
            at = at == FEntries.begin() ? at + 1 : at - 1;
        BookKeepObj->Delete(QString::number(*at));
        FEntries.erase(at);
    }

    void RenameAccount()
    {
        const qsizetype at = Pick(FAccounts.size());
        QStringList free = AccountPool;
        free.removeIf([this](const QString& name) { return FAccounts.contains(name); });
        AccountObj->Load(FAccounts[at]);
        AccountObj->AccountName = free[Pick(free.size())];
        AccountObj->Update(FAccounts[at]);
        FAccounts[at] = AccountObj->AccountName;
    }

    std::mt19937 FRng;
    QStringList FAccounts;
    std::vector<std::int64_t> FEntries;
    std::int64_t FBatch;
    std::int64_t FNewest;
};

// Run by the parent test only, in a process of its own.
TEST(CrashSafety, DISABLED_ChildRunsBatchesUntilKilled)
{
    // Never outlives the test that started it.
    ASSERT_EQ(::prctl(PR_SET_PDEATHSIG, SIGKILL), 0);
    const char* folder = std::getenv(LedgerVariable);
    const char* seed = std::getenv(SeedVariable);
    ASSERT_TRUE(folder && seed) << "started by CrashSafetyTest.EveryKillLeavesAWholeLedger only";
    AppPath = QFile::decodeName(folder) + '/';
    TRecordingUi ui;
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ASSERT_TRUE(DbAccess->Connection->Connected()) << ui.Messages.size() << " boxes";
    UntAccountInitialization();
    UntBookKeepInitialization();
    TBatchRunner runner(static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int batch = 0; batch < MostBatches; ++batch)
        runner.RunOne();
}

// The numbers of the batches that the child reported committed.
std::vector<std::int64_t> Reported(const QByteArray& output)
{
    std::vector<std::int64_t> batches;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("committed "))
            batches.push_back(line.mid(10).toLongLong());
    }
    return batches;
}

// The ledger that the children write, with `Accounts` accounts.
class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPath = Dir.Path();
        WriteNewIniFile(SettingsFileIn(Dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        MakeLedger(LedgerFileIn(Dir.Path()));
        TADOConnection connection;
        connection.SetConnectionParams(LedgerFileIn(Dir.Path()), TestPassword);
        for (int i = 0; i < Accounts; ++i)
            AddOpenedAccount(connection, AccountPool[i], std::int64_t{1000000} * i - 1234);
    }

    void TearDown() override
    {
        DbAccess.reset();
        AppPath.clear();
    }

    // Starts a child and waits for it to be ready to run batches.
    void StartChild(QProcess& child, int round)
    {
        ASSERT_NO_FATAL_FAILURE(
            StartChildTest(child, ChildTest, {{LedgerVariable, Dir.Path()}, {SeedVariable, QString::number(round)}}));
        while (!Output.contains("ready\n")) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << "the child did not start its batches:\n"
                                                       << Output.toStdString();
            Output += child.readAll();
        }
    }

    // Opens the ledger as the program does and checks it after a kill;
    // returns the newest batch it holds.
    std::int64_t CheckLedger()
    {
        DbAccess = std::make_unique<TDbAccess>();
        DbAccess->Connect();
        EXPECT_TRUE(DbAccess->Connection->Connected());
        for (const TMessageRequest& message : Ui.Messages)
            ADD_FAILURE() << message.Text.toStdString();
        Ui.Messages.clear();
        DbAccess->OpenQuery(TStatement("PRAGMA integrity_check"));
        EXPECT_EQ(DbAccess->Query->RecordCount(), 1);
        EXPECT_EQ(DbAccess->Query->Fields(0).AsString(), QStringLiteral("ok"));
        QStringList disagreeing;
        FillFirstField(TStatement(DisagreeingAccounts), disagreeing);
        EXPECT_EQ(disagreeing, QStringList()) << "accounts that disagree with their entries";
        EXPECT_EQ(CountRecords(TStatement(OrphanEntries)), 0) << "entries of no account";
        EXPECT_EQ(CountRecords(TStatement("select * from Account")), Accounts);
        const std::int64_t newest = NewestBatch();
        DbAccess.reset();
        return newest;
    }

    TTestDir Dir;
    TRecordingUi Ui;
    QByteArray Output;
};

TEST_F(CrashSafetyTest, EveryKillLeavesAWholeLedger)
{
    std::mt19937 rng(20240315);
    std::int64_t newest = 0;
    int batches = 0;
    int journals = 0;
    int round = 1;
    for (; round <= Kills && !HasFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "kill " << round);
        Output.clear();
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(StartChild(child, round));
        ASSERT_FALSE(child.waitForFinished(std::uniform_int_distribution<int>(FewestMs, MostMs)(rng)))
            << "the child ended before it was killed:\n" << (Output + child.readAll()).toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        Output += child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        const std::vector<std::int64_t> reported = Reported(Output);
        batches += static_cast<int>(reported.size());
        const std::int64_t committed = reported.empty() ? newest : reported.back();
        journals += QFileInfo::exists(LedgerFileIn(Dir.Path()) + "-journal");
        newest = CheckLedger();
        // A reported batch stays; the one that was running may have been committed.
        EXPECT_GE(newest, committed);
        EXPECT_LE(newest, committed + 1);
    }
    std::cout << round - 1 << " kills after " << batches << " committed batches; " << journals
              << " left a journal to roll back\n";
}

}  // namespace
