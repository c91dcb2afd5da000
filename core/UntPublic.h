#pragma once

#include <QString>

// The executable's directory with its trailing separator.
extern QString AppPath;

void ShowInfo(const QString& Msg);
// True only when the user answers Yes; No is the default answer.
bool AskConfirm(const QString& Msg);
void ShowError(const QString& Msg);
// The message, a line break and "详细信息：" with the details; the entry
// goes to the log after the box closes when `SQL` is not empty.
void ShowErrorDetail(const QString& UserMessage, const QString& Detail, const QString& SQL);
// Appends one entry to the day's log; a failure to write is ignored.
void WriteLog(const QString& Msg);

void UntPublicInitialization();
void UntPublicFinalization();
