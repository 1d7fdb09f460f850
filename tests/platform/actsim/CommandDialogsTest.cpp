// The stand-in ACT!'s command dialogs, opened through Command as Kalvendo runs them, driven
// through the test hooks and checked in the database.
#include "CommandDialogFixture.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/RuntimeError.h"
#include <QTimer>
#include <iterator>
#include <vector>

namespace {

using namespace kvtest;
using namespace kvtest::hooks;

TEST_F(CommandDialogTest, ScheduleAddsTheActivityOfTheCurrentContactOnOKAndNothingOnCancel) {
    // The contact on the first row of the table becomes current; Goto returning the same ID shows
    // that the view moved there.
    const QString contact = db_.Contact()->Data(act::fldContID).toString();
    ASSERT_EQ(view_->Goto(contact), contact);
    const int before = Count();

    {
        // As these tests use it, building a PendingCommand issues the command, and WaitOpen waits
        // until its dialog is up.
        PendingCommand cancelled(act::actCmdSchedule);
        ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
        Set("Regarding", "Never written");
        // Press returns an empty text when the button took effect and a message when it was
        // refused, as on the refused OK below.
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(cancelled.Answered());
        EXPECT_FALSE(cancelled.Failed()) << cancelled.Error().toStdString();
        // Cancel must answer the command without failure and add nothing.
        EXPECT_EQ(Count(), before);
    }

    PendingCommand command(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    EXPECT_EQ(OpenDialog(), "Schedule Activity");
    EXPECT_EQ(Tab(), "General");
    const rt::DateTime day = rt::DateSerial(2024, 6, 20);
    Set("Type", "Meeting");
    Set("Date", ShortDate(day));
    Set("Time", rt::Format(rt::TimeSerial(14, 30, 0), "Long Time"));
    Set("Duration", "45");
    Set("Regarding", "Budget review");
    Set("Priority", "High");
    Set("SelectUsers", "1");
    Set("ScheduledFor", UserName(2));
    Set("Details", "Bring the figures");

    // A refused value keeps the dialog open and the command waiting.
    Set("Date", "31/31/2024");
    // The date is not accepted, so OK is refused, the dialog stays open and the command gets no
    // answer within the short wait.
    EXPECT_NE(Press("OK"), "");
    EXPECT_EQ(OpenCommand(), act::actCmdSchedule);
    EXPECT_FALSE(command.Answered(300));
    Set("Date", ShortDate(day));

    // The time is taken just before OK, so the created stamp can be required to lie within 30
    // seconds of it; 30.0 / 86400 is that span in days, the unit of DateTime values.
    const rt::DateTime pressed = rt::Now();
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(command.Answered());
    EXPECT_FALSE(command.Failed()) << command.Error().toStdString();
    EXPECT_EQ(OpenCommand(), 0);

    EXPECT_EQ(Count(), before + 1);
    const QString id = Find(
        [](act::ActivityTable& t) { return t.Data(act::fldActyRegarding).toString() == "Budget review"; });
    // The ID the dialog gave the new activity has 12 characters.
    ASSERT_EQ(id.size(), 12);
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyType).toInt(), act::actyMeeting);
    EXPECT_EQ(t->Data(act::fldActyPriority).toInt(), act::priHigh);
    // The start is the date plus the time of day as a fraction of a day; 14:30 adds 14.5 / 24,
    // about 0.604.
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), day + rt::TimeSerial(14, 30, 0).Value());
    EXPECT_EQ(t->Data(act::fldActyDuration).toInt(), 45);
    EXPECT_EQ(t->Data(act::fldActyContact).toString(), contact);
    // The user is picked by name in the dialog but stored by that user's unique ID.
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), users_->uniqueID(2));
    EXPECT_EQ(t->Data(act::fldActyDetails).toString(), "Bring the figures");
    EXPECT_FALSE(t->isRecurring());
    EXPECT_NEAR(t->Data(act::fldActyCreated).value<rt::DateTime>().Value(), pressed.Value(), 30.0 / 86400);
}

