#pragma once

#include "Currency.h"

#include <QString>
#include <QStringList>

#include <memory>

class TVornDBGrid;

// The columns of the account list, in the order ShowInGrid selects them.
struct TAccountList {
    enum Column { AccountName, Fare, InFare, OutFare, Remark };
};

// The money accounts. Balances and totals move only with the entries.
class TAccount {
public:
    QString AccountName;
    QString Remark;
    Currency Fare;
    Currency InFare;
    Currency OutFare;
    QString SQL;

    // Adds `AccountName` with `Remark` and the opening balance `Fare`.
    void Add();
    void ShowInGrid(TVornDBGrid* Grid);
    void FillNames(QStringList& Items);
    // Refuses an account that an entry uses.
    void Delete(const QString& Name);
    void Load(const QString& Name);
    bool Exists(const QString& Name);
    // Gives the account `OldName` the name `AccountName` and the remark
    // `Remark`, and carries the name into its entries.
    void Update(const QString& OldName);
};

extern std::unique_ptr<TAccount> AccountObj;

void UntAccountInitialization();
void UntAccountFinalization();
