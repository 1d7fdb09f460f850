#pragma once
// The shape of the schedule grid: the user list, the displayed period, the rebuild of the grid
// with its slot and cell records, sizes, row and column titles, hidden days off, and the
// conversions between dates, times, grid columns and grid rows. Routines of the main window;
// their error boxes name frmMain.
#include "platform/runtime/DateTime.h"
#include "schedule/DayBands.h"
#include "schedule/SlotTimes.h"
#include "schedule/frmMainParts.h"
#include <QString>

// Fills cboUsers, gUserFilter and gUserCount: the users of section "Filter" key "Users", or all
// ACT! users when AllUsers is set or none of the filtered users is known.
void Initialize_Users(frmMainParts& Main, bool AllUsers);
// Sets gFirstDayOfWeek, gFirstDate and gLastDate for the period that shows D, and the year label.
void Initialize_Dates(frmMainParts& Main, rt::DateTime D);
// Steps of the rebuild (Setup_Calendar, CalendarSetup.h).
void Initialize_Calendar(frmMainParts& Main);
void Restore_CellDims(frmMainParts& Main);
void Write_RowTitles(frmMainParts& Main);
void Write_ColTitles(frmMainParts& Main);
// Day-off columns get width 0; a day that is no longer off gets gStdColWidth back only when its
// width was 0.
void Hide_DaysOff(frmMainParts& Main);

// Grid column of day D (the time of day does not matter). No range check: a day outside the
// period gives a column outside the grid, which gSlots and gCells refuse with error 9.
int GetDayCol(rt::DateTime D);
// The first day of D's week (the week starting on gFirstDayOfWeek), without time of day.
rt::DateTime WeekStart(rt::DateTime D);
// The day of the shown period First to Last that a week of another first day is built around:
// Today when it is shown, else the middle day. The middle day of a week lies in the one week of
// any other start that shares the most days with it, so changing the start back and forth
// never moves the view; a single day is kept as it is.
rt::DateTime PeriodDayToKeep(rt::DateTime First, rt::DateTime Last, rt::DateTime Today);
// The first day from D on (backward: back from D) that is not a day off; D +/- 6 when all are.
rt::DateTime GetNextNotHiddenDay(rt::DateTime D, bool Backward);
// The title cell (row 0) of day column Col, of day D: bold when D is today (as "yyyymmdd" texts),
// else normal; no background, black, centred both ways.
void Write_DayTitle(grid::FlexGrid& Grid, int Col, rt::DateTime D, const QString& Title);
// The title of a day column: weekday, month and day, "Wednesday Dec. 16".
QString DayTitle(rt::DateTime D);
QString GetDate(int Col);         // the column's day in the short date form
QString GetTime(int Row);         // the row's slot start as laid out (SlotStartText), or 8:00 + n hours
QString GetMonth(int n);          // "Jan." .. "Dec." ("May" without a point); "" for 0
QString Form_Dat(rt::DateTime D); // "yyyymmdd", so that days compare as texts
// Number of slots from StartSlot on whose start lies before the time of day of EndTime (hours
// and minutes). No handler of its own: errors reach the caller.
int GetSpan(int StartSlot, rt::DateTime EndTime);
