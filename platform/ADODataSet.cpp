#include "ADODataSet.h"

#include "ADOConnection.h"
#include "Exceptions.h"
#include "RowPipe.h"
#include "SqliteApi.h"

#include <algorithm>

namespace {

// Matches parts of the declared type, so "datetime" becomes Date, "bigint" Integer and
// "varchar(20)" Text. SQLite declares no type for an expression; when its first value is NULL or
// there is no row, it becomes Text.
TFieldType DeclaredType(const char* declared, int firstValueType)
{
    if (declared) {
        const QByteArray type = QByteArray(declared).toUpper();
        if (type.contains("CURRENCY"))
            return TFieldType::Currency;
        if (type.contains("DATE"))
            return TFieldType::Date;
        if (type.contains("INT"))
            return TFieldType::Integer;
        return TFieldType::Text;
    }
    // An expression: typed by its first value.
    return firstValueType == SQLITE_INTEGER ? TFieldType::Integer : TFieldType::Text;
}

// "yyyy-mm-dd", with or without a time after it.
QDate ParseDay(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[static_cast<std::size_t>(starts[p] + i)];
            if (c < '0' || c > '9')
                return QDate();
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

std::string_view ValueText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// Copies each fetched row out of the engine, then reads it into the store,
// every column as its kind asks: the columns are sorted by kind once per
// query, so that no cell asks for its kind. One question to the engine per
// cell, then only the value's own accessors; a NULL value is NULL in every
// kind.
class TRowReader {
public:
    explicit TRowReader(const std::vector<TRecordStore::FieldDef>& fields)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int field = static_cast<int>(i);
            switch (fields[i].Type) {
            case TFieldType::Text:
                FTexts.push_back(field);
                break;
            case TFieldType::Integer:
                FIntegers.push_back(field);
                break;
            case TFieldType::Currency:
                FCurrencies.push_back(field);
                break;
            case TFieldType::Date:
                FDates.emplace_back(field);
                break;
            }
        }
    }

    // The current row's cells, in the order that Store reads them.
    void Copy(sqlite3_stmt* stmt, TRowBatch& batch) const
    {
        for (const int field : FTexts) {
            if (sqlite3_value* value = Value(stmt, field, batch))
                batch.AddText(ValueText(value));
        }
        for (const int field : FIntegers) {
            if (sqlite3_value* value = Value(stmt, field, batch))
                batch.AddInteger(sqlite3_value_int64(value));
        }
        for (const int field : FCurrencies) {
            if (sqlite3_value* value = Value(stmt, field, batch)) {
                if (sqlite3_value_type(value) == SQLITE_INTEGER)
                    batch.AddInteger(sqlite3_value_int64(value));
                else
                    batch.AddText(ValueText(value));
            }
        }
        for (const TDateColumn& date : FDates) {
            if (sqlite3_value* value = Value(stmt, date.Field, batch))
                batch.AddText(ValueText(value));
        }
    }

    void Store(const TRowBatch& batch, TRecordStore& store)
    {
        TCellReader cell(batch);
        for (std::size_t row = 0; row < batch.Rows; ++row) {
            for (const int field : FTexts) {
                if (NotNull(cell, field, store))
                    store.AppendText(field, cell.Text());
                cell.Next();
            }
            for (const int field : FIntegers) {
                if (NotNull(cell, field, store))
                    store.AppendInteger(field, cell.Value());
                cell.Next();
            }
            for (const int field : FCurrencies) {
                if (NotNull(cell, field, store))
                    store.AppendCurrency(field, cell.Kind() == TCellKind::Integer
                                                    ? Currency::FromUnits(cell.Value())
                                                    : StrToCurr(QString::fromUtf8(cell.Text())));
                cell.Next();
            }
            for (TDateColumn& date : FDates) {
                if (NotNull(cell, date.Field, store))
                    date.Append(cell.Text(), store);
                cell.Next();
            }
            store.EndRow();
        }
    }

private:
    // A date column with its last text and day: rows often come in date order.
    // The empty text stands for no day, as ParseDay has it.
    struct TDateColumn {
        explicit TDateColumn(int field) : Field(field) {}

