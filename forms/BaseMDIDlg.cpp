/*
 * Assembles the list window from a toolbar, a grid with a popup menu and a status bar. Export and
 * close are handled here, whereas add, modify and delete get no handler in this class and are left
 * for a derived window to connect. The menu items click the matching toolbar buttons, so both ways
 * run the same handlers.
 */
#include "BaseMDIDlg.h"

#include "Colors.h"
#include "ExcelExport.h"
#include "FormKit.h"
#include "StatusBar.h"
#include "VornDBGrid.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormBaseMDIDlg::TFormBaseMDIDlg(QWidget* parent) : TFormBaseMDIChild(parent)
{
    // The images come first because AddButton takes its icon from ImageList1, and the layout comes
    // last because it needs ToolBar1 and pnl1.
    createImages();
    createToolBar();
    createPopupMenu();
    createListPanel();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(pnl1, 1);
}

void TFormBaseMDIDlg::createImages()
{
    // Fills the indexes 0 to 7. An image number passed to AddButton has to stay in that range,
    // since the vector is indexed without a check.
    for (int i = 0; i < 8; ++i)
        ImageList1.emplace_back(QStringLiteral(":/pictures/list-toolbar-%1.png").arg(i));
}

QToolButton* TFormBaseMDIDlg::AddButton(const char* name, const QString& caption, int image, bool handCursor)
{
    QToolButton* button = ToolButton(ToolBar1, name, caption, ImageList1[static_cast<std::size_t>(image)],
                                     Qt::ToolButtonTextBesideIcon, handCursor);
    button->setMinimumSize(79, 24);
    ToolBar1->addWidget(button);
    // Each button brings the separator that follows it; createToolBar adds the one before the
    // first button.
    ToolBar1->addSeparator();
    return button;
}

void TFormBaseMDIDlg::createToolBar()
{
    ToolBar1 = Named(new QToolBar(this), "ToolBar1");
    ToolBar1->setIconSize(QSize(18, 18));
    ToolBar1->setMovable(false);
    ToolBar1->addSeparator();
    TButADD = AddButton("TButADD", QStringLiteral("  新增  "), 0, true);
    TButMod = AddButton("TButMod", QStringLiteral("  修改  "), 1, false);
    TButDel = AddButton("TButDel", QStringLiteral("  删除  "), 2, true);
    TButExecl = AddButton("TButExecl", QStringLiteral("导出Excel"), 3, false);
    TButClose = AddButton("TButClose", QStringLiteral("  退出  "), 7, false);
    connect(TButExecl, &QToolButton::clicked, this, &TFormBaseMDIDlg::TButExeclClick);
    connect(TButClose, &QToolButton::clicked, this, &TFormBaseMDIDlg::TButCloseClick);
}

void TFormBaseMDIDlg::createPopupMenu()
{
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    const auto item = [this](const char* name, const QString& caption, void (TFormBaseMDIDlg::*handler)()) {
        QAction* action = Named(PopupMenu1->addAction(caption), name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N1 = item("N1", QStringLiteral("新增"), &TFormBaseMDIDlg::N1Click);
    N2 = item("N2", QStringLiteral("修改"), &TFormBaseMDIDlg::N2Click);
    N3 = item("N3", QStringLiteral("删除"), &TFormBaseMDIDlg::N3Click);
    EXECL1 = item("EXECL1", QStringLiteral("导出EXECL"), &TFormBaseMDIDlg::EXECL1Click);
}

void TFormBaseMDIDlg::createListPanel()
{
    pnl1 = Named(new QWidget(this), "pnl1");
    DBGrid1 = Named(new TVornDBGrid(pnl1), "DBGrid1");
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point relative to its viewport, so the viewport has to map it.
    // Mapping through the grid would shift the menu by the size of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    stat1 = Named(new TStatusBar(pnl1), "stat1");
    // Lets Qt paint the palette's Window colour, set on the next line, behind the bar.
    stat1->setAutoFillBackground(true);
    SetColor(stat1, QPalette::Window, clCream.Resolve(stat1->palette()));
    stat1->SetPanels({{QStringLiteral("记录数："), 60, Qt::AlignRight | Qt::AlignVCenter}, {QString(), 60}, {QString(), 50}});
    auto* layout = new QVBoxLayout(pnl1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(stat1);
}

void TFormBaseMDIDlg::TButExeclClick()
{
    ExportToExcel(DBGrid1);
}

void TFormBaseMDIDlg::TButCloseClick()
{
    Close();
}

void TFormBaseMDIDlg::N1Click()
{
    // click() emits the button's clicked signal, so the handler of the derived window runs. On a
    // disabled button it does nothing, and the menu item then has no effect either.
    TButADD->click();
}

void TFormBaseMDIDlg::N2Click()
{
    TButMod->click();
}

void TFormBaseMDIDlg::N3Click()
{
    TButDel->click();
}

void TFormBaseMDIDlg::EXECL1Click()
{
    TButExecl->click();
}
