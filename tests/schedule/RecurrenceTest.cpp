// Recurring series expanded into the displayed period: the expansions against an oracle that
// walks the calendar day by day, the nth-weekday rule, and the expansion at the end of a full
// load against a real ACT! database.
#include "schedule/Recurrence.h"
#include "platform/act/FieldNumbers.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/TextForms.h"
#include "tests/schedule/LoadFixture.h"
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <random>

using namespace kvtest;
using rt::DateSerial;
using rt::TimeSerial;

namespace {

// A series in the oracle's own terms.
struct SeriesCase {
    // The type is one of the act recurrence constants. dow holds weekday bits with Sunday as bit 0
    // (kSun to kSat), and dom holds bit d-1 for day d of the month. wom holds bit k-1 for week k,
    // where the bit for week 5 also stands for the last such weekday.
    int type = act::recurDaily;
    int freq = 1;
    int dow = 0, dom = 0, wom = 0;
    QDateTime start = {};
    QDate until = {}; // invalid: open-ended
    // Exceptions are compared by date only; both the oracle and SeriesOf ignore their time of day.
    QList<QDateTime> exceptions = {};
};

int SundayBased(const QDate& d) {
    // Turns Qt's numbering into Sunday 1 to Saturday 7: Sunday 7 % 7 + 1 = 1, Monday 1 % 7 + 1 =
    // 2, Saturday 6 % 7 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
} // Qt: Monday 1 .. Sunday 7

// Every occurrence from `first` to `last`, found by walking each day from the series' start and
// asking whether the series falls on it, counting weekdays and months as a calendar reader would.
QStringList Oracle(const SeriesCase& s, const QDate& first, const QDate& last) {
    QStringList out;
    // A frequency of 0 or below has no occurrence, whatever the type.
    if (s.freq < 1) return out;
    const QDate startDay = s.start.date();
    // Per-weekday counts for the weekly type, indexed 1 to 7. Each weekday runs its own count from
    // its first matching day on or after the start, so with every 2 weeks, Mondays and Thursdays
    // alternate independently.
    int seen[8] = {};
    // The walk begins at the start day, not at the period, because the weekly counts and the day
    // and month differences are counted from the start. Days before the period are only walked,
    // never output.
    for (QDate d = startDay; d <= last; d = d.addDays(1)) {
        const int wd = SundayBased(d);
        // Calendar months between the start's month and this day's, ignoring the days. Start
        // 2024-01-15 and day 2024-03-15 give 2, an occurrence for every 2 months, while February
        // gives 1 and is skipped.
        const int months = (d.year() - startDay.year()) * 12 + d.month() - startDay.month();
        bool occurs = false;
        QTime time = s.start.time();
        switch (s.type) {
        case act::recurDaily:
            // Every freq-th day from the start day. Every 3 days from 2016-02-29 lands on
            // 2024-01-15 and 2024-01-18 in the week of 14 January.
            occurs = startDay.daysTo(d) % s.freq == 0;
            break;
        case act::recurWeekly:
            // From Wednesday 2024-01-03, every 2 weeks on Monday and Thursday: Thursdays 4, 11 and
            // 18 count 0, 1, 2, and Mondays 8 and 15 count 0, 1. Only the 4th, 8th and 18th occur.
            if (s.dow & (1 << (wd - 1))) occurs = seen[wd]++ % s.freq == 0;
            break;
        case act::recurCustom:
            occurs = months % s.freq == 0 && (s.dom & (1 << (d.day() - 1)));
            // Monthly and days-of-month occurrences keep only the hour and minute of the start
            // time; daily and weekly keep its seconds.
            time = QTime(time.hour(), time.minute());
            break;
        case act::recurMonthly: {
            // Day 29 gives nth 4, the bit of week 5. Day 23 of February 2024 gives nth 3 and,
            // since a week later falls in March, is also the last Friday: week 4 and week 5 both
            // name it, but the day is output once.
            const int nth = (d.day() - 1) / 7; // 0 = the first such weekday of the month
            const bool lastOne = d.addDays(7).month() != d.month();
            occurs = months % s.freq == 0 && (s.dow & (1 << (wd - 1))) &&
                     ((s.wom & (1 << nth)) || (lastOne && (s.wom & 0b10000)));
            time = QTime(time.hour(), time.minute());
            break;
        }
        default:
            break;
        }
        bool excluded = false;
        // An exception on the same date excludes the day whatever its time. For example,
        // 2024-01-17 15:30 removes the 10:00 occurrence that day.
        for (const QDateTime& e : s.exceptions)
            excluded = excluded || e.date() == d;
        // The until date is inclusive and compared by day, so a series ending on the first
        // displayed day still shows there. Output comes in date order because the walk goes
        // forward.
        if (occurs && d >= first && (!s.until.isValid() || d <= s.until) && !excluded)
            out << QDateTime(d, time).toString("yyyy-MM-dd HH:mm:ss");
    }
    return out;
}

// Builds the production series from the oracle's terms. An invalid until becomes the open-ended
// marker, the bit masks become flag sets, and the exceptions become day values without their time,
// sorted ascending.
RecurringSeries SeriesOf(const SeriesCase& s) {
    RecurringSeries r;
    r.Type = s.type;
    r.Frequency = s.freq;
    r.Start = rt::DateTime::FromQDateTime(s.start);
    r.Until = s.until.isValid() ? rt::DateTime::FromDate(s.until) : act::kOpenEndedUntil;
    r.Days = WeekdayFlagsOf(s.dow);
    r.Weeks = WeekFlagsOf(s.wom);
    r.MonthDays = MonthDayFlagsOf(s.dom);
    for (const QDateTime& e : s.exceptions)
        r.ExceptionDays.push_back(rt::DateTime::FromDate(e.date()).Value());
    std::sort(r.ExceptionDays.begin(), r.ExceptionDays.end());
    return r;
}

// The expansion's occurrences in date order (duplicates kept, so that a day filed twice shows).
QStringList Expanded(const SeriesCase& s, const QDate& first, const QDate& last) {
    // Both sides are formatted alike and sorted, so only the occurrences and their times are
    // compared, not the order in which the expansion yields them.
    QStringList out;
    for (const rt::DateTime d :
         SeriesOccurrences(SeriesOf(s), rt::DateTime::FromDate(first), rt::DateTime::FromDate(last)))
        out << d.ToQDateTime().toString("yyyy-MM-dd HH:mm:ss");
    std::sort(out.begin(), out.end());
    return out;
}

// Defaults to 10:00:00, the time most hand cases expect.
QDateTime At(int y, int m, int d, int h = 10, int mi = 0, int s = 0) {
    return {QDate(y, m, d), QTime(h, mi, s)};
}

// The seven days of the week that holds `day`, the week beginning on `firstDayOfWeek` (1 Sunday).
std::pair<QDate, QDate> WeekOf(const QDate& day, int firstDayOfWeek) {
    // Counts the days back to the week's first day. Wednesday 2024-01-17 is 4 in Sunday numbering,
    // so a week from Sunday goes back 3 to the 14th and ends on the 20th. A week from Monday goes
    // back (4 - 2 + 7) % 7 = 2 to the 15th.
    const int back = (SundayBased(day) - firstDayOfWeek + 7) % 7;
    return {day.addDays(-back), day.addDays(6 - back)};
}

// Weekday bits in the order of SundayBased, so day wd has bit 1 << (wd - 1).
constexpr int kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32, kSat = 64;
// Week(5) is 0b10000, the bit the oracle reads as the fifth or last such weekday.
constexpr int Week(int k) {
    return 1 << (k - 1);
}
constexpr int Dom(int d) {
    return 1 << (d - 1);
}

struct Case {
    const char* what;
    SeriesCase series;
    QDate first, last;    // the displayed period
    QStringList expected; // written out by hand; the oracle must agree
};

// Each hand-written list is checked against the oracle and against the expansion separately, so a
// wrong oracle cannot hide behind an expansion that agrees with it.
TEST(RecurrenceExpansion, CasesWorkedOutByHandAgreeWithTheOracleAndTheExpansion) {
    const auto sunWeek = [](int y, int m, int d) { return WeekOf(QDate(y, m, d), 1); };
    const auto monWeek = [](int y, int m, int d) { return WeekOf(QDate(y, m, d), 2); };
    // Sunday 2024-01-14 to Saturday 2024-01-20, the period most cases use.
    const std::pair<QDate, QDate> jan14 = sunWeek(2024, 1, 14);
    // In the first case, the start on Monday the 15th, every 2 days, gives the 15th, 17th and
    // 19th. The exception on the 17th at 15:30 removes the 17th even though its time differs,
    // leaving two occurrences.
    const Case cases[] = {
        {"daily every 2 days from Monday 10:00, a week from Sunday, Wednesday excluded",
         {.type = act::recurDaily,
          .freq = 2,
          .start = At(2024, 1, 15),
          .exceptions = {At(2024, 1, 17, 15, 30)}},
         jan14.first,
         jan14.second,
         {"2024-01-15 10:00:00", "2024-01-19 10:00:00"}},
        {"daily every 3 days started years ago",
         {.type = act::recurDaily, .freq = 3, .start = At(2016, 2, 29, 7, 30)},
         jan14.first,
         jan14.second,
         {"2024-01-15 07:30:00", "2024-01-18 07:30:00"}},
        {"until date on the first displayed day",
         {.type = act::recurDaily, .start = At(2024, 1, 1, 9, 0), .until = QDate(2024, 1, 14)},
         jan14.first,
         jan14.second,
         {"2024-01-14 09:00:00"}},
        {"starts late on the last displayed day",
         {.type = act::recurDaily, .start = At(2024, 1, 20, 23, 30)},
         jan14.first,
         jan14.second,
         {"2024-01-20 23:30:00"}},
        {"weekly Monday and Thursday from a Wednesday, until the Friday",
         {.type = act::recurWeekly,
          .dow = kMon | kThu,
          .start = At(2024, 1, 17),
          .until = QDate(2024, 1, 19)},
         jan14.first,
         jan14.second,
         {"2024-01-18 10:00:00"}},
        {"weekly every 2 weeks, each weekday counted from its own first day",
         {.type = act::recurWeekly, .freq = 2, .dow = kMon | kThu, .start = At(2024, 1, 3)},
         jan14.first,
         jan14.second,
         {"2024-01-18 10:00:00"}},
        {"weekly every 2 weeks from a Tuesday: Monday's run begins a week after Wednesday's",
         {.type = act::recurWeekly, .freq = 2, .dow = kMon | kWed, .start = At(2024, 1, 9)},
         jan14.first,
         jan14.second,
         {"2024-01-15 10:00:00"}},
        {"weekly Sunday, week from Monday takes the Sunday at its end",
         {.type = act::recurWeekly, .dow = kSun, .start = At(2024, 1, 7)},
         monWeek(2024, 1, 15).first,
         monWeek(2024, 1, 15).second,
         {"2024-01-21 10:00:00"}},
        {"monthly last Friday, five Fridays",
         {.type = act::recurMonthly, .dow = kFri, .wom = Week(5), .start = At(2023, 1, 1)},
         QDate(2024, 3, 24),
         QDate(2024, 3, 30),
         {"2024-03-29 10:00:00"}},
        {"monthly last Friday, four Fridays (February of a leap year)",
         {.type = act::recurMonthly, .dow = kFri, .wom = Week(5), .start = At(2023, 1, 1)},
         QDate(2024, 2, 18),
         QDate(2024, 2, 24),
         {"2024-02-23 10:00:00"}},
        {"monthly last Friday in December",
         {.type = act::recurMonthly, .dow = kFri, .wom = Week(5), .start = At(2023, 1, 1)},
         QDate(2023, 12, 24),
         QDate(2023, 12, 30),
         {"2023-12-29 10:00:00"}},
        {"monthly weeks 4 and 5 in a month with four Fridays: the fourth once",
         {.type = act::recurMonthly, .dow = kFri, .wom = Week(4) | Week(5), .start = At(2023, 1, 1)},
         QDate(2024, 2, 18),
         QDate(2024, 2, 24),
         {"2024-02-23 10:00:00"}},
        {"monthly weeks 4 and 5 in a month with five Fridays: both",
         {.type = act::recurMonthly, .dow = kFri, .wom = Week(4) | Week(5), .start = At(2023, 1, 1)},
         QDate(2024, 3, 17),
         QDate(2024, 3, 30),
         {"2024-03-22 10:00:00", "2024-03-29 10:00:00"}},
        {"monthly, a week across a month end keeps both months",
         {.type = act::recurMonthly,
          .dow = kMon | kWed | kThu,
          .wom = Week(1) | Week(5),
          .start = At(2023, 6, 1, 13, 45)},
         sunWeek(2024, 1, 28).first,
         sunWeek(2024, 1, 28).second,
         {"2024-01-29 13:45:00", "2024-01-31 13:45:00", "2024-02-01 13:45:00"}},
        {"days of the month, a week across the year end keeps both years",
         {.type = act::recurCustom, .dom = Dom(2) | Dom(31), .start = At(2023, 3, 5, 11, 0)},
         sunWeek(2023, 12, 31).first,
         sunWeek(2023, 12, 31).second,
         {"2023-12-31 11:00:00", "2024-01-02 11:00:00"}},
        {"days of the month on the 15th every 2 months: not in the off month",
         {.type = act::recurCustom, .freq = 2, .dom = Dom(15), .start = At(2024, 1, 15)},
         QDate(2024, 2, 11),
         QDate(2024, 2, 17),
         {}},
        {"days of the month on the 15th every 2 months: in the next one",
         {.type = act::recurCustom, .freq = 2, .dom = Dom(15), .start = At(2024, 1, 15)},
         QDate(2024, 3, 10),
         QDate(2024, 3, 16),
         {"2024-03-15 10:00:00"}},
        {"days 29 to 31 in February of a common year: none, nothing carried into March",
         {.type = act::recurCustom, .dom = Dom(29) | Dom(30) | Dom(31), .start = At(2022, 1, 1)},
         QDate(2023, 2, 26),
         QDate(2023, 3, 4),
         {}},
        {"day 29 in February of a leap year",
         {.type = act::recurCustom, .dom = Dom(29) | Dom(30) | Dom(31), .start = At(2022, 1, 1)},
         QDate(2024, 2, 25),
         QDate(2024, 3, 2),
         {"2024-02-29 10:00:00"}},
        {"day 31 in April: none; day 1 of May still in May",
         {.type = act::recurCustom, .dom = Dom(1) | Dom(31), .start = At(2022, 1, 1)},
         QDate(2024, 4, 28),
         QDate(2024, 5, 4),
         {"2024-05-01 10:00:00"}},
        {"monthly series starting after the month's first Monday has none before its start",
         {.type = act::recurMonthly, .dow = kMon, .wom = Week(1), .start = At(2024, 1, 3)},
         QDate(2023, 12, 31),
         QDate(2024, 1, 6),
         {}},
        {"days of the month before the start day are not occurrences",
         {.type = act::recurCustom, .dom = Dom(14) | Dom(18), .start = At(2024, 1, 16)},
         jan14.first,
         jan14.second,
         {"2024-01-18 10:00:00"}},
        {"daily view: one day",
         {.type = act::recurWeekly, .dow = kTue | kWed, .start = At(2023, 11, 1, 8, 15)},
         QDate(2024, 1, 16),
         QDate(2024, 1, 16),
         {"2024-01-16 08:15:00"}},
        {"frequency 0 has no occurrence",
         {.type = act::recurDaily, .freq = 0, .start = At(2024, 1, 15)},
         jan14.first,
         jan14.second,
         {}},
        {"frequency below 0 has no occurrence",
         {.type = act::recurMonthly, .freq = -1, .dow = kMon, .wom = Week(3), .start = At(2024, 1, 1)},
         jan14.first,
         jan14.second,
         {}},
        {"monthly frequency 0 has no occurrence",
         {.type = act::recurCustom, .freq = 0, .dom = Dom(15), .start = At(2024, 1, 1)},
         jan14.first,
         jan14.second,
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Oracle(c.series, c.first, c.last), c.expected) << "oracle: " << c.what;
        EXPECT_EQ(Expanded(c.series, c.first, c.last), c.expected) << c.what;
    }
}

// Many drawn series, shown in drawn weekly and daily views, against the oracle.
TEST(RecurrenceExpansion, DrawnSeriesMatchTheOracleInEveryView) {
    // A fixed seed draws the same 3000 series on every run, so a failing index can be reproduced.
    std::mt19937 rng(20240115);
    // Draws a whole number from 0 to n - 1.
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QDate base(2019, 1, 1);
    int compared = 0, nonEmpty = 0;
    for (int i = 0; i < 3000; ++i) {
        SeriesCase s;
        s.type = 1 + below(4);
        // Mostly 1, sometimes 2, 3 or 5, and 0 in one draw of seven so the empty case is also met.
        s.freq = std::array{1, 1, 1, 2, 3, 5, 0}[size_t(below(7))];
        // Both masks are drawn nonzero: dow over the seven weekday bits, wom over the five week
        // bits.
        s.dow = 1 + below(127);
        s.wom = 1 + below(31);
        // One random day of the month; in half the draws also one of days 28 to 31 (bits 27 to
        // 30), which reach past the end of short months; and in a third of the draws one more
        // random day.
        s.dom = (1 << below(31)) | (below(2) ? 1 << (27 + below(4)) : 0) | (below(3) ? 0 : 1 << below(31));
        // A start within about eight years from 2019, with seconds set in one draw of three.
        s.start =
            QDateTime(base.addDays(below(8 * 365)), QTime(below(24), below(60), below(3) ? 0 : below(60)));
        // Half the series get an until date up to three years after the start.
        if (below(2)) s.until = s.start.date().addDays(below(3 * 365));
        // The period: a week from Sunday or from Monday, or one day, somewhere after the start
        // (some of them before it).
        const QDate around = s.start.date().addDays(below(4 * 365) - 60);
        std::pair<QDate, QDate> period;
        switch (below(3)) {
        case 0:
            period = WeekOf(around, 1);
            break;
        case 1:
            period = WeekOf(around, 2);
            break;
        default:
            period = {around, around};
            break;
        }
        // Exceptions on some real occurrences of the period (with a time of day) and elsewhere.
        const QStringList before = Oracle(s, period.first, period.second);
        for (const QString& o : before)
            if (below(3) == 0)
                s.exceptions << QDateTime::fromString(o, "yyyy-MM-dd HH:mm:ss").addSecs(below(3600));
        s.exceptions << QDateTime(period.first.addDays(below(20) - 10), QTime(12, 0));
        // The expectation is recomputed after the exceptions are added, so both sides see the same
        // exceptions.
        const QStringList expected = Oracle(s, period.first, period.second);
        const QStringList got = Expanded(s, period.first, period.second);
        // ASSERT stops at the first mismatch and prints every drawn parameter of that series.
        ASSERT_EQ(got, expected) << "series " << i << " type " << s.type << " freq " << s.freq << " dow "
                                 << s.dow << " wom " << s.wom << " dom " << s.dom << " start "
                                 << s.start.toString(Qt::ISODate).toStdString() << " until "
                                 << s.until.toString(Qt::ISODate).toStdString() << " period "
                                 << period.first.toString(Qt::ISODate).toStdString();
        ++compared;
        nonEmpty += !expected.isEmpty();
    }
    EXPECT_EQ(compared, 3000);
    // Guards the draws themselves: if most periods had no occurrences, agreement on empty lists
    // would prove little.
    EXPECT_GT(nonEmpty, 600) << "the drawn cases must mostly have occurrences to compare";
}

// Weekdays are numbered from Sunday 1, so 6 is Friday, 5 Thursday, 3 Tuesday, 2 Monday and 1
// Sunday.
TEST(RecurrenceExpansion, NthWeekdayOfAMonth) {
    struct Case {
        int weekday, week, month, year, weeks;
        QDate expected; // invalid: no date
    };
    const Case cases[] = {
        {6, 1, 3, 2024, Week(1), QDate(2024, 3, 1)},  // the month begins on that weekday
        {5, 1, 3, 2024, Week(1), QDate(2024, 3, 7)},  // one day short: the next week
        {6, 5, 3, 2024, Week(5), QDate(2024, 3, 29)}, // five Fridays
        {6, 5, 2, 2024, Week(5), QDate(2024, 2, 23)}, // four: the last is the fourth
        {6, 5, 2, 2024, Week(4) | Week(5), QDate()},  // ... which week 4 already files
        {2, 4, 12, 2023, Week(4), QDate(2023, 12, 25)},
        {1, 5, 12, 2023, Week(5), QDate(2023, 12, 31)},
        {3, 5, 2, 2021, Week(5), QDate(2021, 2, 23)}, // February of four whole weeks
        {0, 1, 1, 2024, Week(1), QDate()},            // no such weekday
    };
    for (const Case& c : cases) {
        // GetDateOfDay returns an empty optional when there is no date, and the comparison maps
        // that to an invalid QDate.
        const auto d = GetDateOfDay(c.weekday, c.week, c.month, c.year, WeekFlagsOf(c.weeks));
        EXPECT_EQ(d ? d->Date() : QDate(), c.expected) << c.weekday << "/" << c.week << "/" << c.month;
    }
}

// The flag sets are indexed from 1: weekdays Sunday 1 to Saturday 7, month days 1 to 31, weeks 1
// to 5. Index 0 is false here.
TEST(RecurrenceExpansion, FlagSetsComeFromTheBits) {
    const WeekdayFlags days = WeekdayFlagsOf(kSun | kSat);
    EXPECT_TRUE(days[1] && days[7]);
    EXPECT_FALSE(days[0] || days[2] || days[6]);
    const MonthDayFlags monthDays = MonthDayFlagsOf(Dom(1) | Dom(31));
    EXPECT_TRUE(monthDays[1] && monthDays[31]);
    EXPECT_FALSE(monthDays[0] || monthDays[30]);
    const WeekFlags weeks = WeekFlagsOf(Week(5));
    EXPECT_TRUE(weeks[5]);
    EXPECT_FALSE(weeks[0] || weeks[4]);
}

// Dates are day numbers with the time as a fraction. The period Sunday 2023-12-31 to Saturday
// 2024-01-06 counts any time on its last day but not the next day, and InMonth covers every month
// the period touches, here December and January. The state is reset before and after so these
// globals do not leak into other tests.
TEST(RecurrenceExpansion, RangeAndMonthOfThePeriod) {
    ResetScheduleState();
    gFirstDate = DateSerial(2023, 12, 31);
    gLastDate = gFirstDate + 6;
    EXPECT_TRUE(InRange(gFirstDate + 0.99));
    EXPECT_TRUE(InRange(gLastDate + 0.5));
    EXPECT_FALSE(InRange(gFirstDate - 0.01));
    EXPECT_FALSE(InRange(gLastDate + 1));
    EXPECT_TRUE(InMonth(DateSerial(2023, 12, 1)));
    EXPECT_TRUE(InMonth(DateSerial(2024, 1, 31) + 0.9));
    EXPECT_FALSE(InMonth(DateSerial(2023, 11, 30)));
    EXPECT_FALSE(InMonth(DateSerial(2024, 2, 1)));
    ResetScheduleState();
}

} // namespace

