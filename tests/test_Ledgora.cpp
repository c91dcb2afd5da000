#include "Application.h"
#include "FormsSupport.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "Ledgora.h"
#include "Login.h"
#include "Main.h"
#include "RecordsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The start-up on a ledger of its own, with the two default operators.
class StartupTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ExecSQL(DefaultOperatorStatements());
        DbAccess.reset();  // the start-up makes its own
    }
};

TEST_F(StartupTest, AMissingLedgerShowsTheConnectionErrorAndEndsWithoutLogin)
{
    QFile::remove(LedgerFileIn(Dir.Path()));
    bool loginShown = false;
    const TOnNextModal watch1([&](QWidget* modal) {
        loginShown = true;
        modal->close();
    });
    EXPECT_EQ(RunLedgora(), 0);
    EXPECT_FALSE(loginShown);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(Ui.Messages[0].Text.startsWith(QStringLiteral("数据库连接失败！")));
    EXPECT_EQ(FormMain, nullptr);
}

TEST_F(StartupTest, ACancelledLoginOpensNoMainWindow)
{
    QString caption;
    const TOnNextModal watch2([&](QWidget* modal) {
        caption = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(RunLedgora(), 0);
    EXPECT_EQ(caption, QStringLiteral("软件登录"));
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_TRUE(OperObj->CurOperName.isEmpty());
}

TEST_F(StartupTest, TheFinalisationsFreeTheDatabaseAccessAndTheRecordObjects)
{
    const TOnNextModal cancel([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(RunLedgora(), 0);
    ASSERT_NE(DbAccess, nullptr);
    FinalizeUnits();
    EXPECT_EQ(DbAccess, nullptr);
    EXPECT_EQ(OperObj, nullptr);
    EXPECT_EQ(AccountObj, nullptr);
    EXPECT_EQ(BookKeepObj, nullptr);
    EXPECT_EQ(BookmarkObj, nullptr);
    EXPECT_TRUE(AppPath.isEmpty());
}

TEST_F(StartupTest, EnterLogsTheFirstOperatorInAndTheMainWindowRunsUntilClosed)
{
    const TOnNextModal watch3([](QWidget* modal) {
        auto* users = modal->findChild<QComboBox*>("cbbUserID");
        EXPECT_EQ(users->count(), 2);
        EXPECT_EQ(users->currentText(), QStringLiteral("顶梁柱"));
        QTest::keyClick(modal->findChild<QLineEdit*>("edtPass"), Qt::Key_Return);
    });
    QString caption;
    const TWhenReady mainShown([] { return FormMain && FormMain->isVisible(); },
              [&] {
                  caption = FormMain->windowTitle();
                  EXPECT_EQ(TApplication::MainForm(), FormMain);
                  FormMain->findChild<QToolButton*>("ToolButtonTC")->click();
              });
    EXPECT_EQ(RunLedgora(), 0);
    EXPECT_EQ(caption, QStringLiteral("Tavio记账本软件1.0(永久免费)"));
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("顶梁柱"));
    EXPECT_EQ(FormMain, nullptr);
}

TEST_F(StartupTest, AWrongPasswordKeepsTheLoginOpenUntilTheRightOne)
{
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ExecSQL(TStatementBatch{TStatement("update Oper set OperPass = ? where OperName = ?",
                                       {PasswordStoredForm("pw"), QStringLiteral("半边天")})});
    TFormLogin login;
    const TOnNextModal watch4([&](QWidget*) {
        login.cbbUserID->setCurrentIndex(1);
        for (const char* attempt : {"", "PW", "pw "}) {
            login.edtPass->setText(attempt);
            login.btnOK->click();
        }
        login.edtPass->setText("pw");
        login.btnOK->click();
    });
    EXPECT_EQ(login.exec(), QDialog::Accepted);
    ASSERT_EQ(Ui.Messages.size(), 3u);
    for (const TMessageRequest& box : Ui.Messages) {
        EXPECT_EQ(box.Text, QStringLiteral("用户名或密码错误!"));
        EXPECT_EQ(box.Caption, QStringLiteral("提示"));
    }
    EXPECT_EQ(login.edtPass->text(), "pw");
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("半边天"));
}

TEST_F(StartupTest, WithNoOperatorEveryLoginFails)
{
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    ExecSQL(QStringLiteral("delete from Oper"));
    TFormLogin login;
    const TOnNextModal watch5([&](QWidget*) {
        EXPECT_EQ(login.cbbUserID->count(), 0);
        login.btnOK->click();
        login.btnCancel->click();
    });
    EXPECT_EQ(login.exec(), QDialog::Rejected);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("用户名或密码错误!"));
}

}  // namespace
