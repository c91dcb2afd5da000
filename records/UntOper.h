#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TVornDBGrid;

// The operators: the family members who log in and for whom entries are
// booked. Remembers who logged in.
class TOper {
public:
    QString OperName;
    QString OperPass;
    QString CurOperName;
    QString CurOperPass;
    QString SQL;

    // Adds `OperName` without a password; refuses a name that exists.
    void Add();
    void FillNames(QStringList& Items);
    void ShowInGrid(TVornDBGrid* Grid);
    // Refuses an operator that an entry names.
    void Delete(const QString& Name);
    void Load(const QString& Name);
    bool Exists(const QString& Name);
    // A plain password of an older file that fits is stored hashed.
    bool CheckLogin(const QString& Name, const QString& Pass);
    // Stores a new password for the logged-in operator; raises when no
    // operator of that name is left.
    void ChangePassword(const QString& NewPass);
    // Renames the operator to `OperName`, in its row and in the entries.
    void Rename(const QString& OldName);
};

// Whether a typed password fits a stored value: no password, the stored
// (salted, one-way) form, or a plain password of an older file.
bool MatchPassword(const QString& Pass, const QString& Stored);

extern std::unique_ptr<TOper> OperObj;

void UntOperInitialization();
void UntOperFinalization();
