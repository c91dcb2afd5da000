#pragma once

#include "BaseDlg.h"

class QLabel;
class QLineEdit;

// Asks for one name; used by the category editors.
class TFormInPutBox : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormInPutBox(QWidget* parent = nullptr);

    QLabel* LabTitle;
    QLineEdit* EdtValues;

protected:
    void FormShow() override;
    void btnOKClick();

private:
    void createControls();
};

// Shows the box with `Caption` and the prompt `Title`; Value gets the text
// exactly as typed when the result is QDialog::Accepted, and is empty
// otherwise.
int ShowFormInPutBox(const QString& Caption, const QString& Title, QString& Value);
