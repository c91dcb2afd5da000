// ledgora-bench [--rows N]: makes ledgers of N entries, of a few and of
// none in temporary folders and times the program's entry list, entry
// window, adding, export and start against the engine, the standard
// library, libxlsxwriter and the small or empty ledger.
#include "ADOConnection.h"
#include "Application.h"
#include "BookKeep.h"
#include "ExcelExport.h"
#include "FileCopy.h"
#include "IniSettings.h"
#include "LedgerFiles.h"
#include "LedgerSchema.h"
#include "SqliteApi.h"
#include "StatusBar.h"
#include "UiSeam.h"
#include "UntAccount.h"
#include "UntBookKeep.h"
#include "UntBookMark.h"
#include "UntDbAccess.h"
#include "UntOper.h"
#include "UntPublic.h"
#include "VornDBGrid.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/syscall.h>
#include <time.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultRows = 1000000;
constexpr int SmallRows = 1000;
constexpr int ExportRows = 100000;
constexpr int Adds = 200;
constexpr int Repetitions = 5;
// A start is short and the machine's speed varies from one to the next.
constexpr int StartRepetitions = 15;
constexpr double MiB = 1024.0 * 1024.0;

const QString Password = QStringLiteral("20240301093015");

const std::string ListColumns = EntryListSelect().toStdString();
const std::string ListSql = ListColumns + " where InDate >= ? and InDate < ?";
const std::string ExportSql = ListColumns + " where ID <= ?";

const char* const InsertSql =
    "insert into BookKeep (InOutType, TypeName, TitleName, Remark, Fare, OperName, AccountName, InDate) "
    "values (?, ?, ?, ?, ?, ?, ?, ?)";

// The accounts with the balances and totals of their entries.
const char* const AccountsSql =
    "insert into Account (AccountName, Fare, InFare, OutFare) select AccountName, "
    "sum(case when InOutType = 0 then Fare else -Fare end), sum(case when InOutType = 0 then Fare else 0 end), "
    "sum(case when InOutType = 0 then 0 else Fare end) from BookKeep group by AccountName";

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

template <typename Timed>
double MsOf(Timed timed)
{
    const Clock::time_point start = Clock::now();
    timed();
    return MsSince(start);
}

// The processor time of every thread of the process so far.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The least of the times that a piece of work took, with the processor
// time that its quickest run took on all threads.
class TBestTime {
public:
    template <typename Timed>
    void Take(Timed timed)
    {
        const double cpuStart = ProcessCpuMs();
        const double ms = MsOf(timed);
        if (ms < FMs) {
            FMs = ms;
            FCpuMs = ProcessCpuMs() - cpuStart;
        }
    }
    void Take(double ms) { FMs = std::min(FMs, ms); }
    double Ms() const { return FMs; }
    double CpuMs() const { return FCpuMs; }

private:
    double FMs = std::numeric_limits<double>::infinity();
    double FCpuMs = 0;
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
    // Copied: the callers hand over temporaries.
    if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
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
    ExecSqliteText(db.get(), AccountsSql);
    ExecSqliteText(db.get(), "COMMIT");
}

// Which of the list's columns the engine hands over as integers (the
// entry's number and its amount); the others are texts.
const std::array<bool, TEntryList::ColumnCount> IntegerColumns = [] {
    std::array<bool, TEntryList::ColumnCount> integer{};
    integer[TEntryList::ID] = integer[TEntryList::Fare] = true;
    return integer;
}();

// Where the bytes of the texts that the bare list reads end up, so that
// reading them is never left out.
volatile std::uint64_t TextBytesSeen = 0;

// Every byte of a text, read a word at a time.
std::uint64_t ByteSum(const unsigned char* text, int bytes)
{
    std::uint64_t sum = 0;
    int at = 0;
    for (; at + 8 <= bytes; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + at, 8);
        sum += word;
    }
    for (; at < bytes; ++at)
        sum += text[at];
    return sum;
}

