#include "TestSupport.h"
#include "AddOper.h"
#include "FormsSupport.h"
#include "Main.h"
#include "ModOper.h"
#include "NamePairs.h"
#include "Oper.h"
#include "FormsFixture.h"
#include "StatusBar.h"
#include "TypingSupport.h"
#include "UpOperPass.h"
#include "VornDBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>


namespace {

// Inside the next modal dialog's own loop, runs each step as an event of its
// own: an exception that a step raises goes to the application's handler
// and the next step still runs. Steps left when the dialog is gone are dropped.
template <typename TForm>
class TModalSteps {
public:
    using TStep = std::function<void(TForm&)>;

    // The steps move into the watcher's callback, which queues them all as soon as the modal
    // window appears; Qt delivers them to the form in that order.
    explicit TModalSteps(std::vector<TStep> steps)
        : FWatch([steps = std::move(steps)](QWidget* modal) {
              auto* form = qobject_cast<TForm*>(modal);
              if (!form) {
                  ADD_FAILURE() << "unexpected modal " << modal->objectName().toStdString();
                  // Without closing it, the unexpected dialog would keep its loop running and the
                  // test would hang.
                  modal->close();
                  return;
              }
              // The form is the context object, so Qt discards the calls still queued when it is
              // destroyed. Each call holds its own copy of the step.
              for (const TStep& step : steps)
                  QMetaObject::invokeMethod(form, [form, step] { step(*form); }, Qt::QueuedConnection);
          })
    {
    }

private:
    // The object must stay in scope until the dialog has opened, so tests declare it before the
    // click or exec.
    TOnNextModal FWatch;
};

// Clearing first means the field ends up with the new text alone, whatever it held before.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->clear();
    TypeText(edit, text);
}

class OperFormsTest : public FormsTest {
protected:
    // Writes through OperObj without any dialog, so a list that is already open does not learn of
    // the new rows. It also leaves OperObj->OperName set to the last name.
    void AddOperators(const QStringList& names)
    {
        for (const QString& name : names) {
            OperObj->OperName = name;
            OperObj->Add();
        }
    }

    // What the table holds now, as opposed to GridNames, which gives what the list showed when it
    // last ran its query.
    static QStringList TableNames()
    {
        QStringList names;
        OperObj->FillNames(names);
        return names;
    }

    // Reads column 0 of the model, so rows scrolled out of view are included.
    static QStringList GridNames(const TFormOper& list)
    {
        QStringList names;
        const QAbstractItemModel* model = list.DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, 0)).toString();
        return names;
    }

    static void ClickRow(TFormOper& list, int row)
    {
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the grid. The list has to be shown first for the rectangle to be of use.
        const QRect cell = list.DBGrid1->visualRect(list.DBGrid1->model()->index(row, 0));
        QTest::mouseClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Every box shown so far, as "caption:text".
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const TMessageRequest& box : Ui.Messages)
            boxes << box.Caption + ':' + box.Text;
        return boxes;
    }

    // With no box shown the index is -1, for which value() returns an empty string instead of
    // failing.
    QString LastBox() const { return Boxes().value(Boxes().size() - 1); }

    // The list window on its own, shown.
    void ShowList(TFormOper& list)
    {
        // A fixed size leaves room for the few rows that the tests click.
        list.resize(520, 320);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
};

TEST_F(OperFormsTest, TheListShowsTheOperatorsInTableOrderWithoutAStatusBar)
{
    AddOperators({"爸爸", "妈妈", "奶奶"});
    TFormMain main;
    main.show();
    main.ShowMDIChild<TFormOper>();
    // The cast gives null if some other window is active, and the assertion after it stops the
    // test before the pointer is used.
    auto* list = qobject_cast<TFormOper*>(main.ActiveMDIChild());
    ASSERT_NE(list, nullptr);
    // The caption is read from the parent, the sub-window that frames the list in the main window.
    EXPECT_EQ(list->parentWidget()->windowTitle(), QStringLiteral("记账人信息"));
    EXPECT_EQ(list->DBGrid1->ColumnCount(), 1);
    EXPECT_EQ(list->DBGrid1->ColumnTitle(0), QStringLiteral("用户名"));
    EXPECT_EQ(GridNames(*list), (QStringList{"爸爸", "妈妈", "奶奶"}));
    EXPECT_TRUE(list->stat1->isHidden());
    EXPECT_TRUE(list->DBGrid1->isVisible());
}

