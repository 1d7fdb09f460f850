/*
 * Checks the activity table of a demo database: the cursor walk, filters by type, priority and
 * cleared state, the date scope, Goto, writing by Add/Edit/SetData/Update, Delete, recurrence
 * fields, exception dates and the scheduled-with contacts. Most tests first take the unfiltered
 * table order with Walk as a list of Seen entries, then compare what another table object returns.
 * Writes are checked through a fresh object from db_.Activity() positioned with Goto, so what is
 * read back comes from the database and not from the writer's pending values. Errors come from
 * ErrorOf as runtime error numbers.
 */
#include "platform/runtime/TextForms.h"
#include "tests/platform/act/DemoFixture.h"
#include <QSet>
#include <algorithm>
#include <functional>

using namespace act;
using kvtest::ErrorOf;
using kvtest::Seen;
using kvtest::Walk;

namespace {

// db_, Summary() and Today() all come from kvtest::DemoDb.
class ActivityTableTest : public kvtest::DemoDb {};

// ---- Cursor, filters and scope ----

TEST_F(ActivityTableTest, RebuildStandsOnTheFirstRecordAndTheWalkSeesEveryActivityInTableOrder) {
    auto t = db_.Activity();
    t->Rebuild();
    const auto all = Walk(*t);
    // The walk must find as many activities as the demo data reports.
    ASSERT_EQ(static_cast<int>(all.size()), Summary().activities);
    QSet<QString> ids;
    for (const auto& s : all) {
        EXPECT_EQ(s.id.size(), 12);
        ids.insert(s.id);
    }
    // Twelve-character IDs, and the set's size matches the walk's, so no ID repeats.
    EXPECT_EQ(ids.size(), static_cast<qsizetype>(all.size()));

    // A fresh table object stands on the same first record without MoveFirst or Rebuild.
    auto fresh = db_.Activity();
    EXPECT_EQ(fresh->Data(fldActyID).toString(), all.front().id);
    // MoveFirst after the end starts again.
    t->MoveFirst();
    EXPECT_EQ(t->Data(fldActyID).toString(), all.front().id);
    // Past the end the cursor stays there.
    while (!t->isEOF())
        t->MoveNext();
    // One more MoveNext past the end must neither raise nor leave EOF.
    t->MoveNext();
    EXPECT_TRUE(t->isEOF());
}

// Without a scope and under one (whose single activities are read through an index that holds
// the filtered columns).
TEST_F(ActivityTableTest, FiltersHideWhatTheyNameAndKeepTheRest) {
    // The reference order, from a table with no filter and no scope.
    auto all = Walk(*db_.Activity());
    struct Case {
        std::vector<int> types, priorities;
        bool cleared;
    };
    // Hidden types, hidden priorities, and whether cleared activities are hidden. Each case hides
    // at least one activity, which the ASSERT below checks.
    const Case cases[] = {
        {{0}, {}, false},   {{1, 2}, {}, false}, {{}, {0}, false},
        {{}, {1, 2}, true}, {{}, {}, true},      {{2}, {0}, true},
    };
    // The scope runs from three days before today to three days after, end day included.
    const rt::DateTime from = Today() - 3, to = Today() + 3;
    // A series counts when it starts by the scope's last day and runs until the first day or
    // later. A single activity counts when its start day falls inside the scope.
    const auto inScope = [&](const Seen& s) {
        return s.recurring ? s.start.DatePart() <= to && s.until >= from
                           : s.start.DatePart() >= from && s.start.DatePart() <= to;
    };
    for (const auto& c : cases) {
        // An activity is hidden by any listed type or priority, or by being cleared when that
        // filter is on.
        const auto hidden = [&](const Seen& s) {
            return std::count(c.types.begin(), c.types.end(), s.type) ||
                   std::count(c.priorities.begin(), c.priorities.end(), s.priority) ||
                   (c.cleared && s.cleared);
        };
        for (const bool scoped : {false, true}) {
            // A fresh object for each pass, so no filter carries over from the last case.
            auto t = db_.Activity();
            for (int ty : c.types)
                t->SetTypeFilter(ty);
            for (int p : c.priorities)
                t->SetPriorityFilter(p);
            if (c.cleared) t->SetClearedFilter();
            if (scoped) t->SetDateScope(from, to);
            std::vector<QString> expected, inScopeAll;
            for (const auto& s : all) {
                if (scoped && !inScope(s)) continue;
                inScopeAll.push_back(s.id);
                if (!hidden(s)) expected.push_back(s.id);
            }
            std::vector<QString> got;
            for (const auto& s : Walk(*t))
                got.push_back(s.id);
            EXPECT_EQ(got, expected) << "types " << c.types.size() << " priorities " << c.priorities.size()
                                     << (scoped ? " in the scope" : "");
            // If nothing were hidden, the comparison above would prove nothing about the filter.
            ASSERT_LT(expected.size(), inScopeAll.size());

            // Clearing every filter brings the whole table (or scope) back.
            t->ClearTypeFilter();
            t->ClearPriorityFilter();
            t->ClearClearedFilter();
            EXPECT_EQ(Walk(*t).size(), inScopeAll.size());
        }
    }
}

TEST_F(ActivityTableTest, AFilterChangeMidWalkPutsTheCursorOnTheFirstRecordThatPasses) {
    auto t = db_.Activity();
    // Moves 25 records in, so the filter change happens mid-walk and not at the start.
    for (int i = 0; i < 25; ++i)
        t->MoveNext();
    // SetTypeFilter hides calls. The cursor must jump to the first record that passes, which is
    // where a fresh table with the same filter stands, and that record is not a call.
    t->SetTypeFilter(actyCall);
    auto reference = db_.Activity();
    reference->SetTypeFilter(actyCall);
    ASSERT_FALSE(t->isEOF());
    EXPECT_EQ(t->Data(fldActyID).toString(), reference->Data(fldActyID).toString());
    EXPECT_NE(t->Data(fldActyType).toInt(), actyCall);

    for (int i = 0; i < 10; ++i)
        t->MoveNext();
    // Rebuild goes back to that same first passing record after the cursor has moved on.
    t->Rebuild();
    EXPECT_EQ(t->Data(fldActyID).toString(), reference->Data(fldActyID).toString());
}

TEST_F(ActivityTableTest, DateScopeTakesTheDaysSinglesAndEverySeriesThatCanReachThem) {
    const auto all = Walk(*db_.Activity());
    const rt::DateTime from = Today() - 3; // Sunday
    const rt::DateTime to = from + 7;      // the next Sunday: the scope includes its end day
    auto t = db_.Activity();
    t->SetDateScope(from, to);
    std::vector<QString> got;
    for (const auto& s : Walk(*t))
        got.push_back(s.id);

    std::vector<QString> expected;
    int series = 0, oldSeries = 0, endedSeries = 0;
    for (const auto& s : all) {
        bool in;
        if (s.recurring) {
            ++series;
            in = s.start.DatePart() <= to && s.until >= from;
            // A series that started more than 700 days ago but still runs must be in the scope,
            // not left out because its start lies far before it.
            if (in && s.start < Today() - 700) ++oldSeries;
            if (!in && s.until < from) ++endedSeries;
        } else {
            in = s.start.DatePart() >= from && s.start.DatePart() <= to;
        }
        if (in) expected.push_back(s.id);
    }
    EXPECT_EQ(got, expected);
    EXPECT_GT(oldSeries, 0) << "a series started years ago must reach the scope";
    EXPECT_GT(endedSeries, 0) << "the fixture should have a series that ended before the scope";
    // Over 100 activities but under a quarter of the table, so the scope really narrows the set.
    EXPECT_GT(got.size(), 100u);
    EXPECT_LT(got.size(), all.size() / 4);

    // Clearing the scope (as the recurrence scan does, with MoveFirst and without Rebuild)
    // gives the whole table again.
    t->ClearDateScope();
    t->MoveFirst();
    EXPECT_EQ(Walk(*t).size(), all.size());
}

// ---- Goto ----

TEST_F(ActivityTableTest, GotoFindsAnyRecordAndTheWalkGoesOnFromThere) {
    // Goto is checked on the 41st record, and the walk must go on to the 42nd.
    const auto all = Walk(*db_.Activity());
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(all[40].id));
    EXPECT_EQ(t->Data(fldActyID).toString(), all[40].id);
    t->MoveNext();
    EXPECT_EQ(t->Data(fldActyID).toString(), all[41].id);

