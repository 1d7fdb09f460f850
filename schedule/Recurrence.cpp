#include "schedule/Recurrence.h"
#include "platform/act/ActivityTable.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityFiling.h"
#include "schedule/ScheduleState.h"
#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kForm = "frmMain";

using Expansion = std::vector<rt::DateTime> (*)(const RecurringSeries&, rt::DateTime, rt::DateTime);

// Reads the current series and files its occurrences in the displayed period.
void Expand(const char* procedure, Expansion expansion, rt::DateTime Start, int Duration) {
    int line = 0;
    try {
        line = 10;
        const auto table = gActActivity;
        const QString seriesID = rt::Deref(table).Data(act::fldActyID).toString();
        const RecurringSeries series = ReadSeries(Start);
        line = 20;
        const std::vector<rt::DateTime> occurrences = expansion(series, gFirstDate, gLastDate);
        line = 30;
        for (const rt::DateTime d : occurrences) {
            // Treat_Activity reads the series from gActActivity. An error box of an earlier
            // occurrence lets a quick refresh run, which walks that table off the series or puts
            // another in its place (and re-reads what it reports): the rest is not filed from
            // whatever record the table stands on now.
            if (gActActivity != table || table->Data(act::fldActyID).toString() != seriesID) break;
            Treat_Activity(d, Duration, true);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", procedure}, line);
    }
}

} // namespace

RecurringSeries ReadSeries(rt::DateTime Start) {
    act::ActivityTable& t = rt::Deref(gActActivity);
    RecurringSeries s;
    s.Type = t.recurringType();
    s.Start = Start;
    s.Frequency = t.GetRecurringFrequency();
    s.Until = t.GetRecurringUntilDate();
    s.Days = WeekdayFlagsOf(t.GetDaysOfWeekBits());
    s.Weeks = WeekFlagsOf(t.GetWeeksOfMonthBits());
    s.MonthDays = MonthDayFlagsOf(t.GetDaysOfMonthBits());
    const auto exceptions = t.ExceptionInfo();
    const int count = rt::Deref(exceptions).Count();
    s.ExceptionDays.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int k = 1; k <= count; ++k)
        s.ExceptionDays.push_back(static_cast<double>(DayNumber(exceptions->value(k))));
    std::sort(s.ExceptionDays.begin(), s.ExceptionDays.end());
    return s;
}

void Treat_Recurring() {
    int line = 0;
    try {
        line = 10;
        // Held here: a quick refresh run from an error box's event loop may replace gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activities = rt::Deref(table);
        // ACT!'s scope lets through exactly the series that start by the last day and end on or
        // after the first: the walk skips the others without reading their records. The table is
        // left without a scope, as the quick refresh expects it.
        const rt::DateTime firstDay = gFirstDate.DatePart();
        const rt::DateTime lastDay = gLastDate.DatePart();
        activities.SetDateScope(firstDay, lastDay);
        struct ScopeCleared {
            std::shared_ptr<act::ActivityTable> t;
            ~ScopeCleared() { t->ClearDateScope(); }
        } scopeCleared{table};
        activities.MoveFirst();

        line = 20;
        while (!activities.isEOF()) {
            line = 30;
            // The kind comes with the table's list: only series cost a read of their record.
            const int kind = activities.recurringType();
            if (kind != act::recurNone && ForShownUser(activities)) {
                const auto start = DateOf(activities.Data(act::fldActyStart));
                if (start && SeriesReachesPeriod(*start)) {
                    line = 40;
                    if (const auto duration = UsableDuration(activities))
                        Treat_Series(kind, *start, *duration);
                }
            }
            line = 50;
            activities.MoveNext();
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Treat_Recurring"}, line);
    }
}

bool SeriesReachesPeriod(rt::DateTime Start) {
    return Start.DatePart() <= gLastDate.DatePart() &&
           rt::Deref(gActActivity).GetRecurringUntilDate().DatePart() >= gFirstDate.DatePart();
}

void Treat_Series(int Kind, rt::DateTime Start, int Duration) {
    switch (Kind) {
    case act::recurDaily:
        Treat_Daily(Start, Duration);
        break;
    case act::recurWeekly:
        Treat_Weekly(Start, Duration);
        break;
    case act::recurCustom:
        Treat_Custom(Start, Duration);
        break;
    case act::recurMonthly:
        Treat_Monthly(Start, Duration);
        break;
    default:
        break;
    }
}

void Treat_Daily(rt::DateTime Start, int Duration) {
    Expand("Treat_Daily", DailyOccurrences, Start, Duration);
}

void Treat_Weekly(rt::DateTime Start, int Duration) {
    Expand("Treat_Weekly", WeeklyOccurrences, Start, Duration);
}

void Treat_Monthly(rt::DateTime Start, int Duration) {
    Expand("Treat_Monthly", MonthlyOccurrences, Start, Duration);
}

void Treat_Custom(rt::DateTime Start, int Duration) {
    Expand("Treat_Custom", CustomOccurrences, Start, Duration);
}

WeekdayFlags GetDays() {
    return WeekdayFlagsOf(rt::Deref(gActActivity).GetDaysOfWeekBits());
}

WeekFlags GetWeek() {
    return WeekFlagsOf(rt::Deref(gActActivity).GetWeeksOfMonthBits());
}

MonthDayFlags GetUniqueDays() {
    return MonthDayFlagsOf(rt::Deref(gActActivity).GetDaysOfMonthBits());
}

bool InRange(rt::DateTime D) {
    const rt::DateTime day = D.DatePart();
    return day >= gFirstDate.DatePart() && day <= gLastDate.DatePart();
}

bool InMonth(rt::DateTime D) {
    const rt::DateTime from = rt::DateSerial(rt::Year(gFirstDate), rt::Month(gFirstDate), 1);
    const rt::DateTime before = rt::DateSerial(rt::Year(gLastDate), rt::Month(gLastDate) + 1, 1);
    return D >= from && D < before;
}

bool Exception(rt::DateTime D) {
    const auto exceptions = rt::Deref(gActActivity).ExceptionInfo();
    const int count = rt::Deref(exceptions).Count();
    const long long day = DayNumber(D);
    for (int k = 1; k <= count; ++k)
        if (DayNumber(exceptions->value(k)) == day) return true;
    return false;
}
