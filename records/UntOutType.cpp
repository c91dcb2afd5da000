/*
 * Fixes the table, root text and entry kind for TCategoryKind.
 */
#include "UntOutType.h"

TOutType::TOutType(TTreeView* TreeView)
    : TCategoryKind(TreeView, QStringLiteral("OutType"), QStringLiteral("支出类别"), 1)
{
}
