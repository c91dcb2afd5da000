#include "RecordStore.h"

#include "Exceptions.h"

#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>

namespace {

// A column stops storing each text once when its texts are mostly unique.
constexpr std::size_t InternProbe = 4096;
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

// Ranks of numbers: equal values share one, from 1 up; NULL ranks 0.
std::vector<std::uint32_t> NumberRanks(const std::vector<std::int64_t>& values, const std::vector<bool>& nulls)
{
    // The zeros that stand in for NULL rows are sorted in as well, so ranks can skip a number but
    // keep their order: 5, NULL, 7 gives the distinct values 0, 5, 7 and the ranks 2, 0, 3.
    std::vector<std::int64_t> distinct = values;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::uint32_t> ranks(values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        const bool isNull = !nulls.empty() && nulls[row];
        const auto at = std::lower_bound(distinct.begin(), distinct.end(), values[row]);
        ranks[row] = isNull ? 0 : static_cast<std::uint32_t>(at - distinct.begin()) + 1;
    }
    return ranks;
}

std::uint64_t Load64(const char* at)
{
    // Copied with memcpy because the address may be unaligned, where a direct 64-bit read would be
    // undefined.
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

std::uint32_t Load32(const char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t chunk)
{
    hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDull;
    // Multiplying carries differences upward; the shift brings them back to the low half, which is
    // all that TextHash keeps.
    return hash ^ (hash >> 32);
}

// A quick hash of short texts: whole words, the tail read with overlapping
// loads instead of byte by byte.
std::uint32_t TextHash(std::string_view text)
{
    const char* data = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            hash = Mix(hash, Load64(data + at));
        hash = Mix(hash, Load64(data + size - 8));
    } else if (size >= 4) {
        hash = Mix(hash, (std::uint64_t{Load32(data)} << 32) | Load32(data + size - 4));
    } else if (size > 0) {
        const auto byte = [data](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at])); };
        hash = Mix(hash, (byte(0) << 16) | (byte(size / 2) << 8) | byte(size - 1));
    }
    return static_cast<std::uint32_t>(hash);
}

// "yyyy-mm-dd", written directly: dates are shown by the million. Qt
// writes the years before 0 and after 9999.
void AppendDayText(QDate day, std::string& text)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 0 || year > 9999) {
        text += day.toString(Qt::ISODate).toStdString();
        return;
    }
    const char chars[10] = {
        char('0' + year / 1000),  char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10), '-',
        char('0' + month / 10),   char('0' + month % 10),      '-',                         char('0' + dayOfMonth / 10),
        char('0' + dayOfMonth % 10),
    };
    text.append(chars, sizeof chars);
}

// Whether Qt reads the bytes back as they are: valid UTF-8 without a byte
// order mark at the start, which Qt drops.
bool TakenAsItIs(std::string_view utf8)
{
    return !utf8.starts_with("\xEF\xBB\xBF") && QUtf8StringView(utf8.data(), static_cast<qsizetype>(utf8.size())).isValidUtf8();
}

}  // namespace

// The day AsDate returns for NULL.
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
    // The pool's views point into the chunks, so both are emptied together; views handed out
    // earlier end here.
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
    // NullText is reserved as the id of NULL, so the pool must stop growing before a real text
    // would receive it.
    if (FPool.size() >= NullText)
        throw EOverflow(QStringLiteral("Too many texts in one result"));
    // An empty text takes a pool entry but no chunk space, and stays distinct from NULL.
    if (utf8.empty()) {
        FPool.emplace_back();
        return static_cast<std::uint32_t>(FPool.size() - 1);
    }
    // A text is never split: when the rest of the chunk is too small, it is left unused and a new
    // chunk starts, as large as the text if that exceeds 1 MiB. Chunks are not resized, so
    // existing views keep pointing at the right bytes.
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

void TRecordStore::AppendNull(int field)
{
    Column& column = FColumns[static_cast<std::size_t>(field)];
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text) {
        column.TextIds.push_back(NullText);
        return;
    }
    if (column.Nulls.empty())
        column.Nulls.resize(FRowCount, false);
    column.Nulls.push_back(true);
    column.Numbers.push_back(0);
}

std::uint32_t TRecordStore::Intern(InternTable& table, std::string_view utf8)
{
    constexpr InternTable::Slot Empty{nullptr, 0, 0, NullText};
    if (table.Slots.empty())
        table.Slots.assign(64, Empty);
    const std::uint32_t hash = TextHash(utf8);
    const std::size_t mask = table.Slots.size() - 1;
    std::size_t at = hash & mask;
    for (; table.Slots[at].Id != NullText; at = (at + 1) & mask) {
        const InternTable::Slot& slot = table.Slots[at];
        if (slot.Hash == hash && SameBytes({slot.Text, slot.Size}, utf8))
            return slot.Id;
    }
    const std::uint32_t id = PoolAdd(utf8);
    const std::string_view stored = PoolText(id);
    table.Slots[at] = {stored.data(), static_cast<std::uint32_t>(stored.size()), hash, id};
    if (++table.Count * 2 > table.Slots.size()) {
        std::vector<InternTable::Slot> old(table.Slots.size() * 2, Empty);
        old.swap(table.Slots);
        const std::size_t wider = table.Slots.size() - 1;
        for (const InternTable::Slot& slot : old) {
            if (slot.Id == NullText)
                continue;
            std::size_t to = slot.Hash & wider;
            while (table.Slots[to].Id != NullText)
                to = (to + 1) & wider;
            table.Slots[to] = slot;
        }
    }
    return id;
}