namespace {

// The oracle's At above takes calendar numbers; the load tests' takes a day.
using kvtest::At;

// A database with series, shown by the full load with the expansion on.
class SeriesLoadTest : public LoadTest {
protected:
    // Two users and one contact, with the expansion of series switched on for every test here.
    void SetUp() override {
        LoadTest::SetUp();
        ann = AddUser("Ann");
        bob = AddUser("Bob");
        contact = AddContact("Ann Smith");
        gCheckRecurring = true;
    }

    // The load tests' series as written into the activity table: dates are rt::DateTime values,
    // and until is open-ended by default.
    struct Recurrence {
        int type = act::recurDaily;
        int freq = 1;
        int dow = 0, dom = 0, wom = 0;
        rt::DateTime until = act::kOpenEndedUntil;
        QList<rt::DateTime> exceptions = {};
    };
    // Adds the activity with its recurring type, then goes back to its row to write the recurrence
    // fields between Edit and Update. The exceptions are added after Update, through the row's
    // exception info.
    QString AddSeries(Activity a, const Recurrence& r) {
        a.recurring = r.type;
        const QString id = AddActivity(a);
        act::ActivityTable& t = *gActActivity;
        EXPECT_TRUE(t.Goto(id));
        t.Edit();
        t.SetRecurringType(r.type);
        t.SetRecurringFrequency(r.freq);
        t.SetDaysOfWeekBits(r.dow);
        t.SetDaysOfMonthBits(r.dom);
        t.SetWeeksOfMonthBits(r.wom);
        t.SetRecurringUntilDate(r.until);
        t.Update();
        for (const rt::DateTime e : r.exceptions)
            t.ExceptionInfo()->Add(e);
        return id;
    }

