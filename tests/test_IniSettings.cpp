/*
 * Tests reading one value from an INI file and writing a new INI file. The reading cases put a
 * short text on disk and look up one key in one section, where an empty answer stands for anything
 * not found. The writing tests check the exact bytes and the file mode, read a value back through
 * ReadIniString, and make sure that an existing file or a missing folder raises an error.
 */
#include "Exceptions.h"
#include "FileCopy.h"
#include "IniSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {


TEST(ReadIniString, FindsTheKeyOfTheSection)
{
    // The rows fix the matching rules. A line is split at its first =, so Key=a=b yields a=b. The
    // first of two equal keys wins, and a section that appears twice is searched in both places.
    // Names must match in full: Nam does not find Name, and Main does not find MainX. Section
    // missing, key missing and key outside the section all give the same empty answer.
    const struct {
        const char* Name;
        const char* Content;
        const char* Section;
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"plain", "[Main]\nName=Value\n", "Main", "Name", "Value"},
        {"no final line end", "[Main]\nName=Value", "Main", "Name", "Value"},
        {"CR LF", "[Main]\r\nName=Value\r\nOther=x\r\n", "Main", "Name", "Value"},
        {"blanks trimmed", "  [Main]  \n  Name  =  two words  \n", "Main", "Name", "two words"},
        {"names ignore case", "[MAIN]\nNAME=v\n", "main", "name", "v"},
        {"second section", "[One]\nName=1\n[Two]\nName=2\n", "two", "Name", "2"},
        {"value holds =", "[Main]\nKey=a=b\n", "Main", "Key", "a=b"},
        {"first of two", "[Main]\nName=1\nName=2\n", "Main", "Name", "1"},
        {"comments skipped", "[Main]\n;Name=x\n#Name=y\n Name=z\n", "Main", "Name", "z"},
        {"UTF-8", "[Main]\nName=Z\xc3\xbcrich \xe2\x82\xac\n", "Main", "Name", "Z\xc3\xbcrich \xe2\x82\xac"},
        {"byte order mark", "\xef\xbb\xbf[Main]\nName=v\n", "Main", "Name", "v"},
        {"section repeated", "[Main]\nA=1\n[Other]\n[Main]\nB=2\n", "Main", "B", "2"},
        {"section missing", "[Main]\nName=v\n", "Other", "Name", ""},
        {"key missing", "[Main]\nName=v\n", "Main", "Nam", ""},
        {"key of another section", "[Other]\nName=x\n[Main]\nKey=y\n", "Main", "Name", ""},
        {"key before any section", "Name=x\n[Main]\nKey=y\n", "Main", "Name", ""},
        {"no section name prefix", "[MainX]\nName=x\n", "Main", "Name", ""},
        {"line without =", "[Main]\nName\n", "Main", "Name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTestDir dir;
        const QString fileName = dir.File(QStringLiteral("settings.ini"));
        WriteNewFile(fileName, c.Content);
        // Converting the answer back to UTF-8 lets it be compared byte for byte with the expected
        // literal.
        EXPECT_EQ(ReadIniString(fileName, QString::fromUtf8(c.Section), QString::fromUtf8(c.Key)).toStdString(),
                  c.Expected);
    }
}

TEST(ReadIniString, AnswersEmptyForAMissingFile)
{
    // A file that does not exist is no error for the reader, unlike for the writer below.
    const TTestDir dir;
    EXPECT_EQ(ReadIniString(dir.File(QStringLiteral("none.ini")), QStringLiteral("Main"), QStringLiteral("Name")),
              QString());
}


TEST(WriteNewIniFile, WritesAnOwnerOnlyFile)
{
    // Neither a permissive nor a restrictive mask changes the mode.
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        const TTestDir dir;
        const QString fileName = dir.File(QStringLiteral("new.ini"));
        {
            // Applied to 0600, the mask 0277 would leave 0400, as it takes away the owner's write
            // bit; the mode check below would notice. The inner block limits the mask object to
            // the write.
            const TUmask umask(mask);
            WriteNewIniFile(fileName, QStringLiteral("Main"),
                            {{QStringLiteral("A"), QStringLiteral("1")},
                             {QStringLiteral("City"), QStringLiteral("Zürich")}});
        }
        // The entries come out in the order given, with line feeds only. The escape \xbc ends
        // before the r, which is no hex digit, so the literal spells the two bytes of ü and then
        // "rich".
        EXPECT_EQ(ReadFileBytes(fileName), QByteArray("[Main]\nA=1\nCity=Z\xc3\xbcrich\n"));
        EXPECT_EQ(ReadIniString(fileName, QStringLiteral("main"), QStringLiteral("city")), QStringLiteral("Zürich"));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(fileName).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

TEST(WriteNewIniFile, RefusesAnExistingFile)
{
    const TTestDir dir;
    const QString fileName = dir.File(QStringLiteral("old.ini"));
    WriteNewFile(fileName, "[Main]\nA=old\n");
    ExpectRaises<EInOutError>(
        [&] { WriteNewIniFile(fileName, QStringLiteral("Main"), {{QStringLiteral("A"), QStringLiteral("new")}}); },
        QStringLiteral("File exists: ") + fileName);
    // The refusal must come before anything is written: the old value is still there.
    EXPECT_EQ(ReadFileBytes(fileName), QByteArray("[Main]\nA=old\n"));
}

TEST(WriteNewIniFile, RaisesForAMissingFolder)
{
    const TTestDir dir;
    const QString fileName = dir.File(QStringLiteral("absent/new.ini"));
    // With no entries to write, the only thing that can go wrong is the missing folder, which must
    // not be created on the way.
    ExpectRaises<EInOutError>([&] { WriteNewIniFile(fileName, QStringLiteral("Main"), {}); },
                              QStringLiteral("No such file or directory: ") + fileName);
    EXPECT_FALSE(QFile::exists(fileName));
}

} // namespace
