/*
 * Tests the grid and its striped, sorting variant over a real database, data set and data source,
 * reading results back from the model, the data set and grabbed images. The fixture makes table T,
 * opens the chain from the file up to the grid, and shows the grid so that it has geometry for
 * clicks and painting. Data set positions move the current row only once events are processed, so
 * tests call processEvents before they look at the row or grab an image. Record numbers count from
 * 1, grid rows from 0. The last part covers AutoSizeColumns, which measures titles and a sample of
 * the records.
 */
#include "ADOConnection.h"
#include "ADODataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "TestSupport.h"
#include "VornDBGrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable failures.
static void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name().toStdString();
}


namespace {

using TRow = std::vector<TParamValue>;

// The statements that make table T from `columns` ("Name text, ...") and
// fill it with `rows`.
TStatementBatch Table(const QString& columns, const std::vector<TRow>& rows)
{
    TStatementBatch statements{TStatement(QStringLiteral("create table T (%1)").arg(columns))};
    for (const TRow& row : rows) {
        // A row of two values gives "(?, ?)": one marker stands in the text, the rest are
        // repeated. A row must therefore hold at least one value.
        TStatement insert(QStringLiteral("insert into T values (?%1)").arg(QString(", ?").repeated(row.size() - 1)));
        insert.Params = row;
        statements.push_back(std::move(insert));
    }
    return statements;
}

// `count` rows of a name and an amount; the amounts fall as the names rise.
std::vector<TRow> NamedAmounts(int count)
{
    std::vector<TRow> rows;
    // Counts from 1: N1 gets 99, N2 gets 98, N3 gets 97. Sorting by the amount thus reverses the
    // rows.
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i), Currency::FromWhole(100 - i)});
    return rows;
}

std::vector<QString> Column(const TADODataSet& dataSet, int field)
{
    // Reads by position, which leaves the current record where it is.
    std::vector<QString> texts;
    for (int position = 0; position < dataSet.RecordCount(); ++position)
        texts.push_back(dataSet.DisplayText(position, field));
    return texts;
}

std::vector<QString> Titles(const TDBGrid& grid)
{
    std::vector<QString> titles;
    for (int column = 0; column < grid.ColumnCount(); ++column)
        titles.push_back(grid.ColumnTitle(column));
    return titles;
}

void ClickTitle(TDBGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    // The middle of the section, away from its borders, where a press would begin to resize the
    // column. The column has to be in view.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QRect CellRect(const TDBGrid& grid, int row, int column)
{
    // The rectangle leaves out the grid lines: the line at the right is at right() + 1, the one
    // below at bottom() + 1.
    return grid.visualRect(grid.model()->index(row, column));
}

int CurrentRow(const TDBGrid& grid)
{
    // Gives -1 when there is no current cell.
    return grid.currentIndex().row();
}

// A grid of its own kind over a data set on table T of a new database.
template <typename TGrid>
class GridFixture : public ::testing::Test {
protected:
    void Open(const TStatementBatch& table, const QString& select = QStringLiteral("select * from T"))
    {
        // The order matters: the file must exist before the connection opens, and the data set
        // needs the open connection. The grid is attached last and finds its columns and rows
        // ready.
        CreateDatabaseFile(Dir.File("grid.dat"), TestPassword, table);
        Connection.SetConnectionParams(Dir.File("grid.dat"), TestPassword);
        Connection.Open();
        DataSet.SetConnection(&Connection);
        DataSet.SetStatement(TStatement(select));
        DataSet.Open();
        Source.SetDataSet(&DataSet);
        Grid.SetDataSource(&Source);
        Grid.resize(500, 400);
        Grid.show();
        // Lets the pending layout and the following of the current row finish before a test
        // measures anything.
        QCoreApplication::processEvents();
    }

    void OpenNamedAmounts(int count)
    {
        // The aliases become the field names, and so the first titles of the columns.
        Open(Table("Name text, Amount currency", NamedAmounts(count)),
             QStringLiteral("select Name as 名称, Amount as 金额 from T"));
    }

    // Members are destroyed from the bottom up, so the grid goes before its source, the source
    // before the data set, and the data set before its connection and folder.
    TTestDir Dir;
    TADOConnection Connection;
    TADODataSet DataSet;
    TDataSource Source;
    TGrid Grid;
};

using DBGridTest = GridFixture<TDBGrid>;
using VornDBGridTest = GridFixture<TVornDBGrid>;

// --- the grid over its data set ---

TEST_F(DBGridTest, ShowsOneColumnPerFieldTitledByItsNameAndOneRowPerRecord)
{
    OpenNamedAmounts(3);
    EXPECT_EQ(Grid.ColumnCount(), 2);
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"名称", "金额"}));
    EXPECT_EQ(Grid.ColumnFieldName(1), "金额");
    EXPECT_EQ(Grid.model()->headerData(1, Qt::Horizontal).toString(), "金额");
    EXPECT_EQ(Grid.model()->rowCount(), 3);
    EXPECT_EQ(Grid.model()->index(2, 0).data().toString(), "N3");
    // N3 holds 100 - 3, shown without decimals.
    EXPECT_EQ(Grid.model()->index(2, 1).data().toString(), "97");
    EXPECT_FALSE(Grid.model()->flags(Grid.model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Grid.verticalHeader()->isHidden());

    // A new title changes the header only; the column still answers to its field name.
    Grid.SetColumnTitle(0, "户名");
    EXPECT_EQ(Grid.model()->headerData(0, Qt::Horizontal).toString(), "户名");
    EXPECT_EQ(Grid.ColumnFieldName(0), "名称");
}

