#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

// The NULL value of a bound parameter.
struct TNull {
    friend constexpr bool operator==(TNull, TNull) = default;
};

// A value bound to one "?" marker: NULL, text, integer, currency or a day.
using TParamValue = std::variant<TNull, QString, std::int64_t, Currency, QDate>;

// A fixed statement text with "?" markers and the values bound to them, in
// order. Values never enter the text.
struct TStatement {
    QString Text;
    std::vector<TParamValue> Params;
    // When not empty, the statement must change exactly one row: a batch in
    // which it changes none or more rolls back and raises ERowMissing with
    // this message.
    QString RowMissing;

    TStatement() = default;
    TStatement(QString text) : Text(std::move(text)) {}  // NOLINT: a text alone is a statement
    TStatement(const char* text) : Text(QString::fromUtf8(text)) {}  // NOLINT
    TStatement(QString text, std::initializer_list<TParamValue> params)
        : Text(std::move(text)), Params(params) {}
};

// `statement`, which must change exactly one row; `missing` tells the user
// which row is gone.
inline TStatement ChangingOneRow(TStatement statement, QString missing)
{
    statement.RowMissing = std::move(missing);
    return statement;
}

// Statements run in order as one transaction.
using TStatementBatch = std::vector<TStatement>;
