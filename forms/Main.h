#pragma once

#include "BaseMDIChild.h"
#include "UiSeam.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TImage;

// The frame of the program: the menu, the toolbar and the area in which
// one list window at a time is shown.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    TImage* Image1;
    QToolBar* ToolBar1;
    std::vector<QIcon> ImageList1;
    QToolButton* BtnBookkeep;
    QToolButton* btnAccount;
    QToolButton* btnIntype;
    QToolButton* btnOuttype;
    QToolButton* btn1;
    QToolButton* ToolButton1;
    QToolButton* btnLove;
    QToolButton* ToolButtonTC;
    QMenuBar* mm1;
    QMenu* N1;
    QAction* NAccount;
    QAction* NIntype;
    QAction* NOuttype;
    QAction* NBookkeep;
    QMenu* N2;
    QAction* NUpOperPass;
    QAction* N10;
    QAction* N11;
    QAction* N12;
    QAction* N4;
    QMenu* N3;
    QAction* N13;
    QAction* NLove;
    QMdiArea* MdiArea;
    TFileDialog dlgSave1;
    TFileDialog dlgOpen1;

    // Destroys the open list window, without its close event, and shows a
    // new one of `TForm`.
    template <typename TForm>
    void ShowMDIChild();
    // The open list window, or null.
    QWidget* ActiveMDIChild() const;
    // Destroys the open list window without its close event.
    void DestroyActiveMDIChild();

    void NAccountClick();
    void NIntypeClick();
    void NOuttypeClick();
    void NBookkeepClick();
    void NUpOperPassClick();
    void N10Click();
    void N11Click();
    void N12Click();
    void N4Click();
    void N13Click();
    void NLoveClick();
    void ToolButton1Click();
    void ToolButtonTCClick();
    void btn1Click();

private:
    void createBackground();
    void createMenus();
    void createToolBar();
    QToolButton* AddButton(const char* name, const QString& caption, int image, bool handCursor);
    void ShowNewChild(TFormBaseMDIChild* form);
};

// The main window, once the login has let the user in.
extern TFormMain* FormMain;

template <typename TForm>
void TFormMain::ShowMDIChild()
{
    DestroyActiveMDIChild();
    ShowNewChild(new TForm);
}
