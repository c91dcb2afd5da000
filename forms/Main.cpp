/*
 * Builds the main window and carries out its commands. Menu items and toolbar buttons lead to the
 * same handlers, which open either a child window inside MdiArea or a dialog of its own. Restoring
 * and initializing the data first destroy the child windows, then replace or delete what the
 * database holds. The background picture lives in the viewport of MdiArea, beneath the child
 * windows, and follows its size through an event filter.
 */
#include "Main.h"

#include "About.h"
#include "Account.h"
#include "BookKeep.h"
#include "Bookmark.h"
#include "FormKit.h"
#include "Image.h"
#include "InType.h"
#include "JpegImage.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "Love.h"
#include "Oper.h"
#include "OutType.h"
#include "UntDbAccess.h"
#include "UntPublic.h"
#include "UpOperPass.h"
#include "UiSeam.h"

#include <QEvent>

#include <algorithm>
#include <QFile>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

// Set and cleared by RunLedgora's window guard, so it is null before the main window is built and
// after it is gone.
TFormMain* FormMain = nullptr;

namespace {

// Keeps the background picture the size of the area behind the windows.
class TFillParent : public QObject {
public:
    // The picture owns this filter, so the filter dies with it and needs no other owner. The size
    // is set at once because the filter sees just the resizes that come later.
    TFillParent(QWidget* child, QWidget* parent) : QObject(child), FChild(child)
    {
        parent->installEventFilter(this);
        FChild->setGeometry(parent->rect());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            // The cast holds because the filter is installed on one object, the parent widget.
            FChild->setGeometry(static_cast<QWidget*>(watched)->rect());
            FChild->lower();
        }
        // False lets the viewport handle the event as usual; true would keep its own resize from
        // it.
        return false;
    }

private:
    QWidget* FChild;
};

QImage BackgroundPicture()
{
    QFile file(QStringLiteral(":/pictures/background.jpg"));
    // A picture that cannot be opened gives a null image instead of an error.
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return DecodeJpeg(file.readAll());
}

}  // namespace

TFormMain::TFormMain(QWidget* parent)
    : QMainWindow(parent),
      dlgSave1(TFileDialog::Kind::Save, QStringLiteral("数据文件 (*.bat)|*.bat")),
      dlgOpen1(TFileDialog::Kind::Open, QStringLiteral("数据文件 (*.bat)|*.bat"))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tavio记账本软件1.0(永久免费)"));
    MdiArea = Named(new QMdiArea(this), "MdiArea");
    setCentralWidget(MdiArea);
    // MdiArea must exist by now, since the picture becomes a child of its viewport.
    createBackground();
    createMenus();
    createToolBar();
    setWindowState(Qt::WindowMaximized);
}

void TFormMain::createBackground()
{
    // Sub-windows are children of the viewport as well, so lower() is enough to keep the picture
    // behind them.
    Image1 = Named(new TImage(MdiArea->viewport()), "Image1");
    Image1->SetPicture(BackgroundPicture());
    new TFillParent(Image1, MdiArea->viewport());
    Image1->lower();
}

void TFormMain::createMenus()
{
    mm1 = Named(menuBar(), "mm1");
    const auto menu = [this](const char* name, const QString& caption) {
        return Named(mm1->addMenu(caption), name);
    };
    const auto item = [](QMenu* owner, const char* name, const QString& caption) {
        return Named(owner->addAction(caption), name);
    };
    N1 = menu("N1", QStringLiteral("资料信息"));
    NAccount = item(N1, "NAccount", QStringLiteral("账户信息"));
    NIntype = item(N1, "NIntype", QStringLiteral("收入类别"));
    NOuttype = item(N1, "NOuttype", QStringLiteral("支出类别"));
    NBookkeep = item(N1, "NBookkeep", QStringLiteral("记账"));
    N2 = menu("N2", QStringLiteral("系统信息"));
    NUpOperPass = item(N2, "NUpOperPass", QStringLiteral("修改登录密码"));
    N10 = item(N2, "N10", QStringLiteral("记账人信息"));
    N11 = item(N2, "N11", QStringLiteral("数据备份"));
    N12 = item(N2, "N12", QStringLiteral("数据恢复"));
    N4 = item(N2, "N4", QStringLiteral("数据初始化"));
    N3 = menu("N3", QStringLiteral("帮助"));
    N13 = item(N3, "N13", QStringLiteral("关于"));
    // This action sits in the menu bar itself, without a menu of its own, so one click triggers
    // it.
    NLove = Named(mm1->addAction(QStringLiteral("捐赠")), "NLove");
    connect(NAccount, &QAction::triggered, this, &TFormMain::NAccountClick);
    connect(NIntype, &QAction::triggered, this, &TFormMain::NIntypeClick);
    connect(NOuttype, &QAction::triggered, this, &TFormMain::NOuttypeClick);
    connect(NBookkeep, &QAction::triggered, this, &TFormMain::NBookkeepClick);
    connect(NUpOperPass, &QAction::triggered, this, &TFormMain::NUpOperPassClick);
    connect(N10, &QAction::triggered, this, &TFormMain::N10Click);
    connect(N11, &QAction::triggered, this, &TFormMain::N11Click);
    connect(N12, &QAction::triggered, this, &TFormMain::N12Click);
    connect(N4, &QAction::triggered, this, &TFormMain::N4Click);
    connect(N13, &QAction::triggered, this, &TFormMain::N13Click);
    connect(NLove, &QAction::triggered, this, &TFormMain::NLoveClick);
}