TEST_F(DBGridTest, ARequeryOrSortKeepsTheColumnsAndReopeningRebuildsThem)
{
    OpenNamedAmounts(3);
    // Taken before the change, to be compared with the width after reopening.
    const int defaultWidth = Grid.columnWidth(1);
    Grid.SetColumnTitle(0, "户名");
    Grid.setColumnWidth(1, defaultWidth + 50);
    Grid.setColumnHidden(0, true);

    DataSet.SetSort("金额");
    // The smallest amount, 97, belongs to N3, so the rows did change while title, width and hiding
    // stayed.
    EXPECT_EQ(Grid.model()->index(0, 0).data().toString(), "N3");
    DataSet.Requery();
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"户名", "金额"}));
    EXPECT_EQ(Grid.columnWidth(1), defaultWidth + 50);
    EXPECT_TRUE(Grid.isColumnHidden(0));

    // Closing and opening with the controls held still leaves a single
    // layout change.
    DataSet.DisableControls();
    DataSet.Close();
    DataSet.Open();
    DataSet.EnableControls();
    // Opening again builds the columns from the fields, so the title, the width and the hiding set
    // above are gone.
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"名称", "金额"}));
    EXPECT_EQ(Grid.columnWidth(1), defaultWidth);
    EXPECT_FALSE(Grid.isColumnHidden(0));
}

TEST_F(DBGridTest, HasNoRowsOrColumnsWithoutAnOpenDataSet)
{
    Grid.show();
    // Grabbing forces a paint, which has to work with no source at all.
    Grid.grab();
    EXPECT_EQ(Grid.ColumnCount(), 0);
    // A column that does not exist has an empty title.
    EXPECT_EQ(Grid.ColumnTitle(0), "");

    OpenNamedAmounts(3);
    DataSet.Close();
    EXPECT_EQ(Grid.ColumnCount(), 0);
    EXPECT_EQ(Grid.model()->rowCount(), 0);

    DataSet.Open();
    // The data set is open again here; it is the source that no longer leads to it.
    Source.SetDataSet(nullptr);
    EXPECT_EQ(Grid.ColumnCount(), 0);
    Grid.grab();
}

TEST_F(DBGridTest, ForgetsADataSourceThatGoesAway)
{
    OpenNamedAmounts(3);
    // Kept on the heap so that it can go while the grid still points to it.
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&DataSet);
    Grid.SetDataSource(source.get());
    EXPECT_EQ(Grid.model()->rowCount(), 3);
    source.reset();
    EXPECT_EQ(Grid.DataSource(), nullptr);
    EXPECT_EQ(Grid.ColumnCount(), 0);
    EXPECT_EQ(Grid.model()->rowCount(), 0);
}

// --- the current row ---

