#pragma once

#include "Statement.h"

#include <QString>

// Existing Jet 4.0 ledger files (Access 2000 format), read only.

// True when the first page of `fileName` is a Jet 4.0 header.
bool IsJet4File(const QString& fileName);

// Raises EDatabaseError when the database password held in the header of
// `fileName` is not `password`, or the header is missing or damaged. A file
// without a database password accepts any `password`.
void CheckJetPassword(const QString& fileName, const QString& password);

// Checks the password, then reads the six ledger tables of `jetFile` and
// makes the new ledger `targetFile` keyed with `password`: `schema`, then
// the rows in table order, in one transaction. The Jet file is never
// written. Raises EDatabaseError for a missing table or column or a
// damaged file; no file stands at `targetFile` then.
void ImportJetFile(const QString& jetFile, const QString& password, const QString& targetFile,
                   const TStatementBatch& schema);
