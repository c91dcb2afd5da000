/*
 * Plants known names and passwords and then searches for them in the raw bytes of the ledger, its
 * journal, backups and safety copies, and in messages, errors and logs. One test decrypts a copy
 * and expects to find every name, which shows that the search itself works; the encryption tests
 * then expect to find none. Stored passwords are checked for their form and for a fresh salt at
 * each change. The last test runs the setup program as a process of its own and checks the files
 * it leaves.
 */
#include "FileCopy.h"
#include "FormsFixture.h"
#include "JetFile.h"
#include "LedgerChecks.h"
#include "LedgerFiles.h"
#include "Main.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Locks a ledger that the password in the settings does not open.
const QString OtherPassword = QStringLiteral("11112222333344");

// The secrets of `secrets` that `bytes` hold in UTF-8 or UTF-16, and the
// header of a plaintext database.
QStringList Readable(const QByteArray& bytes, const QStringList& secrets)
{
    QStringList found;
    // A plaintext SQLite file starts with this text, whereas SQLCipher by default puts a random
    // salt there.
    if (bytes.startsWith("SQLite format 3"))
        found << QStringLiteral("SQLite header");
    for (const QString& secret : secrets) {
        // size() counts 16-bit units, hence twice as many bytes, in the byte order of the machine.
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        if (bytes.contains(secret.toUtf8()) || bytes.contains(utf16))
            found << secret;
    }
    // The header comes first and the secrets follow in the order given; callers compare the whole
    // list and rely on that.
    return found;
}

void ExpectEncrypted(const QByteArray& bytes, const QStringList& names)
{
    // Missing or empty content would hold no secret either and pass the search below, so a minimum
    // size is required first.
    EXPECT_GE(bytes.size(), 4096) << "no such file";
    EXPECT_EQ(Readable(bytes, names), QStringList());
}

// The secrets of `secrets` that occur in `texts`.
QStringList Revealed(const QStringList& texts, const QStringList& secrets)
{
    QStringList found;
    for (const QString& secret : secrets) {
        // The line break between the texts keeps a secret from matching across the end of one and
        // the start of the next.
        if (texts.join(QLatin1Char('\n')).contains(secret))
            found << secret;
    }
    return found;
}

// A ledger whose operators, accounts, entries and memo carry names that
// must not be readable in any of its files.
class SecretsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Names in Chinese and in Latin letters, spread over operators, accounts, entries and
        // memos, so that each of these tables has something to find.
        for (const QString& name : {QStringLiteral("秘密记账人"), QStringLiteral("OperatorNamedSecretly")}) {
            OperObj->OperName = name;
            OperObj->Add();
        }
        AddAccount(QStringLiteral("秘密账户"), "100");
        AddAccount("AccountNamedSecretly", "7");
        AddEntry(0, QStringLiteral("秘密账户"), "12.5", "TitleNamedSecretly");
        ExecSQL(QStringLiteral("insert into Bookmark(Remark) values ('备忘很秘密')"));
    }

    // The bytes of a decrypted copy of the ledger.
    QByteArray PlaintextCopy()
    {
        WriteNewFile(Dir.File("plain.db"), QByteArray());
        // The path is bound as a parameter, so no character in it can break the statement.
        DbAccess->Connection->Execute(TStatement("attach database ? as plaintext key ''", {Dir.File("plain.db")}));
        // Copies the whole content of the open ledger into the attached database; it is detached
        // before its bytes are read.
        DbAccess->Connection->Execute(TStatement("select sqlcipher_export('plaintext')"));
        DbAccess->Connection->Execute(TStatement("detach database plaintext"));
        return ReadFileBytes(Dir.File("plain.db"));
    }

    // The order matters to the test that expects all of them back from Readable.
    const QStringList Names = {QStringLiteral("秘密记账人"), "OperatorNamedSecretly", QStringLiteral("秘密账户"),
                               "AccountNamedSecretly", "TitleNamedSecretly", QStringLiteral("备忘很秘密")};
    // The names in the Jet fixtures.
    const QStringList JetNames = {QStringLiteral("顶梁柱"), QStringLiteral("半边天"), QStringLiteral("钱包里的现金"),
                                  QStringLiteral("工商银行"), "abc123"};
    TFormMain Main;
};

TEST_F(SecretsTest, ThePlaintextOfTheLedgerShowsTheNames)
{
    // The search finds what a plaintext copy holds.
    EXPECT_EQ(Readable(PlaintextCopy(), Names), QStringList{"SQLite header"} + Names);
}

TEST_F(SecretsTest, ALedgerImportedFromAJetFileHoldsNoPlainPassword)
{
    RestoreDatabase(JetFixture("ledger-pw.mdb"));
    // The operator's name is found but the password is not, so its absence does not come from an
    // empty import.
    EXPECT_EQ(Readable(PlaintextCopy(), {QStringLiteral("半边天"), "abc123"}),
              (QStringList{"SQLite header", QStringLiteral("半边天")}));
    // The password still logs in, so the import converted it and did not drop it.
    EXPECT_TRUE(OperObj->CheckLogin(QStringLiteral("半边天"), "abc123"));
}