TEST_F(DBGridTest, TheCurrentRowFollowsTheDataSetOnceTheEventLoopRuns)
{
    OpenNamedAmounts(6);
    EXPECT_EQ(CurrentRow(Grid), 0);

    DataSet.SetRecNo(4);
    // The move is only noted at first; the row changes when events are processed. Record 4 is row
    // 3.
    EXPECT_EQ(CurrentRow(Grid), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentRow(Grid), 3);
    EXPECT_EQ(Grid.selectionModel()->selectedRows(), QModelIndexList{Grid.model()->index(3, 0)});

    // Walks past the last record. The grid has to catch up once, with the last record, and not
    // with each step.
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentRow(Grid), 5);

    DataSet.SetSort("金额");
    // A sort resets the grid at once, without waiting for events.
    EXPECT_EQ(CurrentRow(Grid), 0);
}

TEST_F(DBGridTest, MovingTheCurrentRowMovesTheDataSet)
{
    OpenNamedAmounts(6);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CellRect(Grid, 2, 1).center());
    EXPECT_EQ(DataSet.RecNo(), 3);
    // The click hit one cell, but selectedRows lists only rows selected across their whole width.
    EXPECT_EQ(Grid.selectionModel()->selectedRows(), QModelIndexList{Grid.model()->index(2, 0)});

    QTest::keyClick(&Grid, Qt::Key_Down);
    EXPECT_EQ(DataSet.RecNo(), 4);
    QTest::keyClick(&Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(DataSet.RecNo(), 6);
    // Lets any pending following of the data set run, which must not pull the row away from where
    // the key put it.
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentRow(Grid), 5);
    EXPECT_EQ(DataSet.RecNo(), 6);
}

// --- painting ---

struct TCellCall {
    QRect Rect;
    int DataCol;
    int RecNo;
    bool Selected;
};

TEST_F(DBGridTest, HandsEachCellToTheHandlerWithItsGridLinesRecordAndState)
{
    OpenNamedAmounts(3);
    // Makes row 1 the selected one, so that it differs from the first row and the last.
    DataSet.SetRecNo(2);
    QCoreApplication::processEvents();
    std::vector<TCellCall> calls;
    // Set after the first paint, so the calls counted are those of the grab below: three rows of
    // two cells.
    Grid.OnDrawColumnCell = [&](TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo, TGridDrawState state) {
        EXPECT_EQ(canvas.Font, Grid.font());
        EXPECT_NE(canvas.Painter, nullptr);
        calls.push_back({rect, dataCol, recNo, state.Selected});
    };
    Grid.viewport()->grab();

    ASSERT_EQ(calls.size(), 6u);
    for (const TCellCall& call : calls) {
        const int row = call.RecNo - 1;
        // The handler's rectangle is one pixel larger to the right and below than the cell, so it
        // covers the grid lines and the handler can draw over them.
        EXPECT_EQ(call.Rect, CellRect(Grid, row, call.DataCol).adjusted(0, 0, 1, 1));
        EXPECT_EQ(call.Selected, row == 1);
    }
}

TEST_F(DBGridTest, TheDefaultDrawingWritesTheTextTwoPixelsInAndClipsIt)
{
    // An empty text, one far too long for 60 pixels, and a third row that takes the selection, so
    // that the two rows examined have the plain background.
    Open(Table("Name text", {{QString()}, {QString(80, 'W')}, {QStringLiteral("z")}}));
    DataSet.SetRecNo(3);
    QCoreApplication::processEvents();
    Grid.setColumnWidth(0, 60);
    const QImage image = Grid.viewport()->grab().toImage();
    const QColor base = Grid.palette().color(QPalette::Base);
    // Counts the pixels that differ from the background.
    const auto inked = [&](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y) != base;
        }
        return count;
    };
    const QRect written = CellRect(Grid, 1, 0);
    EXPECT_EQ(inked(CellRect(Grid, 0, 0)), 0);
    EXPECT_GT(inked(written), 0);
    // The two top lines and the two left columns of the cell must be blank.
    EXPECT_EQ(inked(QRect(written.topLeft(), QSize(written.width(), 2))), 0);
    EXPECT_EQ(inked(QRect(written.topLeft(), QSize(2, written.height()))), 0);
    // Begins behind the grid line, which is at right() + 1. Any ink here would be text running out
    // of its cell.
    EXPECT_EQ(inked(QRect(written.right() + 2, written.top(), 40, written.height())), 0);
    // The lines between cells.
    const QColor line = image.pixelColor(written.right() + 1, written.center().y());
    EXPECT_NE(line, base);
    EXPECT_EQ(image.pixelColor(written.center().x(), written.bottom() + 1), line);
    // The plain grid's lines meet in the corner, unlike the edges of the striped grid.
    EXPECT_EQ(image.pixelColor(written.right() + 1, written.bottom() + 1), line);
}

