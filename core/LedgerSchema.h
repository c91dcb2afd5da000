#pragma once

#include "Statement.h"

#include <QStringList>

// The six tables that every ledger file holds.
QStringList LedgerTables();

// The statements that make the tables and their indexes in an empty file.
TStatementBatch LedgerSchemaStatements();

// The two operators that a new or initialised ledger starts with.
TStatementBatch DefaultOperatorStatements();
