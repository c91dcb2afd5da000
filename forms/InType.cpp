/*
 * Binds the shared category editor to a TInType it owns.
 */
#include "InType.h"

TFormInType::TFormInType(QWidget* parent) : TFormCategoryEditor(TButtonsTab::BeforeTree, parent)
{
    setObjectName(QStringLiteral("FormInType"));
    setWindowTitle(QStringLiteral("收入类别"));
    // Called here because the base constructor could not reach CreateCategory() below.
    FormCreate(QStringLiteral("收入类别"));
}

TCategoryKind& TFormInType::CreateCategory()
{
    FInType = std::make_unique<TInType>(tv1);
    return *FInType;
}

void TFormInType::FormClose()
{
    FInType.reset();
}

void ShowFormInType()
{
    TFormInType form;
    form.exec();
}
