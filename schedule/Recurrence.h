#pragma once
// Recurring ACT! activities expanded into the displayed period. Routines of the main window;
// their error boxes name frmMain.
//
// A series is read from ACT! once (RecurringSeries); the occurrences are then worked out without
// asking ACT! again, jumping straight to the first one on or after the period start, and each is
// filed like a single activity through Treat_Activity with the recurring flag set.
//
// What counts as an occurrence:
// - never before the day the series starts, never after its until day, never on an excluded day;
// - daily: the start day and every Frequency days after it, at the series' time of day;
// - weekly: for each set weekday, its first day on or after the start and every Frequency weeks
//   after that (each weekday counts from its own first day), at the series' time of day;
// - monthly and days of the month: in the start month and every Frequency months after it, every
//   such month that the period touches being examined; monthly on the set weeks of the set
//   weekdays (week 5 the last one), days of the month on the set day numbers that the month has;
//   at the series' time of day to the minute;
// - a series whose frequency is below 1 has none.
#include "platform/runtime/DateTime.h"
#include <array>
#include <optional>
#include <vector>

// Flag sets, indexed from 1 (element 0 is unused and false).
using WeekdayFlags = std::array<bool, 8>;   // 1 = Sunday .. 7 = Saturday
using WeekFlags = std::array<bool, 6>;      // weeks 1..5 of the month, 5 = the last such weekday
using MonthDayFlags = std::array<bool, 32>; // days 1..31

WeekdayFlags WeekdayFlagsOf(int DaysOfWeekBits);    // weekday w: bit w - 1
WeekFlags WeekFlagsOf(int WeeksOfMonthBits);        // week k: bit k - 1
MonthDayFlags MonthDayFlagsOf(int DaysOfMonthBits); // day d: bit d - 1

// One series as ACT! describes it.
struct RecurringSeries {
    int Type = 0;       // act::recurDaily, recurWeekly, recurCustom, recurMonthly
    rt::DateTime Start; // first day and time of day
    int Frequency = 1;  // days, weeks or months by kind
    rt::DateTime Until; // last day (its time of day does not count)
    WeekdayFlags Days{};
    WeekFlags Weeks{};
    MonthDayFlags MonthDays{};
    std::vector<double> ExceptionDays; // excluded days (midnight), ascending
};

// The series on which gActActivity stands, starting at Start (its fldActyStart), with its
// exception dates. Failures reach the caller.
RecurringSeries ReadSeries(rt::DateTime Start);

// The occurrences of a series whose day lies from FirstDay to LastDay, both included, in the
// order in which they are filed. Unknown kinds have none.
std::vector<rt::DateTime> DailyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                           rt::DateTime LastDay);
std::vector<rt::DateTime> WeeklyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay);
std::vector<rt::DateTime> MonthlyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                             rt::DateTime LastDay);
std::vector<rt::DateTime> CustomOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay);
std::vector<rt::DateTime> SeriesOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay);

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

// The Week-th Weekday (1 = Sunday) of that month; week 5 is the last one, which is the fourth
// in a month with only four: then, when the series' Weeks also hold week 4, week 5 gives no date
// (the day is the fourth week's).
std::optional<rt::DateTime> GetDateOfDay(int Weekday, int Week, int Month, int Year, const WeekFlags& Weeks);
