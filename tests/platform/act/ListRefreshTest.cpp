// The activity list of a connection that keeps it while other programs write the file: after
// every change it must walk exactly as a list read by a new connection, under every filter and
// the date scope.
#include "platform/act/detail/ActivityMembership.h"
#include "platform/act/detail/Schema.h"
#include "platform/act/detail/Sqlite.h"
#include "tests/platform/act/DemoFixture.h"
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace act;

namespace {

// Everything the list decides (membership, order, ID, created stamp, recurring) and fields read
// from the whole record.
std::vector<QString> Look(ActivityTable& t) {
    std::vector<QString> seen;
    for (; !t.isEOF(); t.MoveNext())
        seen.push_back(
            QStringLiteral(
                "%1 created %2 type %3 priority %4 cleared %5 start %6 recurring %7 until %8 for %9")
                .arg(t.Data(fldActyID).toString())
                .arg(t.Data(fldActyCreated).value<rt::DateTime>().Value(), 0, 'f', 10)
                .arg(t.Data(fldActyType).toInt())
                .arg(t.Data(fldActyPriority).toInt())
                .arg(t.Data(fldActyCleared).toInt())
                .arg(t.Data(fldActyStart).value<rt::DateTime>().Value(), 0, 'f', 6)
                .arg(t.isRecurring())
                .arg(t.GetRecurringUntilDate().Value(), 0, 'f', 1)
                .arg(t.Data(fldActyScheduledFor).toString()));
    return seen;
}

void ExpectSameWalk(const std::vector<QString>& got, const std::vector<QString>& want,
                    const std::string& what) {
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    if (g == got.end() && w == want.end()) return;
    ADD_FAILURE() << what << ": " << got.size() << " records walked, " << want.size()
                  << " by a new connection; first difference at " << (g - got.begin()) << ": "
                  << (g == got.end() ? std::string("(end)") : g->toStdString()) << " instead of "
                  << (w == want.end() ? std::string("(end)") : w->toStdString());
}

QString Serial(rt::DateTime d) {
    return QString::number(d.Value(), 'f', 8);
}

class ListRefreshTest : public kvtest::DemoDb {
protected:
    static rt::DateTime From() { return Today() - 2; } // Monday 11 March 2024
    static rt::DateTime To() { return Today() + 4; }

    struct View {
        const char* name;
        std::function<void(ActivityTable&)> apply;
    };
    static std::vector<View> Views() {
        return {
            {"everything", [](ActivityTable&) {}},
            {"calls hidden", [](ActivityTable& t) { t.SetTypeFilter(actyCall); }},
            {"low priority and cleared hidden",
             [](ActivityTable& t) {
                 t.SetPriorityFilter(priLow);
                 t.SetClearedFilter();
             }},
            {"the week", [](ActivityTable& t) { t.SetDateScope(From(), To()); }},
            {"the week without to-dos, high priority and cleared",
             [](ActivityTable& t) {
                 t.SetDateScope(From(), To());
                 t.SetTypeFilter(actyTodo);
                 t.SetPriorityFilter(priHigh);
                 t.SetClearedFilter();
             }},
        };
    }