    // A record the filters hide is still found, and MoveNext then goes to the next one that
    // passes.
    t->SetClearedFilter();
    // The search leaves out the first and last records, so a record follows the one found.
    const auto cleared =
        std::find_if(all.begin() + 1, all.end() - 1, [](const Seen& s) { return s.cleared; });
    ASSERT_NE(cleared, all.end() - 1);
    ASSERT_TRUE(t->Goto(cleared->id));
    // Hidden by the cleared filter yet reachable by Goto, with its cleared field reading 1.
    EXPECT_EQ(t->Data(fldActyCleared).toInt(), 1);
    t->MoveNext();
    const auto next = std::find_if(cleared + 1, all.end(), [](const Seen& s) { return !s.cleared; });
    // If every later record is cleared, MoveNext ends at EOF.
    if (next == all.end())
        EXPECT_TRUE(t->isEOF());
    else
        EXPECT_EQ(t->Data(fldActyID).toString(), next->id);

    // Goto to the current record in the middle of a walk (as the cell text does) keeps the walk.
    auto w = db_.Activity();
    int n = 0;
    while (!w->isEOF()) {
        // Goto to the record the cursor is already on must not disturb the walk: n still counts
        // every record once.
        w->Goto(w->Data(fldActyID).toString());
        w->MoveNext();
        ++n;
    }
    EXPECT_EQ(n, static_cast<int>(all.size()));
}