// The first and last lines of `area` in `image` that hold any colour but
// `base`; {-1, -1} for none.
std::pair<int, int> InkedLines(const QImage& image, const QRect& area, const QColor& base)
{
    std::pair<int, int> lines{-1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != base) {
                // The first line is set once; the last one moves down with every line that holds
                // ink. One pixel settles a line, hence the break.
                lines = {lines.first < 0 ? y : lines.first, y};
                break;
            }
        }
    }
    return lines;
}

// As in a list view: one line of the grid's font, two pixels above and
// below it, and the line between rows.
TEST_F(DBGridTest, ARowIsOneLineOfTextHighWithTheTextCentred)
{
    Open(Table("Name text", {{QStringLiteral("x")}, {QStringLiteral("国Wgÿ")}}));
    // Not in rising order, so the rows must shrink as well as grow with the font.
    for (const int pixels : {11, 13, 20, 9}) {
        SCOPED_TRACE(pixels);
        QFont font = Grid.font();
        font.setPixelSize(pixels);
        Grid.setFont(font);
        // Two pixels above, two below and one for the line between rows. The row height has to
        // follow the font without being asked to.
        EXPECT_EQ(Grid.rowHeight(0), QFontMetrics(font).height() + 5);
        EXPECT_EQ(Grid.rowHeight(1), QFontMetrics(font).height() + 5);
    }
    const QColor base = Grid.palette().color(QPalette::Base);
    const auto inked = [&] {
        const QRect cell = CellRect(Grid, 1, 0);
        const auto [top, bottom] = InkedLines(Grid.viewport()->grab().toImage(), cell, base);
        // The blank lines above and below the text within the cell.
        return std::pair{top - cell.top(), cell.bottom() - bottom};
    };
    const auto [above, below] = inked();
    EXPECT_GE(above, 2);
    // Twenty more pixels must be shared out evenly, ten above and ten below; text fixed to the top
    // would fail here.
    Grid.setRowHeight(1, Grid.rowHeight(1) + 20);
    EXPECT_EQ(inked(), std::pair(above + 10, below + 10));
}

// The colour at the top of a cell's inside, where no text reaches, and on
// its right and bottom edges.
struct TCellColors {
    QColor Inside;
    QColor Right;
    QColor Bottom;
};

TCellColors SampleCell(const QImage& image, const QRect& cell)
{
    // right() - 1 at the top line lies inside the cell and clear of the text. The edges are
    // sampled at their middle, as the corner pixel is not painted like them.
    return {image.pixelColor(cell.right() - 1, cell.top()), image.pixelColor(cell.right() + 1, cell.center().y()),
            image.pixelColor(cell.center().x(), cell.bottom() + 1)};
}

void ExpectStripes(TVornDBGrid& grid, int selectedRow)
{
    const QImage image = grid.viewport()->grab().toImage();
    const QColor odd = grid.palette().color(QPalette::Base);
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        // The selection goes before the stripe. With row 4 selected, rows 0 and 2 have the base
        // colour, rows 1, 3 and 5 the blue grey, and row 4 the highlight.
        const QColor inside = row == selectedRow ? QColor(51, 153, 255) : row % 2 == 0 ? odd : QColor(191, 205, 219);
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            const TCellColors colors = SampleCell(image, CellRect(grid, row, column));
            EXPECT_EQ(colors.Inside, inside);
            EXPECT_EQ(colors.Right, QColor(166, 202, 240));
            EXPECT_EQ(colors.Bottom, QColor(166, 202, 240));
        }
    }
}

