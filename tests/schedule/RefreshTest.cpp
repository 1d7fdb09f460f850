// The quick refresh: activities that another program created or deleted in ACT! since the last
// refresh, found and brought onto the grid without a full load; and one activity re-read.
#include "schedule/modRefresh.h"
#include "tests/schedule/LoadFixture.h"
#include <QSet>
#include <functional>

using namespace kvtest;

namespace {

class RefreshTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        ann = AddUser("Ann");
        contact = AddContact("Ann Smith");
        gCheckRecurring = true;
    }
    void TearDown() override {
        if (other) other->Close();
        other.reset();
        LoadTest::TearDown();
    }

    // A second connection to the database, as the stand-in ACT! holds one; its IDs come from
    // `otherIds` first.
    act::ActivityTable& Other() {
        if (!other) {
            other = std::make_unique<act::ActDatabase>();
            other->OpenEx(dbPath);
            other->SetIdGenerator([this] {
                QString id = otherIds.isEmpty()
                                 ? QStringLiteral("OTHER%1").arg(++otherCounter, 7, 10, QLatin1Char('0'))
                                 : otherIds.takeFirst();
                return id;
            });
            otherActivity = other->Activity();
        }
        // Stamped now, and never in the very millisecond of the last refresh.
        other->SetClock([] {
            const rt::DateTime now = rt::Now();
            const rt::DateTime after = gLastRefresh + 0.001 / 86400;
            return now > after ? now : after;
        });
        return *otherActivity;
    }
    QString AddElsewhere(rt::DateTime start, int recurring = act::recurNone) {
        act::ActivityTable& t = Other();
        t.Add();
        t.SetData(act::fldActyStart, QVariant::fromValue(start));
        t.SetData(act::fldActyDuration, 30);
        t.SetData(act::fldActyScheduledFor, ann);
        t.SetData(act::fldActyContact, contact);
        if (recurring != act::recurNone) {
            t.SetRecurringType(recurring);
            t.SetRecurringFrequency(1);
        }
        return t.Update();
    }
    void DeleteElsewhere(const QString& id) {
        act::ActivityTable& t = Other();
        ASSERT_TRUE(t.Goto(id));
        t.Delete();
    }

    // Each activity filed anywhere, as "day slot id", each record once.
    QStringList FiledEverywhere() const {
        QStringList out;
        ForEachFiled([&](int col, int i, const auto& c) {
            out << QStringLiteral("%1 %2 %3").arg(rt::Day(DayOfCol(col))).arg(i).arg(c.ActivityID);
        });
        out.sort();
        return out;
    }

    QString ann, contact;
    std::unique_ptr<act::ActDatabase> other;
    std::shared_ptr<act::ActivityTable> otherActivity;
    QStringList otherIds;
    int otherCounter = 0;
};

TEST_F(RefreshTest, NewAndVanishedActivitiesOfAnotherProgramReachTheGridAndOnlyTheirSlotsAreRedrawn) {
    const QString monday = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    const QString tuesday = AddActivity({.user = ann, .contact = contact, .start = At(kMonday + 1, 10, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    const int tueRow = CellOf(tuesday).first, tueCol = CellOf(tuesday).second;
    ASSERT_TRUE(grid->TextMatrix(tueRow, tueCol).contains("Ann Smith"));

    // A mark in a cell of an untouched slot shows whether that slot was drawn again.
    const int friday = GetDayCol(kMonday + 4);
    grid->SetTextMatrix(SlotFirstRow(6), friday, "untouched");
    const rt::DateTime since = gLastRefresh;
    const QString wednesday = AddElsewhere(At(kMonday + 2, 13, 0));
    const QString thursday = AddElsewhere(At(kMonday + 3, 14, 0));
    const QString nextWeek = AddElsewhere(At(kMonday + 7, 9, 0));
    DeleteElsewhere(tuesday);

    EXPECT_EQ(modRefresh::Find_New(since), wednesday + thursday + nextWeek + tuesday)
        << "new ones in table order, then the vanished one";
    const rt::DateTime started = rt::Now();
    modRefresh::Add_New(main, since);

    EXPECT_GE(gLastRefresh, started);
    EXPECT_EQ(FiledEverywhere(), (QStringList{"15 1 " + monday, "17 5 " + wednesday, "18 6 " + thursday}));
    EXPECT_TRUE(grid->TextMatrix(CellOf(wednesday).first, CellOf(wednesday).second).contains("Ann Smith"));
    EXPECT_TRUE(grid->TextMatrix(CellOf(thursday).first, CellOf(thursday).second).contains("Ann Smith"));
    EXPECT_EQ(grid->TextMatrix(tueRow, tueCol).trimmed(), "");
    EXPECT_TRUE(gCells(tueRow, tueCol).ActivityID().isEmpty());
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(6), friday), "untouched");
    EXPECT_FALSE(gGridIDs.contains(nextWeek));

    // Nothing new: only the time of the refresh moves; the vanished one reported again is harmless.
    const QStringList before = FiledEverywhere();
    const rt::DateTime previous = gLastRefresh;
    gLastRefresh = previous - 1;
    const rt::DateTime restarted = rt::Now();
    modRefresh::Add_New(main, previous);
    EXPECT_GE(gLastRefresh, restarted);
    EXPECT_EQ(FiledEverywhere(), before);
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(6), friday), "untouched");
}