TEST_F(OperFormsTest, OnAnEmptyListModifyAndDeleteDoNothingAndAddWorks)
{
    TFormOper list;
    ShowList(list);
    {
        bool opened = false;
        // Lives in a block of its own, so that it is gone before the Add dialog opens and cannot
        // close that one.
        const TOnNextModal guard([&](QWidget* modal) {
            opened = true;
            modal->close();
        });
        QTest::mouseClick(list.TButMod, Qt::LeftButton);
        QTest::mouseClick(list.TButDel, Qt::LeftButton);
        // Lets queued events run, so a dialog that opens with a delay is noticed too.
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
    }
    EXPECT_TRUE(Ui.Messages.empty());

    const TModalSteps<TFormAddOper> steps({[](TFormAddOper& form) {
        TypeText(form.edtOperName, "爸爸");
        form.btnOK->click();
    }});
    QTest::mouseClick(list.TButADD, Qt::LeftButton);
    // The new name is in the grid without any action of the test: a successful Add re-runs the
    // list.
    EXPECT_EQ(GridNames(list), QStringList{"爸爸"});
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(OperFormsTest, AddRefusesAnEmptyAndATakenNameAndStaysOpenWithWhatWasTyped)
{
    AddOperators({"爸爸"});
    TFormOper list;
    ShowList(list);
    const TModalSteps<TFormAddOper> steps({
        [this](TFormAddOper& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("增加信息"));
            EXPECT_EQ(form.focusWidget(), form.edtOperName);
            EXPECT_TRUE(form.Label2->wordWrap());
            // Refusing an empty name raises nothing, so the checks can follow in the same step.
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            EXPECT_EQ(Boxes(), QStringList{"提示:用户名不能为空！"});
            EXPECT_EQ(form.focusWidget(), form.edtOperName);
            EXPECT_TRUE(form.isVisible());
            TypeText(form.edtOperName, "爸爸");
            // Last line of its step, because a taken name may be reported through an exception,
            // which would skip whatever followed. The box is therefore checked in the next step.
            form.btnOK->click();
        },
        [this](TFormAddOper& form) {
            EXPECT_EQ(LastBox(), QStringLiteral("错误:该用户名已经存在！"));
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtOperName->text(), QStringLiteral("爸爸"));
            // Blanks are a name.
            Retype(form.edtOperName, "  ");
            form.btnOK->click();
        },
    });
    QTest::mouseClick(list.TButADD, Qt::LeftButton);
    EXPECT_EQ(GridNames(list), (QStringList{"爸爸", "  "}));
    // One box for the empty name and one for the taken name; the successful Add shows none.
    EXPECT_EQ(Ui.Messages.size(), 2u);
}

TEST_F(OperFormsTest, CancellingAddOrRenameLeavesTheListAsItWas)
{
    AddOperators({"爸爸"});
    // Each round adds a different name, because the first one is still in the table when the
    // second round starts.
    const std::vector<std::pair<QString, QToolButton* TFormBaseMDIDlg::*>> cases = {
        {"甲", &TFormBaseMDIDlg::TButADD},
        {"乙", &TFormBaseMDIDlg::TButMod},
    };
    for (const auto& [addedMeanwhile, button] : cases) {
        SCOPED_TRACE(addedMeanwhile.toStdString());
        TFormOper list;
        ShowList(list);
        // Taken anew in each round: the second list already starts with the name that was added
        // during the first.
        const QStringList shown = GridNames(list);
        // Add and rename dialogs both pass the cast to TFormOperName, so one set of steps serves
        // both buttons.
        const TModalSteps<TFormOperName> steps({[&](TFormOperName& form) {
            Retype(form.edtOperName, "新人");
            // Added behind the list's back: a list that is re-run would show it.
            AddOperators({addedMeanwhile});
            form.btnCancel->click();
        }});
        QTest::mouseClick(list.*button, Qt::LeftButton);
        // The name added meanwhile must be missing here, while the table check after the loop
        // finds it.
        EXPECT_EQ(GridNames(list), shown);
    }
    EXPECT_EQ(TableNames(), (QStringList{"爸爸", "甲", "乙"}));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(OperFormsTest, RenameRefusesAnEmptyNameAndAnotherOperatorsAndAcceptsItsOwn)
{
    AddOperators({"爸爸", "妈妈"});
    TFormOper list;
    ShowList(list);
    // Selects the second row; the dialog has to open with that name, not with the first.
    ClickRow(list, 1);
    const TModalSteps<TFormModOper> steps({
        [this](TFormModOper& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("修改信息"));
            EXPECT_EQ(form.edtOperName->text(), QStringLiteral("妈妈"));
            form.btnOK->setFocus();
            QTest::keyClick(form.btnOK, Qt::Key_Tab);
            // Two Tabs lead from OK past one more control and back to the name box.
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(form.focusWidget(), form.edtOperName);
            form.edtOperName->clear();
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            EXPECT_EQ(Boxes(), QStringList{"提示:用户名不能为空！"});
            EXPECT_EQ(form.focusWidget(), form.edtOperName);
            TypeText(form.edtOperName, "爸爸");
            form.btnOK->click();
        },
        [this](TFormModOper& form) {
            EXPECT_EQ(LastBox(), QStringLiteral("错误:该用户名已经存在！"));
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtOperName->text(), QStringLiteral("爸爸"));
            // The operator's own unchanged name must not count as taken, so this OK closes the
            // dialog without a third box.
            Retype(form.edtOperName, "妈妈");
            form.btnOK->click();
        },
    });
    QTest::mouseClick(list.TButMod, Qt::LeftButton);
    EXPECT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(GridNames(list), (QStringList{"爸爸", "妈妈"}));
}

