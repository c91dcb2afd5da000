#pragma once

#include "Colors.h"
#include "DBGrid.h"

// The grid of every list window: rows in two alternating colours, each
// cell edged at its right and bottom, and a click on a column title sorts
// by that column, ascending first and turning about at each further click.
class TVornDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TVornDBGrid(QWidget* parent = nullptr);

    // The colours are read when painting; setting one repaints nothing.
    TColor GridOddColor() const { return FGridOddColor; }
    void SetGridOddColor(TColor value) { FGridOddColor = value; }
    TColor GridEvenColor() const { return FGridEvenColor; }
    void SetGridEvenColor(TColor value) { FGridEvenColor = value; }
    TColor GriddingRowColor() const { return FGriddingRowColor; }
    void SetGriddingRowColor(TColor value) { FGriddingRowColor = value; }
    TColor GriddingColColor() const { return FGriddingColColor; }
    void SetGriddingColColor(TColor value) { FGriddingColColor = value; }

    // Paints a cell in its row's stripe colour (the highlight when
    // selected) and draws its bottom and right edges.
    void StripedDrawColumnCell(TGridCanvas& canvas, const QRect& rect, int dataCol, int recNo, TGridDrawState state);

    // Sorts the data set by the column, marking its title with ▲ or ▼.
    void TitleClick(int column) override;

private:
    TColor FGridOddColor = clWindow;
    TColor FGridEvenColor = clInactiveCaption;
    TColor FGriddingRowColor = clSkyBlue;
    TColor FGriddingColColor = clSkyBlue;
};

// Widens each of the first 61 columns to its title and to the values of the
// first 50 records; the data set comes back to the record it was on.
void AutoSizeColumns(TDBGrid* grid);
