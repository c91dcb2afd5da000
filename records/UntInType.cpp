/*
 * Fixes the table, root text and entry kind for TCategoryKind.
 */
#include "UntInType.h"

TInType::TInType(TTreeView* TreeView)
    : TCategoryKind(TreeView, QStringLiteral("InType"), QStringLiteral("收入类别"), 0)
{
}
