/*
 * Lists the operators in a grid and runs add, rename and delete from its buttons. OperObj fills
 * the grid when the form is shown, and the handlers read the current row through
 * DbAccess->GridQuery, so that query must still hold this list. After a change the grid is queried
 * again.
 */
#include "Oper.h"

#include "AddOper.h"
#include "ModOper.h"
#include "StatusBar.h"
#include "UntDbAccess.h"
#include "UntOper.h"
#include "UntPublic.h"

#include <QDialog>
#include <QToolButton>

namespace {

bool ListEmpty()
{
    return DbAccess->GridQuery->RecordCount() == 0;
}

// The operator on the grid's current row.
QString CurrentName()
{
    // The query behind the grid must return the operator's name as its first column.
    return DbAccess->GridQuery->Fields(0).AsString();
}

}  // namespace

TFormOper::TFormOper(QWidget* parent) : TFormBaseMDIDlg(parent)
{
    setObjectName(QStringLiteral("FormOper"));
    setWindowTitle(QStringLiteral("记账人信息"));
    stat1->hide();
    connect(TButADD, &QToolButton::clicked, this, &TFormOper::TButADDClick);
    connect(TButMod, &QToolButton::clicked, this, &TFormOper::TButModClick);
    connect(TButDel, &QToolButton::clicked, this, &TFormOper::TButDelClick);
}

void TFormOper::FormShow()
{
    OperObj->ShowInGrid(DBGrid1);
}

void TFormOper::TButADDClick()
{
    if (ShowFormAddOper() == QDialog::Accepted)
        DbAccess->RequeryGrid();
}

void TFormOper::TButModClick()
{
    if (ListEmpty())
        return;
    if (ShowFormModOper(CurrentName()) == QDialog::Accepted)
        DbAccess->RequeryGrid();
}

void TFormOper::TButDelClick()
{
    if (ListEmpty())
        return;
    if (!AskConfirm(QStringLiteral("你确定要删除\"") + CurrentName() + QStringLiteral("\"吗?")))
        return;
    OperObj->Delete(CurrentName());
    DbAccess->RequeryGrid();
    ShowInfo(QStringLiteral("删除成功！"));
}
