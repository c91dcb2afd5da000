/*
 * Checks the memo text: the first save inserts a row, later saves update it, and a load returns
 * the first row's text.
 */
#include "RecordsFixture.h"

#include <gtest/gtest.h>

namespace {

using BookmarkTest = RecordsTest;

QString Loaded()
{
    // The starting text shows that LoadText clears its argument when no row exists.
    QString text = "stale";
    BookmarkObj->LoadText(text);
    return text;
}

TEST_F(BookmarkTest, TheFirstSaveInsertsTheRowAndLaterOnesUpdateIt)
{
    EXPECT_EQ(Loaded(), "");
    // Quotes, line breaks and wildcards must come back unchanged.
    const QString memo = QStringLiteral("买菜 \"O'Brien\"\r\n第二行\t%_");
    BookmarkObj->SaveText(memo);
    EXPECT_EQ(Loaded(), memo);
    BookmarkObj->SaveText(QString());
    EXPECT_EQ(Count("select * from Bookmark"), 1);
    EXPECT_EQ(Loaded(), "");
}

TEST_F(BookmarkTest, SeveralRowsAllTakeTheSavedText)
{
    ExecSQL(QStringLiteral("insert into Bookmark(Remark) values ('one')@#@insert into Bookmark(Remark) values ('two')"));
    EXPECT_EQ(Loaded(), "one");
    BookmarkObj->SaveText("both");
    EXPECT_EQ(Count("select * from Bookmark where Remark = 'both'"), 2);
}

}  // namespace