    // The other program's changes; the lines it printed.
    QStringList Change(const QStringList& changes) {
        QProcess other;
        other.start(kvtest::BuildProgramFolder() + QStringLiteral("/act_test_changer"),
                    QStringList{path_} + changes);
        EXPECT_TRUE(other.waitForFinished(60000));
        EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        return QString::fromUtf8(other.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Every view walked by the watched table, whose connection read its list before the change,
    // and by a new connection; before the walk, the quick refresh's search of the watched table
    // against a walk of the new connection's. Leaves the watched connection's list up to date for
    // the next step.
    void ExpectListsAsFresh(const std::string& step) {
        ActDatabase fresh;
        fresh.OpenEx(path_);
        for (const auto& v : Views()) {
            watched_->ClearTypeFilter();
            watched_->ClearPriorityFilter();
            watched_->ClearClearedFilter();
            watched_->ClearDateScope();
            v.apply(*watched_);
            auto f = fresh.Activity();
            v.apply(*f);
            ExpectSameSearch(*f, v.name, step + ", " + v.name);
            ExpectSameWalk(Look(*watched_), Look(*f), step + ", " + v.name);
        }
    }

    // FindNew against the walk it stands for: the listed records created after the cut, in table
    // order, and the known IDs that are not listed. The known IDs grow as the quick refresh's do:
    // those listed at each step are added behind the ones before (which may have gone meanwhile,
    // or come back), and one ID that was never there stays among them.
    void ExpectSameSearch(ActivityTable& fresh, const std::string& view, const std::string& what) {
        if (cut_.Value() == 0) {
            std::vector<double> stamps;
            for (fresh.MoveFirst(); !fresh.isEOF(); fresh.MoveNext())
                stamps.push_back(fresh.Data(fldActyCreated).value<rt::DateTime>().Value());
            ASSERT_FALSE(stamps.empty());
            std::sort(stamps.begin(), stamps.end());
            cut_ = rt::DateTime(stamps[stamps.size() * 3 / 4]);
        }
        QString& known = known_[view];
        if (known.isEmpty()) known = QStringLiteral("NoSuchRecord");
        QStringList listed, created, gone;
        for (fresh.MoveFirst(); !fresh.isEOF(); fresh.MoveNext()) {
            listed << fresh.Data(fldActyID).toString();
            if (fresh.Data(fldActyCreated).value<rt::DateTime>() > cut_) created << listed.back();
        }
        const QSet<QString> there(listed.begin(), listed.end());
        QSet<QString> asked;
        for (qsizetype at = 0; at < known.size(); at += 12) {
            const QString id = known.mid(at, 12);
            asked.insert(id);
            if (!there.contains(id)) gone << id;
        }
        const auto found = watched_->FindNew(cut_, known);
        EXPECT_EQ(found.created, created) << what << ": created after the cut";
        EXPECT_EQ(found.gone, gone) << what << ": known but no longer listed";
        for (const QString& id : listed)
            if (!asked.contains(id)) known += id;
        fresh.Rebuild(); // back on the first record for the walk
    }

    std::shared_ptr<ActivityTable> watched_;
    rt::DateTime cut_;
    std::map<std::string, QString> known_;
};

TEST_F(ListRefreshTest, AfterEveryChangeByAnotherProgramTheKeptListWalksAsANewOne) {
    // The records to change, picked from the demo.
    const auto all = kvtest::Walk(*db_.Activity());
    auto weekTable = db_.Activity();
    weekTable->SetDateScope(From(), To());
    const auto week = kvtest::Walk(*weekTable);
    const auto single = [&](const std::vector<kvtest::Seen>& from, auto&& pred) {
        const auto it =
            std::find_if(from.begin(), from.end(), [&](const kvtest::Seen& s) { return pred(s); });
        EXPECT_NE(it, from.end());
        return it == from.end() ? QString() : it->id;
    };
    const QString inWeek = single(week, [](const kvtest::Seen& s) { return !s.recurring && !s.cleared; });
    const QString seriesInWeek =
        single(week, [&](const kvtest::Seen& s) { return s.recurring && s.start < From(); });
    const QString before =
        single(all, [&](const kvtest::Seen& s) { return !s.recurring && s.start < From() - 30; });
    const QString after =
        single(all, [&](const kvtest::Seen& s) { return !s.recurring && s.start > To() + 30; });
    const QString other = single(all, [&](const kvtest::Seen& s) {
        return !s.recurring && s.id != inWeek && s.id != before && s.id != after;
    });
    const QString middle = all[all.size() / 2].id;
    const QString last = all.back().id;
    ASSERT_FALSE(inWeek.isEmpty() || seriesInWeek.isEmpty() || before.isEmpty() || after.isEmpty());
    auto users = db_.Users();
    ASSERT_GE(users->Count(), 2);
    const QString user1 = users->uniqueID(1), user2 = users->uniqueID(2);
    const int inWeekType = [&] {
        for (const auto& s : week)
            if (s.id == inWeek) return s.type;
        return 0;
    }();

    watched_ = db_.Activity();
    ExpectListsAsFresh("before any change");

    const struct Step {
        const char* name;
        QStringList changes;
    } steps[] = {
        {"a call added in the week",
         {QStringLiteral("add 0 0 0 %1 %2").arg(Serial(Today() + 1 + 10 / 24.0), user1)}},
        {"type changed", {QStringLiteral("set %1 25 %2").arg(inWeek).arg((inWeekType + 1) % 3)}},
        {"priority changed to high", {QStringLiteral("set %1 26 0").arg(inWeek)}},
        {"cleared", {QStringLiteral("set %1 41 1").arg(inWeek)}},
        {"moved out of the week", {QStringLiteral("set %1 28 %2").arg(inWeek, Serial(To() + 40))}},
        {"moved into the week", {QStringLiteral("set %1 28 %2").arg(after, Serial(From() + 0.5))}},
        {"scheduled for another user", {QStringLiteral("set %1 37 %2").arg(other, user2)}},
        {"a single made a weekly series that reaches the week",
         {QStringLiteral("recur %1 2 1 0").arg(before)}},
        {"a series made a single", {QStringLiteral("recur %1 0 1 0").arg(seriesInWeek)}},
        {"a series ended before the week",
         {QStringLiteral("recur %1 1 2 %2").arg(before, Serial(From() - 1))}},
        {"a record in the middle deleted", {QStringLiteral("delete %1").arg(middle)}},
        // The new record takes the row number of the deleted last one.
        {"the last record deleted and one added",
         {QStringLiteral("delete %1").arg(last),
          QStringLiteral("add 2 2 0 %1 %2").arg(Serial(From() + 2), user2)}},
        {"many records changed, deleted and added at once", {QStringLiteral("bulk 7")}},
    };
    for (const auto& step : steps) {
        Change(step.changes);
        ExpectListsAsFresh(step.name);
    }
}

// The cursor's table object keeps working through a change: Rebuild shows the new list and the
// walk goes on in table order.
TEST_F(ListRefreshTest, ATableBetweenWalksSeesTheOtherProgramsRecordInTableOrder) {
    watched_ = db_.Activity();
    const auto first = Look(*watched_);
    const QString added = Change({QStringLiteral("add 1 1 0 %1 X").arg(Serial(Today()))}).value(0);
    ASSERT_EQ(added.size(), 12);
    watched_->Rebuild();
    const auto second = Look(*watched_);
    ASSERT_EQ(second.size(), first.size() + 1);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()));
    EXPECT_TRUE(second.back().startsWith(added));
}

// The log is kept by the file itself, so plain SQL of any other writer is followed too: a single
// column changed, and a record put back under the row number of one deleted before.
TEST_F(ListRefreshTest, PlainSqlOfAnotherWriterIsFollowedToo) {
    watched_ = db_.Activity();
    ExpectListsAsFresh("before");
    auto sql = detail::Connection::Open(path_, false);
    const auto run = [&](const char* statement, long long rid) {
        sql->Prepare(statement).Bind(1, rid).Run();
    };
    run("UPDATE activity SET priority = (priority + 1) % 3, cleared = 1 - cleared WHERE rid % 50 = ?1", 7);
    ExpectListsAsFresh("priority and cleared changed");
    run("UPDATE activity SET type = 2 WHERE rid = ?1", 11);
    ExpectListsAsFresh("type changed");
    run("CREATE TEMP TABLE kept AS SELECT * FROM activity WHERE rid = ?1", 40);
    run("DELETE FROM activity WHERE rid = ?1", 40);
    ExpectListsAsFresh("a record deleted");
    run("INSERT INTO activity SELECT * FROM kept WHERE rid = ?1", 40);
    ExpectListsAsFresh("the record put back in the middle");
}

// A record put back under a new row number keeps its ID; then another record takes its old
// number. The searches between follow the list read before both changes, with no list read
// between them: the record is listed all along.
TEST_F(ListRefreshTest, ARecordsOldRowNumberTakenByAnotherLeavesTheRecordListed) {
    watched_ = db_.Activity();
    watched_->SetDateScope(From(), To());
    std::vector<QString> singles;
    for (const kvtest::Seen& s : kvtest::Walk(*watched_))
        if (!s.recurring) singles.push_back(s.id);
    ASSERT_GE(singles.size(), 2u);
    auto sql = detail::Connection::Open(path_, false);
    const auto ridOf = [&](const QString& id) {
        auto st = sql->Prepare("SELECT rid FROM activity WHERE uid = ?1");
        st.Bind(1, id);
        return st.Step() ? st.Int64(0) : -1LL;
    };
    const long long moved = ridOf(singles[0]), copied = ridOf(singles[1]);
    ASSERT_GT(moved, 0);
    ActDatabase fresh;
    fresh.OpenEx(path_);
    const auto search = [&](const std::string& what) {
        auto f = fresh.Activity();
        f->SetDateScope(From(), To());
        ExpectSameSearch(*f, "the week", what);
    };
    search("before");
    sql->Prepare("CREATE TEMP TABLE kept AS SELECT * FROM activity WHERE rid = ?1").Bind(1, moved).Run();
    sql->Prepare("DELETE FROM activity WHERE rid = ?1").Bind(1, moved).Run();
    sql->Exec("UPDATE kept SET rid = (SELECT MAX(rid) + 1 FROM activity);"
              " INSERT INTO activity SELECT * FROM kept");
    ASSERT_GT(ridOf(singles[0]), moved);
    search("put back under a new number");
    sql->Prepare("CREATE TEMP TABLE taker AS SELECT * FROM activity WHERE rid = ?1").Bind(1, copied).Run();
    sql->Prepare("UPDATE taker SET rid = ?1, uid = 'TakesOldRow1'").Bind(1, moved).Run();
    sql->Exec("INSERT INTO activity SELECT * FROM taker");
    ASSERT_EQ(ridOf(QStringLiteral("TakesOldRow1")), moved);
    search("its old number taken by another record");
}

// A file made before the change log and the read indexes existed (or with the series' index of
// the start alone) gets them at the next open, in place; its lists then follow the other
// program's changes.
TEST_F(ListRefreshTest, AFileWithoutTheChangeLogGetsItWhenOpened) {
    db_.Close();
    {
        auto c = detail::Connection::Open(path_, false);
        c->Exec(
            "DROP TRIGGER activity_change_insert; DROP TRIGGER activity_change_update;"
            " DROP TRIGGER activity_change_renumber; DROP TRIGGER activity_change_delete;"
            " DROP TABLE activity_change; DELETE FROM meta WHERE key = 'activity_log';"
            " DROP INDEX activity_start_kinds; DROP INDEX activity_series_items; DROP INDEX activity_created;"
            " CREATE INDEX activity_start ON activity(start);"
            " CREATE INDEX activity_series ON activity(start) WHERE rec_type <> 0;"
            " UPDATE meta SET value = '1' WHERE key = 'version'");
        ASSERT_FALSE(detail::HasActivityChangeLog(*c));
    }
    db_.OpenEx(path_);
    {
        auto c = detail::Connection::Open(path_, false);
        EXPECT_TRUE(detail::HasActivityChangeLog(*c));
        auto st = c->Prepare("SELECT value FROM meta WHERE key = 'version'");
        ASSERT_TRUE(st.Step());
        EXPECT_EQ(st.Text(0), QStringLiteral("4"));
        auto indexes = c->Prepare("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master"
                                  " WHERE type = 'index' AND name LIKE 'activity%' ORDER BY name)");
        ASSERT_TRUE(indexes.Step());
        EXPECT_EQ(indexes.Text(0),
                  QStringLiteral("activity_created activity_series_items activity_start_kinds"));
    }
    watched_ = db_.Activity();
    const auto all = kvtest::Walk(*watched_);
    ExpectListsAsFresh("after the upgrade");
    Change({QStringLiteral("set %1 26 2").arg(all[3].id), QStringLiteral("delete %1").arg(all[4].id),
            QStringLiteral("add 0 0 0 %1 X").arg(Serial(Today()))});
    ExpectListsAsFresh("after changes");
}

// A change log made anew numbers its entries from 1 again: a list that followed the old one must
// not take the new numbers for old ones.
TEST_F(ListRefreshTest, AListThatFollowedAChangeLogMadeAnewIsReadWhole) {
    watched_ = db_.Activity();
    const auto all = kvtest::Walk(*watched_);
    ExpectListsAsFresh("before");
    {
        auto c = detail::Connection::Open(path_, false);
        c->Exec("DROP TABLE activity_change");
    }
    // The other program's open makes the log again, then its changes are its first entries.
    Change({QStringLiteral("set %1 25 2").arg(all[1].id), QStringLiteral("delete %1").arg(all[2].id)});
    ExpectListsAsFresh("after the log was made anew");
}

// A list read inside this connection's own write sees the write; after a rollback the next list
// does not.
TEST_F(ListRefreshTest, AListReadInsideAWriteThatIsRolledBackIsNotKept) {
    watched_ = db_.Activity();
    const auto before = Look(*watched_);
    {
        ActDatabase::WriteBatch batch(db_);
        auto w = db_.Activity();
        w->Add();
        w->Update();
        watched_->Rebuild();
        EXPECT_EQ(Look(*watched_).size(), before.size() + 1);
    }
    watched_->Rebuild();
    ExpectSameWalk(Look(*watched_), before, "after the rollback");
    ExpectListsAsFresh("after the rollback");
}

} // namespace