TEST_F(RefreshTest, TheNewActivitysCellBecomesTheCurrentCell) {
    const QString first = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    Build(7, kMonday);
    gCurrentCell->Initialize(1, 1, QString(), QString());
    Refresh_Data(main);
    ASSERT_EQ(std::pair(grid->Row(), grid->Col()), std::pair(1, 1));
    const rt::DateTime since = gLastRefresh;
    const QString added = AddElsewhere(At(kMonday + 3, 11, 0));
    modRefresh::Add_New(main, since);
    ASSERT_TRUE(gGridIDs.contains(added));
    EXPECT_EQ(std::pair(grid->Row(), grid->Col()), CellOf(added));

    // A vanished activity reported in the same refresh, and again by every later one until the
    // next full load, leaves the selection on the new activity.
    DeleteElsewhere(first);
    for (int n = 0; n < 2; ++n) {
        const QString another = AddElsewhere(At(kMonday + 4 + n, 13, 0));
        modRefresh::Add_New(main, gLastRefresh);
        ASSERT_TRUE(gGridIDs.contains(another)) << "refresh " << n;
        EXPECT_EQ(std::pair(grid->Row(), grid->Col()), CellOf(another)) << "refresh " << n;
        EXPECT_EQ(FiledEverywhere().filter(first), QStringList{}) << "refresh " << n;
    }
}

TEST_F(RefreshTest, ASeriesReportedAgainIsFiledOnceOnEachOfItsDays) {
    Build(7, kMonday);
    const rt::DateTime since = gLastRefresh;
    const QString series = AddElsewhere(At(kMonday - 3, 12, 0), act::recurDaily);
    QStringList expected;
    for (int d = 14; d <= 20; ++d)
        expected << QStringLiteral("%1 4 %2").arg(d).arg(series);
    // The full load files it; a quick refresh from before its creation reports it as new, twice.
    Refresh_Data(main);
    ASSERT_EQ(FiledEverywhere(), expected);
    for (int n = 0; n < 2; ++n) {
        modRefresh::Add_New(main, since);
        EXPECT_EQ(FiledEverywhere(), expected) << "refresh " << n;
    }
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(grid->TextMatrix(SlotFirstRow(4), GetDayCol(gFirstDate + d)).contains("Ann Smith")) << d;

    // Deleted elsewhere: every occurrence goes.
    DeleteElsewhere(series);
    modRefresh::Add_New(main, gLastRefresh);
    EXPECT_EQ(FiledEverywhere(), QStringList{});
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(4), GetDayCol(kMonday)).trimmed(), "");
}

