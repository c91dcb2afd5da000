// ledgora-bench [--rows N]: makes a ledger of N entries in a temporary
// folder and times the entry list of the data layer and its grid against
// the engine and the standard library alone.
#include "ADOConnection.h"
#include "Application.h"
#include "IniSettings.h"
#include "LedgerSchema.h"
#include "SqliteApi.h"
#include "UiSeam.h"
#include "UntDbAccess.h"
#include "UntPublic.h"
#include "VornDBGrid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultRows = 1000000;
constexpr int Repetitions = 5;
constexpr int AmountColumn = 3;
constexpr int TitleColumn = 5;
constexpr double MiB = 1024.0 * 1024.0;

const QString Password = QStringLiteral("20240301093015");

const char* const ListSql =
    "select ID as 编号, case when InOutType = 0 then '收入' else '支出' end as 收入支出, TypeName as 类型, "
    "Fare as 金额, AccountName as 对应账户, TitleName as 标题, Remark as 备注, OperName as 记账人, "
    "InDate as 时间 from BookKeep where InDate >= ? and InDate < ?";

const char* const InsertSql =
    "insert into BookKeep (InOutType, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate) "
    "values (?, ?, ?, ?, ?, ?, ?, ?)";

constexpr std::array IncomeTypes{"工资", "奖金", "理财收益", "兼职收入"};
constexpr std::array ExpenseTypes{"餐饮", "交通", "购物", "日用品", "住房", "水电煤气", "通讯", "医疗",
                                  "教育", "娱乐", "旅游", "服装", "人情往来", "保险", "汽车", "宠物"};
constexpr std::array Accounts{"现金", "工商银行", "招商银行信用卡", "Card", "支付宝"};
constexpr std::array Operators{"顶梁柱", "半边天", ""};
constexpr std::array IncomeTitles{"年终奖", "基金分红", "稿费", "项目奖金"};
constexpr std::array ExpenseTitles{"超市购物", "午餐", "晚餐", "早餐", "打车", "地铁", "加油", "网购", "买菜",
                                   "话费充值", "电费", "看电影", "药店买药", "孩子学费", "房租", "随礼", "咖啡",
                                   "理发"};
constexpr std::array Remarks{"刷卡", "微信支付", "支付宝付款", "已报销", "待报销", "和同事聚餐", "双十一",
                             "打折", "会员价", "发票已开", "分期第3期", "退款", "朋友代付", "月底结算"};
constexpr std::array<std::int64_t, 5> PowersOfTen{1, 10, 100, 1000, 10000};

// The ledger's days: five years from this one.
const QDate FirstDay(2019, 1, 1);
constexpr int LedgerDays = 5 * 365 + 1;

struct TListTotal {
    std::int64_t Units = 0;
    int Rows = 0;
    friend bool operator==(const TListTotal&, const TListTotal&) = default;
};

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The least of the times that a piece of work took.
class TBestTime {
public:
    template <typename Timed>
    void Take(Timed timed)
    {
        const Clock::time_point start = Clock::now();
        timed();
        FMs = std::min(FMs, MsSince(start));
    }
    double Ms() const { return FMs; }

private:
    double FMs = std::numeric_limits<double>::infinity();
};

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

const char* Verdict(double value, double target)
{
    return value <= target ? "PASS" : "FAIL";
}

void Check(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

std::string DayText(QDate day)
{
    return day.toString(Qt::ISODate).toStdString();
}

SqliteStmtPtr Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        RaiseSqliteError(db);
    return SqliteStmtPtr(raw);
}

void BindText(sqlite3* db, sqlite3_stmt* stmt, int index, const std::string& text)
{
    if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) != SQLITE_OK)
        RaiseSqliteError(db);
}

void BindInteger(sqlite3* db, sqlite3_stmt* stmt, int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt, index, value) != SQLITE_OK)
        RaiseSqliteError(db);
}

// Entries of a household over five years, in the order they were written
// down: a few days late at most, mostly distinct titles.
class TEntryMaker {
public:
    explicit TEntryMaker(int rows) : FRows(rows)
    {
        for (int day = 0; day < LedgerDays; ++day)
            FDays.push_back(DayText(FirstDay.addDays(day)));
    }

    void Write(sqlite3* db, sqlite3_stmt* insert, int row)
    {
        const std::int64_t dayIndex =
            std::max<std::int64_t>(0, std::int64_t{row} * LedgerDays / FRows - Pick(4));
        const QDate day = FirstDay.addDays(dayIndex);
        const bool income = Pick(10) == 0;
        const char* type = income ? Of(IncomeTypes) : Of(ExpenseTypes);
        std::string title;
        if (std::strcmp(type, "工资") == 0)
            title = "工资 " + MonthText(day);
        else
            title = Title(income ? Of(IncomeTitles) : Of(ExpenseTitles), row, day);
        std::string remark;
        if (const std::int64_t kind = Pick(10); kind >= 4)
            remark = kind < 8 ? Of(Remarks) : std::string(Of(Remarks)) + ' ' + std::to_string(Pick(1000));

        BindInteger(db, insert, 1, income ? 0 : 1);
        BindText(db, insert, 2, type);
        BindText(db, insert, 3, title);
        BindText(db, insert, 4, remark);
        BindInteger(db, insert, 5, Amount(income));
        BindText(db, insert, 6, Of(Operators));
        BindText(db, insert, 7, Of(Accounts));
        BindText(db, insert, 8, FDays[static_cast<std::size_t>(dayIndex)]);
        if (sqlite3_step(insert) != SQLITE_DONE)
            RaiseSqliteError(db);
        sqlite3_reset(insert);
    }

private:
    std::int64_t Pick(std::int64_t count) { return std::uniform_int_distribution<std::int64_t>(0, count - 1)(FRandom); }

