#include "UntBookKeep.h"

#include "UntDbAccess.h"

#include <QStringList>

#include <iterator>

std::unique_ptr<TBookKeep> BookKeepObj;

namespace {

// The account chosen for an entry, or the one that an entry was booked on.
const QString AccountGone = QStringLiteral("该账户已经不存在！");
const QString EntryAccountGone = QStringLiteral("该记录的账户已经不存在！");
const QString EntryGone = QStringLiteral("该记录已经不存在！");

bool IsIncome(std::int32_t inOutType)
{
    return inOutType == 0;
}

// One change of an account column: `Column` = `Column` + or - `Amount`.
struct TColumnChange {
    // Becomes part of the SQL text, so it has to be a fixed column name; the amount travels as a
    // parameter.
    const char* Column;
    char Sign;
    Currency Amount;
};

TStatement AccountStatement(const QString& accountName, std::initializer_list<TColumnChange> changes,
                            const QString& gone = AccountGone)
{
    QStringList sets;
    TStatement statement;
    for (const TColumnChange& change : changes) {
        sets << QStringLiteral("%1 = %1 %2 ?").arg(QLatin1String(change.Column)).arg(QLatin1Char(change.Sign));
        statement.Params.emplace_back(change.Amount);
    }
    statement.Text = QStringLiteral("update Account set ") + sets.join(QStringLiteral(", "))
                     + QStringLiteral(" where foldcase(AccountName) = foldcase(?)");
    statement.Params.emplace_back(accountName);
    return ChangingOneRow(std::move(statement), gone);
}

// Books `amount` of the given kind on an account, or takes it back.
TStatement Apply(const QString& accountName, std::int32_t inOutType, Currency amount)
{
    // An income of 30 raises Fare and InFare by 30; an expense of 30 lowers Fare and raises
    // OutFare by 30.
    return IsIncome(inOutType) ? AccountStatement(accountName, {{"Fare", '+', amount}, {"InFare", '+', amount}})
                               : AccountStatement(accountName, {{"Fare", '-', amount}, {"OutFare", '+', amount}});
}

TStatement TakeBack(const QString& accountName, std::int32_t inOutType, Currency amount)
{
    return IsIncome(inOutType)
               ? AccountStatement(accountName, {{"Fare", '-', amount}, {"InFare", '-', amount}}, EntryAccountGone)
               : AccountStatement(accountName, {{"Fare", '+', amount}, {"OutFare", '-', amount}}, EntryAccountGone);
}

// The entry list's columns with their titles, in TEntryList order.
constexpr const char* ListColumnTexts[] = {
    "ID as 编号",
    "case when InOutType = 0 then '收入' else '支出' end as 收入支出",
    "TypeName as 类型",
    "Fare as 金额",
    "AccountName as 对应账户",
    "TitleName as 标题",
    "Remark as 备注",
    "OperName as 记账人",
    "InDate as 时间",
};
static_assert(std::size(ListColumnTexts) == TEntryList::ColumnCount);

}  // namespace

QString EntryListSelect()
{
    QStringList columns;
    for (const char* column : ListColumnTexts)
        columns << QString::fromUtf8(column);
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from BookKeep");
}

void TBookKeep::Add()
{
    const TStatementBatch batch = {
        TStatement("insert into BookKeep(InOutType, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?)",
                   {std::int64_t{InOutType}, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate}),
        Apply(AccountName, InOutType, Fare),
    };
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
}