// A read snapshot held around a walk: the walk sees one state of the file however the other
// program writes meanwhile, the list read inside it is kept (a read is no write of its own), and
// after it ends the next list sees the change.
TEST_F(ListRefreshTest, AReadSnapshotHoldsOneStateAndItsListIsKept) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    const auto before = Look(table);
    {
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        ASSERT_FALSE(table.isEOF());
        Change({QStringLiteral("add 0 0 0 %1 X").arg(Serial(Today()))});
        table.Rebuild();
        ExpectSameWalk(Look(table), before, "inside the snapshot");
        EXPECT_GE(conn->activityIndexSeq, 0) << "the list read inside the snapshot was not kept";
        EXPECT_NE(conn->activityIndexGeneration, (std::pair<long long, long long>{-1, -1}));
    }
    table.Rebuild();
    EXPECT_EQ(Look(table).size(), before.size() + 1);
}

// The public snapshot of the database object: reads inside it agree with each other.
TEST_F(ListRefreshTest, TheDatabasesReadSnapshotHidesAWriteMadeMeanwhile) {
    auto table = db_.Activity();
    table->SetDateScope(From(), To());
    const auto before = Look(*table);
    {
        ActDatabase::ReadSnapshot snapshot(db_);
        table->Rebuild();
        ASSERT_FALSE(table->isEOF());
        Change({QStringLiteral("add 0 0 0 %1 X").arg(Serial(Today() + 10 / 24.0))});
        table->Rebuild();
        ExpectSameWalk(Look(*table), before, "inside the snapshot");
        EXPECT_EQ(table->FindNew(rt::DateTime(0), QString()).created.size(),
                  static_cast<qsizetype>(before.size()));
    }
    table->Rebuild();
    EXPECT_EQ(Look(*table).size(), before.size() + 1);
}

