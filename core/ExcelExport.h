#pragma once

class TVornDBGrid;

// Asks for a file name and saves there a workbook of the grid's titles and
// its data set's records, in the grid's order, every cell as text; ".xlsx"
// is added to a name that does not end so. Tells the outcome, saved or
// failed, in a plain message box; a cancelled dialog does nothing. Leaves
// the data set at its end; the error of a closed data set goes on.
void ExportToExcel(TVornDBGrid* Grid);
