#pragma once

#include "BaseDlg.h"

class QLabel;
class QLineEdit;

// A dialog over one operator name: "用户名：" beside its box. OK refuses
// an empty name, otherwise stores the name and closes with OK.
class TFormOperName : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormOperName(const QString& caption, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edtOperName;

protected:
    void btnOKClick();
    // Stores `OperObj->OperName`, which holds the typed name.
    virtual void StoreName() = 0;

private:
    void createControls();
};

// Adds an operator without a password.
class TFormAddOper : public TFormOperName {
    Q_OBJECT
public:
    explicit TFormAddOper(QWidget* parent = nullptr);

    QLabel* Label2;

protected:
    void FormShow() override;
    void StoreName() override;

private:
    void createNote();
};

// Shows the add dialog modally; QDialog::Accepted once the operator is added.
int ShowFormAddOper();
