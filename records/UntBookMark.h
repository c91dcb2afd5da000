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

extern std::unique_ptr<TBookmark> BookmarkObj;

void UntBookMarkInitialization();
void UntBookMarkFinalization();
