#include "schedule/RecurrenceRules.h"
#include "platform/act/FieldNumbers.h"
#include <QDate>
#include <algorithm>

long long DayNumber(rt::DateTime d) {
    return static_cast<long long>(d.DatePart().Value());
}

namespace {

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
