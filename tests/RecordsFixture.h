/*
 * Lets tests drive the global record objects on a connected ledger, with helpers that write
 * accounts and entries through them and read the results back as text. The helpers share
 * AccountObj, BookKeepObj and DbAccess->Query, so a call overwrites what an earlier one left
 * there. For error paths, FailWritesTo makes writes to a table fail and RaisedMessage turns the
 * raised error into text to compare.
 */
#pragma once

#include "CoreFixture.h"
#include "Exceptions.h"
#include "UException.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntBookMark.h"
#include "UntOper.h"

#include <array>

// A connected ledger with the global record objects made.
class RecordsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates and connects DbAccess, which the helpers below use.
        LedgerTest::SetUp();
        UntOperInitialization();
        UntAccountInitialization();
        UntBookKeepInitialization();
        UntBookMarkInitialization();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse, while DbAccess still exists; the base TearDown resets it last.
        UntBookMarkFinalization();
        UntBookKeepFinalization();
        UntAccountFinalization();
        UntOperFinalization();
        LedgerTest::TearDown();
    }

    static Currency Amount(const char* text) { return StrToCurr(QString::fromLatin1(text)); }

    void AddAccount(const QString& name, const char* opening)
    {
        AccountObj->AccountName = name;
        AccountObj->Remark = QString();
        AccountObj->Fare = Amount(opening);
        AccountObj->Add();
    }

    // Balance, income and expense of an account, in the shortest text form.
    std::array<QString, 3> AccountRow(const QString& name)
    {
        AccountObj->Load(name);
        return {CurrToStr(AccountObj->Fare), CurrToStr(AccountObj->InFare), CurrToStr(AccountObj->OutFare)};
    }

    // Adds an entry and returns its number.
    QString AddEntry(std::int32_t kind, const QString& account, const char* amount,
                     const QString& title = QString(), QDate day = QDate(2024, 3, 15))
    {
        // BookKeepObj is shared, so even the unused fields are assigned; otherwise an earlier
        // entry's values would carry over.
        BookKeepObj->InOutType = kind;
        BookKeepObj->AccountName = account;
        BookKeepObj->Fare = Amount(amount);
        BookKeepObj->TitleName = title;
        BookKeepObj->TypeName = QString();
        BookKeepObj->Remark = QString();
        BookKeepObj->OperName = QString();
        BookKeepObj->InDate = day;
        BookKeepObj->Add();
        // Takes the highest ID as the new entry's number, so it has to run right after Add.
        DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
        return DbAccess->Query->Fields(0).AsString();
    }

    // Makes every statement that changes `table` fail from now on.
    void FailWritesTo(const char* table)
    {
        // SQLite keeps temp triggers in the connection, not the file. They fire per row, so an
        // update or delete that matches no row still succeeds.
        for (const char* event : {"insert", "update", "delete"}) {
            DbAccess->Connection->Execute(TStatement(
                QStringLiteral("create temp trigger fail_%1_%2 before %2 on %1 begin select raise(abort, 'injected'); end")
                    .arg(QLatin1String(table), QLatin1String(event))));
        }
    }
};

template <typename Work>
QString RaisedMessage(Work work)
{
    try {
        work();
    } catch (const Exception& error) {
        return error.Message();
    }
    // Differs from an empty error message, so a missing error shows up in the comparison.
    return QStringLiteral("<nothing raised>");
}