// Inside one snapshot a scoped list is taken from the wider one read before it: each walks as a
// new connection's, for a narrower scope and more filters, and for a wider one that cannot be
// taken from it.
TEST_F(ListRefreshTest, AScopedListInsideASnapshotWalksAsANewConnectionsList) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    ActDatabase fresh;
    fresh.OpenEx(path_);
    const auto expectAsFresh = [&](const std::function<void(ActivityTable&)>& view, const std::string& what) {
        table.ClearTypeFilter();
        table.ClearPriorityFilter();
        table.ClearClearedFilter();
        view(table);
        auto f = fresh.Activity();
        view(*f);
        ExpectSameWalk(Look(table), Look(*f), what);
    };
    detail::ReadTransaction snapshot(*conn);
    expectAsFresh([](ActivityTable& t) { t.SetDateScope(From(), To()); }, "the week");
    expectAsFresh(
        [](ActivityTable& t) {
            t.SetDateScope(From() + 1, To() - 1);
            t.SetTypeFilter(actyTodo);
            t.SetClearedFilter();
        },
        "inside the week, without to-dos and cleared");
    expectAsFresh([](ActivityTable& t) { t.SetDateScope(From() - 7, To()); }, "a wider scope");
}

namespace {

// Every field of each series a scoped walk lists, with its exception dates, by ID.
std::map<QString, QString> SeriesWhole(ActivityTable& t) {
    std::map<QString, QString> whole;
    for (t.MoveFirst(); !t.isEOF(); t.MoveNext()) {
        if (!t.isRecurring()) continue;
        QStringList fields;
        for (const int f : {fldActyRegarding, fldActyStart, fldActyEnd, fldActyScheduledFor, fldActyGroup,
                            fldActyContact, fldActyDetails, fldActyContactCount})
            fields << t.Data(f).toString();
        fields << QString::number(t.GetRecurringFrequency()) << QString::number(t.GetDaysOfWeekBits())
               << QString::number(t.GetDaysOfMonthBits()) << QString::number(t.GetWeeksOfMonthBits());
        const auto exceptions = t.ExceptionInfo();
        for (int k = 1; k <= exceptions->Count(); ++k)
            fields << Serial(exceptions->value(k));
        whole[t.Data(fldActyID).toString()] = fields.join(u'|');
    }
    return whole;
}

// The series of the week from `from` as a connection opened now reads them.
std::map<QString, QString> FreshSeries(const QString& path, rt::DateTime from) {
    ActDatabase db;
    db.OpenEx(path);
    auto f = db.Activity();
    f->SetDateScope(from, from + 6);
    return SeriesWhole(*f);
}

} // namespace