TEST_F(CommandDialogTest, EditWritesTheChangesAndTurnsRecurrenceOnAndOff) {
    // FindSingle returns an uncleared activity that does not recur and has a contact, so a weekly
    // series can be turned on for it.
    const QString id = FindSingle();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(Select(id));
    const actsim::ActivityValues before = actsim::ReadActivity(db_, id);

    PendingCommand on(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    EXPECT_EQ(OpenDialog(), "Schedule Activity");
    EXPECT_EQ(Field("Regarding"), before.regarding);
    EXPECT_EQ(Field("Date"), ShortDate(before.start));
    EXPECT_EQ(Field("Recurrence"), "None");
    Set("Regarding", "Moved and repeated");
    Set("Recurrence", "Weekly");
    Set("Frequency", "2");
    Set("DaysOfWeek", "10"); // Monday and Wednesday
    // The end of the series is 60 days after the date of the start.
    const rt::DateTime until = before.start.DatePart() + 60.0;
    Set("Until", ShortDate(until));
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(on.Answered());
    EXPECT_FALSE(on.Failed());

    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Moved and repeated");
    EXPECT_EQ(t->recurringType(), act::recurWeekly);
    EXPECT_EQ(t->GetRecurringFrequency(), 2);
    EXPECT_EQ(t->GetDaysOfWeekBits(), 10);
    EXPECT_EQ(t->GetRecurringUntilDate(), until);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), before.start); // untouched fields stay

    // Each command acts on the row selected in the Activities tab, so the activity is selected
    // again before the second edit.
    ASSERT_TRUE(Select(id));
    PendingCommand off(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    EXPECT_EQ(Field("Recurrence"), "Weekly");
    EXPECT_EQ(Field("DaysOfWeek"), "10");
    Set("Recurrence", "None");
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(off.Answered());
    ASSERT_TRUE(t->Goto(id));
    EXPECT_FALSE(t->isRecurring());
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Moved and repeated");
}

// Its exceptions are the occurrences the user moved or cleared: they stay whatever the dialog
// changes, the recurrence and its end too.
TEST_F(CommandDialogTest, EditingASeriesKeepsItsExceptions) {
    // The test needs a daily series in the demo data that already has at least one exception.
    const QString id = Find([](act::ActivityTable& t) {
        return t.recurringType() == act::recurDaily && t.ExceptionInfo()->Count() > 0;
    });
    ASSERT_FALSE(id.isEmpty());
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    // The lambda reads through t and counts from 1, so t must be moved to the activity again
    // before each call to see what the last edit stored.
    const auto Exceptions = [&] {
        std::vector<rt::DateTime> days;
        auto e = t->ExceptionInfo();
        for (int i = 1; i <= e->Count(); ++i)
            days.push_back(e->value(i));
        return days;
    };
    const std::vector<rt::DateTime> exceptions = Exceptions();
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();
    // An end 30 days after the last exception leaves every exception inside the series.
    const QString later = ShortDate(exceptions.back() + 30.0);
    struct Edit {
        QString field, value;
    };
    // The edits build on one another, each in its own dialog: the end is set, then cleared, which
    // gives kOpenEndedUntil; the frequency, type and start are changed last. The checks after the
    // loop test what they add up to.
    const Edit edits[] = {
        {"Regarding", "Series renamed"},
        {"Until", later},
        {"Until", ""},
        {"Frequency", "2"},
        {"Recurrence", "Weekly"},
        {"Date", ShortDate(start + 1.0)},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.field.toStdString() + " " + edit.value.toStdString());
        ASSERT_TRUE(Select(id));
        PendingCommand command(act::actCmdEdit);
        ASSERT_TRUE(WaitOpen(act::actCmdEdit));
        Set(edit.field, edit.value);
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(command.Answered());
        ASSERT_TRUE(t->Goto(id));
        EXPECT_EQ(Exceptions(), exceptions);
    }
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Series renamed");
    EXPECT_EQ(t->GetRecurringUntilDate(), act::kOpenEndedUntil);
    EXPECT_EQ(t->GetRecurringFrequency(), 2);
    EXPECT_EQ(t->recurringType(), act::recurWeekly);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), start + 1.0);
}

