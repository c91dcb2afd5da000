#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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
    void AppendText(int field, std::string_view utf8);
    void AppendInteger(int field, std::int64_t value);
    void AppendCurrency(int field, Currency value);
    void AppendDate(int field, QDate day);
    void EndRow() { ++FRowCount; }

    bool IsNull(std::size_t row, int field) const;
    std::string_view TextView(std::size_t row, int field) const;  // Text fields only
    std::int64_t Number(std::size_t row, int field) const;  // Integer, Currency (units), Date (julian day)

    // Values with the conversions of the data layer; NULL gives the empty
    // text, 0, a zero amount or the zero date.
    QString AsString(std::size_t row, int field) const;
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
    struct InternTable {
        struct Slot {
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
    };

    std::uint32_t PoolAdd(std::string_view utf8);
    // The id of `utf8` in the column's table, storing it when new.
    std::uint32_t Intern(InternTable& table, std::string_view utf8);
    std::string_view PoolText(std::uint32_t id) const { return FPool[id]; }
    void MarkNull(Column& column, bool isNull);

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