        int Field;
        std::string LastText;
        QDate LastDay;

        void Append(std::string_view text, TRecordStore& store)
        {
            if (!SameBytes(text, LastText)) {
                LastText.assign(text);
                LastDay = ParseDay(text);
            }
            if (LastDay.isValid())
                store.AppendDate(Field, LastDay);
            else
                store.AppendNull(Field);
        }
    };

    // The cell's value; none, and a NULL cell copied, when it is NULL.
    static sqlite3_value* Value(sqlite3_stmt* stmt, int field, TRowBatch& batch)
    {
        sqlite3_value* value = sqlite3_column_value(stmt, field);
        if (sqlite3_value_type(value) != SQLITE_NULL)
            return value;
        batch.AddNull();
        return nullptr;
    }

    // Whether the cell holds a value; NULL is stored when it does not.
    static bool NotNull(const TCellReader& cell, int field, TRecordStore& store)
    {
        if (cell.Kind() != TCellKind::Null)
            return true;
        store.AppendNull(field);
        return false;
    }

    std::vector<int> FTexts;
    std::vector<int> FIntegers;
    std::vector<int> FCurrencies;
    std::vector<TDateColumn> FDates;
};

// One term of a sort: a column index in the store and its direction.
struct SortKey {
    int Field;
    bool Descending;
};

// Reads a list such as "[InDate] DESC, Fare" into the keys (InDate, descending) and (Fare,
// ascending). Ascending is the default, blank parts between commas without any character are
// dropped, and an unknown field raises.
std::vector<SortKey> ParseSort(const QString& sort, const TADODataSet& dataSet)
{
    std::vector<SortKey> keys;
    for (const QString& part : sort.split(',', Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        bool descending = false;
        if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            descending = true;
            // Five characters are the space and DESC; the space keeps a field whose name merely
            // ends in DESC whole.
            name.chop(5);
        } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            name.chop(4);
        }
        name = name.trimmed();
        if (name.startsWith('[') && name.endsWith(']'))
            name = name.mid(1, name.size() - 2);
        const int field = dataSet.FieldIndex(name);
        if (field < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        keys.push_back({field, descending});
    }
    return keys;
}

// A stable order of the rows by their ranks: a counting sort by one key.
std::vector<std::uint32_t> CountingOrder(const std::vector<std::uint32_t>& ranks, bool descending)
{
    const std::uint32_t top = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    // One slot per rank and a leading zero. Ranks {2,0,2,1} ascending count to {0,1,1,2} and add
    // up to {0,1,2,4}, the first place of ranks 0, 1 and 2 and then the end; the order becomes
    // {1,3,0,2}. The table grows with the highest rank, so ranks should be dense.
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(top) + 2, 0);
    // Descending mirrors the ranks instead of reversing the result, so equal rows keep their store
    // order both ways.
    const auto slot = [&](std::uint32_t rank) { return descending ? top - rank : rank; };
    for (std::uint32_t rank : ranks)
        ++starts[slot(rank) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    std::vector<std::uint32_t> order(ranks.size());
    for (std::uint32_t row = 0; row < ranks.size(); ++row)
        order[starts[slot(ranks[row])]++] = row;
    return order;
}

}  // namespace

const QString& TField::FieldName() const
{
    return FDataSet->FStore.Fields()[static_cast<std::size_t>(FIndex)].Name;
}

TFieldType TField::DataType() const
{
    return FDataSet->FStore.Fields()[static_cast<std::size_t>(FIndex)].Type;
}

// An open data set without rows reads every field as NULL.
bool TField::IsNull() const
{
    const auto row = FDataSet->CurrentRow();
    return !row || FDataSet->FStore.IsNull(*row, FIndex);
}

