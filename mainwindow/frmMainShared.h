#pragma once
// What the files of frmMain share: the module name its error boxes give, and the screen's
// twips per pixel.
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"

namespace frmMainShared {

inline const char* const kModule = "frmMain";

inline int Tpx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
inline int Tpy() {
    return grid::FlexGrid::TwipsPerPixelY();
}

// The day of the current cell. The time and user columns lie left of the first day and have
// none: there it is the first day shown, so that a view built around it keeps the shown week.
inline rt::DateTime CurrentCellDay() {
    const clsMsgSchedCell& cell = rt::Deref(gCurrentCell);
    return cell.Col() < gFirstDayCol ? gFirstDate.DatePart() : cell.DateDay();
}

} // namespace frmMainShared
