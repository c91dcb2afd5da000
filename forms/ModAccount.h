#pragma once

#include "AddAccount.h"

// Changes an account's name and remark; its balance is never edited here.
class TFormModAccount : public TFormAccountDlg {
    Q_OBJECT
public:
    explicit TFormModAccount(QWidget* parent = nullptr);

protected:
    void btnOKClick();

private:
    friend int ShowFormModAccount(const QString& AccountName);
    QString FOldAccountName;
};

// Shows the change dialog for the account `AccountName` modally;
// QDialog::Accepted once it closed with OK.
int ShowFormModAccount(const QString& AccountName);
