#include "RecordsFixture.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Account names; a rename takes one that no account holds.
const QStringList AccountPool = {QStringLiteral("现金"), QStringLiteral("工商银行"), "Card", "card2",
                                 QStringLiteral("支付宝"), "Wallet", QStringLiteral("招商银行")};
// Names of entries that belong to no account; never an account's name.
const QStringList OrphanPool = {"Nowhere", QStringLiteral("旧存折")};
const QStringList OperPool = {QStringLiteral("顶梁柱"), QStringLiteral("半边天"), "Kid", "kid2"};
const QStringList CategoryPool = {QStringLiteral("工资"), QStringLiteral("食品"), QStringLiteral("交通"), "Bonus", "bonus"};
const QStringList TitlePool = {"", QStringLiteral("午餐 50%"), "O'Brien", QStringLiteral("三月工资"), "bus_ticket"};
const QStringList MissingIds = {"0", "-1", "1099511627776"};

constexpr int Rounds = 20;
constexpr int OperationsPerRound = 100;

// Each account's balance and totals beside the sums of its entries,
// names matched without letter case.
const char* const BalanceQuery =
    "select a.AccountName, a.Fare, a.InFare, a.OutFare, "
    "coalesce(sum(case when b.InOutType = 0 then b.Fare end), 0), "
    "coalesce(sum(case when b.InOutType <> 0 then b.Fare end), 0) "
    "from Account a left join BookKeep b on b.AccountName = a.AccountName collate nocase "
    "group by a.rowid";

// What an update takes back: the entry as it was loaded.
struct TLoadedEntry {
    std::int32_t Kind;
    QString Account;
    Currency Fare;
};

// Names compare as the ledger compares them (the pools' letters are ASCII or have no case).
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A trigger event that refuses the balance change of `account`.
QString AccountWrite(const QString& account)
{
    return QStringLiteral("before update on Account when new.AccountName = ") + Quoted(account);
}

// A trigger event at the last statement of a rename of `name` that writes
// a row: in the entries when some carry the name, else in its own table.
QString RenameWrite(const char* table, const char* column, const QString& name)
{
    const QLatin1String field(column);
    const bool carried =
        CountRecords(TStatement(QStringLiteral("select ID from BookKeep where %1 = ?").arg(field), {name})) > 0;
    return carried ? QStringLiteral("before update of %1 on BookKeep").arg(field)
                   : QStringLiteral("before update on %1").arg(QLatin1String(table));
}

