-- The ledger's six tables. Names compare without letter case; CURRENCY
-- columns hold 1/10000 units as integers (a sum out of range would turn
-- into a real number: the checks refuse it), DATE columns the day as
-- "yyyy-mm-dd". Operators and accounts are few and listed in table order,
-- so only the entries have indexes.
CREATE TABLE Oper (
    OperName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    OperPass TEXT
);

CREATE TABLE Account (
    AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Remark TEXT NOT NULL DEFAULT '',
    Fare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof(Fare) = 'integer'),
    InFare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof(InFare) = 'integer'),
    OutFare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof(OutFare) = 'integer')
);

CREATE TABLE InType (
    SelfIndex INTEGER NOT NULL,
    ParentIndex INTEGER NOT NULL DEFAULT 0,
    TypeName TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

CREATE TABLE OutType (
    SelfIndex INTEGER NOT NULL,
    ParentIndex INTEGER NOT NULL DEFAULT 0,
    TypeName TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

CREATE TABLE BookKeep (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    InOutType INTEGER NOT NULL DEFAULT 0,
    TypeName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TitleName TEXT NOT NULL DEFAULT '',
    Remark TEXT NOT NULL DEFAULT '',
    Fare CURRENCY NOT NULL DEFAULT 0 CHECK (typeof(Fare) = 'integer'),
    OperName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    InDate DATE
);
CREATE INDEX BookKeepByAccount ON BookKeep (AccountName);
CREATE INDEX BookKeepByOper ON BookKeep (OperName);
CREATE INDEX BookKeepByType ON BookKeep (TypeName, InOutType);
CREATE INDEX BookKeepByDate ON BookKeep (InDate);

CREATE TABLE Bookmark (
    Remark TEXT
);
