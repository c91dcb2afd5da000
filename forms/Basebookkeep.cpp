/*
 * Builds the entry dialog's controls and moves their contents into the shared BookKeepObj. The
 * constructor creates the controls, lays them out and then fills the account and operator lists,
 * so a derived dialog's constructor finds them ready to preset. The chosen kind drives the rest: a
 * change rewrites two captions, empties the category and decides what the category chooser is
 * asked for. Nothing is stored here; AccountChosen and CopyToBookKeep are the steps a derived
 * dialog calls before it saves.
 */
#include "Basebookkeep.h"

#include "InOutTypeView.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntOper.h"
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

namespace {

// The entry added after the operators' names. CopyToBookKeep recognises it by its place at the
// end, not by this text, and stores an empty name for it.
const QString NoOperator = QStringLiteral("全部");

// Changes one role in a copy of the widget's palette, so its other colours stay as they were.
void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void PaintRed(QWidget* widget)
{
    SetTextColor(widget, Qt::red);
}

// Returns the control with its own type, so creating, naming and assigning to a typed member fit
// in one expression.
template <typename TControl>
TControl* Named(TControl* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

// Not editable, so the current text is either one of the items or, at index -1, empty;
// AccountChosen relies on this.
QComboBox* DropDownList(QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(false);
    return box;
}

}  // namespace

TFormBasebookkeep::TFormBasebookkeep(QWidget* parent) : TFormBaseDlg(parent)
{
    createControls();
    layoutControls();
    FormCreate();
}

// Runs before the labels and the category field exist, so nothing in it may trigger
// rgInOutTypeClick, which writes to them.
void TFormBasebookkeep::createKindGroup()
{
    rgInOutType = Named(new QGroupBox(QStringLiteral("收入支出"), ClientArea()), "rgInOutType");
    // Child widgets inherit this palette, so the radio buttons would turn red as well if the loop
    // did not give them the dialog's own colour.
    PaintRed(rgInOutType);
    FInOutTypeItems = new QButtonGroup(rgInOutType);
    auto* columns = new QHBoxLayout(rgInOutType);
    const QString captions[] = {QStringLiteral("收入"), QStringLiteral("支出")};
    for (int id = 0; id < 2; ++id) {
        auto* item = new QRadioButton(captions[id], rgInOutType);
        // Only the caption is red.
        SetTextColor(item, palette().color(QPalette::WindowText));
        // The id is the kind that InOutTypeIndex returns and CopyToBookKeep stores: 0 for 收入, 1
        // for 支出.
        FInOutTypeItems->addButton(item, id);
        columns->addWidget(item);
    }
    // Checked before the connect below, so this first choice does not call rgInOutTypeClick. The
    // group is exclusive, so from here on one item stays checked.
    FInOutTypeItems->button(0)->setChecked(true);
    // A change of kind toggles two buttons: going from 0 to 1 reports 0 as unchecked and 1 as
    // checked. Reacting only to the checked one runs rgInOutTypeClick once per change.
    connect(FInOutTypeItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgInOutTypeClick();
    });
}

void TFormBasebookkeep::createControls()
{
    QWidget* area = ClientArea();
    createKindGroup();
    Label1 = Label(area, "Label1", QStringLiteral("记账时间："));
    DBInDate = Named(new QDateEdit(area), "DBInDate");
    DBInDate->setCalendarPopup(true);
    DBInDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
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
    // Links the buttons behind the memo; the controls before it follow one another in the order
    // they were created above, so moving a creation line also moves its tab stop.
    setTabOrder(btnOK, btnCancel);
}

void TFormBasebookkeep::layoutControls()
{
    // Four columns: caption, control, caption, control. Only the control columns 1 and 3 stretch,
    // and the title and the remark span columns 1 to 3.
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
    return FInOutTypeItems->checkedId();
}

// The index must be 0 or 1, the ids that have a button. A change of kind empties the category
// through rgInOutTypeClick, so set the kind before filling in cbbInOutType.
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
    // Without accounts the index is -1 and the text empty, which is what AccountChosen tests.
    cbbAccount->setCurrentIndex(accounts.isEmpty() ? -1 : 0);
    QStringList operators;
    OperObj->FillNames(operators);
    cbbOper->addItems(operators);
    cbbOper->addItem(NoOperator);
    // NoOperator is the last item: with two operators it has index 2 of 3 and is preselected, and
    // with none it is the only item at index 0.
    cbbOper->setCurrentIndex(cbbOper->count() - 1);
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
    // A category belongs to one kind, so the one chosen for the former kind must not be carried
    // over.
    cbbInOutType->clear();
}

// Passes the current kind to the chooser and takes over the name only when it is accepted;
// cancelling leaves the field as it was.
void TFormBasebookkeep::cbbInOutTypeButClick(TVornEdtBut*)
{
    QString name;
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

// The amount is converted halfway through. When StrToCurr raises, kind, date, category and account
// are already in BookKeepObj, while the operator, title and remark still hold their earlier
// values.
void TFormBasebookkeep::CopyToBookKeep()
{
    TBookKeep& entry = *BookKeepObj;
    entry.InOutType = InOutTypeIndex();
    entry.InDate = DBInDate->date();
    entry.TypeName = cbbInOutType->text();
    entry.AccountName = cbbAccount->currentText();
    entry.Fare = StrToCurr(edtFare->text());
    // Compares positions rather than texts, so an operator who happens to be called 全部 is still
    // stored by name.
    entry.OperName = cbbOper->currentIndex() == cbbOper->count() - 1 ? QString() : cbbOper->currentText();
    entry.TitleName = edtTitle->text();
    entry.Remark = mmoRemark->toPlainText();
}
