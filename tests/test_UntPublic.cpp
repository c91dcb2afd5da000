/*
 * Checks the message boxes and the daily log through a recording user interface and a temporary
 * folder. The fixture points the global AppPath at that folder, where the log is expected, so that
 * a test can find the day's file by name. Boxes gather in Ui.Messages in call order, and
 * Ui.Answers supplies the replies. A box that comes with a statement also leaves a log entry,
 * written after the box; one with an empty statement leaves no file.
 */
#include "TestSupport.h"
#include "LedgerFiles.h"
#include "UntPublic.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class PublicTest : public ::testing::Test {
protected:
    // AppPath outlives the fixture. TearDown clears it so that a later test does not inherit the
    // path of a folder that belonged to this one.
    void SetUp() override { AppPath = Dir.Path(); }
    void TearDown() override { AppPath.clear(); }

    QString TodaysLog() const
    {
        // The date is read at the time of the call, so a test that runs across midnight would look
        // for another file than the one written.
        return LogFileIn(Dir.Path(), QDate::currentDate());
    }

    TTestDir Dir;
    TRecordingUi Ui;
};

TEST_F(PublicTest, TheFourBoxesHaveTheirCaptionsIconsAndDefaultButtons)
{
    ShowInfo(QStringLiteral("请先设置账户信息！"));
    AskConfirm(QStringLiteral("确定吗？"));
    ShowError(QStringLiteral(" 原样 "));
    ShowErrorDetail(QStringLiteral("数据库操作失败！"), QStringLiteral("no such table"), QString());

    struct Expected {
        const char* Caption;
        TMsgIcon Icon;
        TMsgButtons Buttons;
        TMsgResult Default;
        QString Text;
    };
    const std::vector<Expected> expected = {
        {"提示", TMsgIcon::Information, TMsgButtons::Ok, TMsgResult::Ok, QStringLiteral("请先设置账户信息！")},
        {"确认", TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No, QStringLiteral("确定吗？")},
        {"错误", TMsgIcon::Error, TMsgButtons::Ok, TMsgResult::Ok, QStringLiteral(" 原样 ")},
        {"错误", TMsgIcon::Error, TMsgButtons::Ok, TMsgResult::Ok,
         QStringLiteral("数据库操作失败！\r\n详细信息：no such table")},
    };
    // An ASSERT, because the loop below indexes Ui.Messages by the length of `expected`.
    ASSERT_EQ(Ui.Messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Ui.Messages[i].Caption, QString::fromUtf8(expected[i].Caption)) << i;
        EXPECT_EQ(Ui.Messages[i].Icon, expected[i].Icon) << i;
        EXPECT_EQ(Ui.Messages[i].Buttons, expected[i].Buttons) << i;
        EXPECT_EQ(Ui.Messages[i].DefaultButton, expected[i].Default) << i;
        EXPECT_EQ(Ui.Messages[i].Text, expected[i].Text) << i;
    }
    // Nothing with an empty statement is logged.
    EXPECT_FALSE(QFile::exists(TodaysLog()));
}

TEST_F(PublicTest, AskConfirmIsTrueOnlyForYes)
{
    EXPECT_FALSE(AskConfirm("?"));  // Enter takes the default, No
    // Answers are taken in order, one for a box: Yes for the next call, No for the one after it.
    Ui.Answers = {TMsgResult::Yes, TMsgResult::No};
    EXPECT_TRUE(AskConfirm("?"));
    EXPECT_FALSE(AskConfirm("?"));
}

TEST_F(PublicTest, ADatabaseErrorWithAStatementIsLoggedAfterItsBox)
{
    struct LogChecker : TRecordingUi {
        QString LogFile;
        // Starts as true so that a box that never reaches this checker fails the test too.
        bool LogExistedWhileShown = true;
        TMsgResult MessageBox(const TMessageRequest& request) override
        {
            LogExistedWhileShown = QFile::exists(LogFile);
            return TRecordingUi::MessageBox(request);
        }
    } checker;
    checker.LogFile = TodaysLog();

    ShowErrorDetail(QStringLiteral("数据库操作失败！"), QStringLiteral("line one\nline two"),
                    QStringLiteral("delete from A@#@delete from B"));
    EXPECT_FALSE(checker.LogExistedWhileShown);

    const QString log = QString::fromUtf8(ReadFileBytes(TodaysLog()));
    // One whole entry: time, full-width colon, text of the box, statement, closing line break. The
    // @#@ between two statements is kept as it stands.
    static const QRegularExpression entry(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d：数据库操作失败！\r\n详细信息：line one\nline two\r\n"
        "delete from A@#@delete from B\r\n$"));
    EXPECT_TRUE(entry.match(log).hasMatch()) << log.toStdString();
}

TEST_F(PublicTest, LogEntriesAreAppendedToTheFileOfTheDay)
{
    WriteLog(QStringLiteral("数据恢复！"));
    WriteLog(QStringLiteral("数据初始化！"));
    const QStringList files = QDir(Dir.Path()).entryList({"Log*.log"});
    ASSERT_EQ(files, QStringList{QFileInfo(TodaysLog()).fileName()});
    const QStringList lines = QString::fromUtf8(ReadFileBytes(TodaysLog())).split("\r\n");
    // Two entries, both ended by \r\n, split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("：数据恢复！")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("：数据初始化！")));
    EXPECT_EQ(lines[2], "");
    // The time stamp takes 19 characters: 10 for the date, a blank, 8 for the time.
    EXPECT_EQ(QDateTime::fromString(lines[0].left(19), "yyyy-MM-dd hh:mm:ss").date(), QDate::currentDate());
}

TEST_F(PublicTest, AnUnwritableLogLosesTheEntrySilently)
{
    // The folder does not exist. The box must still appear, and nothing may be created on the way.
    AppPath = Dir.File("no/such/folder/");
    ShowErrorDetail(QStringLiteral("数据库操作失败！"), QStringLiteral("x"), QStringLiteral("delete from A"));
    EXPECT_EQ(Ui.Messages.size(), 1u);
    EXPECT_TRUE(QDir(Dir.Path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The log tells what was done to the ledger: for its owner alone, like the
// ledger, also a day's log that an older run made for all to read.
TEST_F(PublicTest, TheLogIsOwnerOnlyWhateverTheUmask)
{
    // With a umask of 0 the mode asked for at creation comes through unreduced, so 0600 can only
    // be the writer's own doing.
    const TUmask mask(0);
    const auto mode = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(TodaysLog()).constData(), &info), 0);
        // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
        return info.st_mode & 07777;
    };
    WriteLog(QStringLiteral("数据恢复！"));
    EXPECT_EQ(mode(), 0600u);
    // Opens the file to everybody; the next write must narrow it again and still append, hence the
    // two line breaks counted at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(TodaysLog()).constData(), 0666), 0);
    WriteLog(QStringLiteral("数据初始化！"));
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(TodaysLog())).count("\r\n"), 2);
}

}  // namespace