QToolButton* TFormMain::AddButton(const char* name, const QString& caption, int image, bool handCursor)
{
    // `image` must be from 0 to 7: ImageList1 holds eight icons and [] does not check the index.
    QToolButton* button = ToolButton(ToolBar1, name, caption, ImageList1[static_cast<std::size_t>(image)],
                                     Qt::ToolButtonTextUnderIcon, handCursor);
    // Buttons without the hand cursor are all 55 pixels wide; the others keep the width their
    // caption asks for.
    if (!handCursor)
        button->setFixedWidth(55);
    button->setMinimumHeight(52);
    ToolBar1->addWidget(button);
    ToolBar1->addSeparator();
    return button;
}

void TFormMain::createToolBar()
{
    // Loads main-toolbar-0.png to main-toolbar-7.png. This comes before the first AddButton, which
    // takes its icon from the list.
    for (int i = 0; i < 8; ++i)
        ImageList1.emplace_back(QStringLiteral(":/pictures/main-toolbar-%1.png").arg(i));
    ToolBar1 = Named(addToolBar(QString()), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    // Without this the bar might not paint the Window colour set next.
    ToolBar1->setAutoFillBackground(true);
    SetColor(ToolBar1, QPalette::Window, QColor(255, 255, 225));  // the colour of tooltips
    ToolBar1->addSeparator();
    BtnBookkeep = AddButton("BtnBookkeep", QStringLiteral("  记  账  "), 0, false);
    btnAccount = AddButton("btnAccount", QStringLiteral("账户信息"), 1, false);
    btnIntype = AddButton("btnIntype", QStringLiteral("收入类别"), 2, true);
    btnOuttype = AddButton("btnOuttype", QStringLiteral("支出类别"), 3, false);
    btn1 = AddButton("btn1", QStringLiteral(" 计 算 器 "), 4, false);
    ToolButton1 = AddButton("ToolButton1", QStringLiteral("  便  签  "), 5, false);
    btnLove = AddButton("btnLove", QStringLiteral(" 捐  赠 "), 6, false);
    ToolButtonTC = AddButton("ToolButtonTC", QStringLiteral("  退  出  "), 7, true);
    connect(BtnBookkeep, &QToolButton::clicked, this, &TFormMain::NBookkeepClick);
    connect(btnAccount, &QToolButton::clicked, this, &TFormMain::NAccountClick);
    connect(btnIntype, &QToolButton::clicked, this, &TFormMain::NIntypeClick);
    connect(btnOuttype, &QToolButton::clicked, this, &TFormMain::NOuttypeClick);
    connect(btn1, &QToolButton::clicked, this, &TFormMain::btn1Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TFormMain::ToolButton1Click);
    connect(btnLove, &QToolButton::clicked, this, &TFormMain::NLoveClick);
    connect(ToolButtonTC, &QToolButton::clicked, this, &TFormMain::ToolButtonTCClick);
}

QWidget* TFormMain::ActiveMDIChild() const
{
    // Called without an order, subWindowList returns the windows in the order of their creation,
    // so this gives the oldest one's form, or null when there is none.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    return windows.isEmpty() ? nullptr : windows.first()->widget();
}

void TFormMain::DestroyActiveMDIChild()
{
    // Deletes all the sub-windows, not just one. subWindowList returns a list of its own, so the
    // loop is not disturbed when a deleted window leaves the area.
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        delete window;
}

void TFormMain::ShowNewChild(TFormBaseMDIChild* form)
{
    QMdiSubWindow* frame = MdiArea->addSubWindow(form);
    // The frame becomes the form's parent, so closing the frame deletes both.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(form->windowTitle());
    // Centred in the area, with room to work.
    const QSize area = MdiArea->viewport()->size();
    // Nine tenths of the area, but at least 640 by 420. An area of 1000 by 600 gives 900 by 540 at
    // (50, 30). One of 500 by 300 gives 640 by 420, where centring would yield (-70, -60); the
    // lower limit of 0 keeps the title bar in view.
    frame->resize(std::max(area.width() * 9 / 10, 640), std::max(area.height() * 9 / 10, 420));
    frame->move(std::max(0, (area.width() - frame->width()) / 2), std::max(0, (area.height() - frame->height()) / 2));
    frame->show();
    MdiArea->setActiveSubWindow(frame);
    frame->raise();
}

void TFormMain::NAccountClick()
{
    ShowMDIChild<TFormAccount>();
}

void TFormMain::NIntypeClick()
{
    ShowFormInType();
}

void TFormMain::NOuttypeClick()
{
    ShowFormOutType();
}

void TFormMain::NBookkeepClick()
{
    ShowMDIChild<TFormBookkeep>();
}

void TFormMain::NUpOperPassClick()
{
    ShowFormUpOperPass();
}

void TFormMain::N10Click()
{
    ShowMDIChild<TFormOper>();
}

void TFormMain::N11Click()
{
    if (!dlgSave1.Execute())
        return;
    // The extension is added here to the name the dialog returns: "copy" becomes "copy.bat".
    BackupDatabase(dlgSave1.FileName + QStringLiteral(".bat"));
}

void TFormMain::N12Click()
{
    if (!AskConfirm(QStringLiteral("你确定要恢复数据吗？你做的操作可能会覆盖最新的数据！")))
        return;
    // The child windows go before the data is replaced, so none is left holding rows of the old
    // database. They are gone even if the file choice that follows is cancelled.
    DestroyActiveMDIChild();
    if (!dlgOpen1.Execute())
        return;
    RestoreDatabase(dlgOpen1.FileName, SafetyCopyIn(AppPath));
    // Reached when RestoreDatabase returns, so a restore that throws leaves no such entry in the
    // log.
    WriteLog(QStringLiteral("数据恢复！"));
}

void TFormMain::N4Click()
{
    if (!AskConfirm(QStringLiteral("你确定要数据初始化吗？你做的操作将无法还原！")))
        return;
    DestroyActiveMDIChild();
    // The copy is made before anything is deleted; if it throws, the deletes are not reached.
    BackupDatabase(SafetyCopyIn(AppPath));
    TStatementBatch batch = {
        TStatement("delete from Account "), TStatement("delete from BookMark"), TStatement("delete from Intype"),
        TStatement("delete from OutType"),  TStatement("delete from BookKeep"), TStatement("delete from Oper"),
    };
    // These statements must follow "delete from Oper", which would otherwise remove the operators
    // they put in.
    for (TStatement& statement : DefaultOperatorStatements())
        batch.push_back(std::move(statement));
    // The deletes and the default operators go to ExecSQL as one text, in the order of the batch.
    ExecSQL(BatchTextForm(batch));
    WriteLog(QStringLiteral("数据初始化！"));
    ShowInfo(QStringLiteral("初始成功！"));
}

void TFormMain::N13Click()
{
    ShowFormAbout();
}

void TFormMain::NLoveClick()
{
    ShowFormLove();
}

void TFormMain::ToolButton1Click()
{
    ShowFormBookmark();
}

void TFormMain::ToolButtonTCClick()
{
    // By Qt's default, closing the last window ends the message loop, and RunLedgora then returns
    // 0.
    close();
}

void TFormMain::btn1Click()
{
    // The names are tried in this order and the search stops at the first one found: with kcalc
    // and xcalc installed, kcalc starts. When none is found, nothing happens.
    for (const char* program : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty()) {
            Ui().StartDetached(path, {});
            return;
        }
    }
}
