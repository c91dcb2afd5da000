/*
 * Drives the account list and its add and modify dialogs with simulated keys and clicks, then
 * checks the window, the recorded messages and the stored rows. A modal dialog runs inside the
 * call that opens it, so a test first sets up a TOnDialog with the steps to take and then makes
 * that call. AccountObj, DbAccess and the Ui record of messages and prepared answers are shared
 * with the forms, so a test can prepare accounts and read results without a window. Refusals and
 * changes that differ in their data alone are tables of structs run by parameterized fixtures.
 */
#include "Account.h"
#include "AddAccount.h"
#include "FormsSupport.h"
#include "ModAccount.h"
#include "FormsFixture.h"
#include "NamePairs.h"
#include "StatusBar.h"
#include "VornFloatIntEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs `act` on the next modal dialog, which must be a `TDialog`, and
// cancels it afterwards when it is still open.
template <typename TDialog>
class TOnDialog : public TOnNextModal {
public:
    explicit TOnDialog(std::function<void(TDialog&)> act)
        : TOnNextModal([act = std::move(act)](QWidget* modal) {
              // A dialog of another class gives null here: the test fails without running `act`,
              // and the close below still ends the dialog, so the call that opened it returns.
              if (auto* dialog = qobject_cast<TDialog*>(modal))
                  act(*dialog);
              else
                  ADD_FAILURE() << "another dialog came up: " << modal->windowTitle().toStdString();
              // After an accepted OK the dialog is hidden already and keeps its result. One still
              // open, after a refused OK or an ASSERT that left `act` early, is closed, which
              // makes a QDialog return Rejected.
              if (modal->isVisible())
                  modal->close();
          })
    {
    }
};

