#include "LedgerFiles.h"

#include <QDate>

QString LedgerFileIn(const QString& Folder)
{
    return Folder + QStringLiteral("bookkeep.dat");
}

QString SettingsFileIn(const QString& Folder)
{
    return Folder + QStringLiteral("bookkeep.ini");
}

QString SafetyCopyIn(const QString& Folder)
{
    return Folder + QStringLiteral("tmpData.bat");
}

QString LogFileIn(const QString& Folder, const QDate& Day)
{
    return Folder + QStringLiteral("Log") + Day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

QString KeptJetFileIn(const QString& Folder, int N)
{
    if (N == 0)
        return Folder + QStringLiteral("bookkeep-jet4.mdb");
    return Folder + QStringLiteral("bookkeep-jet4-%1.mdb").arg(N);
}
