#include "Application.h"
#include "FormsSupport.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "Ledgora.h"
#include "Login.h"
#include "Main.h"
#include "PasswordHash.h"
#include "RecordsFixture.h"
#include "UiSeam.h"
#include "UntPublic.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The start-up on a ledger of its own, with the two default operators.
class StartupTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Has to run before the reset below, since ExecSQL needs the connection that the base
        // set-up opened.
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
    // No current operator may be left set after a cancelled login.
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
        // Return goes to the password box with nothing typed: the first default operator logs in
        // with an empty password.
        QTest::keyClick(modal->findChild<QLineEdit*>("edtPass"), Qt::Key_Return);
    });
    QString caption;
    // The first function tells when the window is ready and the second then acts on it, from
    // inside the event loop that RunLedgora is running.
    const TWhenReady mainShown([] { return FormMain && FormMain->isVisible(); },
              [&] {
                  caption = FormMain->windowTitle();
                  EXPECT_EQ(TApplication::MainForm(), FormMain);
                  // This click has to end the main loop, otherwise RunLedgora would not return.
                  FormMain->findChild<QToolButton*>("ToolButtonTC")->click();
              });
    EXPECT_EQ(RunLedgora(), 0);
    EXPECT_EQ(caption, QStringLiteral("Tavio记账本软件1.0(永久免费)"));
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("顶梁柱"));
    // The pointer must be cleared once the window has closed, not left dangling.
    EXPECT_EQ(FormMain, nullptr);
}

TEST_F(StartupTest, AWrongPasswordKeepsTheLoginOpenUntilTheRightOne)
{
    DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    // The column holds the result of PasswordStoredForm, so the test writes that and types the
    // plain password later.
    ExecSQL(TStatementBatch{TStatement("update Oper set OperPass = ? where OperName = ?",
                                       {PasswordStoredForm("pw"), QStringLiteral("半边天")})});
    TFormLogin login;
    const TOnNextModal watch4([&](QWidget*) {
        // Index 1 is the operator whose password was just set; index 0 is the other default
        // operator.
        login.cbbUserID->setCurrentIndex(1);
        // Nothing, another letter case and a trailing blank: each must fail and add one box, which
        // makes the three counted below.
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
        // The failed login leaves the dialog open, so it takes Cancel to end exec, with Rejected.
        login.btnCancel->click();
    });
    EXPECT_EQ(login.exec(), QDialog::Rejected);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("用户名或密码错误!"));
}

// Qt's own texts for a Chinese desktop, loaded as the start-up loads them
// for the system's locale; the desktop's own boxes and dialogs show them.
class PlatformTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
            GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
        App().LoadPlatformTranslations(QLocale(QLocale::Chinese, QLocale::China));
    }

    void TearDown() override { App().LoadPlatformTranslations(QLocale::c()); }

    static TApplication& App() { return *static_cast<TApplication*>(QCoreApplication::instance()); }
};

// The button texts of the dialog that `show` brings up; the dialog is then
// closed.
QStringList ButtonTexts(const std::function<void()>& show)
{
    QStringList texts;
    const TOnNextModal inside([&texts](QWidget* modal) {
        for (const QAbstractButton* button : modal->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        modal->close();
    });
    show();
    return texts;
}

TEST_F(PlatformTranslationsTest, TheBoxesAndTheFileDialogsSpeakTheDesktopsLanguage)
{
    bool answer = true;
    EXPECT_EQ(ButtonTexts([&answer] { answer = AskConfirm(QStringLiteral("确定吗？")); }),
              (QStringList{"是(&Y)", "否(&N)"}));
    EXPECT_FALSE(answer);
    EXPECT_EQ(ButtonTexts([] { ShowInfo(QStringLiteral("好了")); }), QStringList{"确定"});
    TFileDialog save(TFileDialog::Kind::Save, QStringLiteral("Excel文件|*.xls"));
    EXPECT_EQ(ButtonTexts([&save] { EXPECT_FALSE(save.Execute()); }), (QStringList{"保存(&S)", "取消"}));
    TFileDialog open(TFileDialog::Kind::Open, QStringLiteral("备份文件|*.bak"));
    EXPECT_EQ(ButtonTexts([&open] { EXPECT_FALSE(open.Execute()); }), (QStringList{"打开(&O)", "取消"}));
}

}  // namespace
