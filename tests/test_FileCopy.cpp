#include "Exceptions.h"
#include "FileCopy.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Names in the folder, hidden ones too, sorted.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}


// Bytes larger than one read, NULs and all byte values among them.
QByteArray SampleBytes()
{
    QByteArray bytes;
    // 7 and 256 have no common factor, so 256 steps in a row give every byte value once: i = 36
    // gives 252, i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 200000; ++i)
        bytes.append(static_cast<char>(i * 7 % 256));
    return bytes;
}

class FileCopy : public testing::Test {
protected:
    // Must stay above Source and Target: members are initialised in order of declaration, and both
    // paths are built from Dir.
    TTestDir Dir;
    const QString Source = Dir.File(QStringLiteral("source.db"));
    const QString Target = Dir.File(QStringLiteral("target.db"));
};

TEST_F(FileCopy, ReplacesTheTarget)
{
    WriteNewFile(Source, SampleBytes());
    WriteNewFile(Target, "old");
    CopyFileAtomic(Source, Target);
    EXPECT_EQ(ReadFileBytes(Target), SampleBytes());
    EXPECT_EQ(ReadFileBytes(Source), SampleBytes());
    EXPECT_EQ(Entries(Dir.Path()), QStringList({QStringLiteral("source.db"), QStringLiteral("target.db")}));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Target).constData(), &info), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so 0600 means
    // read and write for the owner and nothing else.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(FileCopy, CreatesAMissingTarget)
{
    WriteNewFile(Source, "");
    CopyFileAtomic(Source, Target);
    EXPECT_TRUE(QFileInfo(Target).isFile());
    EXPECT_EQ(ReadFileBytes(Target), QByteArray());
}

TEST_F(FileCopy, MissingSourceLeavesTheTarget)
{
    WriteNewFile(Target, "old");
    ExpectRaises<EInOutError>([&] { CopyFileAtomic(Source, Target); },
                              QStringLiteral("No such file or directory: ") + Source);
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("old"));
    EXPECT_EQ(Entries(Dir.Path()), QStringList(QStringLiteral("target.db")));
}

TEST_F(FileCopy, MissingTargetFolderRaises)
{
    WriteNewFile(Source, "new");
    const QString target = Dir.File(QStringLiteral("absent/target.db"));
    // The error has to name the path the caller passed, not that of a temporary file beside it.
    ExpectRaises<EInOutError>([&] { CopyFileAtomic(Source, target); },
                              QStringLiteral("No such file or directory: ") + target);
    EXPECT_EQ(Entries(Dir.Path()), QStringList(QStringLiteral("source.db")));
}

TEST_F(FileCopy, TargetFolderLeavesNoTemporaryFile)
{
    WriteNewFile(Source, "new");
    ASSERT_TRUE(QDir().mkdir(Target));
    // The file inside makes the folder non-empty, and reading it afterwards shows that the refused
    // copy did not disturb it.
    WriteNewFile(Target + QStringLiteral("/inside"), "kept");
    ExpectRaises<EInOutError>([&] { CopyFileAtomic(Source, Target); }, QStringLiteral("Is a directory: ") + Target);
    EXPECT_EQ(Entries(Dir.Path()), QStringList({QStringLiteral("source.db"), QStringLiteral("target.db")}));
    EXPECT_EQ(ReadFileBytes(Target + QStringLiteral("/inside")), QByteArray("kept"));
}

TEST_F(FileCopy, TemporaryNameIsFreeAndBeside)
{
    WriteNewFile(Target, "old");
    const QString name = TemporaryNameBeside(Target);
    EXPECT_TRUE(name.startsWith(Target + QStringLiteral(".tmp-"))) << name.toStdString();
    // ".tmp-" has 5 characters, so a longer name must carry at least one more character after it.
    EXPECT_GT(name.size(), Target.size() + 5);
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST_F(FileCopy, ReplaceFileRenamesOverTheTarget)
{
    WriteNewFile(Source, "new");
    WriteNewFile(Target, "old");
    // The source is moved, not copied: its name is gone from the listing below.
    ReplaceFile(Source, Target);
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("new"));
    EXPECT_EQ(Entries(Dir.Path()), QStringList(QStringLiteral("target.db")));
}

