/*
 * Provides the form on which the dialogs that add and modify an entry are built. The constructor
 * creates the controls, lays them out and then fills in today's date, the account names and the
 * operators. A change of kind rewrites two captions and empties the category, which is then chosen
 * again for the new kind. CopyToBookKeep carries the input into the shared BookKeepObj and does
 * not store it.
 */
#include "Basebookkeep.h"

#include "FormKit.h"
#include "InOutTypeView.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntPublic.h"
#include "VornEdtBut.h"
#include "VornFloatIntEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TFormBasebookkeep::TFormBasebookkeep(QWidget* parent) : TFormBaseDlg(parent)
{
    createControls();
    layoutControls();
    FormCreate();
}

void TFormBasebookkeep::createKindGroup()
{
    rgInOutType = Named(new QGroupBox(QStringLiteral("收入支出"), ClientArea()), "rgInOutType");
    PaintRed(rgInOutType);
    FInOutTypeItems = new QButtonGroup(rgInOutType);
    auto* columns = new QHBoxLayout(rgInOutType);
    // The position of a caption becomes its button id, and InOutTypeIndex hands that id on as the
    // kind, so the order must stay income, then expense.
    const QString captions[] = {QStringLiteral("收入"), QStringLiteral("支出")};
    for (int id = 0; id < 2; ++id) {
        auto* item = new QRadioButton(captions[id], rgInOutType);
        // Only the caption is red.
        SetTextColor(item, palette().color(QPalette::WindowText));
        FInOutTypeItems->addButton(item, id);
        columns->addWidget(item);
    }
    // Checked before the signal is connected, so rgInOutTypeClick does not run yet; the labels and
    // the category box it changes are created only after this group.
    FInOutTypeItems->button(0)->setChecked(true);
    // A change of kind toggles two buttons, one off and one on. Reacting only to the one switched
    // on runs the handler once.
    connect(FInOutTypeItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgInOutTypeClick();
    });
}

void TFormBasebookkeep::createControls()
{
    QWidget* area = ClientArea();
    // Has to precede the other controls only in creation; its handler touches them, but not before
    // the user or SetInOutTypeIndex changes the kind.
    createKindGroup();
    Label1 = Label(area, "Label1", QStringLiteral("记账时间："));
    DBInDate = DayPicker(area, "DBInDate");
    LabInOutType = Label(area, "LabInOutType", QStringLiteral("收入类型："));
    cbbInOutType = Named(new TVornEdtBut(area), "cbbInOutType");
    cbbInOutType->SetButtonBmp(TBmpCount::VornFind);
    cbbInOutType->SetButVisible(true);
    cbbInOutType->OnButClick = [this](TVornEdtBut* sender) { cbbInOutTypeButClick(sender); };
    Label5 = Label(area, "Label5", QStringLiteral("对应账户："));
    PaintRed(Label5);
    cbbAccount = DropDownList(area, "cbbAccount");
    LabFare = Label(area, "LabFare", QStringLiteral("收入金额："));
    PaintRed(LabFare);
    edtFare = Named(new TVornFloatIntEdit(area), "edtFare");
    edtFare->SetTextType(TTextType::FloatText);
    edtFare->SetZF(true);
    Label3 = Label(area, "Label3", QStringLiteral("记账人："));
    cbbOper = DropDownList(area, "cbbOper");
    Label2 = Label(area, "Label2", QStringLiteral("标题："));
    edtTitle = Named(new QLineEdit(area), "edtTitle");
    Label6 = Label(area, "Label6", QStringLiteral("备注："));
    mmoRemark = Named(new QPlainTextEdit(area), "mmoRemark");
    mmoRemark->setTabChangesFocus(true);
    // Reading order, then the buttons.
    setTabOrder(mmoRemark, btnOK);
    // The call before moved OK behind the remark and left Cancel ahead of the fields, so Cancel
    // has to be moved behind OK again.
    setTabOrder(btnOK, btnCancel);
}