// Types `text` into `widget` key by key, Chinese characters too.
void Type(QWidget* widget, const QString& text)
{
    // keyClick() maps a plain character to a key code, which Chinese characters do not have, so
    // those go out as a key event that carries the character as its text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the text of a box as a user would: select it all, then type.
template <typename TEdit>
void Retype(TEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text would send no key and leave the old text selected but in place;
    // Backspace deletes the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        Type(edit, text);
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

class AccountFormsTest : public FormsTest {
protected:
    void AddAccountWithRemark(const QString& name, const char* opening, const QString& remark)
    {
        AccountObj->AccountName = name;
        AccountObj->Remark = remark;
        AccountObj->Fare = Amount(opening);
        AccountObj->Add();
    }

    QString RemarkOf(const QString& name)
    {
        AccountObj->Load(name);
        return AccountObj->Remark;
    }

    // The count and the three sums of the status bar.
    static QStringList Totals(const TFormAccount& form)
    {
        // The panels alternate between caption and value, so the values have the odd numbers: 1
        // count, 3 balance, 5 income, 7 expenses.
        return {form.stat1->PanelText(1), form.stat1->PanelText(3), form.stat1->PanelText(5),
                form.stat1->PanelText(7)};
    }

    // Reads the record the list's query stands on, so the result changes with RecNo(). Column 0 is
    // the account name and column 4 the remark.
    static QString ListCell(int column) { return DbAccess->GridQuery->Fields(column).AsString(); }

};

TEST_F(AccountFormsTest, AnEmptyLedgerShowsZerosAndModifyAndDeleteDoNothing)
{
    TFormAccount form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("账户信息"));
    QStringList panels;
    for (int i = 0; i < form.stat1->PanelCount(); ++i)
        panels << form.stat1->PanelText(i);
    EXPECT_EQ(panels, (QStringList{"记录数量：", "0", "账户总金额：", "0", "总收入：", "0", "总支出：", "0"}));
    EXPECT_EQ(DbAccess->GridQuery->RecordCount(), 0);

    bool dialogShown = false;
    const TOnNextModal guard([&](QWidget* modal) {
        dialogShown = true;
        modal->close();
    });
    Click(form.TButMod);
    Click(form.TButDel);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(AccountFormsTest, OpeningSumsEveryAccountAndEndsOnTheLastOne)
{
    AddAccount(QStringLiteral("现金"), "100");
    AddAccount(QStringLiteral("银行卡"), "2000.5");
    AddAccount(QStringLiteral("信用卡"), "-300");
    AddEntry(0, QStringLiteral("现金"), "50.25");
    AddEntry(1, QStringLiteral("银行卡"), "0.5");
    AddEntry(1, QStringLiteral("银行卡"), "1000");

    TFormAccount form;
    form.show();
    // Income adds and an expense subtracts: 现金 100 + 50.25 = 150.25, 银行卡 2000.5 - 0.5 - 1000 =
    // 1000, 信用卡 -300, together 850.25.
    EXPECT_EQ(Totals(form), (QStringList{"3", "850.25", "50.25", "1000.5"}));
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 3);
    EXPECT_EQ(ListCell(0), QStringLiteral("信用卡"));
}

TEST_F(AccountFormsTest, KeepOpenModeAddsUntilTheBoxIsClearedAndOnlyThenReturnsOk)
{
    struct TTyped {
        QString Name;
        QString Amount;
        QString Remark;
        bool KeepOpen;
    };
    const std::vector<TTyped> adds = {{"银行卡", "2000.5", "工资卡", true},
                                      {"支付宝", "30", "", true},
                                      {"微信", "7.25", "红包", false}};
    const TOnDialog<TFormAddAccount> dialog([&](TFormAddAccount& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("增加账户信息"));
        EXPECT_EQ(form.focusWidget(), form.edtID);
        EXPECT_EQ(form.edtFare->text(), QStringLiteral("0"));
        EXPECT_FALSE(form.chk1->isChecked());
        for (const TTyped& add : adds) {
            // Clicks only on a change, since a click toggles: the box goes on for the first add,
            // stays on for the second and is cleared for the third.
            if (form.chk1->isChecked() != add.KeepOpen)
                Click(form.chk1);
            Retype(form.edtID, add.Name);
            Retype(form.edtFare, add.Amount);
            Retype(form.mmoRemrk, add.Remark);
            Click(form.btnOK);
            EXPECT_TRUE(AccountObj->Exists(add.Name)) << add.Name.toStdString();
            if (!add.KeepOpen)
                break;
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtID->text(), QString());
            EXPECT_EQ(form.mmoRemrk->toPlainText(), QString());
            EXPECT_EQ(form.edtFare->text(), QStringLiteral("0"));
            EXPECT_EQ(form.focusWidget(), form.btnOK);
        }
    });
    EXPECT_EQ(ShowFormAddAccount(), QDialog::Accepted);
    EXPECT_TRUE(Ui.Messages.empty());
    for (const TTyped& add : adds) {
        EXPECT_EQ(AccountRow(add.Name), (std::array<QString, 3>{add.Amount, "0", "0"}));
        EXPECT_EQ(RemarkOf(add.Name), add.Remark);
    }
}

TEST_F(AccountFormsTest, CancellingAfterKeepOpenAddsLeavesTheListAsItWas)
{
    AddAccount(QStringLiteral("现金"), "100");
    TFormAccount form;
    form.show();
    const TOnDialog<TFormAddAccount> dialog([](TFormAddAccount& add) {
        Click(add.chk1);
        Retype(add.edtID, QStringLiteral("银行卡"));
        Retype(add.edtFare, QStringLiteral("50"));
        Click(add.btnOK);
        Click(add.btnCancel);
    });
    Click(form.TButADD);
    // The account is stored although the dialog was cancelled. The list is not run again in that
    // case, so it still shows one record and a total of 100, not 150.
    EXPECT_TRUE(AccountObj->Exists(QStringLiteral("银行卡")));
    EXPECT_EQ(DbAccess->GridQuery->RecordCount(), 1);
    EXPECT_EQ(Totals(form), (QStringList{"1", "100", "0", "0"}));
}

