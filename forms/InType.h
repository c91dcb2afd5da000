#pragma once

#include "CategoryEditor.h"
#include "UntInType.h"

#include <memory>

// The editor of the income categories.
class TFormInType : public TFormCategoryEditor {
    Q_OBJECT
public:
    explicit TFormInType(QWidget* parent = nullptr);

    std::unique_ptr<TInType> FInType;

protected:
    TCategoryKind& CreateCategory() override;
    void FormClose() override;
};

// Shows the editor modally.
void ShowFormInType();
