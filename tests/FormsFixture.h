#pragma once

#include "RecordsFixture.h"
#include "UException.h"

#include <QStringList>

// A connected ledger with the record objects and the application-wide
// handler, which shows what escapes the windows' handlers.
class FormsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        UExceptionInitialization();
    }

    void TearDown() override
    {
        UExceptionFinalization();
        RecordsTest::TearDown();
    }

    // The texts of every box shown so far.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageRequest& request : Ui.Messages)
            texts << request.Text;
        return texts;
    }
};