// Thousands of random writes from a seed; every account keeps its opening
// balance plus its income minus its expense, and a failed write changes nothing.
class BalanceInvariantTest : public RecordsTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Every operation commits its own batch; without a sync per commit
        // the thousands of commits take seconds instead of most of a minute.
        DbAccess->Connection->Execute(TStatement("PRAGMA synchronous=OFF"));
        Rng.seed(GetParam());
        QStringList names = AccountPool;
        std::shuffle(names.begin(), names.end(), Rng);
        for (const QString& name : names.first(3 + Pick(3))) {
            AccountObj->AccountName = name;
            AccountObj->Remark = QString();
            AccountObj->Fare = RandomAmount();
            AccountObj->Add();
            Opening[name] = AccountObj->Fare;
        }
        Opers = OperPool.first(2);
        for (const QString& name : Opers) {
            OperObj->OperName = name;
            OperObj->Add();
        }
    }

    template <typename N>
    N Pick(N n)
    {
        return std::uniform_int_distribution<N>(0, n - 1)(Rng);
    }

    bool OneIn(int n) { return Pick(n) == 0; }

    const QString& AnyOf(const QStringList& list) { return list[Pick(list.size())]; }

    // Up to nine whole digits and up to four decimals, either sign; now and
    // then 0 or the smallest unit.
    Currency RandomAmount()
    {
        if (OneIn(8))
            return Currency();
        if (OneIn(8))
            return Currency::FromUnits(OneIn(2) ? 1 : -1);
        std::int64_t limit = Currency::Scale;
        for (int digits = Pick(10); digits > 0; --digits)
            limit *= 10;
        std::int64_t step = 1;
        for (int decimals = Pick(5); decimals < 4; ++decimals)
            step *= 10;
        std::int64_t units = Pick(limit);
        units -= units % step;
        return Currency::FromUnits(OneIn(4) ? -units : units);
    }

    QString Recased(QString name)
    {
        for (QChar& c : name) {
            if (OneIn(2))
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        return name;
    }

    QStringList AccountNames() const
    {
        QStringList names;
        for (const auto& account : Opening)
            names << account.first;
        return names;
    }

    QString AnyAccount() { return AnyOf(AccountNames()); }

    QString AnyAccountBut(const QString& name)
    {
        QStringList others = AccountNames();
        others.removeIf([&name](const QString& other) { return SameName(other, name); });
        return AnyOf(others);
    }

    // An account as entries name it: now and then in other letter case, now
    // and then a name of no account, which no entry may then be booked on.
    QString EntryAccount()
    {
        if (OneIn(10))
            return AnyOf(OrphanPool);
        const QString name = AnyAccount();
        return OneIn(3) ? Recased(name) : name;
    }

    // A new name for `old` that no other holds: `old` in other letter case
    // now and then, else a free one of `pool`.
    QString NewName(const QString& old, const QStringList& current, const QStringList& pool)
    {
        QStringList free = pool;
        free.removeIf([&current](const QString& name) {
            return std::any_of(current.begin(), current.end(), [&name](const QString& taken) { return SameName(taken, name); });
        });
        return free.isEmpty() || OneIn(4) ? Recased(old) : AnyOf(free);
    }

    std::int64_t AnyEntry() { return Entries[Pick(Entries.size())]; }

    void FillEntry()
    {
        BookKeepObj->InOutType = Pick(2);
        BookKeepObj->AccountName = EntryAccount();
        BookKeepObj->Fare = RandomAmount();
        BookKeepObj->TitleName = AnyOf(TitlePool);
        BookKeepObj->TypeName = AnyOf(CategoryPool);
        BookKeepObj->Remark = QString();
        BookKeepObj->OperName = AnyOf(Opers);
        BookKeepObj->InDate = QDate(2024, 1, 1).addDays(Pick(366));
    }

    // Whether `name` is no account's: a write that books on it is refused.
    bool NamesNoAccount(const QString& name) const
    {
        const QStringList accounts = AccountNames();
        return std::none_of(accounts.begin(), accounts.end(),
                            [&name](const QString& account) { return SameName(account, name); });
    }

    void NewEntry()
    {
        FillEntry();
        if (NamesNoAccount(BookKeepObj->AccountName)) {
            ExpectNothingChanges<ERowMissing>([] { BookKeepObj->Add(); });
            return;
        }
        BookKeepObj->Add();
        DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
        Entries.push_back(DbAccess->Query->Fields(0).AsInteger());
    }

    // Loads entry `id` and changes some of kind, account, amount and title.
    TLoadedEntry LoadAndChange(std::int64_t id)
    {
        BookKeepObj->Load(QString::number(id));
        const TLoadedEntry loaded{BookKeepObj->InOutType, BookKeepObj->AccountName, BookKeepObj->Fare};
        if (OneIn(2))
            BookKeepObj->InOutType = Pick(2);
        if (OneIn(2))
            BookKeepObj->AccountName = EntryAccount();
        if (OneIn(2))
            BookKeepObj->Fare = RandomAmount();
        if (OneIn(2))
            BookKeepObj->TitleName = AnyOf(TitlePool);
        return loaded;
    }

    static void Rewrite(const TLoadedEntry& loaded) { BookKeepObj->Update(loaded.Kind, loaded.Account, loaded.Fare); }

    void ChangeEntry()
    {
        const TLoadedEntry loaded = LoadAndChange(AnyEntry());
        if (NamesNoAccount(BookKeepObj->AccountName))
            ExpectNothingChanges<ERowMissing>([&loaded] { Rewrite(loaded); });
        else
            Rewrite(loaded);
    }

    void DeleteEntry()
    {
        const auto at = Entries.begin() + Pick(Entries.size());
        BookKeepObj->Delete(QString::number(*at));
        Entries.erase(at);
    }

    void RenameAccount(const QString& old, const QString& name)
    {
        AccountObj->AccountName = name;
        AccountObj->Remark = AnyOf(TitlePool);
        AccountObj->Update(old);
        auto account = Opening.extract(old);
        account.key() = name;
        Opening.insert(std::move(account));
    }

    void RenameOper(qsizetype at, const QString& name)
    {
        OperObj->OperName = name;
        OperObj->Rename(Opers[at]);
        Opers[at] = name;
    }

    void RenameCategory()
    {
        ExecSQL({TStatement("update BookKeep set TypeName = ? where TypeName = ? and InOutType = ?",
                            {AnyOf(CategoryPool), AnyOf(CategoryPool), std::int64_t{Pick(2)}})});
    }

    // Every row of the tables that the operations write.
    static QStringList Snapshot()
    {
        QStringList rows;
        for (const char* table : {"Oper", "Account", "BookKeep"}) {
            DbAccess->OpenQuery(TStatement(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table))));
            TADODataSet& query = *DbAccess->Query;
            for (query.First(); !query.Eof(); query.Next()) {
                QStringList cells;
                for (int i = 0; i < query.FieldCount(); ++i)
                    cells << query.Fields(i).AsString();
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    template <typename Error, typename Work>
    static void ExpectNothingChanges(Work work)
    {
        const QStringList before = Snapshot();
        EXPECT_THROW(work(), Error);
        EXPECT_FALSE(DbAccess->Connection->InTransaction());
        EXPECT_TRUE(Snapshot() == before) << "a failed operation changed the ledger";
    }

    // Runs `work` with a trigger that aborts at `event`.
    template <typename Work>
    static void Inject(const QString& event, Work work)
    {
        DbAccess->Connection->Execute(
            TStatement(QStringLiteral("create temp trigger Injected %1 begin select raise(abort, 'injected'); end").arg(event)));
        ExpectNothingChanges<EDBException>(work);
        DbAccess->Connection->Execute(TStatement("drop trigger Injected"));
    }

    // A write that fails part-way, after a statement of its batch has run
    // where the data allow it.
    void FailedOperation()
    {
        switch (Entries.empty() ? 0 : Pick(5)) {
        case 0: {
            const QString account = AnyAccount();
            FillEntry();
            BookKeepObj->AccountName = Recased(account);
            Inject(AccountWrite(account), [] { BookKeepObj->Add(); });
            break;
        }
        case 1: {
            // The old account has been corrected when the new one refuses.
            const TLoadedEntry loaded = LoadAndChange(AnyEntry());
            const QString account = AnyAccountBut(loaded.Account);
            BookKeepObj->AccountName = Recased(account);
            Inject(AccountWrite(account), [&loaded] { Rewrite(loaded); });
            break;
        }
        case 2: {
            const QString id = QString::number(AnyEntry());
            BookKeepObj->Load(id);
            const QString account = BookKeepObj->AccountName;
            Inject(AccountObj->Exists(account) ? AccountWrite(account) : QStringLiteral("before delete on BookKeep"),
                   [&id] { BookKeepObj->Delete(id); });
            break;
        }
        case 3: {
            const QString old = AnyAccount();
            const QString name = NewName(old, AccountNames(), AccountPool);
            Inject(RenameWrite("Account", "AccountName", old), [&] { RenameAccount(old, name); });
            break;
        }
        default: {
            const qsizetype at = Pick(Opers.size());
            const QString name = NewName(Opers[at], Opers, OperPool);
            Inject(RenameWrite("Oper", "OperName", Opers[at]), [&] { RenameOper(at, name); });
            break;
        }
        }
    }

    void AccountRename()
    {
        const QString old = AnyAccount();
        if (OneIn(5)) {
            const QString taken = Recased(AnyAccountBut(old));
            ExpectNothingChanges<Exception>([&] { RenameAccount(old, taken); });
        } else {
            RenameAccount(old, NewName(old, AccountNames(), AccountPool));
        }
    }

    void RandomOperation()
    {
        const int dice = Pick(100);
        if (dice < 8) {
            FailedOperation();
        } else if (dice < 45 || Entries.empty()) {
            NewEntry();
        } else if (dice < 70) {
            ChangeEntry();
        } else if (dice < 85) {
            DeleteEntry();
        } else if (dice < 87) {
            ExpectNothingChanges<ERowMissing>([this] { BookKeepObj->Delete(AnyOf(MissingIds)); });
        } else if (dice < 92) {
            AccountRename();
        } else if (dice < 96) {
            const qsizetype at = Pick(Opers.size());
            RenameOper(at, NewName(Opers[at], Opers, OperPool));
        } else {
            RenameCategory();
        }
    }

    // Every way in which the accounts or the entries differ from what the
    // opening balances, the entries and the model say.
    QStringList Violations() const
    {
        QStringList found;
        DbAccess->OpenQuery(TStatement(BalanceQuery));
        TADODataSet& rows = *DbAccess->Query;
        if (rows.RecordCount() != static_cast<int>(Opening.size()))
            found << QStringLiteral("%1 accounts in the ledger, %2 in the model").arg(rows.RecordCount()).arg(Opening.size());
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QString name = rows.Fields(0).AsString();
            const auto opening = Opening.find(name);
            if (opening == Opening.end()) {
                found << QStringLiteral("account %1 is not in the model").arg(name);
                continue;
            }
            const Currency income = Currency::FromUnits(rows.Fields(4).AsInteger());
            const Currency expense = Currency::FromUnits(rows.Fields(5).AsInteger());
            const auto compare = [&found, &name](const char* column, Currency actual, Currency expected) {
                if (actual != expected)
                    found << QStringLiteral("%1 %2: %3, expected %4")
                                 .arg(name, QLatin1String(column), CurrToStr(actual), CurrToStr(expected));
            };
            compare("Fare", rows.Fields(1).AsCurrency(), opening->second + income - expense);
            compare("InFare", rows.Fields(2).AsCurrency(), income);
            compare("OutFare", rows.Fields(3).AsCurrency(), expense);
        }

        DbAccess->OpenQuery(TStatement("select ID from BookKeep order by ID"));
        std::vector<std::int64_t> ledger;
        for (rows.First(); !rows.Eof(); rows.Next())
            ledger.push_back(rows.Fields(0).AsInteger());
        std::vector<std::int64_t> model = Entries;
        std::sort(model.begin(), model.end());
        if (ledger != model)
            found << QStringLiteral("entries differ: %1 in the ledger, %2 in the model").arg(ledger.size()).arg(model.size());
        return found;
    }

    std::mt19937 Rng;
    std::map<QString, Currency> Opening;  // by the account's name as stored
    QStringList Opers;
    std::vector<std::int64_t> Entries;
};

TEST_P(BalanceInvariantTest, EveryAccountAgreesWithItsEntries)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    for (int round = 1; round <= Rounds; ++round) {
        for (int i = 0; i < OperationsPerRound; ++i)
            RandomOperation();
        const QStringList violations = Violations();
        ASSERT_TRUE(violations.isEmpty()) << "round " << round << ":\n"
                                          << violations.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BalanceInvariantTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 20240315u, 4294967295u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