// The list with the engine alone, on a connection of its own that is
// opened as the program opens its one.
class TBareList {
public:
    TBareList(const QString& fileName, QDate from, QDate to) : FFrom(DayText(from)), FTo(DayText(to))
    {
        // Derives the key before any timing.
        FConnection.SetConnectionParams(fileName, Password);
        FConnection.Open();
    }

    // Every cell of every row, each read as the engine holds it.
    TListTotal ReadAll()
    {
        std::uint64_t seen = 0;
        const TListTotal total = Step([&seen](sqlite3_stmt* row, TListTotal& sum) {
            for (int i = 0; i < TEntryList::ColumnCount; ++i) {
                if (!IntegerColumns[static_cast<std::size_t>(i)]) {
                    seen += ByteSum(sqlite3_column_text(row, i), sqlite3_column_bytes(row, i));
                } else if (const std::int64_t value = sqlite3_column_int64(row, i); i == TEntryList::Fare) {
                    sum.Units += value;
                } else {
                    seen += static_cast<std::uint64_t>(value);
                }
            }
        });
        TextBytesSeen = TextBytesSeen + seen;
        return total;
    }

    // The amounts alone: what stepping through the rows costs.
    TListTotal ReadAmounts()
    {
        return Step([](sqlite3_stmt* row, TListTotal& sum) { sum.Units += sqlite3_column_int64(row, TEntryList::Fare); });
    }

private:
    template <typename ReadRow>
    TListTotal Step(ReadRow readRow)
    {
        sqlite3* db = FConnection.Handle();
        const SqliteStmtPtr stmt = Prepare(db, ListSql.c_str());
        BindText(db, stmt.get(), 1, FFrom);
        BindText(db, stmt.get(), 2, FTo);
        TListTotal total;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            readRow(stmt.get(), total);
            ++total.Rows;
        }
        if (rc != SQLITE_DONE)
            RaiseSqliteError(db);
        return total;
    }

    TADOConnection FConnection;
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

class TLedgerInUse;

// A ledger in a folder of its own, with a database access object
// connected to it.
class TBenchLedger {
public:
    explicit TBenchLedger(int rows);
    TBenchLedger(const TBenchLedger&) = delete;
    TBenchLedger& operator=(const TBenchLedger&) = delete;

    int Rows() const { return FRows; }
    // With its trailing separator.
    const QString& Folder() const { return FFolder; }
    QString FileName() const { return LedgerFileIn(FFolder); }

private:
    friend class TLedgerInUse;

    QTemporaryDir FDir;
    QString FFolder = FDir.path() + '/';
    int FRows;
    std::unique_ptr<TDbAccess> FAccess = std::make_unique<TDbAccess>();
};

// Makes a ledger the program's while it lives: its folder is the
// application directory and its access object is `DbAccess`.
class TLedgerInUse {
public:
    explicit TLedgerInUse(TBenchLedger& ledger) : FLedger(ledger)
    {
        AppPath = ledger.FFolder;
        DbAccess.swap(ledger.FAccess);
    }
    ~TLedgerInUse()
    {
        DbAccess.swap(FLedger.FAccess);
        AppPath.clear();
    }
    TLedgerInUse(const TLedgerInUse&) = delete;
    TLedgerInUse& operator=(const TLedgerInUse&) = delete;

private:
    TBenchLedger& FLedger;
};

TBenchLedger::TBenchLedger(int rows) : FRows(rows)
{
    Check(FDir.isValid(), "no temporary folder");
    const TLedgerInUse inUse(*this);
    WriteNewIniFile(SettingsFileName(), QStringLiteral("Database"), {{QStringLiteral("Password"), Password}});
    const Clock::time_point start = Clock::now();
    CreateDatabaseFile(FileName(), Password, LedgerSchemaStatements());
    FillLedger(FileName(), rows);
    std::printf("ledger rows=%d generate_s=%.1f file_mb=%.1f\n", rows, MsSince(start) / 1000.0,
                static_cast<double>(QFileInfo(FileName()).size()) / MiB);
    DbAccess->Connect();
    Check(DbAccess->Connection->Connected(), "cannot connect to the ledger");
}

