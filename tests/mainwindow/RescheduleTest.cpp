// Moving dropped activities and changing single occurrences of recurring series, against a real
// stand-in ACT!: message boxes and the instance-or-all question answered by script, ACT!'s dialog
// driven through its test hooks, and every outcome read back from ACT!'s database.
#include "CommandLaunchFixture.h"
#include "GridMouse.h"
#include "dialogs/frmActivityChange.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActivityLoading.h"
#include "schedule/clsMsgSchedCell.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <ostream>

namespace {

using namespace kvtest;

struct SeriesState {
    QString regarding, user;
    rt::DateTime start, end;
    int type = 0, recurrence = 0, exceptions = 0;
    QStringList contacts;
    std::vector<double> exceptionDays;
    bool operator==(const SeriesState&) const = default;
};

class RescheduleTest : public CommandLaunchTest {
protected:
    // Only the test's own activities, for the user of the first user row: a daily series over the
    // first six days, `offset` minutes after the first slot's start, `length` minutes long, with
    // three contacts, and a single call on the second day three slots later.
    void Prepare(bool oneRowPerUser = true, int offset = 0, int length = 45) {
        ASSERT_NO_FATAL_FAILURE(Start(oneRowPerUser));
        auto t = db.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveFirst())
            t->Delete();
        contacts.clear();
        auto c = db.Contact();
        c->MoveFirst();
        for (int i = 0; i < 3 && !c->isEOF(); ++i, c->MoveNext())
            contacts << c->Data(act::fldContID).toString();
        ASSERT_EQ(contacts.size(), 3);
        const clsMsgSchedCell& top = gCells(FirstRow(), gFirstDayCol);
        user = oneRowPerUser ? gUserIDs.value(top.User())
                             : (gUserIDs.isEmpty() ? QString() : gUserIDs.cbegin().value());
        ASSERT_EQ(user.size(), 12);
        const rt::DateTime start = gFirstDate + top.DateTime().TimePart().Value() + offset / 1440.0;

        t->Add();
        t->SetData(act::fldActyType, act::actyMeeting);
        t->SetData(act::fldActyRegarding, "Series");
        t->SetData(act::fldActyStart, QVariant::fromValue(start));
        t->SetData(act::fldActyEnd, QVariant::fromValue(start + length / 1440.0));
        t->SetData(act::fldActyDuration, length);
        t->SetData(act::fldActyScheduledFor, user);
        t->SetData(act::fldActyDetails, "Agenda");
        t->SetData(act::fldActyColor, 255);
        t->SetRecurringType(act::recurDaily);
        t->SetRecurringFrequency(1);
        t->SetRecurringUntilDate(gFirstDate + 5.0);
        t->FirstScheduledWith(contacts[0]);
        t->NextScheduledWith(contacts[1]);
        t->NextScheduledWith(contacts[2]);
        series = t->Update();

