#pragma once

#include "Exceptions.h"

#include <QString>

#include <memory>

class QObject;

// A database failure: the engine's or the system's message, the friendly
// message shown first, and the statement or batch that failed.
class EDBException : public Exception {
public:
    EDBException(const QString& Msg, const QString& UserMessage, const QString& SQL);

    int HelpContext = 0;
    QString UserMessage;
    QString SQL;
};

// The application-wide handler of exceptions that escape event handlers;
// keeps copies of what it showed last.
class TVornException {
public:
    QString Message;
    QString UserMessage;
    QString SQL;

    void AppException(QObject* Sender, const Exception& E);
    void ReportException(const Exception& E);
};

extern std::unique_ptr<TVornException> AppErrorHandler;

// Makes the handler and installs it as the application's exception event.
void UExceptionInitialization();
void UExceptionFinalization();