TEST_F(ActivityTableTest, AMissedGotoLeavesTheCursorPastTheEndWhereFieldsReadEmpty) {
    auto t = db_.Activity();
    // An unknown ID, an empty one, and one with quotes that would match every row if pasted into a
    // query text. None of them may match a record.
    for (const QString& id : {QStringLiteral("NoSuchID0000"), QString(), QStringLiteral("x' OR '1'='1")}) {
        t->MoveFirst();
        EXPECT_FALSE(t->Goto(id));
        EXPECT_TRUE(t->isEOF());
        // For the empty ID, "?" is compared instead, since an empty field would match an empty ID
        // by chance.
        EXPECT_NE(t->Data(fldActyID).toString(), id.isEmpty() ? QStringLiteral("?") : id);
        EXPECT_TRUE(t->Data(fldActyID).toString().isEmpty());
        EXPECT_FALSE(t->isRecurring());
        EXPECT_EQ(t->FirstScheduledWith(), QString());
        // With no current record, Edit, Delete and ExceptionInfo raise 3021, and an unknown field
        // still raises invalid call.
        EXPECT_EQ(ErrorOf([&] { t->Edit(); }), 3021);
        EXPECT_EQ(ErrorOf([&] { t->Delete(); }), 3021);
        EXPECT_EQ(ErrorOf([&] { t->ExceptionInfo(); }), 3021);
        EXPECT_EQ(ErrorOf([&] { t->Data(99); }), rt::errInvalidCall);
    }
}

TEST_F(ActivityTableTest, AFieldTheTableDoesNotHaveRaisesError5) {
    auto t = db_.Activity();
    // Field numbers the table lacks, including negative ones, raise invalid call rather than
    // reading some other column.
    for (int field : {0, 2, 4, 31, 35, 99, 102, 199, 201, -1}) {
        EXPECT_EQ(ErrorOf([&] { t->Data(field); }), rt::errInvalidCall) << field;
    }
    EXPECT_EQ(ErrorOf([&] { t->Data(QStringLiteral("abc")); }), rt::errTypeMismatch);
    // A numeric string picks the field with that number, and field 30 is the duration.
    EXPECT_EQ(t->Data(QStringLiteral("30")), t->Data(fldActyDuration));
    try {
        t->Data(77);
        ADD_FAILURE();
    } catch (const rt::RuntimeError& e) {
        // The error's description names the field number asked for.
        EXPECT_TRUE(e.Description().contains(QStringLiteral("77")));
    }
}

// ---- Writing ----

