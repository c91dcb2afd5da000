#pragma once

#include <QString>

#include <utility>
#include <vector>

// A key of an INI file; empty when the file, the section or the key is
// missing.
QString ReadIniString(const QString& fileName, const QString& section, const QString& key);

// Writes a new INI file with one section and its keys, readable by its
// owner only; raises EInOutError when it exists or cannot be written.
void WriteNewIniFile(const QString& fileName, const QString& section,
                     const std::vector<std::pair<QString, QString>>& keys);
