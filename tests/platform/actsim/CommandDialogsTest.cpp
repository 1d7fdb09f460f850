// The stand-in ACT!'s command dialogs, opened through Command as Kalvendo runs them, driven
// through the test hooks and checked in the database.
#include "CommandDialogFixture.h"
#include "platform/runtime/RuntimeError.h"
#include <QTimer>

namespace {

using namespace kvtest;
using namespace kvtest::hooks;

TEST_F(CommandDialogTest, ScheduleAddsTheActivityOfTheCurrentContactOnOKAndNothingOnCancel) {
    const QString contact = db_.Contact()->Data(act::fldContID).toString();
    ASSERT_EQ(view_->Goto(contact), contact);
    const int before = Count();

    {
        PendingCommand cancelled(act::actCmdSchedule);
        ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
        Set("Regarding", "Never written");
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(cancelled.Answered());
        EXPECT_FALSE(cancelled.Failed()) << cancelled.Error().toStdString();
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
    EXPECT_NE(Press("OK"), "");
    EXPECT_EQ(OpenCommand(), act::actCmdSchedule);
    EXPECT_FALSE(command.Answered(300));
    Set("Date", ShortDate(day));

    const rt::DateTime pressed = rt::Now();
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(command.Answered());
    EXPECT_FALSE(command.Failed()) << command.Error().toStdString();
    EXPECT_EQ(OpenCommand(), 0);

    EXPECT_EQ(Count(), before + 1);
    const QString id = Find(
        [](act::ActivityTable& t) { return t.Data(act::fldActyRegarding).toString() == "Budget review"; });
    ASSERT_EQ(id.size(), 12);
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyType).toInt(), act::actyMeeting);
    EXPECT_EQ(t->Data(act::fldActyPriority).toInt(), act::priHigh);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), day + rt::TimeSerial(14, 30, 0).Value());
    EXPECT_EQ(t->Data(act::fldActyDuration).toInt(), 45);
    EXPECT_EQ(t->Data(act::fldActyContact).toString(), contact);
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), users_->uniqueID(2));
    EXPECT_EQ(t->Data(act::fldActyDetails).toString(), "Bring the figures");
    EXPECT_FALSE(t->isRecurring());
    EXPECT_NEAR(t->Data(act::fldActyCreated).value<rt::DateTime>().Value(), pressed.Value(), 30.0 / 86400);
}

TEST_F(CommandDialogTest, EditWritesTheChangesAndTurnsRecurrenceOnAndOff) {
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
    const QString id = Find([](act::ActivityTable& t) {
        return t.recurringType() == act::recurDaily && t.ExceptionInfo()->Count() > 0;
    });
    ASSERT_FALSE(id.isEmpty());
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    const auto Exceptions = [&] {
        std::vector<rt::DateTime> days;
        auto e = t->ExceptionInfo();
        for (int i = 1; i <= e->Count(); ++i)
            days.push_back(e->value(i));
        return days;
    };
    const std::vector<rt::DateTime> exceptions = Exceptions();
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();
    const QString later = ShortDate(exceptions.back() + 30.0);
    struct Edit {
        QString field, value;
    };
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

TEST_F(CommandDialogTest, ClearMarksTheActivityClearedOrRemovesItUnderThePreference) {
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