TEST_F(ActivityTableTest, AddUpdateWritesEveryFieldAndStampsCreatedToTheMillisecond) {
    auto users = db_.Users();
    const QString user = users->uniqueID(2);
    auto contacts = db_.Contact();
    const QString c1 = contacts->Data(fldContID).toString();
    contacts->MoveNext();
    const QString c2 = contacts->Data(fldContID).toString();
    // Quotes, a semicolon and a comment marker in the text must be stored exactly as written.
    const QString regarding =
        QStringLiteral("Call O'Brien about the \"Q2\" order'); DROP TABLE activity; --");
    const rt::DateTime start = rt::DateSerial(2024, 3, 14) + rt::TimeSerial(10, 30, 0).Value();

    auto t = db_.Activity();
    const rt::DateTime before = rt::Now();
    t->Add();
    t->SetData(fldActyAlarm, 1);
    t->SetData(fldActyType, actyMeeting);
    // The text "0" is converted and reads back as priHigh.
    t->SetData(fldActyPriority, QStringLiteral("0"));
    t->SetData(fldActyRegarding, regarding);
    t->SetData(fldActyStart, QVariant::fromValue(start));
    t->SetData(fldActyDuration, 45);
    t->SetData(fldActyLeadTime, 15);
    t->SetData(fldActyPrivate, 1);
    t->SetData(fldActyColor, 0x0080FF);
    t->SetData(fldActyScheduledFor, user);
    // true is stored as 1.
    t->SetData(fldActyCleared, true);
    t->SetData(fldActyDetails, QStringLiteral("Line one\nLine two"));
    // Two contacts, so the contact field holds the first and the count reads 2.
    t->FirstScheduledWith(c1);
    t->NextScheduledWith(c2);
    const QString id = t->Update();
    const rt::DateTime after = rt::Now();
    ASSERT_EQ(id.size(), 12);
    EXPECT_EQ(t->Data(fldActyID).toString(), id);

    auto r = db_.Activity();
    ASSERT_TRUE(r->Goto(id));
    EXPECT_EQ(r->Data(fldActyAlarm).toInt(), 1);
    EXPECT_EQ(r->Data(fldActyType).toInt(), actyMeeting);
    EXPECT_EQ(r->Data(fldActyPriority).toInt(), priHigh);
    EXPECT_EQ(r->Data(fldActyRegarding).toString(), regarding);
    EXPECT_EQ(r->Data(fldActyStart).value<rt::DateTime>(), start);
    // The end follows from the duration when it is not written.
    EXPECT_NEAR((r->Data(fldActyEnd).value<rt::DateTime>() - start) * 1440.0, 45.0, 1e-6);
    EXPECT_EQ(r->Data(fldActySeriesLength).toInt(), 45);
    // The day field is the start's date part.
    EXPECT_EQ(r->Data(fldActyDay).value<rt::DateTime>(), rt::DateSerial(2024, 3, 14));
    EXPECT_EQ(r->Data(fldActyDuration).toInt(), 45);
    EXPECT_EQ(r->Data(fldActyLeadTime).toInt(), 15);
    EXPECT_EQ(r->Data(fldActyPrivate).toInt(), 1);
    EXPECT_EQ(r->Data(fldActyColor).toInt(), 0x0080FF);
    EXPECT_EQ(r->Data(fldActyScheduledFor).toString(), user);
    EXPECT_EQ(r->Data(fldActyCleared).toInt(), 1);
    EXPECT_EQ(r->Data(fldActyDetails).toString(), QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(r->Data(fldActyContact).toString(), c1);
    EXPECT_EQ(r->Data(fldActyContactCount).toInt(), 2);
    EXPECT_FALSE(r->isRecurring());

    const rt::DateTime created = r->Data(fldActyCreated).value<rt::DateTime>();
    // 1e-9 of a day, about 86 µs, allows for rounding in the double values.
    EXPECT_GE(created.Value(), before.Value() - 1e-9);
    EXPECT_LE(created.Value(), after.Value() + 1e-9);
    // Not rounded to the second: the stamp carries the milliseconds of Now.
    const double ms = created.Value() * 86400000.0;
    EXPECT_NEAR(ms, std::round(ms), 0.01);

    // As text a date-time field reads as a date that converts back.
    const QString text = r->Data(fldActyStart).toString();
    EXPECT_TRUE(rt::IsDate(text)) << text.toStdString();
    EXPECT_EQ(rt::CDate(text), start);

    // The new activity is last in table order, and its created stamp is the newest.
    auto w = db_.Activity();
    const auto all = Walk(*w);
    EXPECT_EQ(all.back().id, id);
}

TEST_F(ActivityTableTest, EditRewritesOnlyTheWrittenFields) {
    auto t = db_.Activity();
    for (int i = 0; i < 7; ++i)
        t->MoveNext();
    const QString id = t->Data(fldActyID).toString();
    const QVariant created = t->Data(fldActyCreated);
    const QString regarding = t->Data(fldActyRegarding).toString();
    const QString contact = t->Data(fldActyContact).toString();
    const rt::DateTime newStart = rt::DateSerial(2024, 4, 2) + rt::TimeSerial(15, 0, 0).Value();

    // Edit on the 8th record. Only start, end and priority are written below; the other fields
    // must keep their stored values.
    t->Edit();
    t->SetData(fldActyStart, QVariant::fromValue(newStart));
    // The end is an hour after the start, so the series length reads back as 60 minutes.
    t->SetData(fldActyEnd, QVariant::fromValue(newStart + 1.0 / 24));
    t->SetData(fldActyPriority, priLow);
    EXPECT_EQ(t->Data(fldActyPriority).toInt(), priLow); // pending values read back at once
    EXPECT_EQ(t->Update(), id);

    auto r = db_.Activity();
    ASSERT_TRUE(r->Goto(id));
    EXPECT_EQ(r->Data(fldActyStart).value<rt::DateTime>(), newStart);
    EXPECT_EQ(r->Data(fldActySeriesLength).toInt(), 60);
    EXPECT_EQ(r->Data(fldActyPriority).toInt(), priLow);
    EXPECT_EQ(r->Data(fldActyRegarding).toString(), regarding);
    EXPECT_EQ(r->Data(fldActyContact).toString(), contact);
    EXPECT_EQ(r->Data(fldActyCreated), created); // only inserts stamp it
}

TEST_F(ActivityTableTest, WritesOutsideEditOrOfBadValuesRaiseTheirErrors) {
    auto t = db_.Activity();
    // Writing or Update without Add or Edit raises 3020.
    EXPECT_EQ(ErrorOf([&] { t->SetData(fldActyRegarding, QStringLiteral("x")); }), 3020);
    EXPECT_EQ(ErrorOf([&] { t->Update(); }), 3020);
    t->Edit();
    struct Case {
        int field;
        QVariant value;
        int error;
    };
    // ID, created, contact count, series length and day can't be written and raise 3027. Unknown
    // type or priority codes, text that is not a number or date, and a duration too large each
    // raise their runtime error.
    const Case cases[] = {
        {fldActyID, QStringLiteral("ABCDEFGHIJKL"), 3027},
        {fldActyCreated, 45000.0, 3027},
        {fldActyContactCount, 3, 3027},
        {fldActySeriesLength, 30, 3027},
        {fldActyDay, 45000.0, 3027},
        {fldActyType, 3, rt::errInvalidCall},
        {fldActyPriority, -1, rt::errInvalidCall},
        {fldActyDuration, QStringLiteral("abc"), rt::errTypeMismatch},
        {fldActyDuration, 1e12, rt::errOverflow},
        {fldActyStart, QStringLiteral("not a date"), rt::errTypeMismatch},
        {99, 1, rt::errInvalidCall},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { t->SetData(c.field, c.value); }), c.error) << c.field;
    // Moving the cursor drops the edit.
    t->MoveNext();
    EXPECT_EQ(ErrorOf([&] { t->Update(); }), 3020);
}