        t->Add();
        t->SetData(act::fldActyType, act::actyCall);
        t->SetData(act::fldActyRegarding, "Single");
        // Three slots below, so that it shares no cell with the series.
        const rt::DateTime singleStart =
            gFirstDate + 1.0 + Target(top, gFirstDate, 3).DateTime().TimePart().Value();
        t->SetData(act::fldActyStart, QVariant::fromValue(singleStart));
        t->SetData(act::fldActyEnd, QVariant::fromValue(singleStart + 30 / 1440.0));
        t->SetData(act::fldActyDuration, 30);
        t->SetData(act::fldActyScheduledFor, user);
        t->FirstScheduledWith(contacts[0]);
        single = t->Update();
        Reload();
    }
    void Reload() { Refresh_Data(main->Parts()); }
    int FirstRow() const {
        for (int r = 1;; ++r)
            if (gCells(r, gFirstDayCol).Slot() >= 0) return r;
    }
    // The cell holding the activity on that day.
    clsMsgSchedCell CellOf(const QString& id, rt::DateTime day) {
        for (int r = 1; r <= gCells.UBound(1); ++r)
            for (int c = gFirstDayCol; c <= gCells.UBound(2); ++c)
                if (gCells(r, c).ActivityID() == id && gCells(r, c).DateDay() == day) return gCells(r, c);
        ADD_FAILURE() << "no cell of " << id.toStdString();
        return {};
    }
    // The cell `down` slots below, in the same column; with `otherUser` in another user's row.
    clsMsgSchedCell Target(const clsMsgSchedCell& from, rt::DateTime day, int down, bool otherUser = false) {
        for (int r = 1; r <= gCells.UBound(1); ++r)
            for (int c = gFirstDayCol; c <= gCells.UBound(2); ++c) {
                const clsMsgSchedCell& x = gCells(r, c);
                if (x.DateDay() != day || x.Slot() != from.Slot() + down) continue;
                if ((x.User() != from.User()) == otherUser) return x;
            }
        ADD_FAILURE() << "no target cell";
        return {};
    }
    SeriesState Series() {
        auto t = db.Activity();
        SeriesState s;
        if (!t->Goto(series)) return s;
        s.regarding = t->Data(act::fldActyRegarding).toString();
        s.user = t->Data(act::fldActyScheduledFor).toString();
        s.start = t->Data(act::fldActyStart).value<rt::DateTime>();
        s.end = t->Data(act::fldActyEnd).value<rt::DateTime>();
        s.type = t->Data(act::fldActyType).toInt();
        s.recurrence = t->recurringType();
        for (QString c = t->FirstScheduledWith(); !c.isEmpty(); c = t->NextScheduledWith())
            s.contacts << c;
        auto e = t->ExceptionInfo();
        for (int i = 1; i <= e->Count(); ++i)
            s.exceptionDays.push_back(e->value(i).Value());
        s.exceptions = e->Count();
        return s;
    }
    int ActivityCount() {
        auto t = db.Activity();
        int n = 0;
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            ++n;
        return n;
    }
    // The IDs of the single activities other than the test's own.
    QStringList Copies() {
        auto t = db.Activity();
        QStringList ids;
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext()) {
            const QString id = t->Data(act::fldActyID).toString();
            if (id != series && id != single) ids << id;
        }
        return ids;
    }
    // Opens the occurrence of that day as a double click would, ACT!'s dialog doing `work`.
    bool Open(rt::DateTime day, std::function<void()> work, QString& id) {
        gCurrentCell = std::make_shared<clsMsgSchedCell>(CellOf(series, day));
        DialogDriver driver(act::actCmdEdit, std::move(work));
        id = series;
        bool changed = true;
        main->Edit_Instance(id, act::actCmdEdit, changed);
        EXPECT_TRUE(driver.Opened());
        return changed;
    }

    // Where and how long an activity is, as stored.
    struct Placement {
        QString start, end;
        int duration = 0;
        bool operator==(const Placement&) const = default;
        friend void PrintTo(const Placement& p, std::ostream* os) {
            *os << p.start.toStdString() << " to " << p.end.toStdString() << ", " << p.duration << " min";
        }
    };
    Placement PlacementOf(const QString& id) {
        auto t = db.Activity();
        if (!t->Goto(id)) return {};
        return {rt::CStr(t->Data(act::fldActyStart).value<rt::DateTime>()),
                rt::CStr(t->Data(act::fldActyEnd).value<rt::DateTime>()),
                t->Data(act::fldActyDuration).toInt()};
    }
    static Placement Expected(rt::DateTime start, int minutes) {
        return {rt::CStr(start), rt::CStr(start + minutes / 1440.0), minutes};
    }
    // A right-press on the cell and the popup item, as a person chooses it.
    void Choose(QAction* item, const clsMsgSchedCell& cell) {
        PressCell(*main->msgSched, Qt::RightButton, cell.Row(), cell.Col());
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
        main->mnuPopup->hide();
    }
    // The cells that show the activity on that day.
    int CellsShowing(const QString& id, rt::DateTime day) {
        int n = 0;
        for (int r = 1; r <= gCells.UBound(1); ++r)
            for (int c = gFirstDayCol; c <= gCells.UBound(2); ++c)
                n += gCells(r, c).ActivityID() == id && gCells(r, c).DateDay() == day;
        return n;
    }
    // The series as Prepare(…, 30, 30) makes it: half an hour into a one-hour slot.
    void PrepareOffTheSlotsStart() {
        ASSERT_NO_FATAL_FAILURE(Prepare(true, 30, 30));
        ASSERT_EQ(CellOf(series, gFirstDate).Duration(), "60");
        ownTime = Series().start.TimePart().Value();
    }

    QStringList contacts;
    QString user, series, single;
    double ownTime = 0;
};

