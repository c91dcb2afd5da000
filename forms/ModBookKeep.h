#pragma once

#include "Basebookkeep.h"
#include "Currency.h"

#include <QString>

#include <cstdint>

// Changes an entry; its balances move from the entry as loaded to the new one.
class TFormModBookKeep : public TFormBasebookkeep {
    Q_OBJECT
public:
    explicit TFormModBookKeep(QWidget* parent = nullptr);

protected:
    void btnOKClick();

private:
    // Loads entry `ID` into the controls.
    void LoadEntry(const QString& ID);

    Currency FOldFare;
    std::int32_t FOldInOutType = 0;
    QString FID;
    QString FOldAccountName;

    friend int ShowFormModBookKeep(const QString& ID);
};

// Shows entry `ID` for change modally; QDialog::Accepted once it is saved.
int ShowFormModBookKeep(const QString& ID);