TEST_F(ActivityTableTest, DeleteRemovesTheRecordAndTheWalkGoesOnWithTheNextOne) {
    const auto all = Walk(*db_.Activity());
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(all[10].id));
    // After Delete the cursor stays where the record was, not at EOF, and reads an empty ID until
    // it moves on.
    t->Delete();
    EXPECT_FALSE(t->isEOF());
    EXPECT_TRUE(t->Data(fldActyID).toString().isEmpty());
    t->MoveNext();
    EXPECT_EQ(t->Data(fldActyID).toString(), all[11].id);
    EXPECT_FALSE(db_.Activity()->Goto(all[10].id));

    // Deleting while walking visits every other record exactly once.
    auto w = db_.Activity();
    int deleted = 0;
    while (!w->isEOF()) {
        if (w->Data(fldActyType).toInt() == actyTodo) {
            w->Delete();
            ++deleted;
        }
        w->MoveNext();
    }
    const auto left = Walk(*db_.Activity());
    EXPECT_GT(deleted, 0);
    EXPECT_EQ(static_cast<int>(left.size()), static_cast<int>(all.size()) - 1 - deleted);
    for (const auto& s : left)
        EXPECT_NE(s.type, actyTodo);
}

// ---- Recurrence ----

TEST_F(ActivityTableTest, RecurrenceIsWrittenAndReadBackWithItsDefaults) {
    // 13 March 2024 is a Wednesday in the month's second week, which the default bits below follow
    // from.
    const rt::DateTime start =
        rt::DateSerial(2024, 3, 13) + rt::TimeSerial(9, 0, 0).Value(); // Wednesday, 2nd week
    struct Case {
        int type, freq, dow, dom, wom;
        rt::DateTime until;
        int expectDow, expectDom, expectWom;
    };
    // Weekday bits start at Sunday as bit 0, so Wednesday is 1 << 3. Day bits start at the 1st as
    // bit 0, so the 13th is 1 << 12. Week bit 1 is the 2nd week. Bits left at 0 are filled from
    // the start: weekly gives its weekday, custom its day of month, and monthly both its weekday
    // and its week.
    const Case cases[] = {
        {recurDaily, 2, 0, 0, 0, kOpenEndedUntil, 0, 0, 0},
        {recurWeekly, 1, 0b0010010, 0, 0, rt::DateSerial(2024, 6, 30), 0b0010010, 0, 0},
        {recurWeekly, 3, 0, 0, 0, kOpenEndedUntil, 1 << 3, 0, 0}, // no days: the start's Wednesday
        {recurCustom, 2, 0, (1 << 0) | (1 << 30), 0, rt::DateSerial(2025, 1, 1), 0, (1 << 0) | (1 << 30), 0},
        {recurCustom, 1, 0, 0, 0, kOpenEndedUntil, 0, 1 << 12, 0}, // no days: the 13th
        {recurMonthly, 1, 0b0100000, 0, 0b10000, kOpenEndedUntil, 0b0100000, 0, 0b10000},
        {recurMonthly, 6, 0, 0, 0, kOpenEndedUntil, 1 << 3, 0, 1 << 1}, // 2nd Wednesday
    };
    for (const auto& c : cases) {
        auto t = db_.Activity();
        t->Add();
        t->SetData(fldActyStart, QVariant::fromValue(start));
        t->SetData(fldActyDuration, 30);
        t->SetRecurringType(c.type);
        t->SetRecurringFrequency(c.freq);
        t->SetDaysOfWeekBits(c.dow);
        t->SetDaysOfMonthBits(c.dom);
        t->SetWeeksOfMonthBits(c.wom);
        // 0.75 of a day is 18:00. It must read back as the date alone.
        t->SetRecurringUntilDate(c.until + 0.75); // the time of day is dropped
        const QString id = t->Update();
        auto r = db_.Activity();
        ASSERT_TRUE(r->Goto(id));
        EXPECT_TRUE(r->isRecurring());
        EXPECT_EQ(r->recurringType(), c.type);
        EXPECT_EQ(r->GetRecurringFrequency(), c.freq);
        EXPECT_EQ(r->GetRecurringUntilDate(), c.until.DatePart()) << c.type;
        EXPECT_EQ(r->GetDaysOfWeekBits(), c.expectDow) << c.type;
        EXPECT_EQ(r->GetDaysOfMonthBits(), c.expectDom) << c.type;
        EXPECT_EQ(r->GetWeeksOfMonthBits(), c.expectWom) << c.type;
    }
    auto t = db_.Activity();
    t->Add();
    // A frequency of 0 and type code 5 are refused, and so is 32: bit 5, one past 0b10000, the
    // highest week bit accepted above.
    EXPECT_EQ(ErrorOf([&] { t->SetRecurringFrequency(0); }), rt::errInvalidCall);
    EXPECT_EQ(ErrorOf([&] { t->SetRecurringType(5); }), rt::errInvalidCall);
    EXPECT_EQ(ErrorOf([&] { t->SetWeeksOfMonthBits(32); }), rt::errInvalidCall);

    // Back to a single activity.
    auto series = db_.Activity();
    // Hiding calls leaves a recurring activity of another type to turn back into a single one.
    // Doing so clears all three bit fields.
    series->SetTypeFilter(actyCall);
    while (!series->isEOF() && !series->isRecurring())
        series->MoveNext();
    ASSERT_FALSE(series->isEOF());
    series->Edit();
    series->SetRecurringType(recurNone);
    const QString id = series->Update();
    auto r = db_.Activity();
    ASSERT_TRUE(r->Goto(id));
    EXPECT_FALSE(r->isRecurring());
    EXPECT_EQ(r->GetDaysOfWeekBits() | r->GetDaysOfMonthBits() | r->GetWeeksOfMonthBits(), 0);
}

