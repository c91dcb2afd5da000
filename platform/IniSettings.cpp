/*
 * Looks up single values in INI text and writes new one-section files. Each lookup opens and reads
 * the file again, so a change on disk shows at the next call. Writing builds the whole text first
 * and hands it to WriteNewFile, which refuses an existing name.
 */
#include "IniSettings.h"

#include "FileCopy.h"

#include <QFile>

QString ReadIniString(const QString& fileName, const QString& section, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();  // also the CR of a CR LF
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.sliced(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first equals sign splits the line, so `a = b=c` gives the key `a` and the value
        // `b=c`.
        const qsizetype equals = line.indexOf(u'=');
        if (inSection && equals >= 0 && line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.sliced(equals + 1).trimmed().toString();
    }
    return {};
}

void WriteNewIniFile(const QString& fileName, const QString& section,
                     const std::vector<std::pair<QString, QString>>& keys)
{
    QString text = u'[' + section + QStringLiteral("]\n");
    for (const auto& [name, value] : keys)
        text += name + u'=' + value + u'\n';
    WriteNewFile(fileName, text.toUtf8());
}
