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

// Temporaries beside these names are the program's own; the user's files
// in its folder are not, however close their names.
TEST(LedgerFiles, TellTheProgramsOwnNamesFromTheUsers)
{
    const std::pair<const char*, bool> cases[] = {
        {"bookkeep.dat", true},          {"bookkeep.ini", true},           {"tmpData.bat", true},
        {"bookkeep-jet4.mdb", true},     {"bookkeep-jet4-1.mdb", true},    {"bookkeep-jet4-12.mdb", true},
        {"bookkeep-jet4-0.mdb", false},  {"bookkeep-jet4-01.mdb", false},  {"bookkeep-jet4--1.mdb", false},
        {"bookkeep-jet4-+1.mdb", false}, {"bookkeep-jet4- 1.mdb", false},  {"bookkeep-jet4-.mdb", false},
        {"bookkeep-jet4-1.MDB", false},  {"bookkeep-jet4x1.mdb", false},   {"bookkeep-jet5-1.mdb", false},
        {"Bookkeep.dat", false},         {"bookkeep.dat.bak", false},      {"mybookkeep.dat", false},
        {"tmpdata.bat", false},          {"backup.bat", false},            {"Log20240131.log", false},
        {"bookkeep.dat-journal", false}, {"bookkeep.dat.tmp-abcdef", false}, {"", false},
    };
    for (const auto& [name, own] : cases)
        EXPECT_EQ(IsOwnFileName(QString::fromUtf8(name)), own) << name;
}

}  // namespace
