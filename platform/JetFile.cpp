#include "JetFile.h"

#include "ADOConnection.h"
#include "Exceptions.h"
#include "PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

// libmdb 1.0 wraps <glib.h> in extern "C": it must come first.
#include <glib.h>
#include <mdbtools.h>

namespace {

constexpr qint64 JetPageSize = 4096;
constexpr int VersionOffset = 0x14;
constexpr char Jet4Version = 1;
// The encrypted stretch runs from here through the eight bytes of the creation date, 0x18 up to
// 0x7A, so the password field lies inside it.
constexpr int ObfuscatedOffset = 0x18;
constexpr int PasswordOffset = 0x42;
constexpr int PasswordSize = 40;
constexpr int CreationDateOffset = 0x72;
constexpr std::array<std::uint8_t, 4> HeaderKey{0xC7, 0xDA, 0x39, 0x6B};

// Room for one text value in UTF-8, far beyond a ledger's memos; a value
// that fills it is refused rather than cut.
constexpr std::size_t TextBindSize = std::size_t{1} << 20;
constexpr int LongestUtf8Char = 4;

[[noreturn]] void RaiseDamaged(const QString& fileName, const QString& detail)
{
    throw EDatabaseError(QStringLiteral("The Jet database %1 is damaged: %2").arg(fileName, detail));
}

bool HasJet4Signature(const QByteArray& header)
{
    // The literal's NUL bytes count: QByteArrayLiteral takes the length from the array, not from
    // the first NUL. The size test below must come before the version byte is indexed.
    static const QByteArray magic = QByteArrayLiteral("\x00\x01\x00\x00Standard Jet DB");
    return header.size() > VersionOffset && header.startsWith(magic) && header[VersionOffset] == Jet4Version;
}

// Encrypts or decrypts `data` in place.
void Rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data)
{
    // The key schedule shuffles the numbers 0 to 255 under the key, which is repeated as often as
    // needed; an empty key would divide by zero here.
    std::array<std::uint8_t, 256> state{};
    std::iota(state.begin(), state.end(), std::uint8_t{0});
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < state.size(); ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % key.size()]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    for (std::uint8_t& byte : data) {
        // The index steps before its first use, so the stream starts at state[1]. Both indexes are
        // eight bits wide and wrap from 255 to 0, which is the modulo 256 RC4 needs.
        ++i;
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        byte ^= state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
}

// The database password held in a Jet 4.0 first page; empty when none.
QString StoredPassword(const QString& fileName, QByteArray header)
{
    // The header came by value, so decrypting it here leaves the caller's bytes alone. The caller
    // must pass a full page, since the offsets below are not checked against its size.
    auto* bytes = reinterpret_cast<std::uint8_t*>(header.data());
    // Password and date are decrypted in one run from the start of the stretch: the key stream
    // depends on the position, so neither could be decrypted alone.
    Rc4(HeaderKey, std::span(bytes + ObfuscatedOffset, bytes + CreationDateOffset + sizeof(double)));
    const double created = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes + CreationDateOffset));
    // Written as a negated comparison so that NaN fails too. The bound of 2^31 keeps the cast to
    // qint32 below in range.
    if (!(std::abs(created) < 2147483648.0))
        RaiseDamaged(fileName, QStringLiteral("its header holds no creation date"));
    // The password field is masked with the whole days of the creation date.
    std::array<std::uint8_t, 4> mask{};
    qToLittleEndian(static_cast<qint32>(created), mask.data());
    QString password;
    // Forty bytes hold up to 20 UTF-16 units, low byte first, and the mask repeats every four
    // bytes. For day 36526, 0x8EAE, the mask is AE 8E 00 00, so the stored bytes EF 8E give 41 00,
    // the letter A.
    for (int i = 0; i < PasswordSize; i += 2) {
        const auto low = static_cast<std::uint8_t>(bytes[PasswordOffset + i] ^ mask[i % 4]);
        const auto high = static_cast<std::uint8_t>(bytes[PasswordOffset + i + 1] ^ mask[(i + 1) % 4]);
        const auto unit = static_cast<char16_t>(low | high << 8);
        // A zero unit ends a shorter password; one of the full 20 units has no terminator and ends
        // with the loop.
        if (unit == 0)
            break;
        password.append(QChar(unit));
    }
    return password;
}

