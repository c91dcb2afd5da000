#pragma once

#include "RecordStore.h"
#include "Statement.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TADOConnection;
class TADODataSet;

// What a data set tells the data sources bound to it.
enum class TDataEvent {
    LayoutChanged,   // opened or closed: the fields may differ
    DataSetChanged,  // same fields, other rows or order
    RecordMoved,     // another current record
};

class TDataSetObserver {
public:
    virtual void DataSetEvent(TDataEvent event) = 0;
    virtual void DataSetDestroyed() = 0;

protected:
    ~TDataSetObserver() = default;
};

enum class TCommandType { cmdText };

// A record's identity, kept across sorts.
using TRecordBookmark = std::int64_t;

// One field of a data set's current record.
class TField {
public:
    TField(const TADODataSet& dataSet, int index) : FDataSet(&dataSet), FIndex(index) {}

    int Index() const { return FIndex; }
    const QString& FieldName() const;
    TFieldType DataType() const;
    bool IsNull() const;
    QString AsString() const;
    // AsString's text in UTF-8, put into `text`; a QString is made only
    // where the stored bytes are no text that Qt reads back as it is.
    void Utf8Text(std::string& text) const;
    // Whether the field's text is `utf8`, without making a QString.
    bool TextIs(std::string_view utf8) const;
    std::int64_t AsInteger() const;
    Currency AsCurrency() const;
    QDate AsDateTime() const;

private:
    const TADODataSet* FDataSet;
    int FIndex;
};

// Sums of an amount, apart for the records of one kind and the others.
struct TSplitSums {
    Currency Matching;
    Currency Others;
};

// A query whose rows are all fetched when it opens (client cursor): exact
// row count, fields by position and name, a current record, bookmarks,
// an in-memory stable sort by a sort text.
class TADODataSet {
public:
    TADODataSet() = default;
    ~TADODataSet();
    TADODataSet(const TADODataSet&) = delete;
    TADODataSet& operator=(const TADODataSet&) = delete;

    void SetConnection(TADOConnection* connection) { FConnection = connection; }
    TADOConnection* Connection() const { return FConnection; }
    TCommandType CommandType = TCommandType::cmdText;

    void SetStatement(TStatement statement);
    const TStatement& Statement() const { return FStatement; }

    // Opens the connection when needed, runs the statement and fetches
    // every row; raises EDatabaseError and stays closed on failure.
    void Open();
    void Close();
    bool Active() const { return FActive; }
    // Runs the statement again in place, keeps the sort, moves to the first row.
    void Requery();

    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int FieldCount() const;
    TField Fields(int index) const;
    // Raises EDatabaseError when there is no field of that name.
    TField FieldByName(const QString& name) const;
    int FieldIndex(const QString& name) const;  // -1 when none

    void First();
    void Next();
    void Last();
    bool Eof() const { return FEof; }
    // The current record's position in the current order, from 1; -1 when none.
    int RecNo() const;
    void SetRecNo(int recNo);

    TRecordBookmark GetBookmark() const;
    void GotoBookmark(TRecordBookmark bookmark);
    void FreeBookmark(TRecordBookmark) {}

    // No bound control follows the data set until as many enables as
    // disables have come; the last enable tells them of every change.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // "F", "F DESC" or a list of them joined by ","; "" is the fetched
    // order. Raises EDatabaseError for an unknown field.
    const QString& Sort() const { return FSort; }
    void SetSort(const QString& sort);

    // Walks from the current record to the end, adding up `amountField`
    // apart for the records whose `keyField` text is `key` and the others,
    // and ends, as a walk does, at the end on the last record. The sums are
    // read from the stored columns: no record is visited on the way.
    TSplitSums SumToEnd(int amountField, int keyField, std::string_view key);

    // Cells by position in the current order, for grids.
    QString DisplayText(int position, int field) const;
    const TRecordStore& Store() const { return FStore; }

    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);

private:
    friend class TField;
    // Raises when the data set is closed; none when it has no rows.
    std::optional<std::size_t> CurrentRow() const;
    std::size_t RowAt(int position) const;
    void Fetch();
    void ApplySort(const QString& sort);
    void Notify(TDataEvent event);

    TADOConnection* FConnection = nullptr;
    TStatement FStatement;
    TRecordStore FStore;
    std::vector<std::uint32_t> FOrder;  // empty: the fetched order
    QString FSort;
    bool FActive = false;
    int FPosition = 0;  // 0-based in the current order
    bool FEof = true;
    int FDisableCount = 0;
    bool FPendingLayout = false;
    bool FPendingChange = false;
    std::vector<TDataSetObserver*> FObservers;
};
