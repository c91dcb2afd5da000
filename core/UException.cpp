/*
 * Shows exceptions through one process-wide handler: a database failure with its friendly message
 * and SQL, anything else with its message alone.
 */
#include "UException.h"

#include "Application.h"
#include "UntPublic.h"

std::unique_ptr<TVornException> AppErrorHandler;

EDBException::EDBException(const QString& Msg, const QString& UserMessage, const QString& SQL)
    : Exception(Msg), UserMessage(UserMessage), SQL(SQL)
{
}

void TVornException::AppException(QObject*, const Exception& E)
{
    ReportException(E);
}

void TVornException::ReportException(const Exception& E)
{
    Message = E.Message();
    if (const auto* database = dynamic_cast<const EDBException*>(&E)) {
        UserMessage = database->UserMessage;
        SQL = database->SQL;
        ShowErrorDetail(UserMessage, Message, SQL);
        return;
    }
    ShowError(Message);
}

void UExceptionInitialization()
{
    AppErrorHandler = std::make_unique<TVornException>();
    TApplication::SetOnException(
        [handler = AppErrorHandler.get()](QObject* sender, const Exception& error) { handler->AppException(sender, error); });
}

void UExceptionFinalization()
{
    // Unhooked before the handler is destroyed, because the installed lambda holds only a plain
    // pointer to it; the reverse order would leave that pointer dangling.
    TApplication::SetOnException(nullptr);
    AppErrorHandler.reset();
}