    // Every filed record of the period as "day-of-month slot id recurring", in grid order.
    QStringList FiledEverywhere() const {
        QStringList out;
        ForEachFiled([&](int col, int i, const auto& c) {
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rt::Day(DayOfCol(col)))
                       .arg(i)
                       .arg(c.ActivityID, c.Recurring);
        });
        return out;
    }

    QString ann, bob, contact;
};

// With hourly slots from 8:00, 10:00 is slot 2, 9:00 slot 1, 14:20 slot 6, 8:30 slot 0 and 15:00
// slot 7. The daily series every 2 days from Monday the 15th falls on the 15th, 17th and 19th, and
// its exception later on the 17th leaves the 15th and 19th.
TEST_F(SeriesLoadTest, FullLoadFilesEveryOccurrenceOfTheShownSeriesInItsSlot) {
    // Slots from 8:00, one an hour (the default).
    const QString daily = AddSeries({.user = ann, .contact = contact, .start = At(kMonday, 10, 0)},
                                    {.type = act::recurDaily, .freq = 2, .exceptions = {kMonday + 2 + 0.6}});
    // Bob's series files on Tuesday the 16th and Thursday the 18th. The monthly one files on the
    // third Wednesday, the 17th, and the days-of-month one on the 20th, since the 31st lies
    // outside the week.
    const QString weeklyBob = AddSeries({.user = bob, .contact = contact, .start = At(kMonday - 30, 9, 0)},
                                        {.type = act::recurWeekly, .dow = kTue | kThu});
    const QString monthly = AddSeries({.user = ann, .contact = contact, .start = At(kMonday - 400, 14, 20)},
                                      {.type = act::recurMonthly, .dow = kWed, .wom = Week(3)});
    const QString custom = AddSeries({.user = ann, .contact = contact, .start = At(kMonday - 2000, 8, 30)},
                                     {.type = act::recurCustom, .dom = Dom(20) | Dom(31)});
    const QString meeting =
        AddSeries({.user = ann, .contact = contact, .start = At(kMonday, 11, 0), .type = act::actyMeeting},
                  {.type = act::recurDaily});
    AddSeries({.user = ann, .contact = contact, .start = At(kMonday - 10, 12, 0)},
              {.type = act::recurDaily, .until = kMonday - 2}); // ended before the week
    AddSeries({.user = ann, .contact = contact, .start = At(kMonday + 6, 12, 0)},
              {.type = act::recurDaily}); // begins after it
    const QString single = AddActivity({.user = ann, .contact = contact, .start = At(kMonday + 1, 15, 0)});
    WriteSetting("Filter", "Type1", "0"); // meetings hidden

    Build(7, kMonday);
    struct Case {
        const char* what;
        QString users;
        QStringList filed;
    };
    // Filtering to Bob keeps only his two occurrences, so the user filter applies to expanded
    // occurrences as it does to single activities.
    const Case cases[] = {
        {"all users",
         " ",
         {"15 2 " + daily + " 1", "16 1 " + weeklyBob + " 1", "16 7 " + single + " 0",
          "17 6 " + monthly + " 1", "18 1 " + weeklyBob + " 1", "19 2 " + daily + " 1",
          "20 0 " + custom + " 1"}},
        {"Bob only", bob + " ", {"16 1 " + weeklyBob + " 1", "18 1 " + weeklyBob + " 1"}},
    };
    for (const Case& c : cases) {
        gUserFilter = c.users;
        Refresh_Data(main);
        EXPECT_EQ(FiledEverywhere(), c.filed) << c.what;
    }
    // The meeting series is hidden by the type setting and never listed among the shown IDs.
    EXPECT_FALSE(gShownIDs.contains(meeting));

    // The occurrences are drawn with the series' text, and the series is listed once.
    gUserFilter = " ";
    Refresh_Data(main);
    // Slot 2 holds the daily series. Its Monday and Friday occurrences show the same text, while
    // the series is listed only once in gShownIDs.
    const int row = SlotFirstRow(2);
    EXPECT_EQ(grid->TextMatrix(row, GetDayCol(kMonday)).trimmed(),
              grid->TextMatrix(row, GetDayCol(kMonday + 4)).trimmed());
    EXPECT_TRUE(grid->TextMatrix(row, GetDayCol(kMonday)).contains("Ann Smith"));
    EXPECT_EQ(gShownIDs.count(daily), 1);
    EXPECT_TRUE(gCells(row, GetDayCol(kMonday)).Recurring());

    // With the expansion off, no occurrence at all.
    gCheckRecurring = false;
    // With the expansion off, only the single activity remains; not even the daily series' own
    // start day is filed.
    Refresh_Data(main);
    EXPECT_EQ(FiledEverywhere(), QStringList{"16 7 " + single + " 0"});
}

