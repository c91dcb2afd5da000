/*
 * Checks the operators: unique names, login, password change, rename and deletion. OperObj is
 * shared: Add and Rename take the new name from OperName, while a successful CheckLogin remembers
 * the operator in CurOperName and CurOperPass. ChangePassword works on that remembered operator,
 * so a test has to log in before it changes a password.
 */
#include "RecordsFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using OperTest = RecordsTest;

void AddOper(const QString& name)
{
    OperObj->OperName = name;
    OperObj->Add();
}

// A name of three blanks is accepted, but a second use of a name is refused and adds no row. A new
// operator has a null password.
TEST_F(OperTest, AddRefusesATakenNameAndStoresNoPassword)
{
    AddOper(QStringLiteral("顶梁柱"));
    AddOper("   ");
    OperObj->OperName = QStringLiteral("顶梁柱");
    EXPECT_EQ(RaisedMessage([] { OperObj->Add(); }), QStringLiteral("该用户名已经存在！"));
    EXPECT_EQ(Count("select * from Oper"), 2);
    EXPECT_EQ(Count("select * from Oper where OperPass is null"), 2);
}

TEST_F(OperTest, LoginFitsNoHashedAndPlainPasswords)
{
    AddOper("none");
    AddOper("hashed");
    // These rows are written directly because Add creates neither a plain-text password nor an
    // empty one.
    ExecSQL(TStatementBatch{TStatement("insert into Oper(OperName, OperPass) values ('plain', 'abc123')"),
                            TStatement("insert into Oper(OperName, OperPass) values ('emptied', '')")});
    // The login has to succeed first, as it decides whose password the next line changes.
    ASSERT_TRUE(OperObj->CheckLogin("hashed", ""));
    OperObj->ChangePassword(QStringLiteral("秘密 pass"));

    DbAccess->OpenQuery(TStatement("select OperPass from Oper where OperName = 'hashed'"));
    const QString stored = DbAccess->Query->Fields(0).AsString();
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("秘密")));
    // The remembered password follows the stored hash, not the typed text.
    EXPECT_EQ(OperObj->CurOperPass, stored);

    struct LoginCase {
        const char* Name;
        QString Pass;
        bool Fits;
    };
    // A null and an empty stored password both fit empty input alone. Plain passwords are compared
    // with letter case, names without it, so "NONE" logs in as "none". Typing the stored hash
    // itself does not fit, and an unknown name fails even with an empty password.
    const std::vector<LoginCase> cases = {
        {"none", "", true},          {"none", "x", false},
        {"emptied", "", true},       {"emptied", "x", false},
        {"plain", "abc123", true},   {"plain", "ABC123", false}, {"plain", "", false},
        {"hashed", QStringLiteral("秘密 pass"), true}, {"hashed", QStringLiteral("秘密"), false},
        {"hashed", "", false},       {"hashed", stored, false},
        {"nobody", "", false},       {"NONE", "", true},
    };
    for (const LoginCase& test : cases)
        EXPECT_EQ(OperObj->CheckLogin(test.Name, test.Pass), test.Fits) << test.Name << " / " << test.Pass.toStdString();
}

// The first attempt fails because "a" now has a password, the second because "b" has none. Neither
// may replace the remembered "a".
TEST_F(OperTest, AFailedLoginKeepsTheRememberedOperator)
{
    AddOper("a");
    AddOper("b");
    OperObj->CheckLogin("a", "");
    OperObj->ChangePassword("pw");
    EXPECT_FALSE(OperObj->CheckLogin("a", ""));
    EXPECT_FALSE(OperObj->CheckLogin("b", "pw"));
    EXPECT_EQ(OperObj->CurOperName, "a");
    EXPECT_TRUE(MatchPassword("pw", OperObj->CurOperPass));

    // Back to no password: stored as the empty text.
    OperObj->ChangePassword("");
    EXPECT_EQ(Count("select * from Oper where OperName = 'a' and OperPass = ''"), 1);
    EXPECT_TRUE(OperObj->CheckLogin("a", ""));
}

