#pragma once

#include "BaseMDIDlg.h"

// The list of accounts with their balances, income and expense, and the
// count and the three sums in the status bar.
class TFormAccount : public TFormBaseMDIDlg {
    Q_OBJECT
public:
    explicit TFormAccount(QWidget* parent = nullptr);

    // Sums the list from its current record to its end into the status
    // bar; the last record is the current one afterwards.
    void ShowTotal();

protected:
    void FormShow() override;
    void TButADDClick();
    void TButModClick();
    void TButDelClick();

private:
    void createStatusPanels();
};
