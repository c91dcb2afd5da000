#pragma once

#include "UntTV.h"

// The income categories: table InType, root "收入类别", entries with InOutType 0.
class TInType : public TCategoryKind {
public:
    explicit TInType(TTreeView* TreeView);
};