TEST_F(AccountFormsTest, ANegativeOpeningBalanceIsTypedWithALeadingMinusAndSummed)
{
    AddAccount(QStringLiteral("现金"), "100");
    TFormAccount form;
    form.show();
    const TOnDialog<TFormAddAccount> dialog([](TFormAddAccount& add) {
        Type(add.edtID, QStringLiteral("信用卡"));
        QTest::keyClick(add.edtID, Qt::Key_Tab);
        // In a lambda ASSERT_EQ leaves the lambda alone; TOnDialog then closes the dialog, and the
        // checks after the click still run.
        ASSERT_EQ(add.focusWidget(), add.edtFare);
        // Its "0" selected, as tabbing in leaves it in an active window, and
        // replaced by the typing.
        Retype(add.edtFare, QStringLiteral("-250.5"));
        EXPECT_EQ(add.edtFare->text(), QStringLiteral("-250.5"));
        Click(add.btnOK);
    });
    Click(form.TButADD);
    EXPECT_EQ(AccountRow(QStringLiteral("信用卡")), (std::array<QString, 3>{"-250.5", "0", "0"}));
    // 100 - 250.5 = -150.5. The add was accepted, so the list has been run again and stands on the
    // new, second record.
    EXPECT_EQ(Totals(form), (QStringList{"2", "-150.5", "0", "0"}));
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 2);
}

