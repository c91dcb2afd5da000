#include "ModBookKeep.h"

#include "FormKit.h"
#include "UntBookKeep.h"
#include "VornEdtBut.h"
#include "VornFloatIntEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormModBookKeep::TFormModBookKeep(QWidget* parent) : TFormBasebookkeep(parent)
{
    setObjectName(QStringLiteral("FormModBookKeep"));
    setWindowTitle(QStringLiteral("修改记账"));
    connect(btnOK, &QPushButton::clicked, this, &TFormModBookKeep::btnOKClick);
}

void TFormModBookKeep::LoadEntry(const QString& ID)
{
    BookKeepObj->Load(ID);
    const TBookKeep& entry = *BookKeepObj;
    FID = ID;
    // An expense entry changes the kind: the category box is emptied before it takes the name.
    SetInOutTypeIndex(entry.InOutType == 0 ? 0 : 1);
    DBInDate->setDate(entry.InDate);
    cbbInOutType->setText(entry.TypeName);
    cbbAccount->setCurrentIndex(IndexOfName(*cbbAccount, entry.AccountName));
    edtFare->setText(CurrToStr(entry.Fare));
    ChooseOperator(*cbbOper, entry.OperName);
    edtTitle->setText(entry.TitleName);
    mmoRemark->setPlainText(entry.Remark);
    FOldFare = entry.Fare;
    FOldInOutType = entry.InOutType;
    FOldAccountName = entry.AccountName;
}

void TFormModBookKeep::btnOKClick()
{
    if (!AccountChosen())
        return;
    BookKeepObj->ID = FID;
    CopyToBookKeep();
    BookKeepObj->Update(FOldInOutType, FOldAccountName, FOldFare);
    accept();
}

int ShowFormModBookKeep(const QString& ID)
{
    TFormModBookKeep form;
    form.LoadEntry(ID);
    return form.exec();
}