TEST_F(VornDBGridTest, PaintsRowsInAlternatingStripesWithTheSelectedRowHighlighted)
{
    OpenNamedAmounts(6);
    DataSet.SetRecNo(5);
    QCoreApplication::processEvents();
    ExpectStripes(Grid, 4);

    DataSet.SetSort("金额");
    // After the sort N6 comes first, yet the stripes must start with the base colour again: they
    // go by position and not by record.
    EXPECT_EQ(DataSet.DisplayText(0, 0), "N6");
    DataSet.SetRecNo(2);
    QCoreApplication::processEvents();
    ExpectStripes(Grid, 1);
}

TEST_F(VornDBGridTest, StripeAndEdgeColoursAreReadWhenPainting)
{
    // The defaults are symbolic colours, turned into real ones when painting.
    EXPECT_EQ(Grid.GridOddColor(), clWindow);
    EXPECT_EQ(Grid.GridEvenColor(), clInactiveCaption);
    EXPECT_EQ(Grid.GriddingRowColor(), clSkyBlue);
    EXPECT_EQ(Grid.GriddingColColor(), clSkyBlue);

    OpenNamedAmounts(3);
    DataSet.SetRecNo(3);
    QCoreApplication::processEvents();
    // Set after the grid was shown; the next paint must use them.
    Grid.SetGridOddColor(TColor::Rgb(10, 20, 30));
    Grid.SetGridEvenColor(TColor::Rgb(40, 50, 60));
    Grid.SetGriddingRowColor(TColor::Rgb(70, 80, 90));
    // A symbolic colour works for an edge too and comes out as 51, 153, 255.
    Grid.SetGriddingColColor(clMenuHighlight);
    const QImage image = Grid.viewport()->grab().toImage();

    const TCellColors first = SampleCell(image, CellRect(Grid, 0, 0));
    EXPECT_EQ(first.Inside, QColor(10, 20, 30));
    EXPECT_EQ(first.Bottom, QColor(70, 80, 90));
    EXPECT_EQ(first.Right, QColor(51, 153, 255));
    EXPECT_EQ(SampleCell(image, CellRect(Grid, 1, 0)).Inside, QColor(40, 50, 60));
    // Row 2 would have the odd colour, but it is selected, and the highlight does not depend on
    // the colours set above.
    EXPECT_EQ(SampleCell(image, CellRect(Grid, 2, 0)).Inside, QColor(51, 153, 255));
}

TEST_F(VornDBGridTest, EdgesStopOnePixelShortOfTheCellsCorner)
{
    OpenNamedAmounts(2);
    const QImage image = Grid.viewport()->grab().toImage();
    const QRect cell = CellRect(Grid, 1, 0);
    const QColor edge(166, 202, 240);
    EXPECT_EQ(image.pixelColor(cell.left(), cell.bottom() + 1), edge);
    EXPECT_EQ(image.pixelColor(cell.right(), cell.bottom() + 1), edge);
    EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.top()), edge);
    EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.bottom()), edge);
    // The lower edge ends at right() and the right edge at bottom(), so the pixel where they would
    // meet is left out by both.
    EXPECT_NE(image.pixelColor(cell.right() + 1, cell.bottom() + 1), edge);
}

// --- sorting by a column title ---

TEST_F(DBGridTest, ATitleClickRaisesOnTitleClick)
{
    OpenNamedAmounts(3);
    std::vector<int> clicked;
    Grid.OnTitleClick = [&](int column) { clicked.push_back(column); };
    ClickTitle(Grid, 1);
    EXPECT_EQ(clicked, std::vector<int>{1});
    // The plain grid only reports the click and leaves the sorting to the handler.
    EXPECT_EQ(DataSet.Sort(), "");
}

struct TTitleClickCase {
    int Column;
    std::vector<QString> Titles;
    QString Sort;
    std::vector<QString> Names;
};

