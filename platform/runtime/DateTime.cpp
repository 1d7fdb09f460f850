/*
 * Converts between the serial date-time double and Qt dates and times, and implements the date
 * functions on that serial. Split turns a serial into whole days and milliseconds of the day, and
 * Compose turns them back into a serial. Date, Time, DatePart, TimePart, SecondsOfDay and the "h",
 * "n" and "s" cases of DateAdd all go through Split, so rounding to the millisecond happens in one
 * place. Invalid Qt inputs raise errTypeMismatch; years outside 100..9999, unknown intervals and
 * bad week starts raise errInvalidCall.
 */
#include "DateTime.h"
#include "RuntimeError.h"
#include <algorithm>
#include <cmath>

namespace rt {
namespace {
// Julian day of 30 Dec 1899; constant-initialised, so safe in other translation units' static data.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr qint64 kMsPerDay = 86400000;

// Whole days and milliseconds of the day, with the classic sign convention
// (for negative serials the fraction is still the time of day).
// Serials beyond 2^53 days (no date, and no longer whole numbers of days) and those that are no
// number at all split as the nearest bound, or as zero, instead of overflowing the integers.
void Split(double v, qint64& days, qint64& ms) {
    // Above 2^53 doubles no longer hold every integer; clamping first keeps the cast to qint64 in
    // range.
    constexpr double kMaxDays = 9007199254740992.0; // 2^53
    if (std::isnan(v)) v = 0.0;
    v = std::clamp(v, -kMaxDays, kMaxDays);
    double whole = std::trunc(v);
    // Example: -1.25 splits into days -1 and ms 21600000, so it is 29 Dec 1899 at 06:00.
    double frac = std::fabs(v - whole);
    days = static_cast<qint64>(whole);
    ms = std::llround(frac * kMsPerDay);
    // Rounding can reach a whole day: 0.99999999999 gives 86400000 ms, stored as ms 0 and days 1;
    // for a negative serial the carry goes to -1.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += (v < 0 ? -1 : 1);
    }
}

double Compose(qint64 days, qint64 ms) {
    double f = static_cast<double>(ms) / kMsPerDay;
    // For example, days -1 and ms 21600000 compose to -1.25.
    return days >= 0 ? days + f : days - f;
}

qint64 SecondsOfDay(DateTime d) {
    qint64 days, ms;
    Split(d.Value(), days, ms);
    // Rounds to the nearest second; a time from 23:59:59.5 on would round to 86400 and is held at
    // 23:59:59.
    qint64 s = (ms + 500) / 1000;
    return s >= 86400 ? 86399 : s;
}
} // namespace

DateTime DateTime::FromDate(const QDate& d) {
    if (!d.isValid()) Raise(errTypeMismatch);
    // daysTo gives the signed count from the epoch: 1 Jan 1900 is 2, 29 Dec 1899 is -1.
    return DateTime(static_cast<double>(kEpoch.daysTo(d)));
}

DateTime DateTime::FromTime(const QTime& t) {
    if (!t.isValid()) Raise(errTypeMismatch);
    return DateTime(static_cast<double>(t.msecsSinceStartOfDay()) / kMsPerDay);
}

DateTime DateTime::FromDateAndTime(const QDate& d, const QTime& t) {
    if (!d.isValid() || !t.isValid()) Raise(errTypeMismatch);
    return DateTime(Compose(kEpoch.daysTo(d), t.msecsSinceStartOfDay()));
}

DateTime DateTime::FromQDateTime(const QDateTime& dt) {
    return FromDateAndTime(dt.date(), dt.time());
}

QDate DateTime::Date() const {
    qint64 days, ms;
    Split(v_, days, ms);
    return kEpoch.addDays(days);
}

QTime DateTime::Time() const {
    qint64 days, ms;
    Split(v_, days, ms);
    // After Split, ms is below kMsPerDay, so the int cast stays in range.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime DateTime::ToQDateTime() const {
    return QDateTime(Date(), Time());
}

DateTime DateTime::DatePart() const {
    qint64 days, ms;
    Split(v_, days, ms);
    // This keeps the truncated day count: -1.25 gives -1, where floor would give -2.
    return DateTime(static_cast<double>(days));
}

DateTime DateTime::TimePart() const {
    qint64 days, ms;
    Split(v_, days, ms);
    return DateTime(static_cast<double>(ms) / kMsPerDay);
}

DateTime Now() {
    return DateTime::FromQDateTime(QDateTime::currentDateTime());
}
DateTime Today() {
    return DateTime::FromDate(QDate::currentDate());
}

