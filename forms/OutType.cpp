/*
 * Fits the shared category editor to expenses: CreateCategory supplies a TOutType built on tv1,
 * which the form owns until FormClose resets it.
 */
#include "OutType.h"

TFormOutType::TFormOutType(QWidget* parent) : TFormCategoryEditor(TButtonsTab::AfterTree, parent)
{
    setObjectName(QStringLiteral("FormOutType"));
    setWindowTitle(QStringLiteral("支出类别"));
    FormCreate(QStringLiteral("支出类别"));
}

TCategoryKind& TFormOutType::CreateCategory()
{
    FOutType = std::make_unique<TOutType>(tv1);
    return *FOutType;
}

void TFormOutType::FormClose()
{
    FOutType.reset();
}

void ShowFormOutType()
{
    TFormOutType form;
    form.exec();
}
