#pragma once

#include "UntTV.h"

// The expense categories: table OutType, root "支出类别", entries with InOutType 1.
class TOutType : public TCategoryKind {
public:
    explicit TOutType(TTreeView* TreeView);
};