TEST_F(RescheduleTest, ASingleActivityDroppedOnALaterSlotKeepsItsLength) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const clsMsgSchedCell from = CellOf(single, gFirstDate + 1.0);
    const clsMsgSchedCell to = Target(from, gFirstDate + 2.0, 2);
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 0);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(single));
    const rt::DateTime newStart = to.DateDay() + to.DateTime().TimePart().Value();
    EXPECT_EQ(rt::CStr(t->Data(act::fldActyStart).value<rt::DateTime>()), rt::CStr(newStart));
    EXPECT_EQ(rt::CStr(t->Data(act::fldActyEnd).value<rt::DateTime>()), rt::CStr(newStart + 30 / 1440.0));
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), user);
    EXPECT_EQ(CellOf(single, gFirstDate + 2.0).Slot(), to.Slot()); // the grid was loaded again
}

TEST_F(RescheduleTest, DropOnAnotherUsersRow) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const clsMsgSchedCell from = CellOf(single, gFirstDate + 1.0);
    const clsMsgSchedCell to = Target(from, gFirstDate + 1.0, 0, true);
    if (to.User().isEmpty()) GTEST_SKIP() << "the demo has one user";
    const QString otherID = gUserIDs.value(to.User());
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(single));
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();

    // No: nothing changes and the cursor goes back to the dragged cell.
    main->msgSched->SetRow(to.Row());
    main->msgSched->SetCol(to.Col());
    boxes.Answer(rt::vbNo);
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].title, "Change of user");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbYesNo | rt::vbExclamation);
    EXPECT_EQ(main->msgSched->Row(), from.Row());
    EXPECT_EQ(main->msgSched->Col(), from.Col());
    ASSERT_TRUE(t->Goto(single));
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), user);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), start);

    // Yes: the activity goes to the other user.
    boxes.Answer(rt::vbYes);
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 2);
    ASSERT_TRUE(t->Goto(single));
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), otherID);
}

TEST_F(RescheduleTest, AnOccurrenceDroppedOnAnotherDay) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const SeriesState before = Series();
    const clsMsgSchedCell from = CellOf(series, gFirstDate + 2.0);
    const clsMsgSchedCell to = Target(from, gFirstDate + 6.0, 1);

    // Cancel: nothing happens.
    boxes.Answer(rt::vbCancel);
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKCancel | rt::vbExclamation);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("You are changing the date of a recurring activity."));
    EXPECT_EQ(Series(), before);
    EXPECT_TRUE(Copies().isEmpty());

    // OK: one single activity on the drop day, one exception on the source day.
    boxes.Answer(rt::vbOK);
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 2);
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 1);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(copies[0]));
    EXPECT_FALSE(t->isRecurring());
    const rt::DateTime newStart = to.DateDay() + to.DateTime().TimePart().Value();
    EXPECT_EQ(rt::CStr(t->Data(act::fldActyStart).value<rt::DateTime>()), rt::CStr(newStart));
    EXPECT_EQ(rt::CStr(t->Data(act::fldActyEnd).value<rt::DateTime>()), rt::CStr(newStart + 45 / 1440.0));
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Series");
    EXPECT_EQ(t->Data(act::fldActyDetails).toString(), "Agenda");
    EXPECT_EQ(t->Data(act::fldActyColor).toInt(), 255);
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), user);
    QStringList copyContacts;
    for (QString c = t->FirstScheduledWith(); !c.isEmpty(); c = t->NextScheduledWith())
        copyContacts << c;
    EXPECT_EQ(copyContacts, contacts);
    SeriesState after = Series();
    EXPECT_EQ(after.exceptionDays, std::vector<double>{(gFirstDate + 2.0).Value()});
    after.exceptionDays.clear();
    after.exceptions = 0;
    EXPECT_EQ(after, before); // every other occurrence stays
    // The grid shows the copy on the drop day and no occurrence on the source day.
    EXPECT_TRUE(gGridIDs.contains(copies[0]));
    for (int r = 1; r <= gCells.UBound(1); ++r)
        EXPECT_FALSE(gCells(r, from.Col()).ActivityID() == series);
}

