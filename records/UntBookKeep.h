#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>

class TVornDBGrid;

// What the entry list asks for.
struct TBookKeepFilter {
    QDate BeginDate;
    QDate EndDate;
    QString OperName;
    bool InTypeSelected = false;
    QString InTypeName;
    bool OutTypeSelected = false;
    QString OutTypeName;
    QString TitleText;
};

// The columns of the entry list, in the order ShowInGrid selects them.
struct TEntryList {
    enum Column { ID, Kind, TypeName, Fare, AccountName, TitleName, Remark, OperName, InDate, ColumnCount };
};

// The entry list's statement without its conditions: "select ... from
// BookKeep", the columns in TEntryList order.
QString EntryListSelect();

// The entries. Every write also moves the account's balance and totals,
// in the same batch.
class TBookKeep {
public:
    QString ID;
    QString AccountName;
    QString Remark;
    QString OperName;
    QString TitleName;
    QString TypeName;
    std::int32_t InOutType = 0;  // 0 income, any other value expense
    Currency Fare;
    QDate InDate;
    QString SQL;

    void Add();
    void ShowInGrid(TVornDBGrid* Grid, const TBookKeepFilter& Filter);
    void Delete(const QString& ID);
    void Load(const QString& ID);
    // Rewrites entry `ID` from the fields; the old kind, account and amount
    // are those it had when it was loaded.
    void Update(std::int32_t OldInOutType, const QString& OldAccountName, Currency OldFare);
};

extern std::unique_ptr<TBookKeep> BookKeepObj;

void UntBookKeepInitialization();
void UntBookKeepFinalization();