// The name check looks for an empty text and does not trim: two blanks are accepted and stored as
// they are, while an empty name is refused in AccountRefusalTest.
TEST_F(AccountFormsTest, ANameOfBlanksIsAName)
{
    const TOnDialog<TFormAddAccount> dialog([](TFormAddAccount& add) {
        Type(add.edtID, QStringLiteral("  "));
        Click(add.btnOK);
    });
    EXPECT_EQ(ShowFormAddAccount(), QDialog::Accepted);
    EXPECT_TRUE(AccountObj->Exists(QStringLiteral("  ")));
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(AccountFormsTest, TheAddDialogRefusesANameThatDiffersOnlyInLetterCase)
{
    for (const TNamePair& pair : NamePairs) {
        SCOPED_TRACE(pair.Trace());
        ExecSQL(QStringLiteral("delete from Account"));
        Ui.Messages.clear();
        AddAccount(pair.First, "100");
        const TOnDialog<TFormAddAccount> dialog([&pair](TFormAddAccount& add) {
            Type(add.edtID, pair.Second);
            Click(add.btnOK);
        });
        // For a pair counted as the same name, OK is refused and the dialog stays open until
        // TOnDialog closes it, hence Rejected with one message. Otherwise both names are stored.
        EXPECT_EQ(ShowFormAddAccount(), pair.Same ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(MessageTexts(), pair.Same ? QStringList{"该账户已经存在！"} : QStringList());
        QStringList names;
        AccountObj->FillNames(names);
        EXPECT_EQ(names, pair.Same ? QStringList{pair.First} : (QStringList{pair.First, pair.Second}));
    }
}

TEST_F(AccountFormsTest, RenamingAnAccountThatIsGoneIsRefusedAndTheDialogStaysOpen)
{
    AddAccount(QStringLiteral("现金"), "100");
    bool stayedOpen = false;
    const TOnDialog<TFormModAccount> dialog([&stayedOpen](TFormModAccount& form) {
        // Another program on the same folder removes the account.
        DbAccess->Connection->Execute(TStatement("delete from Account"));
        Retype(form.edtID, QStringLiteral("钱包"));
        Click(form.btnOK);
        // Noted here because TOnDialog closes the dialog before ShowFormModAccount() returns, when
        // it could no longer be told.
        stayedOpen = form.isVisible();
    });
    EXPECT_EQ(ShowFormModAccount(QStringLiteral("现金")), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(MessageTexts(), QStringList{"该账户已经不存在！"});
    EXPECT_EQ(Count("select * from Account"), 0);
}

// A refused OK: the box, and a dialog still open with what was typed.
struct TRefusal {
    const char* Case;
    bool Modify;
    QString Name;
    // Has to be empty for a modify case: that dialog has no amount box, and the check of the kept
    // text then compares with an empty string.
    QString Amount;  // typed into the add dialog's amount box, then Enter
    QString Message;
    TMsgIcon Icon;
};

// gtest finds this by the argument's type and prints the case name instead of the bytes of the
// struct.
void PrintTo(const TRefusal& refusal, std::ostream* os)
{
    *os << refusal.Case;
}

// WithParamInterface adds GetParam() alone; TestWithParam would bring in a second ::testing::Test
// beside the one from AccountFormsTest.
class AccountRefusalTest : public AccountFormsTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(AccountRefusalTest, NothingIsWrittenAndTheDialogKeepsWhatWasTyped)
{
    const TRefusal& refusal = GetParam();
    AddAccountWithRemark(QStringLiteral("现金"), "100", QStringLiteral("零钱"));
    AddAccount(QStringLiteral("银行卡"), "10");
    const auto refuse = [&](TFormAccountDlg& form) {
        // Null in the modify dialog, which has no amount box. That decides below between Enter in
        // the box and a click on OK, and so where the focus is expected.
        auto* fare = form.findChild<TVornFloatIntEdit*>("edtFare");
        Retype(form.edtID, refusal.Name);
        Retype(form.mmoRemrk, QStringLiteral("新备注"));
        if (fare) {
            Retype(fare, refusal.Amount);
            QTest::keyClick(fare, Qt::Key_Return);
        } else {
            Click(form.btnOK);
        }
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtID->text(), refusal.Name);
        EXPECT_EQ(form.mmoRemrk->toPlainText(), QStringLiteral("新备注"));
        EXPECT_EQ(fare ? fare->text() : QString(), refusal.Amount);
        // The empty name takes the focus; otherwise it stays where OK was pressed.
        QWidget* pressedIn = fare ? static_cast<QWidget*>(fare) : form.btnOK;
        EXPECT_EQ(form.focusWidget(), refusal.Icon == TMsgIcon::Information ? form.edtID : pressedIn);
        Click(form.btnCancel);
    };
    int result = -1;
    if (refusal.Modify) {
        const TOnDialog<TFormModAccount> dialog(refuse);
        result = ShowFormModAccount(QStringLiteral("现金"));
    } else {
        const TOnDialog<TFormAddAccount> dialog(refuse);
        result = ShowFormAddAccount();
    }
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, refusal.Message);
    EXPECT_EQ(Ui.Messages[0].Icon, refusal.Icon);
    EXPECT_EQ(Count("select AccountName from Account"), 2);
    EXPECT_EQ(AccountRow(QStringLiteral("现金")), (std::array<QString, 3>{"100", "0", "0"}));
    EXPECT_EQ(RemarkOf(QStringLiteral("现金")), QStringLiteral("零钱"));
}

// Takes the expected text from StrToCurr() itself, so the cases check that the dialog passes the
// conversion's message on unchanged. It runs while gtest registers the cases, before any fixture
// exists, so it cannot rely on one.
QString ConversionError(const char* text)
{
    return RaisedMessage([text] { StrToCurr(QString::fromLatin1(text)); });
}

// A case has one cause of refusal: the bad amounts go with a free name, the bad names of the add
// dialog with the valid amount 5. A number too large is refused like a malformed one, with the
// conversion's message.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AccountRefusalTest,
    ::testing::Values(
        TRefusal{"AddTakenName", false, "现金", "5", "该账户已经存在！", TMsgIcon::Error},
        TRefusal{"AddEmptyName", false, "", "5", "账户名称不能为空！", TMsgIcon::Information},
        TRefusal{"AddLoneMinus", false, "微信", "-", ConversionError("-"), TMsgIcon::Error},
        TRefusal{"AddLonePoint", false, "微信", ".", ConversionError("."), TMsgIcon::Error},
        TRefusal{"AddNoAmount", false, "微信", "", ConversionError(""), TMsgIcon::Error},
        TRefusal{"AddOutOfRange", false, "微信", "99999999999999999", ConversionError("99999999999999999"),
                 TMsgIcon::Error},
        TRefusal{"ModTakenName", true, "银行卡", "", "该账户已经存在！", TMsgIcon::Error},
        TRefusal{"ModEmptyName", true, "", "", "账户名称不能为空！", TMsgIcon::Information}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Case); });

// A change of name or remark, from the list.
struct TChange {
    const char* Case;
    QString Name;
    QString Remark;
};

void PrintTo(const TChange& change, std::ostream* os)
{
    *os << change.Case;
}

class AccountChangeTest : public AccountFormsTest, public ::testing::WithParamInterface<TChange> {};

