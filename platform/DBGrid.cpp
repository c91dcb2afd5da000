/*
 * Shows a data set as a table and keeps the view's current row in step with the data set's current
 * record. Data set events reach DataChanged through the data source; it resets the model where
 * needed, then SyncCurrentRow moves the view. A move made in the view goes the other way, through
 * currentChanged to SetRecNo. Both directions do nothing when row and record already agree, which
 * keeps them from calling each other endlessly. Painting runs from the delegate to PaintCell,
 * which draws the lines and the default content before the drawing handler gets its turn.
 */
#include "DBGrid.h"

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Between a cell's left edge and its text, and between its text and the
// line at its right: the room that a column fitted to its values allows
// (the line is one pixel; the pixel left over takes up the rounding of the
// text's width). A row is one line of text with the same room above and
// below, and its line.
constexpr int TextInset = 2;
constexpr int GridLine = 1;

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Keeps a painter's settings for a scope.
class TPainterState {
public:
    explicit TPainterState(QPainter& painter) : FPainter(painter) { FPainter.save(); }
    ~TPainterState() { FPainter.restore(); }
    // A copy would restore the painter a second time for one save.
    TPainterState(const TPainterState&) = delete;
    TPainterState& operator=(const TPainterState&) = delete;

private:
    QPainter& FPainter;
};

}  // namespace

// The grid's rows and columns over its data set. Cells are read from the
// data set when asked for; only the columns' field names and titles are held.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(const TDBGrid& grid) : FGrid(grid) {}

    // The data set opened or closed: columns anew, titled by their fields.
    void Rebuild()
    {
        // Names, titles and row count change only between begin and end, because the view drops
        // its indexes and reads the model afresh at the end of a reset.
        beginResetModel();
        FFieldNames.clear();
        if (const TADODataSet* dataSet = FGrid.ActiveDataSet()) {
            for (int field = 0; field < dataSet->FieldCount(); ++field)
                FFieldNames.append(dataSet->Fields(field).FieldName());
        }
        // Titles given through SetTitle are lost here and must be set again after the data set
        // opens.
        FTitles = FFieldNames;
        FRowCount = RecordCount();
        endResetModel();
    }

    // Other rows or another order under the same columns.
    void Refresh()
    {
        // A reset is needed even when the row count stays the same, since the rows may hold other
        // records. It also clears the view's current index, which DataChanged restores afterwards.
        beginResetModel();
        FRowCount = RecordCount();
        endResetModel();
    }

    QString CellText(int position, int field) const
    {
        const TADODataSet* dataSet = FGrid.DataSet();
        return dataSet ? dataSet->DisplayText(position, field) : QString();
    }

    // A column out of range gives an empty string, as QList::value does.
    QString FieldName(int column) const { return FFieldNames.value(column); }
    QString Title(int column) const { return FTitles.value(column); }

    void SetTitle(int column, const QString& title)
    {
        if (column < 0 || column >= FTitles.size())
            return;
        FTitles[column] = title;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    // A valid parent asks for the children of a cell, and a table's cells have none.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FRowCount; }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FTitles.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return CellText(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return Title(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

private:
    int RecordCount() const
    {
        const TADODataSet* dataSet = FGrid.ActiveDataSet();
        return dataSet ? dataSet->RecordCount() : 0;
    }

    const TDBGrid& FGrid;
    QStringList FFieldNames;
    QStringList FTitles;
    // Held apart from the data set's own count so that the view sees it change only within a
    // reset.
    int FRowCount = 0;
};

// Hands the painting of every cell to the grid.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid& grid) : FGrid(grid) {}

    // The base class's paint is not called, so selection and focus look only as the grid and its
    // handler draw them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TGridDrawState state{option.state.testFlag(QStyle::State_Selected),
                                   option.state.testFlag(QStyle::State_HasFocus)};
        FGrid.PaintCell(painter, option.rect, index.row(), index.column(), state);
    }

private:
    TDBGrid& FGrid;
};

void TGridCanvas::Line(QPoint from, QPoint to) const
{
    // QPainter::drawLine paints its end point too, so the end is pulled back by one pixel: a line
    // from (0, 0) to (5, 0) covers x 0 to 4. Equal points give a null step and draw nothing.
    const QPoint step(Sign(to.x() - from.x()), Sign(to.y() - from.y()));
    if (step.isNull())
        return;
    Painter->setPen(Pen);
    Painter->drawLine(from, to - step);
}

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent),
      FModel(std::make_unique<TDBGridModel>(*this)),
      FDelegate(std::make_unique<TDBGridDelegate>(*this))
{
    // Neither setter takes ownership; the grid's members keep the model and the delegate alive.
    setModel(FModel.get());
    setItemDelegate(FDelegate.get());
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    verticalHeader()->hide();
    // The view keeps a pixel between cells but draws nothing there: the
    // cells draw the lines themselves, so that their handlers can paint
    // over them.
    setShowGrid(true);
    setGridStyle(Qt::NoPen);
    FitRowHeight();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { TitleClick(column); });
}