    template <typename List>
    const char* Of(const List& list)
    {
        return list[static_cast<std::size_t>(Pick(static_cast<std::int64_t>(list.size())))];
    }

    static std::string MonthText(QDate day)
    {
        return std::to_string(day.year()) + "年" + std::to_string(day.month()) + "月";
    }

    // Mostly the base with the entry's number, at times the base alone or
    // with its month.
    std::string Title(const char* base, int row, QDate day)
    {
        const std::int64_t kind = Pick(10);
        if (kind < 7)
            return base + std::to_string(row + 1);
        if (kind < 9)
            return base;
        return std::string(base) + ' ' + MonthText(day);
    }

    // Up to four decimals; now and then a refund below zero.
    std::int64_t Amount(bool income)
    {
        const std::int64_t decimals = Pick(5);
        const std::int64_t whole = Pick(income ? 30000 : 3000);
        const std::int64_t fraction = Pick(PowersOfTen[static_cast<std::size_t>(decimals)]);
        const std::int64_t units = whole * 10000 + fraction * PowersOfTen[static_cast<std::size_t>(4 - decimals)];
        return Pick(25) == 0 ? -units : units;
    }

    const int FRows;
    std::vector<std::string> FDays;
    std::mt19937_64 FRandom{20240301};
};

void FillLedger(const QString& fileName, int rows)
{
    const SqliteDbPtr db = OpenKeyedDatabase(fileName, Password, false);
    // Room for the indexes while they grow.
    ExecSqliteText(db.get(), "PRAGMA cache_size=-262144");
    ExecSqliteText(db.get(), "BEGIN");
    const SqliteStmtPtr insert = Prepare(db.get(), InsertSql);
    TEntryMaker maker(rows);
    for (int row = 0; row < rows; ++row)
        maker.Write(db.get(), insert.get(), row);
    ExecSqliteText(db.get(), "COMMIT");
}

// The list with the engine alone, on a connection of its own.
class TBareList {
public:
    TBareList(const QString& fileName, QDate from, QDate to) : FFrom(DayText(from)), FTo(DayText(to))
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        FDb.reset(raw);
        if (rc != SQLITE_OK)
            RaiseSqliteError(raw);
        const QByteArray key = Password.toUtf8();
        if (sqlite3_key(raw, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
            RaiseSqliteError(raw);
        ExecSqliteText(raw, "PRAGMA cipher_page_size=4096");
        // Derives the key before any timing.
        ExecSqliteText(raw, "SELECT count(*) FROM sqlite_master");
    }

    TListTotal Run() const
    {
        sqlite3* db = FDb.get();
        const SqliteStmtPtr stmt = Prepare(db, ListSql);
        BindText(db, stmt.get(), 1, FFrom);
        BindText(db, stmt.get(), 2, FTo);
        TListTotal total;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            total.Units += sqlite3_column_int64(stmt.get(), AmountColumn);
            ++total.Rows;
        }
        if (rc != SQLITE_DONE)
            RaiseSqliteError(db);
        return total;
    }

private:
    SqliteDbPtr FDb;
    std::string FFrom;
    std::string FTo;
};

// Writes what the program would show to the error stream and takes the
// default answers, so that no window waits for a click.
class TConsoleUi : public TUiSeam {
public:
    TConsoleUi() : FPrevious(SetUi(this)) {}
    ~TConsoleUi() override { SetUi(FPrevious); }
    TConsoleUi(const TConsoleUi&) = delete;
    TConsoleUi& operator=(const TConsoleUi&) = delete;

    TMsgResult MessageBox(const TMessageRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
        return request.DefaultButton;
    }
    QString SaveFileName(const TFileDialogRequest&) override { return {}; }
    QString OpenFileName(const TFileDialogRequest&) override { return {}; }
    bool OpenUrl(const QString&) override { return false; }
    bool StartDetached(const QString&, const QStringList&) override { return false; }

private:
    TUiSeam* FPrevious;
};

