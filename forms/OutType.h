#pragma once

#include "CategoryEditor.h"
#include "UntOutType.h"

#include <memory>

// The editor of the expense categories.
class TFormOutType : public TFormCategoryEditor {
    Q_OBJECT
public:
    explicit TFormOutType(QWidget* parent = nullptr);

    std::unique_ptr<TOutType> FOutType;

protected:
    TCategoryKind& CreateCategory() override;
    void FormClose() override;
};

// Shows the editor modally.
void ShowFormOutType();
