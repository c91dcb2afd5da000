/*
 * Shows the program's message boxes through Ui() and appends entries to a daily log in AppPath.
 * UntPublicInitialization has to run before the first WriteLog, because an empty AppPath leaves
 * the log's name without a folder.
 */
#include "UntPublic.h"

#include "AppDir.h"
#include "Exceptions.h"
#include "FileCopy.h"
#include "LedgerFiles.h"
#include "UiSeam.h"

#include <QDateTime>

QString AppPath;

namespace {

const QString CrLf = QStringLiteral("\r\n");

TMsgResult Box(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons,
               TMsgResult defaultButton)
{
    return Ui().MessageBox({caption, text, icon, buttons, defaultButton});
}

}  // namespace

void ShowInfo(const QString& Msg)
{
    Box(QStringLiteral("提示"), Msg, TMsgIcon::Information, TMsgButtons::Ok, TMsgResult::Ok);
}

bool AskConfirm(const QString& Msg)
{
    // Any result other than Yes counts as a refusal.
    return Box(QStringLiteral("确认"), Msg, TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No)
           == TMsgResult::Yes;
}

void ShowError(const QString& Msg)
{
    Box(QStringLiteral("错误"), Msg, TMsgIcon::Error, TMsgButtons::Ok, TMsgResult::Ok);
}

void ShowErrorDetail(const QString& UserMessage, const QString& Detail, const QString& SQL)
{
    const QString text = UserMessage + CrLf + QStringLiteral("详细信息：") + Detail;
    ShowError(text);
    if (!SQL.isEmpty())
        WriteLog(text + CrLf + SQL);
}

void WriteLog(const QString& Msg)
{
    // Read once, so that the file's date and the entry's time stamp agree even when midnight falls
    // between them.
    const QDateTime now = QDateTime::currentDateTime();
    const QString fileName = LogFileIn(AppPath, now.date());
    const QByteArray entry =
        (now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("：") + Msg + CrLf).toUtf8();
    // Only EInOutError is swallowed, so that a log that cannot be written does not hide the
    // failure being logged.
    try {
        AppendToFile(fileName, entry);
    } catch (const EInOutError&) {
        // The entry is lost; the caller goes on.
    }
}

void UntPublicInitialization()
{
    AppPath = ExecutableDir();
}

void UntPublicFinalization()
{
    AppPath.clear();
}