TEST_P(AccountChangeTest, TheListIsReRunWithoutTotalsAndTheAccountInUseStaysUndeletable)
{
    const TChange& change = GetParam();
    AddAccountWithRemark(QStringLiteral("现金"), "100", QStringLiteral("零钱"));
    AddAccount(QStringLiteral("银行卡"), "10");
    AddEntry(1, QStringLiteral("现金"), "20");
    TFormAccount form;
    form.show();
    // Opening leaves the list on the last record, and the modify dialog takes the account of the
    // current one, so the list is put on 现金 first.
    DbAccess->GridQuery->SetRecNo(1);
    // Added behind the list's back: the re-run shows it, the totals do not.
    AddAccount(QStringLiteral("支付宝"), "1");

    const TOnDialog<TFormModAccount> dialog([&](TFormModAccount& mod) {
        EXPECT_EQ(mod.windowTitle(), QStringLiteral("修改账户信息"));
        EXPECT_EQ(mod.edtID->text(), QStringLiteral("现金"));
        EXPECT_EQ(mod.mmoRemrk->toPlainText(), QStringLiteral("零钱"));
        EXPECT_EQ(mod.focusWidget(), mod.edtID);
        Retype(mod.edtID, change.Name);
        Retype(mod.mmoRemrk, change.Remark);
        Click(mod.btnOK);
    });
    Click(form.TButMod);
    EXPECT_EQ(DbAccess->GridQuery->RecordCount(), 3);
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 1);
    EXPECT_EQ(ListCell(0), change.Name);
    EXPECT_EQ(ListCell(4), change.Remark);
    // As summed on opening: 100 - 20 + 10 = 90 for two accounts. New totals would read 3 and 91
    // with 支付宝.
    EXPECT_EQ(Totals(form), (QStringList{"2", "90", "0", "20"}));
    EXPECT_EQ(Count(QStringLiteral("select ID from BookKeep where AccountName = '%1'").arg(change.Name)), 1);
    EXPECT_EQ(AccountRow(change.Name), (std::array<QString, 3>{"80", "0", "20"}));

    Ui.Answers = {TMsgResult::Yes};
    Click(form.TButDel);
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("你确定要删除\"%1\"吗?").arg(change.Name),
                                           QStringLiteral("该账户已经使用，不能删除！")}));
    EXPECT_TRUE(AccountObj->Exists(change.Name));
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), 1);
    EXPECT_EQ(Totals(form), (QStringList{"2", "90", "0", "20"}));
}

// The second case keeps the name, so OK must not take the account's own row for a name already in
// use.
INSTANTIATE_TEST_SUITE_P(Changes, AccountChangeTest,
                         ::testing::Values(TChange{"Rename", "钱包", "零钱"},
                                           TChange{"RemarkOnly", "现金", "日常开销"}),
                         [](const ::testing::TestParamInfo<TChange>& info) { return std::string(info.param.Case); });

TEST_F(AccountFormsTest, DeletingAsksWithTheNameQuotedAndNeedsYes)
{
    AddAccount(QStringLiteral("现金"), "100");
    AddAccount(QStringLiteral("银行卡"), "2000.5");
    TFormAccount form;
    // The list opens on its last record, so 银行卡 is what both deletions ask about.
    form.show();

    // No is the default answer.
    Click(form.TButDel);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("你确定要删除\"银行卡\"吗?"));
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Ui.Messages[0].DefaultButton, TMsgResult::No);
    EXPECT_TRUE(AccountObj->Exists(QStringLiteral("银行卡")));

    Ui.Answers = {TMsgResult::Yes};
    form.N3->trigger();
    // mid(1) skips the question of the first, declined attempt, since the messages pile up over
    // the whole test.
    EXPECT_EQ(MessageTexts().mid(1), (QStringList{QStringLiteral("你确定要删除\"银行卡\"吗?"), "删除成功！"}));
    EXPECT_FALSE(AccountObj->Exists(QStringLiteral("银行卡")));
    // Unlike a change of name or remark, a deletion renews the totals: 2 accounts and 2100.5 have
    // become 1 and 100.
    EXPECT_EQ(Totals(form), (QStringList{"1", "100", "0", "0"}));
}

}  // namespace

