#include "BookKeep.h"

#include "AddBookkeep.h"
#include "ModBookKeep.h"
#include "StatusBar.h"
#include "UntBookKeep.h"
#include "UntDbAccess.h"
#include "UntOper.h"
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

#include <tuple>
#include <utility>

namespace {

const QString AllOperators = QStringLiteral("全部");

// Whether the tree has a selected node, and the category it stands for:
// empty for the root, which stands for all of the tree's kind.
std::pair<bool, QString> CategoryCondition(const TTreeView* tree)
{
    const TTreeNode* node = tree->Selected();
    if (node == nullptr)
        return {false, QString()};
    return {true, node->Parent() == nullptr ? QString() : node->Text()};
}

QWidget* TreePanel(QWidget* parent, const char* name, TTreeView* tree)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    return panel;
}

QDateEdit* DayPicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

}  // namespace

TFormBookkeep::TFormBookkeep(QWidget* parent) : TFormBaseMDIDlg(parent)
{
    setObjectName(QStringLiteral("FormBookkeep"));
    setWindowTitle(QStringLiteral("记账"));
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
        auto* view = new TTreeView(this);
        view->setObjectName(QLatin1String(name));
        view->SetImages(ImageList2);
        view->OnClick = [this, click](TTreeView*) { (this->*click)(); };
        return view;
    };
    tv1 = tree("tv1", &TFormBookkeep::tv1Click);
    tv2 = tree("tv2", &TFormBookkeep::tv2Click);
}

void TFormBookkeep::createQueryPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBBegin = DayPicker(Panel1, "DBBegin");
    DBOver = DayPicker(Panel1, "DBOver");
    cbbUserID = new QComboBox(Panel1);
    cbbUserID->setObjectName(QStringLiteral("cbbUserID"));
    cbbUserID->setEditable(false);
    edtTitle = new QLineEdit(Panel1);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    auto* note = new QLabel(QStringLiteral("默认为本月查询"), Panel1);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(palette);
    btnQuery = new QPushButton(QStringLiteral("查询"), Panel1);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setColumnStretch(1, 1);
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
    const Qt::Alignment label = Qt::AlignRight | Qt::AlignVCenter;
    const QString zero = QStringLiteral("0");
    stat1->SetPanels({{QStringLiteral("记录数："), 60, label},
                      {zero, 60},
                      {QStringLiteral("收入合计："), 75, label},
                      {zero, 100},
                      {QStringLiteral("支出合计："), 75, label},
                      {zero, 100},
                      {QStringLiteral("收入-支出："), 80, label},
                      {zero, 100}});
}

void TFormBookkeep::createPanes()
{
    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl3 = TreePanel(pnl2, "pnl3", tv1);
    pnl4 = TreePanel(pnl2, "pnl4", tv2);
    auto* panes = new QVBoxLayout(pnl2);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(2);
    panes->addWidget(pnl3, 1);
    panes->addWidget(pnl4, 1);
    panes->addWidget(Panel1);
    pnl2->setMinimumWidth(Panel1->sizeHint().width());

    // The list moves from the window's layout to the right of the splitter;
    // the status bar spans the window's width below both.
    auto* window = qobject_cast<QBoxLayout*>(layout());
    window->removeWidget(pnl1);
    pnl1->layout()->removeWidget(stat1);
    spl1 = new QSplitter(Qt::Horizontal, this);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setChildrenCollapsible(false);
    spl1->addWidget(pnl2);
    spl1->addWidget(pnl1);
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
    tv1->SetSelected(nullptr);
    tv2->SetSelected(nullptr);
}

void TFormBookkeep::FormShow()
{
    QStringList names;
    OperObj->FillNames(names);
    cbbUserID->clear();
    cbbUserID->addItems(names);
    cbbUserID->addItem(AllOperators);
    cbbUserID->setCurrentIndex(cbbUserID->count() - 1);
    const QDate today = QDate::currentDate();
    DBBegin->setDate(QDate(today.year(), today.month(), 1));
    DBOver->setDate(today);
    btnQueryClick();
}

void TFormBookkeep::FormClose(TCloseAction& Action)
{
    TFormBaseMDIDlg::FormClose(Action);
    FInType.reset();
    FOutType.reset();
}

void TFormBookkeep::btnQueryClick()
{
    TBookKeepFilter filter;
    filter.BeginDate = DBBegin->date();
    filter.EndDate = DBOver->date();
    if (cbbUserID->currentIndex() != cbbUserID->count() - 1)
        filter.OperName = cbbUserID->currentText();
    std::tie(filter.InTypeSelected, filter.InTypeName) = CategoryCondition(tv1);
    std::tie(filter.OutTypeSelected, filter.OutTypeName) = CategoryCondition(tv2);
    filter.TitleText = edtTitle->text();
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
    other->SetSelected(nullptr);
    btnQueryClick();
}

void TFormBookkeep::ShowTotal()
{
    TADODataSet& list = *DbAccess->GridQuery;
    // The kind at position 1, the amount at position 3.
    const TSplitSums sums = list.SumToEnd(3, 1, "收入");
    stat1->SetPanelText(1, QString::number(list.RecordCount()));
    stat1->SetPanelText(3, CurrToStr(sums.Matching));
    stat1->SetPanelText(5, CurrToStr(sums.Others));
    stat1->SetPanelText(7, CurrToStr(sums.Matching - sums.Others));
}

void TFormBookkeep::Rerun()
{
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
    if (list.IsEmpty())
        return;
    if (ShowFormModBookKeep(list.Fields(0).AsString()) == QDialog::Accepted)
        Rerun();
}

void TFormBookkeep::TButDelClick()
{
    const TADODataSet& list = *DbAccess->GridQuery;
    if (list.IsEmpty())
        return;
    const QString question = QStringLiteral("你确定要删除") + QStringLiteral("\" ") + list.Fields(5).AsString()
                             + QStringLiteral(" \"") + QStringLiteral("吗?");
    if (!AskConfirm(question))
        return;
    BookKeepObj->Delete(list.Fields(0).AsString());
    Rerun();
    ShowInfo(QStringLiteral("删除成功！"));
}