TEST_F(OperFormsTest, RenamingAnOperatorThatIsGoneIsRefusedAndTheDialogStaysOpen)
{
    AddOperators({"爸爸", "妈妈"});
    TFormOper list;
    ShowList(list);
    ClickRow(list, 1);
    const TModalSteps<TFormModOper> steps({
        [](TFormModOper& form) {
            // Another program on the same folder removes the operator.
            DbAccess->Connection->Execute(TStatement("delete from Oper where OperName = '妈妈'"));
            Retype(form.edtOperName, "阿姨");
            form.btnOK->click();
        },
        [this](TFormModOper& form) {
            EXPECT_EQ(Boxes(), QStringList{"错误:该用户已经不存在！"});
            EXPECT_TRUE(form.isVisible());
            form.btnCancel->click();
        },
    });
    QTest::mouseClick(list.TButMod, Qt::LeftButton);
    EXPECT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(TableNames(), QStringList{"爸爸"});
}

TEST_F(OperFormsTest, TheRenamedLoggedInOperatorChangesThePasswordAndLogsInUnderTheNewName)
{
    AddOperators({"爸爸", "妈妈"});
    ASSERT_TRUE(OperObj->CheckLogin("爸爸", ""));
    AddAccount("现金", "0");
    AddEntry(2, "现金", "12.5");
    // Has no where clause: it puts the name on the single entry, so the rename has something to
    // carry over.
    ExecSQL(TStatementBatch{TStatement("update BookKeep set OperName = ?", {QStringLiteral("爸爸")})});
    TFormOper list;
    ShowList(list);
    {
        // This watcher ends with its block, before the steps for the password dialog are set up.
        const TModalSteps<TFormModOper> steps({[](TFormModOper& form) {
            Retype(form.edtOperName, "老爸");
            QTest::keyClick(form.edtOperName, Qt::Key_Return);
        }});
        // No row was clicked, so Modify applies to the first one, which is the logged-in operator.
        QTest::mouseClick(list.TButMod, Qt::LeftButton);
    }
    EXPECT_EQ(GridNames(list), (QStringList{"老爸", "妈妈"}));
    // The entry must follow the rename; under the old name it would belong to nobody in the table.
    EXPECT_EQ(Count("select * from BookKeep where OperName = '老爸'"), 1);

    const TModalSteps<TFormUpOperPass> steps({[](TFormUpOperPass& form) {
        // The dialog takes its name from the logged-in operator, which therefore has to be updated
        // by the rename as well. The old password box stays empty, as there is no password yet.
        EXPECT_EQ(form.edtOperName->text(), QStringLiteral("老爸"));
        TypeText(form.edtNewPass, "s3cret");
        TypeText(form.edtPass, "s3cret");
        form.btnOK->click();
    }});
    ShowFormUpOperPass();
    EXPECT_EQ(Boxes(), QStringList{"提示:修改密码成功！"});
    // The empty password has to fail now, and the other operator must still get in with it: the
    // change may touch one row only.
    EXPECT_FALSE(OperObj->CheckLogin("老爸", ""));
    EXPECT_TRUE(OperObj->CheckLogin("妈妈", ""));
    EXPECT_TRUE(OperObj->CheckLogin("老爸", "s3cret"));
}