// The record objects, as the program's start makes them.
class TRecordObjects {
public:
    TRecordObjects()
    {
        UntOperInitialization();
        UntAccountInitialization();
        UntBookKeepInitialization();
        UntBookMarkInitialization();
    }
    ~TRecordObjects()
    {
        UntBookMarkFinalization();
        UntBookKeepFinalization();
        UntAccountFinalization();
        UntOperFinalization();
    }
    TRecordObjects(const TRecordObjects&) = delete;
    TRecordObjects& operator=(const TRecordObjects&) = delete;
};

// Every day of the ledger: its first day up to the day after its last.
TStatement ListStatement()
{
    return TStatement(QString::fromStdString(ListSql), {FirstDay, FirstDay.addDays(LedgerDays)});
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
    TBareList bare(fileName, FirstDay, FirstDay.addDays(LedgerDays));
    TADODataSet& query = *DbAccess->GridQuery;
    TListTotal bareTotal;
    TListTotal stepTotal;
    TListTotal ours;
    TBestTime bareTime;
    TBestTime stepTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        bareTime.Take([&] { bareTotal = bare.ReadAll(); });
        stepTime.Take([&] { stepTotal = bare.ReadAmounts(); });
        oursTime.Take([&] {
            DbAccess->OpenGridQuery(ListStatement(), &grid, true);
            Currency sum;
            int rows = 0;
            for (query.First(); !query.Eof(); query.Next()) {
                sum += query.Fields(TEntryList::Fare).AsCurrency();
                ++rows;
            }
            QCoreApplication::processEvents();
            ours = {sum.Units(), rows};
        });
    }
    Check(ours == bareTotal && ours == stepTotal,
          "the data layer's list and the engine's disagree on the rows or the amounts");

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P1 entry-list-open+fit+walk ratio=%.3f target=1.25 %s ours_ms=%.1f bare_ms=%.1f rows=%d "
                "bare=every-cell-read ours_cpu_ms=%.1f bare_cpu_ms=%.1f\n",
                ratio, Verdict(ratio, 1.25), oursTime.Ms(), bareTime.Ms(), ours.Rows, oursTime.CpuMs(),
                bareTime.CpuMs());
    std::printf("P1s entry-list-against-stepping ratio=%.3f no-target ours_ms=%.1f bare_ms=%.1f "
                "bare=steps-reading-the-amount-alone\n",
                oursTime.Ms() / stepTime.Ms(), oursTime.Ms(), stepTime.Ms());
}

void MeasureTitleSort(TVornDBGrid& grid)
{
    TADODataSet& query = *DbAccess->GridQuery;
    const TRecordStore& store = query.Store();
    std::vector<std::string> pristine;
    pristine.reserve(store.RowCount());
    for (std::size_t row = 0; row < store.RowCount(); ++row)
        pristine.emplace_back(store.TextView(row, TEntryList::TitleName));

    const QString title = grid.ColumnFieldName(TEntryList::TitleName);
    std::vector<std::string> keys;
    TBestTime bareTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        keys = pristine;
        bareTime.Take([&] { std::stable_sort(keys.begin(), keys.end()); });
        query.SetSort(QString());
        grid.SetColumnTitle(TEntryList::TitleName, title);
        oursTime.Take([&] { grid.TitleClick(TEntryList::TitleName); });
    }
    Check(query.Sort() == title, "the title click did not sort by the title");
    std::size_t position = 0;
    for (query.First(); !query.Eof(); query.Next())
        Check(query.Fields(TEntryList::TitleName).AsString().toStdString() == keys[position++], "the title order is wrong");

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P4 title-click-sort ratio=%.3f target=1.2 %s ours_ms=%.1f bare_ms=%.1f\n", ratio,
                Verdict(ratio, 1.2), oursTime.Ms(), bareTime.Ms());
}