TEST_F(RescheduleTest, AnOccurrenceMovedInItsDayForAllOccurrences) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    {
        auto t = db.Activity();
        ASSERT_TRUE(t->Goto(series));
        t->ExceptionInfo()->Add(gFirstDate + 4.0);
    }
    Reload();
    const SeriesState before = Series();
    const clsMsgSchedCell from = CellOf(series, gFirstDate + 3.0);
    const clsMsgSchedCell to = Target(from, gFirstDate + 3.0, 2);

    AnswerChoice cancel(2);
    main->Reschedule(from, to);
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(cancel.caption, "Kalvendo");
    EXPECT_EQ(Series(), before);

    AnswerChoice all(1);
    main->Reschedule(from, to);
    EXPECT_TRUE(all.shown);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(Copies().isEmpty());
    const SeriesState after = Series();
    const rt::DateTime newStart = gFirstDate + to.DateTime().TimePart().Value(); // the first day stays
    EXPECT_EQ(rt::CStr(after.start), rt::CStr(newStart));
    EXPECT_EQ(rt::CStr(after.end), rt::CStr(newStart + 45 / 1440.0)); // field 101
    EXPECT_EQ(after.recurrence, act::recurDaily);
    EXPECT_EQ(after.exceptionDays, before.exceptionDays);
    for (int d : {0, 1, 2, 3, 5})
        EXPECT_EQ(CellOf(series, gFirstDate + d).Slot(), to.Slot());
}

// An occurrence that does not start at its slot's start, opened where it stands and changed:
// ACT!'s dialog shows the occurrence's own time and length, a copy kept for it alone is the
// occurrence at its own time, and "All" leaves the series where it was.
TEST_F(RescheduleTest, AnOccurrenceOffItsSlotsStartOpenedKeepsItsOwnTime) {
    struct Case {
        int command, answer;
    };
    for (const Case& k :
         {Case{act::actCmdEdit, 0}, Case{act::actCmdDetails, 0}, Case{act::actCmdDetails, 1}}) {
        SCOPED_TRACE(testing::Message() << "command " << k.command << ", answer " << k.answer);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(PrepareOffTheSlotsStart());
        const SeriesState before = Series();
        const rt::DateTime day = gFirstDate + 2.0;
        const clsMsgSchedCell cell = CellOf(series, day);
        QString time, length;
        DialogDriver driver(k.command, [&] {
            time = hooks::Field("Time");
            length = hooks::Field("Duration");
            hooks::Set("Details", "Changed");
            hooks::Press("OK");
        });
        AnswerChoice choice(k.answer);
        if (k.command == act::actCmdEdit)
            DoubleClickCell(*main->msgSched, cell.Row(), cell.Col());
        else
            ASSERT_NO_FATAL_FAILURE(Choose(main->mnupopDetails, cell));
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Opened(); }, 20000));
        EXPECT_TRUE(choice.shown);
        EXPECT_EQ(time, rt::Format(rt::DateTime(ownTime), "Long Time"));
        EXPECT_EQ(length, "30");
        const QStringList copies = Copies();
        SeriesState after = Series();
        if (k.answer == 0) {
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(PlacementOf(copies[0]), Expected(day + ownTime, 30));
            EXPECT_EQ(CellOf(copies[0], day).Row(), cell.Row()); // the grid shows it where it was
            EXPECT_EQ(after.exceptionDays, std::vector<double>{day.Value()});
            after.exceptionDays.clear();
            after.exceptions = 0;
        } else {
            EXPECT_TRUE(copies.isEmpty());
        }
        EXPECT_EQ(after, before); // the series' time, length and the rest
        EXPECT_EQ(PlacementOf(series), Expected(before.start, 30));
        EXPECT_EQ(boxes.Count(), 0);
    }
}

