/*
 * Drives the memo dialog with simulated keys and clicks, then checks the stored text, the message
 * boxes and the selection. The dialog tests go through Run, which opens the form modally, hands it
 * to a lambda and returns the modal result; Memo then reads the text back through BookmarkObj, not
 * from the form. A test that needs an existing memo has to store it with SaveText before Run,
 * because the form loads it on opening. Messages collect in the fixture's Ui.Messages for the
 * whole test unless cleared. NoteTimeStamp is also tested directly, without a dialog.
 */
#include "TestSupport.h"
#include "Bookmark.h"
#include "FormsSupport.h"
#include "FormsFixture.h"
#include "TypingSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures.

namespace {

class BookmarkFormTest : public FormsTest {
protected:
    // Runs the memo modally with `work` inside it; the modal result.
    static int Run(const std::function<void(TFormBookmark&)>& work)
    {
        TFormBookmark form;
        // exec blocks until the form closes, so this hook must exist before the call; it is what
        // gets `work` run while the form is up.
        const TOnNextModal inside([&](QWidget*) {
            work(form);
            // A form that `work` has closed keeps its own result. One still open gets Escape, or
            // exec would not return; such a run ends as Rejected.
            if (form.isVisible())
                QTest::keyClick(form.EdtNote, Qt::Key_Escape);
        });
        return form.exec();
    }

