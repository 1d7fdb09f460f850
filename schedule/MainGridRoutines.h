#pragma once
// Routines of the main window that act on its schedule grid; their error boxes name frmMain.
namespace grid {
class FlexGrid;
}

// Empties the text and picture of the cells RowFrom..RowTo x ColFrom..ColTo. Colours,
// alignment, weight, strike-through and the records in gCells stay.
void Clear_Msg(grid::FlexGrid& Grid, int RowFrom, int RowTo, int ColFrom, int ColTo);
