#include "LedgerFiles.h"
#include "TestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The names that data files, backups and the user's folder rely on, joined
// to the folder with no separator added.
TEST(LedgerFiles, NameEachFileOfTheLedgerInItsFolder)
{
    const QString folder = QStringLiteral("/home/u/帐本/");
    const std::pair<QString, const char*> cases[] = {
        {LedgerFileIn(folder), "/home/u/帐本/bookkeep.dat"},
        {SettingsFileIn(folder), "/home/u/帐本/bookkeep.ini"},
        {SafetyCopyIn(folder), "/home/u/帐本/tmpData.bat"},
        {LogFileIn(folder, QDate(2024, 1, 31)), "/home/u/帐本/Log20240131.log"},
        {LogFileIn(folder, QDate(987, 12, 5)), "/home/u/帐本/Log09871205.log"},
        {KeptJetFileIn(folder, 0), "/home/u/帐本/bookkeep-jet4.mdb"},
        {KeptJetFileIn(folder, 1), "/home/u/帐本/bookkeep-jet4-1.mdb"},
        {KeptJetFileIn(folder, 12), "/home/u/帐本/bookkeep-jet4-12.mdb"},
        {LedgerFileIn(QString()), "bookkeep.dat"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(name, QString::fromUtf8(expected));
}

}  // namespace
