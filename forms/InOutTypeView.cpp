/*
 * Lets the user pick one category below the root of the income or expense tree.
 * ShowFormInOutTypeView sets the kind, FormShow loads the matching tree, and btnOKClick checks the
 * selection and keeps its name. The tree object is gone once the dialog closes, so the name
 * travels back in FTypeName.
 */
#include "InOutTypeView.h"

#include "FormKit.h"
#include "TreeView.h"
#include "UntInType.h"
#include "UntOutType.h"
#include "UntPublic.h"

#include <QPushButton>
#include <QVBoxLayout>

TFormInOutTypeView::TFormInOutTypeView(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormInOutTypeView"));
    setWindowTitle(QStringLiteral("选择类别"));
    resize(300, 400);
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormInOutTypeView::btnOKClick);
}

// Defined here because the unique_ptr members need the complete TInType and TOutType, which the
// header only declares.
TFormInOutTypeView::~TFormInOutTypeView() = default;

void TFormInOutTypeView::createControls()
{
    il1 = CategoryImages();
    tv1 = Named(new TTreeView(ClientArea()), "tv1");
    tv1->setIndentation(19);
    tv1->SetImages(il1);
    // A double click passes the same checks as OK, so one on a root gets the message and leaves
    // the dialog open.
    connect(tv1, &QTreeWidget::itemDoubleClicked, this, &TFormInOutTypeView::btnOKClick);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv1);
}

const TCategoryKind* TFormInOutTypeView::CategoryTree() const
{
    // FormShow makes just one of the two objects, so the other pointer is null.
    if (FInType)
        return FInType.get();
    return FOutType.get();
}

void TFormInOutTypeView::done(int result)
{
    FInType.reset();
    FOutType.reset();
    TFormBaseDlg::done(result);
}

void TFormInOutTypeView::FormShow()
{
    if (FInOutType == 0) {
        FInType = std::make_unique<TInType>(tv1);
        FInType->LoadTree();
    } else {
        FOutType = std::make_unique<TOutType>(tv1);
        FOutType->LoadTree();
    }
}

void TFormInOutTypeView::btnOKClick()
{
    const TTreeNode* selected = tv1->Selected();
    if (selected == nullptr) {
        ShowInfo(QStringLiteral("请先选择类别！"));
        return;
    }
    // Level 0 is the root above the categories, not a category itself.
    if (selected->Level() == 0) {
        ShowInfo(QStringLiteral("不能选择根类别！"));
        return;
    }
    FTypeName = selected->Text();
    accept();
}

int ShowFormInOutTypeView(QString& TypeName, int InOutType)
{
    TypeName.clear();
    TFormInOutTypeView form;
    // Must be set before exec, as FormShow reads it to choose the tree.
    form.FInOutType = InOutType;
    const int result = form.exec();
    if (result == QDialog::Accepted)
        TypeName = form.FTypeName;
    return result;
}