TEST_F(RefreshTest, AStaleCellOfAVanishedActivityLeavesTheActivityNowThereAlone) {
    const QString gone = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    const auto cell = CellOf(gone);
    DeleteElsewhere(gone);
    modRefresh::Add_New(main, gLastRefresh);
    ASSERT_TRUE(gCells(cell.first, cell.second).ActivityID().isEmpty());

    // A new activity takes the same cell; the vanished one is still reported with its old cell.
    const QString now = AddElsewhere(At(kMonday, 9, 0));
    for (int n = 0; n < 2; ++n) {
        modRefresh::Add_New(main, gLastRefresh);
        ASSERT_EQ(CellOf(now), cell);
        EXPECT_EQ(gCells(cell.first, cell.second).ActivityID(), now) << "refresh " << n;
        EXPECT_TRUE(gCells(cell.first, cell.second).Text().contains("Ann Smith")) << "refresh " << n;
    }
}

TEST_F(RefreshTest, AQuickRefreshWhileAnErrorBoxIsOpenLeavesTheInterruptedLoadSound) {
    // Ann's activities cannot be filed (their type is damaged). While the first of their error
    // boxes is open, a tick of the auto-refresh runs a quick refresh. Reporting every activity, it
    // re-reads them all, which puts a new table into gActActivity under the load or re-read that
    // showed the box; reporting none, it still walks the table that load stands on to its end.
    const QString bob = AddUser("Bob");
    enum Kind { FullLoad, FullLoadOfSeries, ReReadOfASeries };
    struct Case {
        Kind kind;
        bool tickReportsAll;
    };
    for (const auto [kind, tickReportsAll] : {Case{FullLoad, true}, Case{FullLoadOfSeries, true},
                                              Case{ReReadOfASeries, true}, Case{FullLoadOfSeries, false}}) {
        const int recurring = kind == FullLoad ? act::recurNone : act::recurDaily;
        const rt::DateTime from = kind == FullLoad ? kMonday : kMonday - 3;
        const QString annsOne =
            AddActivity({.user = ann, .contact = contact, .start = At(from, 9, 0), .recurring = recurring});
        DamageType(annsOne);
        QStringList expected, bobs;
        for (int d = 1; d <= 4; ++d) {
            // Single ones on Tuesday to Friday; series all from the Friday before.
            const rt::DateTime day = kind == FullLoad ? from + d : from;
            bobs << AddActivity(
                {.user = bob, .contact = contact, .start = At(day, 11, 0), .recurring = recurring});
            if (kind == FullLoad) expected << QStringLiteral("%1 3 %2").arg(15 + d).arg(bobs.back());
        }
        if (kind != FullLoad)
            for (int day = 14; day <= 20; ++day)
                for (const QString& id : bobs)
                    expected << QStringLiteral("%1 3 %2").arg(day).arg(id);
        expected.sort();
        Build(7, kMonday);
        if (kind == ReReadOfASeries) {
            ScriptedMsgBoxes annsBoxes;
            Refresh_Data(main);
            ASSERT_EQ(FiledEverywhere(), expected);
        }

        QStringList sites;
        const rt::MsgBoxHandler previous = rt::SetMsgBoxHandler([&](const rt::MsgBoxCall& call) {
            sites << ErrorSiteLine(call);
            if (sites.size() == 1)
                modRefresh::Add_New(main, tickReportsAll ? gLastRefresh - 1 : gLastRefresh);
            return rt::vbOK;
        });
        if (kind == ReReadOfASeries)
            Refresh_Activity(main, annsOne, false);
        else
            Refresh_Data(main);
        rt::SetMsgBoxHandler(previous);

        const QStringList filed = FiledEverywhere();
        if (tickReportsAll) {
            EXPECT_EQ(filed, expected) << kind;
            EXPECT_GE(sites.size(), 2) << kind << ": Ann's in the interrupted load and in the refresh";
            for (const QString& id : bobs)
                EXPECT_TRUE(grid->TextMatrix(CellOf(id).first, CellOf(id).second).contains("Ann Smith"))
                    << kind << " " << id.toStdString();
        } else {
            // Nothing is filed from the record the walk left the table on.
            for (const QString& record : filed)
                EXPECT_TRUE(expected.contains(record)) << kind << " " << record.toStdString();
        }
        // Filing fails on the type; a re-read of the record fails on it sooner, in its filter.
        for (const QString& site : sites)
            EXPECT_TRUE(site.startsWith("in frmMain: Sub Treat_Activity") ||
                        site.startsWith("in frmMain: Sub Refresh_Activity - Line # 40"))
                << kind << " " << site.toStdString();

        for (const QString& id : bobs + QStringList{annsOne}) {
            ASSERT_TRUE(gActActivity->Goto(id));
            gActActivity->Delete();
        }
    }
}

