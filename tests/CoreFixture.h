#pragma once

#include "IniSettings.h"
#include "LedgerFiles.h"
#include "TestSupport.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

#include <gtest/gtest.h>

// A ledger with its settings in a folder of its own, taken as the
// application directory, and `DbAccess` connected to it.
class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPath = Dir.Path();
        WriteNewIniFile(SettingsFileIn(Dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        MakeLedger(LedgerFileIn(Dir.Path()));
        DbAccess = std::make_unique<TDbAccess>();
        DbAccess->Connect();
        ASSERT_TRUE(DbAccess->Connection->Connected());
    }

    void TearDown() override
    {
        UntDbAccessFinalization();
        AppPath.clear();
    }

    int Count(const QString& sql) { return CountRecords(TStatement(sql)); }

    TTestDir Dir;
    TRecordingUi Ui;
};
