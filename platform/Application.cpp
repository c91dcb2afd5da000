/*
 * Sends exceptions that leave Qt event handlers to one handler for the whole process, and loads
 * Qt's own translations by locale. The handler and the main form are file-level variables, so the
 * static members work without an application object.
 */
#include "Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

TApplication::ExceptionEvent OnException;
QWidget* TheMainForm = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// QTranslator is a complete type here, which the unique_ptr member needs to delete it.
TApplication::~TApplication() = default;

void TApplication::LoadPlatformTranslations(const QLocale& locale)
{
    FPlatformTranslator.reset();  // which takes it out of the application
    // The "qt" catalogue gathers Qt's modules; older languages have it alone.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The first catalogue that loads ends the search.
    for (const QString& catalogue : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, catalogue, QStringLiteral("_"), folder)) {
            installTranslator(translator.get());
            // installTranslator takes no ownership, so the member must keep the translator alive.
            FPlatformTranslator = std::move(translator);
            return;
        }
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        HandleException(receiver, error);
    } catch (const std::exception& error) {
        HandleException(receiver, Exception(QString::fromLocal8Bit(error.what())));
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

void TApplication::SetOnException(ExceptionEvent handler)
{
    OnException = std::move(handler);
}

void TApplication::HandleException(QObject* sender, const Exception& error)
{
    // With no handler set, the error goes no further.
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