TEST_F(FileCopy, ReplaceFileRaisesAndLeavesTheTarget)
{
    WriteNewFile(Target, "old");
    ExpectRaises<EInOutError>([&] { ReplaceFile(Source, Target); },
                              QStringLiteral("No such file or directory: ") + Target);
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("old"));
}

TEST_F(FileCopy, ATemporaryIsOwnerOnlyFromItsFirstByteWhateverTheUmask)
{
    const TUmask mask(0);
    const QString temporary = WriteTemporaryBeside(Target, SampleBytes());
    EXPECT_TRUE(temporary.startsWith(Target + QStringLiteral(".tmp-"))) << temporary.toStdString();
    EXPECT_EQ(ReadFileBytes(temporary), SampleBytes());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(temporary).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(Entries(Dir.Path()), QStringList(QFileInfo(temporary).fileName()));
}

// A start after a killed run: the temporaries made beside the program's own
// files, or beside temporaries of them, go with their journals; the user's
// files stay, whatever they look like.
TEST_F(FileCopy, TheSweepRemovesTemporariesOfOwnFilesAloneWithTheirJournals)
{
    const auto isOwnName = [](QStringView name) { return name == u"own.dat" || name == u"copy.bat"; };
    const QString madeTwice = TemporaryNameBeside(TemporaryNameBeside(Dir.File("own.dat")));
    const QStringList stale = {
        QFileInfo(madeTwice).fileName(), "own.dat.tmp-abcdef", "own.dat.tmp-ABC123-journal",
        "own.dat.tmp-Zz09aA-wal", "own.dat.tmp-Zz09aA-shm", "own.dat.tmp-abcdef.tmp-XYZ789",
        "own.dat.tmp-abcdef.tmp-XYZ789-journal", "own.dat.tmp-abcdef.tmp-XYZ789.tmp-000000-wal",
        "copy.bat.tmp-000000"};
    const QStringList others = {
        "notes.tmp-August", "家庭照片.jpg.tmp-ABCDEF", "报税2025.xlsx.tmp-final1", ".hidden.tmp-secret",
        "backup.bat.tmp-abcdef", "own.dat", "own.dat-journal", "own.dat-wal", "own.dat-shm", "own.dat.tmp-abcde",
        "own.dat.tmp-abcdefg", "own.dat.tmp-abc-de", "own.dat.tmp-abcdé1", "own.dat.TMP-abcdef",
        "own.dat.tmp-abcdef.bak", "own.dat.tmp-abcdef-WAL", "own.dat.tmp-abcdef-journal-wal",
        "own.dat-journal.tmp-abcdef", "own.dat.bak.tmp-abcdef", "Own.dat.tmp-abcdef", "my own.dat.tmp-abcdef",
        ".tmp-abcdef", "own.dat.tmp-abcdef.tmp-abc"};
    for (const QString& name : others)
        WriteNewFile(Dir.File(name), name.toUtf8());
    ASSERT_TRUE(QDir(Dir.Path()).mkdir("own.dat.tmp-folder"));
    WriteNewFile(Dir.File("own.dat.tmp-folder/own.dat.tmp-abcdef"), "inside");
    ASSERT_TRUE(QFile::link(Dir.File("notes.tmp-August"), Dir.File("own.dat.tmp-link00")));
    ASSERT_TRUE(QFile::link(Dir.File("own.dat.tmp-folder"), Dir.File("copy.bat.tmp-link01")));
    const QStringList kept = Entries(Dir.Path());
    for (const QString& name : stale)
        WriteNewFile(Dir.File(name), name.toUtf8());

    RemoveStaleTemporaries(Dir.Path(), isOwnName);

    EXPECT_EQ(Entries(Dir.Path()), kept);
    for (const QString& name : others)
        EXPECT_EQ(ReadFileBytes(Dir.File(name)), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(ReadFileBytes(Dir.File("own.dat.tmp-folder/own.dat.tmp-abcdef")), "inside");
}

} // namespace
