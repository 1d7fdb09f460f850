#pragma once
// Start-up's reading of the stored settings into the shared schedule values, and its first load
// of the grid. The main window runs these steps between its own; the tests and the benchmarks
// run them too, so that they start from the values the program starts from.
#include "platform/runtime/DateTime.h"
#include "schedule/frmMainParts.h"
#include <QString>
#include <functional>

namespace Startup {

// The extra fields' defaults, the 24-hour clock and the main field gMainFieldID.
void ReadFieldSettings();
// gNbDays from the stored view: 7 weekly, 1 daily.
void ReadView();
// gHolidaysFile, "holidays.dat" in Folder, and gHolidayList from it.
void ReadHolidays(const QString& Folder);
// The standard sizes, the span text, the days off, the rows mode, the recurring check, and fresh
// records for the scratch and current cells.
void ReadGridSettings();
// The auto-refresh period gAutoRefreshMs.
void ReadAutoRefresh();
// All of the above in start-up's order.
void ReadSettings(const QString& HolidaysFolder);

// The first load: the users, the period that shows D and the grid's shape (step 180), the user
// maps (190), the full load (200). Line is set to each step's number before it runs, for the
// caller's error box. After each step AfterStep (when given) is told its number and answers
// whether start-up goes on; false ends the load there. Loading is set first and left set (the
// window's first activation clears it); word wrap is on at the end, as start-up leaves the grid.
bool FirstLoad(frmMainParts& Main, rt::DateTime D, int& Line,
               const std::function<bool(int Step)>& AfterStep = {});

} // namespace Startup
