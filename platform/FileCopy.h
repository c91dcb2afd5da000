#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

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

// Creates a file under a new temporary name beside `target`, readable by
// its owner only from the start, writes `bytes` to disk and returns its
// name; the caller removes it. Raises EInOutError naming the target.
QString WriteTemporaryBeside(const QString& target, const QByteArray& bytes);

// Removes what a killed program left in `folder`: the regular files named
// as TemporaryNameBeside names them beside a file whose bare name
// `isOwnName` accepts, or beside a temporary of one, and the engine's
// journals of these (-journal, -wal, -shm). Nothing else is touched; a file
// that cannot be removed stays.
void RemoveStaleTemporaries(const QString& folder, const std::function<bool(QStringView)>& isOwnName);

// Removes the files that the engine keeps beside the database file
// `fileName` (its -journal, -wal and -shm); a missing one is no failure.
void RemoveJournalsOf(const QString& fileName);

// Raises EInOutError when `fileName` is a device, a pipe, a socket or a
// folder: reading one may never end, and opening one may block. A missing
// file passes.
void RefuseNonRegularFile(const QString& fileName);

// Appends `bytes` to `fileName`, which is created when missing; it is
// left readable by its owner only, whatever the umask. Raises EInOutError.
void AppendToFile(const QString& fileName, const QByteArray& bytes);

// Renames `source` over `target` and flushes the folder; raises
// EInOutError naming the target.
void ReplaceFile(const QString& source, const QString& target);
