#pragma once
// The program's date-time value: a double whose whole part counts days from 30 Dec 1899
// and whose fraction is the time of day. Local wall-clock time only.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <compare>

namespace rt {

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double serial) : v_(serial) {}

    static DateTime FromDate(const QDate& d);
    static DateTime FromTime(const QTime& t); // date part zero
    static DateTime FromQDateTime(const QDateTime& dt);
    static DateTime FromDateAndTime(const QDate& d, const QTime& t);

    constexpr double Value() const { return v_; }
    QDate Date() const;
    QTime Time() const; // to the millisecond
    QDateTime ToQDateTime() const;

    DateTime DatePart() const; // midnight of the day
    DateTime TimePart() const; // time of day on day zero

    constexpr DateTime operator+(double days) const { return DateTime(v_ + days); }
    constexpr DateTime operator-(double days) const { return DateTime(v_ - days); }
    constexpr double operator-(DateTime o) const { return v_ - o.v_; }
    DateTime& operator+=(double days) {
        v_ += days;
        return *this;
    }
    DateTime& operator-=(double days) {
        v_ -= days;
        return *this;
    }
    constexpr auto operator<=>(const DateTime&) const = default;
    constexpr bool operator==(const DateTime&) const = default;

private:
    double v_ = 0.0;
};

DateTime Now();   // to the millisecond
DateTime Today(); // midnight

// Month and day overflow roll over as the classic runtime does (month 13 is January of the next
// year, day 0 the last day of the month before).
DateTime DateSerial(int year, int month, int day);
DateTime TimeSerial(int hour, int minute, int second);

int Year(DateTime d);
int Month(DateTime d);
int Day(DateTime d);
int Hour(DateTime d); // rounded to the nearest second, as the classic runtime reads times
int Minute(DateTime d);
int Second(DateTime d);
// 1..7; firstDayOfWeek 1 = Sunday (then 1 = Sunday, 7 = Saturday)
int Weekday(DateTime d, int firstDayOfWeek = 1);

// Intervals: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s". Adding months to the 31st
// lands on the last day of a shorter month.
DateTime DateAdd(const QString& interval, double number, DateTime d);
long long DateDiff(const QString& interval, DateTime d1, DateTime d2, int firstDayOfWeek = 1);

} // namespace rt