void TRecordStore::StoreText(Column& column, std::string_view utf8)
{
    if (!column.Interning) {
        column.LastId = PoolAdd(utf8);
    } else {
        column.LastId = Intern(column.Interned, utf8);
        // Mostly distinct texts are not worth looking up.
        if (column.Interned.Count >= InternProbe && column.Interned.Count * 2 > column.TextIds.size() + 1) {
            column.Interning = false;
            column.Interned = {};
        }
    }
    column.LastText = PoolText(column.LastId);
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
    // NULL and the empty text both give an empty view; IsNull tells them apart.
    return id == NullText ? std::string_view() : PoolText(id);
}

bool TRecordStore::TextIs(std::size_t row, int field, std::string_view utf8) const
{
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text)
        return SameBytes(TextView(row, field), utf8);
    return AsString(row, field).toUtf8() == QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::int64_t TRecordStore::Number(std::size_t row, int field) const
{
    return FColumns[static_cast<std::size_t>(field)].Numbers[row];
}

QString TRecordStore::AsString(std::size_t row, int field) const
{
    if (FFields[static_cast<std::size_t>(field)].Type == TFieldType::Text) {
        const std::string_view text = TextView(row, field);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    std::string text;
    Utf8Text(row, field, text);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void TRecordStore::Utf8Text(std::size_t row, int field, std::string& text) const
{
    text.clear();
    if (IsNull(row, field))
        return;
    const TFieldType type = FFields[static_cast<std::size_t>(field)].Type;
    if (type == TFieldType::Text) {
        const std::string_view utf8 = TextView(row, field);
        if (TakenAsItIs(utf8))
            text.assign(utf8);
        else
            text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
        return;
    }
    const std::int64_t number = Number(row, field);
    switch (type) {
    case TFieldType::Integer: {
        std::array<char, 24> chars;
        text.assign(chars.data(), std::to_chars(chars.data(), chars.data() + chars.size(), number).ptr);
        return;
    }
    case TFieldType::Currency: {
        TCurrencyChars chars;
        text.assign(CurrencyChars(Currency::FromUnits(number), chars));
        return;
    }
    case TFieldType::Date:
        AppendDayText(QDate::fromJulianDay(number), text);
        return;
    case TFieldType::Text:
        break;
    }
}

std::int64_t TRecordStore::AsInteger(std::size_t row, int field) const
{
    if (IsNull(row, field))
        return 0;
    switch (FFields[static_cast<std::size_t>(field)].Type) {
    case TFieldType::Text: {
        bool ok = false;
        const QString text = AsString(row, field);
        // Blanks around the number are accepted, but an empty text is not a number and raises.
        const std::int64_t value = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return value;
    }
    case TFieldType::Currency:
        // Integer division drops the fraction toward zero, so -1.9 gives -1.
        return Number(row, field) / Currency::Scale;
    case TFieldType::Integer:
    case TFieldType::Date:
        break;
    }
    // A date comes out as its Julian day number.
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
        // Only the first ten characters count, so a text with a time, such as "2024-03-01
        // 12:30:00", still gives its day.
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
    if (FFields[static_cast<std::size_t>(field)].Type != TFieldType::Text) {
        return NumberRanks(column.Numbers, column.Nulls);
    }
    // The distinct texts, each with its first bytes as numbers so that
    // most comparisons never reach the text itself: equal first bytes and
    // no more of them make the shorter text the lesser.
    constexpr std::size_t PrefixBytes = 24;
    struct Key {
        std::array<std::uint64_t, PrefixBytes / 8> Prefix;
        std::uint32_t Size;
        std::uint32_t Id;
    };
    std::vector<std::uint32_t> rankOfId(FPool.size(), 0);
    std::vector<Key> keys;
    for (std::uint32_t id : column.TextIds) {
        if (id == NullText || rankOfId[id] != 0)
            continue;
        rankOfId[id] = 1;
        const std::string_view text = PoolText(id);
        std::array<unsigned char, PrefixBytes> bytes{};
        std::memcpy(bytes.data(), text.data(), std::min(text.size(), PrefixBytes));
        Key key{{}, static_cast<std::uint32_t>(text.size()), id};
        for (std::size_t word = 0; word < key.Prefix.size(); ++word) {
            for (std::size_t i = 0; i < 8; ++i)
                key.Prefix[word] = (key.Prefix[word] << 8) | bytes[word * 8 + i];
        }
        keys.push_back(key);
    }
    const auto less = [this](const Key& a, const Key& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        if (a.Size <= PrefixBytes && b.Size <= PrefixBytes)
            return a.Size < b.Size;
        return PoolText(a.Id) < PoolText(b.Id);
    };
    std::sort(keys.begin(), keys.end(), less);
    // NULL ranks 0; equal texts share a rank.
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i == 0 || less(keys[i - 1], keys[i]))
            ++rank;
        rankOfId[keys[i].Id] = rank;
    }
    std::vector<std::uint32_t> ranks(column.TextIds.size());
    for (std::size_t row = 0; row < ranks.size(); ++row) {
        const std::uint32_t id = column.TextIds[row];
        ranks[row] = id == NullText ? 0 : rankOfId[id];
    }
    return ranks;
}

std::size_t TRecordStore::MemoryUsed() const
{
    std::size_t bytes = FChunks.size() * ChunkBytes + FPool.capacity() * sizeof(std::string_view);
    for (const Column& column : FColumns) {
        // The flags are divided by eight because vector<bool> packs them as bits.
        bytes += column.TextIds.capacity() * sizeof(std::uint32_t) + column.Numbers.capacity() * sizeof(std::int64_t)
                 + column.Nulls.capacity() / 8 + column.Interned.Slots.capacity() * sizeof(InternTable::Slot);
    }
    return bytes;
}
