#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Whether two texts hold the same bytes; short ones are compared a word
// from each end, without a call.
inline bool SameBytes(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const auto same = [&a, &b](std::size_t at, auto word) {
        decltype(word) x;
        decltype(word) y;
        std::memcpy(&x, a.data() + at, sizeof x);
        std::memcpy(&y, b.data() + at, sizeof y);
        return x == y;
    };
    if (size > 16)
        return std::memcmp(a.data(), b.data(), size) == 0;
    if (size >= 8)
        return same(0, std::uint64_t{}) && same(size - 8, std::uint64_t{});
    if (size >= 4)
        return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
    // Up to three bytes: the first, the middle and the last are all of them.
    return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
}

// The kind of a field, read from the column's declared type.
enum class TFieldType { Text, Integer, Currency, Date };

// The rows of one result held in memory: one typed column per field,
// texts in one pool shared by every column (repeated texts stored once).
class TRecordStore {
public:
    struct FieldDef {
        QString Name;
        TFieldType Type;
    };

    void Reset(std::vector<FieldDef> fields);
    void Clear();

    const std::vector<FieldDef>& Fields() const { return FFields; }
    std::size_t RowCount() const { return FRowCount; }

    // Appending a row: one call per field, in field order, then EndRow.
    void AppendNull(int field);
    void AppendText(int field, std::string_view utf8)
    {
        Column& column = FColumns[static_cast<std::size_t>(field)];
        if (column.LastId == NullText || !SameBytes(column.LastText, utf8))
            StoreText(column, utf8);
        column.TextIds.push_back(column.LastId);
    }
    void AppendInteger(int field, std::int64_t value)
    {
        Column& column = FColumns[static_cast<std::size_t>(field)];
        if (!column.Nulls.empty())
            column.Nulls.push_back(false);
        column.Numbers.push_back(value);
    }
    void AppendCurrency(int field, Currency value) { AppendInteger(field, value.Units()); }
    void AppendDate(int field, QDate day) { AppendInteger(field, day.toJulianDay()); }
    void EndRow() { ++FRowCount; }

    bool IsNull(std::size_t row, int field) const;
    std::string_view TextView(std::size_t row, int field) const;  // Text fields only
    // Whether the field's text is `utf8`; NULL reads as the empty text.
    bool TextIs(std::size_t row, int field, std::string_view utf8) const;
    std::int64_t Number(std::size_t row, int field) const;  // Integer, Currency (units), Date (julian day)

    // Values with the conversions of the data layer; NULL gives the empty
    // text, 0, a zero amount or the zero date.
    QString AsString(std::size_t row, int field) const;
    // AsString's text in UTF-8, put into `text`, without making a QString
    // where the store holds it already or it is a number or a day.
    void Utf8Text(std::size_t row, int field, std::string& text) const;
    std::int64_t AsInteger(std::size_t row, int field) const;
    Currency AsCurrency(std::size_t row, int field) const;
    QDate AsDate(std::size_t row, int field) const;

    // Ranks of a field's values (equal values share a rank, NULL first).
    std::vector<std::uint32_t> Ranks(int field) const;

    // Bytes held, for the memory figures.
    std::size_t MemoryUsed() const;

private:
    static constexpr std::uint32_t NullText = UINT32_MAX;

    // The texts a column has stored once: open addressing over pool ids.
    // A slot holds its text's bytes where the pool keeps them, so that a
    // look-up reads no pool entry.
    struct InternTable {
        struct Slot {
            const char* Text;
            std::uint32_t Size;
            std::uint32_t Hash;
            std::uint32_t Id;  // NullText: empty
        };
        std::vector<Slot> Slots;
        std::size_t Count = 0;
    };

    struct Column {
        std::vector<std::uint32_t> TextIds;  // Text: pool ids
        std::vector<std::int64_t> Numbers;   // the other kinds
        std::vector<bool> Nulls;             // numbers only, filled on the first NULL
        InternTable Interned;
        bool Interning = true;
        // The last text stored, as the pool holds it: rows often repeat it.
        std::string_view LastText;
        std::uint32_t LastId = NullText;
    };

    // Makes `utf8` the column's last text, from its table or new in the pool.
    void StoreText(Column& column, std::string_view utf8);
    std::uint32_t PoolAdd(std::string_view utf8);
    // The id of `utf8` in the column's table, storing it when new.
    std::uint32_t Intern(InternTable& table, std::string_view utf8);
    std::string_view PoolText(std::uint32_t id) const { return FPool[id]; }

    std::vector<FieldDef> FFields;
    std::vector<Column> FColumns;
    std::size_t FRowCount = 0;
    // The text pool: bytes in chunks that never move, so views stay valid.
    std::vector<std::unique_ptr<char[]>> FChunks;
    std::size_t FChunkUsed = 0;
    std::size_t FChunkSize = 0;
    std::vector<std::string_view> FPool;
};

// The day that the data layer gives for NULL (day 0 of the old calendar).
QDate ZeroDate();
