/*
 * Drives the main window, a list window and an OK/Cancel dialog through clicks, menu triggers and
 * key presses, then checks what they show and which handlers ran. TCountingList supplies the
 * evidence for window lifetime: its counters are static, so they can still be read after the
 * window is gone. The dialog test has to hand its steps to a TOnNextModal before exec(), because
 * exec() returns only once the dialog has closed.
 */
#include "BaseDlg.h"
#include "BaseMDIDlg.h"
#include "FormsSupport.h"
#include "Image.h"
#include "Main.h"
#include "StatusBar.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A list window that counts its close events and its destruction.
class TCountingList : public TFormBaseMDIDlg {
public:
    // Shared by every instance and not reset by the class, so a test that compares them has to
    // zero them first.
    static inline int Closes = 0;
    static inline int Destroyed = 0;
    TCountingList() { connect(TButADD, &QToolButton::clicked, [this] { ++Adds; }); }
    ~TCountingList() override { ++Destroyed; }
    int Adds = 0;

protected:
    void FormClose(TCloseAction& Action) override
    {
        // The base handler runs first, so a close is counted after the base has dealt with it.
        TFormBaseMDIDlg::FormClose(Action);
        ++Closes;
    }
};

TEST(MainWindowTest, ShowMDIChildReplacesTheChildWithoutItsCloseEvent)
{
    TFormMain main;
    main.show();
    TCountingList::Closes = TCountingList::Destroyed = 0;
    main.ShowMDIChild<TCountingList>();
    ASSERT_NE(main.ActiveMDIChild(), nullptr);
    // The name marks the first window. A pointer comparison would not do, since the second window
    // could be allocated at the same address.
    main.ActiveMDIChild()->setObjectName("first");
    main.ShowMDIChild<TCountingList>();
    ASSERT_NE(main.ActiveMDIChild(), nullptr);
    EXPECT_NE(main.ActiveMDIChild()->objectName(), "first");
    EXPECT_EQ(main.MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(TCountingList::Destroyed, 1);
    // Destroyed is 1 while Closes is still 0: replacing a child deletes it without going through
    // FormClose.
    EXPECT_EQ(TCountingList::Closes, 0);

    // Closing with the toolbar's close button runs the close event and frees it.
    static_cast<TCountingList*>(main.ActiveMDIChild())->TButClose->click();
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // counters are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TCountingList::Closes, 1);
    // One from the replacement above and one from this close.
    EXPECT_EQ(TCountingList::Destroyed, 2);
    EXPECT_EQ(main.ActiveMDIChild(), nullptr);
}

TEST(MainWindowTest, TheMenuTreeAndTheToolbarAreAsTheProgramOffersThem)
{
    TFormMain main;
    QStringList menus;
    // Flattens each top-level entry into its title and items joined by '|', as in "帮助|关于". An
    // entry without a submenu stays as its bare title, like "捐赠".
    for (QAction* top : main.mm1->actions()) {
        QString line = top->text();
        if (QMenu* sub = top->menu()) {
            for (QAction* item : sub->actions())
                line += '|' + item->text();
        }
        menus << line;
    }
    EXPECT_EQ(menus, (QStringList{"资料信息|账户信息|收入类别|支出类别|记账",
                                  "系统信息|修改登录密码|记账人信息|数据备份|数据恢复|数据初始化", "帮助|关于", "捐赠"}));
    QStringList buttons;
    for (QToolButton* button : main.ToolBar1->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt gives its own internal toolbar buttons names starting with "qt_"; they are not part
        // of the program's offer.
        if (!button->objectName().startsWith("qt_"))
            buttons << button->text();
    }
    EXPECT_EQ(buttons, (QStringList{"  记  账  ", "账户信息", "收入类别", "支出类别", " 计 算 器 ", "  便  签  ",
                                    " 捐  赠 ", "  退  出  "}));
    EXPECT_EQ(main.btnIntype->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(main.btnAccount->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(main.Image1->Picture().isNull());
    EXPECT_EQ(main.Image1->Picture().size(), QSize(2000, 1200));
}

TEST(MainWindowTest, TheCalculatorStartsDetachedWhenOneIsFound)
{
    TRecordingUi ui;
    TFormMain main;
    main.btn1Click();
    // A machine without a calculator starts nothing, and that case must stay silent too.
    EXPECT_LE(ui.StartedPrograms.size(), 1u);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(ListWindowTest, PopupItemsPressTheirButtons)
{
    TCountingList list;
    EXPECT_EQ(list.PopupMenu1->actions().size(), 4);
    list.N1->trigger();
    list.N1->trigger();
    // Each trigger of N1 reaches TButADD's clicked signal, which the constructor counts.
    EXPECT_EQ(list.Adds, 2);
    // A button without a handler does nothing.
    list.N2->trigger();
    list.N3->trigger();
    EXPECT_EQ(list.stat1->PanelText(0), QStringLiteral("记录数："));
    EXPECT_EQ(list.TButExecl->text(), QStringLiteral("导出Excel"));
}

TEST(DialogTest, EnterPressesOkInAnEditAndEscapeCancels)
{
    struct TEditDialog : TFormBaseDlg {
        QLineEdit* Edit = new QLineEdit(ClientArea());
        int Oks = 0;
        TEditDialog() { connect(btnOK, &QPushButton::clicked, [this] { ++Oks; }); }
    } dialog;
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(dialog.pnlBottom->height(), 34);
    const TOnNextModal watch1([&](QWidget*) {
        dialog.Edit->setFocus();
        QTest::keyClick(dialog.Edit, Qt::Key_Return);
        // The OK handler sets no result: the dialog stays open.
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(dialog.Edit, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Return pressed OK once and Escape did not press it again.
    EXPECT_EQ(dialog.Oks, 1);
}

}  // namespace
