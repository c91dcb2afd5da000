/*
 * Keeps the operators in the table Oper and checks and stores their passwords. CheckLogin compares
 * the typed password and, on success, remembers the operator in CurOperName and CurOperPass.
 * ChangePassword writes to the row of CurOperName, so it needs a login first. Entries in BookKeep
 * refer to operators by name, which is why Delete looks there and Rename updates both tables.
 */
#include "UntOper.h"

#include "Exceptions.h"
#include "UntDbAccess.h"

#include <sodium.h>

std::unique_ptr<TOper> OperObj;

namespace {

const QString NameTaken = QStringLiteral("该用户名已经存在！");

void InitSodium()
{
    // libsodium must be initialised before its other functions are used. The static runs the call
    // once, and only a negative result is a failure.
    static const int ready = sodium_init();
    if (ready < 0)
        throw Exception(QStringLiteral("The password library cannot start"));
}

// Tells strings made by crypto_pwhash_str from plain ones by their prefix.
bool IsStoredForm(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

}  // namespace

QString PasswordStoredForm(const QString& Pass)
{
    InitSodium();
    const QByteArray secret = Pass.toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    // The salt and the limits are written into the result, so one password gives a different
    // string each time; compare with MatchPassword, not with ==.
    if (crypto_pwhash_str(stored, secret.constData(), static_cast<unsigned long long>(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(stored);
}

bool MatchPassword(const QString& Pass, const QString& Stored)
{
    // The order of the tests matters: an empty stored value fits only an empty password, then the
    // prefix decides between verifying and plain comparison.
    if (Stored.isEmpty())
        return Pass.isEmpty();
    if (IsStoredForm(Stored)) {
        InitSodium();
        const QByteArray secret = Pass.toUtf8();
        const QByteArray stored = Stored.toLatin1();
        return crypto_pwhash_str_verify(stored.constData(), secret.constData(),
                                        static_cast<unsigned long long>(secret.size()))
               == 0;
    }
    return Pass == Stored;
}

void TOper::Add()
{
    if (Exists(OperName))
        throw Exception(NameTaken);
    const TStatement insert("insert into Oper(OperName) values (?)", {OperName});
    SQL = insert.Text;
    ExecSQL(TStatementBatch{insert});
}

void TOper::FillNames(QStringList& Items)
{
    SQL = QStringLiteral("select OperName from Oper");
    FillFirstField(TStatement(SQL), Items);
}

void TOper::ShowInGrid(TVornDBGrid* Grid)
{
    SQL = QStringLiteral("select OperName as 用户名 from Oper ");
    DbAccess->OpenGridQuery(TStatement(SQL), Grid, true);
}

void TOper::Delete(const QString& Name)
{
    // Deleting an operator in use would leave entries with a name that Oper no longer has.
    SQL = QStringLiteral("select OperName from BookKeep where OperName = ?");
    if (CountRecords(TStatement(SQL, {Name})) > 0)
        throw Exception(QStringLiteral("该用户已经使用，不能删除！"));
    const TStatement remove("delete from Oper where OperName = ?", {Name});
    SQL = remove.Text;
    ExecSQL(TStatementBatch{remove});
}

void TOper::Load(const QString& Name)
{
    SQL = QStringLiteral("select * from Oper where OperName = ?");
    DbAccess->OpenQuery(TStatement(SQL, {Name}));
    OperName = DbAccess->Query->FieldByName(QStringLiteral("OperName")).AsString();
    OperPass = DbAccess->Query->FieldByName(QStringLiteral("OperPass")).AsString();
}

bool TOper::Exists(const QString& Name)
{
    SQL = QStringLiteral("select OperName from Oper where OperName = ?");
    return CountRecords(TStatement(SQL, {Name})) > 0;
}

bool TOper::CheckLogin(const QString& Name, const QString& Pass)
{
    bool success = false;
    // In SQL a null OperPass does not equal an empty one, so the query has to ask for both.
    if (Pass.isEmpty()) {
        SQL = QStringLiteral("select OperName from Oper where OperName = ? and (OperPass is null or OperPass = '')");
        success = CountRecords(TStatement(SQL, {Name})) > 0;
    } else {
        SQL = QStringLiteral("select OperPass from Oper where OperName = ?");
        DbAccess->OpenQuery(TStatement(SQL, {Name}));
        TADODataSet& query = *DbAccess->Query;
        for (query.First(); !success && !query.Eof(); query.Next())
            success = MatchPassword(Pass, query.Fields(0).AsString());
    }
    if (!success)
        return false;
    // Reached only after a match, so a failed login leaves the remembered operator as it was. Load
    // takes the name from the row, so CurOperName gets the stored spelling.
    Load(Name);
    CurOperName = OperName;
    CurOperPass = OperPass;
    return true;
}

void TOper::ChangePassword(const QString& NewPass)
{
    // An empty password is not hashed, because a hash would fail the null-or-empty test in
    // CheckLogin.
    const QString stored = NewPass.isEmpty() ? QString("") : PasswordStoredForm(NewPass);
    const TStatement update("update Oper set OperPass = ? where OperName = ?", {stored, CurOperName});
    SQL = update.Text;
    ExecSQL(TStatementBatch{update});
    // Set after the update has run, so an exception from ExecSQL leaves the old value.
    CurOperPass = stored;
}

void TOper::Rename(const QString& OldName)
{
    // When NamesEqual takes both names for the same, the lookup is skipped, since it could find
    // the operator's own row and refuse the new spelling.
    if (!NamesEqual(OperName, OldName)) {
        SQL = QStringLiteral("select OperName from Oper where OperName = ?");
        if (CountRecords(TStatement(SQL, {OperName})) > 0)
            throw Exception(NameTaken);
    }
    const TStatementBatch batch = {
        TStatement("update Oper set OperName = ? where OperName = ?", {OperName, OldName}),
        TStatement("update BookKeep set OperName = ? where OperName = ?", {OperName, OldName}),
    };
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
    // Without this, ChangePassword would look for the old name after operators rename themselves.
    if (OldName == CurOperName)
        CurOperName = OperName;
}

void UntOperInitialization()
{
    OperObj = std::make_unique<TOper>();
}

void UntOperFinalization()
{
    OperObj.reset();
}