// The entry list window's query over every day of the ledger: the list
// shown, its columns fitted and its totals counted.
void MeasureEntryWindow(const QString& fileName)
{
    TBareList bare(fileName, FirstDay, FirstDay.addDays(LedgerDays));
    TFormBookkeep form;
    form.resize(1200, 800);
    // Its first showing lists this month.
    form.show();
    QCoreApplication::processEvents();
    form.DBBegin->setDate(FirstDay);
    form.DBOver->setDate(FirstDay.addDays(LedgerDays - 1));
    TListTotal bareTotal;
    TBestTime bareTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        bareTime.Take([&] { bareTotal = bare.ReadAll(); });
        oursTime.Take([&] {
            form.btnQuery->click();
            QCoreApplication::processEvents();
        });
    }
    Check(form.stat1->PanelText(1) == QString::number(bareTotal.Rows), "the window counts other rows than the engine");

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P1w entry-window-query ratio=%.3f target=1.3 %s ours_ms=%.1f bare_ms=%.1f rows=%d bare=every-cell-read\n", ratio,
                Verdict(ratio, 1.3), oursTime.Ms(), bareTime.Ms(), bareTotal.Rows);
}

// Answers the save dialog with one name and keeps the text of the last
// message instead of showing it.
class TExportUi : public TConsoleUi {
public:
    explicit TExportUi(QString fileName) : FFileName(std::move(fileName)) {}

    TMsgResult MessageBox(const TMessageRequest& request) override
    {
        LastText = request.Text;
        return request.DefaultButton;
    }
    QString SaveFileName(const TFileDialogRequest&) override { return FFileName; }

    QString LastText;

private:
    QString FFileName;
};

// A sheet's texts as a bare program has them: the titles, then the rows.
struct TSheetText {
    std::size_t Columns = 0;
    std::vector<std::string> Cells;
};

TSheetText SheetText(const TVornDBGrid& grid)
{
    TSheetText sheet;
    sheet.Columns = static_cast<std::size_t>(grid.ColumnCount());
    for (int i = 0; i < grid.ColumnCount(); ++i)
        sheet.Cells.push_back(grid.ColumnTitle(i).toStdString());
    TADODataSet& query = *DbAccess->GridQuery;
    for (query.First(); !query.Eof(); query.Next()) {
        for (int i = 0; i < grid.ColumnCount(); ++i)
            sheet.Cells.push_back(query.Fields(grid.ColumnField(i)).AsString().toStdString());
    }
    return sheet;
}

struct TWorkbookCloser {
    void operator()(lxw_workbook* book) const { workbook_close(book); }
};

// libxlsxwriter alone, with the options of the program's export: rows
// written out as they are finished, every cell and column in Excel's
// built-in text format, each column sized to its longest text in bytes.
void WriteBareWorkbook(const std::string& fileName, const TSheetText& sheet)
{
    constexpr std::uint8_t TextFormatIndex = 49;
    constexpr double MaxColumnWidth = 100;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, TWorkbookCloser> book(workbook_new_opt(fileName.c_str(), &options));
    Check(book != nullptr, "libxlsxwriter cannot make a workbook");
    lxw_worksheet* worksheet = workbook_add_worksheet(book.get(), nullptr);
    lxw_format* text = workbook_add_format(book.get());
    format_set_num_format_index(text, TextFormatIndex);
    std::vector<std::size_t> widths(sheet.Columns, 0);
    for (std::size_t cell = 0; cell < sheet.Cells.size(); ++cell) {
        const std::size_t column = cell % sheet.Columns;
        const std::string& value = sheet.Cells[cell];
        widths[column] = std::max(widths[column], value.size());
        Check(worksheet_write_string(worksheet, static_cast<lxw_row_t>(cell / sheet.Columns),
                                     static_cast<lxw_col_t>(column), value.c_str(), text)
                  == LXW_NO_ERROR,
              "libxlsxwriter cannot write a cell");
    }
    for (std::size_t column = 0; column < sheet.Columns; ++column) {
        const auto col = static_cast<lxw_col_t>(column);
        const double width = std::min(static_cast<double>(widths[column]) + 1.0, MaxColumnWidth);
        Check(worksheet_set_column(worksheet, col, col, width, text) == LXW_NO_ERROR,
              "libxlsxwriter cannot size a column");
    }
    Check(workbook_close(book.release()) == LXW_NO_ERROR, "libxlsxwriter cannot write the workbook");
}