struct MdbHandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbHandlePtr = std::unique_ptr<MdbHandle, MdbHandleCloser>;

struct MdbTableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using MdbTablePtr = std::unique_ptr<MdbTableDef, MdbTableFreer>;

// How a Jet column is read. libmdb gives NULL and the empty text alike:
// both become the empty text, or NULL for an optional text. A password is
// an optional text kept in its stored (hashed) form, as every password is.
enum class TJetKind { Text, OptionalText, Password, Integer, Money, Date };

struct TJetColumn {
    const char* Name;
    TJetKind Kind;
};

// The names serve twice: to find the table and columns in the Jet file and to write the insert, so
// the target schema must know them too.
struct TJetTable {
    const char* Name;
    std::vector<TJetColumn> Columns;
};

const std::array<TJetTable, 6>& JetTables()
{
    using enum TJetKind;
    static const std::array<TJetTable, 6> tables{{
        {"Oper", {{"OperName", Text}, {"OperPass", Password}}},
        {"Account",
         {{"AccountName", Text}, {"Remark", Text}, {"Fare", Money}, {"InFare", Money}, {"OutFare", Money}}},
        {"InType", {{"SelfIndex", Integer}, {"ParentIndex", Integer}, {"TypeName", Text}}},
        {"OutType", {{"SelfIndex", Integer}, {"ParentIndex", Integer}, {"TypeName", Text}}},
        {"BookKeep",
         {{"ID", Integer},
          {"InOutType", Integer},
          {"TypeName", Text},
          {"TitleName", Text},
          {"Remark", Text},
          {"Fare", Money},
          {"OperName", Text},
          {"AccountName", Text},
          {"InDate", Date}}},
        {"Bookmark", {{"Remark", Text}}},
    }};
    return tables;
}

bool IsText(TJetKind kind)
{
    return kind == TJetKind::Text || kind == TJetKind::OptionalText || kind == TJetKind::Password;
}

bool HoldsKind(int columnType, TJetKind kind)
{
    switch (kind) {
    case TJetKind::Text:
    case TJetKind::OptionalText:
    case TJetKind::Password:
        return columnType == MDB_TEXT || columnType == MDB_MEMO;
    case TJetKind::Integer:
        return columnType == MDB_LONGINT;
    case TJetKind::Money:
        return columnType == MDB_MONEY;
    case TJetKind::Date:
        return columnType == MDB_DATETIME;
    }
    return false;
}

