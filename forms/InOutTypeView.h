#pragma once

#include "BaseDlg.h"

#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TCategoryKind;
class TInType;
class TOutType;
class TTreeView;

// Picks a category from the income or the expense tree.
class TFormInOutTypeView : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormInOutTypeView(QWidget* parent = nullptr);
    ~TFormInOutTypeView() override;

    TTreeView* tv1;
    std::vector<QIcon> il1;

    // The tree object it holds: null before the showing and after closing.
    const TCategoryKind* CategoryTree() const;

    // Every way out (OK, Cancel, Escape, the close box) releases the tree.
    void done(int result) override;

protected:
    void FormShow() override;
    void btnOKClick();

private:
    void createControls();

    std::int32_t FInOutType = 0;
    QString FTypeName;
    std::unique_ptr<TInType> FInType;
    std::unique_ptr<TOutType> FOutType;

    friend int ShowFormInOutTypeView(QString& TypeName, int InOutType);
};

// Shows the tree of the kind (0 income, any other value expense) modally;
// on QDialog::Accepted `TypeName` holds the chosen category, else it is empty.
int ShowFormInOutTypeView(QString& TypeName, int InOutType);
