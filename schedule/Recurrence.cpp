#include "schedule/Recurrence.h"
#include "platform/act/ActivityTable.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/ScheduleState.h"
#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kForm = "frmMain";

using Expansion = std::vector<rt::DateTime> (*)(const RecurringSeries&, rt::DateTime, rt::DateTime);

long long DayNumber(rt::DateTime d) {
    return static_cast<long long>(d.DatePart().Value());
}

int MonthIndex(rt::DateTime d) {
    return rt::Year(d) * 12 + rt::Month(d) - 1;
}

// Steps of `step` from `from` needed to reach `to` or pass it (none when `to` is not after `from`).
long long StepsToReach(long long from, long long to, long long step) {
    return to <= from ? 0 : (to - from + step - 1) / step;
}

// The days a series can have occurrences on within the period: from its start day (or the
// period's first day) to its until day (or the period's last day).
struct DayWindow {
    long long first = 0, last = -1;
    bool Holds(long long day) const { return day >= first && day <= last; }
};

DayWindow WindowOf(const RecurringSeries& S, rt::DateTime FirstDay, rt::DateTime LastDay) {
    return {std::max(DayNumber(FirstDay), DayNumber(S.Start)),
            std::min(DayNumber(LastDay), DayNumber(S.Until))};
}

bool Excluded(const RecurringSeries& S, long long day) {
    return std::binary_search(S.ExceptionDays.begin(), S.ExceptionDays.end(), static_cast<double>(day));
}

// The daily and weekly kinds: every step-th day from `first` on that lies in the window and is
// not excluded, at the series' time of day.
void AddEvery(std::vector<rt::DateTime>& out, const RecurringSeries& S, const DayWindow& window,
              long long first, long long step) {
    const long long startDay = DayNumber(S.Start);
    for (long long day = first + StepsToReach(first, window.first, step) * step; day <= window.last;
         day += step) {
        if (!Excluded(S, day)) out.push_back(S.Start + static_cast<double>(day - startDay));
    }
}

// The monthly kinds: in every month of the period that is the start month plus a whole number of
// steps, `datesOf(year, month, file)` hands its dates to `file`, which keeps those in the window
// that are not excluded, at the series' time of day to the minute.
template <class F>
std::vector<rt::DateTime> MonthlyKindOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                                 rt::DateTime LastDay, F&& datesOf) {
    std::vector<rt::DateTime> out;
    if (S.Frequency < 1) return out;
    const DayWindow window = WindowOf(S, FirstDay, LastDay);
    const rt::DateTime time = rt::TimeSerial(rt::Hour(S.Start), rt::Minute(S.Start), 0);
    const auto file = [&](rt::DateTime date) {
        const long long day = DayNumber(date);
        if (window.Holds(day) && !Excluded(S, day)) out.push_back(date + time.Value());
    };
    const int startMonth = MonthIndex(S.Start);
    for (int m = std::max(MonthIndex(FirstDay), startMonth); m <= MonthIndex(LastDay); ++m) {
        if ((m - startMonth) % S.Frequency == 0) datesOf(m / 12, m % 12 + 1, file);
    }
    return out;
}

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

WeekdayFlags WeekdayFlagsOf(int DaysOfWeekBits) {
    WeekdayFlags f{};
    for (int w = 1; w <= 7; ++w)
        f[w] = (DaysOfWeekBits >> (w - 1)) & 1;
    return f;
}

WeekFlags WeekFlagsOf(int WeeksOfMonthBits) {
    WeekFlags f{};
    for (int k = 1; k <= 5; ++k)
        f[k] = (WeeksOfMonthBits >> (k - 1)) & 1;
    return f;
}

MonthDayFlags MonthDayFlagsOf(int DaysOfMonthBits) {
    MonthDayFlags f{};
    for (int d = 1; d <= 31; ++d)
        f[d] = (static_cast<unsigned>(DaysOfMonthBits) >> (d - 1)) & 1u;
    return f;
}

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

std::vector<rt::DateTime> DailyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                           rt::DateTime LastDay) {
    std::vector<rt::DateTime> out;
    if (S.Frequency < 1) return out;
    AddEvery(out, S, WindowOf(S, FirstDay, LastDay), DayNumber(S.Start), S.Frequency);
    return out;
}

std::vector<rt::DateTime> WeeklyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay) {
    std::vector<rt::DateTime> out;
    if (S.Frequency < 1) return out;
    const DayWindow window = WindowOf(S, FirstDay, LastDay);
    const long long startDay = DayNumber(S.Start);
    const int startWeekday = rt::Weekday(S.Start, 1);
    for (int w = 1; w <= 7; ++w) {
        // Each weekday runs from its own first day on or after the start.
        if (S.Days[w]) AddEvery(out, S, window, startDay + (w - startWeekday + 7) % 7, 7LL * S.Frequency);
    }
    return out;
}

std::vector<rt::DateTime> MonthlyOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                             rt::DateTime LastDay) {
    return MonthlyKindOccurrences(S, FirstDay, LastDay, [&](int year, int month, const auto& file) {
        for (int w = 1; w <= 7; ++w) {
            if (!S.Days[w]) continue;
            for (int k = 1; k <= 5; ++k) {
                if (!S.Weeks[k]) continue;
                if (const auto date = GetDateOfDay(w, k, month, year, S.Weeks)) file(*date);
            }
        }
    });
}

std::vector<rt::DateTime> CustomOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay) {
    return MonthlyKindOccurrences(S, FirstDay, LastDay, [&](int year, int month, const auto& file) {
        // A day number the month does not have (31 in April) is no occurrence that month.
        const int length = QDate(year, month, 1).daysInMonth();
        for (int n = 1; n <= std::min(31, length); ++n) {
            if (S.MonthDays[n]) file(rt::DateSerial(year, month, n));
        }
    });
}

std::vector<rt::DateTime> SeriesOccurrences(const RecurringSeries& S, rt::DateTime FirstDay,
                                            rt::DateTime LastDay) {
    switch (S.Type) {
    case act::recurDaily:
        return DailyOccurrences(S, FirstDay, LastDay);
    case act::recurWeekly:
        return WeeklyOccurrences(S, FirstDay, LastDay);
    case act::recurCustom:
        return CustomOccurrences(S, FirstDay, LastDay);
    case act::recurMonthly:
        return MonthlyOccurrences(S, FirstDay, LastDay);
    default:
        return {};
    }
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
                    Treat_Series(kind, *start, rt::CInt(activities.Data(act::fldActyDuration).toDouble()));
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

std::optional<rt::DateTime> GetDateOfDay(int Weekday, int Week, int Month, int Year, const WeekFlags& Weeks) {
    if (Weekday < 1 || Weekday > 7 || Week < 1 || Week > 5) return std::nullopt;
    const rt::DateTime first = rt::DateSerial(Year, Month, 1);
    const int f = rt::Weekday(first, 1);
    rt::DateTime date = first + static_cast<double>((Weekday - f + 7) % 7 + (Week - 1) * 7);
    if (Week == 5 && rt::Month(date) != rt::Month(first)) {
        // Only four of that weekday: the last one is the fourth, filed once.
        if (Weeks[4]) return std::nullopt;
        date -= 7;
    }
    return date;
}