void TFormBasebookkeep::layoutControls()
{
    // Captions sit in columns 0 and 2 and their fields in 1 and 3, which share extra width
    // equally. Title and remark span columns 1 to 3.
    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(3, 160);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(rgInOutType, 0, 0, 1, 2);
    grid->addWidget(Label1, 0, 2, Qt::AlignBottom);
    grid->addWidget(DBInDate, 0, 3, Qt::AlignBottom);
    grid->addWidget(LabInOutType, 1, 0);
    grid->addWidget(cbbInOutType, 1, 1);
    grid->addWidget(Label5, 1, 2);
    grid->addWidget(cbbAccount, 1, 3);
    grid->addWidget(LabFare, 2, 0);
    grid->addWidget(edtFare, 2, 1);
    grid->addWidget(Label3, 2, 2);
    grid->addWidget(cbbOper, 2, 3);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(edtTitle, 3, 1, 1, 3);
    grid->addWidget(Label6, 4, 0, Qt::AlignTop);
    grid->addWidget(mmoRemark, 4, 1, 1, 3);
    // About five lines.
    mmoRemark->setFixedHeight(96);
}

int TFormBasebookkeep::InOutTypeIndex() const
{
    // One item is checked from the start and the group is exclusive, so the -1 that checkedId
    // gives for no choice does not occur.
    return FInOutTypeItems->checkedId();
}

// The index must be 0 or 1, because button() returns null for another id. Switching to the other
// kind also runs rgInOutTypeClick, which clears the category, so a caller has to set cbbInOutType
// after this call.
void TFormBasebookkeep::SetInOutTypeIndex(int index)
{
    FInOutTypeItems->button(index)->setChecked(true);
}

void TFormBasebookkeep::FormCreate()
{
    DBInDate->setDate(QDate::currentDate());
    QStringList accounts;
    AccountObj->FillNames(accounts);
    cbbAccount->addItems(accounts);
    // Without accounts nothing is selected and the current text is empty, which is what
    // AccountChosen tests.
    cbbAccount->setCurrentIndex(accounts.isEmpty() ? -1 : 0);
    FillOperators(*cbbOper);
}

void TFormBasebookkeep::FormShow()
{
    FInOutTypeItems->checkedButton()->setFocus();
}

void TFormBasebookkeep::rgInOutTypeClick()
{
    const bool income = InOutTypeIndex() == 0;
    LabInOutType->setText(income ? QStringLiteral("收入类型：") : QStringLiteral("支出类型："));
    LabFare->setText(income ? QStringLiteral("收入金额：") : QStringLiteral("支出金额："));
    // A category name left over from the other kind would otherwise be copied into the entry
    // together with the new kind.
    cbbInOutType->clear();
}

void TFormBasebookkeep::cbbInOutTypeButClick(TVornEdtBut*)
{
    QString name;
    // Cancelling the chooser leaves the present category as it was.
    if (ShowFormInOutTypeView(name, InOutTypeIndex()) == QDialog::Accepted)
        cbbInOutType->setText(name);
}

bool TFormBasebookkeep::AccountChosen()
{
    if (!cbbAccount->currentText().isEmpty())
        return true;
    ShowInfo(QStringLiteral("请先设置账户信息！"));
    return false;
}

void TFormBasebookkeep::CopyToBookKeep()
{
    TBookKeep& entry = *BookKeepObj;
    entry.InOutType = InOutTypeIndex();
    entry.InDate = DBInDate->date();
    entry.TypeName = cbbInOutType->text();
    entry.AccountName = cbbAccount->currentText();
    // An amount that StrToCurr refuses ends the copy here, with kind, date, category and account
    // already set and operator, title and remark not yet.
    entry.Fare = StrToCurr(edtFare->text());
    entry.OperName = ChosenOperator(*cbbOper);
    entry.TitleName = edtTitle->text();
    entry.Remark = mmoRemark->toPlainText();
}
