/*
 * Catches what escapes Qt's event delivery and passes it to one handler shared by the whole
 * process. With no handler set, the error is dropped and notify still returns false.
 */
#include "Application.h"

namespace {

TApplication::ExceptionEvent OnException;
QWidget* TheMainForm = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Exception derives from std::exception, so its clause has to come first to keep the QString
    // message from a trip through the local encoding.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        HandleException(receiver, error);
    } catch (const std::exception& error) {
        HandleException(receiver, Exception(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

void TApplication::SetOnException(ExceptionEvent handler)
{
    OnException = std::move(handler);
}

void TApplication::HandleException(QObject* sender, const Exception& error)
{
    if (OnException)
        OnException(sender, error);
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

QWidget* TApplication::MainForm()
{
    return TheMainForm;
}

void TApplication::SetMainForm(QWidget* form)
{
    TheMainForm = form;
}
