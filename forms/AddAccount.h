#pragma once

#include "BaseDlg.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TVornFloatIntEdit;

// What both account dialogs hold: the name, marked as required, and the
// remark.
class TFormAccountDlg : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormAccountDlg(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edtID;
    QLabel* Label2;
    QPlainTextEdit* mmoRemrk;

protected:
    void FormShow() override;
    // False, after telling the user and focusing the name, when it is empty.
    bool NameGiven();
    // Puts a row of the dialog's own between the name and the remark.
    void InsertField(QLabel* label, QWidget* field);

private:
    void createControls();
    QFormLayout* FFields;
};

// Adds an account with its opening balance; with `chk1` ticked it stays
// open for the next one.
class TFormAddAccount : public TFormAccountDlg {
    Q_OBJECT
public:
    explicit TFormAddAccount(QWidget* parent = nullptr);

    QLabel* Label3;
    TVornFloatIntEdit* edtFare;
    QCheckBox* chk1;

protected:
    void btnOKClick();

private:
    void createControls();
};

// Shows the add dialog modally; QDialog::Accepted once it closed with OK.
int ShowFormAddAccount();