TEST_F(VornDBGridTest, TitleClicksSortUpThenTurnAboutAndTheMarkFollowsTheColumn)
{
    Open(Table("Name text, Balance currency, Income currency",
               {{QStringLiteral("甲"), Currency::FromWhole(30), Currency::FromWhole(5)},
                {QStringLiteral("乙"), Currency::FromWhole(10), Currency::FromWhole(9)},
                {QStringLiteral("丙"), Currency::FromWhole(20), Currency::FromWhole(1)}}),
         QStringLiteral("select Name as 账户, Balance as 账户余额, Income as 收入 from T"));
    int raised = 0;
    Grid.OnTitleClick = [&](int) { ++raised; };
    // Starting from the last record shows that a click takes the data set to the first one.
    DataSet.SetRecNo(3);
    QCoreApplication::processEvents();

    const std::vector<TTitleClickCase> cases{
        {1, {"账户", "▲账户余额", "收入"}, "账户余额", {"乙", "丙", "甲"}},
        {1, {"账户", "▼账户余额", "收入"}, "账户余额 DESC", {"甲", "丙", "乙"}},
        {1, {"账户", "▲账户余额", "收入"}, "账户余额", {"乙", "丙", "甲"}},
        {2, {"账户", "账户余额", "▲收入"}, "收入", {"丙", "甲", "乙"}},
    };
    // The steps build on one another: the second turns the first one about, the third turns it
    // back, and the fourth moves to another column, which starts upwards and takes the mark along.
    for (const TTitleClickCase& step : cases) {
        SCOPED_TRACE(step.Sort.toStdString());
        ClickTitle(Grid, step.Column);
        EXPECT_EQ(Titles(Grid), step.Titles);
        EXPECT_EQ(DataSet.Sort(), step.Sort);
        EXPECT_EQ(Column(DataSet, 0), step.Names);
        EXPECT_EQ(DataSet.RecNo(), 1);
        EXPECT_EQ(DataSet.Fields(0).AsString(), step.Names.front());
        EXPECT_EQ(CurrentRow(Grid), 0);
    }
    // This grid handles the click itself and does not raise OnTitleClick.
    EXPECT_EQ(raised, 0);
}

TEST_F(VornDBGridTest, ATitleThatBeginsWithAMarkLosesItAtTheFirstClick)
{
    Open(Table("Name text, Amount currency", NamedAmounts(3)),
         QStringLiteral("select Name as ▲名称, Amount as 金额, Amount as 余额 from T"));
    // Here the mark comes in through the title, in column 0 through the field name. A click on
    // column 1 strips both, but only the titles: the field name keeps its mark.
    Grid.SetColumnTitle(2, "▼余额");
    ClickTitle(Grid, 1);
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"名称", "▲金额", "余额"}));
    EXPECT_EQ(Grid.ColumnFieldName(0), "▲名称");
}

TEST_F(VornDBGridTest, ATitleClickTurnsAboutOnlyTheFirstDescending)
{
    OpenNamedAmounts(3);
    // Both fields sort downwards. The click removes the first DESC and leaves the second, so the
    // clicked column now sorts upwards and gets the upward mark.
    DataSet.SetSort("金额 DESC, 名称 DESC");
    ClickTitle(Grid, 1);
    EXPECT_EQ(DataSet.Sort(), "金额, 名称 DESC");
    EXPECT_EQ(Grid.ColumnTitle(1), "▲金额");
}

TEST_F(VornDBGridTest, AFailedSortRaisesWithTheMarksAlreadyMoved)
{
    // A field named "a,b" makes a sort of two unknown fields.
    Open(Table("Name text", {{QStringLiteral("x")}}), QStringLiteral("select Name as [a,b], Name as 名称 from T"));
    Grid.SetColumnTitle(1, "▲名称");
    EXPECT_THROW(Grid.TitleClick(0), EDatabaseError);
    // The titles are changed before the sort is tried, and the failure does not turn them back,
    // while the data set keeps its empty sort.
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"▲a,b", "名称"}));
    EXPECT_EQ(DataSet.Sort(), "");
}

TEST_F(VornDBGridTest, ATitleClickWithoutAnOpenDataSetChangesNothing)
{
    OpenNamedAmounts(3);
    ClickTitle(Grid, 1);
    // Held still, the grid keeps its columns over the closed data set.
    DataSet.DisableControls();
    DataSet.Close();
    // Ignored: the mark stays on column 1, where the first click put it.
    ClickTitle(Grid, 0);
    EXPECT_EQ(Titles(Grid), (std::vector<QString>{"名称", "▲金额"}));
    EXPECT_EQ(DataSet.Sort(), "");
    // Painting must also cope with columns whose data set is closed.
    Grid.viewport()->grab();
    DataSet.EnableControls();

    TVornDBGrid bare;
    bare.TitleClick(0);
    // Made after the grid and so destroyed before it; the grid has to let go of its source then.
    TDataSource empty;
    bare.SetDataSource(&empty);
    bare.TitleClick(0);
    EXPECT_EQ(bare.ColumnCount(), 0);
}

