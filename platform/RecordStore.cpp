#include "RecordStore.h"

#include "Exceptions.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// A column stops storing each text once when its texts are mostly unique.
constexpr std::size_t InternProbe = 4096;
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

QString IntegerText(std::int64_t value)
{
    return QString::number(value);
}

// Assigns equal ranks to equal keys, from 1 up; `keys` holds the distinct
// keys sorted by `less`.
template <typename Key, typename Less>
std::vector<std::uint32_t> RankOf(const std::vector<Key>& perRow, std::vector<Key> keys, Less less,
                                  const std::vector<bool>* nulls)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<Key> byValue = keys;
    std::sort(byValue.begin(), byValue.end(), less);
    // Rank of each distinct key, in the order of `keys`.
    std::vector<std::uint32_t> keyRank(keys.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < byValue.size(); ++i) {
        if (i == 0 || less(byValue[i - 1], byValue[i]))
            ++rank;
        const auto at = std::lower_bound(keys.begin(), keys.end(), byValue[i]);
        keyRank[static_cast<std::size_t>(at - keys.begin())] = rank;
    }
    std::vector<std::uint32_t> ranks(perRow.size());
    for (std::size_t row = 0; row < perRow.size(); ++row) {
        if (nulls && (*nulls)[row]) {
            ranks[row] = 0;
            continue;
        }
        const auto at = std::lower_bound(keys.begin(), keys.end(), perRow[row]);
        ranks[row] = keyRank[static_cast<std::size_t>(at - keys.begin())];
    }
    return ranks;
}

}  // namespace

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

void TRecordStore::Reset(std::vector<FieldDef> fields)
{
    Clear();
    FFields = std::move(fields);
    FColumns.resize(FFields.size());
}

void TRecordStore::Clear()
{
    FFields.clear();
    FColumns.clear();
    FRowCount = 0;
    FChunks.clear();
    FChunkUsed = 0;
    FChunkSize = 0;
    FPool.clear();
}

std::uint32_t TRecordStore::PoolAdd(std::string_view utf8)
{
    if (FPool.size() >= NullText)
        throw EOverflow(QStringLiteral("Too many texts in one result"));
    if (utf8.empty()) {
        FPool.emplace_back();
        return static_cast<std::uint32_t>(FPool.size() - 1);
    }
    if (FChunks.empty() || FChunkSize - FChunkUsed < utf8.size()) {
        FChunkSize = std::max(ChunkBytes, utf8.size());
        FChunks.push_back(std::make_unique_for_overwrite<char[]>(FChunkSize));
        FChunkUsed = 0;
    }
    char* at = FChunks.back().get() + FChunkUsed;
    std::memcpy(at, utf8.data(), utf8.size());
    FChunkUsed += utf8.size();
    FPool.emplace_back(at, utf8.size());
    return static_cast<std::uint32_t>(FPool.size() - 1);
}

std::string_view TRecordStore::PoolText(std::uint32_t id) const
{
    return FPool[id];
}

void TRecordStore::MarkNull(Column& column, bool isNull)
{
    if (isNull && column.Nulls.empty())
        column.Nulls.resize(FRowCount, false);
    if (!column.Nulls.empty())
        column.Nulls.push_back(isNull);
}

void TRecordStore::AppendNull(int field)
{
    Column& column = FColumns[static_cast<std::size_t>(field)];
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text) {
        column.TextIds.push_back(NullText);
        return;
    }
    MarkNull(column, true);
    column.Numbers.push_back(0);
}

void TRecordStore::AppendText(int field, std::string_view utf8)
{
    Column& column = FColumns[static_cast<std::size_t>(field)];
    if (!column.Interning) {
        column.TextIds.push_back(PoolAdd(utf8));
        return;
    }
    const auto found = column.Interned.find(utf8);
    if (found != column.Interned.end()) {
        column.TextIds.push_back(found->second);
        return;
    }
    const std::uint32_t id = PoolAdd(utf8);
    column.TextIds.push_back(id);
    column.Interned.emplace(PoolText(id), id);
    if (column.Interned.size() >= InternProbe && column.Interned.size() * 2 > column.TextIds.size()) {
        column.Interning = false;
        column.Interned = {};
    }
}

void TRecordStore::AppendInteger(int field, std::int64_t value)
{
    Column& column = FColumns[static_cast<std::size_t>(field)];
    MarkNull(column, false);
    column.Numbers.push_back(value);
}

