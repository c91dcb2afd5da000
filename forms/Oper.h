#pragma once

#include "BaseMDIDlg.h"

// The list of operators, with add, rename and delete.
class TFormOper : public TFormBaseMDIDlg {
    Q_OBJECT
public:
    explicit TFormOper(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void TButADDClick();
    void TButModClick();
    void TButDelClick();
};
