#pragma once

#include <QString>

#include <memory>

// The memo: one free text in the table Bookmark.
class TBookmark {
public:
    QString SQL;

    void LoadText(QString& Text);
    void SaveText(const QString& Text);
};

// The line break that `Text` uses: its first one (CR LF, LF or a lone CR);
// LF when it has none.
QString MemoLineBreak(const QString& Text);

extern std::unique_ptr<TBookmark> BookmarkObj;

void UntBookMarkInitialization();
void UntBookMarkFinalization();