// The ledger of the run in a folder of its own, taken as the application
// directory, with `DbAccess` connected to it.
class TBenchLedger {
public:
    explicit TBenchLedger(int rows)
    {
        Check(FDir.isValid(), "no temporary folder");
        AppPath = FDir.path() + '/';
        WriteNewIniFile(SettingsFileName(), QStringLiteral("Database"), {{QStringLiteral("Password"), Password}});
        const Clock::time_point start = Clock::now();
        const QString fileName = AppPath + QStringLiteral("bookkeep.dat");
        CreateDatabaseFile(fileName, Password, LedgerSchemaStatements());
        FillLedger(fileName, rows);
        std::printf("ledger rows=%d generate_s=%.1f file_mb=%.1f\n", rows, MsSince(start) / 1000.0,
                    static_cast<double>(QFileInfo(fileName).size()) / MiB);
        auto access = std::make_unique<TDbAccess>();
        access->Connect();
        Check(access->Connection->Connected(), "cannot connect to the ledger");
        DbAccess = std::move(access);
    }
    ~TBenchLedger()
    {
        DbAccess.reset();
        AppPath.clear();
    }
    TBenchLedger(const TBenchLedger&) = delete;
    TBenchLedger& operator=(const TBenchLedger&) = delete;

    QString FileName() const { return DbAccess->DatabaseFileName(); }

private:
    QTemporaryDir FDir;
    TConsoleUi FUi;
};

// Every day of the ledger: its first day up to the day after its last.
TStatement ListStatement()
{
    return TStatement(QString::fromUtf8(ListSql), {FirstDay, FirstDay.addDays(LedgerDays)});
}

void MeasureMemory(TVornDBGrid& grid)
{
    DbAccess->GridQuery->Close();
    const std::size_t before = HeapInUse();
    DbAccess->OpenGridQuery(ListStatement(), &grid, true);
    const double mb = (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / MiB;
    const double storeMb = static_cast<double>(DbAccess->GridQuery->Store().MemoryUsed()) / MiB;
    std::printf("P2 entry-list-memory mb=%.1f target=250 %s store_mb=%.1f\n", mb, Verdict(mb, 250), storeMb);
}

// Both sides take turns, so that a change in the machine's load meets both.
void MeasureList(TVornDBGrid& grid, const QString& fileName)
{
    const TBareList bare(fileName, FirstDay, FirstDay.addDays(LedgerDays));
    TADODataSet& query = *DbAccess->GridQuery;
    TListTotal bareTotal;
    TListTotal ours;
    TBestTime bareTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        bareTime.Take([&] { bareTotal = bare.Run(); });
        oursTime.Take([&] {
            DbAccess->OpenGridQuery(ListStatement(), &grid, true);
            Currency sum;
            int rows = 0;
            for (query.First(); !query.Eof(); query.Next()) {
                sum += query.Fields(AmountColumn).AsCurrency();
                ++rows;
            }
            QCoreApplication::processEvents();
            ours = {sum.Units(), rows};
        });
    }
    Check(ours == bareTotal, "the data layer's list and the engine's disagree on the rows or the amounts");

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P1 entry-list-open+fit+walk ratio=%.3f target=1.25 %s ours_ms=%.1f bare_ms=%.1f rows=%d\n", ratio,
                Verdict(ratio, 1.25), oursTime.Ms(), bareTime.Ms(), ours.Rows);
}

void MeasureTitleSort(TVornDBGrid& grid)
{
    TADODataSet& query = *DbAccess->GridQuery;
    const TRecordStore& store = query.Store();
    std::vector<std::string> pristine;
    pristine.reserve(store.RowCount());
    for (std::size_t row = 0; row < store.RowCount(); ++row)
        pristine.emplace_back(store.TextView(row, TitleColumn));

    const QString title = grid.ColumnFieldName(TitleColumn);
    std::vector<std::string> keys;
    TBestTime bareTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        keys = pristine;
        bareTime.Take([&] { std::stable_sort(keys.begin(), keys.end()); });
        query.SetSort(QString());
        grid.SetColumnTitle(TitleColumn, title);
        oursTime.Take([&] { grid.TitleClick(TitleColumn); });
    }
    Check(query.Sort() == title, "the title click did not sort by the title");
    std::size_t position = 0;
    for (query.First(); !query.Eof(); query.Next())
        Check(query.Fields(TitleColumn).AsString().toStdString() == keys[position++], "the title order is wrong");

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P4 title-click-sort ratio=%.3f target=1.2 %s ours_ms=%.1f bare_ms=%.1f\n", ratio,
                Verdict(ratio, 1.2), oursTime.Ms(), bareTime.Ms());
}

void Run(int rows)
{
    const TBenchLedger ledger(rows);
    TVornDBGrid grid;
    // The first open, so that nothing of an earlier one is still held.
    MeasureMemory(grid);
    MeasureList(grid, ledger.FileName());
    MeasureTitleSort(grid);
}

// The rows asked for with --rows, or 0 for a wrong command line.
int RowsAsked(int argc, char** argv)
{
    if (argc == 1)
        return DefaultRows;
    if (argc == 3 && std::strcmp(argv[1], "--rows") == 0) {
        char* end = nullptr;
        const long rows = std::strtol(argv[2], &end, 10);
        if (*end == '\0' && rows > 0 && rows <= std::numeric_limits<int>::max())
            return static_cast<int>(rows);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rows = RowsAsked(argc, argv);
    if (rows == 0) {
        std::fprintf(stderr, "usage: ledgora-bench [--rows N]\n");
        return 2;
    }
    // Each figure shows as soon as it is measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    try {
        Run(rows);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ledgora-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