// The model and delegate types are complete only in this file, so their owner is destroyed here.
TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* dataSource)
{
    if (dataSource == FDataSource)
        return;
    // This also removes the `destroyed` connection below. Left in place, the end of the old source
    // would clear the pointer to the new one.
    if (FDataSource)
        disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = dataSource;
    if (FDataSource) {
        connect(FDataSource, &TDataSource::DataChanged, this, &TDBGrid::DataChanged);
        connect(FDataSource, &QObject::destroyed, this, [this] {
            // The signal comes from QObject's destructor, when the TDataSource part is already
            // gone, so the pointer must be cleared before DataChanged asks for the data set.
            FDataSource = nullptr;
            DataChanged(TDataEvent::LayoutChanged);
        });
    }
    DataChanged(TDataEvent::LayoutChanged);
}

TADODataSet* TDBGrid::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

TADODataSet* TDBGrid::ActiveDataSet() const
{
    TADODataSet* dataSet = DataSet();
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

int TDBGrid::ColumnCount() const
{
    return FModel->columnCount();
}

QString TDBGrid::ColumnTitle(int column) const
{
    return FModel->Title(column);
}

void TDBGrid::SetColumnTitle(int column, const QString& title)
{
    FModel->SetTitle(column, title);
}

QString TDBGrid::ColumnFieldName(int column) const
{
    return FModel->FieldName(column);
}

void TDBGrid::TitleClick(int column)
{
    if (OnTitleClick)
        OnTitleClick(column);
}

void TDBGrid::DefaultDrawColumnCell(TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo) const
{
    // `rect` includes the line pixels at the right and bottom; leaving them out keeps the fill
    // from covering the grid lines.
    const QRect cell = rect.adjusted(0, 0, -1, -1);
    canvas.Painter->fillRect(cell, canvas.Brush);
    const QRect textRect = cell.adjusted(TextInset, 0, 0, 0);
    // Record numbers count from 1 and the model's positions from 0.
    const QString text = QFontMetrics(canvas.Font).elidedText(FModel->CellText(recNo - 1, dataCol), Qt::ElideRight,
                                                              textRect.width());
    canvas.Painter->setFont(canvas.Font);
    canvas.Painter->setPen(canvas.FontColor);
    canvas.Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TDBGrid::FitRowHeight()
{
    // A font 16 pixels high gives rows of 16 + 2 * 2 + 1 = 21 pixels.
    const int height = fontMetrics().height() + 2 * TextInset + GridLine;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void TDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The row height is a fixed number taken from the font, so a new font needs a new one.
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

void TDBGrid::PaintCell(QPainter* painter, const QRect& cellRect, int row, int column, TGridDrawState state)
{
    // Restores the painter on return, so a pen or font set for this cell does not carry over to
    // the next.
    const TPainterState saved(*painter);
    // The view's cell rectangle stops short of the pixel it keeps for the line, so one is added at
    // the right and bottom. A cell over x 0 to 99 becomes 0 to 100: the line is drawn at 100 and
    // the default fill ends at 99.
    const QRect rect = cellRect.adjusted(0, 0, 1, 1);
    painter->setPen(GridLineColor());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    const QPalette& colors = palette();
    TGridCanvas canvas{painter, colors.color(state.Selected ? QPalette::Highlight : QPalette::Base),
                       colors.color(QPalette::Text), font(),
                       colors.color(state.Selected ? QPalette::HighlightedText : QPalette::Text)};
    const int recNo = row + 1;
    const int dataCol = ColumnField(column);
    // Comes before the handler, which can then leave the cell as it is or paint over it.
    DefaultDrawColumnCell(canvas, rect, dataCol, recNo);
    if (OnDrawColumnCell)
        OnDrawColumnCell(canvas, rect, dataCol, recNo, state);
}

QColor TDBGrid::GridLineColor() const
{
    QStyleOption option;
    option.initFrom(this);
    // The style returns the colour as ARGB bits in an int, hence the cast.
    return QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

void TDBGrid::DataChanged(TDataEvent event)
{
    switch (event) {
    case TDataEvent::LayoutChanged:
        FModel->Rebuild();
        // Hidden columns and widths belonged to the former fields, so they go back to their
        // defaults. Whoever adjusts columns must do so again after each layout change.
        for (int column = 0; column < ColumnCount(); ++column) {
            setColumnHidden(column, false);
            setColumnWidth(column, horizontalHeader()->defaultSectionSize());
        }
        break;
    case TDataEvent::DataSetChanged:
        FModel->Refresh();
        break;
    case TDataEvent::RecordMoved:
        break;
    }
    // Has to follow the reset, which leaves the view without a current row.
    SyncCurrentRow();
}

void TDBGrid::SyncCurrentRow()
{
    const TADODataSet* dataSet = ActiveDataSet();
    const int row = dataSet ? dataSet->RecNo() - 1 : -1;
    // RecNo is -1 without a current record, which makes the row -2 here; the first test catches
    // that and the closed data set alike.
    if (row < 0 || row >= FModel->rowCount() || row == currentIndex().row())
        return;
    // After a reset the current column is -1, so the first column is taken; otherwise the column
    // stays.
    const QModelIndex index = FModel->index(row, std::max(currentIndex().column(), 0));
    // This calls currentChanged, which finds the record already matching and returns.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TADODataSet* dataSet = ActiveDataSet();
    // Row 4 matches record number 5. Without this comparison, a move that began in the data set
    // would be sent back to it.
    if (!current.isValid() || !dataSet || current.row() + 1 == dataSet->RecNo())
        return;
    dataSet->SetRecNo(current.row() + 1);
}