double FileMb(const QString& fileName)
{
    return static_cast<double>(QFileInfo(fileName).size()) / MiB;
}

// The first `rows` entries, exported by the program and written by the
// bare library.
void MeasureExport(const QString& folder, int rows)
{
    TVornDBGrid grid;
    DbAccess->OpenGridQuery(TStatement(QString::fromStdString(ExportSql), {std::int64_t{rows}}), &grid, true);
    const TSheetText sheet = SheetText(grid);
    Check(sheet.Columns == TEntryList::ColumnCount
              && sheet.Cells.size() == sheet.Columns * (static_cast<std::size_t>(rows) + 1),
          "the export list has other rows or columns");
    const QString ours = folder + QStringLiteral("ours.xlsx");
    const QString bare = folder + QStringLiteral("bare.xlsx");
    const std::string bareName = QFile::encodeName(bare).toStdString();
    TExportUi ui(ours);
    TBestTime bareTime;
    TBestTime oursTime;
    for (int i = 0; i < Repetitions; ++i) {
        bareTime.Take([&] { WriteBareWorkbook(bareName, sheet); });
        ui.LastText.clear();
        oursTime.Take([&] { ExportToExcel(&grid); });
        Check(ui.LastText == QStringLiteral("导出数据到") + ours + QStringLiteral("成功!"), "the export failed");
    }

    const double ratio = oursTime.Ms() / bareTime.Ms();
    std::printf("P5 export ratio=%.3f target=1.2 %s ours_ms=%.1f bare_ms=%.1f rows=%d columns=%zu ours_mb=%.1f "
                "bare_mb=%.1f\n",
                ratio, Verdict(ratio, 1.2), oursTime.Ms(), bareTime.Ms(), rows, sheet.Columns, FileMb(ours),
                FileMb(bare));
}

int EntryCount()
{
    DbAccess->OpenQuery(TStatement("select count(*) from BookKeep"));
    return static_cast<int>(DbAccess->Query->Fields(0).AsInteger());
}

double Median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// One entry as the entry dialog books it, added to each ledger in turn;
// the first add of each only fills its caches.
void MeasureAdd(TBenchLedger& large, TBenchLedger& small)
{
    TBookKeep& entry = *BookKeepObj;
    entry.InOutType = 1;
    entry.TypeName = QStringLiteral("餐饮");
    entry.TitleName = QStringLiteral("午餐");
    entry.Remark = QStringLiteral("微信支付");
    entry.Fare = Currency::FromUnits(235000);
    entry.OperName = QStringLiteral("顶梁柱");
    entry.AccountName = QStringLiteral("现金");
    entry.InDate = FirstDay.addDays(LedgerDays - 1);
    const std::array ledgers{&large, &small};
    std::array<std::vector<double>, 2> times;
    for (int i = 0; i <= Adds; ++i) {
        for (std::size_t side = 0; side < ledgers.size(); ++side) {
            const TLedgerInUse inUse(*ledgers[side]);
            const double ms = MsOf([&entry] { entry.Add(); });
            if (i > 0)
                times[side].push_back(ms);
        }
    }
    for (TBenchLedger* ledger : ledgers) {
        const TLedgerInUse inUse(*ledger);
        Check(EntryCount() == ledger->Rows() + Adds + 1, "an add is missing");
    }

    const double largeMs = Median(times[0]);
    const double smallMs = Median(times[1]);
    const double ratio = largeMs / smallMs;
    std::printf("P3 add-entry ratio=%.3f target=1.2 %s large_ms=%.2f small_ms=%.2f large_rows=%d small_rows=%d "
                "adds=%d median-per-add, each a committed transaction with synchronous=FULL: fsync dominates\n",
                ratio, Verdict(ratio, 1.2), largeMs, smallMs, large.Rows(), small.Rows(), Adds);
}