void TRecordStore::AppendCurrency(int field, Currency value)
{
    AppendInteger(field, value.Units());
}

void TRecordStore::AppendDate(int field, QDate day)
{
    AppendInteger(field, day.toJulianDay());
}

bool TRecordStore::IsNull(std::size_t row, int field) const
{
    const Column& column = FColumns[static_cast<std::size_t>(field)];
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text)
        return column.TextIds[row] == NullText;
    return !column.Nulls.empty() && column.Nulls[row];
}

std::string_view TRecordStore::TextView(std::size_t row, int field) const
{
    const std::uint32_t id = FColumns[static_cast<std::size_t>(field)].TextIds[row];
    return id == NullText ? std::string_view() : PoolText(id);
}

std::int64_t TRecordStore::Number(std::size_t row, int field) const
{
    return FColumns[static_cast<std::size_t>(field)].Numbers[row];
}

QString TRecordStore::AsString(std::size_t row, int field) const
{
    if (IsNull(row, field))
        return QString();
    switch (FFields[static_cast<std::size_t>(field)].Type) {
    case TFieldType::Text: {
        const std::string_view text = TextView(row, field);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case TFieldType::Integer:
        return IntegerText(Number(row, field));
    case TFieldType::Currency:
        return CurrToStr(Currency::FromUnits(Number(row, field)));
    case TFieldType::Date:
        return QDate::fromJulianDay(Number(row, field)).toString(Qt::ISODate);
    }
    return QString();
}

std::int64_t TRecordStore::AsInteger(std::size_t row, int field) const
{
    if (IsNull(row, field))
        return 0;
    switch (FFields[static_cast<std::size_t>(field)].Type) {
    case TFieldType::Text: {
        bool ok = false;
        const QString text = AsString(row, field);
        const std::int64_t value = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return value;
    }
    case TFieldType::Currency:
        return Number(row, field) / Currency::Scale;
    case TFieldType::Integer:
    case TFieldType::Date:
        break;
    }
    return Number(row, field);
}

Currency TRecordStore::AsCurrency(std::size_t row, int field) const
{
    if (IsNull(row, field))
        return Currency();
    switch (FFields[static_cast<std::size_t>(field)].Type) {
    case TFieldType::Text:
        return StrToCurr(AsString(row, field));
    case TFieldType::Integer:
        return Currency::FromWhole(Number(row, field));
    case TFieldType::Currency:
        break;
    case TFieldType::Date:
        throw EConvertError(QStringLiteral("A date is no amount"));
    }
    return Currency::FromUnits(Number(row, field));
}

QDate TRecordStore::AsDate(std::size_t row, int field) const
{
    if (IsNull(row, field))
        return ZeroDate();
    switch (FFields[static_cast<std::size_t>(field)].Type) {
    case TFieldType::Date:
        return QDate::fromJulianDay(Number(row, field));
    case TFieldType::Text: {
        const QString text = AsString(row, field);
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        if (!day.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        return day;
    }
    case TFieldType::Integer:
    case TFieldType::Currency:
        break;
    }
    throw EConvertError(QStringLiteral("A number is no date"));
}

std::vector<std::uint32_t> TRecordStore::Ranks(int field) const
{
    const Column& column = FColumns[static_cast<std::size_t>(field)];
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text) {
        std::vector<std::uint32_t> ids = column.TextIds;
        const auto less = [this](std::uint32_t a, std::uint32_t b) {
            if (a == NullText || b == NullText)
                return a == NullText && b != NullText;
            return PoolText(a) < PoolText(b);
        };
        std::vector<std::uint32_t> ranks = RankOf(column.TextIds, std::move(ids), less, nullptr);
        return ranks;
    }
    const std::vector<bool>* nulls = column.Nulls.empty() ? nullptr : &column.Nulls;
    return RankOf(column.Numbers, column.Numbers, std::less<>(), nulls);
}

std::size_t TRecordStore::MemoryUsed() const
{
    std::size_t bytes = FChunks.size() * ChunkBytes + FPool.capacity() * sizeof(std::string_view);
    for (const Column& column : FColumns) {
        bytes += column.TextIds.capacity() * sizeof(std::uint32_t) + column.Numbers.capacity() * sizeof(std::int64_t)
                 + column.Nulls.capacity() / 8 + column.Interned.size() * 48;
    }
    return bytes;
}
