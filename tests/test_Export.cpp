#include "TestSupport.h"
#include "CoreFixture.h"
#include "ExcelExport.h"
#include "Exceptions.h"
#include "FileCopy.h"
#include "LedgerFiles.h"
#include "VornDBGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Readable failures.

namespace {

using namespace Qt::Literals::StringLiterals;

using TRows = std::vector<std::vector<QString>>;

const QString WriteFailed = QStringLiteral("操作Excel时出现错误,导出数据失败!");

// A member of a zip file, or nothing when there is no such member.
QByteArray Unzipped(const QString& zipFile, const QString& member)
{
    QProcess unzip;
    // With -p unzip writes the member to its standard output, so nothing is unpacked to disk. The
    // program must be on the search path.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipFile, member});
    EXPECT_TRUE(unzip.waitForFinished(-1)) << "unzip: " << unzip.errorString().toStdString();
    // A missing member ends with a nonzero exit code and so yields an empty array, which
    // SharedStrings accepts as a workbook without shared strings.
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

// The 0-based column of a cell reference such as "AB12".
int ColumnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isUpper())
            break;
        // Letters are digits from 1 to 26 in base 26: for "AB12", A gives 1, B gives 1 * 26 + 2 =
        // 28, the digit 1 stops the loop, and the result is column 27.
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// The first sheet of a workbook as a reader sees it.
struct TSheetContent {
    TRows Rows;
    std::vector<int> Widths;  // whole characters, by column
    int Cells = 0;
    int TextCells = 0;        // cells in the built-in text format "@"
};

// None when the workbook keeps its strings in the cells.
QStringList SharedStrings(const QByteArray& xml)
{
    QStringList strings;
    // Parsing empty data would count as an XML error and fail the check below.
    if (xml.isEmpty())
        return strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // An si element can split its text into several formatted runs, which are joined. Its
        // position in the list is the number by which cells refer to it.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
            strings << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return strings;
}

// The number format of each cell style.
std::vector<int> CellFormats(const QByteArray& xml)
{
    std::vector<int> formats;
    QXmlStreamReader reader(xml);
    bool inCellStyles = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Other parts of the style sheet hold xf elements too, but a cell's style number counts
        // only those within cellXfs. The name matches at the start and the end tag, so the flag is
        // switched on and off here.
        if (reader.name() == u"cellXfs")
            inCellStyles = reader.isStartElement();
        else if (inCellStyles && reader.isStartElement() && reader.name() == u"xf")
            formats.push_back(reader.attributes().value("numFmtId"_L1).toInt());
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return formats;
}

// The text of the cell element the reader stands on: shared or inline.
QString CellText(QXmlStreamReader& reader, const QStringList& shared)
{
    // Read before the loop, which moves the reader on to the children, where the cell's attributes
    // are gone.
    const bool isShared = reader.attributes().value("t"_L1) == u"s";
    QString text;
    while (reader.readNextStartElement())
        text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    // For a shared string the text is an index; value() returns an empty string when the index is
    // out of range.
    return isShared ? shared.value(text.toInt()) : text;
}

TSheetContent ReadSheet(const QString& fileName)
{
    // Strings and styles are loaded first because the cells refer to both by number.
    const QStringList shared = SharedStrings(Unzipped(fileName, QStringLiteral("xl/sharedStrings.xml")));
    const std::vector<int> formats = CellFormats(Unzipped(fileName, QStringLiteral("xl/styles.xml")));
    TSheetContent sheet;
    QXmlStreamReader reader(Unzipped(fileName, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"col") {
            const auto column = static_cast<std::size_t>(attributes.value("min"_L1).toInt() - 1);
            sheet.Widths.resize(std::max(sheet.Widths.size(), column + 1));
            // Columns count from 1 in the file and from 0 here. The cast drops the fraction of the
            // stored width.
            sheet.Widths[column] = static_cast<int>(attributes.value("width"_L1).toDouble());
        } else if (reader.name() == u"row") {
            // Rows must be numbered without gaps, or the position in Rows would no longer match
            // the sheet.
            EXPECT_EQ(attributes.value("r"_L1).toInt(), static_cast<int>(sheet.Rows.size()) + 1);
            sheet.Rows.emplace_back();
        } else if (reader.name() == u"c") {
            const auto column = static_cast<std::size_t>(ColumnOf(attributes.value("r"_L1)));
            const auto style = static_cast<std::size_t>(attributes.value("s"_L1).toInt());
            ++sheet.Cells;
            // The comparison adds 1 or 0. The bounds check comes first, so a style number without
            // an entry is not counted as text.
            sheet.TextCells += style < formats.size() && formats[style] == 49;
            std::vector<QString>& row = sheet.Rows.back();
            // Skipped cells become empty strings, and max keeps a row from shrinking if a cell
            // comes out of order.
            row.resize(std::max(row.size(), column + 1));
            row[column] = CellText(reader, shared);
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return sheet;
}

// The listing itself opens a descriptor and includes the dot entries, so the number is useful only
// for comparing two calls.
int OpenFiles()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).count());
}