// The program as a user keeps it: its executable beside the ledger.
QString ProgramBeside(const TBenchLedger& ledger)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/Ledgora");
    Check(QFileInfo::exists(built), "no Ledgora beside ledgora-bench: build its target too");
    const QString copy = ledger.Folder() + QStringLiteral("Ledgora");
    Check(QFile::copy(built, copy), "cannot copy Ledgora beside the ledger");
    return copy;
}

std::string ReadText(const std::filesystem::path& fileName)
{
    std::ifstream in(fileName);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields of a /proc stat file after the name: state, parent, ...;
// none once the process is gone.
std::vector<std::string_view> StatFields(const std::string& stat)
{
    std::vector<std::string_view> fields;
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return fields;
    std::string_view rest = std::string_view(stat).substr(nameEnd + 1);
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return fields;
}

bool IsPoll(long systemCall)
{
#ifdef SYS_poll
    if (systemCall == SYS_poll)
        return true;
#endif
    return systemCall == SYS_ppoll;
}

// What /proc tells of a process and of its main thread.
class TProcessProbe {
public:
    explicit TProcessProbe(qint64 pid)
        : FProcess("/proc/" + std::to_string(pid)), FMainThread(FProcess / "task" / std::to_string(pid))
    {
    }

    bool Ended() const
    {
        const std::string state = MainThreadState();
        return state.empty() || state == "Z";
    }

    // Whether the main thread sleeps in poll or ppoll: an event loop with
    // nothing to do.
    bool WaitsForEvents() const
    {
        if (MainThreadState() != "S")
            return false;
        const std::string call = ReadText(FMainThread / "syscall");
        long number = -1;
        std::from_chars(call.data(), call.data() + call.size(), number);
        return IsPoll(number);
    }

    // User and system time of all its threads, in clock ticks.
    long long CpuTicks() const
    {
        constexpr std::size_t UserTime = 11;
        constexpr std::size_t SystemTime = 12;
        const std::string stat = ReadText(FProcess / "stat");
        const std::vector<std::string_view> fields = StatFields(stat);
        Check(fields.size() > SystemTime, "the process is gone");
        long long total = 0;
        for (const std::size_t field : {UserTime, SystemTime}) {
            long long ticks = 0;
            std::from_chars(fields[field].data(), fields[field].data() + fields[field].size(), ticks);
            total += ticks;
        }
        return total;
    }

    bool HoldsOpen(const QString& fileName) const
    {
        std::error_code error;
        const std::filesystem::path wanted =
            std::filesystem::canonical(QFile::encodeName(fileName).toStdString(), error);
        for (const auto& fd : std::filesystem::directory_iterator(FProcess / "fd", error)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == wanted)
                return true;
        }
        return false;
    }

private:
    // The main thread's state letter, as "R" or "S"; empty once the
    // process is gone.
    std::string MainThreadState() const
    {
        const std::string stat = ReadText(FMainThread / "stat");
        const std::vector<std::string_view> fields = StatFields(stat);
        return fields.empty() ? std::string() : std::string(fields[0]);
    }

    std::filesystem::path FProcess;
    std::filesystem::path FMainThread;
};

// A restore's check of the chosen file (the schema's objects alone, then the
// engine's full integrity check), against the copy of it that the restore
// makes. A figure to read, with no target.
void MeasureRestoreCheck(const TBenchLedger& ledger)
{
    const QString copy = ledger.Folder() + QStringLiteral("copy.bat");
    TBestTime checkTime;
    TBestTime copyTime;
    for (int i = 0; i < Repetitions; ++i) {
        checkTime.Take([&] { CheckDatabaseFile(ledger.FileName(), Password, LedgerSchema()); });
        copyTime.Take([&] { CopyFileAtomic(ledger.FileName(), copy); });
    }
    QFile::remove(copy);
    std::printf("R1 restore-check ratio=%.3f target=none check_ms=%.1f copy_ms=%.1f rows=%d "
                "check=schema-objects+full-integrity-check copy=the-restore's-own-file-copy\n",
                checkTime.Ms() / copyTime.Ms(), checkTime.Ms(), copyTime.Ms(), ledger.Rows());
}