// Values no activity written through the dialog can have (a duration beyond its box, a priority
// or user it does not know), put in the file by another program: the dialog shows each as stored,
// and OK after a change of another field writes it back as it was.
TEST_F(CommandDialogTest, EditShowsWhatItsFieldsCannotTakeAsStoredAndNeverReplacesItUnasked) {
    // The table is written directly, bypassing the dialog and the database classes, so it can hold
    // values the dialog itself could never write.
    const auto conn = act::detail::Connection::Open(sim_.DatabasePath(), false);
    // Every stored field but the regarding, as SQL literals.
    const auto stored = [&](const QString& id) -> std::string {
        // quote() gives each value as an SQL literal, so the integer 45 and the text '45' compare
        // as different; a uid with no row gives an empty string.
        auto st =
            conn->Prepare("SELECT quote(type), quote(priority), quote(start), quote(end_at), quote(duration),"
                          " quote(scheduled_for), quote(details), quote(rec_type), quote(rec_freq),"
                          " quote(cleared), quote(contact) FROM activity WHERE uid = ?1");
        st.Bind(1, id);
        QStringList row;
        if (st.Step())
            for (int c = 0; c < 11; ++c)
                row << st.Text(c);
        return row.join(", ").toStdString();
    };
    // Each case uses its own activity from this list, so one case's stored value cannot leak into
    // another's check.
    std::vector<QString> singles;
    {
        auto t = db_.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            if (!t->isRecurring() && t->Data(act::fldActyCleared).toInt() == 0 &&
                !t->Data(act::fldActyContact).toString().isEmpty())
                singles.push_back(t->Data(act::fldActyID).toString());
    }
    const struct {
        const char* column;
        long long number;
        const char* text; // stored instead of the number when set
        const char* field;
        const char* shown;
    } cases[] = {
        {"duration", 3000000000LL, nullptr, "Duration", "3000000000"},
        {"duration", -2147483648LL, nullptr, "Duration", "-2147483648"},
        {"duration", 4294967396LL, nullptr, "Duration", "4294967396"}, // 2^32 + 100
        {"priority", 7, nullptr, "Priority", "7 (stored, not one of these)"},
        {"scheduled_for", 0, "NoSuchUser01", "ScheduledFor", "NoSuchUser01"},
    };
    // There must be at least one suitable activity per case.
    ASSERT_GE(singles.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const QString& id = singles[i];
        SCOPED_TRACE(c.shown);
        {
            const QByteArray sql =
                QString("UPDATE activity SET %1 = ?1 WHERE uid = ?2").arg(c.column).toUtf8();
            auto set = conn->Prepare(sql.constData());
            // The text case stores a string in scheduled_for; the other cases store the number.
            c.text ? set.Bind(1, QString(c.text)) : set.Bind(1, c.number);
            set.Bind(2, id).Run();
        }
        // The snapshot is taken after the odd value is written, so comparing with it afterwards
        // shows that OK changed the regarding and nothing else.
        const std::string before = stored(id);
        ASSERT_TRUE(Select(id));
        PendingCommand edit(act::actCmdEdit);
        ASSERT_TRUE(WaitOpen(act::actCmdEdit));
        EXPECT_EQ(Field(c.field).toStdString(), c.shown);
        Set("Regarding", QString("Only the regarding, %1").arg(i));
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(edit.Answered());
        EXPECT_FALSE(edit.Failed()) << edit.Error().toStdString();
        EXPECT_EQ(actsim::ReadActivity(db_, id).regarding, QString("Only the regarding, %1").arg(i));
        EXPECT_EQ(stored(id), before);
    }

    // Moved a day, a duration no activity can have stays, and the end keeps its distance.
    const QString& wraps = singles[2];
    const actsim::ActivityValues was = actsim::ReadActivity(db_, wraps);
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(wraps));
    const rt::DateTime oldEnd = t->Data(act::fldActyEnd).value<rt::DateTime>();
    ASSERT_TRUE(Select(wraps));
    {
        PendingCommand move(act::actCmdEdit);
        ASSERT_TRUE(WaitOpen(act::actCmdEdit));
        Set("Date", ShortDate(was.start + 1.0));
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(move.Answered());
    }
    ASSERT_TRUE(t->Goto(wraps));
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), was.start + 1.0);
    EXPECT_EQ(t->Data(act::fldActyDuration).toLongLong(), 4294967396LL);
    // The end moves by exactly one day with the start; the 1e-9 tolerance covers rounding in
    // fractions of a day.
    EXPECT_NEAR(t->Data(act::fldActyEnd).value<rt::DateTime>().Value(), oldEnd.Value() + 1.0, 1e-9);

    // A duration the user enters replaces the stored one; the end follows it.
    const QString& tooLong = singles[0];
    ASSERT_TRUE(Select(tooLong));
    {
        PendingCommand resize(act::actCmdEdit);
        ASSERT_TRUE(WaitOpen(act::actCmdEdit));
        Set("Duration", "45");
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(resize.Answered());
    }
    ASSERT_TRUE(t->Goto(tooLong));
    EXPECT_EQ(t->Data(act::fldActyDuration).toLongLong(), 45);
    // 45.0 / 1440 is 45 minutes expressed in days.
    EXPECT_NEAR(t->Data(act::fldActyEnd).value<rt::DateTime>().Value(),
                t->Data(act::fldActyStart).value<rt::DateTime>().Value() + 45.0 / 1440, 1e-9);
}

