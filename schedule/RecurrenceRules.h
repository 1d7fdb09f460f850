#pragma once
// The date rules of recurring ACT! activities: which days a series falls on in a period. Pure
// functions of the series as ACT! describes it; the filing of the occurrences is Recurrence.h's.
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

// The Week-th Weekday (1 = Sunday) of that month; week 5 is the last one, which is the fourth
// in a month with only four: then, when the series' Weeks also hold week 4, week 5 gives no date
// (the day is the fourth week's).
std::optional<rt::DateTime> GetDateOfDay(int Weekday, int Week, int Month, int Year, const WeekFlags& Weeks);

// The day of d as a whole number of days (the date part of its value).
long long DayNumber(rt::DateTime d);