// Cleared where it stands, the copy ACT! keeps is the occurrence at its own time, and ACT!'s
// dialog names that time.
TEST_F(RescheduleTest, AnOccurrenceOffItsSlotsStartClearedKeepsItsOwnTime) {
    WriteIni("Filter", "ShowCleared", "1");
    ASSERT_NO_FATAL_FAILURE(PrepareOffTheSlotsStart());
    db.SetStandInSetting("RemoveClearedActivities", "0");
    const rt::DateTime day = gFirstDate + 2.0;
    const clsMsgSchedCell cell = CellOf(series, day);
    QString summary;
    DialogDriver driver(act::actCmdClear, [&] {
        summary = hooks::Field("Summary");
        hooks::Press("OK");
    });
    AnswerChoice none(0);
    ASSERT_NO_FATAL_FAILURE(Choose(main->mnupopClear, cell));
    EXPECT_TRUE(driver.Opened());
    EXPECT_FALSE(none.shown); // the cleared copy is still there
    EXPECT_TRUE(summary.contains(" at " + rt::Format(day + ownTime, "h:nn AM/PM") + ":"))
        << summary.toStdString();
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(PlacementOf(copies[0]), Expected(day + ownTime, 30));
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(copies[0]));
    EXPECT_EQ(t->Data(act::fldActyCleared).toInt(), 1);
    EXPECT_EQ(CellOf(copies[0], day).Row(), cell.Row());
    EXPECT_EQ(Series().exceptionDays, std::vector<double>{day.Value()});
    EXPECT_EQ(boxes.Count(), 0);
}

// A drop still moves the occurrence to the start of the slot it lands on, with its own length.
TEST_F(RescheduleTest, AnOccurrenceOffItsSlotsStartDroppedGoesToTheDropSlotsStart) {
    ASSERT_NO_FATAL_FAILURE(PrepareOffTheSlotsStart());
    const rt::DateTime day = gFirstDate + 2.0;
    const clsMsgSchedCell from = CellOf(series, day);
    const clsMsgSchedCell to = Target(from, day, 2);
    AnswerChoice instance(0);
    main->Reschedule(from, to);
    EXPECT_TRUE(instance.shown);
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(PlacementOf(copies[0]), Expected(day + to.DateTime().TimePart().Value(), 30));
}

// Its end date changed through "Edit Recurring Settings...": the occurrence the user cleared stays
// cleared and the one moved shows once, at its new time.
TEST_F(RescheduleTest, EditRecurringSettingsKeepsTheOccurrencesClearedOrMoved) {
    WriteIni("Filter", "ShowCleared", "1");
    ASSERT_NO_FATAL_FAILURE(Prepare());
    WatchStarts(); // Tolvik, which would switch the dialog to its Recurring tab
    db.SetStandInSetting("RemoveClearedActivities", "0");
    const rt::DateTime cleared = gFirstDate + 1.0, moved = gFirstDate + 2.0;
    {
        DialogDriver driver(act::actCmdClear, [] { hooks::Press("OK"); });
        ASSERT_NO_FATAL_FAILURE(Choose(main->mnupopClear, CellOf(series, cleared)));
        ASSERT_TRUE(driver.Opened());
    }
    {
        const clsMsgSchedCell from = CellOf(series, moved);
        AnswerChoice instance(0);
        main->Reschedule(from, Target(from, moved, 2));
        ASSERT_TRUE(instance.shown);
    }
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 2);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(copies[0]));
    const bool firstCleared = t->Data(act::fldActyCleared).toInt() == 1;
    const QString clearedCopy = copies[firstCleared ? 0 : 1], movedCopy = copies[firstCleared ? 1 : 0];
    const std::vector<double> exceptions{cleared.Value(), moved.Value()};
    ASSERT_EQ(Series().exceptionDays, exceptions);
    ASSERT_EQ(boxes.Count(), 0);

    DialogDriver driver(act::actCmdEdit, [&] {
        hooks::Set("Until", rt::Format(gFirstDate + 4.0, "Short Date"));
        hooks::Press("OK");
    });
    ASSERT_NO_FATAL_FAILURE(Choose(main->mnuPopRecurring, CellOf(series, gFirstDate + 3.0)));
    ASSERT_TRUE(driver.Opened());
    ASSERT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(t->Goto(series));
    EXPECT_EQ(t->GetRecurringUntilDate(), gFirstDate + 4.0);
    EXPECT_EQ(Series().exceptionDays, exceptions);
    // The grid, loaded again: the series ends a day earlier and skips the two days.
    EXPECT_EQ(CellsShowing(series, gFirstDate + 5.0), 0);
    for (int d : {0, 3, 4})
        EXPECT_EQ(CellsShowing(series, gFirstDate + d), 1) << d;
    EXPECT_EQ(CellsShowing(series, cleared), 0);
    EXPECT_EQ(CellsShowing(series, moved), 0);
    EXPECT_EQ(CellsShowing(clearedCopy, cleared), 1);
    EXPECT_TRUE(CellOf(clearedCopy, cleared).Cleared());
    EXPECT_EQ(CellsShowing(movedCopy, moved), 1);
}