QString TField::AsString() const
{
    const auto row = FDataSet->CurrentRow();
    return row ? FDataSet->FStore.AsString(*row, FIndex) : QString();
}

void TField::Utf8Text(std::string& text) const
{
    if (const auto row = FDataSet->CurrentRow())
        FDataSet->FStore.Utf8Text(*row, FIndex, text);
    else
        text.clear();
}

bool TField::TextIs(std::string_view utf8) const
{
    const auto row = FDataSet->CurrentRow();
    return row ? FDataSet->FStore.TextIs(*row, FIndex, utf8) : utf8.empty();
}

std::int64_t TField::AsInteger() const
{
    const auto row = FDataSet->CurrentRow();
    return row ? FDataSet->FStore.AsInteger(*row, FIndex) : 0;
}

Currency TField::AsCurrency() const
{
    const auto row = FDataSet->CurrentRow();
    return row ? FDataSet->FStore.AsCurrency(*row, FIndex) : Currency();
}

QDate TField::AsDateTime() const
{
    const auto row = FDataSet->CurrentRow();
    return row ? FDataSet->FStore.AsDate(*row, FIndex) : ZeroDate();
}

TADODataSet::~TADODataSet()
{
    // Walks a copy, so an observer may call RemoveObserver from its callback.
    for (TDataSetObserver* observer : std::vector<TDataSetObserver*>(FObservers))
        observer->DataSetDestroyed();
}

void TADODataSet::SetStatement(TStatement statement)
{
    // Rows already read stay as they are; the new statement counts from the next Open or Requery.
    FStatement = std::move(statement);
}

void TADODataSet::Open()
{
    if (FActive)
        return;
    // Fetch comes first: if it raises, the set is still closed.
    Fetch();
    FActive = true;
    FPosition = 0;
    FEof = FStore.RowCount() == 0;
    Notify(TDataEvent::LayoutChanged);
}

void TADODataSet::Close()
{
    if (!FActive)
        return;
    FActive = false;
    FStore.Clear();
    FOrder.clear();
    FSort.clear();
    FPosition = 0;
    FEof = true;
    Notify(TDataEvent::LayoutChanged);
}

void TADODataSet::Fetch()
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("The data set has no connection"));
    sqlite3* db = FConnection->Handle();
    SqliteStmtPtr stmt = PrepareStatement(db, FStatement);
    if (!stmt)
        throw EDatabaseError(QStringLiteral("The statement is empty"));
    sqlite3_stmt* raw = stmt.get();
    const int columns = sqlite3_column_count(raw);
    if (columns == 0)
        throw EDatabaseError(QStringLiteral("The statement returns no rows"));
    int rc = sqlite3_step(raw);
    std::vector<TRecordStore::FieldDef> fields;
    fields.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const int firstType = rc == SQLITE_ROW ? sqlite3_column_type(raw, i) : SQLITE_NULL;
        fields.push_back({QString::fromUtf8(sqlite3_column_name(raw, i)),
                          DeclaredType(sqlite3_column_decltype(raw, i), firstType)});
    }
    TRowReader reader(fields);
    TRecordStore store;
    store.Reset(std::move(fields));
    // Stepping and storing overlap. The pipe, whose second thread uses the
    // reader and the store, ends before them. The rows before a failed step
    // are stored before its error is raised: a failure to store one of them
    // comes first, as it came first in the rows.
    {
        TRowPipe pipe([&reader, &store](const TRowBatch& batch) { reader.Store(batch, store); });
        for (; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
            reader.Copy(raw, pipe.Batch());
            if (!pipe.EndRow())
                break;
        }
        pipe.Finish();
    }
    if (rc != SQLITE_DONE)
        RaiseSqliteError(db);
    FStore = std::move(store);
    FOrder.clear();
}

