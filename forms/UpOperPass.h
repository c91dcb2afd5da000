#pragma once

#include "BaseDlg.h"

class QGridLayout;
class QLabel;
class QLineEdit;

// Changes the password of the operator who logged in.
class TFormUpOperPass : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormUpOperPass(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* edtOperName;
    QLineEdit* edtOldPass;
    QLineEdit* edtNewPass;
    QLineEdit* edtPass;

protected:
    void FormShow() override;
    void btnOKClick();

private:
    void createControls();
    // Puts a right-aligned label and its box into the next row of `fields`.
    QLineEdit* AddRow(QGridLayout* fields, QLabel*& label, const char* labelName, const QString& caption,
                      const char* editName);
};

// Shows the password dialog modally.
void ShowFormUpOperPass();