TEST_F(RescheduleTest, TheFirstOccurrenceOpensTheSeriesItself) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    QString id;
    AnswerChoice none(0);
    const bool changed = Open(
        gFirstDate,
        [] {
            hooks::Set("Regarding", "Whole series");
            hooks::Press("OK");
        },
        id);
    EXPECT_TRUE(changed);
    EXPECT_EQ(id, series);
    EXPECT_FALSE(none.shown);
    EXPECT_TRUE(Copies().isEmpty());
    EXPECT_EQ(Series().regarding, "Whole series");
    EXPECT_EQ(Series().exceptions, 0);
}

// Outside one-row-per-user mode too: the copy keeps the series' user and compares unchanged.
TEST_F(RescheduleTest, ALaterOccurrenceClosedUnchangedIsPutBack) {
    for (bool oneRow : {true, false}) {
        SCOPED_TRACE(oneRow);
        if (!oneRow) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(Prepare(oneRow));
        const SeriesState before = Series();
        const int count = ActivityCount();
        QString id;
        QString copyContacts;
        const bool changed = Open(
            gFirstDate + 2.0, [&] { hooks::Press("OK"); }, id);
        EXPECT_FALSE(changed);
        EXPECT_NE(id, series);
        EXPECT_EQ(main->SavedInstance.FurtherContacts, (QStringList{contacts[1], contacts[2], QString()}));
        EXPECT_EQ(ActivityCount(), count);
        EXPECT_EQ(Series(), before);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST_F(RescheduleTest, AChangedOccurrence) {
    struct Case {
        int answer;
        bool changed, copyKept;
        QString seriesRegarding;
    };
    for (const Case& k : {Case{0, true, true, "Series"}, Case{1, true, false, "Edited"},
                          Case{2, false, false, "Series"}, Case{-1, false, false, "Series"}}) {
        SCOPED_TRACE(k.answer);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Prepare());
        const SeriesState before = Series();
        QString id;
        AnswerChoice choice(k.answer);
        const bool changed = Open(
            gFirstDate + 2.0,
            [] {
                hooks::Set("Regarding", "Edited");
                hooks::Press("OK");
            },
            id);
        EXPECT_TRUE(choice.shown);
        EXPECT_EQ(changed, k.changed);
        SeriesState after = Series();
        EXPECT_EQ(after.regarding, k.seriesRegarding);
        const QStringList copies = Copies();
        if (k.copyKept) {
            ASSERT_EQ(copies, QStringList{id});
            EXPECT_EQ(after.exceptionDays, std::vector<double>{(gFirstDate + 2.0).Value()});
            auto t = db.Activity();
            ASSERT_TRUE(t->Goto(id));
            EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Edited");
        } else {
            EXPECT_TRUE(copies.isEmpty());
            EXPECT_EQ(after.exceptions, 0);
        }
        // "All" writes the listed fields only: start, end, recurrence and contacts stay.
        after.regarding = before.regarding;
        after.exceptions = before.exceptions;
        after.exceptionDays = before.exceptionDays;
        EXPECT_EQ(after, before);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST_F(RescheduleTest, AnOccurrenceMadeRecurringIsCancelled) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const SeriesState before = Series();
    const int count = ActivityCount();
    QString id;
    AnswerChoice none(0);
    const bool changed = Open(
        gFirstDate + 2.0,
        [] {
            hooks::Set("Regarding", "Repeated");
            hooks::Set("Recurrence", "Weekly");
            hooks::Press("OK");
        },
        id);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(none.shown);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].title, "Changes cancelled!");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbCritical);
    EXPECT_TRUE(boxes.Calls()[0].prompt.endsWith("recurring activities.\nAll changes are ignored."));
    EXPECT_EQ(ActivityCount(), count);
    EXPECT_EQ(Series(), before);
}

