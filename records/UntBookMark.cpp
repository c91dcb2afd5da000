#include "UntBookMark.h"

#include "UntDbAccess.h"

std::unique_ptr<TBookmark> BookmarkObj;

void TBookmark::LoadText(QString& Text)
{
    SQL = QStringLiteral("select Remark from bookmark");
    DbAccess->OpenQuery(TStatement(SQL));
    Text = DbAccess->Query->Fields(0).AsString();
}

void TBookmark::SaveText(const QString& Text)
{
    // The row count picks the statement: an empty table gets its first row by insert, and
    // otherwise the update, having no where clause, sets the text in every row.
    SQL = QStringLiteral("select Remark from bookmark");
    const TStatement statement = CountRecords(TStatement(SQL)) <= 0
                                     ? TStatement("insert into Bookmark(Remark) values (?)", {Text})
                                     : TStatement("update Bookmark set Remark = ?", {Text});
    SQL = statement.Text;
    ExecSQL(TStatementBatch{statement});
}

QString MemoLineBreak(const QString& Text)
{
    for (qsizetype i = 0; i < Text.size() && Text[i] != u'\n'; ++i) {
        if (Text[i] == u'\r')
            return i + 1 < Text.size() && Text[i + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

void UntBookMarkInitialization()
{
    BookmarkObj = std::make_unique<TBookmark>();
}

void UntBookMarkFinalization()
{
    BookmarkObj.reset();
}
