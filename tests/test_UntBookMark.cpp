/*
 * Checks the memo text that BookmarkObj keeps in the Bookmark table, and how MemoLineBreak picks a
 * text's line break.
 */
#include "RecordsFixture.h"

#include <gtest/gtest.h>

namespace {

using BookmarkTest = RecordsTest;

QString Loaded()
{
    // The starting text shows whether LoadText really clears it when there is no row.
    QString text = "stale";
    BookmarkObj->LoadText(text);
    return text;
}

TEST_F(BookmarkTest, TheFirstSaveInsertsTheRowAndLaterOnesUpdateIt)
{
    EXPECT_EQ(Loaded(), "");
    const QString memo = QStringLiteral("买菜 \"O'Brien\"\r\n第二行\t%_");
    BookmarkObj->SaveText(memo);
    EXPECT_EQ(Loaded(), memo);
    // Saving an empty text keeps the row and empties it.
    BookmarkObj->SaveText(QString());
    EXPECT_EQ(Count("select * from Bookmark"), 1);
    EXPECT_EQ(Loaded(), "");
}

TEST_F(BookmarkTest, SeveralRowsAllTakeTheSavedText)
{
    ExecSQL(QStringLiteral("insert into Bookmark(Remark) values ('one')@#@insert into Bookmark(Remark) values ('two')"));
    // Loading reads the first row, while saving writes to both.
    EXPECT_EQ(Loaded(), "one");
    BookmarkObj->SaveText("both");
    EXPECT_EQ(Count("select * from Bookmark where Remark = 'both'"), 2);
}

TEST(MemoLineBreakTest, TheFirstLineBreakOfTheTextCounts)
{
    // "\r\n" counts as one break, a lone "\r" is a break too, and a text without one gets "\n".
    const struct {
        QString text;
        QString lineBreak;
    } cases[] = {
        {"", "\n"},
        {"one line", "\n"},
        {"a\r\nb\nc", "\r\n"},
        {"a\nb\r\nc", "\n"},
        {"a\rb\r\n", "\r"},
        {"a\r", "\r"},
        {"\r\n", "\r\n"},
        {"\n\r\n", "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoLineBreak(c.text), c.lineBreak) << c.text.toStdString();
}

}  // namespace
