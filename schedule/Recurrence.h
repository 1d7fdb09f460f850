#pragma once
// Recurring ACT! activities expanded into the displayed period. Routines of the main window;
// their error boxes name frmMain.
//
// A series is read from ACT! once (RecurringSeries); the occurrences are then worked out by the
// date rules (RecurrenceRules.h) without asking ACT! again, jumping straight to the first one on
// or after the period start, and each is filed like a single activity through Treat_Activity with
// the recurring flag set.
#include "platform/runtime/DateTime.h"
#include "schedule/RecurrenceRules.h"

// The series on which gActActivity stands, starting at Start (its fldActyStart), with its
// exception dates. Failures reach the caller.
RecurringSeries ReadSeries(rt::DateTime Start);

// Files every occurrence of the period's recurring activities (the end of the full load): walks
// the whole activity table, keeping the filters the full load set, and expands each series of a
// shown user that can reach the period.
void Treat_Recurring();

// The series on which gActActivity stands, starting at Start, can reach the displayed period: it
// starts by the period's last day and its until day is not before the first.
bool SeriesReachesPeriod(rt::DateTime Start);
// Expands the series on which gActActivity stands by its kind (recurringType) with the routine
// below for it; any other kind files nothing.
void Treat_Series(int Kind, rt::DateTime Start, int Duration);

// Expand the series on which gActActivity stands into the displayed period and file each
// occurrence; the table must stay on the series meanwhile. A failure stops this series only.
void Treat_Daily(rt::DateTime Start, int Duration);
void Treat_Weekly(rt::DateTime Start, int Duration);
void Treat_Monthly(rt::DateTime Start, int Duration);
void Treat_Custom(rt::DateTime Start, int Duration);

// The flag sets of the series on which gActActivity stands.
WeekdayFlags GetDays();
WeekFlags GetWeek();
MonthDayFlags GetUniqueDays();

// The day of D lies from gFirstDate to gLastDate, both included.
bool InRange(rt::DateTime D);
// D lies in one of the calendar months that the displayed period touches.
bool InMonth(rt::DateTime D);
// The day of D is one of the excluded dates of the series on which gActActivity stands.
bool Exception(rt::DateTime D);
