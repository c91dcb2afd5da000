/*
 * Builds the names of the program's files in a folder and recognises those names again.
 * IsOwnFileName calls the same builders with an empty folder, so a changed name is recognised
 * without a second edit. Folder is joined as it stands, so it must end with its separator.
 */
#include "LedgerFiles.h"

#include <QDate>

namespace {

const QString KeptJetStem = QStringLiteral("bookkeep-jet4");
const QString KeptJetExtension = QStringLiteral(".mdb");

}  // namespace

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
    const QString number = N == 0 ? QString() : QStringLiteral("-%1").arg(N);
    return Folder + KeptJetStem + number + KeptJetExtension;
}

bool IsOwnFileName(QStringView Name)
{
    for (const QString& fixed : {LedgerFileIn({}), SettingsFileIn({}), SafetyCopyIn({}), KeptJetFileIn({}, 0)}) {
        if (Name == fixed)
            return true;
    }
    // A numbered kept Jet file: the number read back gives the same name.
    const qsizetype digits = Name.size() - KeptJetStem.size() - 1 - KeptJetExtension.size();
    // Too short for a number; stopping here also keeps the slice below within the name.
    if (digits <= 0)
        return false;
    bool isNumber = false;
    const int n = Name.sliced(KeptJetStem.size() + 1, digits).toInt(&isNumber);
    // Comparing the rebuilt name checks stem and extension, and refuses "bookkeep-jet4-007.mdb",
    // since 7 gives "bookkeep-jet4-7.mdb".
    return isNumber && n > 0 && Name == KeptJetFileIn({}, n);
}
