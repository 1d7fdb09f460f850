#pragma once
// The first load of the schedule as start-up runs it, for the tests and benchmarks that start
// from a connected ACT! database and settled settings. No test framework here: the benchmarks
// use it too.
#include "platform/grid/FlexGrid.h"
#include "schedule/ActivityLoading.h"
#include "schedule/GridLayout.h"

namespace kvtest {

// The users, the period that shows D, the grid's shape and the full load, with Loading set
// meanwhile; then word wrap on, as start-up leaves the grid.
inline void LoadAsStartUp(frmMainParts& Main, rt::DateTime D) {
    Main.Loading = true;
    Initialize_Users(Main, false);
    Initialize_Dates(Main, D);
    Setup_Calendar(Main, gFirstDate, gLastDate);
    Refresh_Data(Main);
    Main.Loading = false;
    Main.Grid().SetWordWrap(true);
}

} // namespace kvtest
