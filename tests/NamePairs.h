#pragma once

#include <QString>

#include <string>
#include <vector>

// Two names and whether they are one name: names that differ only in the
// case of their letters are, in every script.
struct TNamePair {
    QString First;
    QString Second;
    bool Same;

    std::string Trace() const { return (First + QStringLiteral(" / ") + Second).toStdString(); }
};

inline const std::vector<TNamePair> NamePairs = {
    {QStringLiteral("Ärger"), QStringLiteral("ärger"), true},
    {QStringLiteral("Σπίτι"), QStringLiteral("σπίτι"), true},
    {QStringLiteral("Банк"), QStringLiteral("банк"), true},
    {QStringLiteral("Ｃard"), QStringLiteral("ｃard"), true},
    {QStringLiteral("Card"), QStringLiteral("card"), true},
    // A full-width letter is another letter, not another case.
    {QStringLiteral("Card"), QStringLiteral("Ｃard"), false},
};
