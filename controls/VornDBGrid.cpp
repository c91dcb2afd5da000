/*
 * Paints a grid's cells in stripes, sorts its data set on a title click and fits column widths to
 * their content. The constructor hooks the painting in through OnDrawColumnCell. TitleClick stores
 * no direction of its own but reads it back from the data set's sort text. AutoSizeColumns takes
 * any TDBGrid, not just this class.
 */
#include "VornDBGrid.h"

#include "RecordWalk.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr QChar AscendingMark = u'▲';
constexpr QChar DescendingMark = u'▼';
const QString Descending = QStringLiteral("DESC");

constexpr int SampledRecords = 50;
constexpr int SizedColumns = 61;
constexpr int TitleMargin = 24;
constexpr int ValueMargin = 4;

}  // namespace

TVornDBGrid::TVornDBGrid(QWidget* parent) : TDBGrid(parent)
{
    OnDrawColumnCell = std::bind_front(&TVornDBGrid::StripedDrawColumnCell, this);
}

void TVornDBGrid::StripedDrawColumnCell(TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo,
                                        TGridDrawState state)
{
    const QPalette& colors = palette();
    canvas.Brush = (recNo % 2 != 0 ? FGridOddColor : FGridEvenColor).Resolve(colors);
    canvas.Painter->setBackgroundMode(Qt::TransparentMode);
    DefaultDrawColumnCell(canvas, rect, dataCol, recNo);
    // The selected cell is painted a second time, over its stripe; the edges come last so that
    // neither pass covers them.
    if (state.Selected) {
        canvas.Brush = clMenuHighlight.Resolve(colors);
        DefaultDrawColumnCell(canvas, rect, dataCol, recNo);
    }
    canvas.Pen = FGriddingRowColor.Resolve(colors);
    canvas.Line(rect.bottomLeft(), rect.bottomRight());
    canvas.Pen = FGriddingColColor.Resolve(colors);
    canvas.Line(rect.topRight(), rect.bottomRight());
}

void TVornDBGrid::TitleClick(int column)
{
    TADODataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        return;
    // Old marks go from all titles before the new one is set, so one column at most carries a mark
    // and a repeated click doesn't stack two.
    for (int i = 0; i < ColumnCount(); ++i) {
        const QString title = ColumnTitle(i);
        if (title.startsWith(AscendingMark) || title.startsWith(DescendingMark))
            SetColumnTitle(i, title.mid(1));
    }

    const QString field = ColumnFieldName(column);
    QString sort = dataSet->Sort();
    QChar mark = AscendingMark;
    if (sort.isEmpty() || !sort.contains(field)) {
        sort = field;
    } else if (const qsizetype at = sort.indexOf(Descending); at >= 0) {
        // The blank before DESC goes with it.
        const qsizetype from = std::max(at - 1, qsizetype{0});
        // With "NAME DESC", at is 5 and from is 4, so five characters go and "NAME" is left, which
        // sorts ascending.
        sort.remove(from, at + Descending.size() - from);
    } else {
        sort.append(u' ').append(Descending);
        mark = DescendingMark;
    }
    SetColumnTitle(column, mark + ColumnTitle(column));
    dataSet->SetSort(sort);
}

void AutoSizeColumns(TDBGrid* grid)
{
    TADODataSet* dataSet = grid->ActiveDataSet();
    if (!dataSet)
        return;
    const QFontMetrics metrics(grid->font());
    const int columns = std::min(dataSet->FieldCount(), SizedColumns);
    std::vector<int> widths;
    {
        // The walk lasts for this block only and is over before the widths are applied.
        const TRecordWalk walk(*dataSet);
        for (int i = 0; i < columns; ++i)
            widths.push_back(metrics.horizontalAdvance(grid->ColumnTitle(i)) + TitleMargin);
        dataSet->First();
        // With no records the loop doesn't run and the title widths stand.
        for (int record = 0; record < SampledRecords && !dataSet->Eof(); ++record) {
            for (int i = 0; i < columns; ++i) {
                const int width = metrics.horizontalAdvance(dataSet->Fields(i).AsString()) + ValueMargin;
                widths[i] = std::max(widths[i], width);
            }
            dataSet->Next();
        }
    }
    for (int i = 0; i < columns; ++i)
        grid->setColumnWidth(i, widths[i]);
}
