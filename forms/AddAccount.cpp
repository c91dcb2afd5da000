/*
 * Builds the dialogs for an account: TFormAccountDlg supplies the name, the remark and their
 * layout, and TFormAddAccount puts an opening amount between them. OK checks the name, copies the
 * fields into the shared AccountObj and calls Add, then closes the dialog or empties it for
 * another account. When Add raises, the dialog stays open with its fields as typed.
 */
#include "AddAccount.h"

#include "Currency.h"
#include "FormKit.h"
#include "UntAccount.h"
#include "UntPublic.h"
#include "VornFloatIntEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString ZeroAmount = QStringLiteral("0");

}  // namespace

TFormAccountDlg::TFormAccountDlg(QWidget* parent) : TFormBaseDlg(parent)
{
    createControls();
}

void TFormAccountDlg::createControls()
{
    Label1 = Label(ClientArea(), "Label1", QStringLiteral("账户名称："));
    PaintRed(Label1);
    edtID = Named(new QLineEdit(ClientArea()), "edtID");
    Label2 = Label(ClientArea(), "Label2", QStringLiteral("备注："));
    mmoRemrk = Named(new QPlainTextEdit(ClientArea()), "mmoRemrk");
    // Tab moves on to the next control and is not typed into the remark.
    mmoRemrk->setTabChangesFocus(true);
    mmoRemrk->setFixedHeight(90);

    FFields = new QFormLayout(ClientArea());
    FFields->setContentsMargins(20, 16, 24, 16);
    FFields->setHorizontalSpacing(8);
    FFields->setVerticalSpacing(10);
    FFields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FFields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FFields->addRow(Label1, edtID);
    FFields->addRow(Label2, mmoRemrk);
    setMinimumWidth(380);
    setTabOrder(edtID, mmoRemrk);
    setTabOrder(mmoRemrk, btnOK);
}

void TFormAccountDlg::InsertField(QLabel* label, QWidget* field)
{
    // The remark is the last row, so its index is rowCount() - 1. With two rows that is 1, and the
    // new row lands between the name at 0 and the remark.
    FFields->insertRow(FFields->rowCount() - 1, label, field);
    setTabOrder(edtID, field);
}

void TFormAccountDlg::FormShow()
{
    edtID->setFocus();
}

bool TFormAccountDlg::NameGiven()
{
    if (!edtID->text().isEmpty())
        return true;
    ShowInfo(QStringLiteral("账户名称不能为空！"));
    edtID->setFocus();
    return false;
}

TFormAddAccount::TFormAddAccount(QWidget* parent) : TFormAccountDlg(parent)
{
    setObjectName(QStringLiteral("FormAddAccount"));
    setWindowTitle(QStringLiteral("增加账户信息"));
    // The base constructor has already built its own controls, so the layout and the remark row
    // that InsertField needs are there.
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormAddAccount::btnOKClick);
}

void TFormAddAccount::createControls()
{
    Label3 = Label(ClientArea(), "Label3", QStringLiteral("初始金额："));
    edtFare = Named(new TVornFloatIntEdit(ClientArea()), "edtFare");
    edtFare->SetTextType(TTextType::FloatText);
    edtFare->SetZF(true);
    edtFare->setText(ZeroAmount);
    InsertField(Label3, edtFare);

    chk1 = Named(new QCheckBox(QStringLiteral("添加后不关闭窗口"), pnlBottom), "chk1");
    // The cast is unchecked: the bottom panel's layout must be a QBoxLayout. Index 0 puts the box
    // ahead of what the panel already holds.
    static_cast<QBoxLayout*>(pnlBottom->layout())->insertWidget(0, chk1, 0, Qt::AlignBottom);
    setTabOrder(mmoRemrk, chk1);
    setTabOrder(chk1, btnOK);
}

void TFormAddAccount::btnOKClick()
{
    if (!NameGiven())
        return;
    AccountObj->AccountName = edtID->text();
    AccountObj->Fare = StrToCurr(edtFare->text());
    AccountObj->Remark = mmoRemrk->toPlainText();
    AccountObj->Add();
    if (chk1->isChecked()) {
        edtID->clear();
        mmoRemrk->clear();
        edtFare->setText(ZeroAmount);
        return;
    }
    accept();
}

int ShowFormAddAccount()
{
    TFormAddAccount form;
    return form.exec();
}
