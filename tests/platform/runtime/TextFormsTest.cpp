/*
 * Checks rt's date and time text forms: Format with named formats and patterns, the locale's short
 * date, round trips through CStr and CDate, time-only texts, two-digit years, and ParseDate's
 * direct reading of ISO date-times. kMorning and kAfternoon are the fixed moments that most cases
 * format or expect. Tests that change the locale with SetSystemLocaleForTesting set it back to
 * en_US as their last step, because the other cases expect en_US output. GeneralDateReads counts
 * the texts that reach the general reader, which shows which inputs skip it.
 */
#include "platform/runtime/TextForms.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <QDateTime>
#include <gtest/gtest.h>

using namespace rt;

namespace {
// Month, day, hour and minute are all single digits, so the cases show where a leading zero is
// written and where it is not.
const DateTime kMorning = DateTime::FromDateAndTime(QDate(2026, 3, 5), QTime(8, 5, 9));
// A time after noon, so 12-hour and 24-hour hours differ: 01 against 13.
const DateTime kAfternoon = DateTime::FromDateAndTime(QDate(2026, 12, 14), QTime(13, 30));
} // namespace

TEST(TextForms, NamedAndPatternFormats) {
    struct Case {
        DateTime d;
        const char* fmt;
        const char* want;
    } cases[] = {
        {kMorning, "Short Date", "3/5/2026"},
        {kMorning, "yyyymmdd", "20260305"},
        {kMorning, "hh:mm AMPM", "08:05 AM"},
        {kAfternoon, "hh:mm AMPM", "01:30 PM"},
        {kAfternoon, "hh:nn AM/PM", "01:30 PM"},
        {kMorning, "H:nn", "8:05"},
        {kAfternoon, "H:nn", "13:30"},
        {kAfternoon, "Medium Time", "01:30 PM"},
        {kMorning, "Long Time", "8:05:09 AM"},
        {kAfternoon, "dddd mmmm d, yyyy", "Monday December 14, 2026"},
        {kAfternoon, "ddd mmm dd yy", "Mon Dec 14 26"},
        {kAfternoon, "hh\\h nn \"min\"", "13h 30 min"},
    };
    // After "hh", both "mm" and "nn" mean minutes. A backslash writes the next character as it
    // stands, and quotes hold literal text. An AM/PM designator turns 13 into 01; without one,
    // "hh" stays at 13.
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.d, c.fmt), c.want) << c.fmt;
}