// The number, from 1, of the column called `name` in any letter case; 0
// when there is none.
int ColumnNumber(const MdbTableDef& table, const QString& name)
{
    for (guint i = 0; i < table.columns->len; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table.columns, i));
        if (QString::fromUtf8(column->name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// One column of the table being read, with the buffer its text goes to.
struct TBoundColumn {
    // Belongs to the table definition, so it must not be used after that is freed.
    MdbColumn* Column;
    int Number;  // from 1
    TJetKind Kind;
    // Stays empty for kinds that are not text.
    std::vector<char> Text;
    // Set by libmdb for each fetched row, through the address given when the column is bound.
    int Length = 0;
};

// One open Jet file. The constructor opens it and reads the catalog, which ReadTable needs to find
// its tables; the handle closes with the object.
class TJetReader {
public:
    explicit TJetReader(const QString& fileName);
    // Appends an insert for every row of `table`, in table order.
    void ReadTable(const TJetTable& table, TStatementBatch& statements);

private:
    std::vector<TBoundColumn> BindColumns(MdbTableDef& table, const TJetTable& layout);
    TParamValue Value(const TBoundColumn& column, const QString& tableName) const;
    // The raw bytes of a fixed-size value of the current row; null for NULL.
    const unsigned char* FixedValue(const MdbColumn& column, int size) const;

    QString FFileName;
    MdbHandlePtr FMdb;
};

TJetReader::TJetReader(const QString& fileName) : FFileName(fileName)
{
    // Catches a file cut short before libmdb reads it: 10000 bytes leave 1808 over after two pages
    // and are refused.
    if (QFileInfo(fileName).size() % JetPageSize != 0)
        RaiseDamaged(fileName, QStringLiteral("its size is no whole number of pages"));
    FMdb.reset(mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS));
    if (!FMdb)
        throw EDatabaseError(QStringLiteral("The Jet database %1 cannot be opened").arg(fileName));
    // Must match the size of the buffers made in BindColumns, since libmdb takes this as the room
    // it may fill in each.
    mdb_set_bind_size(FMdb.get(), TextBindSize);
    if (!mdb_read_catalog(FMdb.get(), MDB_TABLE))
        RaiseDamaged(fileName, QStringLiteral("its catalog cannot be read"));
}

void TJetReader::ReadTable(const TJetTable& layout, TStatementBatch& statements)
{
    const QString tableName = QString::fromUtf8(layout.Name);
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(FMdb.get(), layout.Name);
    if (!entry || entry->object_type != MDB_TABLE)
        throw EDatabaseError(QStringLiteral("The Jet database %1 has no table %2").arg(FFileName, tableName));
    MdbTablePtr table(mdb_read_table(entry));
    // The columns must be read before BindColumns, which searches the list this call fills.
    if (!table || !mdb_read_columns(table.get()))
        RaiseDamaged(FFileName, QStringLiteral("the table %1 cannot be read").arg(tableName));
    const std::vector<TBoundColumn> columns = BindColumns(*table, layout);

    QStringList names;
    for (const TJetColumn& column : layout.Columns)
        names.append(QString::fromUtf8(column.Name));
    // For the first table this gives `insert into Oper (OperName, OperPass) values (?, ?)`; the
    // values themselves travel as parameters, so they need no quoting.
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(tableName, names.join(QStringLiteral(", ")),
                                    QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    mdb_rewind_table(table.get());
    unsigned int rows = 0;
    // Each fetch overwrites the text buffers and the value positions of the row before, so Value
    // has to copy what it needs within this pass.
    while (mdb_fetch_row(table.get())) {
        TStatement statement(insert);
        statement.Params.reserve(columns.size());
        for (const TBoundColumn& column : columns)
            statement.Params.push_back(Value(column, tableName));
        statements.push_back(std::move(statement));
        ++rows;
    }
    // The fetch loop ends the same way at the last row and at one it cannot reach; comparing with
    // the count in the table definition tells a complete read from a partial one.
    if (rows != table->num_rows)
        RaiseDamaged(FFileName, QStringLiteral("the table %1 holds %2 of its %3 rows")
                                    .arg(tableName)
                                    .arg(rows)
                                    .arg(table->num_rows));
}

std::vector<TBoundColumn> TJetReader::BindColumns(MdbTableDef& table, const TJetTable& layout)
{
    const QString tableName = QString::fromUtf8(layout.Name);
    std::vector<TBoundColumn> columns;
    for (const TJetColumn& wanted : layout.Columns) {
        const QString name = QString::fromUtf8(wanted.Name);
        const int number = ColumnNumber(table, name);
        if (number == 0)
            throw EDatabaseError(QStringLiteral("The table %2 of the Jet database %1 has no column %3")
                                     .arg(FFileName, tableName, name));
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table.columns, number - 1));
        if (!HoldsKind(column->col_type, wanted.Kind))
            throw EDatabaseError(
                QStringLiteral("The column %3 of table %2 in the Jet database %1 has an unexpected type")
                    .arg(FFileName, tableName, name));
        columns.push_back({column, number, wanted.Kind, {}, 0});
    }
    // Bound once the vector stands: libmdb keeps the addresses.
    for (TBoundColumn& column : columns) {
        if (IsText(column.Kind)) {
            column.Text.resize(TextBindSize);
            mdb_bind_column(&table, column.Number, column.Text.data(), &column.Length);
        }
    }
    return columns;
}