// Rename takes the old name as its argument and the new one from OperName. A name held by another
// operator is refused, but renaming to the same name passes.
TEST_F(OperTest, RenamingTheLoggedInOperatorFollowsIntoThePasswordChange)
{
    AddOper(QStringLiteral("顶梁柱"));
    AddOper(QStringLiteral("半边天"));
    BookKeepObj->OperName = QStringLiteral("顶梁柱");
    BookKeepObj->Add();
    OperObj->CheckLogin(QStringLiteral("顶梁柱"), "");

    OperObj->OperName = QStringLiteral("半边天");
    EXPECT_EQ(RaisedMessage([] { OperObj->Rename(QStringLiteral("顶梁柱")); }), QStringLiteral("该用户名已经存在！"));
    OperObj->OperName = QStringLiteral("顶梁柱");
    EXPECT_NO_THROW(OperObj->Rename(QStringLiteral("顶梁柱")));

    OperObj->OperName = QStringLiteral("爸爸");
    OperObj->Rename(QStringLiteral("顶梁柱"));
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("爸爸"));
    EXPECT_EQ(Count("select * from BookKeep where OperName = '爸爸'"), 1);
    // This reaches the renamed row only because CurOperName followed the rename; with the old name
    // the update would match no row.
    OperObj->ChangePassword("new");
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("爸爸"), "new"));
    EXPECT_FALSE(OperObj->CheckLogin(QStringLiteral("半边天"), "new"));
}

// The rename touches both the operator and the entries. With writes to BookKeep failing, the
// operator must keep the old name too.
TEST_F(OperTest, ARenameIsOneTransaction)
{
    AddOper("a");
    BookKeepObj->OperName = "a";
    BookKeepObj->Add();
    FailWritesTo("BookKeep");
    OperObj->OperName = "b";
    EXPECT_THROW(OperObj->Rename("a"), EDBException);
    EXPECT_TRUE(OperObj->Exists("a"));
    EXPECT_FALSE(OperObj->Exists("b"));
}

TEST_F(OperTest, DeleteRefusesAnOperatorInUseOnly)
{
    AddOper("used");
    AddOper("free");
    // The entry spells the name in capitals and still counts as a use of "used".
    BookKeepObj->OperName = "USED";
    BookKeepObj->Add();
    EXPECT_EQ(RaisedMessage([] { OperObj->Delete("used"); }), QStringLiteral("该用户已经使用，不能删除！"));
    OperObj->CheckLogin("free", "");
    OperObj->Delete("free");
    EXPECT_FALSE(OperObj->Exists("free"));
    QStringList names;
    OperObj->FillNames(names);
    // Filling the same list twice shows that FillNames clears it first; otherwise the name would
    // appear two times.
    OperObj->FillNames(names);
    EXPECT_EQ(names, QStringList{"used"});
}

TEST_F(OperTest, APasswordNeverReachesTheErrorOrTheLog)
{
    // Sets up AppErrorHandler, which is used below, and has its counterpart at the end of the
    // test.
    UExceptionInitialization();
    AddOper("a");
    OperObj->CheckLogin("a", "");
    FailWritesTo("Oper");
    try {
        OperObj->ChangePassword(QStringLiteral("topsecret"));
        ADD_FAILURE() << "the change went through";
    } catch (const EDBException& error) {
        EXPECT_FALSE(error.SQL.contains("topsecret"));
        EXPECT_FALSE(error.Message().contains("topsecret"));
        AppErrorHandler->ReportException(error);
    }
    for (const QString& file : QDir(Dir.Path()).entryList({"Log*"}))
        EXPECT_FALSE(ReadFileBytes(Dir.File(file)).contains("topsecret"));
    // At least one box must have been shown, or the loop after this would check nothing.
    EXPECT_FALSE(Ui.Messages.empty());
    for (const TMessageRequest& box : Ui.Messages)
        EXPECT_FALSE(box.Text.contains("topsecret"));
    // The failed write leaves the remembered password as it was.
    EXPECT_EQ(OperObj->CurOperPass, "");
    UExceptionFinalization();
}

}  // namespace