TEST_F(CommandDialogTest, ClearMarksTheActivityClearedOrRemovesItUnderThePreference) {
    // When nothing is removed, the first pass leaves its activity cleared, and FindSingle only
    // takes uncleared ones, so the second pass works on another activity.
    for (bool remove : {false, true}) {
        actsim::SetRemovesClearedActivities(db_, remove);
        const QString id = FindSingle();
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(Select(id));
        PendingCommand command(act::actCmdClear);
        ASSERT_TRUE(WaitOpen(act::actCmdClear)) << remove;
        EXPECT_EQ(OpenDialog(), "Clear Activity");
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(command.Answered());
        EXPECT_FALSE(command.Failed()) << command.Error().toStdString();
        auto t = db_.Activity();
        if (remove) {
            EXPECT_FALSE(t->Goto(id));
        } else {
            ASSERT_TRUE(t->Goto(id));
            EXPECT_EQ(t->Data(act::fldActyCleared).toInt(), 1);
        }
    }
}

TEST_F(CommandDialogTest, DetailsOpenOnTheirTabAndSendChangesNothing) {
    const QString id = FindSingle();
    ASSERT_TRUE(Select(id));
    {
        PendingCommand command(act::actCmdDetails);
        ASSERT_TRUE(WaitOpen(act::actCmdDetails));
        EXPECT_EQ(Tab(), "Details");
        Set("Details", "Called back, all fine");
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(command.Answered());
    }
    const actsim::ActivityValues after = actsim::ReadActivity(db_, id);
    EXPECT_EQ(after.details, "Called back, all fine");

    ASSERT_TRUE(Select(id));
    PendingCommand send(act::actCmdSend);
    ASSERT_TRUE(WaitOpen(act::actCmdSend));
    EXPECT_EQ(OpenDialog(), "Send Activity");
    Set("To", "someone@example.com");
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(send.Answered());
    EXPECT_FALSE(send.Failed());
    // Send must leave every stored value as the Details edit left it.
    EXPECT_EQ(actsim::ReadActivity(db_, id), after);
}

TEST_F(CommandDialogTest, CommandsWithNothingToActOnOrWhileADialogIsOpenAreRefused) {
    // Right after start no row is selected.
    for (int command : {act::actCmdEdit, act::actCmdClear, act::actCmdSend, act::actCmdDetails}) {
        PendingCommand refused(command);
        ASSERT_TRUE(refused.Answered());
        EXPECT_TRUE(refused.Failed()) << command;
        EXPECT_TRUE(refused.Error().contains("selected")) << refused.Error().toStdString();
    }
    // While this dialog is open, a second command is refused at once as busy; the first one still
    // ends normally once its dialog is cancelled.
    PendingCommand open(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    PendingCommand second(act::actCmdSchedule);
    ASSERT_TRUE(second.Answered());
    EXPECT_TRUE(second.Failed());
    EXPECT_TRUE(second.Error().contains("busy")) << second.Error().toStdString();
    EXPECT_EQ(Press("Cancel"), "");
    ASSERT_TRUE(open.Answered());
    EXPECT_FALSE(open.Failed());
}

TEST_F(CommandDialogTest, CommandReturnsOnlyOnceTheDialogHasClosed) {
    // The client's own call, which waits without a time-out while timers run.
    bool sawOpen = false;
    // app_.Command does not return until the dialog closes, so the test closes it from a timer
    // that fires during that wait. Every 20 ms it looks for the schedule dialog, and once it sees
    // it, stops and presses Cancel; had Command returned first, sawOpen would still be false.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (OpenCommand() != act::actCmdSchedule) return;
        sawOpen = true;
        driver.stop();
        Press("Cancel");
    });
    driver.start();
    app_.Command(act::actCmdSchedule);
    EXPECT_TRUE(sawOpen);
    EXPECT_EQ(OpenCommand(), 0);
}

} // namespace