// Inside a snapshot the caller holds, a scoped list reads its series' records and exception dates
// when first needed, all at once (with the list, where the table's list before needed them):
// they are those of that snapshot, also after another program changed one. Where none was read
// before the snapshot ended, each is read as it then is. A change of this connection's own
// inside the snapshot is seen by the next ExceptionInfo.
TEST_F(ListRefreshTest, TheSeriesOfAListInsideASnapshotAreReadInThatSnapshot) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    const auto week = [](ActivityTable& t) {
        t.Rebuild();
        t.SetDateScope(From(), To());
    };
    const auto before = SeriesWhole(*[&] {
        auto f = db_.Activity();
        f->SetDateScope(From(), To());
        return f;
    }());
    ASSERT_GE(before.size(), 2u);
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& s) {
        return s.second.count(u'|') > 11;
    })) << "the fixture should have a series with exception dates in the week";
    const QString changed = before.begin()->first;
    const auto changeTo = [&](const QString& regarding) {
        Change({QStringLiteral("set %1 %2 %3").arg(changed).arg(fldActyRegarding).arg(regarding)});
        auto now = before;
        now[changed].replace(0, now[changed].indexOf(u'|'), regarding);
        return now;
    };
    {
        detail::ReadTransaction snapshot(*conn);
        week(table);
        ASSERT_FALSE(table.isEOF());
        changeTo(QStringLiteral("Changed"));
        EXPECT_EQ(SeriesWhole(table), before);
    }
    // A table whose list before needed no series' record.
    ActivityTable other(conn);
    std::map<QString, QString> changedOnce;
    {
        detail::ReadTransaction snapshot(*conn);
        week(other);
        ASSERT_FALSE(other.isEOF());
        changedOnce = changeTo(QStringLiteral("Again"));
    }
    EXPECT_EQ(SeriesWhole(other), changedOnce) << "a list held past its snapshot, its series not read in it";
    {
        detail::ReadTransaction snapshot(*conn);
        week(table);
        ASSERT_FALSE(table.isEOF());
        changeTo(QStringLiteral("Later"));
    }
    EXPECT_EQ(SeriesWhole(table), changedOnce) << "a list held past its snapshot, its series read with it";
    {
        detail::ReadTransaction snapshot(*conn);
        week(table);
        for (; !table.isEOF() && table.Data(fldActyID).toString() != changed; table.MoveNext()) {
        }
        ASSERT_FALSE(table.isEOF());
        const rt::DateTime day =
            table.GetRecurringUntilDate() == kOpenEndedUntil
                ? rt::DateTime(table.Data(fldActyStart).value<rt::DateTime>()).DatePart() + 7
                : table.GetRecurringUntilDate();
        const int count = table.ExceptionInfo()->Count();
        table.ExceptionInfo()->Add(day);
        EXPECT_EQ(table.ExceptionInfo()->Count(), count + 1) << "the added date, read in the same snapshot";
    }
}

