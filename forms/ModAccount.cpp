/*
 * Edits one account through the shared AccountObj: ShowFormModAccount loads it and fills the
 * controls, and OK copies them back and saves. Update is given the name as loaded, because
 * AccountName may by then hold a new one.
 */
#include "ModAccount.h"

#include "UntAccount.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormModAccount::TFormModAccount(QWidget* parent) : TFormAccountDlg(parent)
{
    setObjectName(QStringLiteral("FormModAccount"));
    setWindowTitle(QStringLiteral("修改账户信息"));
    connect(btnOK, &QPushButton::clicked, this, &TFormModAccount::btnOKClick);
}

void TFormModAccount::btnOKClick()
{
    if (!NameGiven())
        return;
    AccountObj->AccountName = edtID->text();
    AccountObj->Remark = mmoRemrk->toPlainText();
    AccountObj->Update(FOldAccountName);
    accept();
}

int ShowFormModAccount(const QString& AccountName)
{
    TFormModAccount form;
    AccountObj->Load(AccountName);
    form.FOldAccountName = AccountName;
    form.edtID->setText(AccountObj->AccountName);
    form.mmoRemrk->setPlainText(AccountObj->Remark);
    return form.exec();
}
