#pragma once

#include "ADODataSet.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTableView>

#include <functional>
#include <memory>

class QPainter;
class TDataSource;
class TDBGridDelegate;
class TDBGridModel;

// The drawing state of a cell.
struct TGridDrawState {
    bool Selected = false;
    bool Focused = false;
};

// The canvas a cell handler paints on: the painter, with a brush and a pen
// colour that the default drawing and the line drawing use, and the font
// and its colour for the cell's text.
struct TGridCanvas {
    QPainter* Painter = nullptr;
    QColor Brush;
    QColor Pen;
    QFont Font;
    QColor FontColor;

    // A horizontal or vertical line in the pen colour from `from` up to,
    // but not including, `to`.
    void Line(QPoint from, QPoint to) const;
};

// A data-aware, read-only, row-selecting grid over a data source: one
// column per field of the data set, in field order, built anew each time
// the data set opens; its current row follows the data set's current
// record and a click on a row moves the data set there. A row is one line
// of text high.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* dataSource);
    // The data set behind the data source, or null.
    TADODataSet* DataSet() const;
    // The data set when there is one and it is open, or null.
    TADODataSet* ActiveDataSet() const;

    // Columns, one per field of the open data set.
    int ColumnCount() const;
    QString ColumnTitle(int column) const;
    void SetColumnTitle(int column, const QString& title);
    QString ColumnFieldName(int column) const;
    int ColumnField(int column) const { return column; }

    // Called when a column title is clicked; raises OnTitleClick.
    virtual void TitleClick(int column);
    std::function<void(int column)> OnTitleClick;

    // Paints one data cell: the default drawing, then OnDrawColumnCell.
    // `rect` is the cell with the grid lines at its right and bottom, as
    // the handlers draw on them; `recNo` is the record number of the row.
    std::function<void(TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo, TGridDrawState state)>
        OnDrawColumnCell;
    // Fills the cell inside the grid lines with the canvas brush and writes
    // the field's text two pixels in from the left, centred between the
    // cell's top and bottom.
    void DefaultDrawColumnCell(TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TDBGridDelegate;
    // Rows one line of text high, with the room around it, in the grid's font.
    void FitRowHeight();
    void PaintCell(QPainter* painter, const QRect& cellRect, int row, int column, TGridDrawState state);
    QColor GridLineColor() const;
    void DataChanged(TDataEvent event);
    void SyncCurrentRow();

    TDataSource* FDataSource = nullptr;
    std::unique_ptr<TDBGridModel> FModel;
    std::unique_ptr<TDBGridDelegate> FDelegate;
};
