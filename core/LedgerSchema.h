#pragma once

#include "ADOConnection.h"
#include "Statement.h"

#include <QStringList>

// The six tables that every ledger file holds.
QStringList LedgerTables();

// The statements that make the tables and their indexes in an empty file.
TStatementBatch LedgerSchemaStatements();

// What every ledger file holds, and nothing else: the objects that
// LedgerSchemaStatements make.
const TDatabaseSchema& LedgerSchema();

// The two operators that a new or initialised ledger starts with.
TStatementBatch DefaultOperatorStatements();