TEST_F(RefreshTest, ContinuationMarksAfterAQuickRefreshAreThoseOfAFullLoad) {
    // Monday: the 9:30 activity runs into the 10:00 slot, which the new one redraws. Tuesday: the
    // new 9:00 one moves the 9:30 activity, and so its mark, down a row. Wednesday: a new 11:00 one
    // redraws the slot of a daily series at 11:30, whose marks on the other days stay. Slots of 4 rows.
    const QString mondayFirst = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    const QString mondayLong = AddActivity(
        {.user = ann, .contact = contact, .start = At(kMonday, 9, 30), .duration = 90, .color = 255});
    const QString tuesdayLong = AddActivity(
        {.user = ann, .contact = contact, .start = At(kMonday + 1, 9, 30), .duration = 90, .color = 0xC000});
    // Started on the 9th: its sort text ("1/9/2024 ...") puts it after Wednesday's new one.
    const QString series = AddActivity({.user = ann,
                                        .contact = contact,
                                        .start = At(kMonday - 6, 11, 30),
                                        .duration = 90,
                                        .recurring = act::recurDaily});
    Build(7, kMonday);
    Refresh_Data(main);
    const int monday = GetDayCol(kMonday), tuesday = GetDayCol(kMonday + 1),
              wednesday = GetDayCol(kMonday + 2);
    for (int col = gFirstDayCol; col < grid->Cols(); ++col)
        ASSERT_EQ(gCells(17, col).DependsOnActivity(), series) << col;
    ASSERT_EQ(CellOf(mondayLong), std::pair(6, monday));
    ASSERT_EQ(CellOf(tuesdayLong), std::pair(5, tuesday));
    ASSERT_EQ(grid->TextMatrix(10, monday), "( Continued )");
    ASSERT_EQ(grid->TextMatrix(9, tuesday), "( Continued )");

    const QString mondayNew = AddElsewhere(At(kMonday, 10, 0));
    const QString tuesdayNew = AddElsewhere(At(kMonday + 1, 9, 0));
    const QString wednesdayNew = AddElsewhere(At(kMonday + 2, 11, 0));
    modRefresh::Add_New(main, gLastRefresh);
    ASSERT_EQ(CellOf(wednesdayNew), std::pair(13, wednesday));
    ASSERT_EQ(CellOf(mondayNew), std::pair(9, monday));
    ASSERT_EQ(CellOf(tuesdayNew), std::pair(5, tuesday));
    ASSERT_EQ(CellOf(tuesdayLong), std::pair(6, tuesday));

    struct Case {
        int row, col;
        QString text, dependsOn;
        int x;
        std::int32_t color;
    };
    const Case cases[] = {
        {10, monday, "( Continued )", mondayLong, 6, 255},      // written again after its slot was redrawn
        {9, tuesday, "", "", 0, -1},                            // left by the activity that moved down
        {10, tuesday, "( Continued )", tuesdayLong, 6, 0xC000}, // its new mark
        {18, wednesday, "( Continued )", series, 14, 0},        // the series moved down on Wednesday
        {17, wednesday, "", "", 0, -1},
        {17, monday, "( Continued )", series, 13, 0}, // and stays where it was elsewhere
        {17, tuesday, "( Continued )", series, 13, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid->TextMatrix(c.row, c.col), c.text) << c.row << "," << c.col;
        EXPECT_EQ(gCells(c.row, c.col).DependsOnActivity(), c.dependsOn) << c.row << "," << c.col;
        EXPECT_EQ(gCells(c.row, c.col).DependsOnActivityX(), c.x) << c.row << "," << c.col;
        EXPECT_EQ(gCells(c.row, c.col).DependsOnActivityY(), c.x ? c.col : 0) << c.row << "," << c.col;
        if (c.color >= 0) {
            grid->SetRow(c.row);
            grid->SetCol(c.col);
            EXPECT_EQ(grid->CellForeColor(), c.color) << c.row << "," << c.col;
            EXPECT_EQ(grid->CellAlignment(), grid::flexAlignLeftCenter) << c.row << "," << c.col;
        }
    }

    // Every cell of the week as a full load leaves it.
    auto snapshot = [&] {
        QStringList out;
        for (int col = gFirstDayCol; col < grid->Cols(); ++col)
            for (int r = 1; r < grid->Rows(); ++r)
                out << QStringLiteral("%1,%2 '%3' %4 %5 %6")
                           .arg(r)
                           .arg(col)
                           .arg(grid->TextMatrix(r, col))
                           .arg(gCells(r, col).DependsOnActivity())
                           .arg(gCells(r, col).DependsOnActivityX())
                           .arg(gCells(r, col).DependsOnActivityY());
        return out;
    };
    const QStringList afterQuickRefresh = snapshot();
    Refresh_Data(main);
    EXPECT_EQ(afterQuickRefresh, snapshot());
}

