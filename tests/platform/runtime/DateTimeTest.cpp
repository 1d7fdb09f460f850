/*
 * Checks the rt date functions against the serial convention where a date is a day count from an
 * epoch and the time of day is the fraction of a day. Cases cover conversion to and from Qt types,
 * rounding when reading hours and minutes, rollover of out-of-range parts in DateSerial, weekday
 * numbering from a chosen first day, month-end handling in DateAdd and boundary counting in
 * DateDiff.
 */
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using namespace rt;

// Day 0 is the epoch and the first day of 1900 is 2; 13:30 adds 13.5/24 = 0.5625 of a day, and
// DatePart and TimePart split the serial into its whole and fractional parts.
TEST(DateTime, SerialMatchesTheClassicEpoch) {
    EXPECT_EQ(DateTime::FromDate(QDate(1899, 12, 30)).Value(), 0.0);
    EXPECT_EQ(DateTime::FromDate(QDate(1900, 1, 1)).Value(), 2.0);
    EXPECT_EQ(DateTime::FromDate(QDate(2026, 12, 14)).Value(), 46370.0);
    const DateTime noonish = DateTime::FromDateAndTime(QDate(2026, 12, 14), QTime(13, 30));
    EXPECT_DOUBLE_EQ(noonish.Value(), 46370.0 + 13.5 / 24);
    EXPECT_EQ(noonish.Date(), QDate(2026, 12, 14));
    EXPECT_EQ(noonish.Time(), QTime(13, 30));
    EXPECT_EQ(noonish.DatePart().Value(), 46370.0);
    EXPECT_EQ(noonish.TimePart().Time(), QTime(13, 30));
    // Milliseconds survive the round trip (the created stamp relies on it).
    const QDateTime ms(QDate(2026, 1, 2), QTime(3, 4, 5, 678));
    EXPECT_EQ(DateTime::FromQDateTime(ms).ToQDateTime(), ms);
}

// The value lies 0.0004 s before 9:00, so Hour and Minute must round to the nearest second first,
// giving 9 and 0 rather than 8 and 59; an exact TimeSerial(8, 59, 0) still reads 8:59.
TEST(DateTime, PartsRoundToTheNearestSecond) {
    // 8:59:59.9996 reads as 9:00:00, as the classic runtime shows it.
    DateTime t(9.0 / 24 - 0.0004 / 86400);
    EXPECT_EQ(Hour(t), 9);
    EXPECT_EQ(Minute(t), 0);
    DateTime s = TimeSerial(8, 59, 0);
    EXPECT_EQ(Hour(s), 8);
    EXPECT_EQ(Minute(s), 59);
}

// Out-of-range parts carry into the next unit: month 13 is January of the next year, months 0 and
// -1 step back, day 0 is the previous month's last day (29 in a leap year), and day 32 of January
// is the first of February.
TEST(DateTime, DateSerialRollsOver) {
    struct Case {
        int y, m, d;
        QDate want;
    } cases[] = {
        {2026, 13, 1, QDate(2027, 1, 1)}, {2026, 0, 1, QDate(2025, 12, 1)},
        {2026, 3, 0, QDate(2026, 2, 28)}, {2024, 3, 0, QDate(2024, 2, 29)},
        {2026, 1, 32, QDate(2026, 2, 1)}, {2026, -1, 15, QDate(2025, 11, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateSerial(c.y, c.m, c.d).Date(), c.want) << c.y << "-" << c.m << "-" << c.d;
}

// Weekday counts from its first-day argument, 1 being Sunday: a Monday is 2 by default and 1 when
// Monday (2) starts the week, six days later gives 7, and 0 throws RuntimeError.
TEST(DateTime, WeekdayHonoursFirstDayOfWeek) {
    const DateTime monday = DateTime::FromDate(QDate(2026, 12, 14));
    EXPECT_EQ(Weekday(monday), 2);    // Sunday-based
    EXPECT_EQ(Weekday(monday, 2), 1); // Monday first
    EXPECT_EQ(Weekday(monday + 6, 2), 7);
    EXPECT_EQ(Weekday(monday - 1, 1), 1);
    EXPECT_THROW(Weekday(monday, 0), RuntimeError);
}

// Adding months or years keeps the day unless the target month is shorter, then takes its last
// day: 31 January plus one month is the 28th, or 29th in a leap year; "ww" adds 7 days per unit
// and "n" and "h" carry across midnight.
TEST(DateTime, DateAddMonthsLandOnTheMonthsLastDay) {
    struct Case {
        QDate from;
        const char* iv;
        int n;
        QDate want;
    } cases[] = {
        {QDate(2026, 1, 31), "m", 1, QDate(2026, 2, 28)},
        {QDate(2024, 1, 31), "m", 1, QDate(2024, 2, 29)},
        {QDate(2026, 12, 31), "m", 1, QDate(2027, 1, 31)},
        {QDate(2024, 2, 29), "yyyy", 1, QDate(2025, 2, 28)},
        {QDate(2026, 3, 31), "m", -1, QDate(2026, 2, 28)},
        {QDate(2026, 12, 14), "ww", 2, QDate(2026, 12, 28)},
        {QDate(2026, 12, 14), "d", -14, QDate(2026, 11, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateAdd(c.iv, c.n, DateTime::FromDate(c.from)).Date(), c.want)
            << c.from.toString().toStdString();
    const DateTime t = DateTime::FromDateAndTime(QDate(2026, 12, 14), QTime(23, 30));
    EXPECT_EQ(DateAdd("n", 45, t).ToQDateTime(), QDateTime(QDate(2026, 12, 15), QTime(0, 15)));
    EXPECT_EQ(DateAdd("h", -24, t).ToQDateTime(), QDateTime(QDate(2026, 12, 13), QTime(23, 30)));
}

// DateDiff counts boundaries crossed, not whole units elapsed: two minutes across midnight at year
// end give 1 for "yyyy", "m" and "d", 2 for "n" and 120 for "s"; swapping the arguments negates,
// and Saturday to Sunday counts one "ww".
TEST(DateTime, DateDiff) {
    const DateTime a = DateTime::FromDateAndTime(QDate(2026, 12, 31), QTime(23, 59));
    const DateTime b = DateTime::FromDateAndTime(QDate(2027, 1, 1), QTime(0, 1));
    EXPECT_EQ(DateDiff("yyyy", a, b), 1);
    EXPECT_EQ(DateDiff("m", a, b), 1);
    EXPECT_EQ(DateDiff("d", a, b), 1);
    EXPECT_EQ(DateDiff("n", a, b), 2);
    EXPECT_EQ(DateDiff("s", a, b), 120);
    EXPECT_EQ(DateDiff("d", b, a), -1);
    EXPECT_EQ(
        DateDiff("ww", DateTime::FromDate(QDate(2026, 12, 12)), DateTime::FromDate(QDate(2026, 12, 13))), 1);
}