// Each occurrence's cell tells its own day, and the time with the locale's designators; a load
// after the locale changed shows its forms, in the cell text and in the sort text.
TEST_F(SeriesLoadTest, ActivityDateAndTimeFieldsShowTheOccurrence) {
    const QString daily = AddSeries({.user = ann, .contact = contact, .start = At(kMonday - 3, 14, 5)},
                                    {.type = act::recurDaily});
    // With these field settings, the expected cell text is the name, a carriage return, the
    // occurrence's short date, then the 12-hour time with the locale's PM designator.
    WriteSetting("Fields", "WeeklyField0", "928");
    WriteSetting("Fields", "WeeklyField1", "929");
    WriteSetting("Fields", "WeeklyNewLine1", "0");
    for (const auto& [language, country] : {std::pair{QLocale::English, QLocale::UnitedStates},
                                            {QLocale::Spanish, QLocale::UnitedStates},
                                            {QLocale::German, QLocale::Germany}}) {
        // Restores English (United States) at the end of each pass, even when an expectation
        // fails.
        struct LocaleScope {
            explicit LocaleScope(const QLocale& l) { rt::SetSystemLocaleForTesting(l); }
            ~LocaleScope() {
                rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
            }
        } scope{QLocale(language, country)};
        Build(7, kMonday);
        Refresh_Data(main);
        // The series starts at 14:05, so it sits in slot 6 every day, and each day's cell shows
        // that day's date rather than the series start.
        const int row = SlotFirstRow(6);
        for (int day = 0; day < 7; ++day) {
            const rt::DateTime d = gFirstDate + day;
            EXPECT_EQ(gCells(row, GetDayCol(d)).Text(),
                      "Ann Smith\r" + rt::Format(d, "Short Date") + ", 02:05 " + rt::PmDesignator())
                << rt::CStr(d).toStdString();
        }
        EXPECT_EQ(gCells(row, GetDayCol(gFirstDate)).ActivityID(), daily);
        // The sort text holds the series' own start in this locale's forms, not the last load's.
        EXPECT_TRUE(gCells(row, GetDayCol(gFirstDate))
                        .SortText()
                        .contains("||" + rt::CStr(At(kMonday - 3, 14, 5)) + "Ann Smith"))
            << gCells(row, GetDayCol(gFirstDate)).SortText().toStdString();
    }
    // Spanish must have its own PM word, or the pass in that locale could not tell its designator
    // from the English one.
    EXPECT_NE(QLocale(QLocale::Spanish, QLocale::UnitedStates).pmText(), "PM") << "a locale of its own words";
}

