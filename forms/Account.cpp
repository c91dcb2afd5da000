/*
 * Lists the accounts in the base form's grid and shows their totals in the status bar. AccountObj
 * fills the shared DbAccess->GridQuery, and the form reads both the current account's name and the
 * sums from it. After a change the list is run again before anything is read from it.
 */
#include "Account.h"

#include "AddAccount.h"
#include "FormKit.h"
#include "ModAccount.h"
#include "RecordWalk.h"
#include "StatusBar.h"
#include "UntAccount.h"
#include "UntDbAccess.h"
#include "UntPublic.h"

#include <QToolButton>

#include <optional>

namespace {

// The values sit in the odd panels, each after its title, in the order of the titles in
// createStatusPanels. A title inserted there moves the numbers after it by two.
enum TotalPanel { CountPanel = 1, FarePanel = 3, InFarePanel = 5, OutFarePanel = 7 };

// The name in the current row of the list, or nothing when it is empty.
std::optional<QString> CurrentAccountName()
{
    const TADODataSet& list = *DbAccess->GridQuery;
    if (list.IsEmpty())
        return std::nullopt;
    return list.Fields(TAccountList::AccountName).AsString();
}

}  // namespace

TFormAccount::TFormAccount(QWidget* parent) : TFormBaseMDIDlg(parent)
{
    setObjectName(QStringLiteral("FormAccount"));
    setWindowTitle(QStringLiteral("账户信息"));
    createStatusPanels();
    connect(TButADD, &QToolButton::clicked, this, &TFormAccount::TButADDClick);
    connect(TButMod, &QToolButton::clicked, this, &TFormAccount::TButModClick);
    connect(TButDel, &QToolButton::clicked, this, &TFormAccount::TButDelClick);
}

void TFormAccount::createStatusPanels()
{
    SetTotalPanels(stat1, {{QStringLiteral("记录数量："), 80, 60},
                           {QStringLiteral("账户总金额："), 90, 110},
                           {QStringLiteral("总收入："), 70, 110},
                           {QStringLiteral("总支出："), 70, 110}});
}

void TFormAccount::FormShow()
{
    // The list has to be open first, since ShowTotal sums what GridQuery holds.
    AccountObj->ShowInGrid(DBGrid1);
    ShowTotal();
}

void TFormAccount::ShowTotal()
{
    Currency fare;
    Currency inFare;
    Currency outFare;
    TADODataSet& list = *DbAccess->GridQuery;
    {
        // The walk's block ends with the loop, so its destructor has run before the panels are
        // written.
        const TRecordWalk walk(list, TRecordWalk::TEnd::WhereItEnds);
        for (; !list.Eof(); list.Next()) {
            fare += list.Fields(TAccountList::Fare).AsCurrency();
            inFare += list.Fields(TAccountList::InFare).AsCurrency();
            outFare += list.Fields(TAccountList::OutFare).AsCurrency();
        }
    }
    stat1->SetPanelText(CountPanel, QString::number(list.RecordCount()));
    stat1->SetPanelText(FarePanel, CurrToStr(fare));
    stat1->SetPanelText(InFarePanel, CurrToStr(inFare));
    stat1->SetPanelText(OutFarePanel, CurrToStr(outFare));
}

void TFormAccount::TButADDClick()
{
    if (ShowFormAddAccount() != QDialog::Accepted)
        return;
    DbAccess->RequeryGrid();
    ShowTotal();
}

void TFormAccount::TButModClick()
{
    const std::optional<QString> name = CurrentAccountName();
    // An empty list gives no name, and then the dialog is not opened.
    if (name && ShowFormModAccount(*name) == QDialog::Accepted)
        DbAccess->RequeryGrid();
}

void TFormAccount::TButDelClick()
{
    const std::optional<QString> name = CurrentAccountName();
    if (!name || !AskConfirm(QStringLiteral("你确定要删除\"%1\"吗?").arg(*name)))
        return;
    // When Delete raises, the steps below are skipped: the list stays as shown and no success is
    // reported.
    AccountObj->Delete(*name);
    DbAccess->RequeryGrid();
    ShowTotal();
    ShowInfo(QStringLiteral("删除成功！"));
}