namespace {

// Each listed record's ID, regarding and where the regarding's text is held: a list that read its
// records anew holds texts of its own.
struct Regardings {
    std::map<QString, QString> text;
    std::map<QString, const QChar*> at;
};

Regardings RegardingsOf(ActivityTable& t) {
    Regardings r;
    for (t.MoveFirst(); !t.isEOF(); t.MoveNext()) {
        const QString id = t.Data(fldActyID).toString();
        const QString regarding = t.Data(fldActyRegarding).toString();
        r.text[id] = regarding;
        if (!regarding.isEmpty()) r.at[id] = regarding.constData();
    }
    return r;
}

} // namespace

// The week's list read again in the next snapshot, while nobody wrote to the file, is the list
// read before: nothing is read anew. A write of another program or of this connection in between
// is seen by the next list, the series' records and exception dates with it.
TEST_F(ListRefreshTest, AScopedListReadAgainWhileNobodyWroteIsTheOneReadBefore) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    const auto load = [&](auto&& look) {
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        table.SetDateScope(From(), To());
        return look(table);
    };
    const auto fresh = [&](auto&& look) {
        ActDatabase db;
        db.OpenEx(path_);
        auto f = db.Activity();
        f->SetDateScope(From(), To());
        return look(*f);
    };
    const Regardings first = load(RegardingsOf);
    ASSERT_GE(first.at.size(), 2u);
    const auto series = load(SeriesWhole);
    const Regardings again = load(RegardingsOf);
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(again.at, first.at) << "the records were read anew";
    EXPECT_EQ(series, fresh(SeriesWhole));

    // Another program changes a record of the week.
    const QString changed = first.at.begin()->first;
    Change({QStringLiteral("set %1 %2 Changed").arg(changed).arg(fldActyRegarding)});
    const Regardings afterChange = load(RegardingsOf);
    EXPECT_EQ(afterChange.text.at(changed), QStringLiteral("Changed"));
    EXPECT_EQ(afterChange.text, fresh(RegardingsOf).text);
    EXPECT_NE(afterChange.at.at(std::next(first.at.begin())->first),
              first.at.at(std::next(first.at.begin())->first))
        << "a list kept past another program's write";

    // This connection adds an exception date to a series of the week.
    ASSERT_FALSE(series.empty());
    {
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        table.SetDateScope(From(), To());
        for (; !table.isEOF() && !table.isRecurring(); table.MoveNext()) {
        }
        ASSERT_FALSE(table.isEOF());
        table.ExceptionInfo()->Add(To() + 1000); // a day no series of the demo lists
    }
    const auto seriesAfterWrite = load(SeriesWhole);
    EXPECT_NE(seriesAfterWrite, series);
    EXPECT_EQ(seriesAfterWrite, fresh(SeriesWhole));
}

