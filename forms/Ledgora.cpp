/*
 * Starts and ends the program's units and runs the session between them: connect, log in, show the
 * main window, process messages. InitializeUnits has to come before RunLedgora, and FinalizeUnits
 * after it.
 */
#include "Ledgora.h"

#include "Application.h"
#include "Login.h"
#include "Main.h"
#include "UException.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntBookMark.h"
#include "UntDbAccess.h"
#include "UntOper.h"
#include "UntPublic.h"

void InitializeUnits()
{
    UExceptionInitialization();
    UntPublicInitialization();
    UntOperInitialization();
    UntAccountInitialization();
    UntBookKeepInitialization();
    UntBookMarkInitialization();
}

void FinalizeUnits()
{
    UntDbAccessFinalization();
    UntBookMarkFinalization();
    UntBookKeepFinalization();
    UntAccountFinalization();
    UntOperFinalization();
    UntPublicFinalization();
    UExceptionFinalization();
}

namespace {

// The main window for the run of the message loop.
class TMainFormRun {
public:
    TMainFormRun() : FForm(std::make_unique<TFormMain>())
    {
        // Both pointers are set once the window is fully built, so code running inside its
        // constructor does not find it through them yet.
        FormMain = FForm.get();
        TApplication::SetMainForm(FormMain);
    }
    ~TMainFormRun()
    {
        // This body runs before FForm is destroyed, so neither pointer is left on a deleted
        // window.
        TApplication::SetMainForm(nullptr);
        FormMain = nullptr;
    }
    TMainFormRun(const TMainFormRun&) = delete;
    TMainFormRun& operator=(const TMainFormRun&) = delete;

    void Run()
    {
        FForm->show();
        QApplication::exec();
    }

private:
    std::unique_ptr<TFormMain> FForm;
};

}  // namespace

int RunLedgora()
{
    try {
        if (!DbAccess)
            DbAccess = std::make_unique<TDbAccess>();
        DbAccess->Connect();
        // The login is not shown without a connection. A failed connection or a cancelled login
        // ends the program with 0, while an exception gives 1.
        if (!DbAccess->Connection->Connected() || ShowFormLogin() != QDialog::Accepted)
            return 0;
        TMainFormRun main;
        main.Run();
    } catch (const Exception& error) {
        // An error of the start-up itself ends the program.
        ShowError(error.Message());
        return 1;
    }
    return 0;
}
