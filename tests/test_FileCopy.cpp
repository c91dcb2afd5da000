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
    for (int i = 0; i < 200000; ++i)
        bytes.append(static_cast<char>(i * 7 % 256));
    return bytes;
}

class FileCopy : public testing::Test {
protected:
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
    ExpectRaises<EInOutError>([&] { CopyFileAtomic(Source, target); },
                              QStringLiteral("No such file or directory: ") + target);
    EXPECT_EQ(Entries(Dir.Path()), QStringList(QStringLiteral("source.db")));
}

TEST_F(FileCopy, TargetFolderLeavesNoTemporaryFile)
{
    WriteNewFile(Source, "new");
    ASSERT_TRUE(QDir().mkdir(Target));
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
    EXPECT_GT(name.size(), Target.size() + 5);
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST_F(FileCopy, ReplaceFileRenamesOverTheTarget)
{
    WriteNewFile(Source, "new");
    WriteNewFile(Target, "old");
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

} // namespace