    static QString Memo()
    {
        // Stays empty when the load gives no text, so a memo that was never saved and one saved
        // empty look the same here.
        QString text;
        BookmarkObj->LoadText(text);
        return text;
    }

};

// Selects [start, end) of the memo; start == end puts the caret there.
void SelectNote(QTextEdit* note, int start, int end)
{
    // textCursor returns a copy, so the selection takes effect only through setTextCursor. The
    // anchor goes to start and the caret to end.
    QTextCursor cursor = note->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    note->setTextCursor(cursor);
}

// A half-open range of character positions in the memo; a line break takes one position as well.
struct TSelection {
    int Start;
    int End;
    bool operator==(const TSelection&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSelection.
void PrintTo(const TSelection& selection, std::ostream* out)
{
    *out << '[' << selection.Start << ", " << selection.End << ')';
}

TSelection Selection(const QTextEdit* note)
{
    // With nothing selected both calls give the caret position, so a bare caret at 5 reads as {5,
    // 5}.
    return {note->textCursor().selectionStart(), note->textCursor().selectionEnd()};
}

TEST_F(BookmarkFormTest, OpensWithTheMemoAndSavesItsPlainText)
{
    EXPECT_EQ(Run([](TFormBookmark& form) {
                  EXPECT_EQ(form.windowTitle(), QStringLiteral("便签"));
                  EXPECT_EQ(form.btnOK->text(), QStringLiteral("保存(&O)"));
                  EXPECT_EQ(form.EdtNote->toPlainText(), QString());
                  form.EdtNote->setFocus();
                  TypeText(form.EdtNote, QStringLiteral("买菜"));
                  QTest::keyClick(form.EdtNote, Qt::Key_Return);
                  // Pasted formatting is dropped.
                  auto* rich = new QMimeData;
                  // The same text is offered as bold HTML and as plain text, so an editor that
                  // accepted rich text would show it in bold.
                  rich->setHtml(QStringLiteral("<b>交电费</b>"));
                  rich->setText(QStringLiteral("交电费"));
                  // The clipboard takes ownership of the object, so the test must not delete it.
                  QApplication::clipboard()->setMimeData(rich);
                  form.EdtNote->paste();
                  // At a caret without a selection this is the format of the character before it,
                  // here the last one pasted.
                  EXPECT_EQ(form.EdtNote->textCursor().charFormat().fontWeight(), QFont::Normal);
                  QTest::mouseClick(form.btnOK, Qt::LeftButton);
              }),
              QDialog::Accepted);
    EXPECT_EQ(Memo(), QStringLiteral("买菜\n交电费"));
    // An ASSERT, because the lines below index the first message and must not run on an empty
    // list.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, QStringLiteral("保存成功!"));
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Information);

    // The next time it opens with what was saved; an empty text is saved too.
    Run([](TFormBookmark& form) {
        EXPECT_EQ(form.EdtNote->toPlainText(), QStringLiteral("买菜\n交电费"));
        form.EdtNote->clear();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Memo(), QString());
    // Two saves leave one row: the second replaced the first, and saving an empty text did not
    // remove it.
    EXPECT_EQ(Count("select * from Bookmark"), 1);
}

// Saves the memo with the caret at its end, after `edit`.
void SaveAfter(TFormBookmark& form, const std::function<void(QTextEdit*)>& edit)
{
    form.EdtNote->setFocus();
    // characterCount includes the document's closing paragraph separator, so the last caret
    // position is one less: a memo of 6 characters counts 7 and the caret goes to 6.
    const int end = form.EdtNote->document()->characterCount() - 1;
    SelectNote(form.EdtNote, end, end);
    edit(form.EdtNote);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
}

// QTextEdit does not hand back what it was given: its plain text has LF for each kind of line
// break and ordinary blanks for no-break spaces. These cases would therefore fail if an untouched
// memo were saved from the editor's text alone.
TEST_F(BookmarkFormTest, AMemoSavedWithoutAnEditIsStoredAsItWas)
{
    const struct {
        const char* name;
        QString memo;
    } cases[] = {
        {"CR LF", QStringLiteral("买菜\r\n交电费\r\n")},
        {"LF", QStringLiteral("买菜\n交电费")},
        {"a lone CR", QStringLiteral("买菜\r交电费")},
        {"mixed line breaks", QStringLiteral("一\r\n二\n三\r四")},
        {"tabs, no-break spaces and trailing blanks", QStringLiteral("名称\t金额\u00a0元  \r\n\t \u00a0\r\n  ")},
        {"a line separator", QStringLiteral("一\u2028二")},
        {"empty lines alone", QStringLiteral("\r\n\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookmarkObj->SaveText(c.memo);
        EXPECT_EQ(Run([](TFormBookmark& form) { SaveAfter(form, [](QTextEdit*) {}); }), QDialog::Accepted);
        EXPECT_EQ(Memo(), c.memo);
    }
}

// An edited memo keeps its no-break spaces, tabs and blanks, and every line
// break, old or new, takes the style of the memo's first one.
TEST_F(BookmarkFormTest, AnEditedMemoKeepsItsCharactersAndItsLineBreaks)
{
    const auto newLine = [](QTextEdit* note) {
        QTest::keyClick(note, Qt::Key_Return);
        TypeText(note, QStringLiteral("三"));
    };
    // In the mixed case the caret starts after the final LF, so Return adds a third break before
    // the new character; the first break is CR LF, and all three are saved as that. A memo with no
    // break yet gets LF. Shift+Return puts a line separator in the editor, which is saved as a
    // break of the memo's style. Typing x and deleting it counts as no edit, so the mixed breaks
    // CR and LF stay as they were.
    const struct {
        const char* name;
        QString memo;
        std::function<void(QTextEdit*)> edit;
        QString saved;
    } cases[] = {
        {"CR LF", QStringLiteral("一\r\n二"), newLine, QStringLiteral("一\r\n二\r\n三")},
        {"LF", QStringLiteral("一\n二"), newLine, QStringLiteral("一\n二\n三")},
        {"a lone CR", QStringLiteral("一\r二"), newLine, QStringLiteral("一\r二\r三")},
        {"mixed: the first one counts", QStringLiteral("一\r\n二\n"), newLine, QStringLiteral("一\r\n二\r\n\r\n三")},
        {"a new memo", QString(), newLine, QStringLiteral("\n三")},
        {"a soft line break", QStringLiteral("一\r\n二"),
         [](QTextEdit* note) { QTest::keyClick(note, Qt::Key_Return, Qt::ShiftModifier); },
         QStringLiteral("一\r\n二\r\n")},
        {"no-break spaces, tabs and blanks", QStringLiteral("a\u00a0b\tc  \r\nd "),
         [](QTextEdit* note) { TypeText(note, QStringLiteral("e")); }, QStringLiteral("a\u00a0b\tc  \r\nd e")},
        {"an edit undone", QStringLiteral("一\r二\n"),
         [](QTextEdit* note) {
             TypeText(note, QStringLiteral("x"));
             QTest::keyClick(note, Qt::Key_Backspace);
         },
         QStringLiteral("一\r二\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookmarkObj->SaveText(c.memo);
        EXPECT_EQ(Run([&c](TFormBookmark& form) { SaveAfter(form, c.edit); }), QDialog::Accepted);
        EXPECT_EQ(Memo(), c.saved);
    }
}

TEST_F(BookmarkFormTest, EnterInTheSearchBoxSavesAndCloses)
{
    EXPECT_EQ(Run([](TFormBookmark& form) {
                  TypeText(form.EdtNote, QStringLiteral("备忘"));
                  // The query matches the memo, yet Return here must save and close instead of
                  // searching; the single message expected below is the one for the save.
                  form.EdtQuery->setFocus();
                  TypeText(form.EdtQuery, QStringLiteral("备"));
                  QTest::keyClick(form.EdtQuery, Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_EQ(Memo(), QStringLiteral("备忘"));
    EXPECT_EQ(MessageTexts(), QStringList{"保存成功!"});
}

TEST_F(BookmarkFormTest, EveryOtherWayOutLeavesTheMemoUnsavedWithoutAsking)
{
    BookmarkObj->SaveText(QStringLiteral("旧的"));
    const std::pair<const char*, std::function<void(TFormBookmark&)>> ways[] = {
        {"Escape", [](TFormBookmark& form) { QTest::keyClick(form.EdtNote, Qt::Key_Escape); }},
        {"Cancel", [](TFormBookmark& form) { QTest::mouseClick(form.btnCancel, Qt::LeftButton); }},
        {"close box", [](TFormBookmark& form) { form.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run([&leave](TFormBookmark& form) {
                      TypeText(form.EdtNote, QStringLiteral("新的"));
                      leave(form);
                  }),
                  QDialog::Rejected);
        EXPECT_EQ(Memo(), QStringLiteral("旧的"));
        // The list is never cleared in this loop, so it also shows that no earlier way out raised
        // a message.
        EXPECT_TRUE(Ui.Messages.empty());
    }
}

TEST_F(BookmarkFormTest, AFailedSaveKeepsTheDialogOpenWithTheText)
{
    FailWritesTo("Bookmark");
    // The click leaves the form open, so it is the Escape sent by Run that closes it and gives
    // Rejected.
    EXPECT_EQ(Run([](TFormBookmark& form) {
                  TypeText(form.EdtNote, QStringLiteral("留着"));
                  QTest::mouseClick(form.btnOK, Qt::LeftButton);
                  EXPECT_TRUE(form.isVisible());
                  EXPECT_EQ(form.EdtNote->toPlainText(), QStringLiteral("留着"));
              }),
              QDialog::Rejected);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Memo(), QString());
}

TEST_F(BookmarkFormTest, AFailedLoadIsReportedAndTheDialogOpensEmpty)
{
    DbAccess->Connection->Execute(TStatement("drop table Bookmark"));
    // Set from inside the dialog, because the checks in the lambda would be skipped unnoticed if
    // the form never opened.
    bool opened = false;
    Run([&opened](TFormBookmark& form) {
        opened = form.isVisible();
        EXPECT_EQ(form.EdtNote->toPlainText(), QString());
    });
    EXPECT_TRUE(opened);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::Error);
}

// Each click searches on from the end of the selection, or from the start
// when nothing is selected; after the last match it starts over.
TEST_F(BookmarkFormTest, FindStepsFromMatchToMatchAndThenEnds)
{
    BookmarkObj->SaveText(QStringLiteral("abc Abc\nabc"));
    Run([this](TFormBookmark& form) {
        TypeText(form.EdtQuery, QStringLiteral("abc"));
        // The matches lie at 0 to 3 and, past the line break at 7, at 8 to 11; "Abc" at 4 differs
        // in case and is skipped. The third click finds nothing and drops the selection to a caret
        // at 11, so the fourth starts again from 0.
        const TSelection steps[] = {{0, 3}, {8, 11}, {11, 11}, {0, 3}};
        for (const TSelection& expected : steps) {
            QTest::mouseClick(form.btn2, Qt::LeftButton);
            EXPECT_EQ(Selection(form.EdtNote), expected);
        }
        EXPECT_EQ(MessageTexts(), QStringList{"查找结束！"});
        EXPECT_EQ(form.focusWidget(), form.EdtNote);
    });
}

TEST_F(BookmarkFormTest, FindIsCaseSensitiveAndStartsFromTheSelectionOnly)
{
    // The memo "abc Abc abc" has its words at 0, 4 and 8. Searching "Abc" from the selection {5,
    // 7} starts at 7 and misses the match at 4, leaving the caret at 7. A failed search puts the
    // caret at the end of the old selection, as the empty query does at 3.
    const struct {
        const char* name;
        QString query;
        TSelection before;
        TSelection after;  // Start == End: nothing found, the caret there
    } cases[] = {
        {"the caret alone does not count", "abc", {5, 5}, {0, 3}},
        {"from the end of the selection", "abc", {1, 3}, {8, 11}},
        {"not restricted to words", "c A", {0, 0}, {2, 5}},
        {"letter case counts", "ABC", {0, 0}, {0, 0}},
        {"no wrapping around", "Abc", {5, 7}, {7, 7}},
        {"an empty text finds nothing", "", {1, 3}, {3, 3}},
    };
    BookmarkObj->SaveText(QStringLiteral("abc Abc abc"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so messages of the previous one would otherwise
        // be counted again.
        Ui.Messages.clear();
        Run([&c](TFormBookmark& form) {
            TypeText(form.EdtQuery, c.query);
            form.EdtQuery->setFocus();
            SelectNote(form.EdtNote, c.before.Start, c.before.End);
            QTest::mouseClick(form.btn2, Qt::LeftButton);
            EXPECT_EQ(Selection(form.EdtNote), c.after);
            // Focus moves to the memo on a match and stays on the clicked button otherwise. The
            // cast gives both branches of the conditional one pointer type.
            EXPECT_EQ(form.focusWidget(), c.after.Start != c.after.End ? static_cast<QWidget*>(form.EdtNote) : form.btn2);
        });
        EXPECT_EQ(MessageTexts(), c.after.Start != c.after.End ? QStringList() : QStringList{"查找结束！"});
    }
}

TEST_F(BookmarkFormTest, InsertTimeReplacesTheSelectionOrGoesInAtTheCaret)
{
    // head and tail are what must surround the stamp. In "今天XX。" the selection {2, 4} covers XX,
    // which is therefore missing from the first tail.
    const struct {
        const char* name;
        TSelection before;
        QString head;
        QString tail;
    } cases[] = {
        {"a selection", {2, 4}, "今天", "。"},
        {"the caret", {2, 2}, "今天", "XX。"},
        {"the start", {0, 0}, "", "今天XX。"},
    };
    BookmarkObj->SaveText(QStringLiteral("今天XX。"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&c](TFormBookmark& form) {
            SelectNote(form.EdtNote, c.before.Start, c.before.End);
            // The clock may move on to the next second during the click, so the stamp is taken on
            // both sides of it and either one is accepted.
            const QString before = NoteTimeStamp(QDateTime::currentDateTime());
            QTest::mouseClick(form.btnTime, Qt::LeftButton);
            const QString after = NoteTimeStamp(QDateTime::currentDateTime());
            const QString text = form.EdtNote->toPlainText();
            // Whatever lies between head and tail is taken as the inserted stamp, as its length
            // depends on the locale.
            const QString stamp = text.mid(c.head.size(), text.size() - c.head.size() - c.tail.size());
            EXPECT_TRUE(stamp == before || stamp == after) << stamp.toStdString();
            EXPECT_FALSE(stamp.contains(QDateTime::currentDateTime().timeZoneAbbreviation())) << stamp.toStdString();
            EXPECT_EQ(text, c.head + stamp + c.tail);
            // The caret must end up right behind the stamp with nothing selected, so that typing
            // goes on from there.
            const int end = int(c.head.size() + stamp.size());
            EXPECT_EQ(Selection(form.EdtNote), (TSelection{end, end}));
        });
    }
}

// The locale's long time format, less its time zone, wherever the locale
// puts it.
TEST(NoteTimeStampTest, TheLocalesShortDateAndLongTimeWithoutTheTimeZone)
{
    // The bg_BG stamp has text after the seconds, so cutting everything behind them would lose
    // more than the time zone.
    const struct {
        const char* locale;
        QString stamp;
    } cases[] = {
        {"C", "15 Mar 2024 12:30:05"},
        {"zh_CN", "2024/3/15 12:30:05"},
        {"en_US", "3/15/24 12:30:05 PM"},
        {"es_ES", "15/3/24 12:30:05"},
        {"bg_BG", QStringLiteral("15.03.24 г. 12:30:05 ч.")},
    };
    const QDateTime moment(QDate(2024, 3, 15), QTime(12, 30, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(NoteTimeStamp(moment, QLocale(c.locale)), c.stamp);
    }
}

TEST(NoteTimeStampTest, TheTimeIsLeftOutOnlyAtMidnight)
{
    // A fixed locale keeps the expected strings independent of the machine's settings.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QDate day(2024, 3, 15);
    EXPECT_EQ(NoteTimeStamp(QDateTime(day, QTime(0, 0)), locale), "2024/3/15");
    // One millisecond past midnight still shows 00:00:00, so the decision rests on the full time
    // and not on the seconds displayed.
    const struct {
        QTime time;
        QString stamp;
    } cases[] = {
        {QTime(0, 0, 0, 1), "2024/3/15 00:00:00"},
        {QTime(0, 0, 1), "2024/3/15 00:00:01"},
        {QTime(23, 59, 59), "2024/3/15 23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteTimeStamp(QDateTime(day, c.time), locale), c.stamp);
}

}  // namespace