TEST_F(RescheduleTest, ACopyDeletedBehindOurBackDeletesNothingElse) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const clsMsgSchedCell cell = CellOf(series, gFirstDate + 2.0);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(series));
    const QString copy = main->Change_Instance(cell, cell, 30);
    ASSERT_EQ(copy.size(), 12);
    ASSERT_TRUE(t->Goto(copy));
    t->Delete();
    const int count = ActivityCount();
    bool raised = false;
    try {
        main->Undo_Instance(copy, cell);
    } catch (const rt::RuntimeError&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(ActivityCount(), count);
    ASSERT_TRUE(t->Goto(series));
    ASSERT_TRUE(t->Goto(single));

    // Nor is the series overwritten from a copy that is gone.
    const SeriesState before = Series();
    raised = false;
    try {
        main->Change_All(copy, series);
    } catch (const rt::RuntimeError&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Series(), before);
}

// A copy deleted in ACT! while its dialog is open: no question, the series is not overwritten
// with empty fields, the caller's error box tells the user, and the grid shows what ACT! holds.
TEST_F(RescheduleTest, ACopyDeletedWhileItsDialogIsOpenIsNeverCopiedOntoTheSeries) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const SeriesState before = Series();
    AnswerChoice all(1);
    gCurrentCell = std::make_shared<clsMsgSchedCell>(CellOf(series, gFirstDate + 2.0));
    DialogDriver driver(act::actCmdEdit, [&] {
        auto t = db.Activity();
        const QStringList copies = Copies();
        if (copies.size() == 1 && t->Goto(copies[0])) t->Delete();
        hooks::Press("Cancel");
    });
    QString id = series;
    bool changed = true;
    bool raised = false;
    try {
        main->Edit_Instance(id, act::actCmdEdit, changed);
    } catch (const rt::RuntimeError& e) {
        raised = true;
        EXPECT_TRUE(e.Description().contains("no longer in ACT!'s database"));
    }
    EXPECT_TRUE(driver.Opened());
    EXPECT_TRUE(raised);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(all.shown);
    EXPECT_TRUE(Copies().isEmpty());
    SeriesState after = Series();
    EXPECT_EQ(after.regarding, before.regarding);
    EXPECT_EQ(after.user, before.user);
    EXPECT_EQ(after.contacts, before.contacts);
    // The exception stays, as after any failure once ACT!'s dialog ran; the reload shows it.
    EXPECT_EQ(after.exceptionDays, std::vector<double>{(gFirstDate + 2.0).Value()});
    for (int r = 1; r <= gCells.UBound(1); ++r)
        EXPECT_FALSE(gCells(r, gCurrentCell->Col()).ActivityID() == series);
}

TEST_F(RescheduleTest, ADroppedActivityDeletedMeanwhileChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const clsMsgSchedCell from = CellOf(single, gFirstDate + 1.0);
    const clsMsgSchedCell to = Target(from, gFirstDate + 2.0, 1);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(single));
    t->Delete();
    const int count = ActivityCount();
    main->Reschedule(from, to);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("no longer in ACT!'s database"));
    EXPECT_EQ(ActivityCount(), count);
}

// The copy that ACT!'s Activities tab cannot show: the dialog never runs, the series goes back.
TEST_F(RescheduleTest, AnOccurrenceWhoseDialogCannotRunIsPutBack) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const SeriesState before = Series();
    const int count = ActivityCount();
    gCurrentCell = std::make_shared<clsMsgSchedCell>(CellOf(series, gFirstDate + 2.0));
    // Without a contact the copy is in no contact's Activities tab.
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(series));
    t->FirstScheduledWith(QString());
    const SeriesState bare = Series();
    QString id = series;
    bool changed = true;
    main->Edit_Instance(id, act::actCmdEdit, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(id, series);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("could not show this activity"));
    EXPECT_EQ(ActivityCount(), count);
    EXPECT_EQ(Series(), bare);
    EXPECT_EQ(before.exceptions, bare.exceptions);
}

} // namespace
