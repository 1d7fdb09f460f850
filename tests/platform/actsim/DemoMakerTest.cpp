/*
 * Checks three things about MakeDemoDatabase: that the output depends only on the seed, that it
 * has the promised mix of records, and that the scale factor multiplies the counts. Dump turns a
 * whole database into text lines, so two files can be compared with one equality and counted
 * against the returned DemoSummary. Survey walks the activity table once and collects counts and
 * sets of distinct values into a Mix, which the mix test checks against fixed thresholds. Every
 * generation is given the same kToday, so the date windows are measured against a day that does
 * not move.
 */
#include "platform/actsim/DemoMaker.h"
#include "platform/act/ActDatabase.h"
#include "platform/runtime/TextForms.h"
#include "tests/support/TestSupport.h"
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace act;

namespace {

// A fixed reference day, so the this-week window and the ±300-day and 730-day thresholds in Survey
// fall the same way on every run.
const rt::DateTime kToday = rt::DateSerial(2024, 3, 13); // a Wednesday

// Everything the database holds, as text, in table order.
QStringList Dump(const QString& path) {
    // Writes one line per user, group, contact and activity, tagged U, G, C or A, so the line
    // count equals the sum of the summary's counts. Contacts list every field whose ID is not -1.
    // Activities list a fixed set of field numbers, then the recurrence settings, the exception
    // dates as yyyymmdd and the scheduled-with contacts, so any generated difference shows up in
    // some line.
    ActDatabase db;
    db.OpenEx(path);
    QStringList out;
    auto users = db.Users();
    // Users are indexed from 1 to Count() inclusive.
    for (int i = 1; i <= users->Count(); ++i)
        out << QStringLiteral("U|%1|%2|%3|%4")
                   .arg(users->uniqueID(i), users->name(i))
                   .arg(users->Security(i))
                   .arg(users->Access(i));
    for (auto g = db.Group(); !g->isEOF(); g->MoveNext())
        out << QStringLiteral("G|%1|%2").arg(g->Data(fldGroupID).toString(),
                                             g->Data(fldGroupName).toString());
    auto fields = db.Contact()->Fields();
    for (auto c = db.Contact(); !c->isEOF(); c->MoveNext()) {
        QString line = QStringLiteral("C|") + c->Data(fldContID).toString();
        for (int i = 0; i < fields->Entries(); ++i)
            if (fields->ID(i) != -1) line += u'|' + c->Data(fields->ID(i)).toString();
        out << line;
    }
    for (auto a = db.Activity(); !a->isEOF(); a->MoveNext()) {
        QString line = QStringLiteral("A");
        for (int f : {1, 3, 5, 25, 26, 27, 28, 29, 30, 32, 33, 34, 37, 39, 40, 41, 45, 100, 101, 200})
            line += u'|' + a->Data(f).toString();
        line += QStringLiteral("|R%1,%2,%3,%4,%5,%6")
                    .arg(a->recurringType())
                    .arg(a->GetRecurringFrequency())
                    .arg(a->GetRecurringUntilDate().Value())
                    .arg(a->GetDaysOfWeekBits())
                    .arg(a->GetDaysOfMonthBits())
                    .arg(a->GetWeeksOfMonthBits());
        auto ex = a->ExceptionInfo();
        for (int i = 1; i <= ex->Count(); ++i)
            line += QStringLiteral("|X") + rt::Format(ex->value(i), QStringLiteral("yyyymmdd"));
        // The scheduled-with walk ends at the first empty id.
        for (QString c = a->FirstScheduledWith(); !c.isEmpty(); c = a->NextScheduledWith())
            line += QStringLiteral("|W") + c;
        out << line;
    }
    return out;
}

TEST(DemoMaker, TheSameSeedMakesTheSameDatabaseAndAnotherSeedAnother) {
    kvtest::TempEnv env;
    const QString a = env.Path(QStringLiteral("a.kdb")), b = env.Path(QStringLiteral("b.kdb")),
                  c = env.Path(QStringLiteral("c.kdb"));
    // Each seed is written once, except that b is first made with seed 99 and then remade with 11.
    // Equality with a therefore also shows that making a database over an existing file keeps
    // nothing of the earlier one.
    const DemoSummary sa = MakeDemoDatabase(a, 11, 1, kToday);
    MakeDemoDatabase(b, 99, 1, kToday);
    MakeDemoDatabase(b, 11, 1, kToday); // over an existing file
    MakeDemoDatabase(c, 12, 1, kToday);
    const QStringList da = Dump(a);
    // One dump line per record, so this ties the summary's counts to what the file really holds.
    EXPECT_EQ(da.size(), sa.users + sa.groups + sa.contacts + sa.activities);
    EXPECT_EQ(da, Dump(b));
    EXPECT_NE(da, Dump(c));
}

// The ints count activities that meet a condition, and the sets collect the distinct values seen,
// so the test can require that each of several values occurs at least once.
struct Mix {
    int activities = 0, series = 0;
    std::set<int> types, priorities, colors, kinds;
    int cleared = 0, details = 0, several = 0, noContact = 0, withExceptions = 0, openEnded = 0, bounded = 0,
        startedYearsAgo = 0, lastWeekMonthly = 0, severalWeekdays = 0, before = 0, after = 0;
    std::map<std::pair<QString, int>, int> thisWeek; // (user, weekday) -> activities in 8:00-18:00
    int thisWeekOutside = 0;
};

Mix Survey(const QString& path) {
    ActDatabase db;
    db.OpenEx(path);
    Mix m;
    // The week's first day lies Weekday(kToday) - 1 days before kToday, so the offsets 1 to 5
    // computed below are the five days that follow it.
    const rt::DateTime sunday = kToday - (rt::Weekday(kToday) - 1);
    for (auto a = db.Activity(); !a->isEOF(); a->MoveNext()) {
        ++m.activities;
        m.types.insert(a->Data(fldActyType).toInt());
        m.priorities.insert(a->Data(fldActyPriority).toInt());
        m.colors.insert(a->Data(fldActyColor).toInt());
        m.cleared += a->Data(fldActyCleared).toInt();
        m.details += !a->Data(fldActyDetails).toString().isEmpty();
        m.several += a->Data(fldActyContactCount).toInt() > 1;
        m.noContact += a->Data(fldActyContactCount).toInt() == 0;
        const rt::DateTime start = a->Data(fldActyStart).value<rt::DateTime>();
        // Recurring series are only counted here and then skipped, so the dated windows below see
        // single activities only.
        if (a->isRecurring()) {
            ++m.series;
            m.kinds.insert(a->recurringType());
            m.withExceptions += a->ExceptionInfo()->Count() > 0;
            (a->GetRecurringUntilDate() == kOpenEndedUntil ? m.openEnded : m.bounded)++;
            // 730 days is about two years before kToday.
            m.startedYearsAgo += start < kToday - 730;
            m.lastWeekMonthly += a->recurringType() == recurMonthly && (a->GetWeeksOfMonthBits() & 0b10000);
            // A mask minus one clears its lowest set bit, so the AND is nonzero only when two or
            // more weekdays are set, e.g. 0b0110 & 0b0101 = 0b0100.
            m.severalWeekdays +=
                a->recurringType() == recurWeekly && (a->GetDaysOfWeekBits() & (a->GetDaysOfWeekBits() - 1));
            continue;
        }
        m.before += start < kToday - 300;
        m.after += start > kToday + 300;
        // The day's offset from the week's first day, a whole number because both sides are date
        // parts.
        const double day = start.DatePart() - sunday;
        if (day >= 1 && day <= 5) {
            const rt::DateTime end = a->Data(fldActyEnd).value<rt::DateTime>();
            const double from = start - start.DatePart(), to = end - start.DatePart();
            // Times are fractions of a day: 8/24 is about 0.333 and 18/24 is 0.75. The 1e-9 lets
            // an end at exactly 18:00 pass despite floating-point rounding in end minus date.
            if (from >= 8.0 / 24 && to <= 18.0 / 24 + 1e-9)
                ++m.thisWeek[{a->Data(fldActyScheduledFor).toString(), static_cast<int>(day)}];
            else
                ++m.thisWeekOutside;
        }
    }
    return m;
}

TEST(DemoMaker, HoldsThePromisedMixForAnySeed) {
    kvtest::TempEnv env;
    for (std::uint64_t seed : {1, 3, 2024}) {
        const QString path = env.Path(QStringLiteral("mix%1.kdb").arg(seed));
        const DemoSummary s = MakeDemoDatabase(path, seed, 1, kToday);
        EXPECT_EQ(s.users, 8);
        EXPECT_EQ(s.contacts, 300);
        EXPECT_EQ(s.series, 60);
        // Only the number of activities varies with the seed, within ±150 of 3000.
        EXPECT_NEAR(s.activities, 3000, 150);
        const Mix m = Survey(path);
        EXPECT_EQ(m.activities, s.activities);
        EXPECT_EQ(m.series, 60);
        EXPECT_EQ(m.types, (std::set<int>{0, 1, 2}));
        EXPECT_EQ(m.priorities, (std::set<int>{0, 1, 2}));
        EXPECT_EQ(m.colors.size(), 9u);
        EXPECT_EQ(m.kinds, (std::set<int>{1, 2, 3, 4}));
        EXPECT_GT(m.cleared, 500);
        EXPECT_GT(m.details, 300);
        EXPECT_GT(m.several, 50);
        EXPECT_GT(m.noContact, 0);
        EXPECT_GT(m.withExceptions, 10);
        EXPECT_GT(m.openEnded, 10);
        EXPECT_GT(m.bounded, 10);
        EXPECT_GT(m.startedYearsAgo, 5);
        EXPECT_GT(m.lastWeekMonthly, 0);
        EXPECT_GT(m.severalWeekdays, 0);
        EXPECT_GT(m.before, 100);
        EXPECT_GT(m.after, 100);

        // This week, every active person has at least three activities each working day, all
        // within 8:00 to 18:00.
        ActDatabase db;
        db.OpenEx(path);
        auto users = db.Users();
        int active = 0;
        for (int i = 1; i <= users->Count(); ++i) {
            // Inactive users and users with resource security are not held to the daily minimum.
            // Of the eight users, six must remain.
            if (users->Access(i) == accInactive || users->Security(i) == secResource) continue;
            ++active;
            for (int d = 1; d <= 5; ++d) {
                const auto it = m.thisWeek.find({users->uniqueID(i), d});
                EXPECT_TRUE(it != m.thisWeek.end() && it->second >= 3)
                    << users->name(i).toStdString() << " day " << d;
            }
        }
        EXPECT_EQ(active, 6);
        // A few of this week's activities may fall outside working hours, but fewer than 40.
        EXPECT_LT(m.thisWeekOutside, 40);
    }
}

// A scale of 2 doubles contacts and series and roughly doubles activities, while the user count
// stays at 8.
TEST(DemoMaker, ScaleMultipliesContactsActivitiesAndSeries) {
    kvtest::TempEnv env;
    const DemoSummary s = MakeDemoDatabase(env.Path(QStringLiteral("x2.kdb")), 5, 2, kToday);
    EXPECT_EQ(s.users, 8);
    EXPECT_EQ(s.contacts, 600);
    EXPECT_EQ(s.series, 120);
    EXPECT_NEAR(s.activities, 6000, 200);
}

} // namespace