TEST_F(OperFormsTest, TheAddDialogRefusesANameThatDiffersOnlyInLetterCase)
{
    for (const TNamePair& pair : NamePairs) {
        SCOPED_TRACE(pair.Trace());
        ExecSQL(QStringLiteral("delete from Oper"));
        Ui.Messages.clear();
        AddOperators({pair.First});
        const TModalSteps<TFormAddOper> steps({
            [&pair](TFormAddOper& form) {
                TypeText(form.edtOperName, pair.Second);
                form.btnOK->click();
            },
            [](TFormAddOper& form) {
                if (form.isVisible())
                    form.btnCancel->click();
            },
        });
        EXPECT_EQ(ShowFormAddOper(), pair.Same ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(Boxes(), pair.Same ? QStringList{"错误:该用户名已经存在！"} : QStringList());
        EXPECT_EQ(TableNames(), pair.Same ? QStringList{pair.First} : (QStringList{pair.First, pair.Second}));
    }
}

TEST_F(OperFormsTest, ThePasswordDialogOfADeletedOperatorReportsNoSuccess)
{
    AddOperators({"爸爸", "妈妈"});
    ASSERT_TRUE(OperObj->CheckLogin("爸爸", ""));
    OperObj->Delete("爸爸");
    TFormUpOperPass form;
    const TModalSteps<TFormUpOperPass> steps({
        [](TFormUpOperPass& form) {
            EXPECT_EQ(form.edtOperName->text(), QStringLiteral("爸爸"));
            TypeText(form.edtNewPass, "new");
            TypeText(form.edtPass, "new");
            form.btnOK->click();
        },
        [this](TFormUpOperPass& form) {
            EXPECT_EQ(Boxes(), QStringList{"错误:该用户已经不存在，不能修改密码！"});
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtPass->text(), QStringLiteral("new"));
            form.btnCancel->click();
        },
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(Ui.Messages.size(), 1u);
    // Nothing changed: the remembered password is still none.
    EXPECT_TRUE(MatchPassword("", OperObj->CurOperPass));
    EXPECT_EQ(TableNames(), QStringList{"妈妈"});
    EXPECT_TRUE(OperObj->CheckLogin("妈妈", ""));
}

TEST_F(OperFormsTest, DeleteAsksWithTheNameInQuotesAndDeletesOnYesOnly)
{
    AddOperators({"爸爸", "妈妈"});
    ASSERT_TRUE(OperObj->CheckLogin("爸爸", ""));
    TFormOper list;
    ShowList(list);
    // Answers are set before the click, because the question is asked and answered while the click
    // is handled.
    Ui.Answers = {TMsgResult::No};
    QTest::mouseClick(list.TButDel, Qt::LeftButton);
    EXPECT_EQ(Boxes(), QStringList{"确认:你确定要删除\"爸爸\"吗?"});
    EXPECT_EQ(Ui.Messages[0].Buttons, TMsgButtons::YesNo);
    // No is the default button, so pressing Enter by reflex deletes nothing.
    EXPECT_EQ(Ui.Messages[0].DefaultButton, TMsgResult::No);
    EXPECT_EQ(GridNames(list), (QStringList{"爸爸", "妈妈"}));

    // The logged-in operator goes when no entry names it.
    Ui.Answers = {TMsgResult::Yes};
    QTest::mouseClick(list.TButDel, Qt::LeftButton);
    EXPECT_EQ(LastBox(), QStringLiteral("提示:删除成功！"));
    EXPECT_EQ(GridNames(list), QStringList{"妈妈"});
    EXPECT_EQ(TableNames(), QStringList{"妈妈"});
}

TEST_F(OperFormsTest, DeletingAnOperatorThatEntriesNameIsRefused)
{
    AddOperators({"爸爸", "妈妈"});
    AddAccount("现金", "0");
    AddEntry(2, "现金", "3");
    // Puts the second operator's name on the entry, which is what has to block the deletion.
    ExecSQL(TStatementBatch{TStatement("update BookKeep set OperName = ?", {QStringLiteral("妈妈")})});
    TFormOper list;
    ShowList(list);
    ClickRow(list, 1);
    // A row added meanwhile shows whether the list is re-run.
    AddOperators({"奶奶"});
    Ui.Answers = {TMsgResult::Yes};
    QTest::mouseClick(list.TButDel, Qt::LeftButton);
    EXPECT_EQ(Boxes(), (QStringList{"确认:你确定要删除\"妈妈\"吗?", "错误:该用户已经使用，不能删除！"}));
    EXPECT_EQ(GridNames(list), (QStringList{"爸爸", "妈妈"}));
    // The grid kept two names and the table has three: the refusal deleted nothing and did not
    // re-run the list.
    EXPECT_EQ(TableNames(), (QStringList{"爸爸", "妈妈", "奶奶"}));
}

TEST_F(OperFormsTest, ThePasswordDialogRefusesAWrongOldPasswordAndTwoDifferentNewOnes)
{
    AddOperators({"爸爸"});
    ASSERT_TRUE(OperObj->CheckLogin("爸爸", ""));
    // Works on the operator logged in by the line above, so the order matters.
    OperObj->ChangePassword("old");
    TFormUpOperPass form;
    // Wrong input is answered with a box and no exception, so all three attempts fit into a single
    // step.
    const TModalSteps<TFormUpOperPass> steps({[this](TFormUpOperPass& form) {
        EXPECT_EQ(form.edtOperName->text(), QStringLiteral("爸爸"));
        EXPECT_FALSE(form.edtOperName->isEnabled());
        // Tab goes from the bottom bar to the boxes, top to bottom.
        form.btnOK->setFocus();
        QStringList order;
        // Five Tabs make a full round back to OK; the disabled name box is passed over.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            order << form.focusWidget()->objectName();
        }
        EXPECT_EQ(order, (QStringList{"btnCancel", "edtOldPass", "edtNewPass", "edtPass", "btnOK"}));

        TypeText(form.edtOldPass, "bad");
        TypeText(form.edtNewPass, "new");
        TypeText(form.edtPass, "new");
        // Each of the three texts has three characters, so three asterisks are expected whatever
        // was typed.
        for (QLineEdit* edit : {form.edtOldPass, form.edtNewPass, form.edtPass})
            EXPECT_EQ(edit->displayText(), QStringLiteral("***"));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_EQ(Boxes(), QStringList{"提示:旧密码输入错误，请重新输入！"});
        EXPECT_EQ(form.focusWidget(), form.edtOldPass);

        Retype(form.edtOldPass, "old");
        // Differs from the new password in its first letter's case alone, which must be enough to
        // refuse it.
        Retype(form.edtPass, "New");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_EQ(LastBox(), QStringLiteral("提示:两次输入密码不同，请重新输入！"));
        EXPECT_EQ(form.focusWidget(), form.edtNewPass);
        EXPECT_TRUE(form.isVisible());
        // A refusal keeps what was typed, so only the repeated password has to be entered again
        // below.
        EXPECT_EQ(form.edtNewPass->text(), QStringLiteral("new"));

        Retype(form.edtPass, "new");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_EQ(LastBox(), QStringLiteral("提示:修改密码成功！"));
    }});
    // Even after a successful change exec returns Rejected, so the result does not tell callers
    // whether the password changed.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(Ui.Messages.size(), 3u);
    // The copy remembered in OperObj has to match as well as the table, which the login below
    // checks.
    EXPECT_TRUE(MatchPassword("new", OperObj->CurOperPass));
    EXPECT_TRUE(OperObj->CheckLogin("爸爸", "new"));
}

TEST_F(OperFormsTest, AnOperatorWithoutAPasswordSetsOneAndEmptyNewBoxesRemoveIt)
{
    AddOperators({"妈妈"});
    ASSERT_TRUE(OperObj->CheckLogin("妈妈", ""));
    // The old password is checked against the one remembered at login.
    ExecSQL(TStatementBatch{TStatement("update Oper set OperPass = 'elsewhere'")});
    struct TChange {
        QString Old;
        QString New;
    };
    // The second round gives abc as the old password, so it passes only if the first round updated
    // the remembered one.
    for (const TChange& change : {TChange{"", "abc"}, TChange{"abc", ""}}) {
        const TModalSteps<TFormUpOperPass> steps({[&change](TFormUpOperPass& form) {
            TypeText(form.edtOldPass, change.Old);
            TypeText(form.edtNewPass, change.New);
            TypeText(form.edtPass, change.New);
            form.btnOK->click();
        }});
        ShowFormUpOperPass();
        EXPECT_EQ(LastBox(), QStringLiteral("提示:修改密码成功！"));
    }
    EXPECT_EQ(Ui.Messages.size(), 2u);
    // Both rounds done, an empty password logs in again, which shows that empty new boxes removed
    // abc.
    EXPECT_TRUE(OperObj->CheckLogin("妈妈", ""));
}

}  // namespace
