#include "LedgerFiles.h"
#include "NamePairs.h"
#include "PasswordHash.h"
#include "RecordsFixture.h"
#include "SqliteApi.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Entries booked in these tests move the account 现金.
class OperTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        AddAccount(QStringLiteral("现金"), "0");
        BookKeepObj->AccountName = QStringLiteral("现金");
    }
};

const QString NameTaken = QStringLiteral("该用户名已经存在！");
const QString NameInUse = QStringLiteral("该用户已经使用，不能删除！");
const QString NothingRaised = QStringLiteral("<nothing raised>");

void AddOper(const QString& name)
{
    OperObj->OperName = name;
    OperObj->Add();
}

// The rows of `table` whose `column` is `name`, letter case included.
int ExactlyNamed(const char* table, const char* column, const QString& name)
{
    return CountRecords(TStatement(
        QStringLiteral("select * from %1 where %2 = ? collate binary").arg(QLatin1String(table), QLatin1String(column)),
        {name}));
}

// The first field of every row of `sql` on the ledger `fileName`, through a
// connection of the engine alone, as the sqlcipher command line opens it.
QStringList BareRows(const QString& fileName, const char* sql)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const SqliteDbPtr db(raw);
    if (rc != SQLITE_OK)
        RaiseSqliteError(raw);
    const QByteArray key = TestPassword.toUtf8();
    sqlite3_key(raw, key.constData(), static_cast<int>(key.size()));
    ExecSqliteText(raw, "PRAGMA cipher_page_size=4096");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK)
        RaiseSqliteError(raw);
    const SqliteStmtPtr query(stmt);
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    return rows;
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

TEST_F(OperTest, NamesThatDifferOnlyInLetterCaseAreOneName)
{
    for (const TNamePair& pair : NamePairs) {
        SCOPED_TRACE(pair.Trace());
        ExecSQL(QStringLiteral("delete from Oper@#@delete from BookKeep"));
        AddOper(pair.First);
        EXPECT_EQ(OperObj->Exists(pair.Second), pair.Same);
        OperObj->OperName = pair.Second;
        EXPECT_EQ(RaisedMessage([] { OperObj->Add(); }), pair.Same ? NameTaken : NothingRaised);
        EXPECT_EQ(Count("select * from Oper"), pair.Same ? 1 : 2);
        BookKeepObj->OperName = pair.First;
        BookKeepObj->Add();

        // Another case of its own name is no other operator's name.
        OperObj->OperName = pair.Second;
        EXPECT_EQ(RaisedMessage([&pair] { OperObj->Rename(pair.First); }), pair.Same ? NothingRaised : NameTaken);
        EXPECT_EQ(RaisedMessage([&pair] { OperObj->Delete(pair.Second); }), pair.Same ? NameInUse : NothingRaised);
        EXPECT_EQ(RaisedMessage([&pair] { OperObj->Delete(pair.First); }), NameInUse);

        // A rename under another case of the stored name reaches its row and its entries.
        OperObj->OperName = "Renamed";
        OperObj->Rename(pair.Same ? pair.First : pair.First.toUpper());
        EXPECT_EQ(Count("select * from Oper"), 1);
        EXPECT_EQ(ExactlyNamed("Oper", "OperName", "Renamed"), 1);
        EXPECT_EQ(ExactlyNamed("BookKeep", "OperName", "Renamed"), 1);
    }
}

TEST_F(OperTest, RenamingTheLoggedInOperatorUnderAnotherCaseFollowsIntoThePasswordChange)
{
    AddOper(QStringLiteral("Ärger"));
    AddOper(QStringLiteral("Mama"));
    ASSERT_TRUE(OperObj->CheckLogin(QStringLiteral("ärger"), ""));
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("Ärger"));

    OperObj->OperName = QStringLiteral("Papa");
    OperObj->Rename(QStringLiteral("ÄRGER"));
    EXPECT_EQ(OperObj->CurOperName, QStringLiteral("Papa"));
    OperObj->ChangePassword("pw");
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("Papa"), "pw"));
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("Mama"), ""));
}

TEST_F(OperTest, APasswordChangeForADeletedOperatorRaisesAndChangesNothing)
{
    AddOper("a");
    AddOper("b");
    ASSERT_TRUE(OperObj->CheckLogin("a", ""));
    OperObj->ChangePassword("old");
    const QString remembered = OperObj->CurOperPass;
    OperObj->Delete("a");

    EXPECT_EQ(RaisedMessage([] { OperObj->ChangePassword("new"); }), QStringLiteral("该用户已经不存在，不能修改密码！"));
    EXPECT_EQ(OperObj->CurOperName, "a");
    EXPECT_EQ(OperObj->CurOperPass, remembered);
    EXPECT_EQ(Count("select * from Oper"), 1);
    EXPECT_TRUE(OperObj->CheckLogin("b", ""));
}

TEST_F(OperTest, APlainPasswordOfAnOlderLedgerIsStoredHashedAtTheFirstLogin)
{
    ExecSQL(TStatementBatch{TStatement("insert into Oper(OperName, OperPass) values ('old', 'abc123')"),
                            TStatement("insert into Oper(OperName, OperPass) values ('other', 'abc123')")});
    EXPECT_FALSE(OperObj->CheckLogin("old", "ABC123"));
    EXPECT_EQ(Count("select * from Oper where OperPass = 'abc123'"), 2);

    ASSERT_TRUE(OperObj->CheckLogin("OLD", "abc123"));
    DbAccess->OpenQuery(TStatement("select OperPass from Oper where OperName = 'old'"));
    const QString stored = DbAccess->Query->Fields(0).AsString();
    EXPECT_TRUE(IsPasswordStoredForm(stored)) << stored.toStdString();
    EXPECT_EQ(OperObj->CurOperPass, stored);
    EXPECT_TRUE(MatchPassword("abc123", OperObj->CurOperPass));
    // Only that operator's value changes.
    EXPECT_EQ(Count("select * from Oper where OperName = 'other' and OperPass = 'abc123'"), 1);

    EXPECT_TRUE(OperObj->CheckLogin("old", "abc123"));
    EXPECT_FALSE(OperObj->CheckLogin("old", "ABC123"));
    EXPECT_FALSE(OperObj->CheckLogin("old", stored));

    // The file stays a plain SQLCipher ledger: a client without the
    // program's functions reads it, indexes and all.
    const QString file = LedgerFileIn(Dir.Path());
    EXPECT_EQ(BareRows(file, "select OperPass from Oper where OperName = 'OLD'"), QStringList{stored});
    EXPECT_EQ(BareRows(file, "select count(*) from sqlite_master where sql like '%foldcase%'"), QStringList{"0"});
    EXPECT_EQ(BareRows(file, "select count(*) from BookKeep where AccountName = 'x' and OperName = 'y'"),
              QStringList{"0"});
    EXPECT_EQ(BareRows(file, "PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_THROW(BareRows(file, "select foldcase('A')"), EDatabaseError);
}

TEST_F(OperTest, ALedgerThatCannotBeWrittenKeepsThePlainPasswordAndTheLogin)
{
    ExecSQL(TStatementBatch{TStatement("insert into Oper(OperName, OperPass) values ('old', 'abc123')")});
    FailWritesTo("Oper");
    EXPECT_TRUE(OperObj->CheckLogin("old", "abc123"));
    EXPECT_EQ(OperObj->CurOperPass, "abc123");
    EXPECT_EQ(Count("select * from Oper where OperPass = 'abc123'"), 1);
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
