#pragma once

#include <QByteArray>
#include <QString>

// Copies `source` to `target`, replacing it: the bytes go to a temporary
// file beside the target, are flushed to disk and renamed into place, so
// no half-written file ever stands under the target's name. Raises
// EInOutError with the operating system's text.
void CopyFileAtomic(const QString& source, const QString& target);

// Creates `fileName`, readable by its owner only, and writes `bytes` to
// disk. Raises EInOutError when it exists or cannot be written; a failed
// write leaves no file behind.
void WriteNewFile(const QString& fileName, const QByteArray& bytes);

// A file name beside `target` that no file has yet; the caller removes it.
QString TemporaryNameBeside(const QString& target);

// Renames `source` over `target` and flushes the folder; raises
// EInOutError naming the target.
void ReplaceFile(const QString& source, const QString& target);