void TADODataSet::Requery()
{
    if (!FActive) {
        Open();
        return;
    }
    // Copied because FSort is cleared below before the same sort is applied to the new rows.
    const QString sort = FSort;
    try {
        Fetch();
    } catch (...) {
        // Fetch kept the old rows, but the set closes rather than go on showing them as current.
        Close();
        throw;
    }
    FSort.clear();
    if (!sort.isEmpty())
        ApplySort(sort);
    FPosition = 0;
    FEof = FStore.RowCount() == 0;
    Notify(TDataEvent::DataSetChanged);
}

int TADODataSet::RecordCount() const
{
    return FActive ? static_cast<int>(FStore.RowCount()) : 0;
}

int TADODataSet::FieldCount() const
{
    return FActive ? static_cast<int>(FStore.Fields().size()) : 0;
}

int TADODataSet::FieldIndex(const QString& name) const
{
    const auto& fields = FStore.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

TField TADODataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return TField(*this, index);
}

TField TADODataSet::FieldByName(const QString& name) const
{
    // A closed set has no fields, so it raises the same error as an unknown name.
    const int index = FActive ? FieldIndex(name) : -1;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return TField(*this, index);
}

std::size_t TADODataSet::RowAt(int position) const
{
    const auto at = static_cast<std::size_t>(position);
    // An empty FOrder means store order. With FOrder {1,3,0,2}, position 0 shows store row 1. The
    // position must be in range, as it is not checked here.
    return FOrder.empty() ? at : FOrder[at];
}

std::optional<std::size_t> TADODataSet::CurrentRow() const
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("The data set is closed"));
    // An empty set is no error, unlike a closed one: the field readers turn it into NULL or a zero
    // value.
    if (FStore.RowCount() == 0)
        return std::nullopt;
    return RowAt(FPosition);
}

void TADODataSet::First()
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("The data set is closed"));
    FPosition = 0;
    FEof = FStore.RowCount() == 0;
    Notify(TDataEvent::RecordMoved);
}

void TADODataSet::Next()
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("The data set is closed"));
    // On the last row the cursor stays and only FEof rises, without an event. With three rows the
    // third call sets it, so a loop until the end sees each row once.
    if (FPosition + 1 < RecordCount()) {
        ++FPosition;
        Notify(TDataEvent::RecordMoved);
    } else {
        FEof = true;
    }
}

void TADODataSet::Last()
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("The data set is closed"));
    // An empty set has RecordCount() - 1 = -1, which is raised to 0. FEof is set at once, whereas
    // Next needs one more call on the last row.
    FPosition = std::max(0, RecordCount() - 1);
    FEof = true;
    Notify(TDataEvent::RecordMoved);
}

int TADODataSet::RecNo() const
{
    // Record numbers start at 1; -1 means that there is no current row.
    return FActive && FStore.RowCount() > 0 ? FPosition + 1 : -1;
}

void TADODataSet::SetRecNo(int recNo)
{
    // Setting the current number again does nothing: it neither clears FEof nor tells the
    // observers.
    if (!FActive || recNo < 1 || recNo > RecordCount() || recNo == FPosition + 1)
        return;
    FPosition = recNo - 1;
    FEof = false;
    Notify(TDataEvent::RecordMoved);
}

TRecordBookmark TADODataSet::GetBookmark() const
{
    // A bookmark is the store row and not the shown position, so it still finds its record after a
    // new sort. A requery replaces the store, so bookmarks do not carry over it.
    return FActive && FStore.RowCount() > 0 ? static_cast<TRecordBookmark>(RowAt(FPosition)) : -1;
}

void TADODataSet::GotoBookmark(TRecordBookmark bookmark)
{
    if (!FActive || bookmark < 0 || bookmark >= RecordCount())
        return;
    int position = static_cast<int>(bookmark);
    // Turns the store row back into a position: bookmark 3 in {1,3,0,2} gives 1. The search
    // succeeds because FOrder holds each row once and the range was checked above.
    if (!FOrder.empty())
        position = static_cast<int>(std::find(FOrder.begin(), FOrder.end(), bookmark) - FOrder.begin());
    FPosition = position;
    FEof = false;
    Notify(TDataEvent::RecordMoved);
}