// The series of the next week's list are taken from the week's before while nobody wrote to the
// file: each walks as a new connection's. After another program's write they are read anew.
TEST_F(ListRefreshTest, TheNextWeeksSeriesAreTakenFromTheWeekBeforeUntilAWrite) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    struct Week {
        std::map<QString, QString> whole;
        std::map<QString, const QChar*> at; // where each series' regarding is held
    };
    const auto week = [&](rt::DateTime from) {
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        table.SetDateScope(from, from + 6);
        Week w{SeriesWhole(table), {}};
        for (table.MoveFirst(); !table.isEOF(); table.MoveNext()) {
            const QString regarding = table.Data(fldActyRegarding).toString();
            if (table.isRecurring() && !regarding.isEmpty())
                w.at[table.Data(fldActyID).toString()] = regarding.constData();
        }
        return w;
    };
    const Week first = week(From());
    const Week next = week(From() + 7);
    EXPECT_EQ(next.whole, FreshSeries(path_, From() + 7));
    std::map<QString, const QChar*> inBoth, asFirst;
    for (const auto& [id, at] : next.at)
        if (first.at.count(id)) {
            inBoth[id] = at;
            asFirst[id] = first.at.at(id);
        }
    ASSERT_GE(inBoth.size(), 2u) << "the fixture should have series in both weeks";
    EXPECT_EQ(inBoth, asFirst) << "series of both weeks were read anew";

    const QString changed = inBoth.begin()->first;
    Change({QStringLiteral("set %1 %2 Changed").arg(changed).arg(fldActyRegarding)});
    const Week again = week(From());
    EXPECT_EQ(again.whole, FreshSeries(path_, From()));
    EXPECT_TRUE(again.whole.at(changed).startsWith(QStringLiteral("Changed|")));
    EXPECT_EQ(week(From() + 14).whole, FreshSeries(path_, From() + 14));
}

