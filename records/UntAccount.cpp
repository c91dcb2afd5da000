/*
 * Keeps the account table: adds, lists, loads, renames and deletes accounts by name. Names are
 * compared through foldcase, so two that differ only in letter case count as one account. Each
 * method leaves the text of its latest statement in SQL, and the checks made through Exists
 * overwrite it too.
 */
#include "UntAccount.h"

#include "Exceptions.h"
#include "UntDbAccess.h"

std::unique_ptr<TAccount> AccountObj;

namespace {

const QString NameTaken = QStringLiteral("该账户已经存在！");

}  // namespace

void TAccount::Add()
{
    if (Exists(AccountName))
        throw Exception(NameTaken);
    // InFare and OutFare are left out of the insert, so values set in those fields are not stored.
    const TStatement insert("insert into Account(AccountName, Remark, Fare) values (?, ?, ?)",
                            {AccountName, Remark, Fare});
    SQL = insert.Text;
    ExecSQL(TStatementBatch{insert});
}

void TAccount::ShowInGrid(TVornDBGrid* Grid)
{
    // The column order must match TAccountList::Column, which numbers the grid's columns by
    // position.
    SQL = QStringLiteral(
        "select AccountName as 账户名称,Fare as 账户余额,InFare as 收入,OutFare as 支出,Remark as 备注 from Account ");
    DbAccess->OpenGridQuery(TStatement(SQL), Grid, true);
}

void TAccount::FillNames(QStringList& Items)
{
    SQL = QStringLiteral("select AccountName from Account ");
    FillFirstField(TStatement(SQL), Items);
}

void TAccount::Delete(const QString& Name)
{
    SQL = EntryNamesEqualTo(QStringLiteral("AccountName"));
    // Entries refer to an account by its name, so deleting one in use would leave them naming no
    // account.
    if (CountRecords(TStatement(SQL, {Name})) > 0)
        throw Exception(QStringLiteral("该账户已经使用，不能删除！"));
    const TStatement remove("delete from Account where foldcase(AccountName) = foldcase(?)", {Name});
    SQL = remove.Text;
    ExecSQL(TStatementBatch{remove});
}

void TAccount::Load(const QString& Name)
{
    SQL = QStringLiteral("select * from Account where foldcase(AccountName) = foldcase(?)");
    // The row is read from the query object that DbAccess shares, so the fields are copied before
    // another query replaces it.
    DbAccess->OpenQuery(TStatement(SQL, {Name}));
    const TADODataSet& query = *DbAccess->Query;
    AccountName = query.FieldByName(QStringLiteral("AccountName")).AsString();
    Remark = query.FieldByName(QStringLiteral("Remark")).AsString();
    Fare = query.FieldByName(QStringLiteral("Fare")).AsCurrency();
    InFare = query.FieldByName(QStringLiteral("InFare")).AsCurrency();
    OutFare = query.FieldByName(QStringLiteral("OutFare")).AsCurrency();
}

bool TAccount::Exists(const QString& Name)
{
    SQL = QStringLiteral("select AccountName from Account where foldcase(AccountName) = foldcase(?)");
    return CountRecords(TStatement(SQL, {Name})) > 0;
}

void TAccount::Update(const QString& OldName)
{
    // When only the letter case changes, Exists would find this very account and refuse the new
    // name.
    if (!NamesEqual(AccountName, OldName) && Exists(AccountName))
        throw Exception(NameTaken);
    // Both updates share one transaction. If the old account is gone, the first raises its message
    // and the entries keep their name.
    const TStatementBatch batch = {
        ChangingOneRow(TStatement("update Account set AccountName = ?, Remark = ? where foldcase(AccountName) = foldcase(?)",
                                  {AccountName, Remark, OldName}),
                       QStringLiteral("该账户已经不存在！")),
        TStatement("update BookKeep set AccountName = ? where " + EntryNameIs("AccountName"), {AccountName, OldName}),
    };
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
}

void UntAccountInitialization()
{
    AccountObj = std::make_unique<TAccount>();
}

void UntAccountFinalization()
{
    AccountObj.reset();
}