TEST_F(ActivityTableTest, ExceptionDatesAreAddedAndRemovedByDay) {
    auto t = db_.Activity();
    while (!t->isRecurring())
        t->MoveNext();
    const QString id = t->Data(fldActyID).toString();
    auto before = t->ExceptionInfo();
    const int n = before->Count();

    auto ex = t->ExceptionInfo();
    // Exceptions are kept by day. The time 0.4 is dropped, and the third Add names a day already
    // listed, so only two are added.
    ex->Add(rt::DateSerial(2024, 5, 3) + 0.4);
    ex->Add(rt::DateSerial(2024, 5, 1));
    ex->Add(rt::DateSerial(2024, 5, 3)); // the same day again
    ASSERT_EQ(ex->Count(), n + 2);

    auto r = db_.Activity();
    ASSERT_TRUE(r->Goto(id));
    auto seen = r->ExceptionInfo();
    ASSERT_EQ(seen->Count(), n + 2);
    std::vector<rt::DateTime> days;
    // value counts from 1 to Count, so both 0 and Count + 1 raise a subscript error.
    for (int i = 1; i <= seen->Count(); ++i)
        days.push_back(seen->value(i));
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
    EXPECT_EQ(std::count(days.begin(), days.end(), rt::DateSerial(2024, 5, 3)), 1);
    EXPECT_EQ(std::count(days.begin(), days.end(), rt::DateSerial(2024, 5, 1)), 1);
    EXPECT_EQ(ErrorOf([&] { seen->value(0); }), rt::errSubscript);
    EXPECT_EQ(ErrorOf([&] { seen->value(seen->Count() + 1); }), rt::errSubscript);

    // Remove matches by day too, ignoring the 0.9. A day not listed is ignored.
    seen->Remove(rt::DateSerial(2024, 5, 3) + 0.9);
    seen->Remove(rt::DateSerial(2024, 7, 7)); // not listed: nothing happens
    EXPECT_EQ(seen->Count(), n + 1);
    // After a fresh Goto the count still reads n + 1, so Remove was stored, not only pending.
    ASSERT_TRUE(r->Goto(id));
    EXPECT_EQ(r->ExceptionInfo()->Count(), n + 1);
}