// --- fitting the columns ---

class AutoSizeTest : public VornDBGridTest {
protected:
    // Measured in the grid's own font, so the expected widths hold whatever font the machine has.
    int TextWidth(const QString& text) const { return QFontMetrics(Grid.font()).horizontalAdvance(text); }
};

TEST_F(AutoSizeTest, AnEmptyDataSetGetsItsTitlesWidths)
{
    Open(Table("Name text, Amount currency", {}), QStringLiteral("select Name as 名称, Amount as 金额 from T"));
    Grid.SetColumnTitle(1, "▲金额");
    AutoSizeColumns(&Grid);
    EXPECT_EQ(Grid.columnWidth(0), TextWidth("名称") + 24);
    // The mark is part of the title and is measured with it. A title gets 24 pixels more than its
    // text, a value 4.
    EXPECT_EQ(Grid.columnWidth(1), TextWidth("▲金额") + 24);
    // The empty data set has no record to return to, so its position must be as before.
    EXPECT_EQ(DataSet.RecNo(), -1);
    EXPECT_TRUE(DataSet.Eof());
}

struct TWideValueCase {
    int WideRecord;  // 0: none
    bool Widens;
};

void PrintTo(const TWideValueCase& test, std::ostream* out)
{
    *out << "wide record " << test.WideRecord;
}

class AutoSizeSampleTest : public AutoSizeTest, public testing::WithParamInterface<TWideValueCase> {};

TEST_P(AutoSizeSampleTest, OnlyTheFirstFiftyRecordsWidenAColumn)
{
    const QString wide(40, 'W');
    std::vector<TRow> rows;
    // More than fifty rows, so a wide value in record 51 lies just outside the sample and one in
    // record 50 just inside.
    for (int record = 1; record <= 60; ++record)
        rows.push_back({record == GetParam().WideRecord ? wide : QStringLiteral("x")});
    Open(Table("Name text", rows), QStringLiteral("select Name as 名称 from T"));
    AutoSizeColumns(&Grid);
    // Without a wide value the title decides, as its width plus 24 is more than that of an "x"
    // plus 4.
    EXPECT_EQ(Grid.columnWidth(0), GetParam().Widens ? TextWidth(wide) + 4 : TextWidth("名称") + 24);
}

INSTANTIATE_TEST_SUITE_P(Records, AutoSizeSampleTest,
                         testing::Values(TWideValueCase{0, false}, TWideValueCase{1, true}, TWideValueCase{50, true},
                                         TWideValueCase{51, false}));

