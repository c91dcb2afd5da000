#include "ExcelExport.h"

#include "Exceptions.h"
#include "FileCopy.h"
#include "UiSeam.h"
#include "VornDBGrid.h"

#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const QString ExcelFilter = QStringLiteral("Excel文件|*.xlsx");
const QString ExcelExtension = QStringLiteral(".xlsx");
constexpr double MaxColumnWidth = 100;
constexpr std::uint8_t TextFormatIndex = 49;  // Excel's built-in "@"

const QString CannotStart = QStringLiteral("无法打开Excel,导出数据失败!");
const QString WriteFailed = QStringLiteral("操作Excel时出现错误,导出数据失败!");

// The East Asian wide and full-width blocks, which take two columns.
constexpr std::array<std::pair<char32_t, char32_t>, 8> WideRanges = {{
    {0x1100, 0x115F},
    {0x2E80, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x20000, 0x3FFFD},
}};

bool IsWide(char32_t code)
{
    return std::ranges::any_of(WideRanges, [code](auto range) { return range.first <= code && code <= range.second; });
}

// The width in a sheet's columns of a text in UTF-8.
int DisplayWidth(std::string_view utf8)
{
    int width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3Fu);
        width += IsWide(code) ? 2 : 1;
        at += length;
    }
    return width;
}

// A workbook writing its rows out as they are finished, so that a long
// list stays small. libxlsxwriter lets go of such a sheet's temporary file
// only on close, so an abandoned workbook is closed too.
class TWorkbook {
public:
    explicit TWorkbook(const QString& fileName)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        FBook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    }
    ~TWorkbook()
    {
        if (FBook)
            workbook_close(FBook);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* Get() const { return FBook; }

    // Writes the file; the workbook is gone afterwards, whatever the outcome.
    bool Close() { return workbook_close(std::exchange(FBook, nullptr)) == LXW_NO_ERROR; }

private:
    lxw_workbook* FBook = nullptr;
};

// A new file beside the target that the workbook is written to; removed
// unless it was moved over the target.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const QString& target) : FName(TemporaryNameBeside(target))
    {
        QFile file(FName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            FName.clear();
    }
    ~TTemporaryFile()
    {
        if (!FName.isEmpty())
            QFile::remove(FName);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool Created() const { return !FName.isEmpty(); }
    const QString& Name() const { return FName; }

    // Flushes the file to disk and renames it over `target`.
    bool MoveTo(const QString& target)
    {
        QFile file(FName);
        if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
            return false;
        try {
            ReplaceFile(FName, target);
        } catch (const EInOutError&) {
            return false;
        }
        FName.clear();
        return true;
    }

private:
    QString FName;
};

// A worksheet filled cell by cell in the text format, keeping each
// column's widest text.
class TSheetWriter {
public:
    TSheetWriter(lxw_worksheet* sheet, lxw_format* text, int columns)
        : FSheet(sheet), FText(text), FWidths(static_cast<std::size_t>(columns), 0)
    {
    }

    // `text` is UTF-8 as Qt writes it.
    bool Write(lxw_row_t row, int column, const std::string& text)
    {
        int& widest = FWidths[static_cast<std::size_t>(column)];
        widest = std::max(widest, DisplayWidth(text));
        return worksheet_write_string(FSheet, row, static_cast<lxw_col_t>(column), text.c_str(), FText)
               == LXW_NO_ERROR;
    }

    // Fits each column to its widest text, and gives it the text format.
    bool FitColumns() const
    {
        for (std::size_t i = 0; i < FWidths.size(); ++i) {
            const double width = std::min(FWidths[i] + 1.0, MaxColumnWidth);
            const auto column = static_cast<lxw_col_t>(i);
            if (worksheet_set_column(FSheet, column, column, width, FText) != LXW_NO_ERROR)
                return false;
        }
        return true;
    }

private:
    lxw_worksheet* FSheet;
    lxw_format* FText;
    std::vector<int> FWidths;
};

// Writes the header row and then one row per record, from the current one.
bool FillSheet(TSheetWriter& writer, const TDBGrid& grid, TADODataSet& dataSet)
{
    const int columns = grid.ColumnCount();
    for (int i = 0; i < columns; ++i) {
        if (!writer.Write(0, i, grid.ColumnTitle(i).toStdString()))
            return false;
    }
    std::string text;
    for (lxw_row_t row = 1; !dataSet.Eof(); dataSet.Next(), ++row) {
        for (int i = 0; i < columns; ++i) {
            dataSet.Fields(grid.ColumnField(i)).Utf8Text(text);
            if (!writer.Write(row, i, text))
                return false;
        }
    }
    return writer.FitColumns();
}

// The failure's message; none when the workbook stands under `fileName`.
std::optional<QString> SaveWorkbook(const TDBGrid& grid, const QString& fileName)
{
    // A closed data set raises here, before anything is made.
    TADODataSet& dataSet = *grid.DataSet();
    dataSet.First();
    TTemporaryFile file(fileName);
    if (!file.Created())
        return WriteFailed;
    TWorkbook book(file.Name());
    lxw_worksheet* sheet = book.Get() ? workbook_add_worksheet(book.Get(), nullptr) : nullptr;
    lxw_format* text = sheet ? workbook_add_format(book.Get()) : nullptr;
    if (!text)
        return CannotStart;
    format_set_num_format_index(text, TextFormatIndex);

    TSheetWriter writer(sheet, text, grid.ColumnCount());
    if (!FillSheet(writer, grid, dataSet) || !book.Close() || !file.MoveTo(fileName))
        return WriteFailed;
    return std::nullopt;
}

}  // namespace

void ExportToExcel(TVornDBGrid* Grid)
{
    QString fileName = Ui().SaveFileName({ExcelFilter, QString()});
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(ExcelExtension))
        fileName += ExcelExtension;
    const QString text =
        SaveWorkbook(*Grid, fileName).value_or(QStringLiteral("导出数据到") + fileName + QStringLiteral("成功!"));
    Ui().MessageBox({QCoreApplication::applicationName(), text, TMsgIcon::None, TMsgButtons::Ok, TMsgResult::Ok});
}