void TBookKeep::ShowInGrid(TVornDBGrid* Grid, const TBookKeepFilter& Filter)
{
    TStatement list(EntryListSelect() + QStringLiteral(" where InDate >= ? and InDate < ?"),
                    {Filter.BeginDate, Filter.EndDate.addDays(1)});
    const auto condition = [&list](const QString& test, std::optional<QString> value = std::nullopt) {
        list.Text += QStringLiteral(" and ") + test;
        if (value)
            list.Params.emplace_back(*value);
    };
    if (!Filter.OperName.isEmpty())
        condition(EntryNameIs(QStringLiteral("OperName")), Filter.OperName);
    if (Filter.InTypeSelected) {
        condition(QStringLiteral("InOutType = 0"));
        if (!Filter.InTypeName.isEmpty())
            condition(EntryNameIs(QStringLiteral("TypeName")), Filter.InTypeName);
    }
    if (Filter.OutTypeSelected) {
        condition(QStringLiteral("InOutType = 1"));
        if (!Filter.OutTypeName.isEmpty())
            condition(EntryNameIs(QStringLiteral("TypeName")), Filter.OutTypeName);
    }
    if (!Filter.TitleText.isEmpty())
        condition(QStringLiteral("TitleName like ?"), QLatin1Char('%') + Filter.TitleText + QLatin1Char('%'));
    SQL = list.Text;
    DbAccess->OpenGridQuery(list, Grid, true);
}

void TBookKeep::Load(const QString& ID)
{
    SQL = QStringLiteral("select * from BookKeep where ID = ?");
    DbAccess->OpenQuery(TStatement(SQL, {ID}));
    const TADODataSet& query = *DbAccess->Query;
    // The parameter hides the field of the same name, hence this->.
    this->ID = ID;
    InOutType = static_cast<std::int32_t>(query.FieldByName(QStringLiteral("InOutType")).AsInteger());
    TypeName = query.FieldByName(QStringLiteral("TypeName")).AsString();
    TitleName = query.FieldByName(QStringLiteral("TitleName")).AsString();
    Remark = query.FieldByName(QStringLiteral("Remark")).AsString();
    Fare = query.FieldByName(QStringLiteral("Fare")).AsCurrency();
    OperName = query.FieldByName(QStringLiteral("OperName")).AsString();
    AccountName = query.FieldByName(QStringLiteral("AccountName")).AsString();
    InDate = query.FieldByName(QStringLiteral("InDate")).AsDateTime();
}

void TBookKeep::Delete(const QString& ID)
{
    Load(ID);
    const TStatementBatch batch = {
        ChangingOneRow(TStatement("delete from BookKeep where ID = ?", {ID}), EntryGone),
        TakeBack(AccountName, InOutType, Fare),
    };
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
}

void TBookKeep::Update(std::int32_t OldInOutType, const QString& OldAccountName, Currency OldFare)
{
    TStatementBatch batch = {
        ChangingOneRow(
            TStatement("update BookKeep set InOutType = ?, TypeName = ?, TitleName = ?, Remark = ?, Fare = ?, "
                       "OperName = ?, AccountName = ?, InDate = ? where ID = ?",
                       {std::int64_t{InOutType}, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate, ID}),
            EntryGone),
    };
    const Currency O = OldFare;
    const Currency N = Fare;
    const bool oldIncome = IsIncome(OldInOutType);
    const bool newIncome = IsIncome(InOutType);
    if (OldAccountName == AccountName) {
        if (oldIncome == newIncome) {
            if (O != N) {
                batch.push_back(newIncome ? AccountStatement(AccountName, {{"Fare", '+', N - O}, {"InFare", '+', N - O}})
                                          : AccountStatement(AccountName, {{"Fare", '+', O - N}, {"OutFare", '-', O - N}}));
            }
        } else if (oldIncome) {
            batch.push_back(AccountStatement(AccountName, {{"Fare", '-', O + N}, {"InFare", '-', O}, {"OutFare", '+', N}}));
        } else {
            batch.push_back(AccountStatement(AccountName, {{"Fare", '+', O + N}, {"OutFare", '-', O}, {"InFare", '+', N}}));
        }
    } else {
        batch.push_back(TakeBack(OldAccountName, OldInOutType, O));
        batch.push_back(Apply(AccountName, InOutType, N));
    }
    SQL = BatchTextForm(batch);
    ExecSQL(batch);
}

void UntBookKeepInitialization()
{
    BookKeepObj = std::make_unique<TBookKeep>();
}

void UntBookKeepFinalization()
{
    BookKeepObj.reset();
}
