-- The ledger's six tables. Names compare without letter case; CURRENCY
-- columns hold 1/10000 units, DATE columns the day as "yyyy-mm-dd".
CREATE TABLE Oper (
    OperName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    OperPass TEXT
);
CREATE INDEX OperByName ON Oper (OperName);

CREATE TABLE Account (
    AccountName TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Remark TEXT NOT NULL DEFAULT '',
    Fare CURRENCY NOT NULL DEFAULT 0,
    InFare CURRENCY NOT NULL DEFAULT 0,
    OutFare CURRENCY NOT NULL DEFAULT 0
);
CREATE INDEX AccountByName ON Account (AccountName);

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
    Fare CURRENCY NOT NULL DEFAULT 0,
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
