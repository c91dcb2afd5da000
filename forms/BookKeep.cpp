/*
 * Lists the entries that match a query and shows their count, income, expense and balance.
 * btnQueryClick gathers the dates, operator, tree selection and title words into a filter,
 * BookKeepObj fills the grid from it, and ShowTotal sums the result. The totals, modify and delete
 * work on the same data set, DbAccess->GridQuery, and depend on its current row.
 */
#include "BookKeep.h"

#include "AddBookkeep.h"
#include "FormKit.h"
#include "ModBookKeep.h"
#include "StatusBar.h"
#include "UntBookKeep.h"
#include "UntDbAccess.h"
#include "UntPublic.h"
#include "VornDBGrid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <array>
#include <tuple>
#include <utility>

namespace {

// Whether the tree has a selected node, and the category it stands for:
// empty for the root, which stands for all of the tree's kind.
std::pair<bool, QString> CategoryCondition(const TTreeView* tree)
{
    const TTreeNode* node = tree->Selected();
    if (node == nullptr)
        return {false, QString()};
    // The flag tells an unselected tree from a selected root, since the name is empty for both.
    return {true, node->Parent() == nullptr ? QString() : node->Text()};
}

QWidget* TreePanel(QWidget* parent, const char* name, TTreeView* tree)
{
    auto* panel = Named(new QWidget(parent), name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tree was created as a child of the window; adding it to this layout moves it into the
    // panel.
    layout->addWidget(tree);
    return panel;
}

// Shows the count, the income, the expense and the balance in the value
// panels, each of which follows its caption.
void ShowFigures(TStatusBar* bar, const std::array<QString, 4>& figures)
{
    // Captions take the even panels and values the odd ones: figure 0 goes to panel 1 and figure 3
    // to panel 7.
    for (std::size_t i = 0; i < figures.size(); ++i)
        bar->SetPanelText(static_cast<int>(2 * i + 1), figures[i]);
}

}  // namespace

TFormBookkeep::TFormBookkeep(QWidget* parent) : TFormBaseMDIDlg(parent)
{
    setObjectName(QStringLiteral("FormBookkeep"));
    setWindowTitle(QStringLiteral("记账"));
    // The trees and Panel1 have to exist before createPanes puts them side by side with the list,
    // and the trees before FormCreate hands them to TInType and TOutType.
    createTrees();
    createQueryPanel();
    createStatusPanels();
    createPanes();
    connect(TButADD, &QToolButton::clicked, this, &TFormBookkeep::TButADDClick);
    connect(TButMod, &QToolButton::clicked, this, &TFormBookkeep::TButModClick);
    connect(TButDel, &QToolButton::clicked, this, &TFormBookkeep::TButDelClick);
    connect(btnQuery, &QPushButton::clicked, this, &TFormBookkeep::btnQueryClick);
    FormCreate();
}

void TFormBookkeep::createTrees()
{
    ImageList2 = CategoryImages();
    const auto tree = [this](const char* name, void (TFormBookkeep::*click)()) {
        auto* view = Named(new TTreeView(this), name);
        view->SetImages(ImageList2);
        // The member pointer is captured by value, because the parameter is gone by the time the
        // user clicks the tree.
        view->OnClick = [this, click](TTreeView*) { (this->*click)(); };
        return view;
    };
    tv1 = tree("tv1", &TFormBookkeep::tv1Click);
    tv2 = tree("tv2", &TFormBookkeep::tv2Click);
}

void TFormBookkeep::createQueryPanel()
{
    Panel1 = Named(new QWidget(this), "Panel1");
    DBBegin = DayPicker(Panel1, "DBBegin");
    DBOver = DayPicker(Panel1, "DBOver");
    cbbUserID = DropDownList(Panel1, "cbbUserID");
    edtTitle = Named(new QLineEdit(Panel1), "edtTitle");
    auto* note = new QLabel(QStringLiteral("默认为本月查询"), Panel1);
    PaintRed(note);
    btnQuery = Button(Panel1, "btnQuery", QStringLiteral("查询"));

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setColumnStretch(1, 1);
    // The four pairs fill rows 0 to 3 and leave the counter at 4, so the note takes row 4 and the
    // button row 5.
    int row = 0;
    for (const auto& [caption, control] : {std::pair<QString, QWidget*>{QStringLiteral("开始日期："), DBBegin},
                                           {QStringLiteral("结束日期："), DBOver},
                                           {QStringLiteral("记账人："), cbbUserID},
                                           {QStringLiteral("标题："), edtTitle}}) {
        layout->addWidget(new QLabel(caption, Panel1), row, 0);
        layout->addWidget(control, row++, 1);
    }
    layout->addWidget(note, row, 0, 1, 2);
    layout->addWidget(btnQuery, ++row, 0, 1, 2, Qt::AlignRight);
}

void TFormBookkeep::createStatusPanels()
{
    // The order of the captions has to match the order of the figures in ShowTotal.
    SetTotalPanels(stat1, {{QStringLiteral("记录数："), 60, 60},
                           {QStringLiteral("收入合计："), 75, 100},
                           {QStringLiteral("支出合计："), 75, 100},
                           {QStringLiteral("收入-支出："), 80, 100}});
}

void TFormBookkeep::createPanes()
{
    pnl2 = Named(new QWidget(this), "pnl2");
    pnl3 = TreePanel(pnl2, "pnl3", tv1);
    pnl4 = TreePanel(pnl2, "pnl4", tv2);
    auto* panes = new QVBoxLayout(pnl2);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(2);
    panes->addWidget(pnl3, 1);
    panes->addWidget(pnl4, 1);
    panes->addWidget(Panel1);
    // Keeps the splitter from squeezing the query controls below the width they ask for.
    pnl2->setMinimumWidth(Panel1->sizeHint().width());

    // The list moves from the window's layout to the right of the splitter;
    // the status bar spans the window's width below both.
    auto* window = qobject_cast<QBoxLayout*>(layout());
    // removeWidget only takes a widget out of its layout. The list and the status bar stay alive
    // and are placed anew below.
    window->removeWidget(pnl1);
    pnl1->layout()->removeWidget(stat1);
    spl1 = Named(new QSplitter(Qt::Horizontal, this), "spl1");
    spl1->setChildrenCollapsible(false);
    spl1->addWidget(pnl2);
    spl1->addWidget(pnl1);
    // Only the list has a stretch factor, so it takes the extra width when the window grows.
    spl1->setStretchFactor(1, 1);
    spl1->setSizes({pnl2->minimumWidth() + 20, 800});
    window->addWidget(spl1, 1);
    window->addWidget(stat1);
}

void TFormBookkeep::FormCreate()
{
    FInType = std::make_unique<TInType>(tv1);
    FOutType = std::make_unique<TOutType>(tv2);
    FInType->LoadTree();
    FOutType->LoadTree();
    // With neither tree selected, CategoryCondition answers false for both, and the first query
    // runs without a category.
    tv1->SetSelected(nullptr);
    tv2->SetSelected(nullptr);
}

void TFormBookkeep::FormShow()
{
    // The operators and dates are set before the query because it reads them. Opened on 17 May,
    // the window lists 1 May to 17 May.
    FillOperators(*cbbUserID);
    const QDate today = QDate::currentDate();
    DBBegin->setDate(QDate(today.year(), today.month(), 1));
    DBOver->setDate(today);
    btnQueryClick();
}

void TFormBookkeep::FormClose(TCloseAction& Action)
{
    TFormBaseMDIDlg::FormClose(Action);
    // Both pointers are null from here on, so nothing that runs after the closing may use them.
    FInType.reset();
    FOutType.reset();
}

void TFormBookkeep::btnQueryClick()
{
    TBookKeepFilter filter;
    filter.BeginDate = DBBegin->date();
    filter.EndDate = DBOver->date();
    filter.OperName = ChosenOperator(*cbbUserID);
    std::tie(filter.InTypeSelected, filter.InTypeName) = CategoryCondition(tv1);
    std::tie(filter.OutTypeSelected, filter.OutTypeName) = CategoryCondition(tv2);
    filter.TitleText = edtTitle->text();
    ClearTotals();
    BookKeepObj->ShowInGrid(DBGrid1, filter);
    DBGrid1->setColumnHidden(0, true);
    ShowTotal();
}

void TFormBookkeep::tv1Click()
{
    TreeClick(tv2);
}

void TFormBookkeep::tv2Click()
{
    TreeClick(tv1);
}

void TFormBookkeep::TreeClick(TTreeView* other)
{
    // btnQueryClick reads both trees, so the other selection has to go first; the filter then
    // carries the category of the clicked tree alone.
    other->SetSelected(nullptr);
    btnQueryClick();
}

void TFormBookkeep::ShowTotal()
{
    TADODataSet& list = *DbAccess->GridQuery;
    // Matching sums the rows whose kind is "收入" and Others the remaining ones. Two incomes of 100
    // and 50 and one expense of 30 give the figures 3, 150, 30 and 120.
    const TSplitSums sums = list.SumToEnd(TEntryList::Fare, TEntryList::Kind, "收入");
    ShowFigures(stat1, {QString::number(list.RecordCount()), CurrToStr(sums.Matching), CurrToStr(sums.Others),
                        CurrToStr(sums.Matching - sums.Others)});
}

void TFormBookkeep::ClearTotals()
{
    // The empty braces make an array of four null strings, which blanks all the value panels.
    ShowFigures(stat1, {});
}

// Repeats the query as it was last run. Dates, operator or title words edited since then take
// effect only with the next btnQueryClick.
void TFormBookkeep::Rerun()
{
    ClearTotals();
    DbAccess->RequeryGrid();
    ShowTotal();
}

void TFormBookkeep::TButADDClick()
{
    if (ShowFormAddBookkeep() == QDialog::Accepted)
        Rerun();
}

void TFormBookkeep::TButModClick()
{
    const TADODataSet& list = *DbAccess->GridQuery;
    // An empty list has no current row whose ID could be read. Otherwise the current row is the
    // one modified, and straight after ShowTotal that is the last row.
    if (list.IsEmpty())
        return;
    if (ShowFormModBookKeep(list.Fields(TEntryList::ID).AsString()) == QDialog::Accepted)
        Rerun();
}

void TFormBookkeep::TButDelClick()
{
    const TADODataSet& list = *DbAccess->GridQuery;
    if (list.IsEmpty())
        return;
    // The title stands between quotes with a blank on each side, so the title Lunch gives: 你确定要删除"
    // Lunch "吗?
    const QString question = QStringLiteral("你确定要删除") + QStringLiteral("\" ") + list.Fields(TEntryList::TitleName).AsString()
                             + QStringLiteral(" \"") + QStringLiteral("吗?");
    if (!AskConfirm(question))
        return;
    // The ID comes from the same row as the title in the question, because the list is not run
    // again until the deletion is done. Rerun then brings the list and totals up to date before
    // the message appears.
    BookKeepObj->Delete(list.Fields(TEntryList::ID).AsString());
    Rerun();
    ShowInfo(QStringLiteral("删除成功！"));
}
