/*
 * Empties a block of the schedule grid's cells one by one, column by column. Errors show the
 * frmMain error box with the step reached.
 */
#include "schedule/MainGridRoutines.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"

void Clear_Msg(grid::FlexGrid& Grid, int RowFrom, int RowTo, int ColFrom, int ColTo) {
    int line = 0;
    try {
        line = 10;
        for (int col = ColFrom; col <= ColTo; ++col) {
            for (int row = RowFrom; row <= RowTo; ++row) {
                line = 20;
                // The grid writes to its current cell, so the row and column are selected before
                // each write.
                Grid.SetRow(row);
                Grid.SetCol(col);
                Grid.SetText(QString());
                Grid.SetCellPicture(QPixmap());
            }
        }
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "Clear_Msg"}, line);
    }
}
