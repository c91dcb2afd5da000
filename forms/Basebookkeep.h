#pragma once

#include "BaseDlg.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TVornEdtBut;
class TVornFloatIntEdit;

// What the add and the modify dialog of an entry share: the controls, the
// change of kind and the category chooser.
class TFormBasebookkeep : public TFormBaseDlg {
    Q_OBJECT
public:
    QGroupBox* rgInOutType;
    QLabel* Label1;
    QDateEdit* DBInDate;
    QLabel* LabInOutType;
    TVornEdtBut* cbbInOutType;
    QLabel* Label5;
    QComboBox* cbbAccount;
    QLabel* LabFare;
    TVornFloatIntEdit* edtFare;
    QLabel* Label3;
    QComboBox* cbbOper;
    QLabel* Label2;
    QLineEdit* edtTitle;
    QLabel* Label6;
    QPlainTextEdit* mmoRemark;

    // The chosen item of rgInOutType: 0 income, 1 expense.
    int InOutTypeIndex() const;
    void SetInOutTypeIndex(int index);

protected:
    explicit TFormBasebookkeep(QWidget* parent = nullptr);

    void FormCreate();
    // The focus starts on the chosen kind, the first control in reading order.
    void FormShow() override;
    void rgInOutTypeClick();
    void cbbInOutTypeButClick(TVornEdtBut* sender);

    // Tells the user and answers false when no account is chosen.
    bool AccountChosen();
    // Copies the controls into BookKeepObj; raises for an amount that is no
    // number or out of range.
    void CopyToBookKeep();

private:
    void createControls();
    void createKindGroup();
    void layoutControls();

    QButtonGroup* FInOutTypeItems;
};
