#pragma once

#include <QString>
#include <QStringView>

class QDate;

// The names of the ledger's files. Each joins its name to `Folder`, which
// ends with its separator (the program's folder is AppPath); with an empty
// folder it is the bare name.

// The ledger itself.
QString LedgerFileIn(const QString& Folder);
// The settings: the database password and the donation pages.
QString SettingsFileIn(const QString& Folder);
// The copy of the ledger that a restore or an initialisation writes first.
QString SafetyCopyIn(const QString& Folder);
// The log of `Day`.
QString LogFileIn(const QString& Folder, const QDate& Day);
// Where an imported Jet 4.0 ledger is kept: the first choice for `N` 0,
// numbered choices from 1 on when it is taken.
QString KeptJetFileIn(const QString& Folder, int N);
// Whether `Name`, a bare name, is that of the ledger, the settings, the
// safety copy or a kept Jet file of any number: the files the program
// writes whole in its folder.
bool IsOwnFileName(QStringView Name);