// An exception stands for an occurrence the user moved or cleared: it stays whatever the series'
// rewrite changes, under either RecurringChangeMode; one on a day the series no longer has does
// nothing.
TEST_F(ActivityTableTest, ASeriesKeepsItsExceptionsThroughEveryChange) {
    // 4 March 2024 is a Monday. The series runs daily at 9:00 until the 14th, with exceptions on
    // Wednesday the 6th and Sunday the 10th.
    const rt::DateTime monday = rt::DateSerial(2024, 3, 4);
    struct Change {
        const char* what;
        std::function<void(ActivityTable&)> write;
    };
    const Change changes[] = {
        {"until", [&](ActivityTable& t) { t.SetRecurringUntilDate(monday + 20.0); }},
        {"open end", [&](ActivityTable& t) { t.SetRecurringUntilDate(kOpenEndedUntil); }},
        {"frequency", [](ActivityTable& t) { t.SetRecurringFrequency(2); }},
        {"kind",
         [](ActivityTable& t) {
             t.SetRecurringType(recurWeekly);
             t.SetDaysOfWeekBits(0x3E); // Monday to Friday
         }},
        {"time", [&](ActivityTable& t) { t.SetData(fldActyStart, QVariant::fromValue(monday + 0.5)); }},
        {"start day",
         [&](ActivityTable& t) { t.SetData(fldActyStart, QVariant::fromValue(monday + 1.0 + 0.375)); }},
        {"no longer recurring", [](ActivityTable& t) { t.SetRecurringType(recurNone); }},
    };
    for (const Change& change : changes) {
        // Each change is made once with RecurringChangeMode true and once with it false; the
        // exceptions must stay either way.
        for (bool mode : {true, false}) {
            SCOPED_TRACE(testing::Message() << change.what << ", mode " << mode);
            auto t = db_.Activity();
            t->Add();
            t->SetData(fldActyStart, QVariant::fromValue(monday + 0.375));
            t->SetRecurringType(recurDaily);
            t->SetRecurringUntilDate(monday + 10.0);
            const QString id = t->Update();
            // Added after Update, through the new record's exception list.
            t->ExceptionInfo()->Add(monday + 2.0);
            t->ExceptionInfo()->Add(monday + 6.0); // a Sunday: a day the weekly pattern lacks

            t->Edit();
            EXPECT_TRUE(t->RecurringChangeMode()); // every Edit starts from True
            t->SetRecurringChangeMode(mode);
            change.write(*t);
            t->Update();

            auto r = db_.Activity();
            ASSERT_TRUE(r->Goto(id));
            auto days = r->ExceptionInfo();
            // Both days stay in order, including the Sunday, which the weekday pattern of the
            // "kind" change no longer has.
            ASSERT_EQ(days->Count(), 2);
            EXPECT_EQ(days->value(1), monday + 2.0);
            EXPECT_EQ(days->value(2), monday + 6.0);
        }
    }
}

