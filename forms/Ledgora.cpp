// Start-up: the shared services and the record objects in their order, the
// connection to the ledger beside the executable, then the message loop;
// everything is freed again in the reverse order.
#include "Application.h"
#include "UException.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntBookMark.h"
#include "UntDbAccess.h"
#include "UntOper.h"
#include "UntPublic.h"

namespace {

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
    UntBookMarkFinalization();
    UntBookKeepFinalization();
    UntAccountFinalization();
    UntOperFinalization();
    UntPublicFinalization();
    UExceptionFinalization();
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    InitializeUnits();

    if (!DbAccess)
        DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    if (DbAccess->Connection->Connected())
        ShowInfo(QStringLiteral("账本已连接：") + DbAccess->DatabaseFileName());

    FinalizeUnits();
    return 0;
}
