/*
 * Extends the base entry dialog with a box that keeps it open after an addition. OK has the base
 * check the account, then stores the entry; the dialog is closed or cleared only once Add has
 * returned, so a failure keeps what was typed.
 */
#include "AddBookkeep.h"

#include "FormKit.h"
#include "UntBookKeep.h"
#include "VornFloatIntEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormAddBookkeep::TFormAddBookkeep(QWidget* parent)
    : TFormBasebookkeep(parent), chk1(Named(new QCheckBox(QStringLiteral("添加后不关闭窗口"), pnlBottom), "chk1"))
{
    setObjectName(QStringLiteral("FormAddBookkeep"));
    setWindowTitle(QStringLiteral("增加记账"));
    static_cast<QBoxLayout*>(pnlBottom->layout())->insertWidget(0, chk1, 0, Qt::AlignBottom);
    setTabOrder(mmoRemark, chk1);
    setTabOrder(chk1, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TFormAddBookkeep::btnOKClick);
}

void TFormAddBookkeep::btnOKClick()
{
    if (!AccountChosen())
        return;
    // Has to come before Add, which takes no arguments and works from what BookKeepObj holds.
    CopyToBookKeep();
    BookKeepObj->Add();
    if (!chk1->isChecked()) {
        accept();
        return;
    }
    // Ready for the next entry of the same kind, category, account, operator and day.
    edtFare->setText(QStringLiteral("0"));
    edtTitle->clear();
    mmoRemark->clear();
}

int ShowFormAddBookkeep()
{
    TFormAddBookkeep form;
    return form.exec();
}