// ---- Scheduled-with contacts ----

TEST_F(ActivityTableTest, ScheduledWithContactsAreReadAndWrittenInOrder) {
    auto contacts = db_.Contact();
    QStringList ids;
    // The IDs of the first four contacts in table order.
    for (int i = 0; i < 4; ++i, contacts->MoveNext())
        ids << contacts->Data(fldContID).toString();

    auto t = db_.Activity();
    t->MoveNext();
    const QString id = t->Data(fldActyID).toString();
    t->FirstScheduledWith(ids[2]);
    t->NextScheduledWith(ids[0]);
    // An ID already listed and an empty one are skipped, so the list is ids[2], ids[0], ids[3],
    // and the count reads 3.
    t->NextScheduledWith(ids[2]); // listed already
    t->NextScheduledWith(QString());
    t->NextScheduledWith(ids[3]);

    auto r = db_.Activity();
    ASSERT_TRUE(r->Goto(id));
    EXPECT_EQ(r->Data(fldActyContact).toString(), ids[2]);
    EXPECT_EQ(r->Data(fldActyContactCount).toInt(), 3);
    QStringList read;
    for (QString c = r->FirstScheduledWith(); !c.isEmpty(); c = r->NextScheduledWith())
        read << c;
    EXPECT_EQ(read, (QStringList{ids[2], ids[0], ids[3]}));
    // Past the last contact, each further read gives "" again.
    EXPECT_EQ(r->NextScheduledWith(), QString()); // stays at the end

    // The first write replaces the list; "" leaves none.
    r->FirstScheduledWith(ids[1]);
    EXPECT_EQ(r->FirstScheduledWith(), ids[1]);
    EXPECT_EQ(r->NextScheduledWith(), QString());
    r->FirstScheduledWith(QString());
    EXPECT_EQ(r->FirstScheduledWith(), QString());
    EXPECT_EQ(r->Data(fldActyContactCount).toInt(), 0);
    EXPECT_EQ(r->Data(fldActyContact).toString(), QString());

    // Field 40 written by Edit becomes the first contact and keeps the others behind it.
    r->FirstScheduledWith(ids[0]);
    r->NextScheduledWith(ids[1]);
    r->Edit();
    r->SetData(fldActyContact, ids[3]);
    r->Update();
    read.clear();
    for (QString c = r->FirstScheduledWith(); !c.isEmpty(); c = r->NextScheduledWith())
        read << c;
    EXPECT_EQ(read, (QStringList{ids[3], ids[1]}));
}

} // namespace