TEST(TextForms, ShortDateWidensATwoDigitYear) {
    // The en_US short form is M/d/yy; a year read back from two digits would land in the wrong century.
    EXPECT_EQ(ShortDatePattern(), "M/d/yyyy");
    // Under de_DE the short date is written day.month.year and times use 24 hours, and CDate reads
    // that form back.
    SetSystemLocaleForTesting(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Format(kMorning, "Short Date"), "05.03.2026");
    EXPECT_EQ(Format(kAfternoon, "Long Time"), "13:30:00");
    EXPECT_EQ(CDate("05.03.2026"), kMorning.DatePart());
    SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(TextForms, TextWithoutAFormatAndBack) {
    struct Case {
        DateTime d;
        const char* want;
    } cases[] = {
        {kMorning.DatePart(), "3/5/2026"},
        {kAfternoon.TimePart(), "1:30:00 PM"},
        {kAfternoon, "12/14/2026 1:30:00 PM"},
    };
    for (const auto& c : cases) {
        // CStr writes a value with no time as a date only, one with no date as a time only, and
        // both parts otherwise; CDate must read each text back to the same value, and IsDate must
        // accept it.
        EXPECT_EQ(CStr(c.d), c.want);
        EXPECT_EQ(CDate(c.want), c.d) << c.want;
        EXPECT_TRUE(IsDate(c.want));
    }
}

TEST(TextForms, ParsesTimesAndRejectsNonDates) {
    // A text holding only a time parses to the TimeSerial value, not to that time on some date.
    EXPECT_EQ(CDate("08:00 AM"), TimeSerial(8, 0, 0));
    EXPECT_EQ(CDate("13:45"), TimeSerial(13, 45, 0));
    EXPECT_EQ(CDate("12:00:00PM"), TimeSerial(12, 0, 0)); // designator without a blank
    EXPECT_EQ(CDate("9:30am"), TimeSerial(9, 30, 0));
    EXPECT_EQ(CDate("2026-12-14"), DateTime::FromDate(QDate(2026, 12, 14)));
    // "13/45/2026" and "2/30/2026" have parts out of range, and "12345" is a plain number, so none
    // of them is a date.
    for (const char* bad : {"", "hello", "13/45/2026", "2/30/2026", "12345"}) {
        EXPECT_FALSE(IsDate(bad)) << bad;
        EXPECT_THROW(CDate(bad), RuntimeError) << bad;
    }
    try {
        CDate("nope");
    } catch (const RuntimeError& e) {
        // 13 is the number of a type mismatch, and the description must read exactly that.
        EXPECT_EQ(e.Number(), 13);
        EXPECT_EQ(e.Description(), "Type mismatch");
    }
}

TEST(TextForms, TimesReadBackWhereTheDesignatorHoldsANoBreakSpace) {
    // es_US writes "a.\u00A0m." / "p.\u00A0m."; the slot times written "without a format" must read back.
    SetSystemLocaleForTesting(QLocale(QLocale::Spanish, QLocale::UnitedStates));
    // CStr writes the designator with a no-break space inside it; CDate must still take it as the
    // designator and return the same time.
    for (const DateTime t : {TimeSerial(9, 0, 0), TimeSerial(14, 30, 0)}) {
        const QString text = CStr(t);
        ASSERT_TRUE(IsDate(text)) << text.toStdString();
        EXPECT_EQ(CDate(text), t) << text.toStdString();
    }
    SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(TextForms, TwoDigitYearsReadInTheClassicWindow) {
    struct Case {
        const char* text;
        QDate want;
    } cases[] = {
        {"3/13/24", QDate(2024, 3, 13)}, {"1/1/00", QDate(2000, 1, 1)}, {"12/31/29", QDate(2029, 12, 31)},
        {"1/1/30", QDate(1930, 1, 1)},   {"7/4/99", QDate(1999, 7, 4)},
    };
    // Years 00 to 29 read as 2000 to 2029 and 30 to 99 as 1930 to 1999: "12/31/29" is 2029,
    // "1/1/30" is 1930.
    for (const auto& c : cases)
        EXPECT_EQ(CDate(c.text).Date(), c.want) << c.text;
}

TEST(TextForms, IsoDateTimesReadWithoutTryingThePatterns) {
    // A QDateTime's text and the forms SQLite and logs write: read as the general ISO reader
    // reads them, and not by trying the locale's patterns one by one (which took most of a
    // millisecond each).
    struct Case {
        const char* text;
        DateTime want;
    } cases[] = {
        {"2026-12-14T13:30:00", kAfternoon},
        {"2026-12-14T13:30", kAfternoon},
        {"2026-03-05T08:05:09", kMorning},
        {"2026-03-05T08:05:09.250", DateTime::FromDateAndTime(QDate(2026, 3, 5), QTime(8, 5, 9, 250))},
        {"2026-03-05T08:05:09.5", DateTime::FromDateAndTime(QDate(2026, 3, 5), QTime(8, 5, 9, 500))},
        {"2026-03-05T00:00:00", kMorning.DatePart()},
        {"2024-02-29T23:59:59", DateTime::FromDateAndTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
    };
    // If the count is unchanged after both the valid and the invalid ISO-like texts, none of them
    // reached the general reader.
    const long long before = GeneralDateReads();
    for (const auto& c : cases) {
        const auto got = ParseDate(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.want) << c.text;
        // The result must match what QDateTime reads with Qt::ISODateWithMs, fractions included:
        // ".5" is 500 ms and ".250" is 250 ms.
        EXPECT_EQ(*got, DateTime::FromQDateTime(QDateTime::fromString(c.text, Qt::ISODateWithMs))) << c.text;
    }
    for (const char* bad : {"2026-02-30T10:00:00", "hello", "", "no date at all"})
        EXPECT_FALSE(IsDate(bad)) << bad;
    EXPECT_EQ(GeneralDateReads(), before);
    // Forms of neither kind still reach the general reader, and it still answers for them.
    for (const char* other : {"2026-12-14T25:00:00", "2026-12-14T13:30:00Z"})
        EXPECT_EQ(ParseDate(other).has_value(), QDateTime::fromString(other, Qt::ISODateWithMs).isValid())
            << other;
    // An hour of 25 and a trailing zone letter fall outside the direct ISO reading, so they go to
    // the general reader and raise the count.
    EXPECT_GT(GeneralDateReads(), before);
}