TEST_F(SecretsTest, TheLedgerAndEveryCopyOfItAreEncrypted)
{
    // Bytes are collected at each step and checked at the end, because later steps write over some
    // of the same files.
    std::vector<std::pair<const char*, QByteArray>> files;
    files.emplace_back("ledger", ReadFileBytes(LedgerFileIn(Dir.Path())));

    // The journal is there to be read only while a transaction is open. The update makes SQLite
    // save the original pages to it, and the rollback leaves the ledger as it was.
    DbAccess->Connection->BeginTrans();
    DbAccess->Connection->Execute(TStatement("update Account set Remark = 'x'"));
    files.emplace_back("journal of an open transaction", ReadFileBytes(LedgerFileIn(Dir.Path()) + "-journal"));
    DbAccess->Connection->RollbackTrans();

    BackupDatabase(Dir.File("copy.bat"));
    files.emplace_back("backup", ReadFileBytes(Dir.File("copy.bat")));
    Ui.FileNames = {Dir.File("menu")};
    Main.N11Click();
    // The command was given "menu" and adds the extension itself.
    files.emplace_back("backup command", ReadFileBytes(Dir.File("menu.bat")));

    Ui.Answers = {TMsgResult::Yes};
    Ui.FileNames = {Dir.File("copy.bat")};
    Main.N12Click();
    // Read before the initialisation below, which puts its own safety copy at the same path.
    files.emplace_back("safety copy of a restore", ReadFileBytes(SafetyCopyIn(Dir.Path())));
    files.emplace_back("restored ledger", ReadFileBytes(LedgerFileIn(Dir.Path())));
    // The restored ledger must really hold the names, or finding none of them in its bytes would
    // prove nothing.
    ASSERT_TRUE(OperObj->Exists("OperatorNamedSecretly"));

    Ui.Answers = {TMsgResult::Yes};
    Main.N4Click();
    files.emplace_back("safety copy of an initialisation", ReadFileBytes(SafetyCopyIn(Dir.Path())));

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ExpectEncrypted(bytes, Names);
    }
}

