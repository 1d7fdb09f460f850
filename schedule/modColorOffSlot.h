#pragma once
// Inactive time slots: the ranges of section "Off" per weekday, painted with gColor3 on the main
// grid and on the grid of the inactive-slots dialog.
#include <QWidget>
#include <cstdint>

namespace grid {
class FlexGrid;
}

namespace modColorOffSlot {

// Paints the inactive slots of every day of Grid. Main: the schedule grid (its days are the
// displayed period, its cell records get index 3, and a cell that is no longer inactive gets
// its band back unless its day is a holiday). Otherwise the dialog grid: columns 1 to 7 are the
// weekdays from the first day of the week, row r stands for slot r - 1.
void Color_offSlots(QWidget* Window, grid::FlexGrid& Grid, bool Main);
// True when the slot of Row starts within one of the ranges of day k (1-based, as painted by
// the last Color_offSlots).
bool In_Slot(grid::FlexGrid& Grid, int Row, int k, bool Main);
// The full weekday name of the dialog grid's day column k (1 to 7), counted from the first day
// of the week gFirstDayOfWeek: its title and its key in section "Off".
QString DialogDayName(int k);
// The band colour of a grid row: gColor1 on odd slot bands, gColor0 on even ones.
std::int32_t GetBackGroundColor(int Row);

} // namespace modColorOffSlot
