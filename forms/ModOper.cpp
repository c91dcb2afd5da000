/*
 * Fills the inherited name dialog with the current name and keeps that name, so StoreName can tell
 * Rename which operator is meant.
 */
#include "ModOper.h"

#include "UntOper.h"

#include <QLineEdit>

TFormModOper::TFormModOper(const QString& OperName, QWidget* parent)
    : TFormOperName(QStringLiteral("修改信息"), parent), FOldOperName(OperName)
{
    setObjectName(QStringLiteral("FormModOper"));
    edtOperName->setText(OperName);
}

void TFormModOper::StoreName()
{
    OperObj->Rename(FOldOperName);
}

int ShowFormModOper(const QString& OperName)
{
    TFormModOper form(OperName);
    return form.exec();
}