// A database without its exceptions table fails every series the same way: one load, one box.
TEST_F(SeriesLoadTest, ASeriesFailureMetByEverySeriesShowsOnceInALoad) {
    // Twelve series, each with an exception, so every series has exceptions to read during the
    // load.
    for (int i = 0; i < 12; ++i)
        AddSeries({.user = ann, .contact = contact, .start = At(kMonday - i, 8 + i % 8, 0)},
                  {.exceptions = {kMonday}});
    // Lost while the database is open (a file without it is refused at the open).
    {
        // The direct connection lives only inside this block, so it is closed before the load.
        auto conn = act::detail::Connection::Open(dbPath, false);
        conn->Exec("DROP TABLE activity_exception");
    }
    Build(7, kMonday);
    kvtest::ScriptedMsgBoxes boxes;
    Refresh_Data(main);
    // Twelve failing series, yet only one box for the load.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("no such table")) << boxes.Calls()[0].prompt.toStdString();
    Refresh_Data(main); // the next load is another action
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(SeriesLoadTest, FlagsAndExcludedDaysOfTheSeriesTheTableStandsOn) {
    // The row carries weekday, month-day and week bits together, so each getter is seen reading
    // its own field from the row the table stands on.
    const QString monthly = AddSeries({.user = ann, .contact = contact, .start = At(kMonday, 10, 0)},
                                      {.type = act::recurMonthly,
                                       .dow = kMon | kSat,
                                       .dom = Dom(2) | Dom(31),
                                       .wom = Week(3) | Week(5),
                                       .exceptions = {kMonday + 7}});
    ASSERT_TRUE(gActActivity->Goto(monthly));
    EXPECT_EQ(GetDays(), WeekdayFlagsOf(kMon | kSat));
    EXPECT_TRUE(GetDays()[2] && GetDays()[7]);
    EXPECT_EQ(GetWeek(), WeekFlagsOf(Week(3) | Week(5)));
    EXPECT_TRUE(GetUniqueDays()[2] && GetUniqueDays()[31] && !GetUniqueDays()[1]);
    EXPECT_TRUE(Exception(kMonday + 7 + 0.75)) << "by day, whatever the time";
    EXPECT_FALSE(Exception(kMonday));
    EXPECT_FALSE(Exception(kMonday + 8));
}

// Month days 1 and 31 at 9:00, and Mondays and Fridays of weeks 1 and 5 at 10:00. In the week from
// Monday 29 January, the 29th is January's last Monday, the 31st and the 1st are month days, and
// Friday the 2nd is February's first Friday.
TEST_F(SeriesLoadTest, DailyViewAndAWeekFromMondayAcrossTheMonthEnd) {
    const QString custom =
        AddSeries({.user = ann, .contact = contact, .start = At(DateSerial(2023, 5, 3), 9, 0)},
                  {.type = act::recurCustom, .dom = Dom(1) | Dom(31)});
    const QString monthly =
        AddSeries({.user = ann, .contact = contact, .start = At(DateSerial(2023, 5, 3), 10, 0)},
                  {.type = act::recurMonthly, .dow = kFri | kMon, .wom = Week(1) | Week(5)});
    WriteSetting("Settings", "1stday", "2"); // weeks from Monday

    Build(7, DateSerial(2024, 1, 31)); // Monday 29 January .. Sunday 4 February
    ASSERT_EQ(gFirstDate, DateSerial(2024, 1, 29));
    Refresh_Data(main);
    EXPECT_EQ(FiledEverywhere(), (QStringList{"29 2 " + monthly + " 1", "31 1 " + custom + " 1",
                                              "1 1 " + custom + " 1", "2 2 " + monthly + " 1"}));

    // A daily view of Friday 2 February keeps only that day's monthly occurrence.
    Build(1, DateSerial(2024, 2, 2));
    Refresh_Data(main);
    EXPECT_EQ(FiledEverywhere(), QStringList{"2 2 " + monthly + " 1"});
}

} // namespace
