/*
 * Runs the dialog behind the category editors: it builds the tree and its button panel, shows the
 * selected node's name and passes each edit on to a category object that the derived editor
 * supplies. FormCreate has to run before the buttons are used, since it sets the kind's caption
 * and the FCategory pointer that their handlers dereference. It stands apart from the constructor
 * because CreateCategory is virtual and the derived part does not exist yet at that point. Closing
 * goes through done, which drops the pointer and then the object.
 */
#include "CategoryEditor.h"

#include "FormKit.h"
#include "InputBox.h"
#include "TreeView.h"
#include "UntTV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormCategoryEditor::TFormCategoryEditor(TButtonsTab buttonsTab, QWidget* parent) : TFormBaseDlg(parent)
{
    // A button's change goes to the category object as soon as it is clicked, so there is nothing
    // left for an OK to confirm.
    btnOK->hide();
    resize(440, 360);
    createControls(buttonsTab);
    tv1->OnChange = [this](TTreeView* sender, TTreeNode* node) { tv1Change(sender, node); };
    connect(btnAdd, &QPushButton::clicked, this, &TFormCategoryEditor::btnAddClick);
    connect(btnAddChild, &QPushButton::clicked, this, &TFormCategoryEditor::btnAddChildClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TFormCategoryEditor::btnUpdateClick);
    connect(btnDel, &QPushButton::clicked, this, &TFormCategoryEditor::btnDelClick);
}

void TFormCategoryEditor::createControls(TButtonsTab buttonsTab)
{
    il1 = CategoryImages();
    tv1 = Named(new TTreeView(ClientArea()), "tv1");
    tv1->setIndentation(19);
    tv1->setIconSize(QSize(16, 16));
    tv1->SetImages(il1);
    createButtonPanel();

    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tv1, 1);
    layout->addWidget(pnl1);

    // The bottom panel comes first, then the buttons and the tree.
    if (buttonsTab == TButtonsTab::BeforeTree) {
        // This needs the buttons from createButtonPanel, which has also chained the four among
        // themselves. BeforeTree gives Cancel, the buttons, the tree; the other value gives
        // Cancel, the tree, the buttons.
        setTabOrder(btnCancel, btnAdd);
        setTabOrder(btnDel, tv1);
    } else {
        setTabOrder(btnCancel, tv1);
        setTabOrder(tv1, btnAdd);
    }
}

void TFormCategoryEditor::createButtonPanel()
{
    pnl1 = Named(new QWidget(ClientArea()), "pnl1");
    pnl1->setFixedWidth(150);
    Label1 = Label(pnl1, "Label1", QStringLiteral("所选类别"));
    LabName = Label(pnl1, "LabName", QString());
    // The panel is fixed at 150 pixels, so a long category name has to wrap.
    LabName->setWordWrap(true);
    SetTextColor(LabName, QColor(0, 0, 128));
    btnAdd = Button(pnl1, "btnAdd", QStringLiteral("增加同级类别"));
    btnAddChild = Button(pnl1, "btnAddChild", QStringLiteral("增加下级类别"));
    btnUpdate = Button(pnl1, "btnUpdate", QStringLiteral("修改类别"));
    btnDel = Button(pnl1, "btnDel", QStringLiteral("删除类别"));

    auto* selected = new QHBoxLayout;
    selected->addWidget(Label1, 0, Qt::AlignTop);
    selected->addWidget(LabName, 1);
    auto* layout = new QVBoxLayout(pnl1);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(selected);
    layout->addSpacing(8);
    for (QPushButton* button : {btnAdd, btnAddChild, btnUpdate, btnDel})
        layout->addWidget(button);
    layout->addStretch();
    setTabOrder(btnAdd, btnAddChild);
    setTabOrder(btnAddChild, btnUpdate);
    setTabOrder(btnUpdate, btnDel);
}

void TFormCategoryEditor::FormCreate(const QString& typeCaption)
{
    FTypeCaption = typeCaption;
    FCategory = &CreateCategory();
    FCategory->LoadTree();
    // Set last, so the editor opens with the kind's caption even if loading the tree has changed
    // the selection.
    LabName->setText(FTypeCaption);
}

void TFormCategoryEditor::done(int result)
{
    // Cleared before FormClose releases the object, so FCategory never points at a destroyed one.
    FCategory = nullptr;
    FormClose();
    TFormBaseDlg::done(result);
}

void TFormCategoryEditor::tv1Change(TTreeView*, TTreeNode* Node)
{
    LabName->setText(Node != nullptr ? Node->Text() : FTypeCaption);
}

bool TFormCategoryEditor::AskName(const QString& action, QString& name)
{
    // The box starts empty, for a rename too, and accepts no blank text, so true means that `name`
    // holds something visible or at least not blank.
    return ShowFormInPutBox(action + FTypeCaption, FTypeCaption, name) == QDialog::Accepted;
}

void TFormCategoryEditor::btnAddClick()
{
    QString name;
    if (AskName(QStringLiteral("增加"), name))
        FCategory->AddSiblingCategory(name);
}

void TFormCategoryEditor::btnAddChildClick()
{
    QString name;
    if (AskName(QStringLiteral("增加"), name))
        FCategory->AddChildCategory(name);
}

void TFormCategoryEditor::btnUpdateClick()
{
    // The old name comes from LabName, which tv1Change fills from the selected node, and is read
    // before the box opens.
    const QString oldName = LabName->text();
    QString name;
    if (AskName(QStringLiteral("修改"), name))
        FCategory->RenameCategory(name, oldName);
}

void TFormCategoryEditor::btnDelClick()
{
    FCategory->DeleteCategory();
}
