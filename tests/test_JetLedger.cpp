#include "JetFile.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "PasswordHash.h"
#include "RecordsFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The old ledger put where the program expects its data file.
class JetLedgerTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The base set-up leaves a connection open; it is dropped so that bookkeep.dat can be
        // replaced and Connect starts afresh.
        DbAccess.reset();
    }

    void PutInPlace(const char* fixture)
    {
        QFile::remove(LedgerFileIn(Dir.Path()));
        ASSERT_TRUE(QFile::copy(JetFixture(fixture), LedgerFileIn(Dir.Path())));
    }

    void Connect()
    {
        // On a second call the assignment destroys the earlier TDbAccess before the new one
        // connects.
        DbAccess = std::make_unique<TDbAccess>();
        DbAccess->Connect();
    }
};

TEST_F(JetLedgerTest, AnOldLedgerWithTheRightPasswordIsImportedAtConnect)
{
    PutInPlace("ledger-pw.mdb");
    Connect();
    ASSERT_TRUE(DbAccess->Connection->Connected());
    // The old file stays beside the new ledger, unchanged.
    EXPECT_EQ(ReadFileBytes(KeptJetFileIn(Dir.Path(), 0)), JetFixtureBytes("ledger-pw.mdb"));
    EXPECT_FALSE(IsJet4File(LedgerFileIn(Dir.Path())));

    // The old file's plain password is stored hashed and still logs in.
    OperObj->Load(QStringLiteral("半边天"));
    EXPECT_TRUE(IsPasswordStoredForm(OperObj->OperPass)) << OperObj->OperPass.toStdString();
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("半边天"), "abc123"));
    EXPECT_FALSE(OperObj->CheckLogin(QStringLiteral("半边天"), "ABC123"));
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("顶梁柱"), ""));
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"570", "100", "30"}));
    AddEntry(0, QStringLiteral("现金"), "10");
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"580", "110", "30"}));
    EXPECT_EQ(AddEntry(1, "Card", "1"), "5");

    // The next start finds a ledger of its own and imports nothing.
    Connect();
    EXPECT_TRUE(DbAccess->Connection->Connected());
    EXPECT_FALSE(QFile::exists(KeptJetFileIn(Dir.Path(), 1)));
}

TEST_F(JetLedgerTest, AnOldLedgerOfAnotherPasswordIsAConnectionFailureThatChangesNothing)
{
    PutInPlace("ledger-otherpw.mdb");
    Connect();
    EXPECT_FALSE(DbAccess->Connection->Connected());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("数据库连接失败！\r\n详细信息：")));
    EXPECT_TRUE(Ui.Messages[0].Text.contains("password"));
    EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), JetFixtureBytes("ledger-otherpw.mdb"));
    EXPECT_EQ(QDir(Dir.Path()).entryList({"*.mdb", "*tmp*"}), QStringList());
}

TEST_F(JetLedgerTest, AnOldBackupRestoresOnlyWithTheRightPassword)
{
    Connect();
    AddAccount(QStringLiteral("新账户"), "1");
    const QByteArray ledger = ReadFileBytes(LedgerFileIn(Dir.Path()));
    try {
        RestoreDatabase(JetFixture("ledger-otherpw.mdb"));
        ADD_FAILURE() << "a Jet file of another password was restored";
    } catch (const EDBException& error) {
        EXPECT_EQ(error.UserMessage, QStringLiteral("数据库恢复失败！"));
    }
    EXPECT_EQ(ReadFileBytes(LedgerFileIn(Dir.Path())), ledger);
    EXPECT_TRUE(AccountObj->Exists(QStringLiteral("新账户")));

    RestoreDatabase(JetFixture("ledger-pw.mdb"));
    EXPECT_FALSE(AccountObj->Exists(QStringLiteral("新账户")));
    EXPECT_EQ(AccountRow("Card"), (std::array<QString, 3>{"-50.5", "0", "50.5"}));
    QString memo;
    BookmarkObj->LoadText(memo);
    EXPECT_TRUE(memo.endsWith("END-OF-MEMO"));
    EXPECT_EQ(memo.size(), 20000);
}

}  // namespace
