#pragma once

#include "BaseMDIDlg.h"
#include "UntInType.h"
#include "UntOutType.h"

#include <QIcon>

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSplitter;
class TTreeView;

// The entries: a query by dates, operator, category and title words, with
// the count and the totals of what it lists; add, modify and delete.
class TFormBookkeep : public TFormBaseMDIDlg {
    Q_OBJECT
public:
    explicit TFormBookkeep(QWidget* parent = nullptr);

    QSplitter* spl1;
    QWidget* pnl2;
    QWidget* pnl3;
    TTreeView* tv1;
    QWidget* pnl4;
    TTreeView* tv2;
    std::vector<QIcon> ImageList2;
    QWidget* Panel1;
    QDateEdit* DBBegin;
    QDateEdit* DBOver;
    QComboBox* cbbUserID;
    QLineEdit* edtTitle;
    QPushButton* btnQuery;

    // The count of the list's rows and the totals of their amounts, read
    // from the current row to the end; leaves the list on its last row.
    void ShowTotal();

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void btnQueryClick();
    void tv1Click();
    void tv2Click();
    void TButADDClick();
    void TButModClick();
    void TButDelClick();

private:
    void createTrees();
    void createQueryPanel();
    void createStatusPanels();
    void createPanes();
    // Clears the other tree's selection, then runs the query.
    void TreeClick(TTreeView* other);
    // Empties the count and the totals, so that a list closed by a failed
    // query shows none of another list's figures.
    void ClearTotals();
    // Runs the last query again and shows its totals.
    void Rerun();

    std::unique_ptr<TInType> FInType;
    std::unique_ptr<TOutType> FOutType;
};
