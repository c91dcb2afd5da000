/*
 * Edits a plain-text memo, with a search and a button that inserts the time. FormShow loads the
 * memo through BookmarkObj and keeps it twice, as loaded and as the editor holds it. NoteText
 * compares the editor with the second copy and returns the first when nothing changed, so an
 * untouched memo is saved exactly as it came.
 */
#include "Bookmark.h"

#include "FormKit.h"
#include "UntBookMark.h"
#include "UntPublic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

TFormBookmark::TFormBookmark(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormBookmark"));
    setWindowTitle(QStringLiteral("便签"));
    btnOK->setText(QStringLiteral("保存(&O)"));
    resize(520, 400);
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormBookmark::btnOKClick);
    connect(btnTime, &QPushButton::clicked, this, &TFormBookmark::btnTimeClick);
    connect(btn2, &QPushButton::clicked, this, &TFormBookmark::btn2Click);
}

void TFormBookmark::createControls()
{
    createSearchPanel();
    EdtNote = Named(new QTextEdit(ClientArea()), "EdtNote");
    // Pasted formatting is dropped: the memo is plain text.
    EdtNote->setAcceptRichText(false);
    // Tab leaves the note for the next control instead of typing a tab character.
    EdtNote->setTabChangesFocus(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    EdtNote->setFont(font);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnl1);
    layout->addWidget(EdtNote, 1);
    setTabOrder(btnCancel, btnTime);
    setTabOrder(btnTime, EdtQuery);
    setTabOrder(EdtQuery, btn2);
    setTabOrder(btn2, EdtNote);
}

void TFormBookmark::createSearchPanel()
{
    pnl1 = Named(new QWidget(ClientArea()), "pnl1");
    btnTime = Button(pnl1, "btnTime", QStringLiteral("插入时间"));
    Label1 = Label(pnl1, "Label1", QStringLiteral("查找字符"));
    EdtQuery = Named(new QLineEdit(pnl1), "EdtQuery");
    btn2 = Button(pnl1, "btn2", QStringLiteral("查找"));

    auto* layout = new QHBoxLayout(pnl1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(btnTime);
    layout->addSpacing(16);
    layout->addWidget(Label1);
    layout->addWidget(EdtQuery, 1);
    layout->addWidget(btn2);
}

void TFormBookmark::FormShow()
{
    QString text;
    BookmarkObj->LoadText(text);
    EdtNote->setPlainText(text);
    FLoadedText = text;
    // Read back from the document because setPlainText turns line breaks into paragraph
    // separators. Compared with the loaded text, a memo of several lines would look changed at
    // once.
    FShownText = EdtNote->document()->toRawText();
}

// The loaded memo itself while the note still holds it; else the note's
// text, every character as it stands, with the memo's own line break.
QString TFormBookmark::NoteText() const
{
    // toRawText keeps characters such as no-break spaces, which toPlainText would turn into
    // ordinary blanks.
    QString text = EdtNote->document()->toRawText();
    if (text == FShownText)
        return FLoadedText;
    const QString lineBreak = MemoLineBreak(FLoadedText);
    // Enter leaves a paragraph separator in the raw text and Shift+Enter a line separator; both
    // become the memo's line break.
    for (const QChar separator : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(separator, lineBreak);
    return text;
}

void TFormBookmark::btnOKClick()
{
    BookmarkObj->SaveText(NoteText());
    ShowInfo(QStringLiteral("保存成功!"));
    accept();
}

void TFormBookmark::btnTimeClick()
{
    // textCursor returns a copy, so it has to be set again to move the visible caret behind the
    // stamp. A selected text is replaced by the stamp.
    QTextCursor cursor = EdtNote->textCursor();
    cursor.insertText(NoteTimeStamp(QDateTime::currentDateTime()));
    EdtNote->setTextCursor(cursor);
}

void TFormBookmark::btn2Click()
{
    QTextCursor cursor = EdtNote->textCursor();
    // A match stays selected, so the next search goes on from its end: after a match from 3 to 5
    // it starts at 5. Without a selection it starts at the top.
    const int start = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    const QTextCursor match =
        EdtNote->document()->find(EdtQuery->text(), start, QTextDocument::FindCaseSensitively);
    if (!match.isNull()) {
        EdtNote->setFocus();
        EdtNote->setTextCursor(match);
        return;
    }
    // Setting the position drops the selection, so the next search begins at the top again.
    cursor.setPosition(start);
    EdtNote->setTextCursor(cursor);
    ShowInfo(QStringLiteral("查找结束！"));
}

namespace {

// `format` without its time-zone fields: each run of t outside quotes, with
// the brackets around it and the blanks before it.
QString WithoutTimeZone(const QString& format)
{
    static const QRegularExpression zone(QStringLiteral("\\s*[(\\[]?t+[)\\]]?"));
    // Splitting at the quotes leaves unquoted text at the even indexes, the only ones cleaned. "HH
    // 'at' mm t" becomes "HH 'at' mm", and the t of "at" survives.
    QStringList parts = format.split(u'\'');
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i].remove(zone);
    return parts.join(u'\'').trimmed();
}

}  // namespace

QString NoteTimeStamp(const QDateTime& moment, const QLocale& locale)
{
    QString stamp = locale.toString(moment.date(), QLocale::ShortFormat);
    // Exactly at midnight the stamp is the date alone.
    if (moment.time() != QTime(0, 0))
        stamp += u' ' + locale.toString(moment.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return stamp;
}

void ShowFormBookmark()
{
    TFormBookmark form;
    form.exec();
}