TEST_F(RefreshTest, AGridEntryLeftFromAnotherViewOutsideTheGridIsPassedOver) {
    const QString first = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    const QString hidden = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 30)});
    const QString later = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 14, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    const auto weekly = CellOf(hidden);
    // The daily view of one row per slot: the 9:30 one is hidden behind the plus icon, and its
    // entry still names its cell of the weekly view, a column the daily grid does not have.
    WriteSetting("Settings", "CellsPerSlot", "1");
    Build(1, kMonday);
    Refresh_Data(main);
    ASSERT_EQ(CellOf(hidden), weekly);
    ASSERT_GE(weekly.second, grid->Cols());
    const auto laterCell = CellOf(later);
    ASSERT_TRUE(grid->TextMatrix(laterCell.first, laterCell.second).contains("Ann Smith"));

    DeleteElsewhere(hidden);
    DeleteElsewhere(later);
    ScriptedMsgBoxes boxes;
    for (int n = 0; n < 2; ++n) {
        modRefresh::Add_New(main, gLastRefresh);
        EXPECT_EQ(boxes.Count(), 0) << "refresh " << n;
        EXPECT_EQ(FiledEverywhere(), QStringList{"15 1 " + first}) << "refresh " << n;
        EXPECT_EQ(grid->TextMatrix(laterCell.first, laterCell.second).trimmed(), "") << "refresh " << n;
        EXPECT_TRUE(gCells(laterCell.first, laterCell.second).ActivityID().isEmpty()) << "refresh " << n;
    }
}

TEST_F(RefreshTest, ReReadingAnActivityFollowsTheFilterOfTheFullLoad) {
    const QString callHigh = AddActivity({.user = ann,
                                          .contact = contact,
                                          .start = At(kMonday, 9, 0),
                                          .type = act::actyCall,
                                          .priority = act::priHigh});
    const QString meetingLow = AddActivity({.user = ann,
                                            .contact = contact,
                                            .start = At(kMonday, 10, 0),
                                            .type = act::actyMeeting,
                                            .priority = act::priLow});
    const QString cleared =
        AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 11, 0), .cleared = true});
    const QString todoSeries = AddActivity({.user = ann,
                                            .contact = contact,
                                            .start = At(kMonday, 12, 0),
                                            .type = act::actyTodo,
                                            .recurring = act::recurDaily});
    const QStringList all{callHigh, meetingLow, cleared, todoSeries};
    struct Case {
        std::map<QString, QString> keys;
        bool expandSeries = true;
    };
    const Case cases[] = {
        {{}},
        {{{"Type1", "2"}, {"Priority2", "-1"}}}, // only 0 hides
        {{{"Type2", "0"}}},
        {{{"Priority0", "0"}, {"ShowCleared", "1"}}},
        {{{"ShowCleared", "2"}}},
        {{{"Type0", "0"}, {"Type1", "0"}, {"Type2", "0"}}},
        {{}, false},
    };
    Build(7, kMonday);
    for (const Case& c : cases) {
        for (const char* key : {"Type0", "Type1", "Type2", "Priority0", "Priority1", "Priority2"})
            WriteSetting("Filter", key, "1");
        WriteSetting("Filter", "ShowCleared", "0");
        for (const auto& [key, value] : c.keys)
            WriteSetting("Filter", key, value);
        gCheckRecurring = c.expandSeries;
        Refresh_Data(main);
        const QStringList shownByFullLoad = FiledEverywhere();
        QString keys;
        for (const auto& [key, value] : c.keys)
            keys += key + "=" + value + " ";
        if (!c.expandSeries) keys += "without the expansion";
        for (const QString& id : all) {
            Refresh_Activity(main, id, false);
            EXPECT_EQ(FiledEverywhere(), shownByFullLoad)
                << keys.toStdString() << " after " << id.toStdString();
        }
    }
}

