#pragma once

#include "BaseMDIChild.h"

#include <QIcon>

#include <vector>

class QMenu;
class QAction;
class QToolBar;
class QToolButton;
class TStatusBar;
class TVornDBGrid;

// The list window: a toolbar with add, modify, delete, export and close,
// the grid with a popup menu that mirrors the toolbar, and a status bar.
class TFormBaseMDIDlg : public TFormBaseMDIChild {
    Q_OBJECT
public:
    explicit TFormBaseMDIDlg(QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QToolButton* TButADD;
    QToolButton* TButMod;
    QToolButton* TButDel;
    QToolButton* TButExecl;
    QToolButton* TButClose;
    std::vector<QIcon> ImageList1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* EXECL1;
    QWidget* pnl1;
    TVornDBGrid* DBGrid1;
    TStatusBar* stat1;

protected:
    void TButExeclClick();
    void TButCloseClick();
    void N1Click();
    void N2Click();
    void N3Click();
    void EXECL1Click();

private:
    void createImages();
    void createToolBar();
    void createPopupMenu();
    void createListPanel();
    QToolButton* AddButton(const char* name, const QString& caption, int image, bool handCursor);
};
