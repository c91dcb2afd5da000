#pragma once

#include "Basebookkeep.h"

class QCheckBox;

// Books a new entry; with chk1 ticked it stays open for the next one.
class TFormAddBookkeep : public TFormBasebookkeep {
    Q_OBJECT
public:
    explicit TFormAddBookkeep(QWidget* parent = nullptr);

    QCheckBox* chk1;

protected:
    void btnOKClick();
};

// QDialog::Accepted when the dialog closed after adding an entry.
int ShowFormAddBookkeep();