TEST_F(RefreshTest, FindNewReadsTheKnownIdsAtTheirBoundaries) {
    // Two known activities whose IDs run together contain a third's ID across their boundary.
    ids = {"AAAAAABBBBBB", "BBBBBBCCCCCC", "BBBBBBBBBBBB"};
    const QString x = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    const QString y = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 10, 0)});
    const QString z = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 11, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    ASSERT_EQ(gShownIDs, x + y + z);
    DeleteElsewhere(x);
    DeleteElsewhere(y);
    EXPECT_EQ(modRefresh::Find_New(gLastRefresh), x + y);
    otherIds = {"NEW000000001"};
    const QString added = AddElsewhere(At(kMonday + 1, 9, 0));
    EXPECT_EQ(modRefresh::Find_New(gLastRefresh), added + x + y);
    // The next search looks only at what changed: the third's ID is first found across the
    // boundary of the other two, its own place comes after them.
    DeleteElsewhere(z);
    EXPECT_EQ(modRefresh::Find_New(gLastRefresh), added + x + y + z);
}

// The search follows the changes from the full load's lists on, through the re-read that drops the
// load's filters: a shown activity deleted at any step is reported from then on, also one whose
// row number passed to a record added after it.
TEST_F(RefreshTest, EachSearchReportsWhatVanishedAtAnyStepSinceTheLoad) {
    QStringList shown;
    for (int hour = 9; hour <= 13; ++hour)
        shown << AddActivity({.user = ann, .contact = contact, .start = At(kMonday, hour, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    ASSERT_EQ(gShownIDs, shown.join(QString()));

    DeleteElsewhere(shown[1]);
    const QString added = AddElsewhere(At(kMonday + 1, 9, 0));
    modRefresh::Add_New(main, gLastRefresh - 1.0 / 86400); // the first after the load, re-reads two
    ASSERT_EQ(gShownIDs, shown.join(QString()) + added);
    EXPECT_EQ(modRefresh::SearchNew(gLastRefresh).vanished, shown[1]);

    const struct {
        const char* step;
        std::function<void()> change;
        QString vanished;
    } steps[] = {
        {"one deleted after the re-read", [&] { DeleteElsewhere(shown[2]); }, shown[1] + shown[2]},
        {"nothing changed", [] {}, shown[1] + shown[2]},
        {"the one added by the refresh deleted", [&] { DeleteElsewhere(added); },
         shown[1] + shown[2] + added},
        // The new record takes the row number of the deleted last one, which only the load listed.
        {"the last one shown by the load deleted and its row number given to one added",
         [&] {
             DeleteElsewhere(shown[4]);
             AddElsewhere(At(kMonday + 14, 9, 0));
         },
         shown[1] + shown[2] + shown[4] + added},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(modRefresh::SearchNew(gLastRefresh).vanished, step.vanished) << step.step;
    }
}

TEST_F(RefreshTest, FailuresShowTheErrorBoxOfTheirProcedure) {
    Build(7, kMonday);
    Refresh_Data(main);
    ScriptedMsgBoxes boxes;
    gActActivity.reset();
    EXPECT_EQ(modRefresh::Find_New(gLastRefresh), "");
    gActDb->Close();
    Refresh_Activity(main, "ABCDEFGHIJKL", false);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modRefresh: Function Find_New - Line # 20");
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[1]), "in frmMain: Sub Refresh_Activity - Line # 30");
}

} // namespace
