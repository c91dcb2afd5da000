/*
 * Throws exceptions through a real button click or hands them straight to AppErrorHandler, then
 * checks the box shown, the fields the handler keeps and whether a log file appears. Each test
 * starts the handler in SetUp, ends it in TearDown and has its own folder for the logs.
 */
#include "TestSupport.h"
#include "UException.h"
#include "UntPublic.h"

#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log files land in AppPath, so counting them in a fresh folder shows what this test alone
        // has logged.
        AppPath = Dir.Path();
        UExceptionInitialization();
    }
    void TearDown() override
    {
        UExceptionFinalization();
        AppPath.clear();
    }

    TTestDir Dir;
    TRecordingUi Ui;
};

// An exception that escapes a real click handler reaches the handler, and
// the event loop goes on.
TEST_F(HandlerTest, ErrorsFromEventHandlersAreShownAndTheLoopGoesOn)
{
    QPushButton button("OK");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        // The first click raises a plain error and the second a database error with a statement.
        // The second can arrive only if the loop survived the first.
        if (clicks == 1)
            throw Exception(QStringLiteral("该账户已经存在！"));
        throw EDBException(QStringLiteral("UNIQUE constraint failed"), QStringLiteral("数据库操作失败！"),
                           QStringLiteral("insert into Account(AccountName) values (?)"));
    });

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("该账户已经存在！"));
    EXPECT_EQ(AppErrorHandler->Message, QStringLiteral("该账户已经存在！"));
    // A plain exception is shown but writes no log.
    EXPECT_TRUE(QDir(Dir.Path()).entryList({"Log*"}).isEmpty());

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[1].Text, QStringLiteral("数据库操作失败！\r\n详细信息：UNIQUE constraint failed"));
    EXPECT_EQ(AppErrorHandler->UserMessage, QStringLiteral("数据库操作失败！"));
    EXPECT_EQ(AppErrorHandler->SQL, QStringLiteral("insert into Account(AccountName) values (?)"));
    // The database error carries a statement and is therefore logged, in one file.
    EXPECT_EQ(QDir(Dir.Path()).entryList({"Log*"}).size(), 1);
}

TEST_F(HandlerTest, APlainErrorAfterADatabaseErrorKeepsTheDatabaseFields)
{
    AppErrorHandler->ReportException(EDBException("m", "数据库备份失败！", QString()));
    AppErrorHandler->ReportException(Exception("plain"));
    EXPECT_EQ(AppErrorHandler->Message, "plain");
    // A plain error replaces Message only. UserMessage still belongs to the database error before
    // it, so it does not tell what kind of error came last.
    EXPECT_EQ(AppErrorHandler->UserMessage, QStringLiteral("数据库备份失败！"));
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("数据库备份失败！\r\n详细信息：m"));
    EXPECT_EQ(Ui.Messages[1].Text, "plain");
    // A database error without a statement is not logged.
    EXPECT_TRUE(QDir(Dir.Path()).entryList({"Log*"}).isEmpty());
}

}  // namespace