class ExportTest : public LedgerTest {
protected:
    void OpenEntries()
    {
        // The aliases become the column titles in the grid and in the first row of the workbook.
        DbAccess->OpenGridQuery(TStatement("select ID as 编号, TitleName as 名称, Fare as 金额, InDate as 日期, "
                                           "Remark as 备注 from BookKeep order by ID"),
                                &Grid, true);
    }

    // Exports to `chosen`, as if typed into the save dialog.
    void Export(const QString& chosen)
    {
        Ui.FileNames.push_back(chosen);
        ExportToExcel(&Grid);
    }

    // Hidden files and folders are listed too, so a leftover temporary file would show up. Sorting
    // by name puts capitals before small letters.
    QStringList Entries() const
    {
        return QDir(Dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TVornDBGrid Grid;
};

const std::vector<QString> Titles = {"编号", "名称", "金额", "日期", "备注"};

TEST_F(ExportTest, EveryColumnAndRecordGoesOutAsTextInTheGridsOrder)
{
    // Fare is stored in ten-thousandths: 12345000 comes out as 1234.5, 1 as 0.0001 and -50000 as
    // -5. The name 007 must keep its zeros, and the missing date must become an empty cell.
    ExecSQL(QStringLiteral(
        "insert into BookKeep(TitleName, Fare, InDate, Remark) values ('007', 12345000, '2024-01-31', '工资&奖金')@#@"
        "insert into BookKeep(TitleName, Fare, InDate, Remark) values ('a&<>\"''b', 1, null, '')@#@"
        "insert into BookKeep(TitleName, Fare, InDate, Remark) values ('现金账户很长', -50000, '2023-12-01', '  前后空格  ')"));
    OpenEntries();
    // Hiding the first column does not keep it out of the export. Sorting by the amount marks its
    // title with an arrow and orders the rows -5, 0.0001, 1234.5.
    Grid.setColumnHidden(0, true);
    Grid.TitleClick(2);
    Export(Dir.File("list.xlsx"));

    const TSheetContent sheet = ReadSheet(Dir.File("list.xlsx"));
    const TRows expected = {
        {"编号", "名称", "▲金额", "日期", "备注"},
        {"3", "现金账户很长", "-5", "2023-12-01", "  前后空格  "},
        {"2", "a&<>\"'b", "0.0001", "", ""},
        {"1", "007", "1234.5", "2024-01-31", "工资&奖金"},
    };
    EXPECT_EQ(sheet.Rows, expected);
    // Four rows of five columns: empty values get a cell as well.
    EXPECT_EQ(sheet.Cells, 20);
    EXPECT_EQ(sheet.TextCells, sheet.Cells);
    // Widest text plus one, a wide character counting twice.
    EXPECT_EQ(sheet.Widths, (std::vector<int>{5, 13, 7, 11, 13}));

    // The export walks the grid's own data set and leaves it at the end, on the last record.
    EXPECT_TRUE(DbAccess->GridQuery->Eof());
    EXPECT_EQ(DbAccess->GridQuery->RecNo(), DbAccess->GridQuery->RecordCount());
    ASSERT_EQ(Ui.FileDialogs.size(), 1u);
    EXPECT_EQ(Ui.FileDialogs[0].Filter, QStringLiteral("Excel文件|*.xlsx"));
    EXPECT_EQ(Ui.FileDialogs[0].FileName, QString());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Caption, QCoreApplication::applicationName());
    EXPECT_EQ(Ui.Messages[0].Text, "导出数据到" + Dir.File("list.xlsx") + "成功!");
    EXPECT_EQ(Ui.Messages[0].Icon, TMsgIcon::None);
    EXPECT_EQ(Ui.Messages[0].Buttons, TMsgButtons::Ok);
}

TEST_F(ExportTest, StoredBytesGoOutAsTheListReadsThem)
{
    // A byte order mark that the list drops; bytes that are no UTF-8.
    ExecSQL(QStringLiteral("insert into BookKeep(TitleName, Fare, InDate, Remark) values "
                           "(cast(X'EFBBBF61' as text), 0, '2024-01-31', cast(X'61C0AF62FF' as text))"));
    OpenEntries();
    Export(Dir.File("bytes.xlsx"));

    const TSheetContent sheet = ReadSheet(Dir.File("bytes.xlsx"));
    const QString remark = QString::fromUtf8("a\xC0\xAF" "b\xFF");
    EXPECT_EQ(remark, DbAccess->GridQuery->DisplayText(0, 4));
    EXPECT_EQ(sheet.Rows, (TRows{Titles, {"1", "a", "0", "2024-01-31", remark}}));
    EXPECT_EQ(sheet.Widths, (std::vector<int>{5, 5, 5, 11, 6}));
}

TEST_F(ExportTest, TheExtensionIsAppendedUnlessTheNameEndsInItExactly)
{
    OpenEntries();
    const std::vector<std::pair<QString, QString>> cases = {
        {"a", "a.xlsx"},
        {"a.xlsx", "a.xlsx"},
        {"a.XLSX", "a.XLSX.xlsx"},
        {"a.xls", "a.xls.xlsx"},
        {"b.xlsx.xlsx", "b.xlsx.xlsx"},
    };
    for (const auto& [chosen, saved] : cases) {
        Ui.Messages.clear();
        Export(Dir.File(chosen));
        ASSERT_EQ(Ui.Messages.size(), 1u) << chosen.toStdString();
        EXPECT_EQ(Ui.Messages[0].Text, "导出数据到" + Dir.File(saved) + "成功!");
        // An empty list: the titles alone.
        EXPECT_EQ(ReadSheet(Dir.File(saved)).Rows, TRows{Titles}) << chosen.toStdString();
    }
    // No temporary file and no log stay behind.
    EXPECT_EQ(Entries(), (QStringList{"a.XLSX.xlsx", "a.xls.xlsx", "a.xlsx", "b.xlsx.xlsx", LedgerFileIn({}),
                                      SettingsFileIn({})}));
}

TEST_F(ExportTest, AFailedExportLeavesEveryFileAsItWas)
{
    OpenEntries();
    // The folder has contents and already bears the full file name, so it can neither be written
    // as a file nor give way to one.
    ASSERT_TRUE(QDir(Dir.Path()).mkpath("folder.xlsx/inside"));
    WriteNewFile(Dir.File("old.xlsx"), "old");
    const QStringList before = Entries();
    // Both baselines are taken after the setup and before the first export, so a difference later
    // on comes from the exports.
    const int openFiles = OpenFiles();

    struct TCase {
        const char* Name;
        QString Chosen;  // empty: cancelled
        std::vector<QString> Messages;
    };
    // A cancelled dialog stays silent, while both write failures end in the same message and not
    // in an exception.
    const std::vector<TCase> cases = {
        {"cancelled", QString(), {}},
        {"missing folder", Dir.File("none/list"), {WriteFailed}},
        {"a folder in the way", Dir.File("folder.xlsx"), {WriteFailed}},
    };
    for (const TCase& step : cases) {
        Ui.Messages.clear();
        Export(step.Chosen);
        std::vector<QString> texts;
        for (const TMessageRequest& message : Ui.Messages)
            texts.push_back(message.Text);
        EXPECT_EQ(texts, step.Messages) << step.Name;
        EXPECT_EQ(Entries(), before) << step.Name;
    }
    EXPECT_TRUE(QFileInfo(Dir.File("folder.xlsx")).isDir());

    // A closed data set's error goes on; the old file stays.
    Ui.Messages.clear();
    DbAccess->GridQuery->Close();
    EXPECT_THROW(Export(Dir.File("old.xlsx")), EDatabaseError);
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Entries(), before);
    // The old content survives a failure in mid-export, so the target must not be touched before
    // the workbook is complete.
    EXPECT_EQ(ReadFileBytes(Dir.File("old.xlsx")), "old");
    EXPECT_EQ(OpenFiles(), openFiles);

    // A whole workbook replaces it.
    OpenEntries();
    Export(Dir.File("old.xlsx"));
    EXPECT_EQ(ReadSheet(Dir.File("old.xlsx")).Rows, TRows{Titles});
    // The name was there before, so a successful export leaves the same listing and no temporary
    // file.
    EXPECT_EQ(Entries(), before);
}

}  // namespace
