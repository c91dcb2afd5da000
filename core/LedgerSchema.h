#pragma once

#include "ADOConnection.h"
#include "Statement.h"

#include <QStringList>

// The six tables that every ledger file holds.
QStringList LedgerTables();

// The statements that make the tables and their indexes in an empty file.
TStatementBatch LedgerSchemaStatements();

// What every ledger file must hold: the six tables with the columns,
// declared types and currency checks of the schema.
const TDatabaseLayout& LedgerLayout();

// The two operators that a new or initialised ledger starts with.
TStatementBatch DefaultOperatorStatements();
