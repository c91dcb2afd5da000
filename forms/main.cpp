#include "Application.h"
#include "Ledgora.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    InitializeUnits();
    const int exitCode = RunLedgora();
    FinalizeUnits();
    return exitCode;
}
