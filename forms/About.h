#pragma once

#include "BaseDlg.h"

class QLabel;
class QPlainTextEdit;

// The about box: the program's icon and a few lines about it.
class TFormAbout : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* img1;
    QPlainTextEdit* mmo1;

private:
    void createControls();
};

// Shows the about box modally.
void ShowFormAbout();