DateTime DateSerial(int year, int month, int day) {
    // Normalise the month first, then let the day run over from the first of that month.
    long long m0 = static_cast<long long>(year) * 12 + (month - 1);
    // Dividing by 12.0 and flooring makes month underflow borrow a year: year 2000 and month 0
    // give m0 23999, y 1999 and m 12.
    int y = static_cast<int>(std::floor(m0 / 12.0));
    int m = static_cast<int>(m0 - static_cast<long long>(y) * 12) + 1;
    if (y < 100 || y > 9999) Raise(errInvalidCall);
    QDate first(y, m, 1);
    // Day 0 steps back to the last day of the month before; day 32 of January lands on 1 February.
    return DateTime::FromDate(first.addDays(day - 1));
}

DateTime TimeSerial(int hour, int minute, int second) {
    long long s = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
    // Not wrapped to one day: 25:00:00 gives about 1.0417, one day and an hour.
    return DateTime(static_cast<double>(s) / 86400.0);
}

int Year(DateTime d) {
    return d.Date().year();
}
int Month(DateTime d) {
    return d.Date().month();
}
int Day(DateTime d) {
    return d.Date().day();
}
int Hour(DateTime d) {
    return static_cast<int>(SecondsOfDay(d) / 3600);
}
int Minute(DateTime d) {
    return static_cast<int>(SecondsOfDay(d) / 60 % 60);
}
int Second(DateTime d) {
    return static_cast<int>(SecondsOfDay(d) % 60);
}

int Weekday(DateTime d, int firstDayOfWeek) {
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) Raise(errInvalidCall);
    int sundayBased = d.Date().dayOfWeek() % 7 + 1; // Qt: 1 Monday .. 7 Sunday
    // Example: a Wednesday (4 counted from Sunday) with firstDayOfWeek 2 gives (4 - 2 + 7) % 7 + 1
    // = 3.
    return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}

DateTime DateAdd(const QString& interval, double number, DateTime d) {
    const QString iv = interval.toLower();
    // The count truncates toward zero: 1.9 adds one unit and -1.5 subtracts one.
    const long long n = static_cast<long long>(std::trunc(number));
    auto addMonths = [&](long long months) {
        QDate date = d.Date().addMonths(static_cast<int>(months)); // clamps to the month's end
        if (!date.isValid()) Raise(errInvalidCall);
        return DateTime(Compose(kEpoch.daysTo(date), d.Time().msecsSinceStartOfDay()));
    };
    if (iv == "yyyy") return addMonths(n * 12);
    if (iv == "q") return addMonths(n * 3);
    if (iv == "m") return addMonths(n);
    if (iv == "d" || iv == "y" || iv == "w") return d + static_cast<double>(n);
    if (iv == "ww") return d + static_cast<double>(n * 7);
    if (iv == "h" || iv == "n" || iv == "s") {
        const double unit = iv == "h" ? 1.0 / 24 : iv == "n" ? 1.0 / 1440 : 1.0 / 86400;
        const double v = d.Value() + static_cast<double>(n) * unit;
        qint64 days, ms;
        Split(v, days, ms); // snaps to the millisecond
        return DateTime(Compose(days, ms));
    }
    Raise(errInvalidCall);
}

long long DateDiff(const QString& interval, DateTime d1, DateTime d2, int firstDayOfWeek) {
    const QString iv = interval.toLower();
    const QDate a = d1.Date(), b = d2.Date();
    if (iv == "yyyy") return b.year() - a.year();
    // Example: December 2020 to January 2021 is (8084 + 0) - (8080 + 3) = 1 quarter.
    if (iv == "q") return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    if (iv == "m") return (b.year() * 12LL + b.month()) - (a.year() * 12LL + a.month());
    if (iv == "d" || iv == "y") return a.daysTo(b);
    // Integer division truncates toward zero: 13 days is 1 week and -13 days is -1.
    if (iv == "w") return a.daysTo(b) / 7;
    if (iv == "ww") {
        // Count of first-days-of-week crossed.
        auto weekStart = [&](const QDate& x) {
            int wd = Weekday(DateTime::FromDate(x), firstDayOfWeek);
            return x.addDays(-(wd - 1));
        };
        // Saturday to the next Sunday with firstDayOfWeek 1 counts 1, though only a day apart.
        return weekStart(a).daysTo(weekStart(b)) / 7;
    }
    const double secs1 = std::round(d1.Value() * 86400.0), secs2 = std::round(d2.Value() * 86400.0);
    const long long ds = static_cast<long long>(secs2 - secs1);
    if (iv == "s") return ds;
    if (iv == "n") return static_cast<long long>(std::floor(secs2 / 60.0) - std::floor(secs1 / 60.0));
    // Minutes and hours count boundaries crossed: 10:59:59 to 11:00:00 is 1 hour.
    if (iv == "h") return static_cast<long long>(std::floor(secs2 / 3600.0) - std::floor(secs1 / 3600.0));
    Raise(errInvalidCall);
}

} // namespace rt
