#pragma once

#include "Exceptions.h"

#include <QApplication>

#include <functional>
#include <memory>

class QLocale;
class QTranslator;

// The application object. Every exception that escapes an event handler
// goes to the exception event; the event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Qt's own texts (standard buttons, file dialogs, date pickers) in the
    // language of `locale`, in place of those loaded before; none when Qt
    // has no translation for it.
    void LoadPlatformTranslations(const QLocale& locale);

    bool notify(QObject* receiver, QEvent* event) override;

    using ExceptionEvent = std::function<void(QObject* sender, const Exception& error)>;
    static void SetOnException(ExceptionEvent handler);
    // Hands `error` to the exception event, as an escaped exception would be.
    static void HandleException(QObject* sender, const Exception& error);

    // The main window: the one whose closing ends the program.
    static QWidget* MainForm();
    static void SetMainForm(QWidget* form);

    // Asks the application to end; the message loop returns at once.
    static void Terminate();

private:
    std::unique_ptr<QTranslator> FPlatformTranslator;
};
