#include "UntOper.h"

#include "Exceptions.h"
#include "PasswordHash.h"
#include "UException.h"
#include "UntDbAccess.h"

std::unique_ptr<TOper> OperObj;

namespace {

const QString NameTaken = QStringLiteral("该用户名已经存在！");

// Replaces the plain password `plain` of the operator `name` with its
// stored form. A ledger that cannot be written (a read-only folder) keeps
// the plain value until a later login; the login itself still holds.
void HashPlainPassword(const QString& name, const QString& plain)
{
    const TStatement update("update Oper set OperPass = ? where foldcase(OperName) = foldcase(?) and OperPass = ?",
                            {PasswordStoredForm(plain), name, plain});
    try {
        ExecSQL(TStatementBatch{update});
    } catch (const EDBException&) {
    }
}

}  // namespace

bool MatchPassword(const QString& Pass, const QString& Stored)
{
    if (Stored.isEmpty())
        return Pass.isEmpty();
    if (IsPasswordStoredForm(Stored))
        return FitsPasswordStoredForm(Pass, Stored);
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
    SQL = EntryNamesEqualTo(QStringLiteral("OperName"));
    if (CountRecords(TStatement(SQL, {Name})) > 0)
        throw Exception(QStringLiteral("该用户已经使用，不能删除！"));
    const TStatement remove("delete from Oper where foldcase(OperName) = foldcase(?)", {Name});
    SQL = remove.Text;
    ExecSQL(TStatementBatch{remove});
}

void TOper::Load(const QString& Name)
{
    SQL = QStringLiteral("select * from Oper where foldcase(OperName) = foldcase(?)");
    DbAccess->OpenQuery(TStatement(SQL, {Name}));
    OperName = DbAccess->Query->FieldByName(QStringLiteral("OperName")).AsString();
    OperPass = DbAccess->Query->FieldByName(QStringLiteral("OperPass")).AsString();
}

bool TOper::Exists(const QString& Name)
{
    SQL = QStringLiteral("select OperName from Oper where foldcase(OperName) = foldcase(?)");
    return CountRecords(TStatement(SQL, {Name})) > 0;
}

bool TOper::CheckLogin(const QString& Name, const QString& Pass)
{
    bool success = false;
    if (Pass.isEmpty()) {
        SQL = QStringLiteral(
            "select OperName from Oper where foldcase(OperName) = foldcase(?) and (OperPass is null or OperPass = '')");
        success = CountRecords(TStatement(SQL, {Name})) > 0;
    } else {
        SQL = QStringLiteral("select OperPass from Oper where foldcase(OperName) = foldcase(?)");
        DbAccess->OpenQuery(TStatement(SQL, {Name}));
        TADODataSet& query = *DbAccess->Query;
        QString fitted;
        for (query.First(); !success && !query.Eof(); query.Next()) {
            fitted = query.Fields(0).AsString();
            success = MatchPassword(Pass, fitted);
        }
        if (success && !IsPasswordStoredForm(fitted))
            HashPlainPassword(Name, fitted);
    }
    if (!success)
        return false;
    Load(Name);
    CurOperName = OperName;
    CurOperPass = OperPass;
    return true;
}

void TOper::ChangePassword(const QString& NewPass)
{
    const QString stored = NewPass.isEmpty() ? QString("") : PasswordStoredForm(NewPass);
    const TStatement update =
        ChangingOneRow(TStatement("update Oper set OperPass = ? where foldcase(OperName) = foldcase(?)", {stored, CurOperName}),
                       QStringLiteral("该用户已经不存在，不能修改密码！"));
    SQL = update.Text;
    ExecSQL(TStatementBatch{update});
    CurOperPass = stored;
}

void TOper::Rename(const QString& OldName)
{
    if (!NamesEqual(OperName, OldName) && Exists(OperName))
        throw Exception(NameTaken);
    const TStatementBatch batch = {
        ChangingOneRow(TStatement("update Oper set OperName = ? where foldcase(OperName) = foldcase(?)", {OperName, OldName}),
                       QStringLiteral("该用户已经不存在！")),
        TStatement("update BookKeep set OperName = ? where " + EntryNameIs("OperName"), {OperName, OldName}),
    };
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
    if (NamesEqual(OldName, CurOperName))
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
