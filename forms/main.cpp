#include "Application.h"
#include "Ledgora.h"

#include <QIcon>
#include <QLocale>

namespace {

// The program's icon, in every size it is drawn in.
QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 72, 96, 128})
        icon.addFile(QStringLiteral(":/pictures/ledgora-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.LoadPlatformTranslations(QLocale::system());
    TApplication::setWindowIcon(ProgramIcon());
    InitializeUnits();
    const int exitCode = RunLedgora();
    FinalizeUnits();
    return exitCode;
}
