#include "FileCopy.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseIoError(int error, const QString& path)
{
    throw EInOutError(QString::fromStdString(std::generic_category().message(error)) + QStringLiteral(": ")
                      + path);
}

// Repeats a system call that a signal interrupted.
template <typename Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// Owns an open file descriptor.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return FFd; }

    // False, with errno, when closing reports a failed write; on Linux the
    // descriptor is gone even then, and EINTR loses no data.
    bool Close()
    {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int FFd;
};

TFileDescriptor OpenFile(const QByteArray& path, int flags, mode_t mode = 0)
{
    return TFileDescriptor(RetryOnInterrupt([&] { return ::open(path.constData(), flags | O_CLOEXEC, mode); }));
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t done = RetryOnInterrupt([&] { return ::write(fd, data, left); });
        if (done < 0)
            return false;
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    return true;
}

// Creates `path`, owner-only whatever the umask, and writes `bytes` to disk.
// Returns 0 or the error, having removed the file it made.
int TryWriteNew(const QByteArray& path, const QByteArray& bytes)
{
    TFileDescriptor file = OpenFile(path, O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (file.Get() < 0)
        return errno;
    if (::fchmod(file.Get(), S_IRUSR | S_IWUSR) == 0 && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0
        && file.Close())
        return 0;
    const int error = errno;
    ::unlink(path.constData());
    return error;
}

// A device, a pipe or a folder may never end, and opening one may block.
void RequireRegular(const struct stat& status, const QString& fileName)
{
    if (!S_ISREG(status.st_mode))
        throw EInOutError(QStringLiteral("Not a regular file: ") + fileName);
}

// A regular file's bytes.
QByteArray ReadWholeFile(const QString& fileName)
{
    const TFileDescriptor file = OpenFile(QFile::encodeName(fileName), O_RDONLY | O_NONBLOCK);
    if (file.Get() < 0)
        RaiseIoError(errno, fileName);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        RaiseIoError(errno, fileName);
    RequireRegular(status, fileName);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t done = RetryOnInterrupt([&] { return ::read(file.Get(), buffer.data(), buffer.size()); });
        if (done < 0)
            RaiseIoError(errno, fileName);
        if (done == 0)
            return bytes;
        bytes.append(buffer.data(), done);
    }
}

// Flushes the folder's entries, so a new or renamed name survives a crash.
void SyncFolderOf(const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    const TFileDescriptor dir = OpenFile(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
    // Some file systems cannot flush a folder and answer EINVAL.
    if (dir.Get() < 0 || (::fsync(dir.Get()) != 0 && errno != EINVAL))
        RaiseIoError(errno, folder);
}

constexpr QStringView TemporaryMark = u".tmp-";
constexpr QStringView TemporaryAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TemporaryLetters = 6;

// The files the engine keeps beside a database, named after it.
constexpr std::array<QStringView, 3> JournalSuffixes{u"-journal", u"-wal", u"-shm"};

// Takes off the end of `name` what TemporaryNameBeside adds, when it is there.
bool ChopTemporarySuffix(QStringView& name)
{
    const qsizetype mark = name.size() - TemporaryMark.size() - TemporaryLetters;
    if (mark <= 0 || !name.sliced(mark).startsWith(TemporaryMark)
        || !std::all_of(name.end() - TemporaryLetters, name.end(),
                        [](QChar c) { return TemporaryAlphabet.contains(c); }))
        return false;
    name.truncate(mark);
    return true;
}

// The file that `name` is a temporary of, through temporaries of temporaries
// too, or the file of whose temporary it is the journal; empty when `name` is
// neither.
QStringView TemporaryOrigin(QStringView name)
{
    const auto journal = std::find_if(JournalSuffixes.begin(), JournalSuffixes.end(),
                                      [name](QStringView suffix) { return name.endsWith(suffix); });
    if (journal != JournalSuffixes.end())
        name.chop(journal->size());
    int temporaries = 0;
    while (ChopTemporarySuffix(name))
        ++temporaries;
    return temporaries > 0 ? name : QStringView();
}

} // namespace

void CopyFileAtomic(const QString& source, const QString& target)
{
    const QString temporary = WriteTemporaryBeside(target, ReadWholeFile(source));
    try {
        ReplaceFile(temporary, target);
    } catch (const EInOutError&) {
        ::unlink(QFile::encodeName(temporary).constData());
        throw;
    }
}

void WriteNewFile(const QString& fileName, const QByteArray& bytes)
{
    if (const int error = TryWriteNew(QFile::encodeName(fileName), bytes))
        RaiseIoError(error, fileName);
    SyncFolderOf(fileName);
}

QString TemporaryNameBeside(const QString& target)
{
    for (;;) {
        QString name = target;
        name += TemporaryMark;
        for (int i = 0; i < TemporaryLetters; ++i)
            name += TemporaryAlphabet[QRandomGenerator::global()->bounded(static_cast<int>(TemporaryAlphabet.size()))];
        struct stat info;
        if (::lstat(QFile::encodeName(name).constData(), &info) != 0)
            return name;
    }
}

QString WriteTemporaryBeside(const QString& target, const QByteArray& bytes)
{
    for (;;) {
        QString temporary = TemporaryNameBeside(target);
        const int error = TryWriteNew(QFile::encodeName(temporary), bytes);
        if (error == 0)
            return temporary;
        if (error != EEXIST)  // else another process took the name meanwhile
            RaiseIoError(error, target);
    }
}

void RemoveStaleTemporaries(const QString& folder, const std::function<bool(QStringView)>& isOwnName)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QStringView origin = TemporaryOrigin(name);
        if (origin.isEmpty() || !isOwnName(origin))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info;
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}

void RemoveJournalsOf(const QString& fileName)
{
    for (const QStringView suffix : JournalSuffixes)
        ::unlink(QFile::encodeName(fileName + suffix.toString()).constData());
}

void RefuseNonRegularFile(const QString& fileName)
{
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0)
        RequireRegular(status, fileName);
}

void AppendToFile(const QString& fileName, const QByteArray& bytes)
{
    TFileDescriptor file = OpenFile(QFile::encodeName(fileName), O_WRONLY | O_APPEND | O_CREAT, S_IRUSR | S_IWUSR);
    if (file.Get() < 0 || ::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0 || !WriteAll(file.Get(), bytes)
        || !file.Close())
        RaiseIoError(errno, fileName);
}

void ReplaceFile(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        RaiseIoError(errno, target);
    SyncFolderOf(target);
}