// Whatever the font, a column fitted to its value shows that value whole
// and ends it before the line at the column's right: the cell looks as it
// does in a column a hundred pixels wider.
TEST_F(AutoSizeTest, AFittedColumnShowsItsValueWhole)
{
    const QStringList values = {
        "2026-12-29",     "2026-12-29 10:22:33", "12345.67",
        "-250.5",         "招商银行储蓄卡",      "十二月份工资及年终奖金发放",
        "December salary", "工资卡，每月十五号发工资 Payroll account", "iiiiilllll",
        "WWWWWmmmm",
    };
    QStringList columns;
    TRow row;
    for (const QString& value : values) {
        // The size is read before the name is added, so the names run from C0.
        columns << QStringLiteral("C%1 text").arg(columns.size());
        row.push_back(value);
    }
    // The second row, which is not the current one, holds the values.
    Open(Table(columns.join(", "), {TRow(values.size(), QStringLiteral("")), row}),
         QStringLiteral("select * from T"));
    // Empty titles, so that the values alone decide the widths, even the narrowest.
    for (int column = 0; column < Grid.ColumnCount(); ++column)
        Grid.SetColumnTitle(column, QString());
    // Wide enough to bring the columns into the viewport together; a cell outside it would not be
    // in the image.
    Grid.resize(4000, 200);
    for (const int pixels : {10, 11, 12, 13, 14, 15, 16, 17, 19, 22, 25}) {
        SCOPED_TRACE(pixels);
        QFont font = Grid.font();
        font.setPixelSize(pixels);
        Grid.setFont(font);
        AutoSizeColumns(&Grid);
        const QImage fitted = Grid.viewport()->grab().toImage();
        std::vector<QRect> cells;
        for (int column = 0; column < Grid.ColumnCount(); ++column) {
            EXPECT_EQ(Grid.columnWidth(column), TextWidth(values[column]) + 4);
            // Kept now, because widening the columns below shifts the cells to the right.
            cells.push_back(CellRect(Grid, 1, column));
        }
        for (int column = 0; column < Grid.ColumnCount(); ++column)
            Grid.setColumnWidth(column, Grid.columnWidth(column) + 100);
        const QImage wide = Grid.viewport()->grab().toImage();
        for (int column = 0; column < Grid.ColumnCount(); ++column) {
            SCOPED_TRACE(values[column].toStdString());
            // The cell up to the line at its right.
            const QRect cell = cells[column];
            const QRect wideCell = CellRect(Grid, 1, column);
            // Cuts a piece of the fitted size from the start of the wide cell. If the fitted
            // column had clipped a glyph, the two pieces would differ.
            EXPECT_EQ(fitted.copy(cell), wide.copy(cell.translated(wideCell.left() - cell.left(), 0)));
            const QRect beyond(wideCell.left() + cell.width(), wideCell.top(), 100, wideCell.height());
            // The background is sampled from the cell, since row 1 has the even stripe. No ink in
            // the hundred extra pixels means that the value ends within the fitted width.
            EXPECT_EQ(InkedLines(wide, beyond, wide.pixelColor(wideCell.right() - 1, wideCell.top())),
                      std::pair(-1, -1));
        }
    }
}

TEST_F(AutoSizeTest, TheDataSetComesBackToItsRecordWithoutMovingTheGrid)
{
    // More records than the fifty that are sampled, and a sort, so the way back has to find the
    // record in sorted order.
    OpenNamedAmounts(60);
    DataSet.SetSort("金额");
    DataSet.SetRecNo(7);
    QCoreApplication::processEvents();
    const QString name = DataSet.Fields(0).AsString();

    AutoSizeColumns(&Grid);
    EXPECT_EQ(DataSet.RecNo(), 7);
    EXPECT_EQ(DataSet.Fields(0).AsString(), name);
    // Controls left disabled would stop the grid from following the data set.
    EXPECT_FALSE(DataSet.ControlsDisabled());
    QCoreApplication::processEvents();
    // Row 6 is record 7: the grid has not been left at a record read while measuring.
    EXPECT_EQ(CurrentRow(Grid), 6);
}

TEST_F(AutoSizeTest, FitsAtMostSixtyOneColumns)
{
    QStringList columns;
    TRow row;
    for (int i = 0; i < 62; ++i) {
        columns << QStringLiteral("C%1 text").arg(i);
        row.push_back(QString(30, 'W'));
    }
    Open(Table(columns.join(", "), {row}));
    // Column 61 is the sixty-second; its odd width shows whether it was touched.
    Grid.setColumnWidth(61, 77);
    AutoSizeColumns(&Grid);
    EXPECT_EQ(Grid.columnWidth(0), TextWidth(QString(30, 'W')) + 4);
    EXPECT_EQ(Grid.columnWidth(60), TextWidth(QString(30, 'W')) + 4);
    EXPECT_EQ(Grid.columnWidth(61), 77);
}

TEST_F(AutoSizeTest, LeavesAGridWithoutAnOpenDataSetAlone)
{
    TVornDBGrid bare;
    // No source at all; the call must simply return.
    AutoSizeColumns(&bare);

    OpenNamedAmounts(3);
    Grid.setColumnWidth(0, 33);
    // Held still, the grid keeps its columns although the data set is closed, so there are widths
    // that could be changed by mistake.
    DataSet.DisableControls();
    DataSet.Close();
    AutoSizeColumns(&Grid);
    EXPECT_EQ(Grid.columnWidth(0), 33);
    DataSet.EnableControls();
}

}  // namespace