const unsigned char* TJetReader::FixedValue(const MdbColumn& column, int size) const
{
    // A length of zero marks NULL, which each caller turns into its own default.
    if (column.cur_value_len == 0)
        return nullptr;
    // The exact length lets callers decode the bytes without further checks, and the range test
    // keeps the read inside the page buffer: in one of 4096 bytes, an eight-byte value starting at
    // 4090 would end at 4098 and is refused.
    if (column.cur_value_len != size || column.cur_value_start < 0
        || static_cast<std::size_t>(column.cur_value_start + size) > sizeof(FMdb->pg_buf))
        RaiseDamaged(FFileName, QStringLiteral("a value of the column %1 has %2 bytes")
                                    .arg(QString::fromUtf8(column.name))
                                    .arg(column.cur_value_len));
    // Points into libmdb's buffer and holds only until the next fetch.
    return FMdb->pg_buf + column.cur_value_start;
}

TParamValue TJetReader::Value(const TBoundColumn& column, const QString& tableName) const
{
    switch (column.Kind) {
    case TJetKind::Text:
    case TJetKind::OptionalText:
    case TJetKind::Password: {
        if (static_cast<std::size_t>(column.Length) + LongestUtf8Char >= TextBindSize)
            throw EDatabaseError(
                QStringLiteral("The table %2 of the Jet database %1 holds a text of more than %3 bytes")
                    .arg(FFileName, tableName)
                    .arg(TextBindSize - LongestUtf8Char));
        if (column.Length == 0 && column.Kind != TJetKind::Text)
            return TNull{};
        const QString text = QString::fromUtf8(column.Text.data(), column.Length);
        if (column.Kind == TJetKind::Password && !IsPasswordStoredForm(text))
            return PasswordStoredForm(text);
        return text;
    }
    case TJetKind::Integer: {
        const unsigned char* raw = FixedValue(*column.Column, sizeof(qint32));
        return std::int64_t{raw ? qFromLittleEndian<qint32>(raw) : 0};
    }
    case TJetKind::Money: {
        // A signed count of 1/10000, as Currency holds it.
        const unsigned char* raw = FixedValue(*column.Column, sizeof(qint64));
        return Currency::FromUnits(raw ? qFromLittleEndian<qint64>(raw) : 0);
    }
    case TJetKind::Date: {
        const unsigned char* raw = FixedValue(*column.Column, sizeof(double));
        if (!raw)
            return TNull{};
        // Days since 1899-12-30; the fraction is the time of day, dropped.
        const double days = std::trunc(std::bit_cast<double>(qFromLittleEndian<quint64>(raw)));
        constexpr double FirstDay = -657434;  // 0100-01-01
        constexpr double LastDay = 2958465;   // 9999-12-31
        if (!(days >= FirstDay && days <= LastDay))
            RaiseDamaged(FFileName, QStringLiteral("a date of the table %1 is out of range").arg(tableName));
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    }
    }
    return TNull{};
}

}  // namespace

bool IsJet4File(const QString& fileName)
{
    // A pipe or a device is no file to look into: opening it may block.
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    // A file that cannot be opened counts as no Jet file. A short first page can still pass here;
    // CheckJetPassword reports it as damaged.
    return file.open(QIODevice::ReadOnly) && HasJet4Signature(file.read(JetPageSize));
}

void CheckJetPassword(const QString& fileName, const QString& password)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(file.errorString() + QStringLiteral(": ") + fileName);
    const QByteArray header = file.read(JetPageSize);
    if (!HasJet4Signature(header))
        throw EDatabaseError(QStringLiteral("%1 is no Jet 4.0 database").arg(fileName));
    // Comes after the signature test, so that a small foreign file is called no Jet database, not
    // a damaged one, and before StoredPassword, which relies on a full page.
    if (header.size() < JetPageSize)
        RaiseDamaged(fileName, QStringLiteral("its first page is cut short"));
    const QString stored = StoredPassword(fileName, header);
    // The comparison is exact, including letter case.
    if (!stored.isEmpty() && stored != password)
        throw EDatabaseError(QStringLiteral("The database password of %1 does not match").arg(fileName));
}

void ImportJetFile(const QString& jetFile, const QString& password, const QString& targetFile,
                   const TStatementBatch& schema)
{
    CheckJetPassword(jetFile, password);
    TStatementBatch statements = schema;
    {
        // The block closes the Jet file and frees libmdb's memory before the new database is
        // written.
        TJetReader reader(jetFile);
        for (const TJetTable& table : JetTables())
            reader.ReadTable(table, statements);
    }
    CreateDatabaseFile(targetFile, password, statements);
}