// Week after week inside one connection, the series carried from each week's list into the next
// keep their records and texts as the file holds them, also those whose texts were never asked for
// before, while series end and others begin on the way.
TEST_F(ListRefreshTest, SeriesCarriedFromWeekToWeekKeepTheirTextsAsTheFileHoldsThem) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    std::set<QString> seen;
    size_t compared = 0;
    // Forward and back again: series end on the way out and come back on the way home.
    for (int step = 0; step < 80; ++step) {
        const int w = step < 40 ? step : 79 - step;
        const rt::DateTime from = From() + 7 * w;
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        table.SetDateScope(from, from + 6);
        if (step != 39 && step != 59 && step != 79) {
            // The load's walk: the series' records, but none of their texts.
            for (; !table.isEOF(); table.MoveNext()) {
                if (table.isRecurring()) {
                    EXPECT_GT(table.Data(fldActyStart).value<rt::DateTime>().Value(), 0);
                }
            }
            continue;
        }
        const auto whole = SeriesWhole(table);
        EXPECT_EQ(whole, FreshSeries(path_, from)) << "week " << w << " of step " << step;
        for (const auto& [id, fields] : whole)
            seen.insert(id);
        compared += whole.size();
    }
    EXPECT_GE(compared, 8u) << "the fixture should have series in the weeks compared";
    EXPECT_GE(seen.size(), 4u) << "the fixture should have series ending and beginning on the way";
}

// The quick refresh's sets of records by filters hold one ID of every record a list let through:
// those of weeks shown before are let go of once another week's list is read, while the sets of
// the shown week's lists (one per set of filters) stay.
TEST_F(ListRefreshTest, TheSetsOfWeeksShownBeforeAreLetGoOf) {
    auto conn = detail::Connection::Open(path_, false);
    ActivityTable table(conn);
    ActivityTable series(conn);
    const auto week = [&](rt::DateTime from) {
        detail::ReadTransaction snapshot(*conn);
        table.Rebuild();
        table.SetDateScope(from, from + 6);
        table.MoveFirst();
        series.Rebuild();
        series.SetDateScope(from, from + 6);
        series.SetClearedFilter();
        series.MoveFirst();
    };
    week(From());
    ASSERT_TRUE(conn->activityMemberships);
    const size_t oneWeek = conn->activityMemberships->Count();
    EXPECT_EQ(oneWeek, 2u);
    for (int w = 1; w <= 5; ++w)
        week(From() + 7 * w);
    EXPECT_EQ(conn->activityMemberships->Count(), oneWeek) << "sets of weeks no longer shown were kept";
}
