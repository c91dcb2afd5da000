// Start-up: the shared services, the connection to the ledger beside the
// executable, then the message loop.
#include "Application.h"
#include "UException.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    UExceptionInitialization();
    UntPublicInitialization();

    if (!DbAccess)
        DbAccess = std::make_unique<TDbAccess>();
    DbAccess->Connect();
    if (DbAccess->Connection->Connected())
        ShowInfo(QStringLiteral("账本已连接：") + DbAccess->DatabaseFileName());

    UntPublicFinalization();
    UExceptionFinalization();
    return 0;
}