TEST_F(SecretsTest, ALedgerImportedFromAJetFileIsEncrypted)
{
    // A Jet ledger comes in by two ways, and both are checked: by a restore here, and below by
    // starting on a folder where it stands as the ledger.
    RestoreDatabase(JetFixture("ledger-pw.mdb"));
    ASSERT_TRUE(OperObj->Exists(QStringLiteral("半边天")));
    ExpectEncrypted(ReadFileBytes(LedgerFileIn(Dir.Path())), JetNames);

    DbAccess.reset();
    TTestDir dir;
    // The program takes its folder from AppPath, so this is set before the new connection looks
    // for settings and ledger.
    AppPath = dir.Path();
    WriteNewIniFile(SettingsFileIn(dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
    ASSERT_TRUE(QFile::copy(JetFixture("ledger-pw.mdb"), LedgerFileIn(dir.Path())));
    TDbAccess access;
    access.Connect();
    ASSERT_TRUE(access.Connection->Connected());
    // The original Jet file is kept beside the new ledger.
    EXPECT_TRUE(IsJet4File(KeptJetFileIn(dir.Path(), 0)));
    ExpectEncrypted(ReadFileBytes(LedgerFileIn(dir.Path())), JetNames);
}

TEST_F(SecretsTest, PasswordsAreStoredAsSaltedArgon2idStrings)
{
    OperObj->CurOperName = "OperatorNamedSecretly";
    // Covers quotes of both kinds, text beyond ASCII, a character that takes two UTF-16 units, and
    // a length above 200.
    for (const QString& pass : {QStringLiteral("a-1"), QStringLiteral("密码 with 'quotes' and \"more\""),
                                QStringLiteral("🔑") + QString(200, 'x')}) {
        SCOPED_TRACE(pass.toStdString());
        QStringList stored;
        // The same password is set twice; with a new salt each time the two stored strings must
        // differ.
        for (int change = 0; change < 2; ++change) {
            OperObj->ChangePassword(pass);
            OperObj->Load("OperatorNamedSecretly");
            stored << OperObj->OperPass;
            EXPECT_EQ(OperObj->CurOperPass, OperObj->OperPass);
            EXPECT_TRUE(OperObj->OperPass.startsWith("$argon2id$v=19$m=")) << OperObj->OperPass.toStdString();
            EXPECT_FALSE(OperObj->OperPass.contains(pass));
        }
        EXPECT_NE(stored[0], stored[1]) << "the same salt twice";
        EXPECT_TRUE(OperObj->CheckLogin("OperatorNamedSecretly", pass));
        // One character more must fail even after the long password, which would not be so if its
        // end were cut off.
        EXPECT_FALSE(OperObj->CheckLogin("OperatorNamedSecretly", pass + "x"));
    }
    // No password is stored as no password at all.
    OperObj->ChangePassword(QString());
    EXPECT_EQ(Count("select * from Oper where OperName = 'OperatorNamedSecretly' and OperPass = ''"), 1);
}

TEST_F(SecretsTest, NoPasswordIsShownLoggedOrPartOfAnError)
{
    const QString newPass = QStringLiteral("NewOperatorSecret7");
    const QStringList secrets = {TestPassword, OtherPassword, newPass};
    QStringList texts;
    // Gathers every text the error carries, with the statement and user message of a database
    // error, and then lets the program show and log it.
    const auto report = [&texts](const Exception& error) {
        texts << error.Message() << QString::fromUtf8(error.what());
        if (const auto* database = dynamic_cast<const EDBException*>(&error))
            texts << database->UserMessage << database->SQL;
        AppErrorHandler->ReportException(error);
    };

    OperObj->CurOperName = "OperatorNamedSecretly";
    FailWritesTo("Oper");
    try {
        OperObj->ChangePassword(newPass);
        ADD_FAILURE() << "the password was changed";
    } catch (const EDBException& error) {
        report(error);
    }

    MakeLedger(Dir.File("other.bat"), OtherPassword);
    WriteNewFile(Dir.File("garbage.bat"), QByteArray(8192, 'g'));
    // Four files that cannot be used: a ledger with another password, bytes that are no database,
    // a Jet file with another password, and one that does not exist.
    const QStringList unfit = {Dir.File("other.bat"), Dir.File("garbage.bat"), JetFixture("ledger-otherpw.mdb"),
                               Dir.File("missing.bat")};
    for (const QString& file : unfit) {
        try {
            RestoreDatabase(file);
            ADD_FAILURE() << file.toStdString() << " was restored";
        } catch (const EDBException& error) {
            report(error);
        }
    }
    const QStringList logs = {LogText(Dir.Path())};
    // An empty log would make the search for secrets in it meaningless.
    EXPECT_FALSE(logs[0].isEmpty()) << "the failed change is logged";

    DbAccess.reset();
    for (const QString& file : unfit) {
        TTestDir dir;
        AppPath = dir.Path();
        WriteNewIniFile(SettingsFileIn(dir.Path()), QStringLiteral("Database"), {{QStringLiteral("Password"), TestPassword}});
        // For the missing file the folder stays without a ledger, and connecting must fail there
        // too.
        if (QFileInfo::exists(file)) {
            ASSERT_TRUE(QFile::copy(file, LedgerFileIn(dir.Path())));
        }
        TDbAccess access;
        access.Connect();
        EXPECT_FALSE(access.Connection->Connected()) << file.toStdString();
        EXPECT_EQ(LogText(dir.Path()), QString());
    }

    for (const TMessageRequest& message : Ui.Messages)
        texts << message.Caption << message.Text;
    // One box for the password change, then one for each of the four restores and each of the four
    // connections, 9 in all. A smaller number would mean that some text was never searched.
    EXPECT_EQ(Ui.Messages.size(), 1 + 2 * unfit.size());
    EXPECT_EQ(Revealed(texts, secrets), QStringList());
    EXPECT_EQ(Revealed(logs, secrets), QStringList());
}


TEST(SetupSecrets, TheSettingsAreForTheOwnerOnlyAndTheLedgerIsEncrypted)
{
    // With mask 0 nothing is taken from the mode by the system, so the owner-only mode must come
    // from the setup program itself.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        TTestDir dir;
        QProcess process;
        {
            // The child inherits the mask when it starts, so the mask is kept until the start is
            // confirmed and is then put back for the test.
            const TUmask umask(mask);
            process.start(QStringLiteral(LEDGORA_MKDB), {dir.Path()});
            ASSERT_TRUE(process.waitForStarted());
        }
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(SettingsFileIn(dir.Path())).constData(), &info), 0);
        // The mask drops the file type and keeps the permission and special bits, so a stray
        // set-user bit would be noticed too.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        const QString password = ReadIniString(SettingsFileIn(dir.Path()), "Database", "Password");
        EXPECT_EQ(password.size(), 14);
        ExpectEncrypted(ReadFileBytes(LedgerFileIn(dir.Path())), {QStringLiteral("顶梁柱"), QStringLiteral("半边天")});
        // Standard output and standard error are separate channels of the process, so each is
        // searched on its own.
        EXPECT_FALSE(process.readAll().contains(password.toLatin1()));
        EXPECT_FALSE(process.readAllStandardError().contains(password.toLatin1()));
    }
}

}  // namespace
