#pragma once

#include "BaseDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The login at every start: an operator and a password.
class TFormLogin : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* img1;
    QComboBox* cbbUserID;
    QLineEdit* edtPass;

protected:
    void FormShow() override;
    void btnOKClick();

private:
    void createControls();
};

// Shows the login modally; QDialog::Accepted once an operator is in.
int ShowFormLogin();