// A program on the offscreen platform, its output dropped; killed at the end.
class TOffscreenRun {
public:
    explicit TOffscreenRun(const QString& program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(environment);
        FProcess.setStandardOutputFile(QProcess::nullDevice());
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start(program, QStringList());
        Check(FProcess.waitForStarted(), "cannot start Ledgora");
    }
    ~TOffscreenRun()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    TOffscreenRun(const TOffscreenRun&) = delete;
    TOffscreenRun& operator=(const TOffscreenRun&) = delete;

    qint64 Pid() const { return FProcess.processId(); }

private:
    QProcess FProcess;
};

// From the start of the program until its login dialog waits for the user.
// The program tells nothing, so the moment is read from /proc: the first
// time its main thread sleeps in poll (the dialog's event loop has nothing
// left to do: the dialog is up), confirmed by no CPU time used in the next
// 200 ms and by the ledger held open; the 200 ms are not counted.
double StartToLoginMs(const QString& program, const QString& ledgerFile)
{
    constexpr auto ProbeEvery = std::chrono::microseconds(200);
    constexpr auto IdleProof = std::chrono::milliseconds(200);
    constexpr auto StartLimit = std::chrono::seconds(60);
    const Clock::time_point start = Clock::now();
    const TOffscreenRun run(program);
    const TProcessProbe probe(run.Pid());
    while (Clock::now() - start < StartLimit) {
        Check(!probe.Ended(), "Ledgora ended before its login dialog");
        if (!probe.WaitsForEvents()) {
            std::this_thread::sleep_for(ProbeEvery);
            continue;
        }
        const double ms = MsSince(start);
        const long long ticks = probe.CpuTicks();
        std::this_thread::sleep_for(IdleProof);
        if (probe.CpuTicks() == ticks && probe.WaitsForEvents()) {
            Check(probe.HoldsOpen(ledgerFile), "Ledgora waits without its ledger open: no login dialog");
            return ms;
        }
    }
    throw std::runtime_error("Ledgora showed no login dialog within a minute");
}

void MeasureStart(const TBenchLedger& large, const TBenchLedger& empty)
{
    const QString largeProgram = ProgramBeside(large);
    const QString emptyProgram = ProgramBeside(empty);
    TBestTime largeTime;
    TBestTime emptyTime;
    for (int i = 0; i < StartRepetitions; ++i) {
        largeTime.Take(StartToLoginMs(largeProgram, large.FileName()));
        emptyTime.Take(StartToLoginMs(emptyProgram, empty.FileName()));
    }

    const double ratio = largeTime.Ms() / emptyTime.Ms();
    std::printf("P6 start-to-login ratio=%.3f target=1.2 %s large_ms=%.1f empty_ms=%.1f rows=%d "
                "login-shown=main-thread-first-asleep-in-poll,then-200ms-cpu-idle,ledger-open\n",
                ratio, Verdict(ratio, 1.2), largeTime.Ms(), emptyTime.Ms(), large.Rows());
}

void Run(int rows)
{
    const TConsoleUi ui;
    const TRecordObjects records;
    TBenchLedger ledger(rows);
    {
        const TLedgerInUse inUse(ledger);
        {
            TVornDBGrid grid;
            // The first open, so that nothing of an earlier one is still held.
            MeasureMemory(grid);
            MeasureList(grid, ledger.FileName());
            MeasureTitleSort(grid);
        }
        MeasureEntryWindow(ledger.FileName());
        MeasureExport(ledger.Folder(), std::min(rows, ExportRows));
    }
    MeasureRestoreCheck(ledger);
    TBenchLedger small(std::min(rows, SmallRows));
    MeasureAdd(ledger, small);
    const TBenchLedger empty(0);
    MeasureStart(ledger, empty);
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