void TADODataSet::DisableControls()
{
    // Calls nest, and each needs its own EnableControls.
    ++FDisableCount;
}

void TADODataSet::EnableControls()
{
    // Only the call that brings the count to zero goes on; a surplus one is ignored.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    const bool layout = FPendingLayout;
    const bool change = FPendingChange;
    // Cleared before notifying, so events raised by the observers start afresh. One event then
    // stands for all that were held back, the most far-reaching first.
    FPendingLayout = FPendingChange = false;
    if (layout)
        Notify(TDataEvent::LayoutChanged);
    else if (change)
        Notify(TDataEvent::DataSetChanged);
    else
        Notify(TDataEvent::RecordMoved);
}

void TADODataSet::SetSort(const QString& sort)
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("The data set is closed"));
    // An unknown field raises here, before the order, the sort text or the position has changed.
    ApplySort(sort);
    FPosition = 0;
    FEof = FStore.RowCount() == 0;
    Notify(TDataEvent::DataSetChanged);
}

// Sorts by the store's ranks, so comparing two rows takes integers and not values. One key uses
// the counting sort; several are compared in turn until one differs, and full ties keep store
// order. A sort text without keys leaves the order empty, which brings back the query's own order.
void TADODataSet::ApplySort(const QString& sort)
{
    const std::vector<SortKey> keys = ParseSort(sort, *this);
    std::vector<std::uint32_t> order;
    if (keys.size() == 1) {
        order = CountingOrder(FStore.Ranks(keys[0].Field), keys[0].Descending);
    } else if (!keys.empty()) {
        std::vector<std::vector<std::uint32_t>> ranks;
        for (const SortKey& key : keys)
            ranks.push_back(FStore.Ranks(key.Field));
        order.resize(FStore.RowCount());
        for (std::uint32_t row = 0; row < order.size(); ++row)
            order[row] = row;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                if (ranks[k][a] != ranks[k][b])
                    return keys[k].Descending ? ranks[k][a] > ranks[k][b] : ranks[k][a] < ranks[k][b];
            }
            return false;
        });
    }
    FOrder = std::move(order);
    FSort = sort;
}

TSplitSums TADODataSet::SumToEnd(int amountField, int keyField, std::string_view key)
{
    TSplitSums sums;
    if (FEof)
        return sums;
    const int amount = Fields(amountField).Index();
    const int keyed = Fields(keyField).Index();
    for (int position = FPosition; position < RecordCount(); ++position) {
        const std::size_t row = RowAt(position);
        (FStore.TextIs(row, keyed, key) ? sums.Matching : sums.Others) += FStore.AsCurrency(row, amount);
    }
    FPosition = RecordCount() - 1;
    FEof = true;
    Notify(TDataEvent::RecordMoved);
    return sums;
}

QString TADODataSet::DisplayText(int position, int field) const
{
    // Reads any shown row without moving the cursor; a closed set or a place out of range gives an
    // empty text instead of an error.
    if (!FActive || position < 0 || position >= RecordCount() || field < 0 || field >= FieldCount())
        return QString();
    return FStore.AsString(RowAt(position), field);
}

void TADODataSet::AddObserver(TDataSetObserver* observer)
{
    // Adding an observer twice still tells it once. The pointer is not owned, so an observer must
    // be removed before it is destroyed.
    if (std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
        FObservers.push_back(observer);
}

void TADODataSet::RemoveObserver(TDataSetObserver* observer)
{
    std::erase(FObservers, observer);
}

void TADODataSet::Notify(TDataEvent event)
{
    if (FDisableCount > 0) {
        FPendingLayout |= event == TDataEvent::LayoutChanged;
        FPendingChange |= event == TDataEvent::DataSetChanged;
        return;
    }
    // An observer may detach itself, or another, while it hears the event.
    const std::vector<TDataSetObserver*> observers = FObservers;
    for (TDataSetObserver* observer : observers) {
        if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
            observer->DataSetEvent(event);
    }
}
